#pragma once
// The button window of a page's push, page-link and WinExec buttons: owner-drawn from face
// pictures (User File) or a plain rectangle (None), or the system's push button with the caption
// in Arial (Standard). A press runs the owning control's Execute.
#include <atomic>
#include <memory>
#include <string>

#include "pages/QORButtonData.h"
#include "pages/QORLayoutMetrics.h"
#include "platform/controls/Button.h"

class QORWCtrl;
class TFont;
class TDC;
class kvTMetaFile;

class QORButton : public TButton {
 public:
  QORButton(TWindow* parent, int id, QORWCtrl* control, const QORButtonData& data, int x, int y, int w, int h,
            TModule* module = nullptr);
  QORButton(TWindow* parent, int resourceId, QORWCtrl* control, const QORButtonData& data);
  ~QORButton() override;

  void SetPosition(int32_t x, int32_t y, int32_t width, int32_t height);
  void Attach(TWindow* layout);
  void Detach(TWindow* layout);
  bool IsAttached() const { return attached_ != 0; }
  const QORLayoutMetrics& GetLayoutMetrics() const { return metrics_; }

  virtual void DrawFocusFrame(TDC& dc, const TRect& item);
  bool LoadFace(int index, const char* file);
  bool HasFace(int index) const;
  int16_t GetFaceStyle() const { return faceStyle_; }

  void ODADrawEntire(DRAWITEMSTRUCT& d) override;
  void ODASelect(DRAWITEMSTRUCT& d) override;
  void ODAFocus(DRAWITEMSTRUCT& d) override;

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  // The fill rectangle, then face `index` (User File), then the focus frame when focused.
  void DrawFace(DRAWITEMSTRUCT& d, int index);
  void BNClicked();
  void EvKeyDown(UINT key, UINT repeat, UINT flags);
  void EvSize(UINT type, const TSize& size);

  std::atomic<HWND> handle_{nullptr};  // for the refresh thread

 private:
  void Build(const QORButtonData& data);
  int32_t attached_ = 0;
  std::unique_ptr<kvTMetaFile> faces_[4];
  COLORREF frameColor_ = 0, fillColor_ = 0;
  std::string caption_;
  int16_t imageCount_ = 0, cursorStyle_ = 0, focusStyle_ = 0, faceStyle_ = 0;
  QORWCtrl* control_;
  std::unique_ptr<TFont> font_;
  QORLayoutMetrics metrics_;
  DECLARE_RESPONSE_TABLE(QORButton);
};
