#pragma once
// Response tables: per-class lists from a message (or a command id) to a member function, searched
// before the base class's, in the framework's spirit:
//
//   class TMyWindow : public TWindow { ... DECLARE_RESPONSE_TABLE(TMyWindow); };
//   DEFINE_RESPONSE_TABLE1(TMyWindow, TWindow)
//     EV_WM_TIMER,
//     EV_COMMAND(CM_OPEN, CmOpen),
//     EV_COMMAND_ENABLE(CM_OPEN, CeOpen),
//     EV_MESSAGE(WM_USER + 5, EvPageLink),
//   END_RESPONSE_TABLE;
#include <string>

#include "platform/base/Messages.h"
#include "platform/base/WinTypes.h"

// Asks whether a command (menu item, bar button) is available; its handler enables, checks or
// renames it. The menu or bar that asked reads the answer back (or overrides the setters).
class TCommandEnabler {
 public:
  enum { Unchecked = 0, Checked = 1, Indeterminate = 2 };
  explicit TCommandEnabler(UINT id, HWND receiver = nullptr) : id_(id), receiver_(receiver) {}
  virtual ~TCommandEnabler() = default;

  UINT GetId() const { return id_; }
  HWND GetReceiver() const { return receiver_; }
  virtual void Enable(bool enable = true) {
    enabled_ = enable;
    handled_ = true;
  }
  virtual void SetText(const char* text) {
    text_ = text ? text : "";
    hasText_ = true;
  }
  virtual void SetCheck(int state) { check_ = state; }

  bool GetHandled() const { return handled_; }
  bool IsEnabled() const { return enabled_; }
  int GetCheck() const { return check_; }
  bool HasText() const { return hasText_; }
  const std::string& GetText() const { return text_; }

 private:
  UINT id_;
  HWND receiver_;
  bool handled_ = false;
  bool enabled_ = true;
  int check_ = Unchecked;
  bool hasText_ = false;
  std::string text_;
};

struct TResponseTableEntry {
  UINT Msg;      // 0 ends a table
  UINT Id;       // command id for WM_COMMAND and WM_COMMAND_ENABLE entries
  int32_t Code;  // notification code of a child's WM_COMMAND, -1 for any
  LRESULT (*Call)(void* object, WPARAM, LPARAM);
};

class TEventHandler {
 public:
  struct TEventInfo {
    TEventInfo(UINT msg, UINT id = 0, int32_t code = -1) : Msg(msg), Id(id), Code(code) {}
    UINT Msg;
    UINT Id;
    int32_t Code;
    void* Object = nullptr;  // the object whose table matched, as that class
    const TResponseTableEntry* Entry = nullptr;
  };

  virtual ~TEventHandler() = default;
  // Searches this object's tables, most derived first; classes may override it to add their own lookup.
  virtual bool Find(TEventInfo&) { return false; }
  LRESULT Dispatch(const TEventInfo& info, WPARAM w, LPARAM l) { return info.Entry->Call(info.Object, w, l); }
  // Finds and calls the handler of a message; false when none matched.
  bool Handle(UINT msg, WPARAM w, LPARAM l, LRESULT& result, UINT id = 0, int32_t code = -1) {
    TEventInfo info(msg, id, code);
    if (!Find(info)) return false;
    result = Dispatch(info, w, l);
    return true;
  }
};

inline bool SearchResponseEntries(const TResponseTableEntry* e, TEventHandler::TEventInfo& info,
                                  void* object) {
  bool byId = info.Msg == WM_COMMAND || info.Msg == WM_COMMAND_ENABLE;
  for (; e->Msg; ++e) {
    if (e->Msg != info.Msg) continue;
    if (byId && (e->Id != info.Id || (e->Code != -1 && info.Code != -1 && e->Code != info.Code))) continue;
    info.Object = object;
    info.Entry = e;
    return true;
  }
  return false;
}

// Argument crackers for the common messages.
namespace TCrack {
template <class T, class F>
LRESULT Message(T* o, F f, WPARAM w, LPARAM l) {
  return (o->*f)(w, l);
}
template <class T, class F>
LRESULT Void(T* o, F f, WPARAM, LPARAM) {
  return (o->*f)(), 0;
}
template <class T, class F>
LRESULT Id(T* o, F f, WPARAM w, LPARAM) {
  return (o->*f)(UINT(LOWORD(w))), 0;
}
template <class T, class F>
LRESULT Enabler(T* o, F f, WPARAM, LPARAM l) {
  return (o->*f)(*reinterpret_cast<TCommandEnabler*>(l)), 0;
}
template <class T, class F>
LRESULT Timer(T* o, F f, WPARAM w, LPARAM) {
  return (o->*f)(UINT(w)), 0;
}
template <class T, class F>
LRESULT Size(T* o, F f, WPARAM w, LPARAM l) {
  return (o->*f)(UINT(w), TSize(LOWORD(uintptr_t(l)), HIWORD(uintptr_t(l)))), 0;
}
template <class T, class F>
LRESULT Mouse(T* o, F f, WPARAM w, LPARAM l) {
  return (o->*f)(UINT(w), TPoint(int16_t(LOWORD(uintptr_t(l))), int16_t(HIWORD(uintptr_t(l))))), 0;
}
template <class T, class F>
LRESULT Key(T* o, F f, WPARAM w, LPARAM l) {
  return (o->*f)(UINT(w), UINT(LOWORD(uintptr_t(l))), UINT(HIWORD(uintptr_t(l)))), 0;
}
template <class T, class F>
LRESULT Focus(T* o, F f, WPARAM w, LPARAM) {
  return (o->*f)(reinterpret_cast<HWND>(w)), 0;
}
template <class T, class F>
LRESULT Setting(T* o, F f, WPARAM w, LPARAM l) {
  return (o->*f)(UINT(w), reinterpret_cast<const char*>(l)), 0;
}
}  // namespace TCrack

#define DECLARE_RESPONSE_TABLE(cls) \
 public:                            \
  bool Find(::TEventHandler::TEventInfo& info) override

#define TAVREL_RT_BEGIN_(cls, searchBases)            \
  bool cls::Find(::TEventHandler::TEventInfo& info) { \
    using TMyClass [[maybe_unused]] = cls;            \
    auto searchBases_ = searchBases;                  \
    static const ::TResponseTableEntry entries_[] = {
#define DEFINE_RESPONSE_TABLE(cls) TAVREL_RT_BEGIN_(cls, [](::TEventHandler::TEventInfo&) { return false; })
#define DEFINE_RESPONSE_TABLE1(cls, b1) \
  TAVREL_RT_BEGIN_(cls, [this](::TEventHandler::TEventInfo& i) { return this->b1::Find(i); })
#define DEFINE_RESPONSE_TABLE2(cls, b1, b2) \
  TAVREL_RT_BEGIN_(                         \
      cls, [this](::TEventHandler::TEventInfo& i) { return this->b1::Find(i) || this->b2::Find(i); })
#define END_RESPONSE_TABLE                                                            \
  { 0, 0, -1, nullptr }                                                               \
  }                                                                                   \
  ;                                                                                   \
  if (::SearchResponseEntries(entries_, info, static_cast<void*>(this))) return true; \
  return searchBases_(info);                                                          \
  }                                                                                   \
  static_assert(true)

#define TAVREL_EV_(msg, id, code, crack, fn)                                  \
  {                                                                           \
    msg, UINT(id), code, [](void* o, WPARAM w, LPARAM l) -> LRESULT {         \
      return ::TCrack::crack(static_cast<TMyClass*>(o), &TMyClass::fn, w, l); \
    }                                                                         \
  }

// LRESULT handler(WPARAM, LPARAM)
#define EV_MESSAGE(msg, fn) TAVREL_EV_(msg, 0, -1, Message, fn)
// void handler()
#define EV_COMMAND(id, fn) TAVREL_EV_(WM_COMMAND, id, -1, Void, fn)
// void handler(UINT id)
#define EV_COMMAND_AND_ID(id, fn) TAVREL_EV_(WM_COMMAND, id, -1, Id, fn)
// void handler(TCommandEnabler&)
#define EV_COMMAND_ENABLE(id, fn) TAVREL_EV_(WM_COMMAND_ENABLE, id, -1, Enabler, fn)
// void handler() for one notification code of a child control
#define EV_CHILD_NOTIFY(id, code, fn) TAVREL_EV_(WM_COMMAND, id, int32_t(code), Void, fn)
// A notification a control handles itself (void handler()): a control offers its notifications to
// its own table under id 0 before its parent sees them.
#define EV_NOTIFY_AT_CHILD(code, fn) TAVREL_EV_(WM_COMMAND, 0, int32_t(code), Void, fn)

#define EV_WM_TIMER TAVREL_EV_(WM_TIMER, 0, -1, Timer, EvTimer)       // void EvTimer(UINT id)
#define EV_WM_SIZE TAVREL_EV_(WM_SIZE, 0, -1, Size, EvSize)           // void EvSize(UINT, const TSize&)
#define EV_WM_PAINT TAVREL_EV_(WM_PAINT, 0, -1, Void, EvPaint)        // void EvPaint()
#define EV_WM_CLOSE TAVREL_EV_(WM_CLOSE, 0, -1, Void, EvClose)        // void EvClose()
#define EV_WM_DESTROY TAVREL_EV_(WM_DESTROY, 0, -1, Void, EvDestroy)  // void EvDestroy()
// void EvXxx(UINT modKeys, const TPoint& point)
#define EV_WM_MOUSEMOVE TAVREL_EV_(WM_MOUSEMOVE, 0, -1, Mouse, EvMouseMove)
#define EV_WM_LBUTTONDOWN TAVREL_EV_(WM_LBUTTONDOWN, 0, -1, Mouse, EvLButtonDown)
#define EV_WM_LBUTTONUP TAVREL_EV_(WM_LBUTTONUP, 0, -1, Mouse, EvLButtonUp)
#define EV_WM_LBUTTONDBLCLK TAVREL_EV_(WM_LBUTTONDBLCLK, 0, -1, Mouse, EvLButtonDblClk)
#define EV_WM_RBUTTONDOWN TAVREL_EV_(WM_RBUTTONDOWN, 0, -1, Mouse, EvRButtonDown)
#define EV_WM_RBUTTONUP TAVREL_EV_(WM_RBUTTONUP, 0, -1, Mouse, EvRButtonUp)
// void EvXxx(UINT key, UINT repeatCount, UINT flags)
#define EV_WM_KEYDOWN TAVREL_EV_(WM_KEYDOWN, 0, -1, Key, EvKeyDown)
#define EV_WM_KEYUP TAVREL_EV_(WM_KEYUP, 0, -1, Key, EvKeyUp)
#define EV_WM_CHAR TAVREL_EV_(WM_CHAR, 0, -1, Key, EvChar)
// void EvSetFocus(HWND lost), void EvKillFocus(HWND gaining)
#define EV_WM_SETFOCUS TAVREL_EV_(WM_SETFOCUS, 0, -1, Focus, EvSetFocus)
#define EV_WM_KILLFOCUS TAVREL_EV_(WM_KILLFOCUS, 0, -1, Focus, EvKillFocus)
// void EvSettingChange(UINT flags, const char* section)
#define EV_WM_SETTINGCHANGE TAVREL_EV_(WM_SETTINGCHANGE, 0, -1, Setting, EvSettingChange)
