#pragma once
// The runtime view: the page as operators work with it. The background picture (or colour) fills
// the window, every control polls and redraws on the refresh thread (unforced) and on paint
// (forced), window controls are child windows, page keys and page-link buttons replace the page.
#include <memory>
#include <string>

#include "pages/LNXView.h"
#include "pages/PageMessages.h"
#include "pages/QORCtrl.h"

class kvTMetaFile;
class tav32App;
class TTooltip;
class TDC;
struct TPrintImage;

// The first-start background colour, also used when the setting cannot be read.
constexpr COLORREF kDefaultDisplayBGColor = 0xC0C0C0;

class kvRTView : public LNXView {
 public:
  explicit kvRTView(LNXDocument& doc, TWindow* parent = nullptr);
  ~kvRTView() override;

  static const char* StaticName() { return "Runtime View"; }
  const char* GetViewName() override { return StaticName(); }

  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void Refresh() override;
  void DrawControls(int32_t force);
  bool VnNotify(int event, LPARAM item) override;

  void EvSize(UINT sizeType, const TSize& size);
  void EvSetFocus(HWND lost);
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
  // code: a page key (Home, End, PgUp, PgDn) or PageLinkButton with the button as control.
  LRESULT EvPageLink(WPARAM code, LPARAM control);
  void CmPrinterSetup();
  void CmPrint();
  // Print's capture of the client area (white under what the screen shows) and its release.
  bool CapturePrintImage();
  void ReleasePrintImage();
  // The captured picture at the context's origin in its own pixels; false when there is none.
  bool DrawPrintImage(TDC& dc);
  // The window controls register their tips here.
  bool AddToolTip(HWND window, const char* text);

  // State, for the page's controls and for tests.
  COLORREF GetBackgroundColor() const { return BackgroundColor; }
  const std::string& GetBackgroundPath() const { return BackgroundPath; }
  bool IsPictureLoaded() const { return PictureLoaded; }
  bool IsMinimised() const { return Minimised; }
  bool WasPaintedOnce() const { return PaintedOnce; }
  bool WasShownAtConstruction() const { return ShownAtConstruction; }
  TSize GetPageClientSize() const { return TSize(ClientWidth, ClientHeight); }

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  void ResolveBackgroundPath();
  void LoadBackground();
  void RecreateControlWindow(int index, bool destroyFirst);

  COLORREF BackgroundColor = kDefaultDisplayBGColor;
  bool Minimised = false;
  std::string BackgroundPath;  // empty: no background picture
  std::unique_ptr<kvTMetaFile> Picture;
  bool PictureLoaded = false;
  bool LastPlayResult = false;
  tav32App* App = nullptr;
  UINT SizeType = SIZE_RESTORED;
  int32_t ClientWidth = 0, ClientHeight = 0;
  bool ShownAtConstruction = false;
  bool PaintedOnce = false;
  QORDrawContext DrawContext;
  TTooltip* Tooltip = nullptr;
  std::unique_ptr<TPrintImage> PrintImage;

  DECLARE_RESPONSE_TABLE(kvRTView);
};
