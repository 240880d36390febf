#pragma once
// One row of a control's colour table, the row a value selects, and the linear scaling of a raw
// value into engineering units: what every colour-bearing link control shares.
#include <array>
#include <cstdint>

#include "platform/base/WinTypes.h"

class ipstream;
class opstream;

struct ColorValueRow {
  int32_t LowerValue = 0;   // the smallest value that selects the row; 0 in a later row ends the table
  COLORREF Foreground = 0;  // blink phase on; the bar itself; the text
  COLORREF Background = 0;  // blink phase off; the empty bar; behind the text

  bool operator==(const ColorValueRow&) const = default;
};

constexpr int kRowCount = 8;
using ColorRows = std::array<ColorValueRow, kRowCount>;

// The first row i whose lower value the value reaches while it stays below row i+1's lower value
// (or row i+1's lower value is 0); 7 when none does. Row 7 has no successor to read.
template <class Row>
int FindLowerValueRow(int32_t value, const std::array<Row, kRowCount>& rows) {
  for (int i = 0; i + 1 < kRowCount; ++i) {
    int32_t next = rows[i + 1].LowerValue;
    if (value >= rows[i].LowerValue && (value < next || next == 0)) return i;
  }
  return kRowCount - 1;
}

inline int FindThresholdRow(int32_t value, const ColorRows& rows) {
  return FindLowerValueRow(value, rows);
}

// scale low + (value - range low) / (range high - range low) x (scale high - scale low); without
// the raw offset (flag other than 1) range low is not subtracted. 0.0 for an inverted range.
float ScaleValue(float value, float rangeLow, float rangeHigh, float scaleLow, float scaleHigh,
                 int32_t rawOffset);

// A float with its fraction dropped, saturated to int32; NaN gives 0.
int32_t TruncateToInt(double value);

// In the page file each row is lower value, background, foreground: the reverse of memory.
void WriteColorRows(opstream& os, const ColorRows& rows);
void ReadColorRows(ipstream& is, ColorRows& rows);
