/*
 * Shows a page in a child window: background picture first, then the controls drawn over it, with
 * window controls as real child windows. SetupWindow creates those windows and the picture before
 * it starts the refresh; after the first Paint, Refresh redraws the controls unforced. Keys and
 * page-link buttons meet in EvPageLink, which turns them into a file path and asks the document
 * manager to replace the page. VnNotify keeps windows, title and background in step with changes
 * to the document. Refreshing must stop before the windows or the view are taken down.
 */
#include "pages/kvRTView.h"

#include <cstring>

#include "pages/DirectoryFiles.h"
#include "pages/PageCanvas.h"
#include "pages/QORWCtrl.h"
#include "pages/kvTMetaFile.h"
#include "platform/base/CommandIds.h"
#include "platform/docview/DocManager.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/window/Tooltip.h"
#include "shell/QORDocManager.h"
#include "shell/tav32App.h"

namespace {

constexpr const char* kNone = "<none>";

bool IsUnset(const char* name) {
  return !name || !*name || std::strcmp(name, kNone) == 0;
}

}  // namespace

// The view's picture while a print job runs: the client area as it was on the screen.
struct TPrintImage {
  TPrintImage(int width, int height) : bitmap(width, height) {}
  TBitmap bitmap;
};

DEFINE_RESPONSE_TABLE1(kvRTView, QORLayoutWindow)
EV_WM_SIZE, EV_WM_KEYDOWN, EV_MESSAGE(WM_PAGELINK, EvPageLink), EV_WM_SETFOCUS,
    EV_COMMAND(CM_FILEPRINTERSETUP, CmPrinterSetup), EV_COMMAND(CM_FILEPRINT, CmPrint), END_RESPONSE_TABLE;

kvRTView::kvRTView(LNXDocument& doc, TWindow* parent) : LNXView(doc, parent), App(GetTavApp()) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  // Taken once: a view built before its document was open does not draw its controls in Paint or
  // Refresh.
  ShownAtConstruction = doc.IsOpen();
  // -999 stands for a setting that could not be read, and also for no application; both give the
  // default colour. The mask keeps the three colour bytes of any other value.
  int32_t color = App ? App->RegReadInt("DisplayBGColor", "Defaults") : -999;
  BackgroundColor = color == -999 ? kDefaultDisplayBGColor : COLORREF(color) & 0x00FFFFFFu;
  SetBkgndColor(BackgroundColor);
  const char* title = doc.GetPageLink().GetTitle();
  if (!doc.GetDocPath().empty() && title[0]) doc.SetTitle(title);
  ResolveBackgroundPath();
}

kvRTView::~kvRTView() {
  StopRefresh();  // before anything the passes use goes
}

// A named background is looked up in the WMFDir directory; without a name the path is derived from
// the document's own, and a document without a path has no background.
void kvRTView::ResolveBackgroundPath() {
  const char* name = Doc->GetPageLink().GetBackground();
  std::string path;
  if (IsUnset(name)) {
    if (!Doc->GetDocPath().empty()) path = MakeBackgroundPath(Doc->GetDocPath());
  } else {
    path = SettingDirectory(App, "WMFDir") + name;
  }
  // a path cut to fit would name another file: one that does not fit names none
  BackgroundPath = path.size() < size_t(MAX_PATH) ? path : std::string();
}

void kvRTView::LoadBackground() {
  // A fresh object each time, so a changed or removed background leaves nothing of the previous
  // picture.
  Picture = std::make_unique<kvTMetaFile>(this);
  PictureLoaded = !BackgroundPath.empty() && Picture->Load(BackgroundPath.c_str());
}

void kvRTView::SetupWindow() {
  LNXView::SetupWindow();
  // Must be set before the tips are added, since AddToolTip refuses while it is null. The control
  // windows also have to exist before their tips.
  Tooltip = App ? App->Tooltip : nullptr;
  Doc->CreateControlWindows(this);
  CreateChildren();
  Doc->AddControlToolTips(this);
  LoadBackground();
  StartRefresh();
}

void kvRTView::CleanupWindow() {
  // The refresh stops first, so no pass meets control windows that are being destroyed.
  StopRefresh();
  Doc->DestroyControlWindows();
  ViewWindowClosing();
  LNXView::CleanupWindow();
}

void kvRTView::Paint(TDC& dc, bool, TRect&) {
  if (PictureLoaded && Picture) LastPlayResult = Picture->Play(dc, GetClientRect(), true);
  // Forced, because the picture has just painted over the controls.
  if (ShownAtConstruction) DrawControls(1);
  // Set last: Refresh holds back until one full paint has put the background and controls on the
  // screen.
  PaintedOnce = true;
}

void kvRTView::Refresh() {
  if (!Minimised && ShownAtConstruction && PaintedOnce) DrawControls(0);
}

// Maps the page onto the current client size and lets the document draw its controls. Nothing is
// drawn before EvSize has brought a size above zero.
void kvRTView::DrawControls(int32_t force) {
  if (!HWindow || ClientWidth <= 0 || ClientHeight <= 0) return;  // no page to map onto
  TClientDC dc(HWindow);
  if (!App || !dc.IsValid()) return;
  PreparePageDC(nullptr, dc, ClientWidth, ClientHeight);
  DrawContext.App = App;
  DrawContext.DC = &dc;
  DrawContext.Force = force;
  DrawContext.Background = BackgroundColor;
  DrawContext.ShowFrames = 0;
  DrawContext.Window = HWindow;
  Doc->UpdateControls(DrawContext);
  // The device context is local to this call, so the shared DrawContext must not keep its address.
  DrawContext.DC = nullptr;
}

void kvRTView::EvSize(UINT sizeType, const TSize& size) {
  QORLayoutWindow::EvSize(sizeType, size);
  SizeType = sizeType;
  ClientWidth = size.cx;
  ClientHeight = size.cy;
  Minimised = sizeType == SIZE_MINIMIZED;
  Invalidate(true);
}

// Hands the focus to the first enabled child that is a tab stop; if there is none, the view keeps
// it and receives the page keys itself.
void kvRTView::EvSetFocus(HWND) {
  for (TWindow* child : GetChildren())
    if (child->HWindow && (child->GetStyle() & WS_TABSTOP) && child->IsWindowEnabled()) {
      child->SetFocus();
      return;
    }
}

void kvRTView::EvKeyDown(UINT key, UINT, UINT) {
  // With 0 as control, a key whose code happened to equal PageLinkButton would find no button and
  // do nothing.
  EvPageLink(key, 0);
}

// Picks the target page's name, then builds its path under the LNXDir directory. An unset name or
// an unknown code leaves the page as it is.
LRESULT kvRTView::EvPageLink(WPARAM code, LPARAM control) {
  LNXDocument* doc = Doc;
  QORPageLink& page = doc->GetPageLink();
  std::string name;
  switch (code) {
    case VK_HOME:
      name = page.GetHome();
      break;
    case VK_END:
      name = page.GetEnd();
      break;
    case VK_PRIOR:
      name = page.GetPgUp();
      break;
    case VK_NEXT:
      name = page.GetPgDn();
      break;
    case PageLinkButton: {
      // only a page-link button that is still on this view's page: a queued message may outlive it
      auto* button = reinterpret_cast<const QORCtrl*>(control);
      bool onPage = false;
      for (int i = 0, n = doc->GetControlCount(); i < n && !onPage && button; ++i)
        onPage = doc->GetControl(i) == button;
      if (!onPage || button->GetType() != PageLinkButton || !button->GetLinkedPage()) return 0;
      name = button->GetLinkedPage();
      break;
    }
    default:
      return 0;
  }
  if (IsUnset(name.c_str())) return 0;
  const std::string path = SettingDirectory(App, "LNXDir") + name;
  // this view, its page and the button are taken apart after this message, not during it
  if (auto* docs = App ? App->GetDocManager() : nullptr) docs->ReplacePage(path.c_str(), doc);
  return 0;
}

// Cases that break out repaint the whole window with erasing; a commit repaints without erasing,
// and an unknown event returns false.
bool kvRTView::VnNotify(int event, LPARAM item) {
  const int index = int(item);
  switch (event) {
    case vnCommit:
      Invalidate(false);
      return true;
    case vnRevert:
      if (item) Doc->DestroyControlWindows();
      break;
    case vnControlAdded:
      RecreateControlWindow(index, false);
      break;
    case vnControlDeleted:
      break;
    case vnControlModified:
      RecreateControlWindow(index, true);
      break;
    case vnPageChanged:
      if (const char* title = Doc->GetPageLink().GetTitle(); title[0]) Doc->SetTitle(title);
      ResolveBackgroundPath();
      // Before the window exists the new path is enough, since SetupWindow loads the picture.
      if (HWindow) LoadBackground();
      break;
    case vnControlsReordered:
      // The windows are rebuilt together so that their creation follows the document's new order.
      Doc->DestroyControlWindows();
      Invalidate(true);
      if (HWindow) {
        Doc->CreateControlWindows(this);
        CreateChildren();
        Doc->AddControlToolTips(this);
      }
      break;
    case vnIsWindow:
      return VnIsWindow(reinterpret_cast<HWND>(item));
    default:
      return false;
  }
  Invalidate(true);
  return true;
}

void kvRTView::RecreateControlWindow(int index, bool destroyFirst) {
  // The cast gives null for controls without a window of their own and for a missing control; they
  // need only the repaint that VnNotify requests.
  auto* control = dynamic_cast<QORWCtrl*>(Doc->GetControl(index));
  if (!control || !HWindow) return;
  if (destroyFirst) control->Destroy();
  control->Create(this);
  CreateChildren();
  control->AddToolTip(this);
}

bool kvRTView::AddToolTip(HWND window, const char* text) {
  return Tooltip && Tooltip->AddTool(window, text);
}

// Printing: there is no printer in this program yet, so Print and Printer Setup do nothing.
void kvRTView::CmPrinterSetup() {
  if (!App || !App->Printer) return;
}

void kvRTView::CmPrint() {
  if (!App || !App->Printer) return;
  CapturePrintImage();
  // the printout (title, this view, runtime kind) draws through DrawPrintImage
  ReleasePrintImage();
}

bool kvRTView::CapturePrintImage() {
  // The old image goes first, so a failed capture leaves none rather than an outdated one.
  ReleasePrintImage();
  TRect client = GetClientRect();
  if (!HWindow || client.Width() <= 0 || client.Height() <= 0) return false;
  auto image = std::make_unique<TPrintImage>(client.Width(), client.Height());
  TMemoryDC memory(image->bitmap);
  memory.FillRect(client, TBrush(RGB(255, 255, 255)));
  TClientDC screen(HWindow);
  if (!screen.IsValid() || !memory.BitBlt(0, 0, client.Width(), client.Height(), screen, 0, 0, SRCCOPY))
    return false;
  // Moving the pointer does not move the bitmap itself, so the memory context still refers to a
  // live object until it is destroyed.
  PrintImage = std::move(image);
  return true;
}

void kvRTView::ReleasePrintImage() {
  PrintImage.reset();
}

bool kvRTView::DrawPrintImage(TDC& dc) {
  if (!PrintImage) return false;
  TMemoryDC source(PrintImage->bitmap);
  const TSize size = PrintImage->bitmap.Size();
  return dc.BitBlt(0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
}
