#pragma once
// A frame with decorations: bars inserted at its top or bottom around the client. With menu
// tracking on it shows the hint text of the highlighted menu item (the first line of the string
// resource with the command's id) in the status bar's hint area, and bar buttons do the same.
#include <vector>

#include "platform/base/ResponseTable.h"
#include "platform/frame/FrameWindow.h"
#include "platform/window/DropFiles.h"

class TDecoratedFrame : public TFrameWindow {
 public:
  enum TLocation { Top, Bottom, Left, Right };
  TDecoratedFrame(TWindow* parent, const char* title, TWindow* clientWnd = nullptr,
                  bool trackMenuSelection = false);

  // The decoration becomes a child of the frame, placed at that side.
  virtual void Insert(TWindow& decoration, TLocation location = Top);
  // The hint text of the command in the status bar's hint area; -1 clears it.
  void SetHintCommand(int id);
  void SetHintText(const char* text);
  UINT GetHighlightedMenuItem() const { return menuItemId_; }
  bool IsTrackingMenuSelection() const { return trackMenuSelection_; }

  // Default handlers, also for classes that answer these messages themselves.
  void EvMenuSelect(UINT item, UINT flags, HMENU menu);
  void EvEnterIdle(UINT source, HWND window);
  void PlaceDecorations();  // layer internals: puts the decorations' widgets in place
  // Commands start at the focus window inside the client, else at the client (the page view), as
  // the multi-document frame starts at its active page window's view.
  TWindow* GetCommandTarget() override;

 protected:
  void SetupWindow() override;
  LRESULT DefWindowProc(UINT msg, WPARAM w, LPARAM l) override;

 private:
  struct TDecoration {
    TWindow* window;
    TLocation location;
  };
  std::vector<TDecoration> decorations_;
  bool trackMenuSelection_;
  UINT menuItemId_ = 0;
};

// Crackers for the frame messages: WM_MENUSELECT, WM_ENTERIDLE, WM_GETMINMAXINFO,
// WM_WINDOWPOSCHANGING, WM_SIZING, WM_DROPFILES, WM_SYSCOLORCHANGE.
namespace TCrack {
template <class T, class F>
LRESULT MenuSelect(T* o, F f, WPARAM w, LPARAM l) {
  return (o->*f)(UINT(LOWORD(w)), UINT(HIWORD(w)), reinterpret_cast<HMENU>(uintptr_t(l))), 0;
}
template <class T, class F>
LRESULT EnterIdle(T* o, F f, WPARAM w, LPARAM l) {
  return (o->*f)(UINT(w), reinterpret_cast<HWND>(uintptr_t(l))), 0;
}
template <class T, class F>
LRESULT MinMax(T* o, F f, WPARAM, LPARAM l) {
  return (o->*f)(*reinterpret_cast<MINMAXINFO*>(l)), 0;
}
template <class T, class F>
LRESULT WindowPos(T* o, F f, WPARAM, LPARAM l) {
  return (o->*f)(*reinterpret_cast<WINDOWPOS*>(l)) ? 0 : 0;
}
template <class T, class F>
LRESULT Sizing(T* o, F f, WPARAM w, LPARAM l) {
  return (o->*f)(UINT(w), *reinterpret_cast<RECT*>(l)) ? 1 : 1;
}
template <class T, class F>
LRESULT Drop(T* o, F f, WPARAM w, LPARAM) {
  return (o->*f)(TDropInfo(reinterpret_cast<HDROP>(uintptr_t(w)))), 0;
}
}  // namespace TCrack

// void EvMenuSelect(UINT item, UINT flags, HMENU menu)
#define EV_WM_MENUSELECT TAVREL_EV_(WM_MENUSELECT, 0, -1, MenuSelect, EvMenuSelect)
// void EvEnterIdle(UINT source, HWND window)
#define EV_WM_ENTERIDLE TAVREL_EV_(WM_ENTERIDLE, 0, -1, EnterIdle, EvEnterIdle)
// void EvGetMinMaxInfo(MINMAXINFO& info)
#define EV_WM_GETMINMAXINFO TAVREL_EV_(WM_GETMINMAXINFO, 0, -1, MinMax, EvGetMinMaxInfo)
// bool EvWindowPosChanging(WINDOWPOS& pos)
#define EV_WM_WINDOWPOSCHANGING TAVREL_EV_(WM_WINDOWPOSCHANGING, 0, -1, WindowPos, EvWindowPosChanging)
// bool EvSizing(UINT side, RECT& rect)
#define EV_WM_SIZING TAVREL_EV_(WM_SIZING, 0, -1, Sizing, EvSizing)
// void EvDropFiles(TDropInfo drop)
#define EV_WM_DROPFILES TAVREL_EV_(WM_DROPFILES, 0, -1, Drop, EvDropFiles)
// void EvSysColorChange()
#define EV_WM_SYSCOLORCHANGE TAVREL_EV_(WM_SYSCOLORCHANGE, 0, -1, Void, EvSysColorChange)
