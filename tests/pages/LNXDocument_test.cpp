/*
 * Checks how a page document is read, changed and saved, mostly by comparing exact file bytes and
 * the exact list of notifications its view receives. A test usually builds a file with PageBytes,
 * opens it through OpenOn, and then looks at the controls, the flags and the recorded events and
 * messages. A thread through many tests is that a page which could not be read completely is
 * marked incomplete and must not overwrite its file. Others cover the control list, hit testing,
 * tab order and text export.
 */
#include "pages/LNXDocument.h"

#include <gtest/gtest.h>

#include "platform/window/MessageBox.h"
#include "support/FileSizeLimit.h"
#include "support/PageTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Events = std::vector<std::pair<int, LPARAM>>;

struct Message {
  std::string text, caption;
};

// The message hook stores texts in this object, so TearDown has to remove it before the object
// goes away. It answers 1 at once, which keeps a message from blocking the test.
class LNXDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestControls();
    SetMessageBoxHook([this](const std::string& text, const std::string& caption, UINT) {
      messages.push_back({text, caption});
      return 1;
    });
    path = dir.File("PAGE.LNX");
  }
  void TearDown() override { SetMessageBoxHook(nullptr); }

  // Opens a document on bytes written to the page file, with a view attached from the start.
  std::unique_ptr<LNXDocument> OpenOn(const Bytes& bytes) {
    // The view is attached before Open so that it records the notifications sent while loading.
    // Each call replaces the fixture's view, so view->Events belongs to the document opened last.
    WriteFileBytes(path, bytes);
    auto doc = std::make_unique<LNXDocument>();
    view = std::make_unique<RecordingView>(*doc);
    doc->Open(ofRead, path.c_str());
    return doc;
  }
  // Works just for pages made up of TestControl objects; the reference cast throws std::bad_cast
  // for another class.
  std::vector<int32_t> Values(LNXDocument& doc) {
    std::vector<int32_t> v;
    for (int i = 0; i < doc.GetControlCount(); ++i)
      v.push_back(dynamic_cast<TestControl&>(*doc.GetControl(i)).Value);
    return v;
  }

  TempDir dir;
  std::string path;
  std::vector<Message> messages;
  std::unique_ptr<RecordingView> view;
};

TEST_F(LNXDocumentTest, AnEmptyPageIsTheHeaderThePageSettingsAndCountZero) {
  LNXDocument doc;
  doc.SetDocPath(path.c_str());
  // The argument true writes the page although nothing in it has changed.
  ASSERT_TRUE(doc.Commit(true));
  // Strings are stored as a 32-bit length and then the characters, here 4 + 6 = 10 bytes. The size
  // is passed explicitly because the literal contains zero bytes, at which it would otherwise end.
  const std::string none = std::string("\x06\0\0\0<none>", 10);
  std::string bytes = std::string(":\x01\x01\0\0", 5) +                     // stream header
                      "[" + std::string("\x0b\0\0\0", 4) + "QORPageLink" +  // class name
                      std::string("\x04\0\0\0\x04\0\0\0", 8) +              // class and level versions
                      std::string("\0\0\0\0\x0a\0\0\0\x0a\0\0\0\x78\0\0\0\x28\0\0\0", 20) +  // type, rect
                      std::string(4, '\0') +                                                 // description
                      none + none + none + none + none + std::string(4, '\0') + "]" +        // files, title
                      std::string(4, '\0');                                                  // no controls
  Bytes want(bytes.begin(), bytes.end());
  EXPECT_EQ(ReadFileBytes(path), want);
  // The bytes above are spelled out by hand, so this comparison also checks the builder that the
  // other tests rely on.
  EXPECT_EQ(PageBytes::Current().Settings().Word(0).b, want);  // the builder the other tests use

  auto back = OpenOn(want);
  EXPECT_TRUE(back->IsEmpty());
  // IsOpen is false for a page without controls even though its file was read; the next test sees
  // it true with three.
  EXPECT_FALSE(back->IsOpen());
  EXPECT_FALSE(back->IsDirty());
  EXPECT_FALSE(back->IsIncomplete());
  EXPECT_STREQ(back->GetPageLink().GetPgDn(), "<none>");
  EXPECT_EQ(view->Events, (Events{{vnRevert, 0}}));
}

TEST_F(LNXDocumentTest, OpeningAddsEachControlThenSendsOneRevert) {
  auto doc = OpenOn(PageBytes::Current()
                        .Settings(4, "HOME.LNX", "Boiler house")
                        .Word(3)
                        .Control(1, "a")
                        .Control(2, "b")
                        .Control(3, "c")
                        .b);
  EXPECT_EQ(Values(*doc), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(view->Events,
            (Events{{vnControlAdded, 0}, {vnControlAdded, 1}, {vnControlAdded, 2}, {vnRevert, 0}}));
  EXPECT_FALSE(doc->IsDirty());
  EXPECT_TRUE(doc->IsOpen());
  EXPECT_STREQ(doc->GetPageLink().GetHome(), "HOME.LNX");
  EXPECT_STREQ(doc->GetPageLink().GetTitle(), "Boiler house");
  EXPECT_STREQ(doc->GetControl(2)->GetDescription(), "c");

  // Written again, the page is the same bytes.
  Bytes before = ReadFileBytes(path);
  // The page is unchanged, so it is written just because of the argument true; the same bytes must
  // come out.
  ASSERT_TRUE(doc->Commit(true));
  EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(LNXDocumentTest, AFileWithoutTheHeaderIsReadWith16BitCounts) {
  auto doc = OpenOn(PageBytes::Old().Settings(0, "OLD.LNX").Word(2).Control(7, "x").Control(-3, "y").b);
  EXPECT_FALSE(doc->IsIncomplete());
  EXPECT_STREQ(doc->GetPageLink().GetHome(), "OLD.LNX");
  EXPECT_EQ(Values(*doc), (std::vector<int32_t>{7, -3}));
  // The negative value and the rectangle derived from it, from -3 to -3 + 10, show that signs
  // survive the older layout.
  EXPECT_EQ(doc->GetControl(1)->GetRect(), TRect(-3, -3, 7, 7));
  // Saved, it becomes a current file.
  ASSERT_TRUE(doc->Commit(true));
  // The first byte is that of the stream header, which the file did not have before.
  EXPECT_EQ(ReadFileBytes(path)[0], ':');
  auto again = OpenOn(ReadFileBytes(path));
  EXPECT_EQ(Values(*again), (std::vector<int32_t>{7, -3}));
}

TEST_F(LNXDocumentTest, PageSettingsOfALaterVersionShowTheMessageOnceAndOpenEmpty) {
  // Version 5 is one above the 4 that this program writes, as the first test shows.
  Bytes file = PageBytes::Current().Settings(5, "NEWER.LNX").Word(1).Control(1, "a").b;
  auto doc = OpenOn(file);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "LNX file has been created with later version program");
  EXPECT_EQ(messages[0].caption, "Cannot load file");
  EXPECT_TRUE(doc->IsEmpty());
  EXPECT_STREQ(doc->GetPageLink().GetHome(), "<none>");
  EXPECT_EQ(doc->GetControl(0), nullptr);  // and no second reading, no second message
  EXPECT_EQ(messages.size(), 1u);

  // The page is not saved over the file that could not be read.
  EXPECT_TRUE(doc->IsIncomplete());
  // Adding a control marks the page as changed, so Commit has a reason to write and its refusal is
  // really put to the test.
  doc->AddControl(new TestControl());
  EXPECT_FALSE(doc->Commit());
  EXPECT_TRUE(doc->IsDirty());
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].caption, "Cannot save file");
  EXPECT_EQ(ReadFileBytes(path), file);

  // Saved under another name it is written.
  std::string other = dir.File("COPY.LNX");
  // The refusal protects the unreadable file, not the document, so a new path is enough to make
  // saving possible.
  doc->SetDocPath(other.c_str());
  EXPECT_TRUE(doc->Commit());
  EXPECT_FALSE(doc->IsDirty());
  EXPECT_FALSE(ReadFileBytes(other).empty());
}

// Reading stops at the third control because its class is unknown, and the fourth is not reached.
// The closing vnRevert is missing from the events, and even a forced Commit leaves the file alone.
TEST_F(LNXDocumentTest, AnUnregisteredClassKeepsTheControlsBeforeIt) {
  Bytes file = PageBytes::Current()
                   .Settings()
                   .Word(4)
                   .Control(1, "a")
                   .Control(2, "b")
                   .Control(3, "mystery", "QORFutureLink")
                   .Control(4, "d")
                   .b;
  auto doc = OpenOn(file);
  EXPECT_EQ(Values(*doc), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(view->Events, (Events{{vnControlAdded, 0}, {vnControlAdded, 1}}));  // no revert
  EXPECT_TRUE(doc->IsIncomplete());
  EXPECT_FALSE(doc->Commit(true));
  EXPECT_EQ(ReadFileBytes(path), file);
}

TEST_F(LNXDocumentTest, DamagedEntriesStopTheReadingQuietly) {
  struct Case {
    const char* what;
    PageBytes page;
    std::vector<int32_t> values;
  };
  // Begins a page that announces count entries and holds one good control, so each case just adds
  // its own damage behind it.
  auto start = [](uint32_t count) { return PageBytes::Current().Settings().Word(count).Control(1, "a"); };
  // A no-object tag uses up one of the announced entries, so a count of 3 is met by control, tag
  // and control, and the page is complete. The huge count yields no controls at all, although a
  // whole one follows it.
  std::vector<Case> cases = {
      {"no-object tag is skipped", start(3).Raw({0x00}).Control(2, "b"), {1, 2}},
      {"back reference", start(3).Raw({0x01}).Word(1).Control(2, "b"), {1}},
      {"unknown tag 3", start(3).Raw({0x03}).Control(2, "b"), {1}},
      {"128-character class name", start(3).Control(2, "b", std::string(128, 'Q')).Control(3, "c"), {1}},
      {"missing closing bracket",
       [] {
         // The last byte at this point is the first control's closing bracket. Spoiling it rejects
         // that control itself, so the list stays empty.
         PageBytes p = PageBytes::Current().Settings().Word(2).Control(1, "a");
         p.b.back() = '}';
         return p.Control(2, "b");
       }(),
       {}},
      {"truncated file",
       [] {
         PageBytes p = PageBytes::Current().Settings().Word(2).Control(1, "a").Control(2, "b");
         // Taking 6 bytes off the end cuts into the second control and leaves the first whole.
         p.b.resize(p.b.size() - 6);
         return p;
       }(),
       {1}},
      {"huge count in a short file", PageBytes::Current().Settings().Word(0xFFFFFFF0u).Control(1, "a"), {}},
  };
  for (auto& c : cases) {
    messages.clear();
    std::unique_ptr<LNXDocument> doc;
    EXPECT_NO_THROW(doc = OpenOn(c.page.b)) << c.what;
    EXPECT_EQ(Values(*doc), c.values) << c.what;
    EXPECT_TRUE(messages.empty()) << c.what;
    // Just the skipped tag leaves a complete page; the other cases must be marked incomplete.
    bool clean = std::string(c.what) == "no-object tag is skipped";
    EXPECT_EQ(doc->IsIncomplete(), !clean) << c.what;
  }
}

TEST_F(LNXDocumentTest, APartlyReadPageIsNeverSavedOverItsFile) {
  PageBytes p = PageBytes::Current().Settings().Word(2).Control(1, "a").Control(2, "b");
  p.b.resize(p.b.size() - 3);
  auto doc = OpenOn(p.b);
  ASSERT_EQ(Values(*doc), (std::vector<int32_t>{1}));
  EXPECT_FALSE(doc->IsDirty());
  // Makes the page changed without bringing in new content, so the refusal that follows rests on
  // the incomplete reading alone.
  doc->DeleteControl(0);
  EXPECT_FALSE(doc->Commit());
  EXPECT_TRUE(doc->IsDirty());
  EXPECT_EQ(ReadFileBytes(path), p.b);
  // Reading the mended file again lifts the refusal.
  WriteFileBytes(path, PageBytes::Current().Settings().Word(0).b);
  // Reading again sets the incomplete mark anew from the mended file, after which the same path
  // can be saved to.
  doc->Revert(false);
  EXPECT_FALSE(doc->IsIncomplete());
  doc->SetDirty();
  EXPECT_TRUE(doc->Commit());
}

TEST_F(LNXDocumentTest, AStoredTypeCodeDoesNotMakeAControlAnImageLink) {
  // Stores the code of an image link with a class that is not one. The class decides: after
  // loading, the type is ColorLink again.
  auto doc = OpenOn(PageBytes::Current().Settings().Word(1).Control(1, "a", "TestControl", ImageLink).b);
  ASSERT_EQ(doc->GetControlCount(), 1);
  EXPECT_EQ(doc->GetControl(0)->GetType(), ColorLink);
  doc->PrepareImageLinks(nullptr);  // would treat it as a window control if its code were believed
  EXPECT_FALSE(doc->GetControl(0)->IsWindowControl());
}

TEST_F(LNXDocumentTest, ASaveThatFailsMidwayKeepsTheOldPageAndTheChangedFlag) {
  auto doc = OpenOn(PageBytes::Current().Settings().Word(1).Control(1, "a").b);
  Bytes old = ReadFileBytes(path);
  // 200 controls with 50 characters each need more than 10000 bytes, far beyond the limit of 2048
  // set below, so the save fails after part of the page has been written.
  for (int i = 0; i < 200; ++i) {
    auto* c = new TestControl();
    c->Text = std::string(50, 'x');
    doc->AddControl(c);
  }
  bool committed;
  {
    // The limit applies just inside this block, so that the checks afterwards run without it.
    FileSizeLimit limit(2048);
    ASSERT_TRUE(limit.Ok());
    committed = doc->Commit();
  }
  EXPECT_FALSE(committed);
  EXPECT_TRUE(doc->IsDirty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "Cannot save file");
  EXPECT_NE(messages[0].text.find(path), std::string::npos);
  EXPECT_EQ(ReadFileBytes(path), old);
}

TEST_F(LNXDocumentTest, AControlOfAnUnregisteredClassFailsTheSaveNotThePage) {
  // A control class of this test alone, which RegisterTestControls does not know and the stream
  // therefore cannot store.
  struct Stray : QORCtrl {
    Stray() : QORCtrl(ColorLink) {}
    void ExportCSV(std::string& line) const override { line = "S"; }
  };
  auto doc = OpenOn(PageBytes::Current().Settings().Word(1).Control(1, "a").b);
  Bytes old = ReadFileBytes(path);
  doc->AddControl(new Stray());
  EXPECT_FALSE(doc->Commit());
  EXPECT_TRUE(doc->IsDirty());
  EXPECT_EQ(ReadFileBytes(path), old);
}

TEST_F(LNXDocumentTest, DeletingTheLastControlDoesNotBringTheFileBack) {
  auto doc = OpenOn(PageBytes::Current().Settings().Word(2).Control(1, "a").Control(2, "b").b);
  view->Events.clear();
  doc->DeleteControl(1);
  doc->DeleteControl(0);
  EXPECT_TRUE(doc->IsEmpty());
  // Asking an emptied page for a control must not make it read its file again.
  EXPECT_EQ(doc->GetControl(0), nullptr);
  // Deleting from an empty page does nothing and sends no notification, so the list below has two
  // entries.
  doc->DeleteControl(0);
  EXPECT_TRUE(doc->IsEmpty());
  EXPECT_EQ(view->Events, (Events{{vnControlDeleted, 1}, {vnControlDeleted, 0}}));
  ASSERT_TRUE(doc->Commit());
  auto again = OpenOn(ReadFileBytes(path));
  EXPECT_TRUE(again->IsEmpty());
}

TEST_F(LNXDocumentTest, AMissingFileIsANewEmptyPage) {
  LNXDocument doc;
  RecordingView v(doc);
  // A file that does not exist is no failed reading: Open succeeds, the page is complete, and it
  // can be saved under that path.
  EXPECT_TRUE(doc.Open(ofRead, dir.File("NEW.LNX").c_str()));
  EXPECT_TRUE(doc.IsEmpty());
  EXPECT_FALSE(doc.IsIncomplete());
  EXPECT_EQ(v.Events, (Events{{vnRevert, 0}}));
  doc.AddControl(new TestControl());
  EXPECT_TRUE(doc.Commit());
  EXPECT_TRUE(messages.empty());
}

TEST_F(LNXDocumentTest, ListOperationsAndTheirNotifications) {
  LNXDocument doc;
  RecordingView v(doc);
  // The counter is shared by the whole program, so the checks are made relative to its value at
  // the start.
  int live = TestControl::Live;
  auto* a = new TestControl(0, 0, 10, 10, "a");
  auto* b = new TestControl(0, 0, 10, 10, "b");
  auto* c = new TestControl(0, 0, 10, 10, "c");
  doc.AddControl(a);
  doc.AddControl(b);
  // The order becomes a, c, b. Both b and c were added at index 1, which is why that event appears
  // twice.
  doc.InsertControl(c, 1);
  doc.AddControl(nullptr);  // never a null entry
  EXPECT_TRUE(doc.IsDirty());
  EXPECT_EQ(doc.GetControlCount(), 3);
  EXPECT_EQ(doc.GetControl(1), c);
  EXPECT_EQ(doc.GetControl(3), nullptr);
  EXPECT_EQ(doc.GetControl(-1), nullptr);

  doc.SetDirty(false);
  auto* d = new TestControl();
  // SetControl does not delete the control it replaces. Four are alive until a is deleted by hand;
  // after c goes as well, d and b remain.
  doc.SetControl(d, 0);  // a stays the caller's
  EXPECT_EQ(doc.GetControl(0), d);
  EXPECT_TRUE(doc.IsDirty());
  EXPECT_EQ(TestControl::Live, live + 4);
  delete a;

  doc.DeleteControl(1);  // c
  EXPECT_EQ(TestControl::Live, live + 2);
  EXPECT_EQ(doc.GetControl(1), b);
  doc.PageChanged();
  doc.SetDirty(false);
  // Clearing the page sends one vnRevert with 1 instead of a deletion for each control, and sends
  // it for an empty page too.
  doc.DeleteAllControls();
  EXPECT_TRUE(doc.IsEmpty());
  EXPECT_TRUE(doc.IsDirty());
  EXPECT_EQ(TestControl::Live, live);
  doc.DeleteAllControls();  // on an empty page too

  EXPECT_EQ(v.Events, (Events{{vnControlAdded, 0},
                              {vnControlAdded, 1},
                              {vnControlAdded, 1},
                              {vnControlModified, 0},
                              {vnControlDeleted, 1},
                              {vnPageChanged, 0},
                              {vnRevert, 1},
                              {vnRevert, 1}}));
}

TEST_F(LNXDocumentTest, DeletingAWindowControlDestroysItsWindowFirst) {
  LNXDocument doc;
  struct Watch : TestWindowControl {
    bool* destroyedBeforeGone;
    LNXDocument* doc;
    // A count still at 1 when this runs shows that the window is destroyed before the control is
    // taken from the list.
    void Destroy() override { *destroyedBeforeGone = doc->GetControlCount() == 1; }
  };
  bool destroyedFirst = false;
  auto* w = new Watch();
  w->destroyedBeforeGone = &destroyedFirst;
  w->doc = &doc;
  doc.AddControl(w);
  doc.DeleteControl(0);
  EXPECT_TRUE(destroyedFirst);
  EXPECT_TRUE(doc.IsEmpty());
}

TEST_F(LNXDocumentTest, WalksReachTheirControls) {
  LNXDocument doc;
  auto* link = new TestControl();
  auto* button = new TestWindowControl();
  auto* image = new TestImageControl();
  doc.AddControl(link);
  doc.AddControl(button);
  doc.AddControl(image);
  // The address is that of the document and not of a window, so this works as long as the walks
  // merely hand it on to the controls.
  TWindow* viewWindow = reinterpret_cast<TWindow*>(&doc);
  QORDrawContext dc;
  doc.UpdateControls(dc);
  doc.DrawControls(dc);
  doc.DrawControls(dc);
  doc.CreateControlWindows(viewWindow);
  doc.AddControlToolTips(viewWindow);
  doc.PrepareImageLinks(viewWindow);
  doc.DisableControlWindows();
  doc.EnableControlWindows();
  doc.DestroyControlWindows();
  EXPECT_EQ(link->Updates, 1);
  EXPECT_EQ(link->Draws, 2);
  EXPECT_EQ(button->Created, 1);
  // The image control is created once by CreateControlWindows and once more by PrepareImageLinks,
  // which passes over the button.
  EXPECT_EQ(image->Created, 2);
  EXPECT_EQ(button->View, viewWindow);
  for (TestWindowControl* w :
       {static_cast<TestWindowControl*>(button), static_cast<TestWindowControl*>(image)}) {
    EXPECT_EQ(w->ToolTips, 1);
    EXPECT_EQ(w->Disabled, 1);
    EXPECT_EQ(w->Enabled, 1);
    EXPECT_EQ(w->Destroyed, 1);
  }
}

TEST_F(LNXDocumentTest, SortByPositionGivesTheTabOrders) {
  for (bool leftToRight : {true, false}) {
    LNXDocument doc;
    RecordingView v(doc);
    doc.AddControl(new TestControl(200, 10, 210, 20));
    doc.AddControl(new TestControl(10, 10, 20, 20));
    doc.AddControl(new TestControl(100, 50, 110, 60));
    v.Events.clear();
    doc.SetDirty(false);
    // With true the order goes by top and then left, row by row; with false it goes by left and
    // then top, column by column. In the first case the two controls at top 10 are put in order by
    // their left edges, 10 before 200.
    doc.SortByPosition(leftToRight);
    std::vector<std::pair<int, int>> order;
    for (int i = 0; i < 3; ++i)
      order.emplace_back(doc.GetControl(i)->GetRect().left, doc.GetControl(i)->GetRect().top);
    if (leftToRight)
      EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{10, 10}, {200, 10}, {100, 50}}));
    else
      EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{10, 10}, {100, 50}, {200, 10}}));
    EXPECT_TRUE(doc.IsDirty());
    EXPECT_EQ(v.Events, (Events{{vnControlsReordered, 0}}));
  }
}

// Among the controls that contain the point, one lying inside another wins whatever their order.
// If they merely overlap, the lower index wins, as (60, 50) shows with both orders.
TEST_F(LNXDocumentTest, HitTestPrefersTheInnermostThenTheEarliest) {
  struct Case {
    const char* what;
    std::vector<TRect> rects;
    TPoint p;
    int start, want;
  };
  // Left and top edges belong to a rectangle, right and bottom do not: with inner from 20 to 40, x
  // = 20 hits and x = 40 misses.
  TRect outer(0, 0, 100, 100), inner(20, 20, 40, 40), right(50, 0, 150, 100);
  std::vector<Case> cases = {
      {"inner after outer", {outer, inner}, TPoint(25, 25), 0, 1},
      {"inner before outer", {inner, outer}, TPoint(25, 25), 0, 0},
      {"three deep", {outer, TRect(10, 10, 60, 60), inner}, TPoint(30, 30), 0, 2},
      {"overlapping, not nested", {outer, right}, TPoint(60, 50), 0, 0},
      {"overlapping, reversed", {right, outer}, TPoint(60, 50), 0, 0},
      {"outside the inner", {outer, inner}, TPoint(50, 50), 0, 0},
      {"right edge misses", {inner}, TPoint(40, 25), 0, -1},
      {"left edge hits", {inner}, TPoint(20, 25), 0, 0},
      {"start skips the first", {inner, outer}, TPoint(25, 25), 1, 1},
      {"start at the count", {outer}, TPoint(5, 5), 1, -1},
      {"empty page", {}, TPoint(5, 5), 0, -1},
  };
  for (auto& c : cases) {
    LNXDocument doc;
    for (const TRect& r : c.rects) doc.AddControl(new TestControl(r.left, r.top, r.right, r.bottom));
    // The result counts from the start of the list even when the search begins later, so a hit on
    // the second control with start 1 is 1. No hit gives -1.
    EXPECT_EQ(doc.HitTest(c.p, c.start), c.want) << c.what;
  }
}

TEST_F(LNXDocumentTest, ExportWritesThePageLineThenOneLinePerControl) {
  LNXDocument doc;
  std::string csv = dir.File("page.csv");
  ASSERT_TRUE(doc.ExportText(csv.c_str()));
  // Reads the file anew at each call, so the same lambda serves both exports.
  auto text = [&] {
    Bytes b = ReadFileBytes(csv);
    return std::string(b.begin(), b.end());
  };
  EXPECT_EQ(text(), "PL,<none>,<none>,<none>,<none>,<none>,\r\n");

  doc.GetPageLink().SetTitle("Hall \"A\"");
  // The comma in the description forces quotes around that field, and the quotes in the title are
  // doubled; the plain text of the second control stays as it is.
  auto* c = new TestControl(3, 4, 5, 6, "pump, north");
  c->Value = 9;
  doc.AddControl(c);
  doc.AddControl(new TestControl(1, 2, 3, 4, "plain"));
  ASSERT_TRUE(doc.ExportText(csv.c_str()));
  EXPECT_EQ(text(),
            "PL,<none>,<none>,<none>,<none>,<none>,\"Hall \"\"A\"\"\"\r\n"
            "TC,3,4,9,\"pump, north\"\r\n"
            "TC,1,2,0,plain\r\n");
  // The export does not create missing directories; it reports failure.
  EXPECT_FALSE(doc.ExportText(dir.File("no/such/dir.csv").c_str()));
}

TEST_F(LNXDocumentTest, RevertReadsTheFileAgainWithoutDoublingControls) {
  auto doc = OpenOn(PageBytes::Current().Settings().Word(2).Control(1, "a").Control(2, "b").b);
  doc->AddControl(new TestControl());
  auto* w = new TestWindowControl();
  doc->AddControl(w);
  view->Events.clear();
  int live = TestControl::Live;
  EXPECT_TRUE(doc->Revert(false));
  EXPECT_EQ(Values(*doc), (std::vector<int32_t>{1, 2}));
  // Three TestControl objects existed before, two read and one added. They are deleted and two are
  // read again, so the count falls by one; nothing of the old list may remain beside the new one.
  EXPECT_EQ(TestControl::Live, live - 1);
  EXPECT_FALSE(doc->IsDirty());
  // The first vnRevert announces the emptied page before reading begins, the last one the finished
  // page. Opening a document sends just the last.
  EXPECT_EQ(view->Events, (Events{{vnRevert, 0}, {vnControlAdded, 0}, {vnControlAdded, 1}, {vnRevert, 0}}));
}

TEST_F(LNXDocumentTest, CloseDeletesTheControlsWithoutNotifying) {
  auto doc = OpenOn(PageBytes::Current().Settings().Word(1).Control(1, "a").b);
  view->Events.clear();
  int live = TestControl::Live;
  EXPECT_TRUE(doc->Close());
  EXPECT_TRUE(doc->IsEmpty());
  EXPECT_EQ(TestControl::Live, live - 1);
  // Closing deletes the controls silently, unlike DeleteAllControls, which sends vnRevert.
  EXPECT_TRUE(view->Events.empty());
}

}  // namespace
