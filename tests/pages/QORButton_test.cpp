// The page's button and field windows: faces read from back buffers against the same pictures
// drawn straight, focus frames, cursors, page keys, percent places, and the numeric field's
// display and entry states driven by real key events.
#include "pages/QORButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/PageMessages.h"
#include "pages/QORLayoutWindow.h"
#include "pages/QORMSButton.h"
#include "pages/QORNumericEdit.h"
#include "pages/QORPushButton.h"
#include "pages/QORSpinEdit.h"
#include "pages/TButtonStyles.h"
#include "pages/TSpinner.h"
#include "pages/kvTMetaFile.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/window/Application.h"
#include "platform/window/Cursor.h"
#include "platform/window/TestInput.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"
#include "shell/TStatusMessage.h"
#include "support/TempRegistry.h"

namespace {

// Ends in a slash because file names are simply appended.
const std::string kPictures = std::string(TEST_FIXTURES) + "/";

// A parent view at half the page's 1268 x 1014 units that records, in order of arrival, the page
// keys its children pass on.
class TView : public QORLayoutWindow {
 public:
  TView() : QORLayoutWindow(nullptr, "view") { Attr.W = 634, Attr.H = 507; }
  LRESULT EvPageLink(WPARAM key, LPARAM) {
    keys.push_back(UINT(key));
    return 0;
  }
  std::vector<UINT> keys;
  DECLARE_RESPONSE_TABLE(TView);
};
DEFINE_RESPONSE_TABLE1(TView, QORLayoutWindow)
EV_MESSAGE(WM_PAGELINK, EvPageLink), END_RESPONSE_TABLE;

// Collects the codes of status errors, so that a test can check both which code was posted and how
// often.
class TStatusApp : public TApplication {
 public:
  TStatusApp() : TApplication("Pages") {}
  LRESULT EvStatus(WPARAM code, LPARAM) {
    codes.push_back(int(code));
    return 0;
  }
  std::vector<int> codes;
  DECLARE_RESPONSE_TABLE(TStatusApp);
};
DEFINE_RESPONSE_TABLE1(TStatusApp, TApplication)
EV_MESSAGE(WM_STATUSERROR, EvStatus), END_RESPONSE_TABLE;

// The two faces are different pictures, so the pixels tell which one was drawn, and the green
// background shows wherever a picture leaves a gap.
QORButtonData Data(int16_t face, int16_t focus = FocusNone, int16_t cursor = CursorArrow) {
  QORButtonData d;
  d.Caption = "Start";
  d.Faces[0] = kPictures + "shapes.wmf";
  d.Faces[1] = kPictures + "shapes.emf";
  d.ImageCount = 2;
  d.FaceStyle = face;
  d.FocusStyle = focus;
  d.CursorStyle = cursor;
  d.BackgroundColor = RGB(0, 128, 0);
  return d;
}

// A face as the button must show it: the fill rectangle, then the picture stretched over the item.
std::vector<COLORREF> Expected(const char* file, int w, int h, COLORREF fill, int inset = 0) {
  TBitmap bitmap(w, h);
  TMemoryDC dc(bitmap);
  TBrush brush(fill);
  // Rectangle draws its outline with the pen; one in the fill colour keeps a border of another
  // colour out of the expected pixels.
  TPen pen(fill, 0);
  dc.SelectObject(brush);
  dc.SelectObject(pen);
  dc.Rectangle(0, 0, w, h);
  kvTMetaFile face(nullptr, file);
  face.Play(dc, TRect(inset, inset, w - inset, h - inset));
  std::vector<COLORREF> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px.push_back(dc.GetPixel(x, y));
  return px;
}

// Reads the client area row by row, the same order as Expected, so the two vectors can be compared
// whole and pixel (x, y) sits at y * width + x.
std::vector<COLORREF> Shown(const TWindow& w) {
  std::vector<COLORREF> px;
  TRect c = w.GetClientRect();
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) px.push_back(w.GetBufferPixel(x, y));
  return px;
}

class PageWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallResources(); }
  // Creates the view together with the child windows already constructed on it, which is why most
  // tests make their controls first and call this afterwards.
  bool Show() {
    if (!view_.Create()) return false;
    view_.Show(SW_SHOW);
    return true;
  }
  // Focus may arrive through the message queue, so this pumps until the window really has it or 10
  // seconds pass. Tests that send keys assert the result, since an unfocused window would make
  // later checks meaningless.
  static bool Focus(TWindow* w) {
    w->SetFocus();
    return PumpMessages([&] { return GetFocus() == w->GetHandle(); }, 10000);
  }
  // Members are built in this order and destroyed in reverse, so the view goes before the
  // application, and both live within the temporary registry.
  TempRegistry registry_;
  TStatusApp app_;
  TView view_;
};

TEST_F(PageWindowTest, UserFileFacesShowFaceZeroUpAndFaceOneWhileHeld) {
  auto* b = new QORButton(&view_, 0x7100, nullptr, Data(FaceUserFile), 10, 10, 120, 60);
  ASSERT_TRUE(Show());
  EXPECT_TRUE(b->IsOwnerDrawn());
  EXPECT_TRUE(b->GetStyle() & WS_TABSTOP);
  ASSERT_TRUE(b->HasFace(0) && b->HasFace(1));
  b->UpdateWindow();
  EXPECT_EQ(Shown(*b), Expected((kPictures + "shapes.wmf").c_str(), 120, 60, RGB(0, 128, 0)));
  // No UpdateWindow follows the press or the release: the button has to repaint its buffer while
  // handling the mouse message.
  SendMouseButton(*b, {60, 30}, true);
  EXPECT_EQ(Shown(*b), Expected((kPictures + "shapes.emf").c_str(), 120, 60, RGB(0, 128, 0)));
  SendMouseButton(*b, {60, 30}, false);
  EXPECT_EQ(Shown(*b), Expected((kPictures + "shapes.wmf").c_str(), 120, 60, RGB(0, 128, 0)));
  b->SaveBackBuffer((std::string(TAVREL_BUILD_DIR) + "/qorbutton-face.png").c_str());
}

TEST_F(PageWindowTest, NoneFacesAreAFilledRectangleAndMissingFacesDrawNothing) {
  QORButtonData none = Data(FaceNone);
  auto* plain = new QORButton(&view_, 1, nullptr, none, 0, 0, 40, 30);
  QORButtonData missing = Data(FaceUserFile);
  // The marker name is joined to the directory like a real file name, so the button must recognise
  // it at the end of a path. The second face is a plain name with no file behind it. Both leave
  // the button without a face, and what shows is the background fill.
  missing.Faces[0] = kPictures + "<NONE>";
  missing.Faces[1] = kPictures + "no-such-face.wmf";
  auto* blank = new QORButton(&view_, 2, nullptr, missing, 50, 0, 40, 30);
  ASSERT_TRUE(Show());
  EXPECT_TRUE(plain->GetExStyle() & WS_EX_TRANSPARENT);
  EXPECT_FALSE(blank->HasFace(0));
  EXPECT_FALSE(blank->HasFace(1));
  for (TWindow* w : {static_cast<TWindow*>(plain), static_cast<TWindow*>(blank)}) {
    w->UpdateWindow();
    EXPECT_EQ(Shown(*w), std::vector<COLORREF>(40 * 30, RGB(0, 128, 0)));
  }
}

TEST_F(PageWindowTest, AFocusedYellowBoxButtonInsetsItsPictureAndFramesItself) {
  auto* b = new QORButton(&view_, 3, nullptr, Data(FaceUserFile, FocusYellowBox), 10, 10, 100, 50);
  ASSERT_TRUE(Show());
  ASSERT_TRUE(Focus(b));
  // The whole window is repainted once it has focus, so the picture is drawn again at its inset
  // size and no pixels of the unfocused face remain.
  b->Invalidate(true);
  b->UpdateWindow();
  // Focus shrinks the picture by 2 pixels a side. The yellow frame takes pixel 0, which leaves
  // pixel 1 showing the fill.
  std::vector<COLORREF> want = Expected((kPictures + "shapes.wmf").c_str(), 100, 50, RGB(0, 128, 0), 2);
  std::vector<COLORREF> shown = Shown(*b);
  EXPECT_EQ(b->GetBufferPixel(0, 0), RGB(255, 255, 0));
  EXPECT_EQ(b->GetBufferPixel(99, 49), RGB(255, 255, 0));
  EXPECT_EQ(b->GetBufferPixel(50, 0), RGB(255, 255, 0));
  // inside the frame and off the dotted rectangle (5 % and 10 % in: x 5, y 5) the picture is inset
  for (int y = 1; y < 49; ++y)
    for (int x = 1; x < 99; ++x) {
      // On a 100 x 50 button the dotted rectangle runs from x 5 to 94 and y 5 to 44. Its pixels
      // are left out of the comparison, and so is the frame, because the loops start at 1 and stop
      // one short of the far edge.
      bool dotted = (x == 5 || x == 94) && y >= 5 && y < 45;
      dotted = dotted || ((y == 5 || y == 44) && x >= 5 && x < 95);
      if (!dotted) {
        ASSERT_EQ(shown[size_t(y * 100 + x)], want[size_t(y * 100 + x)]) << x << "," << y;
      }
    }
}

TEST_F(PageWindowTest, StandardFacesShowTheCaptionInArialAtThreeQuartersOfTheHeight) {
  auto* b = new QORButton(&view_, 4, nullptr, Data(FaceStandard), 0, 0, 100, 40);
  ASSERT_TRUE(Show());
  EXPECT_FALSE(b->IsOwnerDrawn());
  TShownText label;
  ASSERT_TRUE(GetShownText(*b, TShownKind::Label, 0, label));
  EXPECT_EQ(label.bytes, "Start");
  // The font may be set after creation, by a message, so the test waits for it before reading its
  // height: 40 x 3/4 = 30.
  ASSERT_TRUE(PumpMessages([&] { return b->GetWindowFont() != nullptr; }, 10000));
  LOGFONT lf;
  ASSERT_TRUE(GetObject(b->GetWindowFont(), lf));
  EXPECT_EQ(lf.lfHeight, 30);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  b->MoveWindow(0, 0, 100, 21);
  // Resizing must replace the font. 21 x 3/4 = 15.75, which is rounded to 16 and not cut to 15.
  // The handle is fetched again on each try because the old font may be gone.
  ASSERT_TRUE(PumpMessages([&] { return GetObject(b->GetWindowFont(), lf) && lf.lfHeight == 16; }, 10000));
}

TEST_F(PageWindowTest, CursorsFollowTheCursorStyle) {
  // 999 is no known style and must give no cursor id, shown as 0, instead of falling back to the
  // arrow.
  const int16_t styles[] = {CursorArrow, CursorCross, CursorHandPoint, CursorHandFlat, 999};
  const int ids[] = {IDC_ARROW, IDC_CROSS, IDC_HANDPOINT, IDC_HANDFLAT, 0};
  std::vector<QORButton*> buttons;
  for (int16_t s : styles)
    buttons.push_back(new QORButton(&view_, 5, nullptr, Data(FaceNone, FocusNone, s), 0, 0, 9, 9));
  ASSERT_TRUE(Show());
  for (size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(GetShownCursorId(*buttons[i]), ids[i]) << styles[i];
}

TEST_F(PageWindowTest, PageKeysOnAFocusedButtonGoToTheView) {
  auto* b = new QORButton(&view_, 6, nullptr, Data(FaceStandard), 0, 0, 60, 20);
  ASSERT_TRUE(Show());
  ASSERT_TRUE(Focus(b));
  // Left and A are sent last: they are not page keys and must not reach the view.
  for (UINT key : {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, UINT('A')}) SendKey(*b, key, true);
  ASSERT_TRUE(PumpMessages([&] { return view_.keys.size() >= 4; }, 10000));
  // The wait above ends at the fourth key, so whatever is still queued is delivered before the
  // exact comparison; a wrongly forwarded fifth key would otherwise go unseen.
  PumpPendingMessages();
  EXPECT_EQ(view_.keys, (std::vector<UINT>{VK_PRIOR, VK_NEXT, VK_END, VK_HOME}));
}

TEST_F(PageWindowTest, ButtonsKeepTheirPercentPlacesOnResizes) {
  auto* b = new QORButton(&view_, 7, nullptr, Data(FaceNone), 0, 0, 0, 0);
  // Positions are kept as percentages of a 1268 x 1014 page, with 2 units added for a button: x
  // becomes 2, and the far edges become 0 + 1266 + 2 = 1268, or 100 %, and 0 + 100 + 2 = 102.
  b->SetPosition(0, 0, 1266, 100);
  const QORLayoutMetrics& m = b->GetLayoutMetrics();
  EXPECT_NEAR(m.X.Value, 2.0 / 1268 * 100, 1e-5);
  EXPECT_NEAR(m.Width.Value, 100.0, 1e-5);
  EXPECT_NEAR(m.Height.Value, 102.0 / 1014 * 100, 1e-5);
  auto* field = new QORSpinEdit(&view_, 0x7500, nullptr, {CursorArrow, FocusNone}, "0", 0, 0, 0, 0, 25);
  field->SetPosition(634, 507, 317, 50);
  // The width metric holds the right edge, not the width: 634 + 317 - 13 = 938. Taking off the
  // left edge at 634 leaves the 304 units that are checked after the resizes below.
  EXPECT_NEAR(field->GetLayoutMetrics().Width.Value, (634.0 + 317 - 13) / 1268 * 100, 1e-5);
  auto* huge = new QORButton(&view_, 8, nullptr, Data(FaceNone), 0, 0, 0, 0);
  // The sum of two such numbers does not fit in 32 bits. Added in a wider type it comes to about
  // 3.4e8 percent, whereas a wrapped sum would be tiny or negative.
  huge->SetPosition(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);  // no overflow from a page's numbers
  EXPECT_GT(huge->GetLayoutMetrics().Width.Value, 1e8f);
  huge->Destroy();
  // plain windows under the same constraints show where the layout window puts them
  auto* plainB = new TWindow(&view_);
  auto* plainF = new TWindow(&view_);
  ASSERT_TRUE(Show());
  b->Attach(&view_);
  b->Attach(&view_);  // once only
  EXPECT_TRUE(b->IsAttached());
  field->Attach(&view_);
  view_.SetChildLayoutMetrics(*plainB, b->GetLayoutMetrics());
  view_.SetChildLayoutMetrics(*plainF, field->GetLayoutMetrics());
  // Half the page, the full page, and a size of other proportions, where an error in one direction
  // cannot hide behind the other.
  for (TSize size : {TSize(634, 507), TSize(1268, 1014), TSize(800, 333)}) {
    view_.MoveWindow(0, 0, size.cx, size.cy);
    view_.Layout();
    EXPECT_EQ(b->GetWindowRect(), plainB->GetWindowRect());
    EXPECT_EQ(field->GetWindowRect(), plainF->GetWindowRect());
    EXPECT_NEAR(b->GetWindowRect().Width(), size.cx, 3.0);
    EXPECT_NEAR(field->GetWindowRect().Width(), 304.0 / 1268 * size.cx, 3.0);
  }
  // One Detach is enough although Attach was called twice, so attachment is a flag and not a
  // count.
  b->Detach(&view_);
  EXPECT_FALSE(b->IsAttached());
}

TEST_F(PageWindowTest, AMultistateButtonShowsItsStateWhetherHeldOrNot) {
  QORButtonData d = Data(FaceUserFile);
  auto* b = new QORMSButton(&view_, 9, nullptr, d, 0, 0, 80, 40);
  ASSERT_TRUE(Show());
  b->UpdateWindow();
  EXPECT_EQ(Shown(*b), Expected((kPictures + "shapes.wmf").c_str(), 80, 40, RGB(0, 128, 0)));
  b->SetState(1);
  b->UpdateWindow();
  std::vector<COLORREF> one = Expected((kPictures + "shapes.emf").c_str(), 80, 40, RGB(0, 128, 0));
  EXPECT_EQ(Shown(*b), one);
  // An ordinary button would switch to face 1 while held. This one takes its face from the state
  // alone, so pressing and releasing change nothing.
  SendMouseButton(*b, {5, 5}, true);
  EXPECT_EQ(Shown(*b), one);
  SendMouseButton(*b, {5, 5}, false);
  b->SetState(7);  // a state without a face: the fill alone
  b->UpdateWindow();
  EXPECT_EQ(Shown(*b), std::vector<COLORREF>(80 * 40, RGB(0, 128, 0)));
}

TEST_F(PageWindowTest, TheFieldShowsPolledValuesOnlyWhileNotEdited) {
  auto* other = new QORButton(&view_, 10, nullptr, Data(FaceStandard), 300, 0, 60, 20);
  auto* field =
      new QORSpinEdit(&view_, 0x7500, nullptr, {CursorHandPoint, FocusNone}, "0", 10, 10, 100, 30, 25);
  EXPECT_EQ(field->GetEntryState(), QORSpinEdit::Constructed);
  ASSERT_TRUE(Show());
  EXPECT_EQ(field->GetEntryState(), QORSpinEdit::Display);
  EXPECT_TRUE(field->SpinnerOutside());
  EXPECT_EQ(GetShownCursorId(*field), IDC_HANDPOINT);
  EXPECT_EQ(field->GetFontDescription().lfHeight, 24);  // 0.8 of the client height
  EXPECT_EQ(field->GetText(), "0");
  // The polled value travels in LPARAM, which is signed; the -5 at the end of this test relies on
  // that.
  SendNotifyMessage(*field, WM_SETDISPLAYVALUE, 0, 42);
  EXPECT_EQ(field->GetText(), "42");
  ASSERT_TRUE(Focus(field));
  EXPECT_EQ(field->GetEntryState(), QORSpinEdit::Editing);
  // Selects the whole text, so that typing replaces the 42 instead of adding to it.
  field->SetSelection(0, -1);
  TypeText(*field, "77");
  // A value that arrives during editing is remembered but not shown. The typed 77 stays until the
  // focus leaves, and then the field shows 43, the latest value, not the 42 from before the edit.
  SendNotifyMessage(*field, WM_SETDISPLAYVALUE, 0, 43);
  EXPECT_EQ(field->GetText(), "77");
  ASSERT_TRUE(Focus(other));  // left without Enter: the PLC's value again
  EXPECT_EQ(field->GetEntryState(), QORSpinEdit::Display);
  EXPECT_EQ(field->GetText(), "43");
  SendNotifyMessage(*field, WM_SETDISPLAYVALUE, 0, -5);
  EXPECT_EQ(field->GetText(), "-5");
}

TEST_F(PageWindowTest, EnterOutOfRangeOrNotANumberPostsInputOutOfRange) {
  auto* field = new QORSpinEdit(&view_, 0x7500, nullptr, {CursorArrow, FocusNone}, "0", 10, 10, 100, 30, 25);
  ASSERT_TRUE(Show());
  ASSERT_TRUE(Focus(field));
  struct Case {
    const char* text;
    bool outOfRange;
  };
  // The field is left at its initial limits, under which 0 and 100 are both accepted and 100.5 and
  // -1 are not. Blanks around a number are allowed, while an empty text or trailing letters count
  // as not a number.
  const Case cases[] = {{"100", false}, {"0", false}, {"100.5", true},      {"-1", true},
                        {"12x", true},  {"", true},   {"1234567890", true},  // longer than 9: refused
                        {" 50 ", false}};
  for (const Case& c : cases) {
    app_.codes.clear();
    field->SetText(c.text);
    SendKey(*field, VK_RETURN, true);
    // The repeats stand for a key held down. A bad entry must yield exactly one code 2 and not
    // eleven, or a stuck Enter key would flood the status line.
    for (int i = 0; i < 10; ++i) SendKey(*field, VK_RETURN, true, true);  // held: nothing more
    SendKey(*field, VK_RETURN, false);
    // The code is posted, not sent, so it reaches the application once the queue is emptied;
    // without this the list would still be empty when it is compared.
    PumpPendingMessages();
    EXPECT_EQ(app_.codes, c.outOfRange ? std::vector<int>{2} : std::vector<int>{}) << c.text;
    EXPECT_EQ(field->GetText(), c.text);  // the field keeps its text and the focus
    EXPECT_EQ(GetFocus(), field->GetHandle());
  }
}

// The window controls build their windows on the view, placed by their page rectangles.
TEST_F(PageWindowTest, WindowControlsBuildTheirWindowsOnTheView) {
  // Here the view exists before the controls, the reverse of the other tests, so the windows built
  // on it later need the CreateChildren call further down.
  ASSERT_TRUE(Show());
  QORPushButton push;
  push.SetRect(TRect(100, 200, 300, 260));
  push.SetFaceStyle(FaceUserFile);
  push.SetUpFace("<NONE>");
  push.SetDownFace(std::string(300, 'x').c_str());  // joined to the directory: too long, no face
  push.Create(&view_);
  auto* button = dynamic_cast<QORButton*>(push.GetWindow());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetId(), 0x7100);
  EXPECT_TRUE(button->IsAttached());
  EXPECT_FALSE(button->HasFace(0));
  EXPECT_FALSE(button->HasFace(1));
  // The same 2 units as in SetPosition: the left edge at 100 is stored as 102 of 1268.
  EXPECT_NEAR(button->GetLayoutMetrics().X.Value, 102.0 / 1268 * 100, 1e-4);

  QORNumericEdit numeric;
  numeric.RangeLow = -5;
  numeric.RangeHigh = 50;
  numeric.EnableMenu = 1;
  numeric.Create(&view_);
  auto* field = dynamic_cast<QORSpinEdit*>(numeric.GetWindow());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetId(), 0x7500);
  // The control's own limits and menu switch must arrive in the field's settings, because the
  // field checks entries against those and not against the control.
  EXPECT_FLOAT_EQ(field->Settings.Minimum, -5);
  EXPECT_FLOAT_EQ(field->Settings.Maximum, 50);
  EXPECT_TRUE(field->Settings.ValueMenu);
  EXPECT_TRUE(field->Settings.ClampOnLeaving);
  // Create has so far built just the window objects; this call gives them real windows, the
  // field's spinner included.
  view_.CreateChildren();
  EXPECT_TRUE(field->IsCreated());
  EXPECT_TRUE(field->GetSpinner()->IsCreated());
  // Destroy must also clear the control's pointer, so that GetWindow cannot hand out a window that
  // is gone.
  push.Destroy();
  numeric.Destroy();
  EXPECT_EQ(push.GetWindow(), nullptr);
  EXPECT_EQ(numeric.GetWindow(), nullptr);
}

}  // namespace
