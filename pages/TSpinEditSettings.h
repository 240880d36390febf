#pragma once
// The settings every spin edit holds: the format picture and its decimals, the steps, the range,
// the value and the two flags dialogs set directly.
#include <cstdint>
#include <string>

class TSpinEditSettings {
 public:
  // A picture beginning with "." gives the digits after the point as decimals and a step of
  // 1 / 10^decimals; any other picture a step of 1. The large step is always 5 steps.
  void SetPicture(const char* picture);
  // Both bounds; the value becomes the minimum.
  void SetRange(float minimum, float maximum);

  std::string Picture;
  int32_t Decimals = 0;
  float Step = 1.0f;
  float LargeStep = 5.0f;
  float Minimum = 0.0f;
  float Maximum = 100.0f;
  float Value = 0.0f;
  bool ClampOnLeaving = true;
  bool ValueMenu = false;
};
