/*
 * Ties a stored button control to its live child window. DoCreate turns the face names into paths
 * and builds a QORButton, whose clicks come back to this control; Draw paints from the stored
 * fields and needs no window. The record functions work in pairs with matching field order, and
 * the caller supplies the target text.
 */
#include "pages/QORFaceButton.h"

#include <cstring>

#include "pages/DirectoryFiles.h"
#include "pages/DrawButtonFace.h"
#include "pages/QORButton.h"
#include "platform/window/Window.h"
#include "shell/tav32App.h"

namespace {
constexpr const char* kNone = "<none>";
}

QORFaceButton::QORFaceButton(int32_t type, const char* title) : QORWCtrl(type) {
  SetCursorStyle(CursorHandPoint);
  CopyField(upFace_, kNone);
  CopyField(downFace_, kNone);
  CopyField(title_, title);
}

QORFaceButton::QORFaceButton(const QORFaceButton& other) : QORWCtrl(other), faceStyle_(other.faceStyle_) {
  std::memcpy(upFace_, other.upFace_, sizeof upFace_);
  std::memcpy(downFace_, other.downFace_, sizeof downFace_);
  std::memcpy(title_, other.title_, sizeof title_);
}

void QORFaceButton::DoCreate(TWindow* view) {
  DestroyChild(window_, view_);  // a window made earlier and never destroyed goes first
  view_ = view;
  tav32App* app = GetTavApp();
  QORButtonData data = ButtonData(view, faceStyle_);
  data.Caption = title_;
  // Build loads this many faces: slot 0 up, slot 1 down.
  data.ImageCount = 2;
  data.Faces[0] = SettingFilePath(app, "BTNDir", upFace_);
  data.Faces[1] = SettingFilePath(app, "BTNDir", downFace_);
  auto* button = new QORButton(view, GetType(), this, data, 0, 0, 0, 0);
  window_ = button;
  PlaceChild(*button, view);
}

void QORFaceButton::Draw(QORDrawContext& dc) {
  if (faceStyle_ == FaceUserFile)
    DrawFaceFile(dc, rect_, upFace_);
  else
    DrawButtonFace(dc, rect_, faceStyle_, title_);
}

void QORFaceButton::DoAddToolTip(TWindow* view) {
  AddChildToolTip(view);
}

void QORFaceButton::ReadFaces(QORFaceButton& b, ipstream& is, uint32_t classVersion) {
  ReadStreamString(is, b.upFace_, sizeof b.upFace_);
  ReadStreamString(is, b.downFace_, sizeof b.downFace_);
  // Older records hold no title, so reading one would swallow the data that follows. The
  // constructor's default title is cleared instead.
  if (classVersion >= 3)
    ReadStreamString(is, b.title_, sizeof b.title_);
  else
    b.title_[0] = '\0';
}

void QORFaceButton::WriteFaces(const QORFaceButton& b, opstream& os) {
  WriteStreamString(os, b.upFace_);
  WriteStreamString(os, b.downFace_);
  WriteStreamString(os, b.title_);
}

void QORFaceButton::ReadTargetRecord(QORFaceButton& b, ipstream& is, uint32_t classVersion, char* target,
                                     size_t targetSize) {
  ReadBaseObject(b, is);
  // The style passes through an unsigned word and keeps its sign: -1 is stored as 65535 and comes
  // back as -1.
  b.faceStyle_ = int16_t(is.ReadWord16());
  ReadStreamString(is, target, targetSize);
  ReadFaces(b, is, classVersion);
}

void QORFaceButton::WriteTargetRecord(const QORFaceButton& b, opstream& os, const char* target) {
  WriteBaseObject(b, os);
  os.WriteWord16(uint16_t(b.faceStyle_));
  WriteStreamString(os, target);
  WriteFaces(b, os);
}
