#pragma once
// What the push, page-link and WinExec buttons share: a child button in the runtime view while
// their page is shown, two face files (up and down), a title and a face style.
#include "pages/QORWCtrl.h"

class QORFaceButton : public QORWCtrl {
 public:
  static constexpr size_t FileSize = MAX_PATH;  // 259 characters and the terminator
  static constexpr size_t TitleSize = 50;       // 49 characters and the terminator

  const char* GetUpFace() const { return upFace_; }
  const char* GetDownFace() const { return downFace_; }
  const char* GetTitle() const { return title_; }
  int16_t GetFaceStyle() const { return faceStyle_; }
  void SetUpFace(const char* file) { CopyField(upFace_, file); }
  void SetDownFace(const char* file) { CopyField(downFace_, file); }
  void SetTitle(const char* title) { CopyField(title_, title); }
  void SetFaceStyle(int16_t style) { faceStyle_ = style; }

  // The page editor's picture: the Button Up face file for User File faces, else DrawButtonFace.
  void Draw(QORDrawContext& dc) override;

 protected:
  QORFaceButton(int32_t type, const char* title);
  // A copy has no window and no view.
  QORFaceButton(const QORFaceButton& other);

  void DoCreate(TWindow* view) override;
  void DoAddToolTip(TWindow* view) override;

  // The record of the page-link and WinExec buttons: face style, the target (page or command), both
  // faces and, from class version 3 on, the title.
  static void ReadTargetRecord(QORFaceButton& b, ipstream& is, uint32_t classVersion, char* target,
                               size_t targetSize);
  static void WriteTargetRecord(const QORFaceButton& b, opstream& os, const char* target);
  // Both faces and, from class version 3 on, the title (empty before).
  static void ReadFaces(QORFaceButton& b, ipstream& is, uint32_t classVersion);
  static void WriteFaces(const QORFaceButton& b, opstream& os);

 private:
  char upFace_[FileSize];
  char downFace_[FileSize];
  char title_[TitleSize];
  int16_t faceStyle_ = FaceStandard;
};
