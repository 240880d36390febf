// The window controls' child windows in a real runtime view, against a Modbus/TCP peer that logs
// requests: real input events, real back buffers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "pages/QORButton.h"
#include "pages/QORImageLink.h"
#include "pages/QORMSButton.h"
#include "pages/QORMultiStateButton.h"
#include "pages/QORNumericEdit.h"
#include "pages/QORPLButton.h"
#include "pages/QORPushButton.h"
#include "pages/QORSpinEdit.h"
#include "pages/kvRTView.h"
#include "pages/kvTMetaFile.h"
#include "platform/base/Threads.h"
#include "platform/gdi/Font.h"
#include "platform/window/TestInput.h"
#include "plc/QORPLCArray.h"
#include "resources/ResourceIds.h"
#include "shell/AppFixture.h"
#include "shell/QORDocManager.h"
#include "shell/TStatusMessage.h"
#include "shell/tav32App.h"
#include "support/DeviceTestSupport.h"
#include "support/MetafileBuilder.h"
#include "support/ModbusFaultServer.h"
#include "support/PageTestSupport.h"
#include "support/PictureCanvas.h"

namespace {

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Where the layout puts an edge at a percentage of the client's far edge: the percentage in 16.16
// fixed point over 100, multiplied at 8 bits of precision as the layout window multiplies.
int LaidOut(float percent, int extent) {
  const double ip = std::floor(double(percent));
  const int64_t fixed = (int64_t(ip) * 65536 + int64_t((double(percent) - ip) * 65536.0)) / 100;
  const int64_t factor = (fixed >> 8) * (65536 >> 8);
  // The far edge is the last pixel, not the extent: 100 % makes the factor 65536 and yields extent
  // - 1.
  return int(((int64_t(extent) - 1) * factor) >> 16);
}

// Runs the whole application against the Modbus server on the loopback device. The server is
// declared before the app, and TearDown drops the app first, so the peer is still there while the
// application shuts down.
class ControlWindows : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The device has to be configured before InitInstance, which is where the application sets up
    // the Devices checked below.
    ConfigureDevice(LoopbackDevice("modbus/tcp", server.Service(), 1, 20, 100, 2000));
    app = std::make_unique<tav32App>();
    app->InitInstance();
    ASSERT_NE(app->Devices, nullptr);
    // Waits until one analog value can really be read, so the time limits in the tests do not have
    // to cover the connection being made as well.
    ASSERT_TRUE(WaitUntil(
        [&] {
          QORResults r(256, 0);
          return app->Devices->Read(0, mtAnalog16, 1, r);
        },
        20000));
    lnx = DataDir() + "LNX/";
    btn = DataDir() + "BTN/";
    std::filesystem::create_directories(lnx);
    std::filesystem::create_directories(btn);
    // Button faces and image link pictures are both looked up in the one btn folder, so a test
    // writes its picture files there and gives the controls bare names.
    ASSERT_TRUE(app->RegWriteString("BTNDir", "Directories", btn.c_str()));
    ASSERT_TRUE(app->RegWriteString("WMFDir", "Directories", btn.c_str()));
    ASSERT_TRUE(app->RegWriteInt("RoleSelectionPrivs", "Defaults", 31));
    // Forgets any message boxes noted during startup, so that a test counts just its own.
    boxes.clear();
  }
  void TearDown() override {
    app.reset();
    AppFixture::TearDown();
  }

  // Runs f while holding the message loop's mutex, for reading state that the user-interface or
  // polling code may be changing. The plain auto return type drops references, and the result is
  // built before the lock is released.
  template <class F>
  static auto Locked(F f) {
    TMutex::Lock lock(GetMessageLoopMutex());
    return f();
  }
  // Opens a page holding the control (the page takes it over) and waits for its first paint.
  kvRTView* Open(const std::string& name, const std::function<void(LNXDocument&)>& fill) {
    // The page goes through a real file and the document manager, so the controls a test inspects
    // are the ones read back from disk, not the objects made in fill. A page that does not open
    // gives null, which callers must check.
    WriteTestPage(lnx + name, fill);
    LNXDocument* doc = app->GetDocManager()->OpenPage((lnx + name).c_str());
    if (!doc) return nullptr;
    auto* view = dynamic_cast<kvRTView*>(doc->GetViews().front());
    // The lock is taken afresh for each look instead of around the whole wait; held throughout, it
    // would keep out the very paint that is awaited. EXPECT is used because ASSERT cannot appear
    // in a function that returns a value.
    EXPECT_TRUE(WaitUntil([&] { return Locked([&] { return view->WasPaintedOnce(); }); }, 20000));
    return view;
  }
  // The index is the control's place in the order fill added it, and T must be its actual class,
  // since the cast's result is dereferenced at once.
  template <class T>
  static T& Control(kvRTView& view, int index = 0) {
    return *dynamic_cast<T*>(view.GetLNXDocument().GetControl(index));
  }
  // Rebuilds the list from the server's whole request log at each call. Nothing clears that log
  // during a test, so counts are cumulative: after a first press made two writes, a second press
  // is awaited with WaitForWrites(4).
  std::vector<std::vector<uint16_t>> Writes() { return ModbusWrittenValues(server.Requests()); }
  bool WaitForWrites(size_t n) {
    return WaitUntil([&] { return Writes().size() >= n; }, 20000);
  }
  // The condition never holds, so the wait runs to its limit. Tests use this before checking that
  // something did not happen, to give an unwanted write or page change time to show itself.
  void Settle() {
    WaitUntil([] { return false; }, 600);
  }
  // The point is in the window's own client coordinates, as the mouse helpers and PixelAt take it.
  static POINT Centre(TWindow& w) {
    TRect r = w.GetClientRect();
    return POINT{r.Width() / 2, r.Height() / 2};
  }
  // Shows the window's buffer after its pending paints.
  static COLORREF PixelAt(TWindow& w, int x, int y) {
    w.UpdateWindow();
    return w.GetBufferPixel(x, y);
  }

  ModbusFaultServer server;
  std::unique_ptr<tav32App> app;
  std::string lnx, btn;
};

TEST_F(ControlWindows, PushButtonWritesDownThenUpOnReleaseOnlyAndStandardFaceHasArialAtThreeQuarters) {
  kvRTView* view = Open("push.lnx", [](LNXDocument& page) {
    auto* b = new QORPushButton;
    b->SetRect(TRect(100, 100, 300, 200));
    b->MemoryType = mtAnalog16;
    b->Address = 5;
    // The fractions show how values become register words: 2.7 is cut to 2 and -2.7 to -2, which
    // is 0xFFFE. Rounding would give 3 and 0xFFFD instead.
    b->DownValue = 2.7f;
    b->UpValue = -2.7f;
    page.AddControl(b);
  });
  ASSERT_NE(view, nullptr);
  auto* button = dynamic_cast<QORButton*>(Control<QORPushButton>(*view).GetWindow());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetParent(), view);
  EXPECT_EQ(button->GetId(), PushButton);
  EXPECT_FALSE(button->IsOwnerDrawn());
  EXPECT_EQ(button->GetCaption(), "PB");
  EXPECT_EQ(button->GetCursorResource(), IDC_HANDPOINT);
  EXPECT_EQ(GetShownCursorId(button->GetHandle()), IDC_HANDPOINT);
  EXPECT_EQ(button->GetBkgndColor(), view->GetBackgroundColor());

  // placed by its percentages of the view's client area
  TRect client = view->GetClientRect();
  // The window rectangle is in screen coordinates, so the view's origin is subtracted. Its right
  // and bottom lie one past the last pixel while LaidOut names the last pixel itself, hence the
  // extra - 1 on those two edges. Each page coordinate is moved by 2 before it is divided by the
  // page size of 1268 by 1014.
  TRect placed = button->GetWindowRect();
  TPoint origin = view->ClientToScreen(TPoint(0, 0));
  EXPECT_EQ(placed.left - origin.x, LaidOut(102.0f / 1268 * 100, client.Width()));
  EXPECT_EQ(placed.right - origin.x - 1, LaidOut(302.0f / 1268 * 100, client.Width()));
  EXPECT_EQ(placed.top - origin.y, LaidOut(102.0f / 1014 * 100, client.Height()));
  EXPECT_EQ(placed.bottom - origin.y - 1, LaidOut(202.0f / 1014 * 100, client.Height()));
  LOGFONT f;
  ASSERT_TRUE(GetObject(button->GetFont(), f));
  const int h = button->GetClientRect().Height();
  // The quarter is cut to a whole number before it is subtracted, which is not the same as h * 3 /
  // 4: a height of 50 gives 50 - 12 = 38, not 37.
  EXPECT_EQ(f.lfHeight, h - h / 4);
  EXPECT_STREQ(f.lfFaceName, "Arial");
  EXPECT_EQ(f.lfWeight, FW_NORMAL);

  ASSERT_TRUE(SendMouseButton(button->GetHandle(), Centre(*button), true));
  Settle();
  EXPECT_TRUE(Writes().empty()) << "held down, nothing is written";
  ASSERT_TRUE(SendMouseButton(button->GetHandle(), Centre(*button), false));
  ASSERT_TRUE(WaitForWrites(2));
  // One release sends both values as separate requests, the down value first.
  EXPECT_EQ(Writes(), (std::vector<std::vector<uint16_t>>{{2}, {0xFFFE}}));

  // Space: on release
  button->SetFocus();
  ASSERT_TRUE(SendKey(button->GetHandle(), VK_SPACE, true));
  Settle();
  // The two writes are those of the mouse click; the key going down has added none.
  EXPECT_EQ(Writes().size(), 2u);
  ASSERT_TRUE(SendKey(button->GetHandle(), VK_SPACE, false));
  ASSERT_TRUE(WaitForWrites(4));
}

// Follows one button's pixels through press, release, focus and loss of focus. Solid red and blue
// pictures make a single pixel at the centre enough to tell which face is showing.
TEST_F(ControlWindows, UserFileFacesFollowThePressAndTheFocusFrameStyles) {
  WriteBytes(btn + "up.wmf", SolidColourWmf(RGB(255, 0, 0)));
  WriteBytes(btn + "down.wmf", SolidColourWmf(RGB(0, 0, 255)));
  kvRTView* view = Open("faces.lnx", [](LNXDocument& page) {
    auto* b = new QORPushButton;
    b->SetRect(TRect(100, 100, 400, 300));
    b->SetFaceStyle(FaceUserFile);
    b->SetUpFace("UP.WMF");  // found whatever the case
    b->SetDownFace("down.wmf");
    b->SetFocusStyle(FocusYellowBox);
    b->SetCursorStyle(CursorHandFlat);
    b->MemoryType = mtString;
    page.AddControl(b);
    auto* none = new QORPushButton;
    none->SetRect(TRect(500, 100, 700, 300));
    none->SetFaceStyle(FaceNone);
    none->SetCursorStyle(CursorCross);
    page.AddControl(none);
  });
  ASSERT_NE(view, nullptr);
  auto* button = dynamic_cast<QORButton*>(Control<QORPushButton>(*view).GetWindow());
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->IsOwnerDrawn());
  EXPECT_EQ(button->GetCursorResource(), IDC_HANDFLAT);
  // Face 0 is the picture for the released button, face 1 the one for the pressed button.
  ASSERT_TRUE(button->GetFace(0) && button->GetFace(0)->IsLoaded());
  ASSERT_TRUE(button->GetFace(1) && button->GetFace(1)->IsLoaded());
  POINT c = Centre(*button);
  EXPECT_EQ(PixelAt(*button, c.x, c.y), RGB(255, 0, 0));
  ASSERT_TRUE(SendMouseButton(button->GetHandle(), c, true));
  // The pixel is looked at repeatedly because the press is handled and painted some time after the
  // event is sent.
  EXPECT_TRUE(WaitUntil([&] { return PixelAt(*button, c.x, c.y) == RGB(0, 0, 255); }, 5000));
  ASSERT_TRUE(SendMouseButton(button->GetHandle(), c, false));
  EXPECT_TRUE(WaitUntil([&] { return PixelAt(*button, c.x, c.y) == RGB(255, 0, 0); }, 5000));

  // focused: a one-pixel yellow frame, the picture 2 pixels inside, the dotted rectangle inside that
  button->SetFocus();
  EXPECT_TRUE(WaitUntil([&] { return PixelAt(*button, 0, c.y) == RGB(255, 255, 0); }, 5000));
  EXPECT_EQ(PixelAt(*button, 1, c.y), view->GetBackgroundColor())
      << "the fill shows between frame and picture";
  EXPECT_EQ(PixelAt(*button, 2, c.y), RGB(255, 0, 0));
  TRect r = button->GetClientRect();
  // The dotted rectangle is inset by 5 % of the width and 10 % of the height. The scan goes down
  // its left side and accepts the first pixel that is not red, since a single position might fall
  // into a gap between dots.
  const int dx = int(0.05 * r.Width()), dy = int(0.1 * r.Height());
  bool dotted = false;
  for (int y = dy; y < r.Height() - dy && !dotted; ++y) dotted = PixelAt(*button, dx, y) != RGB(255, 0, 0);
  EXPECT_TRUE(dotted) << "a dotted rectangle at 5 % of the width";
  // losing the focus leaves neither frame nor dots behind
  auto* other = dynamic_cast<QORButton*>(Control<QORPushButton>(*view, 1).GetWindow());
  ASSERT_NE(other, nullptr);
  // Giving the focus to the second button is what takes it from the first.
  other->SetFocus();
  EXPECT_TRUE(WaitUntil([&] { return PixelAt(*button, 0, c.y) == RGB(255, 0, 0); }, 5000))
      << "unfocused, the picture fills the whole button";
  // Here the whole side must be red, because even one dot left over would mean the old rectangle
  // was not painted out.
  for (int y = dy; y < r.Height() - dy; ++y) ASSERT_EQ(PixelAt(*button, dx, y), RGB(255, 0, 0)) << y;

  // None: a rectangle in the view's colour, no text, the cross cursor
  EXPECT_EQ(other->GetCursorResource(), IDC_CROSS);
  POINT oc = Centre(*other);
  EXPECT_EQ(PixelAt(*other, oc.x, oc.y), view->GetBackgroundColor());
}

TEST_F(ControlWindows, AProducersPictureFaceAndPlacesThatFollowResizes) {
  std::filesystem::copy_file(std::string(TEST_FIXTURES) + "/shapes.wmf", btn + "shapes.wmf");
  kvRTView* view = Open("producer.lnx", [](LNXDocument& page) {
    // Without this first button the one under test would be focused, and its focus marks would
    // differ from the expected canvas, which holds just the fill and the picture.
    page.AddControl(new QORPushButton);  // takes the focus
    auto* b = new QORPushButton;
    b->SetRect(TRect(200, 200, 700, 600));
    b->SetFaceStyle(FaceUserFile);
    b->SetUpFace("shapes.wmf");
    page.AddControl(b);
  });
  ASSERT_NE(view, nullptr);
  auto* button = dynamic_cast<QORButton*>(Control<QORPushButton>(*view, 1).GetWindow());
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->GetFace(0)->IsLoaded());
  // the face as the picture itself plays into a canvas of the button's size over its fill
  TRect r = button->GetClientRect();
  // A COLORREF keeps red in its lowest byte while the canvas keeps it in the highest, so the fill
  // colour is repacked: RGB(255, 0, 0) is 0x0000FF as a COLORREF and 0xFF0000 for the canvas. The
  // pixels read back below are repacked the same way.
  PictureCanvas expected(r.Width(), r.Height(),
                         uint32_t(GetRValue(view->GetBackgroundColor())) << 16 |
                             uint32_t(GetGValue(view->GetBackgroundColor())) << 8 |
                             GetBValue(view->GetBackgroundColor()));
  kvTMetaFile picture;
  ASSERT_TRUE(picture.Load((btn + "shapes.wmf").c_str()));
  ASSERT_TRUE(picture.Play(expected.dc, r, true));
  button->UpdateWindow();
  size_t differing = 0, sampled = 0;
  // Compares every third pixel in both directions and leaves out the outermost ones. Fewer than
  // one in a hundred may differ: with 5000 samples the limit is 50, so at most 49.
  for (int y = 1; y < r.Height() - 1; y += 3)
    for (int x = 1; x < r.Width() - 1; x += 3, ++sampled) {
      COLORREF got = button->GetBufferPixel(x, y);
      uint32_t rgb = uint32_t(GetRValue(got)) << 16 | uint32_t(GetGValue(got)) << 8 | GetBValue(got);
      differing += rgb != expected.At(x, y);
    }
  EXPECT_LT(differing, sampled / 100) << "the face is the producer's picture";

  // the view resized: the button keeps its percentages
  TWindow* frame = view->GetParent();
  ASSERT_NE(frame, nullptr);
  frame->MoveWindow(0, 0, 600, 450, true);
  // The new layout follows the resize later. Until the layout size matches the client area, Attr
  // may still hold the old place.
  ASSERT_TRUE(WaitUntil([&] { return view->GetLayoutSize() == view->GetClientRect().Size(); }));
  TRect client = view->GetClientRect();
  // Attr is relative to the view, so no origin is subtracted here. Right and bottom are again the
  // last pixels inside, at 700 + 2 and 600 + 2 page units.
  EXPECT_EQ(button->Attr.X, LaidOut(202.0f / 1268 * 100, client.Width()));
  EXPECT_EQ(button->Attr.X + button->Attr.W - 1, LaidOut(702.0f / 1268 * 100, client.Width()));
  EXPECT_EQ(button->Attr.Y, LaidOut(202.0f / 1014 * 100, client.Height()));
  EXPECT_EQ(button->Attr.Y + button->Attr.H - 1, LaidOut(602.0f / 1014 * 100, client.Height()));
}

TEST_F(ControlWindows, FaceNamesAreBareAndNoneOrALongPathLoadsNothing) {
  WriteBytes(btn + "up.wmf", SolidColourWmf(RGB(255, 0, 0)));
  // At 300 characters the name alone is beyond the limit of 259, before the directory is put in
  // front.
  const std::string longName(300, 'x');
  kvRTView* view = Open("names.lnx", [&](LNXDocument& page) {
    // Three buttons differ in their up face: the word for no picture in two spellings, then a real
    // file. Only the third, index 2, may load something, and the overlong down face must fail on
    // each of them.
    for (const char* up : {"<NONE>", "<none>", "up.wmf"}) {
      auto* b = new QORPushButton;
      b->SetFaceStyle(FaceUserFile);
      b->SetUpFace(up);
      b->SetDownFace(longName.c_str());
      page.AddControl(b);
    }
  });
  ASSERT_NE(view, nullptr);
  for (int i = 0; i < 3; ++i) {
    auto* b = dynamic_cast<QORButton*>(Control<QORPushButton>(*view, i).GetWindow());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetFace(0)->IsLoaded(), i == 2) << i;
    EXPECT_STREQ(b->GetFace(0)->GetFileName(), i == 2 ? (btn + "up.wmf").c_str() : "") << i;
    EXPECT_FALSE(b->GetFace(1)->IsLoaded());
    EXPECT_STREQ(b->GetFace(1)->GetFileName(), "") << "a path over 259 characters is refused, not cut";
  }
}

TEST_F(ControlWindows, PageKeysOnAFocusedButtonOrFieldOpenThePagesTargets) {
  // The targets must exist as files before the keys are pressed, because the page link holds just
  // their bare names and the pages are opened from the LNX folder.
  WriteTestPage(lnx + "next.lnx");
  WriteTestPage(lnx + "home.lnx");
  kvRTView* view = Open("keys.lnx", [](LNXDocument& page) {
    page.GetPageLink().SetPgDn("next.lnx");
    page.GetPageLink().SetHome("home.lnx");
    page.AddControl(new QORPushButton);
    auto* e = new QORNumericEdit;
    e->SetRect(TRect(10, 300, 300, 340));
    page.AddControl(e);
  });
  ASSERT_NE(view, nullptr);
  // Kept as an address to compare with and not followed after the key press, so it does not matter
  // whether the old document survives the page change.
  LNXDocument* doc = &view->GetLNXDocument();
  TWindow* button = Control<QORPushButton>(*view).GetWindow();
  button->SetFocus();
  ASSERT_TRUE(PressKey(button->GetHandle(), VK_NEXT));
  ASSERT_TRUE(WaitUntil([&] { return app->GetDocManager()->GetCurrentDoc() != doc; }, 20000));
  auto* now = dynamic_cast<LNXDocument*>(app->GetDocManager()->GetCurrentDoc());
  ASSERT_NE(now, nullptr);
  EXPECT_NE(std::string(now->GetDocPath()).find("next.lnx"), std::string::npos);

  // The first key press has left the earlier page, so the field is tried on a page of its own.
  kvRTView* again = Open("keys2.lnx", [](LNXDocument& page) {
    page.GetPageLink().SetHome("home.lnx");
    auto* e = new QORNumericEdit;
    e->SetRect(TRect(10, 300, 300, 340));
    page.AddControl(e);
  });
  ASSERT_NE(again, nullptr);
  doc = &again->GetLNXDocument();
  TWindow* field = Control<QORNumericEdit>(*again).GetWindow();
  field->SetFocus();
  // In an ordinary edit field Home moves the caret; here the page's Home target has to win over
  // that.
  ASSERT_TRUE(PressKey(field->GetHandle(), VK_HOME));
  ASSERT_TRUE(WaitUntil([&] { return app->GetDocManager()->GetCurrentDoc() != doc; }, 20000));
}

TEST_F(ControlWindows, APageLinkButtonOpensItsTargetAndNoneDoesNothing) {
  WriteTestPage(lnx + "target.lnx");
  kvRTView* view = Open("links.lnx", [](LNXDocument& page) {
    // This button is given no target, so a click on it has nowhere to go.
    auto* none = new QORPLButton;
    none->SetRect(TRect(10, 10, 200, 100));
    page.AddControl(none);
    auto* link = new QORPLButton;
    link->SetRect(TRect(300, 10, 500, 100));
    link->SetTarget("target.lnx");
    page.AddControl(link);
  });
  ASSERT_NE(view, nullptr);
  LNXDocument* doc = &view->GetLNXDocument();
  TWindow* none = Control<QORPLButton>(*view, 0).GetWindow();
  TWindow* link = Control<QORPLButton>(*view, 1).GetWindow();
  none->SetFocus();
  ASSERT_TRUE(PressKey(none->GetHandle(), VK_TAB));
  EXPECT_TRUE(WaitUntil([&] { return GetFocus() == link->GetHandle(); })) << "Tab walks the page order";
  ASSERT_TRUE(ClickAt(none->GetHandle(), Centre(*none)));
  // Leaves time for a page change that must not come; checking at once would pass even if one were
  // on its way.
  Settle();
  EXPECT_EQ(app->GetDocManager()->GetCurrentDoc(), doc);
  ASSERT_TRUE(ClickAt(link->GetHandle(), Centre(*link)));
  ASSERT_TRUE(WaitUntil([&] { return app->GetDocManager()->GetCurrentDoc() != doc; }, 20000));
  auto* now = dynamic_cast<LNXDocument*>(app->GetDocManager()->GetCurrentDoc());
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now->GetDocPath().find("target.lnx"), std::string::npos);
}

TEST_F(ControlWindows, MultistateButtonShowsThePolledStatesFace) {
  WriteBytes(btn + "s1.wmf", SolidColourWmf(RGB(255, 0, 0)));
  WriteBytes(btn + "s2.wmf", SolidColourWmf(RGB(0, 255, 0)));
  WriteBytes(btn + "s3.wmf", SolidColourWmf(RGB(0, 0, 255)));
  // Addresses count from 1 and the server's registers from 0, so address 8 is register 7. The
  // value 20 equals the second state's value and selects index 1, the green face.
  server.SetRegister(7, 20);  // address 8
  kvRTView* view = Open("multi.lnx", [](LNXDocument& page) {
    auto* m = new QORMultiStateButton;
    m->SetRect(TRect(100, 100, 400, 300));
    m->MemoryType = mtAnalog16;
    m->Address = 8;
    m->StateCount = 3;
    const char* faces[] = {"s1.wmf", "s2.wmf", "s3.wmf"};
    for (int i = 0; i < 3; ++i) {
      // The states stand for 10, 20 and 30, so 25 used further down matches none of them.
      m->StateValues[i] = float(10 * (i + 1));
      CopyField(m->StateFaces[i], faces[i]);
    }
    m->SetFocusStyle(FocusNone);
    page.AddControl(m);
  });
  ASSERT_NE(view, nullptr);
  auto& control = Control<QORMultiStateButton>(*view);
  auto* button = dynamic_cast<QORMSButton*>(control.GetWindow());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetId(), MultiStateButton);
  POINT c = Centre(*button);
  EXPECT_TRUE(WaitUntil([&] { return PixelAt(*button, c.x, c.y) == RGB(0, 255, 0); }, 20000));
  EXPECT_EQ(Locked([&] { return button->GetCurrentImage(); }), 1);
  server.SetRegister(7, 30);
  EXPECT_TRUE(WaitUntil([&] { return PixelAt(*button, c.x, c.y) == RGB(0, 0, 255); }, 20000));
  server.SetRegister(7, 25);  // no state: the face stays
  // Waiting for state -1 proves that the poll with 25 has arrived. Without it the blue pixel
  // checked next might just be left from before the change.
  EXPECT_TRUE(WaitUntil([&] { return Locked([&] { return control.GetCurrentState(); }) == -1; }, 20000));
  EXPECT_EQ(PixelAt(*button, c.x, c.y), RGB(0, 0, 255));
  // held down it still shows the current state
  ASSERT_TRUE(SendMouseButton(button->GetHandle(), c, true));
  Settle();
  EXPECT_EQ(PixelAt(*button, c.x, c.y), RGB(0, 0, 255));
  ASSERT_TRUE(SendMouseButton(button->GetHandle(), c, false));
  ASSERT_TRUE(WaitForWrites(1));
  // The press starts from no state, -1, and writes the value of the state after it, index 0, which
  // is 10.
  EXPECT_EQ(Writes().back(), std::vector<uint16_t>{10});
}

// Enters a series of texts, each confirmed with Enter, and checks for each either the one register
// written or the range message with no write.
TEST_F(ControlWindows, NumericFieldChecksTheRangeOnEnterAndWritesExactlyTheEnteredValue) {
  kvRTView* view = Open("entry.lnx", [](LNXDocument& page) {
    auto* e = new QORNumericEdit;
    e->SetRect(TRect(100, 100, 500, 160));
    e->MemoryType = mtAnalog16;
    e->Address = 4;
    e->RangeLow = -5;
    e->RangeHigh = 100;
    page.AddControl(e);
  });
  ASSERT_NE(view, nullptr);
  auto* field = dynamic_cast<QORSpinEdit*>(Control<QORNumericEdit>(*view).GetWindow());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetId(), NumericEdit);
  EXPECT_EQ(field->GetText(), "0");
  EXPECT_TRUE(field->Settings.ClampOnLeaving);
  EXPECT_FALSE(field->Settings.ValueMenu);
  EXPECT_EQ(field->GetFontDescription().lfHeight, int(0.8 * field->GetClientRect().Height()));
  EXPECT_STREQ(field->GetFontDescription().lfFaceName, "Arial");
  // the right edge 15 page units left of a button's
  EXPECT_NEAR(field->GetLayoutMetrics().Width.Value, (100 + 400 - 13) / 1268.0 * 100, 1e-4);

  // Both limits belong to the range, and the check sees the value before it is cut to a whole
  // number: 100.5 is refused although it would be written as 100, while 12.75 goes out as 12.
  // Blanks around a number and an exponent are accepted, a decimal comma is not. The ten-character
  // text, if cut to 9, would be all zeros and would wrongly write 0.
  struct Case {
    const char* text;
    std::vector<std::vector<uint16_t>> expected;  // nothing: "Input out of range"
  } cases[] = {
      {"12.75", {{12}}}, {"100", {{100}}}, {"-5", {{0xFFFB}}}, {" 7.9 ", {{7}}},
      {"100.5", {}},     {"-6", {}},       {"12,75", {}},      {"abc", {}},
      {"", {}},          {"1e2", {{100}}}, {"0000000001", {}},  // longer than 9 characters: refused, never
                                                                // cut to 9
  };
  // The number of writes so far, since the server's log keeps growing from one case to the next.
  size_t before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    field->SetFocus();
    EXPECT_EQ(field->GetEntryState(), QORSpinEdit::Editing);
    field->SetText(c.text);
    // Clears the message of the case before, which would otherwise satisfy the wait of the next
    // refused text at once.
    app->StatusMessagePane->SetText("");
    ASSERT_TRUE(PressKey(field->GetHandle(), VK_RETURN));
    if (c.expected.empty()) {
      EXPECT_TRUE(WaitUntil([&] { return app->StatusMessagePane->GetText() == "Input out of range"; }));
      // The message alone does not show that nothing was sent, so time is given for a write before
      // counting.
      Settle();
      EXPECT_EQ(Writes().size(), before);
    } else {
      ASSERT_TRUE(WaitForWrites(before + 1));
      EXPECT_EQ(Writes().back(), c.expected[0]);
      before = Writes().size();
    }
    EXPECT_EQ(field->GetText(), c.text) << "the field keeps its text";
  }
  // a held Enter's repeats open nothing
  field->SetText("50");
  // The text 50 lies within -5 to 100, so a write would follow if the repeated key counted as a
  // fresh Enter.
  ASSERT_TRUE(SendKey(field->GetHandle(), VK_RETURN, true, true));
  ASSERT_TRUE(SendKey(field->GetHandle(), VK_RETURN, false));
  Settle();
  EXPECT_EQ(Writes().size(), before);
}

TEST_F(ControlWindows, PolledValuesShowOnlyWhileNotEditingAndAgainAfterLeaving) {
  // Address 4 is register 3, counted from 0.
  server.SetRegister(3, 42);  // address 4
  kvRTView* view = Open("poll.lnx", [](LNXDocument& page) {
    auto* e = new QORNumericEdit;
    e->SetRect(TRect(100, 100, 500, 160));
    e->MemoryType = mtAnalog16;
    e->Address = 4;
    e->EnableUpdate = 1;
    page.AddControl(new QORPushButton);  // the view gives the first tab stop the focus
    page.AddControl(e);
  });
  ASSERT_NE(view, nullptr);
  auto* field = dynamic_cast<QORSpinEdit*>(Control<QORNumericEdit>(*view, 1).GetWindow());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetEntryState(), QORSpinEdit::Display);
  EXPECT_TRUE(WaitUntil([&] { return field->GetText() == "42"; }, 20000));
  field->SetFocus();
  ASSERT_TRUE(TypeText(field->GetHandle(), "7"));
  // Takes the text as it stands after typing instead of assuming "7", because the test does not
  // depend on whether the key replaced the 42 or was added to it.
  const std::string typed = field->GetText();
  server.SetRegister(3, 43);
  // Two waits in a row give the polls time to bring 43, so that an unchanged text means it was
  // held back and not merely late.
  Settle();
  Settle();
  EXPECT_EQ(field->GetText(), typed) << "a polled change does not replace what is typed";
  // Leaves the field without Enter: the typed text is dropped, the polled 43 takes its place, and
  // the last check confirms that nothing was written.
  Control<QORPushButton>(*view).GetWindow()->SetFocus();
  EXPECT_TRUE(WaitUntil([&] { return field->GetText() == "43"; }, 20000)) << "the polled value again";
  EXPECT_EQ(field->GetEntryState(), QORSpinEdit::Display);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(ControlWindows, ConfirmedEntryWithClearOnLeavingWritesTheTypedValue) {
  kvRTView* view = Open("confirm.lnx", [](LNXDocument& page) {
    auto* e = new QORNumericEdit;
    e->SetRect(TRect(100, 100, 500, 160));
    e->MemoryType = mtIEEEFloat;
    e->Address = 10;
    e->ClearOnLeaving = 1;
    e->SetConfirmation(1);
    page.AddControl(e);
  });
  ASSERT_NE(view, nullptr);
  auto* field = dynamic_cast<QORSpinEdit*>(Control<QORNumericEdit>(*view).GetWindow());
  ASSERT_NE(field, nullptr);
  // Runs when the confirmation box is asked. By emptying the field before it answers yes, it makes
  // sure the written value was taken from the text before the question and not read from the field
  // afterwards.
  answer = [&](const std::string&) {
    field->Clear();  // the box took the focus: the field emptied itself
    return IDYES;
  };
  field->SetFocus();
  field->SetText("12.75");
  ASSERT_TRUE(PressKey(field->GetHandle(), VK_RETURN));
  ASSERT_TRUE(WaitForWrites(1));
  EXPECT_EQ(BoxesSaying("Are you sure you want to continue?"), 1u);
  // A float takes two registers, written one at a time with the high word first. 12.75 is 1.59375
  // * 8, whose bits are 0x414C0000, giving 0x414C and then 0x0000.
  ASSERT_TRUE(WaitForWrites(2));
  EXPECT_EQ(Writes(), (std::vector<std::vector<uint16_t>>{{0x414C}, {0x0000}}));  // 12.75f
}

// Checks that a picture is read when the control is created, and that a link without a picture has
// an unloaded one instead of a null pointer.
TEST_F(ControlWindows, ImageLinkLoadsFromTheWmfDirectoryAtEveryCreateBoundToItsView) {
  WriteBytes(btn + "pic.wmf", SolidColourWmf(RGB(0, 128, 0)));
  kvRTView* view = Open("image.lnx", [](LNXDocument& page) {
    auto* l = new QORImageLink;
    // The rectangle covers the whole page, so the middle of the view is sure to lie inside the
    // picture.
    l->SetRect(TRect(0, 0, 1268, 1014));
    l->SetPictureFile("pic.wmf");
    page.AddControl(l);
    auto* none = new QORImageLink;
    none->SetPictureFile("<none>");
    page.AddControl(none);
    page.AddControl(new QORImageLink);
  });
  ASSERT_NE(view, nullptr);
  auto& link = Control<QORImageLink>(*view);
  ASSERT_NE(link.GetPicture(), nullptr);
  EXPECT_TRUE(link.GetPicture()->IsLoaded());
  EXPECT_EQ(link.GetPicture()->GetOwner(), view);
  // An image link has no child window; its picture appears in the view's own buffer, which is
  // where the pixel is read below.
  EXPECT_EQ(link.GetWindow(), nullptr);
  for (int i : {1, 2}) {
    const kvTMetaFile* p = Control<QORImageLink>(*view, i).GetPicture();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->IsLoaded());
    EXPECT_STREQ(p->GetFileName(), "") << "no file is touched";
  }
  TRect client = view->GetClientRect();
  EXPECT_TRUE(WaitUntil(
      [&] { return PixelAt(*view, client.Width() / 2, client.Height() / 2) == RGB(0, 128, 0); }, 20000));
  // the file changes: the next creation loads it again
  std::filesystem::remove(btn + "pic.wmf");
  // With the file gone, a second creation can load nothing. A picture that still counted as loaded
  // would have been kept from the first creation.
  link.Destroy();
  link.Create(view);
  EXPECT_FALSE(link.GetPicture()->IsLoaded());
}

// Needs neither application nor window: the button has no parent, and just the percentages
// computed by SetPosition are looked at.
TEST(ControlWindowPlacement, PercentConstraintsFromPageRectanglesNeverOverflow) {
  QORButtonData data;
  QORButton b(nullptr, 1, nullptr, data, 0, 0, 0, 0);
  // The arguments are left, top, width and height, but Width and Height in the metrics hold the
  // right and bottom edges. With the shift of 2, 1266 + 2 of 1268 and 1012 + 2 of 1014 both come
  // to 100 %.
  b.SetPosition(0, 0, 1266, 1012);
  EXPECT_NEAR(b.GetLayoutMetrics().X.Value, 2.0 / 1268 * 100, 1e-5);
  EXPECT_NEAR(b.GetLayoutMetrics().Width.Value, 100.0, 1e-5);
  EXPECT_NEAR(b.GetLayoutMetrics().Height.Value, 100.0, 1e-5);
  // In 32 bits, left plus width would wrap to -2 and, with 2 added, give 0 %. The expected value
  // is about 3.4e8, where a float is too coarse for a small tolerance.
  b.SetPosition(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
  EXPECT_NEAR(b.GetLayoutMetrics().Width.Value, (2.0 * INT32_MAX + 2) / 1268 * 100, 1e4);
  // Here a 32-bit sum would wrap to 0 and come out slightly positive, so a negative result shows
  // that it did not wrap.
  b.SetPosition(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN);
  EXPECT_LT(b.GetLayoutMetrics().Width.Value, 0.0f);
}

}  // namespace
