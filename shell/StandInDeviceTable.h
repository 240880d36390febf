#pragma once
// TEMPORARY stand-in for the device table until it lands: holds no devices and counts its stops.
// Its members are out of line, so that the real QORPLCArray clashes at link time until this goes.
#include <cstdint>

class tav32App;

class QORPLCArray {
 public:
  QORPLCArray(tav32App* app, int32_t runMode);
  bool Load();     // false in Offscan (run mode 20), as the real table answers
  bool StopAll();  // true
  int32_t GetRunMode() const { return runMode_; }
  static int StopAllCalls();  // tests: how often any table stopped its devices

 private:
  [[maybe_unused]] tav32App* app_;
  int32_t runMode_;
};
