/*
 * Checks the record that holds a page's title, its background and the files it leads to. The tests
 * compare its CSV line, pass it through memory streams and copy it. The fixture catches message
 * boxes, so a refused record can be checked by its text, and a good one by the absence of
 * messages.
 */
#include "pages/QORPageLink.h"

#include <gtest/gtest.h>

#include "pages/PageClasses.h"
#include "platform/window/MessageBox.h"
#include "support/PageTestSupport.h"

namespace {

struct Message {
  std::string text, caption;
  uint32_t type;
};

class QORPageLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPageClasses();
    // The hook takes the place of the box, so no test waits for a click.
    SetMessageBoxHook([this](const std::string& text, const std::string& caption, UINT type) {
      messages.push_back({text, caption, type});
      return 1;
    });
  }
  // The hook holds a pointer to this fixture, so it has to be removed before the fixture goes.
  void TearDown() override { SetMessageBoxHook(nullptr); }
  TempDir dir;
  std::vector<Message> messages;
};

TEST_F(QORPageLinkTest, DefaultsAndTheirCsvLine) {
  QORPageLink p;
  EXPECT_EQ(p.GetType(), 0);
  EXPECT_EQ(p.GetRect(), TRect(10, 10, 120, 40));
  EXPECT_STREQ(p.GetHome(), "<none>");
  EXPECT_STREQ(p.GetBackground(), "<none>");
  EXPECT_STREQ(p.GetTitle(), "");
  std::string line;
  p.ExportCSV(line);
  // The title comes last and is empty, which leaves the line ending in a comma.
  EXPECT_EQ(line, "PL,<none>,<none>,<none>,<none>,<none>,");
}

TEST_F(QORPageLinkTest, CsvLineQuotesAFieldThatHoldsAComma) {
  QORPageLink p;
  p.SetHome("MAIN.LNX");
  p.SetTitle("Boiler, east");
  std::string line;
  p.ExportCSV(line);
  EXPECT_EQ(line, "PL,MAIN.LNX,<none>,<none>,<none>,<none>,\"Boiler, east\"");
}

TEST_F(QORPageLinkTest, TextsOfExactAndOverlongLengthsRoundTrip) {
  // File fields keep 259 characters and the title 79. With the digit put in front, a file length
  // of 259 writes 260 characters and loses one, while a title of 79 just fits.
  struct Case {
    size_t file, title;  // lengths written
  } cases[] = {{259, 79}, {300, 120}, {0, 0}, {1, 1}};
  for (auto& c : cases) {
    // Write the record by hand, so that texts longer than the fields can be stored.
    std::string file(c.file, 'f'), title(c.title, 't');
    opstream os;
    QORPageLink blank;
    QORCtrl::WriteBaseObject(blank, os);
    // The leading digit differs from field to field, so texts read in the wrong order would be
    // noticed.
    for (int i = 0; i < 5; ++i) os.WriteString(std::to_string(i) + file);
    os.WriteString(title);
    // A mark behind the record. It reads back correctly only if overlong texts are consumed whole
    // and not just up to the field's size.
    os.WriteWord32(0x12345678);
    ipstream is(os.Bytes());
    QORPageLink p;
    QORPageLink::Streamer::Read(p, is, 4);
    ASSERT_TRUE(is.good());
    EXPECT_EQ(std::string(p.GetHome()), ("0" + file).substr(0, 259));
    EXPECT_EQ(std::string(p.GetEnd()), ("1" + file).substr(0, 259));
    EXPECT_EQ(std::string(p.GetPgUp()), ("2" + file).substr(0, 259));
    EXPECT_EQ(std::string(p.GetPgDn()), ("3" + file).substr(0, 259));
    EXPECT_EQ(std::string(p.GetBackground()), ("4" + file).substr(0, 259));
    EXPECT_EQ(std::string(p.GetTitle()), title.substr(0, 79));
    EXPECT_EQ(is.ReadWord32(), 0x12345678u);

    // What fits comes back unchanged through the writer.
    opstream again;
    again.WriteObject(p);
    ipstream back(again.Bytes());
    QORPageLink q;
    ASSERT_TRUE(back.ReadObject(q));
    EXPECT_STREQ(q.GetHome(), p.GetHome());
    EXPECT_STREQ(q.GetTitle(), p.GetTitle());
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(QORPageLinkTest, ALaterClassVersionIsRefusedWithItsMessage) {
  opstream os;
  QORPageLink::Streamer::Write(QORPageLink(), os);
  ipstream is(os.Bytes());
  QORPageLink p;
  p.SetHome("KEEP.LNX");
  QORPageLink::Streamer::Read(p, is, 5);
  EXPECT_TRUE(is.bad());
  EXPECT_STREQ(p.GetHome(), "KEEP.LNX");  // nothing of the record was read
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "LNX file has been created with later version program");
  EXPECT_EQ(messages[0].caption, "Cannot load file");
  EXPECT_EQ(messages[0].type, 0x30u);
}

TEST_F(QORPageLinkTest, CopyCopiesEveryField) {
  QORPageLink p;
  p.SetHome("H");
  p.SetEnd("E");
  p.SetPgUp("U");
  p.SetPgDn("D");
  p.SetBackground("B.WMF");
  p.SetTitle("T");
  p.SetRect(TRect(1, 2, 3, 4));
  QORPageLink c(p);
  std::string a, b;
  p.ExportCSV(a);
  c.ExportCSV(b);
  // The line carries the five files and the title, so equal lines mean equal texts. The rectangle
  // is not in it and is compared separately.
  EXPECT_EQ(a, b);
  EXPECT_EQ(c.GetRect(), TRect(1, 2, 3, 4));
}

}  // namespace
