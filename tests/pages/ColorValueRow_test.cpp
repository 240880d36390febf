/*
 * Checks the value helpers behind the page links: choosing a colour or text row by lower value,
 * scaling a raw value, truncating to an integer, and the stored form of the colour rows. Each test
 * uses fixed inputs and needs neither a window nor a device.
 */
#include "pages/ColorValueRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "pages/TextValueRow.h"
#include "platform/store/ObjectStream.h"

namespace {

// Rows on the heap with nothing after them, so that a read of a ninth row is an overrun the
// address sanitizer reports.
std::unique_ptr<ColorRows> Lower(std::initializer_list<int32_t> lowers) {
  // The rows start zeroed, so those not listed have lower value 0. More than eight values would
  // run past the array.
  auto rows = std::make_unique<ColorRows>();
  int i = 0;
  for (int32_t v : lowers) (*rows)[i++].LowerValue = v;
  return rows;
}

TEST(FindThresholdRowTest, RowsByLowerValue) {
  struct Case {
    std::initializer_list<int32_t> lowers;
    int32_t value;
    int row;
  } cases[] = {
      {{}, 0, 0},
      {{}, 12345, 0},
      {{}, -1, 7},
      {{0, 10, 20}, 9, 0},
      {{0, 10, 20}, 10, 1},
      {{0, 10, 20}, 25, 2},
      {{0, 10, 20}, -1, 7},
      {{5, 10}, 7, 0},
      {{5, 10}, 3, 2},
      {{5, 10}, -1, 7},
      {{50, 10}, 60, 1},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 8, 7},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 7, 6},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 0, 7},
      {{0, 10, 20}, std::numeric_limits<int32_t>::min(), 7},
  };
  // With {5, 10} the value 3 lands in row 2, the first unlisted one, whose lower value is 0. A
  // value below all the rows gives row 7.
  for (const Case& k : cases) {
    auto rows = Lower(k.lowers);
    EXPECT_EQ(FindThresholdRow(k.value, *rows), k.row) << "value " << k.value;
  }
}

TEST(FindThresholdRowTest, TextRowsFollowTheSameRule) {
  auto texts = std::make_unique<TextRows>();
  (*texts)[1].LowerValue = 10;
  (*texts)[2].LowerValue = 20;
  for (auto [value, row] : {std::pair{5, 0}, {15, 1}, {99, 2}, {-3, 7}})
    EXPECT_EQ(FindTextRow(value, *texts), row) << value;
}

TEST(ScaleValueTest, RawRangeToScaleRange) {
  // (19200 - 6400) / 25600 * 100 = 50; without the subtraction, 19200 / 25600 * 100 = 75.
  EXPECT_FLOAT_EQ(ScaleValue(19200, 6400, 32000, 0, 100, 1), 50.0f);
  EXPECT_FLOAT_EQ(ScaleValue(19200, 6400, 32000, 0, 100, 0), 75.0f);
  EXPECT_FLOAT_EQ(ScaleValue(19200, 6400, 32000, 0, 100, 2), 75.0f);  // only 1 subtracts range low
  EXPECT_FLOAT_EQ(ScaleValue(6400, 6400, 32000, -50, 50, 1), -50.0f);
  EXPECT_EQ(ScaleValue(7, 10, 5, 0, 100, 1), 0.0f);  // inverted raw range
  EXPECT_EQ(ScaleValue(7, 0, 100, 10, 5, 1), 0.0f);  // inverted scale range
}

TEST(TruncateToIntTest, FractionDroppedAndSaturated) {
  struct Case {
    double in;
    int32_t out;
  } cases[] = {{2.9, 2},
               {-0.5, 0},
               {-2.7, -2},
               {3e9, std::numeric_limits<int32_t>::max()},
               {-3e9, std::numeric_limits<int32_t>::min()},
               {INFINITY, std::numeric_limits<int32_t>::max()},
               {-INFINITY, std::numeric_limits<int32_t>::min()},
               {NAN, 0},
               {2147483647.0, std::numeric_limits<int32_t>::max()},
               {-2147483648.0, std::numeric_limits<int32_t>::min()}};
  // The fraction is dropped towards zero, so -2.7 gives -2; values out of range stop at the
  // nearest limit, and NaN gives 0.
  for (const Case& k : cases) EXPECT_EQ(TruncateToInt(k.in), k.out) << k.in;
}

TEST(ColorRowsRecordTest, BackgroundBeforeForegroundInTheFile) {
  ColorRows rows;
  rows[0] = {-5, RGB(1, 2, 3), RGB(4, 5, 6)};
  opstream os;
  WriteColorRows(os, rows);
  // After five leading bytes comes -5 in little-endian order, then the background 4, 5, 6 ahead of
  // the foreground 1, 2, 3, the reverse of the struct's order.
  std::vector<uint8_t> want = {':', 1, 1, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF, 4, 5, 6, 0, 1, 2, 3, 0};
  want.resize(5 + 8 * 12, 0);
  EXPECT_EQ(os.Bytes(), want);
  ipstream is(os.Bytes());
  ColorRows back;
  ReadColorRows(is, back);
  EXPECT_EQ(back, rows);
}

}  // namespace
