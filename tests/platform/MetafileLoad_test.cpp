// Loading pictures: the kinds told apart, the real producer's files read, damaged files refused
// with no picture left behind.
#include <gtest/gtest.h>

#include "platform/gdi/Metafile.h"
#include "support/MetafileBuilder.h"

namespace {

std::string Fixture(const std::string& name) {
  return std::string(TEST_FIXTURES) + "/metafiles/" + name;
}

constexpr uint16_t kRectangle = 0x041B;
constexpr uint32_t kEmrRectangle = 43;

// The window extent is given as y, x, so {100, 200} makes bounds 200 wide and 100 high. The two
// records here are the ones RecordCount reports.
std::vector<uint8_t> SmallWmf() {
  return WmfBuilder().Record(0x020C, {100, 200}).Record(kRectangle, {90, 190, 10, 10}).Finish();
}

// The frame is in hundredths of a millimetre, 100 x 50 mm, with ten device pixels to the
// millimetre. The bounds include their last pixel, hence 1001 x 501 in the test below.
std::vector<uint8_t> SmallEmf() {
  return EmfBuilder(10000, 5000).Record(kEmrRectangle, {10, 10, 500, 400}).Finish();
}

// Writes the value low byte first: 0x10000 becomes 0, 0, 1, 0. The caller must leave four bytes
// from the offset on, as nothing is checked here.
void SetU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
}

TEST(MetafileLoad, ProducerFilesLoadWithTheirKindAndSize) {
  for (const char* name : {"shapes", "strokes", "text", "text-paths", "dashes", "bitmap"}) {
    SCOPED_TRACE(name);
    TMetafile wmf, emf;
    std::string error;
    ASSERT_TRUE(wmf.LoadFile(Fixture(std::string(name) + ".wmf"), &error)) << error;
    ASSERT_TRUE(emf.LoadFile(Fixture(std::string(name) + ".emf"), &error)) << error;
    EXPECT_EQ(wmf.Kind(), TMetafileKind::Placeable);
    EXPECT_EQ(emf.Kind(), TMetafileKind::Enhanced);
    EXPECT_GT(wmf.RecordCount(), 10u);
    EXPECT_GT(emf.RecordCount(), 10u);
    // the drawings are 320 x 240 pixels
    EXPECT_NEAR(wmf.ScreenSize().cx, 320, 1);
    EXPECT_NEAR(wmf.ScreenSize().cy, 240, 1);
    EXPECT_NEAR(emf.ScreenSize().cx, 320, 2);
    EXPECT_NEAR(emf.ScreenSize().cy, 240, 2);
  }
}

// One picture object takes three loads in a row, so each load also has to replace the kind, bounds
// and record count of the one before.
TEST(MetafileLoad, KindsAndBounds) {
  TMetafile pic;
  ASSERT_TRUE(pic.LoadBytes(SmallWmf().data(), SmallWmf().size()));
  EXPECT_EQ(pic.Kind(), TMetafileKind::Plain);
  EXPECT_EQ(pic.Bounds(), TRect(0, 0, 200, 100));
  EXPECT_EQ(pic.RecordCount(), 2u);

  std::vector<uint8_t> placeable =
      WmfBuilder().Record(kRectangle, {1, 1, 0, 0}).FinishPlaceable(0, 0, 1440, 720, 1440);
  ASSERT_TRUE(pic.LoadBytes(placeable.data(), placeable.size()));
  EXPECT_EQ(pic.Kind(), TMetafileKind::Placeable);
  EXPECT_EQ(pic.Bounds(), TRect(0, 0, 1440, 720));
  // 1440 units at 1440 to the inch are one inch, 96 pixels on the screen; 720 units are 48.
  EXPECT_EQ(pic.ScreenSize(), TSize(96, 48));

  std::vector<uint8_t> emf = SmallEmf();
  ASSERT_TRUE(pic.LoadBytes(emf.data(), emf.size()));
  EXPECT_EQ(pic.Kind(), TMetafileKind::Enhanced);
  EXPECT_EQ(pic.Bounds(), TRect(0, 0, 1001, 501));
  EXPECT_EQ(pic.ScreenSize(), TSize(378, 189));  // 100 x 50 mm
  EXPECT_EQ(pic.RecordCount(), 1u);
}

TEST(MetafileLoad, PlaceableSizeBeyondTheFileIsReadAsFarAsItGoes) {
  std::vector<uint8_t> b =
      WmfBuilder().Record(kRectangle, {1, 1, 0, 0}).FinishPlaceable(0, 0, 100, 100, 1440);
  // The placeable header takes 22 bytes and the size field lies 6 bytes into the plain header
  // after it, which gives 28.
  SetU32(b, 28, 0x00FFFFFF);  // the metafile's size in words
  TMetafile pic;
  EXPECT_TRUE(pic.LoadBytes(b.data(), b.size()));
  EXPECT_EQ(pic.RecordCount(), 1u);
}

struct Damage {
  const char* what;
  std::vector<uint8_t> bytes;
};

// Each entry spoils one thing in an otherwise well-formed file, either by cutting it, by patching
// a copy or by giving RawRecord a size that does not match its data. The text names the case in
// the failure trace.
std::vector<Damage> DamagedFiles() {
  std::vector<Damage> out;
  std::vector<uint8_t> wmf = SmallWmf(), emf = SmallEmf();
  out.push_back({"empty", {}});
  // The plain header is 18 bytes long, so 17 is the longest cut that still lacks part of it.
  out.push_back({"plain shorter than its header", std::vector<uint8_t>(wmf.begin(), wmf.begin() + 17)});
  std::vector<uint8_t> placeable = WmfBuilder().FinishPlaceable(0, 0, 10, 10, 1440);
  out.push_back(
      {"placeable shorter than its header", std::vector<uint8_t>(placeable.begin(), placeable.begin() + 30)});
  out.push_back({"enhanced shorter than its header", std::vector<uint8_t>(emf.begin(), emf.begin() + 60)});
  std::vector<uint8_t> b = wmf;
  b[2] = 7;  // header size in words
  out.push_back({"plain header size wrong", b});
  // A reader that steps on by the record's size would stay on this record forever.
  b = WmfBuilder().RawRecord(0, kRectangle, {1, 1, 0, 0}).Finish();
  out.push_back({"plain record size 0", b});
  // Sizes here count 16-bit words, and the size and function fields alone take three.
  b = WmfBuilder().RawRecord(2, kRectangle, {1, 1, 0, 0}).Finish();
  out.push_back({"plain record size below its header", b});
  // Doubled into bytes this is 0xFFFFFFFE, which turns negative in a signed 32-bit number and
  // could slip past a check for the end.
  b = WmfBuilder().RawRecord(0x7FFFFFFF, kRectangle, {1, 1, 0, 0}).Finish();
  out.push_back({"plain record past the end", b});
  b = WmfBuilder().RawRecord(0x7FFFFFFF, kRectangle, {1, 1, 0, 0}).FinishPlaceable(0, 0, 10, 10, 1440);
  out.push_back({"placeable record past the end", b});
  b = EmfBuilder(1000, 1000).RawRecord(kEmrRectangle, 0, {}).Finish();
  out.push_back({"enhanced record size 0", b});
  b = EmfBuilder(1000, 1000).RawRecord(kEmrRectangle, 4, {}).Finish();
  out.push_back({"enhanced record size below its header", b});
  // Added to an offset in 32 bits this wraps round: 88 + 0xFFFFFFF0 gives 72, which looks as if it
  // were inside the file. The size has to be compared with the bytes that remain.
  b = EmfBuilder(1000, 1000).RawRecord(kEmrRectangle, 0xFFFFFFF0, {1, 2, 3, 4}).Finish();
  out.push_back({"enhanced record past the end", b});
  b = emf;
  SetU32(b, 4, 0x10000);  // header record size beyond the file
  out.push_back({"enhanced header past the end", b});
  b = emf;
  SetU32(b, 0, 2);
  out.push_back({"enhanced first record not a header", b});
  return out;
}

TEST(MetafileLoad, DamagedFilesAreRefusedAndLeaveNoPicture) {
  for (const Damage& d : DamagedFiles()) {
    SCOPED_TRACE(d.what);
    TMetafile pic;
    std::vector<uint8_t> good = SmallEmf();
    // A good picture goes in first; without it the checks for an empty picture below would hold
    // even if a failed load cleared nothing.
    ASSERT_TRUE(pic.LoadBytes(good.data(), good.size()));
    std::string error;
    EXPECT_FALSE(pic.LoadBytes(d.bytes.data(), d.bytes.size(), &error));
    EXPECT_FALSE(error.empty());
    // a failed second load leaves nothing of the first
    EXPECT_FALSE(pic.IsLoaded());
    EXPECT_EQ(pic.Kind(), TMetafileKind::None);
    EXPECT_EQ(pic.RecordCount(), 0u);
    EXPECT_TRUE(pic.Bounds().IsNull());
  }
}

TEST(MetafileLoad, MissingFileIsRefused) {
  TMetafile pic;
  ASSERT_TRUE(pic.LoadFile(Fixture("shapes.emf")));
  std::string error;
  EXPECT_FALSE(pic.LoadFile(Fixture("no-such-picture.wmf"), &error));
  EXPECT_FALSE(pic.IsLoaded());
  EXPECT_NE(error.find("no-such-picture.wmf"), std::string::npos);
}

}  // namespace
