/*
 * Loads picture files of three kinds and checks that a failed load clears the picture held before.
 */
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
  // Stored as Plant.Wmf and asked for in capitals: on a file system that tells case apart, the
  // loader has to find the match itself.
  EXPECT_TRUE(picture.Load(dir.File("PLANT.WMF").c_str()));
}

TEST(kvTMetaFile, AFailedLoadLeavesNoPictureEvenAfterAGoodOne) {
  TempDir dir;
  std::vector<uint8_t> bytes = ReadFileBytes(kPictures + "shapes.emf");
  bytes.resize(44);  // the signature, but not the records it announces
  WriteFileBytes(dir.File("short.emf"), bytes);
  WriteFileBytes(dir.File("tiny.wmf"), {0xD7, 0xCD});           // shorter than any header
  const std::string tooLong = dir.File(std::string(360, 'x'));  // longer than the name field
  kvTMetaFile picture;
  // Covers cut, tiny, missing, overlong and empty names in turn. Reloading the good picture first
  // means a leftover from it would show.
  for (const std::string& broken :
       {dir.File("short.emf"), dir.File("tiny.wmf"), dir.File("missing.wmf"), tooLong, std::string()}) {
    ASSERT_TRUE(picture.Load((kPictures + "shapes.emf").c_str()));  // each failure follows a good load
    EXPECT_FALSE(picture.Load(broken.c_str())) << broken;
    EXPECT_FALSE(picture.IsLoaded()) << broken;
    EXPECT_EQ(picture.GetKind(), 0) << broken;
  }
}

}  // namespace
