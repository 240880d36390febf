/*
 * A child button that passes its click to the owning control and paints itself unless its face
 * style is Standard. Both constructors end in Build, which sets the window styles and so must run
 * before the window is created. SetPosition has to come before Attach, which registers the metrics
 * it stored. Owner-draw requests lead to DrawFace or to the focus frame alone.
 */
#include "pages/QORButton.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "pages/QORPageWindow.h"
#include "pages/QORWCtrl.h"
#include "pages/TButtonStyles.h"
#include "pages/kvTMetaFile.h"
#include "platform/gdi/DC.h"
#include "shell/tav32App.h"

// Clicks, keys and size changes reach their handlers only through these entries.
DEFINE_RESPONSE_TABLE1(QORButton, TButton)
EV_NOTIFY_AT_CHILD(BN_CLICKED, BNClicked), EV_WM_KEYDOWN, EV_WM_SIZE, END_RESPONSE_TABLE;

namespace {

// "<none>" names no face, whether it stands alone or after the directory it was joined to.
bool NamesNoFace(const std::string& path) {
  // Just the part after the last slash is compared, ignoring case; an empty path counts as no face
  // too.
  size_t slash = path.find_last_of('/');
  std::string bare = slash == std::string::npos ? path : path.substr(slash + 1);
  return path.empty() || strcasecmp(bare.c_str(), "<none>") == 0;
}

}  // namespace

QORButton::QORButton(TWindow* parent, int id, QORWCtrl* control, const QORButtonData& data, int x, int y,
                     int w, int h, TModule* module)
    : TButton(parent, id, "", x, y, w, h, false, module), control_(control) {
  Build(data);
}

QORButton::QORButton(TWindow* parent, int resourceId, QORWCtrl* control, const QORButtonData& data)
    : TButton(parent, resourceId), control_(control) {
  Build(data);
}

QORButton::~QORButton() = default;

void QORButton::Build(const QORButtonData& data) {
  imageCount_ = data.ImageCount;
  cursorStyle_ = data.CursorStyle;
  focusStyle_ = data.FocusStyle;
  faceStyle_ = data.FaceStyle;
  fillColor_ = frameColor_ = data.BackgroundColor;
  SetBkgndColor(data.BackgroundColor);
  caption_ = data.Caption;
  if (faceStyle_ == FaceStandard) SetCaption(caption_.c_str());
  Attr.Style |= WS_TABSTOP;
  // The button kind is a number in the low style bits, not a set of flags. It is cleared first,
  // since adding BS_OWNERDRAW to another kind could give a third.
  if (faceStyle_ != FaceStandard) Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_OWNERDRAW;
  if (faceStyle_ == FaceUserFile) {
    // Keeps the loop inside the four face slots: a count of 7 becomes 4, a negative one 0.
    imageCount_ = std::clamp<int16_t>(imageCount_, 0, 4);
    for (int i = 0; i < imageCount_; ++i) {
      faces_[i] = std::make_unique<kvTMetaFile>(this);
      if (!NamesNoFace(data.Faces[i])) faces_[i]->Load(data.Faces[i].c_str());
    }
  }
  if (faceStyle_ == FaceNone) Attr.ExStyle |= WS_EX_TRANSPARENT;
}

void QORButton::SetPosition(int32_t x, int32_t y, int32_t width, int32_t height) {
  metrics_ = QORPageWindow::PercentMetrics(x, y, width, height, 2);
}

void QORButton::Attach(TWindow* layout) {
  if (attached_) return;
  // The flag is set only on success, so a failed attach can be tried again.
  if (QORPageWindow::Attach(*this, layout, metrics_)) attached_ = 1;
}

void QORButton::Detach(TWindow* layout) {
  if (attached_) QORPageWindow::Detach(*this, layout);
  attached_ = 0;
}

bool QORButton::LoadFace(int index, const char* file) {
  if (index < 0 || index > 3) return false;
  // The slot may lie beyond the image count Build used, so it is made when first needed.
  if (!faces_[index]) faces_[index] = std::make_unique<kvTMetaFile>(this);
  return faces_[index]->Load(file);
}

bool QORButton::HasFace(int index) const {
  return index >= 0 && index < 4 && faces_[index] && faces_[index]->IsLoaded();
}

void QORButton::SetupWindow() {
  TButton::SetupWindow();
  QORPageWindow::ApplyCursorStyle(*this, cursorStyle_);
  handle_ = HWindow;
}

void QORButton::CleanupWindow() {
  // Cleared before the base class cleans up, so the refresh thread does not pick up the handle of
  // a window on its way out.
  handle_ = nullptr;
  TButton::CleanupWindow();
}

void QORButton::DrawFace(DRAWITEMSTRUCT& d, int index) {
  TDC dc(d.hDC);
  TRect item(d.rcItem);
  int saved = dc.SaveDC();
  TBrush brush(fillColor_);
  TPen pen(frameColor_, 0);
  dc.SelectObject(brush);
  dc.SelectObject(pen);
  dc.Rectangle(item);
  if (faceStyle_ == FaceUserFile && index >= 0 && index < 4 && faces_[index]) {
    // A focused item's picture shrinks by 2 on each side, leaving room for the frame drawn last.
    TRect picture = d.itemState & ODS_FOCUS ? item.InflatedBy(-2, -2) : item;
    faces_[index]->Play(dc, picture);
  }
  // Takes the brush and pen out of the device context before their destructors run; GDI objects
  // must not be deleted while selected.
  dc.RestoreDC(saved);
  if (d.itemState & ODS_FOCUS) DrawFocusFrame(dc, item);
}

void QORButton::ODADrawEntire(DRAWITEMSTRUCT& d) {
  DrawFace(d, 0);
}

void QORButton::ODASelect(DRAWITEMSTRUCT& d) {
  // Face 1 shows while the button is pressed, face 0 once it is released.
  DrawFace(d, d.itemState & ODS_SELECTED ? 1 : 0);
}

// Gaining the focus draws the focus frame; losing it draws the item again without it (drawing
// the frame a second time would leave it on the screen for good).
void QORButton::ODAFocus(DRAWITEMSTRUCT& d) {
  if (d.itemState & ODS_FOCUS) {
    TDC dc(d.hDC);
    DrawFocusFrame(dc, TRect(d.rcItem));
  } else {
    ODADrawEntire(d);
  }
}

void QORButton::DrawFocusFrame(TDC& dc, const TRect& item) {
  if (focusStyle_ != FocusDefault && focusStyle_ != FocusYellowBox) return;
  int64_t w = int64_t(item.right) - item.left, h = int64_t(item.bottom) - item.top;
  // The dotted rectangle sits 5 percent in from the sides and 10 percent from top and bottom: a
  // 200 x 50 item gets insets of 10 and 5.
  TRect inner = item.InflatedBy(-int32_t(0.05 * double(w)), -int32_t(0.1 * double(h)));
  COLORREF colour = focusStyle_ == FocusYellowBox ? RGB(255, 255, 0) : RGB(0, 0, 0);
  int saved = dc.SaveDC();
  TBrush brush(colour);
  TPen pen(colour);
  dc.SelectObject(brush);
  dc.SelectObject(pen);
  // DrawFocusRect inverts pixels, so drawing it twice removes it, while FrameRect paints solid and
  // stays.
  if (faceStyle_ != FaceNone) dc.DrawFocusRect(inner);
  dc.FrameRect(item, brush);
  dc.RestoreDC(saved);
}

void QORButton::BNClicked() {
  if (control_) control_->Execute(dynamic_cast<tav32App*>(GetApplication()));
}

void QORButton::EvKeyDown(UINT key, UINT, UINT) {
  // The window may be gone after default processing, so the handle is checked before the key is
  // passed on.
  DefaultProcessing();
  if (IsWindow(HWindow)) QORPageWindow::PassPageKey(*this, key);
}

void QORButton::EvSize(UINT, const TSize& size) {
  // The old font lives until the end of the function, so the window is not left using a deleted
  // one while the new font is set.
  std::unique_ptr<TFont> previous = std::move(font_);
  if (faceStyle_ == FaceStandard) {
    int h = size.cy;
    // The font takes three quarters of the height: 40 gives 30.
    font_ = std::make_unique<TFont>("Arial", h - h / 4, 0, 0, 0, FW_NORMAL, DEFAULT_PITCH | FF_DONTCARE, 0, 0,
                                    0, DEFAULT_CHARSET);
    SetWindowFont(font_->GetHandle(), true);
  }
}
