// The page editor's pictures of the window controls, read from an off-screen canvas.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pages/QORImageLink.h"
#include "pages/QORMultiStateButton.h"
#include "pages/QORNumericEdit.h"
#include "pages/QORPushButton.h"
#include "shell/AppFixture.h"
#include "shell/tav32App.h"
#include "support/MetafileBuilder.h"
#include "support/PictureCanvas.h"

namespace {

// Canvas pixels read as 0xRRGGBB, while RGB() packs red into the low byte. kPage is the same
// colour as the RGB(0x33, 0x66, 0x99) background that Context() sets.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kPage = 0x336699;

class WindowControlDraw : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    dir = reg.Dir() + "/faces/";
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> bytes = SolidColourWmf(RGB(255, 0, 0));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a control can open it.
    std::ofstream(dir + "red.wmf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    app = std::make_unique<tav32App>();
    // Both directory settings name the same folder, so a bare "red.wmf" resolves for buttons and
    // pictures alike. The path keeps its trailing slash.
    ASSERT_TRUE(app->RegWriteString("BTNDir", "Directories", dir.c_str()));
    ASSERT_TRUE(app->RegWriteString("WMFDir", "Directories", dir.c_str()));
  }
  void TearDown() override {
    app.reset();
    AppFixture::TearDown();
  }
  // The context only borrows the canvas's device context and the application, so the canvas must
  // outlive it.
  QORDrawContext Context(PictureCanvas& c, int32_t showFrames = 0, int32_t force = 1) {
    QORDrawContext dc;
    dc.App = app.get();
    dc.DC = &c.dc;
    dc.Background = RGB(0x33, 0x66, 0x99);
    dc.ShowFrames = showFrames;
    dc.Force = force;
    return dc;
  }

  std::string dir;
  std::unique_ptr<tav32App> app;
  // On a 200 by 120 canvas this puts (20, 60) on the left edge, (100, 60) at the centre and (10,
  // 60) outside.
  const TRect rect{20, 20, 180, 100};
};

TEST_F(WindowControlDraw, ButtonFacesByStyle) {
  {
    SCOPED_TRACE("None: a black frame round the page background");
    PictureCanvas c(200, 120);
    QORPushButton b;
    b.SetRect(rect);
    b.SetFaceStyle(FaceNone);
    QORDrawContext dc = Context(c);
    b.Draw(dc);
    EXPECT_EQ(c.At(20, 60), kBlack);
    EXPECT_EQ(c.At(100, 60), kPage);
    EXPECT_EQ(c.At(10, 60), kWhite);
  }
  {
    SCOPED_TRACE("Standard: the push-button frame and the title in black on light grey");
    PictureCanvas c(200, 120);
    QORPushButton b;
    b.SetRect(rect);
    b.SetTitle("GO");
    QORDrawContext dc = Context(c);
    b.Draw(dc);
    // The counted area is inset from the button's rectangle, so black pixels of the frame are not
    // taken for the title.
    EXPECT_GT(c.Count(kBlack, TRect(24, 26, 176, 94)), 20u) << "the title";
    EXPECT_GT(c.Count(0xC0C0C0, TRect(24, 26, 176, 94)), 20u);
    // The right edge at 180 is exclusive, so x = 179 is the last column of the button.
    EXPECT_NE(c.At(179, 60), kWhite) << "the frame's shadow";
  }
  {
    SCOPED_TRACE("User File: the Button Up face played into the rectangle; <none> draws nothing");
    PictureCanvas c(200, 120);
    QORPushButton b;
    b.SetRect(rect);
    b.SetFaceStyle(FaceUserFile);
    b.SetUpFace("red.wmf");
    QORDrawContext dc = Context(c);
    b.Draw(dc);
    EXPECT_EQ(c.At(100, 60), kRed);
    EXPECT_EQ(c.At(10, 60), kWhite);
    PictureCanvas empty(200, 120);
    b.SetUpFace("<None>");
    QORDrawContext edc = Context(empty);
    b.Draw(edc);
    EXPECT_EQ(empty.Count(kWhite, TRect(0, 0, 200, 120)), 200u * 120u);
  }
  {
    SCOPED_TRACE("Multistate: the dashed frame when frames are shown, then the first state's face");
    QORMultiStateButton m;
    m.SetRect(rect);
    CopyField(m.StateFaces[0], "red.wmf");
    PictureCanvas c(200, 120);
    QORDrawContext dc = Context(c);
    m.Draw(dc);
    EXPECT_EQ(c.At(100, 60), kRed);
    const TRect all(0, 0, 200, 120);
    // White and red together fill the canvas, so no pixel of a third colour, and hence no frame,
    // was drawn.
    EXPECT_EQ(c.Count(kWhite, all) + c.Count(kRed, all), 200u * 120u) << "no frame";
    CopyField(m.StateFaces[0], "<none>");  // the frame alone
    PictureCanvas framed(200, 120);
    QORDrawContext fdc = Context(framed, 1);
    m.Draw(fdc);
    EXPECT_GT(200u * 120u - framed.Count(kWhite, all), 0u) << "the dashed frame";
    EXPECT_EQ(framed.At(100, 60), kWhite);
  }
}

TEST_F(WindowControlDraw, NumericEditAndImageLink) {
  {
    // A grey canvas lets the white fill of the edit field be told apart from untouched pixels.
    PictureCanvas c(200, 120, 0x808080);
    QORNumericEdit e;
    e.SetRect(rect);
    QORDrawContext dc = Context(c, 1);
    e.Draw(dc);
    EXPECT_EQ(c.At(20, 60), kBlack);
    EXPECT_EQ(c.At(100, 60), kWhite);
  }
  QORImageLink l;
  l.SetRect(rect);
  l.SetPictureFile("red.wmf");
  l.Create(nullptr);
  for (int force : {0, 1}) {
    PictureCanvas c(200, 120);
    QORDrawContext dc = Context(c, 0, force);
    l.Update(dc);
    // Without force the canvas stays white, because Update leaves the picture unplayed.
    EXPECT_EQ(c.At(100, 60), force ? kRed : kWhite) << "played on forced draws only";
  }
  PictureCanvas c(200, 120);
  QORDrawContext dc = Context(c, 1);
  l.Draw(dc);
  EXPECT_EQ(c.At(100, 60), kRed);
  const TRect all(0, 0, 200, 120);
  // Fewer than 24000 white and red pixels means that some have a third colour, which only the
  // frame brings in.
  EXPECT_LT(c.Count(kWhite, all) + c.Count(kRed, all), 200u * 120u) << "the dashed frame";
}

}  // namespace
