#pragma once
// TEMPORARY stand-in for the role selector until it lands: "View" and "Design"; choosing one sets
// the mode and shows or hides the Controls palette. No privilege check.
// Its members are out of line, so that the real QORSecurityManager clashes at link time until this goes.
#include <cstdint>

#include "shell/QORSecurityCombo.h"

enum class TRoleMode : int32_t { View = 0, Design = 1 };

class QORSecurityManager : public QORSecurityCombo {
 public:
  QORSecurityManager(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style, uint32_t textLimit,
                     TModule* module, TRoleMode initialMode);
  void OnSelChange() override;
  bool IsDesignMode() const;

 protected:
  void SetupWindow() override;

 private:
  TRoleMode mode_;
};
