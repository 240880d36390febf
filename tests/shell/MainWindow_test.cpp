/*
 * Starts the whole application on a headless screen and drives its main window as a user or the
 * system would: with menu commands, keys, clicks, dropped files, role changes and view messages. A
 * test calls Start first, then acts, and pumps the pending messages so that posted work is done
 * before it looks at the result. Settings, pages and help state are read back through the
 * application object, whose registry and data directory come from the shared fixture. Tests that
 * need other settings or arguments must put them in place before Start.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "pages/LNXDocument.h"
#include "platform/docview/Document.h"
#include "platform/docview/FileDialog.h"
#include "platform/docview/View.h"
#include "platform/frame/ButtonGadget.h"
#include "platform/frame/DecoratedMDIFrame.h"
#include "platform/frame/DockableControlBar.h"
#include "platform/frame/FrameWindow.h"
#include "platform/frame/MDIChild.h"
#include "platform/frame/StatusBar.h"
#include "platform/services/WinHelp.h"
#include "platform/window/DropFiles.h"
#include "platform/window/TestInput.h"
#include "resources/ResourceIds.h"
#include "shell/QORDocManager.h"
#include "shell/QORSecurityManager.h"
#include "shell/TPlaceHolderWindow.h"
#include "shell/TStatusMessage.h"
#include "shell/tav32App.h"
#include "shell/tavrel32MDIClient.h"
#include "support/DeviceTestSupport.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MainWindowTest : public AppFixture {
 protected:
  // The arguments go in before the application is made, so that both its construction and
  // InitInstance see them. The pump at the end lets messages posted during start-up run before the
  // test looks at the window.
  void Start(std::vector<std::string> args = {}) {
    Args(args);
    app_ = std::make_unique<tav32App>();
    app_->InitInstance();
    app_->HelpFile = std::string(TAVREL_BUILD_DIR) + "/Tavrel.hlp";  // beside the program, not the test
    PumpPendingMessages();
  }
  // The application ends before the base class tidies up, while the message box hook and the data
  // directory setting are still in place.
  void TearDown() override {
    WinHelp(nullptr, nullptr, HELP_QUIT, 0);
    app_.reset();
    AppFixture::TearDown();
  }
  // Valid only after Start, since it dereferences the cast main window without a check.
  TFrameWindow& Frame() { return *dynamic_cast<TFrameWindow*>(app_->GetMainWindow()); }
  // the state of a menu command after its popup's enablers ran
  bool MenuEnabled(UINT id) {
    // A command that is in no menu counts as disabled. An EXPECT_FALSE on this also passes for a
    // missing item, so use HasMenuCommand where the difference matters.
    HMENU holder;
    int pos;
    if (!FindMenuCommand(Frame().GetMenu(), id, &holder, &pos)) return false;
    Frame().EnableMenuCommands(holder);
    return !(GetMenuState(holder, UINT(pos), MF_BYPOSITION) & MF_GRAYED);
  }
  bool HasMenuCommand(UINT id) {
    HMENU holder;
    int pos;
    return FindMenuCommand(Frame().GetMenu(), id, &holder, &pos);
  }
  // Null when the toolbar has no gadget with this id or when that gadget is not a button.
  TButtonGadget* ToolbarButton(UINT id) {
    return dynamic_cast<TButtonGadget*>(app_->Toolbar->GadgetWithId(int(id)));
  }
  // The tests use index 0 for viewing and 1 for design.
  void ChooseRole(int index) {
    app_->SecurityManager->SelectByUser(index);
    PumpPendingMessages();
  }
  std::unique_ptr<tav32App> app_;
};

const UINT kDesignCommands[] = {CM_FILENEW,    CM_FILEOPEN,     CM_FILECLOSE,     CM_FILESAVEAS,
                                CM_VIEWCREATE, CM_SYSTEMCONFIG, CM_CONFIGURETOOLS};

TEST_F(MainWindowTest, ViewGreysTheDesignCommandsAndDesignEnablesThem) {
  Start();
  for (UINT id : kDesignCommands) EXPECT_FALSE(MenuEnabled(id)) << id;
  EXPECT_TRUE(MenuEnabled(CM_NEWDEFAULT));
  EXPECT_TRUE(MenuEnabled(CM_EXIT));
  // Brings the buttons' enabled state up to date at once, so the test need not wait for the
  // toolbar's own idle time.
  app_->Toolbar->IdleAction();
  EXPECT_FALSE(ToolbarButton(CM_FILEOPEN)->GetEnabled());
  EXPECT_TRUE(ToolbarButton(CM_NEWDEFAULT)->GetEnabled());
  EXPECT_FALSE(app_->Harbor->IsDocked(*app_->ControlsPalette));

  ChooseRole(1);
  ASSERT_TRUE(app_->SecurityManager->IsDesignMode());
  for (UINT id : kDesignCommands) EXPECT_TRUE(MenuEnabled(id)) << id;
  app_->Toolbar->IdleAction();
  EXPECT_TRUE(ToolbarButton(CM_FILEOPEN)->GetEnabled());
  EXPECT_TRUE(app_->Harbor->IsDocked(*app_->ControlsPalette));
  EXPECT_TRUE(app_->ControlsPalette->IsWindowVisible());
  // the palette sits to the right of the toolbar, in its row
  EXPECT_EQ(app_->ControlsPalette->GetWindowRect().top, app_->Toolbar->GetWindowRect().top);
  EXPECT_GE(app_->ControlsPalette->GetWindowRect().left, app_->Toolbar->GetWindowRect().right);

  // Going back to viewing must undo what design mode did: the palette leaves the harbor and the
  // commands turn grey again.
  ChooseRole(0);
  EXPECT_FALSE(app_->Harbor->IsDocked(*app_->ControlsPalette));
  EXPECT_FALSE(MenuEnabled(CM_FILEOPEN));
}

TEST_F(MainWindowTest, SingleDocumentFrameHasNoWindowMenuNewDefaultOrWindowButtons) {
  // The /S argument selects the single document frame; without it the application opens the
  // multi-document one.
  Start({"/S"});
  EXPECT_EQ(Frame().GetWindowClassName(), "Tavrel:SDIMain");
  EXPECT_EQ(Frame().FindMenuPopup("&Window"), nullptr);
  EXPECT_NE(Frame().FindMenuPopup("&Tools"), nullptr);
  EXPECT_FALSE(HasMenuCommand(CM_NEWDEFAULT));
  for (UINT id : {CM_VIEWCREATE, CM_CASCADECHILDREN, CM_TILECHILDREN})
    EXPECT_EQ(ToolbarButton(id), nullptr) << id;
  EXPECT_NE(ToolbarButton(CM_NEWDEFAULT), nullptr);  // the button stays; only the menu item goes
  EXPECT_EQ(GetMenuText(Frame().GetMenu(), CM_FILESEND, MF_BYCOMMAND), "Se&nd...");
}

TEST_F(MainWindowTest, MultiDocumentFrameHasItsMenusAndClassName) {
  Start();
  EXPECT_EQ(Frame().GetWindowClassName(), "Tavrel:MDIMain");
  for (const char* popup : {"&File", "&Configure", "&Tools", "&Window", "&Help"})
    EXPECT_NE(Frame().FindMenuPopup(popup), nullptr) << popup;
  EXPECT_TRUE(HasMenuCommand(CM_NEWDEFAULT));
  EXPECT_EQ(GetMenuText(Frame().GetMenu(), CM_EXIT, MF_BYCOMMAND), "E&xit\tAlt+F4");
  EXPECT_FALSE(MenuEnabled(CM_FILESEND));  // no current page, no mail program
  EXPECT_NE(app_->Tooltip, nullptr);
  EXPECT_GT(app_->Aspect, float(app_->ScreenWidth) / float(app_->ScreenHeight));  // 105 / height added
}

TEST_F(MainWindowTest, ShiftF1ThenOpenButtonShowsHelpForOpenAndEscapeLeavesHelpMode) {
  Start();
  ChooseRole(1);
  app_->Toolbar->IdleAction();
  HWND main = Frame().GetHandle();
  ASSERT_TRUE(PressKey(main, VK_F1, true));
  EXPECT_TRUE(app_->HelpMode);
  EXPECT_EQ(GetCursorId(GetCursor()), IDC_HELPCURSOR);
  // The bounds are in the toolbar's own coordinates, as ClickAt needs them for the toolbar's
  // handle. The 4 pixels added below put the click inside the button, clear of its edge.
  const TRect open = ToolbarButton(CM_FILEOPEN)->GetBounds();
  ASSERT_TRUE(ClickAt(app_->Toolbar->GetHandle(), POINT{open.left + 4, open.top + 4}));
  // The help window may take a while to come up, so the test pumps messages until it is open or 20
  // seconds have passed.
  ASSERT_TRUE(PumpMessages([] { return GetHelpWindowState().open; }, 20000));
  EXPECT_EQ(GetHelpWindowState().context, CM_FILEOPEN);
  EXPECT_EQ(GetHelpWindowState().title, "Open");
  // One click uses help mode up, so the next click on a button is a command again.
  EXPECT_FALSE(app_->HelpMode);

  ASSERT_TRUE(PressKey(main, VK_F1, true));
  EXPECT_TRUE(app_->HelpMode);
  ASSERT_TRUE(PressKey(main, VK_ESCAPE));
  EXPECT_FALSE(app_->HelpMode);
  EXPECT_EQ(GetCursorId(GetCursor()), IDC_ARROW);
  // out of help mode the button is a command again: the document manager's open dialog (cancelled
  // here), and the closed help window stays closed
  WinHelp(nullptr, nullptr, HELP_QUIT, 0);
  ASSERT_FALSE(GetHelpWindowState().open);
  int dialogs = 0;
  // The comma expression counts the dialog and then returns false, which cancels it.
  SetFileDialogHook([&](bool, TFileDialogData&) { return ++dialogs, false; });
  EXPECT_TRUE(ClickAt(app_->Toolbar->GetHandle(), POINT{open.left + 4, open.top + 4}));
  PumpPendingMessages();
  // The hook holds a reference to the local counter, so it has to be removed before the test
  // returns.
  SetFileDialogHook({});
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(GetHelpWindowState().open);
}

TEST_F(MainWindowTest, F1AloneOpensTheIndexAndHelpContentsSetsHelpUsed) {
  Start();
  ASSERT_TRUE(PressKey(Frame().GetHandle(), VK_F1));
  EXPECT_TRUE(GetHelpWindowState().open);
  EXPECT_EQ(GetHelpWindowState().title, "Tavrel Help Contents");
  // F1 opens the help window without touching the flag; the Help menu's command below is what sets
  // it.
  EXPECT_FALSE(app_->HelpUsed);
  ASSERT_TRUE(Frame().ChooseMenuCommand(CM_HELPUSING));
  PumpPendingMessages();
  EXPECT_TRUE(app_->HelpUsed);
  EXPECT_EQ(GetHelpWindowState().title, "Using Help");
  // The flag is still true from the call before, so the check below shows that a failing call
  // resets it.
  app_->HelpFile = reg.Dir() + "/missing.hlp";
  ASSERT_TRUE(Frame().ChooseMenuCommand(CM_HELPCONTENTS));
  PumpPendingMessages();
  EXPECT_FALSE(app_->HelpUsed);  // a failed call leaves it false
}

TEST_F(MainWindowTest, DroppedPageFilesReachTheDocumentManagerInOrder) {
  Start();
  // notes.txt is no page file and must be skipped, while Two.LNX shows that the extension counts
  // in either case. The test writes none of these files; it compares just the document paths.
  const std::vector<std::string> files = {reg.Dir() + "/one.lnx", reg.Dir() + "/notes.txt",
                                          reg.Dir() + "/Two.LNX"};
  auto opened = [&] {
    std::vector<std::string> paths;
    for (TDocument* doc : app_->GetDocManager()->GetDocuments()) paths.push_back(doc->GetDocPath());
    return paths;
  };
  ASSERT_TRUE(DropFilesOnWindow(app_->MDIClient->GetHandle(), files));
  PumpPendingMessages();
  EXPECT_EQ(opened(), (std::vector<std::string>{files[0], files[2]}));
  EXPECT_EQ(app_->MDIClient->GetMDIChildren().size(), 2u);  // each in a runtime view of its own
  // dropped on the frame itself (its bars pass drops to it) they reach the application's table too
  ASSERT_TRUE(DropFilesOnWindow(app_->Toolbar->GetHandle(), {files[2], files[0]}));
  PumpPendingMessages();
  // Dropping a page that is already open adds a further document for it, so the list grows from
  // two to four, in the order of the drop.
  EXPECT_EQ(opened(), (std::vector<std::string>{files[0], files[2], files[2], files[0]}));
}

// Lets a test show a view without a real page: the window is bare, and the ok flag decides whether
// the view reports itself usable.
class TStandInView : public TView {
 public:
  // The window starts without a parent and the view does not delete it, so a test must do so if no
  // frame or page window keeps it.
  TStandInView(TDocument& doc, bool ok = true) : TView(doc), ok_(ok), window_(new TWindow(nullptr)) {
    window_->Attr.Style = WS_CHILD | WS_VISIBLE;
  }
  TWindow* GetWindow() override { return window_; }
  bool IsOK() override { return ok_; }

 private:
  bool ok_;
  TWindow* window_;  // belongs to the frame or page window once shown
};

// Worked by hand for the headless screen of 800 x 800: the aspect is 800 / 800 + 105 / 800 =
// 1.13125, the margin 1.5 % of 800 = 12; with the client at y 30, 500 high, no page window
// reaches below 30 + 500 - 12 = 518.
TEST_F(MainWindowTest, PageWindowsAreMaximisedAndNeverReachBelowTheClientLessAMargin) {
  Start();
  Frame().Show(SW_SHOWMAXIMIZED);
  PumpPendingMessages();
  ASSERT_EQ(app_->ScreenHeight, 800);
  ASSERT_FLOAT_EQ(app_->Aspect, 1.13125f);
  TMDIClient& client = *app_->MDIClient;
  // Pins the client area to the numbers worked out above; the checks that follow confirm that no
  // later layout has moved it.
  client.MoveWindow(0, 30, 796, 500);
  PumpPendingMessages();
  ASSERT_EQ(client.Attr.Y, 30);
  ASSERT_EQ(client.Attr.H, 500);
  TDocument doc;
  TStandInView view(doc);
  // The message names no window and carries the view's address in lParam. It is sent, not posted,
  // so it has been handled when the call returns.
  SendMessage(nullptr, WM_VIEWCREATED, 0, LPARAM(reinterpret_cast<uintptr_t>(&view)));
  PumpPendingMessages();
  std::vector<TMDIChild*> children = client.GetMDIChildren();
  ASSERT_EQ(children.size(), 1u);
  TMDIChild* child = children[0];
  EXPECT_TRUE(child->IsZoomed());
  EXPECT_EQ(child->GetClientWindow(), view.GetWindow());
  EXPECT_EQ(child->GetWindowRect().Height(), 518);  // 796 wide would keep the aspect at 703
  child->Show(SW_RESTORE);
  // The restore may be completed later, and a window that is still maximised would not take the
  // sizes tried below.
  EXPECT_TRUE(PumpMessages([&] { return !child->IsZoomed(); }, 20000));
  struct {
    int width, height;
  } cases[] = {
      {400, 353},  // 400 / 1.13125 = 353.6: the aspect
      {700, 518},  // 618.8 by the aspect: the margin
      {50, 50},    // 44 by the aspect: the smallest track size, 50 x 50
  };
  for (auto c : cases) {
    // None of the cases expects the 100 asked for here, so the height seen must have been worked
    // out from the width.
    child->MoveWindow(0, 0, c.width, 100);
    PumpPendingMessages();
    EXPECT_EQ(child->GetWindowRect().Width(), c.width);
    EXPECT_EQ(child->GetWindowRect().Height(), c.height) << c.width;
  }
}

TEST_F(MainWindowTest, SingleDocumentFrameShowsTheViewAndAPlaceHolderWithout) {
  Start({"/S"});
  auto& frame = Frame();
  TDocument doc;
  // A view that reports itself not OK must not be shown: the placeholder stays in the frame.
  TStandInView bad(doc, false);
  SendMessage(nullptr, WM_VIEWCREATED, 0, LPARAM(reinterpret_cast<uintptr_t>(&bad)));
  EXPECT_NE(dynamic_cast<TPlaceHolderWindow*>(frame.GetClientWindow()), nullptr);
  TStandInView view(doc);
  SendMessage(nullptr, WM_VIEWCREATED, 0, LPARAM(reinterpret_cast<uintptr_t>(&view)));
  EXPECT_EQ(frame.GetClientWindow(), view.GetWindow());
  // Put in by hand so that the close has a page name to remove: what follows the product title
  // must be gone afterwards.
  frame.SetCaption("Tavrel for Windows NT - page.lnx");
  SendMessage(nullptr, WM_VIEWCLOSED, 0, LPARAM(reinterpret_cast<uintptr_t>(&view)));
  EXPECT_NE(dynamic_cast<TPlaceHolderWindow*>(frame.GetClientWindow()), nullptr);
  EXPECT_EQ(frame.GetCaption(), "Tavrel for Windows NT");
  delete view.GetWindow();  // the views' windows were handed back
  delete bad.GetWindow();
}

TEST_F(MainWindowTest, SingleDocumentFrameKeepsWidthOverAspectAsItsHeight) {
  Start({"/S"});
  Frame().Show(SW_SHOWNORMAL);
  // The height of 200 is not kept. With the aspect of 1.13125 on the 800 x 800 screen, 600 /
  // 1.13125 = 530.4, so the frame becomes 530 high; the cast below drops the fraction in the same
  // way.
  Frame().MoveWindow(10, 10, 600, 200);
  PumpPendingMessages();
  EXPECT_EQ(Frame().GetWindowRect().Width(), 600);
  EXPECT_EQ(Frame().GetWindowRect().Height(), int(600.0f / app_->Aspect));
}

TEST_F(MainWindowTest, WindowBoxSettingsTakeTheirBoxesOff) {
  {
    // Ends before the settings are changed, so that the defaults are already written and cannot
    // replace the zeros set below.
    tav32App first;  // writes the first-start defaults
  }
  // Made just to write settings, so InitInstance is not called on it.
  tav32App writer;
  ASSERT_TRUE(writer.RegWriteInt("EnableSysMenu", "Defaults", 0));
  ASSERT_TRUE(writer.RegWriteInt("EnableMaximiseBox", "Defaults", 0));
  Start();
  EXPECT_FALSE(Frame().GetStyle() & WS_SYSMENU);
  EXPECT_FALSE(Frame().GetStyle() & WS_MAXIMIZEBOX);
  // The minimise box has had no setting changed, so it shows that the others were taken off one by
  // one and not together.
  EXPECT_TRUE(Frame().GetStyle() & WS_MINIMIZEBOX);
}

TEST_F(MainWindowTest, StatusCodesShowInTheMessagePane) {
  Start();
  // Posted, so the text appears only after the pump. The code 2 in wParam selects the text checked
  // at the end.
  PostAppMessage(WM_STATUSERROR, 2, 0);
  PumpPendingMessages();
  ASSERT_NE(app_->StatusMessagePane, nullptr);
  // every status text fits the pane whole
  EXPECT_EQ(app_->StatusMessagePane->GetNumChars(),
            std::strlen("Insufficient privileges to perform operation"));
  EXPECT_EQ(app_->StatusMessagePane->GetText(), "Input out of range");
}

// Send returns while the mail program is still open; the copy goes once it has ended.
TEST_F(MainWindowTest, SendMailsATemporaryCopyUnderTheTitleAndTidiesUp) {
  Start();
  const std::string saved = getenv("PATH") ? getenv("PATH") : "";
  // With the test's directory as the whole search path, an installed mail program cannot be found.
  // The script below therefore calls cat, mv and sleep by their full paths.
  setenv("PATH", reg.Dir().c_str(), 1);
  const std::string page = reg.Dir() + "/Main.lnx";
  {
    LNXDocument written;
    written.SetDocPath(page.c_str());
    ASSERT_TRUE(written.Commit(true));
  }
  // Read before the page is opened and changed, as the reference for the attachment.
  const std::vector<uint8_t> pageBytes = ReadBytes(page);
  EXPECT_FALSE(MenuEnabled(CM_FILESEND));  // no page open
  LNXDocument* opened = app_->GetDocManager()->OpenPage(page.c_str());
  ASSERT_NE(opened, nullptr);
  LNXDocument& doc = *opened;
  // This title must turn up as the mail's subject. The dirty mark set next must survive, since
  // sending a copy is not saving the page.
  doc.SetTitle("Main Page");
  doc.SetDirty(true);
  ASSERT_EQ(app_->GetDocManager()->GetCurrentDoc(), &doc);
  EXPECT_FALSE(MenuEnabled(CM_FILESEND));  // no xdg-email
  // a stand-in xdg-email that keeps a copy of what it was given to attach, then stays open until
  // the test lets it end
  const std::string script = reg.Dir() + "/xdg-email", log = reg.Dir() + "/mail", go = reg.Dir() + "/go";
  std::FILE* f = std::fopen(script.c_str(), "w");
  // Writes the subject and path, then the attached bytes, to a .part file and renames it at the
  // end. The test waits for the final name, so it cannot read a half-written log. The loop then
  // keeps the program open until the go file exists.
  std::fprintf(f,
               "#!/bin/sh\necho \"$2|$4\" > %s.part\n/bin/cat \"$4\" >> %s.part\n/bin/mv %s.part %s\n"
               "while [ ! -e %s ]; do /bin/sleep 0.01; done\n",
               log.c_str(), log.c_str(), log.c_str(), log.c_str(), go.c_str());
  std::fclose(f);
  // Without the execute permission the script could not be run as a program.
  chmod(script.c_str(), 0755);
  EXPECT_TRUE(MenuEnabled(CM_FILESEND));
  ASSERT_TRUE(app_->SendDocument(doc));  // returns with the mail program still open
  // The copy goes out under another path, but the open page must keep its own.
  EXPECT_EQ(doc.GetDocPath(), page);
  EXPECT_TRUE(doc.IsDirty());
  ASSERT_TRUE(WaitUntil([&] { return access(log.c_str(), F_OK) == 0; }, 30000));
  std::ifstream in(log, std::ios::binary);
  std::string line;
  // The first line holds the subject and path, split at the first bar; the rest of the log is the
  // attachment itself.
  std::getline(in, line);
  const std::vector<uint8_t> body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(line.substr(0, line.find('|')), "Main Page");
  std::string attached = line.substr(line.find('|') + 1);
  // The attachment carries the page's own file name, so the copy is told apart from the page by
  // its directory.
  EXPECT_EQ(attached.substr(attached.rfind('/') + 1), "Main.lnx");
  EXPECT_EQ(body, pageBytes);                    // the page as written
  EXPECT_EQ(access(attached.c_str(), F_OK), 0);  // kept while the mail program may read it
  // Creating the empty go file ends the script's loop, and with it the mail program.
  std::fclose(std::fopen(go.c_str(), "w"));
  EXPECT_TRUE(WaitUntil([&] { return access(attached.c_str(), F_OK) != 0; }, 30000));  // deleted
  // The copy's directory must go as well, not just the file in it.
  EXPECT_TRUE(WaitUntil([&] { return access(attached.substr(0, attached.rfind('/')).c_str(), F_OK) != 0; }));
  // The environment belongs to the whole process, so later tests need the old search path back.
  setenv("PATH", saved.c_str(), 1);
}

}  // namespace
