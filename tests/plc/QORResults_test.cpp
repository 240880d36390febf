#include "plc/QORResults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "plc/QORReadRegister.h"
#include "plc/QORWriteRegister.h"
#include "support/TempRegistry.h"

namespace {

class QORResultsTest : public ::testing::Test {
 protected:
  TempRegistry registry_;
};
class RegisterRecords : public QORResultsTest {};

TEST_F(QORResultsTest, FreshBufferReadsZeroThroughEveryView) {
  QORResults r(256, 0);
  for (int32_t i = 0; i < 64; ++i) {
    int32_t l = -1;
    uint32_t ul = 1;
    float f = 1;
    r.GetLong(&l, i);
    r.GetULong(&ul, i);
    r.GetFloat(&f, i);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(ul, 0u);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(*r.GetLongPtr(i), 0);
  }
  for (int32_t i = 0; i < 128; ++i) {
    int16_t s = -1;
    uint16_t us = 1;
    r.GetShort(&s, i);
    r.GetUShort(&us, i);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(us, 0);
  }
  for (int32_t i = 0; i < 256; ++i) {
    char c = 'x';
    r.GetChar(&c, i);
    EXPECT_EQ(c, 0);
  }
  for (int32_t i = 0; i < 32; ++i) {
    double d = 1;
    r.GetDouble(&d, i);
    EXPECT_EQ(d, 0.0);
  }
}

TEST_F(QORResultsTest, ViewsShareOneLittleEndianBlock) {
  QORResults r(256, 0);
  float one = 1.0f;
  r.SetFloat(&one, 0);
  EXPECT_EQ(*r.GetLongPtr(0), 0x3F800000);
  int32_t v = 0x12345678;
  r.SetLong(&v, 0);
  uint16_t us = 0;
  r.GetUShort(&us, 0);
  EXPECT_EQ(us, 0x5678);
  r.GetUShort(&us, 1);
  EXPECT_EQ(us, 0x1234);
  char c = 0;
  r.GetChar(&c, 0);
  EXPECT_EQ(c, 0x78);
  *r.GetLongPtr(3) = -2;
  uint32_t ul = 0;
  r.GetULong(&ul, 3);
  EXPECT_EQ(ul, 0xFFFFFFFEu);
  double d = 2.5;
  r.SetDouble(&d, 31);
  int32_t hi = 0;
  r.GetLong(&hi, 63);
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  EXPECT_EQ(uint32_t(hi), uint32_t(bits >> 32));
}

// Stores and loads at the given indices through one view: nothing may change. The value stored
// differs from the variable loaded into, so a store and a load that both reached memory show.
template <typename T>
void ExpectIgnored(QORResults& r, void (QORResults::*set)(const T*, int32_t),
                   void (QORResults::*get)(T*, int32_t) const, std::initializer_list<int32_t> bad) {
  for (int32_t i : bad) {
    T v = T(5);
    (r.*get)(&v, i);
    EXPECT_EQ(v, T(5)) << "load, index " << i;
    T w = T(6);
    (r.*set)(&w, i);
    (r.*get)(&v, i);
    EXPECT_EQ(v, T(5)) << "store and load, index " << i;
  }
}

// Index -1 and the element count of each view, in a 256-byte buffer.
TEST_F(QORResultsTest, OutOfRangeIndexStoresNothingAndLeavesVariables) {
  QORResults r(256, 0);
  int32_t seed = 77;
  r.SetLong(&seed, 0);
  ExpectIgnored<int32_t>(r, &QORResults::SetLong, &QORResults::GetLong, {-1, 64, 1000});
  ExpectIgnored<uint32_t>(r, &QORResults::SetULong, &QORResults::GetULong, {-1, 64});
  ExpectIgnored<float>(r, &QORResults::SetFloat, &QORResults::GetFloat, {-1, 64});
  ExpectIgnored<int16_t>(r, &QORResults::SetShort, &QORResults::GetShort, {-1, 128});
  ExpectIgnored<uint16_t>(r, &QORResults::SetUShort, &QORResults::GetUShort, {-1, 128});
  ExpectIgnored<double>(r, &QORResults::SetDouble, &QORResults::GetDouble, {-1, 32});
  ExpectIgnored<char>(r, &QORResults::SetChar, &QORResults::GetChar, {-1, 256});
  int32_t l0 = 0;
  r.GetLong(&l0, 0);
  EXPECT_EQ(l0, 77);  // nothing above reached the block
  int32_t last = 9;
  r.SetLong(&last, 63);
  last = 0;
  r.GetLong(&last, 63);
  EXPECT_EQ(last, 9);
}

TEST_F(QORResultsTest, LongPtrOutOfRangeReadsElementZeroButNeverWritesIt) {
  QORResults r(400, 1);
  *r.GetLongPtr(0) = 1234;
  for (int32_t bad : {-1, 100, INT32_MAX}) {
    int32_t* p = r.GetLongPtr(bad);
    EXPECT_EQ(*p, 1234);
    *p = 999;
    EXPECT_EQ(*r.GetLongPtr(0), 1234);
  }
  EXPECT_EQ(r.GetLongPtr(99), r.GetLongPtr(0) + 99);
}

TEST_F(QORResultsTest, NoBlockMeansEmptyViews) {
  for (int32_t size : {0, -8, 3}) {
    QORResults r(size, 1);
    int32_t l = 5;
    r.SetLong(&l, 0);
    r.GetLong(&l, 0);
    EXPECT_EQ(l, 5);
    *r.GetLongPtr(0) = 8;  // goes nowhere
    EXPECT_EQ(*r.GetLongPtr(0), 0);
  }
}

TEST_F(RegisterRecords, CompareAndPrint) {
  QORResults r(256, 0);
  *r.GetLongPtr(0) = 42;
  QORReadRegister fromBuffer(r), none, copy(fromBuffer);
  EXPECT_EQ(fromBuffer.Value(), 42);
  EXPECT_EQ(none.Value(), 0);
  EXPECT_TRUE(copy == fromBuffer);
  EXPECT_TRUE(none < fromBuffer);
  none = 65535;
  EXPECT_EQ(none.Value(), 65535);
  EXPECT_FALSE(none < fromBuffer);

  QORWriteRegister a(10, 5), b(10, 6), c(3, 100), d;
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a == QORWriteRegister(10, 5));
  EXPECT_TRUE(c < a);
  EXPECT_FALSE(a < b);  // orders by address alone
  EXPECT_EQ(d.Address(), 0);
  d = c;
  EXPECT_TRUE(d == c);

  std::ostringstream os;
  os << fromBuffer << "|" << a;
  EXPECT_EQ(os.str(), " Value = 42| Address = 10 Value = 5");
}

}  // namespace
