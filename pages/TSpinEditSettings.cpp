#include "pages/TSpinEditSettings.h"

#include <cctype>
#include <cmath>

void TSpinEditSettings::SetPicture(const char* picture) {
  Picture = picture ? picture : "";
  Decimals = 0;
  if (!Picture.empty() && Picture[0] == '.') {
    // only the digits right after the point count; more than 9 would step below a float's reach
    size_t i = 1;
    while (i < Picture.size() && std::isdigit(uint8_t(Picture[i])) && Decimals < 1000000) {
      Decimals = Decimals * 10 + (Picture[i] - '0');
      ++i;
    }
    if (Decimals > 9) Decimals = 9;
  }
  Step = Decimals > 0 ? float(std::pow(10.0, -Decimals)) : 1.0f;
  LargeStep = 5 * Step;
}

void TSpinEditSettings::SetRange(float minimum, float maximum) {
  Minimum = minimum;
  Maximum = maximum;
  Value = minimum;
}
