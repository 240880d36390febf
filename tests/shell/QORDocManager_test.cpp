/*
 * Runs the application object in the test process and checks how its document manager opens,
 * replaces and closes pages, in the multi-document frame (/C) and the single-document one (/S). A
 * test starts the application, writes page files, opens some through the manager and then acts by
 * key messages or menu commands. The outcome is read from the manager's document list, the page
 * windows or the frame, and the message boxes recorded by the base fixture. Keys are posted, so
 * the queue is drained before their effect is checked. A count of live test controls shows whether
 * closed pages were really freed.
 */
#include "shell/QORDocManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "pages/LNXDocument.h"
#include "pages/kvRTView.h"
#include "platform/base/CommandIds.h"
#include "platform/docview/FileDialog.h"
#include "platform/frame/MDIChild.h"
#include "shell/PageTemplates.h"
#include "shell/QORSecurityManager.h"
#include "shell/TPlaceHolderWindow.h"
#include "shell/tav32App.h"
#include "shell/tavrel32MDIClient.h"
#include "support/PageTestSupport.h"

namespace {

// Start must run before Page: it sets the directory that Page writes into and creates the
// application the other helpers reach through.
class DocManagerTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    RegisterTestControls();
    // The count is shared by the whole test program, so each test begins it at zero.
    TestControl::Live = 0;
  }
  void TearDown() override {
    // The hooks set by tests refer to their local variables, which are gone by now, so the hook is
    // dropped before the application is taken down.
    SetFileDialogHook({});
    app_.reset();
    // Messages still queued after the application's end are handled before the controls are
    // counted.
    PumpPendingMessages();
    EXPECT_EQ(TestControl::Live, 0);  // every page went with the application
    AppFixture::TearDown();
  }
  // Run mode Offscan, so that no default page opens by itself.
  void Start(std::vector<std::string> args = {"/C"}) {
    Args(args);
    // The arguments are already in place here, so both the constructor and InitInstance run with
    // them.
    app_ = std::make_unique<tav32App>();
    app_->InitInstance();
    PumpPendingMessages();
    lnx = DataDir() + "LNX/";
  }
  QORDocManager& Docs() { return *app_->GetDocManager(); }
  // A page in the LNX directory with one test control and the keys' pages given.
  std::string Page(const std::string& name, const char* pgDn = "<none>", const char* title = "") {
    // The name is joined to lnx as it stands, and the full path is returned because OpenPage and
    // the path comparisons use it. The single control makes the live count equal to the number of
    // loaded pages.
    std::string path = lnx + name;
    WriteTestPage(path, [&](LNXDocument& page) {
      page.GetPageLink().SetPgDn(pgDn);
      page.GetPageLink().SetTitle(title);
      page.AddControl(new TestControl(10, 10, 100, 50));
    });
    return path;
  }
  std::vector<TMDIChild*> PageWindows() { return app_->MDIClient->GetMDIChildren(); }
  // Gives null when the window's client is not a runtime view, so a test that dereferences the
  // result relies on a page being shown there.
  kvRTView* ViewIn(TMDIChild* child) { return dynamic_cast<kvRTView*>(child->GetClientWindow()); }
  // Keeps the manager's order and repeats a path that is open twice, so comparisons check order
  // and duplicates too.
  std::vector<std::string> OpenPaths() {
    std::vector<std::string> paths;
    for (TDocument* d : Docs().GetDocuments()) paths.push_back(d->GetDocPath());
    return paths;
  }
  // A key that follows a page link closes the view's page while the queue is drained; do not use
  // the view after such a key.
  void Key(kvRTView& view, UINT key) {
    view.PostMessage(WM_KEYDOWN, key, 1);
    PumpPendingMessages();
  }

  std::unique_ptr<tav32App> app_;
  std::string lnx;
};

TEST_F(DocManagerTest, OpenPageShowsARuntimeViewInItsOwnPageWindowAndOpensAnOpenPageAgain) {
  Start();
  const std::string a = Page("a.lnx"), b = Page("b.lnx", "<none>", "Boiler House");
  LNXDocument* first = Docs().OpenPage(a.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTemplate(), &RuntimeTemplate());
  ASSERT_EQ(PageWindows().size(), 1u);
  kvRTView* view = ViewIn(PageWindows()[0]);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDocument(), first);
  EXPECT_TRUE(PageWindows()[0]->IsZoomed());
  // Page wrote an empty title here, so the caption falls back to the file name without its
  // directory.
  EXPECT_EQ(PageWindows()[0]->GetCaption(), "a.lnx");
  // the same file again is a second document in a second window; a page's title names its window
  LNXDocument* second = Docs().OpenPage(a.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  ASSERT_NE(Docs().OpenPage(b.c_str()), nullptr);
  EXPECT_EQ(OpenPaths(), (std::vector<std::string>{a, a, b}));
  ASSERT_EQ(PageWindows().size(), 3u);
  EXPECT_EQ(PageWindows()[2]->GetCaption(), "Boiler House");
  // found whatever the case of the name, as on the file system the pages come from
  ASSERT_NE(Docs().OpenPage((lnx + "A.LNX").c_str()), nullptr);
  // The document carries the name as spelled on disk, a.lnx, not the A.LNX that was asked for.
  EXPECT_EQ(OpenPaths().back(), a);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(DocManagerTest, NewDefaultTwiceOpensTheDefaultPageTwice) {
  Start({"/C"});
  Page("default.lnx");
  // The default page was written after the application started, so the directories are read again
  // before the command looks for it.
  app_->ReadPageDirectories();
  app_->CmNewDefault();
  app_->CmNewDefault();
  EXPECT_EQ(OpenPaths(), (std::vector<std::string>{lnx + "default.lnx", lnx + "default.lnx"}));
  EXPECT_EQ(PageWindows().size(), 2u);
}

TEST_F(DocManagerTest, SingleDocumentFrameHoldsOnePageWithItsTitleInTheCaption) {
  Start({"/S"});
  const std::string a = Page("a.lnx"), b = Page("b.lnx");
  auto& frame = *dynamic_cast<TFrameWindow*>(app_->GetMainWindow());
  ASSERT_NE(Docs().OpenPage(a.c_str()), nullptr);
  EXPECT_NE(dynamic_cast<kvRTView*>(frame.GetClientWindow()), nullptr);
  EXPECT_EQ(frame.GetCaption(), "Tavrel for Windows NT - a.lnx");
  ASSERT_NE(Docs().OpenPage(b.c_str()), nullptr);
  EXPECT_EQ(OpenPaths(), (std::vector<std::string>{b}));
  // Fetched again, because opening b put another view in the frame in place of the first.
  auto* view = dynamic_cast<kvRTView*>(frame.GetClientWindow());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDocument()->GetDocPath(), b);
  EXPECT_EQ(frame.GetCaption(), "Tavrel for Windows NT - b.lnx");
  PumpPendingMessages();
  EXPECT_EQ(TestControl::Live, 1);  // the first page is gone
}

TEST_F(DocManagerTest, SingleDocumentFrameRoutesFileCloseToItsPage) {
  Start({"/S"});
  const std::string a = Page("a.lnx");
  // The tests that choose a File command or CM_VIEWCREATE select user 1 first; CM_CLOSECHILDREN is
  // chosen without it further down.
  app_->SecurityManager->SelectByUser(1);
  auto& frame = *dynamic_cast<TFrameWindow*>(app_->GetMainWindow());
  ASSERT_NE(Docs().OpenPage(a.c_str()), nullptr);
  EXPECT_EQ(Docs().GetCurrentDoc(), Docs().GetDocuments().front());  // the frame's client is the page
  ASSERT_TRUE(frame.ChooseMenuCommand(CM_FILECLOSE));
  PumpPendingMessages();
  EXPECT_TRUE(Docs().GetDocuments().empty());
  // With its page closed the frame gets a placeholder as client, and the caption loses the page's
  // part.
  EXPECT_NE(dynamic_cast<TPlaceHolderWindow*>(frame.GetClientWindow()), nullptr);
  EXPECT_EQ(frame.GetCaption(), "Tavrel for Windows NT");
  EXPECT_EQ(TestControl::Live, 0);
}

TEST_F(DocManagerTest, PageKeysReplaceTheirOwnPageAndLeaveTheOthers) {
  Start();
  const std::string a = Page("a.lnx", "b.lnx"), b = Page("b.lnx"), c = Page("c.lnx");
  ASSERT_NE(Docs().OpenPage(a.c_str()), nullptr);
  ASSERT_NE(Docs().OpenPage(c.c_str()), nullptr);
  kvRTView* viewA = ViewIn(PageWindows()[0]);
  Key(*viewA, VK_PRIOR);  // "<none>": nothing happens
  EXPECT_EQ(OpenPaths(), (std::vector<std::string>{a, c}));
  // the key acts on the view's own page, whichever page window is active
  Key(*viewA, VK_NEXT);
  // The old page leaves the list and the new one is added at the end, so {a, c} becomes {c, b}.
  EXPECT_EQ(OpenPaths(), (std::vector<std::string>{c, b}));
  ASSERT_EQ(PageWindows().size(), 2u);
  EXPECT_EQ(PageWindows()[1]->GetCaption(), "b.lnx");
  EXPECT_EQ(TestControl::Live, 2);
}

TEST_F(DocManagerTest, PageSingleDocumentKeysReplaceThePageInTheFrame) {
  Start({"/S"});
  const std::string a = Page("a.lnx", "b.lnx"), b = Page("b.lnx", "a.lnx");
  auto& frame = *dynamic_cast<TFrameWindow*>(app_->GetMainWindow());
  ASSERT_NE(Docs().OpenPage(a.c_str()), nullptr);
  auto* view = dynamic_cast<kvRTView*>(frame.GetClientWindow());
  ASSERT_NE(view, nullptr);
  Key(*view, VK_NEXT);
  EXPECT_EQ(OpenPaths(), (std::vector<std::string>{b}));
  EXPECT_EQ(frame.GetCaption(), "Tavrel for Windows NT - b.lnx");
}

TEST_F(DocManagerTest, APageLinkToAMissingFileClosesThePageAndSaysSo) {
  Start();
  const std::string a = Page("a.lnx", "missing.lnx");
  ASSERT_NE(Docs().OpenPage(a.c_str()), nullptr);
  Key(*ViewIn(PageWindows()[0]), VK_NEXT);
  // The page holding the link is gone even though its target could not be opened: a failed link
  // does not bring the old page back.
  EXPECT_TRUE(Docs().GetDocuments().empty());
  EXPECT_TRUE(PageWindows().empty());
  EXPECT_EQ(BoxesSaying("Unable to open document."), 1u);
}

TEST_F(DocManagerTest, APageLinkWhosePathDoesNotFitOpensNothingRatherThanACutName) {
  Start();
  const std::string longName = std::string(250, 'n') + ".lnx";  // with the directory: past 259
  ASSERT_GT(lnx.size() + longName.size(), 259u);
  // A decoy: Page puts lnx in front again, so this file's whole path is exactly 259 characters.
  // With a 40-character directory, the 254-character name is cut to 219. If the link's path were
  // shortened to fit, this page would open and the empty document list below would fail.
  Page((lnx + longName).substr(lnx.size(), 259 - lnx.size()));  // the file a cut path would name
  const std::string a = Page("a.lnx", longName.c_str());
  ASSERT_NE(Docs().OpenPage(a.c_str()), nullptr);
  Key(*ViewIn(PageWindows()[0]), VK_NEXT);
  EXPECT_TRUE(Docs().GetDocuments().empty());
  EXPECT_EQ(BoxesSaying("Unable to open document."), 1u);
}

TEST_F(DocManagerTest, ReplacePageWithADocumentThatIsNotTheManagersDoesNothing) {
  for (const char* frameMode : {"/C", "/S"}) {  // multi-document, then single-document
    SCOPED_TRACE(frameMode);
    Start({frameMode});
    const std::string a = Page("a.lnx"), b = Page("b.lnx");
    ASSERT_NE(Docs().OpenPage(a.c_str()), nullptr);
    // A valid document, but one the manager was never given. Neither it nor null may be replaced,
    // and b must not be opened as an extra page either.
    LNXDocument stranger;
    EXPECT_EQ(Docs().ReplacePage(b.c_str(), &stranger), nullptr);
    EXPECT_EQ(Docs().ReplacePage(b.c_str(), nullptr), nullptr);
    EXPECT_EQ(OpenPaths(), (std::vector<std::string>{a}));
    // The old application has to go before the next round: Start constructs the new one before its
    // assignment would free the old, so two would exist at once.
    app_.reset();
    PumpPendingMessages();
  }
}

TEST_F(DocManagerTest, AThousandPageLinksLeaveOneViewAndOneDocument) {
  Start();
  const std::string a = Page("a.lnx", "b.lnx");
  Page("b.lnx", "a.lnx");
  ASSERT_NE(Docs().OpenPage(a.c_str()), nullptr);
  // The two pages link to each other, so each key swaps one for the other, and after an even
  // number of keys a is shown again. The check inside the loop also protects the index 0 on the
  // next line.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(PageWindows().size(), 1u) << i;
    Key(*ViewIn(PageWindows()[0]), VK_NEXT);
  }
  EXPECT_EQ(Docs().GetDocuments().size(), 1u);
  EXPECT_EQ(PageWindows().size(), 1u);
  EXPECT_EQ(app_->MDIClient->GetChildren().size(), 1u);  // closed page windows deleted themselves
  EXPECT_EQ(TestControl::Live, 1);
}

TEST_F(DocManagerTest, FileOpenOffersBothTypesInTheLnxDirectoryAndPreselectsTheLastChosen) {
  Start();
  const std::string a = Page("a.lnx");
  app_->SecurityManager->SelectByUser(1);
  std::vector<TFileDialogData> asked;
  int choose = 1;
  std::string file = a;
  // Stands in for the file dialog. The data is copied before it is changed, so asked holds what
  // was offered and not what was chosen. FilterIndex counts from 1: 1 is the runtime view, 2 the
  // edit view. Returning false is Cancel.
  SetFileDialogHook([&](bool save, TFileDialogData& d) {
    EXPECT_FALSE(save);
    asked.push_back(d);
    if (choose == 0) return false;
    d.FilterIndex = choose;
    d.FileName = file;
    return true;
  });
  auto& frame = *dynamic_cast<TFrameWindow*>(app_->GetMainWindow());
  auto open = [&] {
    // A failed ASSERT leaves just this lambda, not the test; the checks on the size of asked then
    // stop the test before a missing entry is read.
    ASSERT_TRUE(frame.ChooseMenuCommand(CM_FILEOPEN));
    PumpPendingMessages();
  };
  open();
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_EQ(asked[0].Filters.size(), 2u);
  EXPECT_EQ(asked[0].Filters[0], (std::pair<std::string, std::string>{"Runtime View", "*.LNX"}));
  EXPECT_EQ(asked[0].Filters[1], (std::pair<std::string, std::string>{"Graphical Edit View", "*.LNX"}));
  EXPECT_EQ(asked[0].FilterIndex, 1);
  EXPECT_EQ(asked[0].InitialDir, lnx);
  EXPECT_EQ(asked[0].DefExt, "LNX");
  EXPECT_EQ(OpenPaths(), (std::vector<std::string>{a}));
  EXPECT_NE(ViewIn(PageWindows()[0]), nullptr);
  // the edit view cannot be made yet: its document goes again, and that filter is preselected next
  choose = 2;
  open();
  EXPECT_EQ(OpenPaths(), (std::vector<std::string>{a}));
  choose = 0;  // Cancel opens nothing
  open();
  ASSERT_EQ(asked.size(), 3u);
  // The third dialog shows the filter picked in the second, although that choice ended without a
  // page. Cancelling comes after the data was recorded and so has no part in this.
  EXPECT_EQ(asked[2].FilterIndex, 2);
  EXPECT_EQ(OpenPaths(), (std::vector<std::string>{a}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(DocManagerTest, NewOffersOnlyTheEditTemplateAndRunEditViewKeepsThePageWhenNoViewCanBeMade) {
  Start();
  const std::string a = Page("a.lnx");
  app_->SecurityManager->SelectByUser(1);
  int dialogs = 0;
  // Both hooks add to the same counter, so zero means that neither a file dialog nor a template
  // choice came up.
  SetFileDialogHook([&](bool, TFileDialogData&) { return ++dialogs, false; });
  SetDocChoiceHook([&](const std::string&, const std::vector<std::string>&) { return ++dialogs, 0; });
  auto& frame = *dynamic_cast<TFrameWindow*>(app_->GetMainWindow());
  ASSERT_TRUE(frame.ChooseMenuCommand(CM_FILENEW));
  PumpPendingMessages();
  EXPECT_EQ(dialogs, 0);  // one template for New: taken without asking
  EXPECT_TRUE(Docs().GetDocuments().empty());
  ASSERT_NE(Docs().OpenPage(a.c_str()), nullptr);
  kvRTView* view = ViewIn(PageWindows()[0]);
  // The focus makes this page the current document, which the next check confirms before the view
  // command is chosen.
  view->SetFocus();
  ASSERT_EQ(Docs().GetCurrentDoc(), view->GetDocument());
  ASSERT_TRUE(frame.ChooseMenuCommand(CM_VIEWCREATE));
  PumpPendingMessages();
  ASSERT_EQ(PageWindows().size(), 1u);
  EXPECT_EQ(ViewIn(PageWindows()[0]), view);  // the page as it was
  EXPECT_EQ(OpenPaths(), (std::vector<std::string>{a}));
  // TearDown resets the file dialog hook but not this one, which refers to the local counter.
  SetDocChoiceHook({});
}

TEST_F(DocManagerTest, FileCloseClosesTheCurrentPageAndItsWindow) {
  Start();
  const std::string a = Page("a.lnx"), b = Page("b.lnx");
  app_->SecurityManager->SelectByUser(1);
  ASSERT_NE(Docs().OpenPage(a.c_str()), nullptr);
  ASSERT_NE(Docs().OpenPage(b.c_str()), nullptr);
  // Makes b the current page, so the close command must take b and leave a.
  ViewIn(PageWindows()[1])->SetFocus();
  auto& frame = *dynamic_cast<TFrameWindow*>(app_->GetMainWindow());
  ASSERT_TRUE(frame.ChooseMenuCommand(CM_FILECLOSE));
  PumpPendingMessages();
  EXPECT_EQ(OpenPaths(), (std::vector<std::string>{a}));
  EXPECT_EQ(PageWindows().size(), 1u);
  EXPECT_EQ(TestControl::Live, 1);
}

TEST_F(DocManagerTest, CloseAllRefusedByOnePageLeavesEveryPageRefreshing) {
  Start();
  const std::string a = Page("a.lnx"), b = Page("b.lnx");
  LNXDocument* first = Docs().OpenPage(a.c_str());
  LNXDocument* second = Docs().OpenPage(b.c_str());
  ASSERT_TRUE(first && second);
  // A changed document makes closing ask about saving; the first page is unchanged and has nothing
  // to ask.
  second->SetDirty(true);
  app_->MDIClient->TileChildren();  // both shown, so both paint and refresh
  PumpPendingMessages();
  // Cancel on the save question is the refusal; other questions get No.
  answer = [](const std::string& text) { return text.find("save") != std::string::npos ? IDCANCEL : IDNO; };
  auto& frame = *dynamic_cast<TFrameWindow*>(app_->GetMainWindow());
  ASSERT_TRUE(frame.ChooseMenuCommand(CM_CLOSECHILDREN));
  PumpPendingMessages();
  EXPECT_EQ(PageWindows().size(), 2u);
  // the first page was asked (and agreed) before the second refused: it still refreshes
  auto* control = dynamic_cast<TestControl*>(first->GetControl(0));
  ASSERT_NE(control, nullptr);
  auto updates = [&] {
    TMutex::Lock lock(GetMessageLoopMutex());  // the passes write it under that lock
    return control->Updates;
  };
  // The count is taken after the refused close, so only later refreshes can raise it. Three are
  // awaited, since a single one might be left over from before the command.
  const int before = updates();
  EXPECT_TRUE(PumpMessages([&] { return updates() >= before + 3; }, 20000));
}

}  // namespace
