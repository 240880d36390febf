#pragma once
// The multistate button's child window: one face per state, the current one shown whether the
// button is held or not. SetState comes from the refresh thread: it only stores the index and
// invalidates the window.
#include <atomic>

#include "pages/QORButton.h"

class QORMSButton : public QORButton {
 public:
  using QORButton::QORButton;

  // Any thread: the face to show (a single aligned store), then the whole window is repainted.
  virtual void SetState(int32_t index);
  int32_t GetCurrentImage() const { return current_.load(std::memory_order_relaxed); }

  void ODADrawEntire(DRAWITEMSTRUCT& drawInfo) override;
  void ODASelect(DRAWITEMSTRUCT& drawInfo) override;

 private:
  std::atomic<int32_t> current_{0};
};
