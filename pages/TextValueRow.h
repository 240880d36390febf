#pragma once
// One row of a text link's text table and the row a value selects (the colour rows' rule).
#include <array>
#include <cstdint>

#include "pages/ColorValueRow.h"

class ipstream;
class opstream;

struct TextValueRow {
  static constexpr size_t TextSize = 51;  // 50 characters and the terminator
  int32_t LowerValue = 0;
  char Text[TextSize] = {};
};

using TextRows = std::array<TextValueRow, kRowCount>;

inline int FindTextRow(int32_t value, const TextRows& rows) {
  return FindLowerValueRow(value, rows);
}

// Each row as lower value and counted text.
void WriteTextRows(opstream& os, const TextRows& rows);
void ReadTextRows(ipstream& is, TextRows& rows);
