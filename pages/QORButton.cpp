#include "pages/QORButton.h"

#include <strings.h>

#include <cmath>

#include "pages/PageMessages.h"
#include "pages/PagePlacement.h"
#include "pages/QORLayoutWindow.h"
#include "pages/QORWCtrl.h"
#include "pages/kvTMetaFile.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "shell/tav32App.h"

DEFINE_RESPONSE_TABLE1(QORButton, TButton)
EV_NOTIFY_AT_CHILD(BN_CLICKED, BNClicked), EV_WM_KEYDOWN, EV_WM_SIZE, END_RESPONSE_TABLE;

QORButton::QORButton(TWindow* parent, int id, QORWCtrl* control, const QORButtonData& data, int x, int y,
                     int w, int h, TModule* module)
    : TButton(parent, id, "", x, y, w, h, false, module), control_(control) {
  Build(data);
}

QORButton::QORButton(TWindow* parent, int resourceId, QORWCtrl* control, const QORButtonData& data)
    : TButton(parent, resourceId), control_(control) {
  Build(data);
}

QORButton::~QORButton() {
  if (font_) DeleteObject(font_);
}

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
  if (faceStyle_ != FaceStandard) Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_OWNERDRAW;
  if (faceStyle_ == FaceUserFile) {
    if (imageCount_ > MaxFaces) imageCount_ = MaxFaces;
    for (int i = 0; i < imageCount_; ++i) {
      const std::string& path = data.Faces[i];
      const bool none = path.empty() || strcasecmp(path.c_str(), "<none>") == 0;
      faces_[i] = std::make_unique<kvTMetaFile>(this);
      if (!none) faces_[i]->Load(path.c_str());  // a face that does not load stays blank
    }
  }
  if (faceStyle_ == FaceNone) Attr.ExStyle |= WS_EX_TRANSPARENT;
}

void QORButton::SetupWindow() {
  TButton::SetupWindow();
  cursorId_ = ApplyCursorStyle(*this, cursorStyle_);
}

void QORButton::SetPosition(int32_t x, int32_t y, int32_t width, int32_t height) {
  SetPagePercentMetrics(metrics_, x, y, width, height, 2);
}

void QORButton::Attach(QORLayoutWindow& layout) {
  AttachToLayout(*this, metrics_, attached_, layout);
}

void QORButton::Detach(QORLayoutWindow& layout) {
  DetachFromLayout(*this, attached_, layout);
}

bool QORButton::LoadFace(int index, const char* file) {
  if (index < 0 || index >= MaxFaces) return false;
  if (!faces_[index]) faces_[index] = std::make_unique<kvTMetaFile>(this);
  return file && faces_[index]->Load(file);
}

const kvTMetaFile* QORButton::GetFace(int index) const {
  return index >= 0 && index < MaxFaces ? faces_[index].get() : nullptr;
}

void QORButton::DrawFace(DRAWITEMSTRUCT& d, int faceIndex) {
  TDC context(d.hDC);
  TDC* dc = &context;
  const TRect item(d.rcItem.left, d.rcItem.top, d.rcItem.right, d.rcItem.bottom);
  {
    TBrush brush(fillColor_);
    TPen pen(frameColor_, 0);
    int saved = dc->SaveDC();
    dc->SelectObject(brush);
    dc->SelectObject(pen);
    dc->Rectangle(item);
    if (faceStyle_ == FaceUserFile && faceIndex >= 0 && faceIndex < MaxFaces && faces_[faceIndex]) {
      TRect picture = item;
      if (d.itemState & ODS_FOCUS) picture.Inflate(-2, -2);
      faces_[faceIndex]->Play(*dc, picture, true);
    }
    dc->RestoreDC(saved);
  }
  if (d.itemState & ODS_FOCUS) DrawFocusFrame(*dc, item);
}

void QORButton::ODADrawEntire(DRAWITEMSTRUCT& d) {
  DrawFace(d, 0);
}

void QORButton::ODASelect(DRAWITEMSTRUCT& d) {
  DrawFace(d, (d.itemState & ODS_SELECTED) ? 1 : 0);
}

// Gaining the focus adds the frame; losing it draws the face again without one, so no frame or
// dotted rectangle is left behind in the button's picture.
void QORButton::ODAFocus(DRAWITEMSTRUCT& d) {
  if (d.itemState & ODS_FOCUS) {
    TDC dc(d.hDC);
    DrawFocusFrame(dc, TRect(d.rcItem.left, d.rcItem.top, d.rcItem.right, d.rcItem.bottom));
  } else {
    ODASelect(d);
  }
}

void QORButton::DrawFocusFrame(TDC& dc, const TRect& item) {
  COLORREF colour;
  if (focusStyle_ == FocusDefault)
    colour = RGB(0, 0, 0);
  else if (focusStyle_ == FocusYellowBox)
    colour = RGB(255, 255, 0);
  else
    return;  // None and unknown styles draw no frame
  const int64_t w = int64_t(item.right) - item.left, h = int64_t(item.bottom) - item.top;
  TRect inner = item;
  inner.Inflate(-int(std::trunc(0.05 * double(w))), -int(std::trunc(0.1 * double(h))));
  TBrush brush(colour);
  TPen pen(colour);
  int saved = dc.SaveDC();
  dc.SelectObject(brush);
  dc.SelectObject(pen);
  if (faceStyle_ != FaceNone) dc.DrawFocusRect(inner);
  dc.FrameRect(item, brush);
  dc.RestoreDC(saved);
}

void QORButton::EvKeyDown(UINT key, UINT, UINT) {
  DefaultProcessing();
  if (key >= VK_PRIOR && key <= VK_HOME && GetParent())
    ::PostMessage(GetParent()->GetHandle(), WM_PAGELINK, WPARAM(key), 0);
}

void QORButton::EvSize(UINT, const TSize& size) {
  DefaultProcessing();
  HFONT old = font_;
  font_ = nullptr;
  if (faceStyle_ == FaceStandard) {
    const int h = size.cy;
    font_ = CreateFont(h - h / 4, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    SendMessage(WM_SETFONT, WPARAM(font_), 1);
  }
  if (old) DeleteObject(old);
}

void QORButton::BNClicked() {
  // the action may run a modal loop in which this window goes: nothing of it is used afterwards
  if (control_) control_->Execute(GetTavApp());
}
