#pragma once
// The role selector on the main toolbar: View runs pages, Design edits them. The privilege mask
// ("RoleSelectionPrivs" of "Defaults") decides which roles and security levels are granted; it is
// read afresh at every query.
#include <cstdint>

#include "shell/QORSecurityCombo.h"

enum class TSecurityLevel : int32_t {
  Guest = 0,
  Operator = 1,
  Supervisor = 2,
  Engineer = 3,
  Administrator = 4
};
enum class TRoleMode : int32_t { View = 0, Design = 1 };

class tav32App;

class QORSecurityManager : public QORSecurityCombo {
 public:
  static constexpr int DefaultId = 32597;
  static constexpr int32_t ViewBits = 0xF;     // any of Guest .. Engineer
  static constexpr int32_t DesignBits = 0x10;  // Administrator
  static constexpr int32_t AllLevels = 0x1F;
  static constexpr int32_t UnreadableMask = 1;  // what a mask that cannot be read grants: Guest

  QORSecurityManager(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style, uint32_t textLimit,
                     TModule* module, TRoleMode initialMode);
  QORSecurityManager(TWindow* parent, int resourceId, uint32_t textLimit, TModule* module,
                     TRoleMode initialMode);

  void OnSelChange() override;
  bool IsDesignMode() const { return mode_ == TRoleMode::Design; }
  TRoleMode GetMode() const { return mode_; }
  // Reads the mask now; a value that is not a mask of the five levels grants Guest only.
  int32_t GetPrivileges();
  int32_t GetLastMask() const { return lastMask_; }
  // Whether the mask grants the level; a level outside Guest .. Administrator is never granted.
  static bool Grants(int32_t mask, int32_t level);
  static int32_t CheckedMask(int32_t stored);

 protected:
  void SetupWindow() override;

 private:
  bool ClosePageWindows(tav32App& app);
  void LeaveDesign(tav32App& app);

  TRoleMode mode_;
  int32_t lastMask_ = 0;
};
