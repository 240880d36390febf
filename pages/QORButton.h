#pragma once
// The child button of a window control in the runtime view: owner-drawn from face pictures (User
// File) or as a plain rectangle (None), or the system's push button with the caption (Standard).
// It places itself by percent constraints of its control's page rectangle, passes the page keys to
// its view and runs its control's action when clicked. User-interface thread.
#include <memory>
#include <string>

#include "pages/QORButtonData.h"
#include "pages/QORLayoutMetrics.h"
#include "platform/controls/Button.h"

class QORLayoutWindow;
class QORWCtrl;
class kvTMetaFile;

class QORButton : public TButton {
 public:
  static constexpr int MaxFaces = QORButtonData::MaxFaces;

  QORButton(TWindow* parent, int id, QORWCtrl* control, const QORButtonData& data, int x, int y, int w, int h,
            TModule* module = nullptr);
  // Bound to a button of a dialog resource.
  QORButton(TWindow* parent, int resourceId, QORWCtrl* control, const QORButtonData& data);
  ~QORButton() override;

  // The four percent constraints from the control's page rectangle (page units, 1268 x 1014).
  void SetPosition(int32_t x, int32_t y, int32_t width, int32_t height);
  // Registers the constraints with the layout window and lays it out; nothing when attached.
  void Attach(QORLayoutWindow& layout);
  void Detach(QORLayoutWindow& layout);
  bool IsAttached() const { return attached_ != 0; }
  const QORLayoutMetrics& GetLayoutMetrics() const { return metrics_; }

  virtual void DrawFocusFrame(TDC& dc, const TRect& item);
  // Face 0 to 3 from a file; false for another index or a file that gives no picture.
  bool LoadFace(int index, const char* file);

  void ODADrawEntire(DRAWITEMSTRUCT& drawInfo) override;
  void ODASelect(DRAWITEMSTRUCT& drawInfo) override;
  void ODAFocus(DRAWITEMSTRUCT& drawInfo) override;

  // State, for tests.
  const kvTMetaFile* GetFace(int index) const;
  int16_t GetFaceStyle() const { return faceStyle_; }
  int16_t GetImageCount() const { return imageCount_; }
  HFONT GetFont() const { return font_; }
  int GetCursorResource() const { return cursorId_; }  // the cursor set up, 0 for the class's
  QORWCtrl* GetControl() const { return control_; }

 protected:
  void SetupWindow() override;
  void BNClicked();
  void EvKeyDown(UINT key, UINT repeat, UINT flags);
  void EvSize(UINT sizeType, const TSize& size);
  // The fill rectangle, the face picture of the index (none: -1) and the focus frame.
  void DrawFace(DRAWITEMSTRUCT& drawInfo, int faceIndex);

 private:
  void Build(const QORButtonData& data);

  int32_t attached_ = 0;
  std::unique_ptr<kvTMetaFile> faces_[MaxFaces];
  COLORREF frameColor_ = 0;
  COLORREF fillColor_ = 0;
  std::string caption_;
  int16_t imageCount_ = 0;
  int16_t cursorStyle_ = 0;
  int16_t focusStyle_ = 0;
  int16_t faceStyle_ = 0;
  QORWCtrl* control_ = nullptr;  // not owned
  HFONT font_ = nullptr;         // owned
  int cursorId_ = 0;
  QORLayoutMetrics metrics_;

  DECLARE_RESPONSE_TABLE(QORButton);
};
