/*
 * Scales raw values, cuts them to integers and stores colour tables. Rows are written without a
 * count, so reader and writer must agree on row number and field order.
 */
#include "pages/ColorValueRow.h"

#include <cmath>
#include <limits>

#include "platform/store/ObjectStream.h"

float ScaleValue(float value, float rangeLow, float rangeHigh, float scaleLow, float scaleHigh,
                 int32_t rawOffset) {
  if (scaleLow > scaleHigh || rangeLow > rangeHigh) return 0.0f;
  float raw = rawOffset == 1 ? value - rangeLow : value;
  // Value 12, range 4..20, scale 0..100: 8 / 16 gives 50 with the offset, 12 / 16 gives 75
  // without.
  return scaleLow + raw / (rangeHigh - rangeLow) * (scaleHigh - scaleLow);
}

int32_t TruncateToInt(double value) {
  // NaN fails both comparisons below, and casting it would be undefined.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

void WriteColorRows(opstream& os, const ColorRows& rows) {
  for (const ColorValueRow& row : rows) {
    os.WriteInt(row.LowerValue);
    os.WriteWord32(row.Background);
    os.WriteWord32(row.Foreground);
  }
}

void ReadColorRows(ipstream& is, ColorRows& rows) {
  for (ColorValueRow& row : rows) {
    row.LowerValue = is.ReadInt();
    row.Background = is.ReadWord32();  // raw four bytes in every stream version
    row.Foreground = is.ReadWord32();
  }
}
