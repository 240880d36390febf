/*
 * Exercises what page controls have in common through a small TestControl: defaults and copying,
 * hit testing, the binary base record, the named entry around it, bounded string reading and CSV
 * quoting. Stream tests fill an opstream, pass its bytes to an ipstream and compare what comes
 * out; some write the fields by hand so that the reader is tested apart from the writer. The test
 * controls are registered before each test, because an entry names its class and the reader has to
 * find it.
 */
#include "pages/QORCtrl.h"

#include <gtest/gtest.h>

#include "pages/QORPageLink.h"
#include "support/PageTestSupport.h"

namespace {

class QORCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestControls(); }
  TempDir dir;
};

TEST_F(QORCtrlTest, NewAndCopiedControlsStartFromTheDefaults) {
  TestControl c;
  EXPECT_EQ(c.GetType(), ColorLink);
  EXPECT_EQ(c.GetRect(), TRect(10, 10, 120, 40));
  EXPECT_STREQ(c.GetDescription(), "");
  EXPECT_EQ(c.GetLastValue(), 0);
  EXPECT_FALSE(c.IsSelected());

  c.SetRect(TRect(1, 2, 3, 4));
  c.SetDescription("pump");
  c.SetLastValue(9);
  c.SetSelected(true);
  TestControl copy(c);
  EXPECT_EQ(copy.GetRect(), TRect(1, 2, 3, 4));
  EXPECT_STREQ(copy.GetDescription(), "pump");
  EXPECT_EQ(copy.GetLastValue(), 0);
  EXPECT_FALSE(copy.IsSelected());
}

TEST_F(QORCtrlTest, HitTestTakesLeftAndTopEdgesButNotRightAndBottom) {
  // The rectangle covers x 10 to 29 and y 20 to 39, so two controls that share an edge never both
  // claim a point on it.
  TestControl c(10, 20, 30, 40);
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {{10, 20, true},  {29, 39, true}, {30, 20, false},
               {10, 40, false}, {9, 25, false}, {15, 19, false}};
  for (auto& k : cases) EXPECT_EQ(c.HitTest(TPoint(k.x, k.y)), k.hit) << k.x << "," << k.y;
}

TEST_F(QORCtrlTest, ContainsRectTakesEveryEdge) {
  TestControl c(10, 20, 30, 40);
  // Unlike the hit test, containment counts the right and bottom edges as inside, so a rectangle
  // contains itself. One unit beyond an edge, such as 41 against 40, is enough to fail.
  EXPECT_TRUE(c.ContainsRect(c.GetRect()));
  EXPECT_TRUE(c.ContainsRect(TRect(15, 25, 16, 26)));
  EXPECT_FALSE(c.ContainsRect(TRect(9, 20, 30, 40)));
  EXPECT_FALSE(c.ContainsRect(TRect(10, 20, 30, 41)));
}

TEST_F(QORCtrlTest, BaseRecordBytes) {
  TestControl c(1, -2, 300, 4, "ab");
  opstream os;
  QORCtrl::WriteBaseObject(c, os);
  // Numbers are 32-bit with the low byte first: -2 appears as FE FF FF FF and 300 as 2C 01 00 00.
  // The text follows its length and has no terminator.
  std::vector<uint8_t> want = {':', 1, 1, 0, 0, 4,    0,    0,    0,    0x00, 0x01, 0,
                               0,   1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0,
                               0,   4, 0, 0, 0, 2,    0,    0,    0,    'a',  'b'};
  EXPECT_EQ(os.Bytes(), want);
}

TEST_F(QORCtrlTest, DescriptionsOfFiftyAndSixtyCharacters) {
  std::string fifty(50, 'd'), sixty = std::string(50, 'e') + "0123456789";
  for (const std::string& text : {fifty, sixty}) {
    opstream os;
    os.WriteWord32(4);
    os.WriteInt(ColorLink);
    for (int v : {1, 2, 3, 4}) os.WriteInt(v);
    os.WriteString(text);
    // A sentinel behind the text. If the reader stopped after 50 of the 60 characters, the next
    // word would be made of leftover digits.
    os.WriteWord32(0xABCD);
    ipstream is(os.Bytes());
    TestControl c;
    QORCtrl::ReadBaseObject(c, is);
    EXPECT_EQ(std::string(c.GetDescription()), text.substr(0, 50));
    EXPECT_EQ(is.ReadWord32(), 0xABCDu);  // the surplus was consumed
  }
  TestControl c;
  // The setter cuts at the same 50 characters as the reader.
  c.SetDescription(sixty.c_str());
  EXPECT_EQ(std::string(c.GetDescription()), sixty.substr(0, 50));
}

TEST_F(QORCtrlTest, TheClassReadDecidesTheTypeCode) {
  // A TestControl record claiming to be an image link stays what its class is.
  TestControl stored;
  opstream os;
  // The entry is put together by hand so that its type code can disagree with its class name. The
  // name decides which object is built, and the stored code must not override that object's own
  // type.
  os.WriteByte(0x02);
  os.WriteByte('[');
  os.WriteString("TestControl");
  os.WriteWord32(4);
  os.WriteWord32(4);
  os.WriteInt(ImageLink);
  for (int v : {1, 2, 3, 4}) os.WriteInt(v);
  os.WriteString("");
  os.WriteInt(5);
  os.WriteString("");
  os.WriteByte(']');
  ipstream is(os.Bytes());
  auto c = ReadControlEntry(is);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetType(), ColorLink);
  EXPECT_FALSE(c->IsWindowControl());
  EXPECT_NE(dynamic_cast<TestControl*>(c.get()), nullptr);
}

// A streamable class that does not derive from QORCtrl. Its streamer reads and writes no data, so
// nothing but its class can make the entry fail.
struct NotAControl : TStreamableBase {
  NotAControl() = default;
  explicit NotAControl(TStreamableInit) {}
  struct Streamer {
    static constexpr uint32_t ClassVersion = 4;
    static void Read(NotAControl&, ipstream&, uint32_t) {}
    static void Write(const NotAControl&, opstream&) {}
  };
};
// Registered during static initialisation, so the name is known and the test reaches the check for
// a control instead of stopping at an unknown class.
const TStreamableRegistrar notAControl(
    TStreamableClass::Make<NotAControl, NotAControl::Streamer>("NotAControl"));

TEST_F(QORCtrlTest, AnEntryThatIsNoControlYieldsNothingAndFailsTheStream) {
  NotAControl n;
  opstream os;
  os.WriteObjectEntry(&n);
  ipstream is(os.Bytes());
  EXPECT_EQ(ReadControlEntry(is), nullptr);
  // Failing the stream as well as returning null lets a caller that checks only the stream notice
  // the bad entry.
  EXPECT_TRUE(is.bad());
}

TEST_F(QORCtrlTest, ControlEntriesRoundTrip) {
  TestControl c(5, 6, 7, 8, "valve 3");
  // -40000 does not fit in 16 bits, so a narrower field in the record would show up here.
  c.Value = -40000;
  c.Text = "open";
  opstream os;
  WriteControlEntry(os, c);
  ipstream is(os.Bytes());
  auto back = ReadControlEntry(is);
  ASSERT_NE(back, nullptr);
  auto& t = dynamic_cast<TestControl&>(*back);
  EXPECT_EQ(t.GetRect(), TRect(5, 6, 7, 8));
  EXPECT_STREQ(t.GetDescription(), "valve 3");
  EXPECT_EQ(t.Value, -40000);
  EXPECT_EQ(t.Text, "open");
  EXPECT_EQ(t.GetLastValue(), 0);
  // The reader must use up exactly what the writer produced, or an entry that follows would be
  // read from the wrong position.
  EXPECT_EQ(is.Remaining(), 0u);
}

TEST_F(QORCtrlTest, ReadStreamStringBoundsTheField) {
  opstream os;
  os.WriteString("abcdef");
  os.WriteString("xy");
  ipstream is(os.Bytes());
  // Filled with 'z' so that a missing terminator would show. Four bytes hold three characters and
  // the terminator, so "abcdef" becomes "abc"; the rest must still be consumed for the next read
  // to find "xy".
  char field[4] = {'z', 'z', 'z', 'z'};
  ReadStreamString(is, field, sizeof field);
  EXPECT_STREQ(field, "abc");
  ReadStreamString(is, field, sizeof field);
  EXPECT_STREQ(field, "xy");
  ReadStreamString(is, field, sizeof field);  // past the end: empty, and the stream fails
  EXPECT_STREQ(field, "");
  EXPECT_TRUE(is.bad());
}

TEST_F(QORCtrlTest, CsvFieldQuotesOnlyWhatWouldShiftTheColumns) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"plain text", "plain text"},
               {"", ""},
               {"<none>", "<none>"},
               {"a,b", "\"a,b\""},
               {"say \"hi\"", "\"say \"\"hi\"\"\""},
               {"two\nlines", "\"two\nlines\""},
               {"cr\r", "\"cr\r\""}};
  // A comma, a quote or a line break brings on quoting, and inner quotes are doubled. Spaces and
  // angle brackets pass through unchanged.
  for (auto& c : cases) EXPECT_EQ(CsvField(c.in), c.out) << c.in;
}

}  // namespace
