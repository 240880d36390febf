// Playing pictures: files of a real producer against its own rendering, and the picture's records
// one by one against pixels worked out by hand.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gdi/ImageFile.h"
#include "platform/gdi/Metafile.h"
#include "platform/window/Application.h"
#include "support/MetafileBuilder.h"
#include "support/PictureCanvas.h"

namespace {

std::string Fixture(const std::string& name) {
  return std::string(TEST_FIXTURES) + "/metafiles/" + name;
}

int ChannelDiff(uint32_t a, uint32_t b) {
  int d = 0;
  for (int s = 0; s < 24; s += 8) d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
  return d;
}

// The tolerance against the producer's rendering: the share of pixels of one image that find no
// pixel of the other within one pixel of their place (edges may move by a pixel, and the producer
// smooths them while the player does not) whose three channels are each within 48 of theirs.
double Unmatched(const std::vector<uint32_t>& from, const std::vector<uint32_t>& to, int w, int h,
                 int tolerance) {
  size_t misses = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint32_t c = from[size_t(y) * w + x];
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; dy++)
        for (int dx = -1; dx <= 1 && !found; dx++) {
          int xx = x + dx, yy = y + dy;
          if (xx >= 0 && yy >= 0 && xx < w && yy < h)
            found = ChannelDiff(c, to[size_t(yy) * w + xx]) <= tolerance;
        }
      misses += !found;
    }
  return double(misses) / (double(w) * h);
}

TEST(MetafilePlay, ProducerFilesMatchTheProducersRendering) {
  TApplication app("Pictures");
  for (const char* name : {"shapes", "strokes", "text", "text-paths", "dashes", "bitmap"}) {
    int w = 0, h = 0;
    std::vector<uint32_t> reference;
    ASSERT_TRUE(ReadImageFile(Fixture(std::string(name) + ".png"), w, h, reference));
    for (const char* ext : {".wmf", ".emf"}) {
      std::string file = std::string(name) + ext;
      SCOPED_TRACE(file);
      TMetafile pic;
      ASSERT_TRUE(pic.LoadFile(Fixture(file)));
      PictureCanvas canvas(w, h);
      ASSERT_TRUE(pic.Play(canvas.dc, TRect(0, 0, w, h)));
      std::vector<uint32_t> got = canvas.Pixels();
      WriteImageFile(std::string(TAVREL_BUILD_DIR) + "/metafile-" + std::string(name) + ext + ".png", w, h,
                     got);
      // what we drew that the producer did not: at most 3 %; what it drew that we did not: 4 %
      EXPECT_LE(Unmatched(got, reference, w, h, 48), 0.03);
      EXPECT_LE(Unmatched(reference, got, w, h, 48), 0.04);
    }
  }
}

}  // namespace
