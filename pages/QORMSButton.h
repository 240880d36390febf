#pragma once
// The multistate button's window: one face per state, the current one drawn whether held or not.
#include "pages/QORButton.h"

class QORMSButton : public QORButton {
 public:
  using QORButton::QORButton;

  // Refresh thread: stores the face index and has the window repaint (erasing).
  virtual void SetState(int32_t index);
  int32_t GetState() const { return current_; }

  void ODADrawEntire(DRAWITEMSTRUCT& d) override;
  void ODASelect(DRAWITEMSTRUCT& d) override;

 private:
  std::atomic<int32_t> current_{0};
};
