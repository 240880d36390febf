#include "pages/kvTMetaFile.h"

#include <gtest/gtest.h>

#include <string>

#include "support/PageTestSupport.h"

namespace {

const std::string kPictures = std::string(TEST_FIXTURES) + "/";

TEST(kvTMetaFile, LoadsEachKindWhateverTheCaseOfItsName) {
  TempDir dir;
  struct {
    const char* file;
    int kind;
  } cases[] = {{"plain.wmf", 1}, {"shapes.wmf", 2}, {"shapes.emf", 3}};
  for (auto& c : cases) {
    kvTMetaFile picture;
    EXPECT_TRUE(picture.Load((kPictures + c.file).c_str())) << c.file;
    EXPECT_EQ(picture.GetKind(), c.kind) << c.file;
  }
  WriteFileBytes(dir.File("Plant.Wmf"), ReadFileBytes(kPictures + "shapes.wmf"));
  kvTMetaFile picture;
  EXPECT_TRUE(picture.Load(dir.File("PLANT.WMF").c_str()));
}

TEST(kvTMetaFile, AFailedLoadLeavesNoPictureEvenAfterAGoodOne) {
  TempDir dir;
  std::vector<uint8_t> bytes = ReadFileBytes(kPictures + "shapes.emf");
  bytes.resize(44);  // the signature, but not the records it announces
  WriteFileBytes(dir.File("short.emf"), bytes);
  WriteFileBytes(dir.File("tiny.wmf"), {0xD7, 0xCD});  // shorter than any header
  kvTMetaFile picture;
  ASSERT_TRUE(picture.Load((kPictures + "shapes.emf").c_str()));
  for (const char* broken : {"short.emf", "tiny.wmf", "missing.wmf"}) {
    EXPECT_FALSE(picture.Load(dir.File(broken).c_str())) << broken;
    EXPECT_FALSE(picture.IsLoaded()) << broken;
    EXPECT_EQ(picture.GetKind(), 0) << broken;
  }
  EXPECT_FALSE(picture.Load(std::string(360, 'x').c_str()));  // longer than the name field
}

}  // namespace
