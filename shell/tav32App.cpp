/*
 * Builds and runs the operator application: the constructor reads the command line and writes
 * first settings, InitMainWindow builds the frame and its bars, and InitInstance creates the
 * devices and opens a page. FrameMode and RunMode, set from the command line, steer those steps
 * and the later handling of views. Settings pass through the RegRead and RegWrite methods under
 * BaseKey. Pointers to bars and panes are null until built and are cleared again by EndRun, so
 * ShowControlsPalette, SetRunState and the enablers test them first. Shutdown stops the devices,
 * then deletes the windows, then the document manager.
 */
#include "shell/tav32App.h"

#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "pages/PageCanvas.h"
#include "pages/PageClasses.h"
#include "platform/base/SystemInfo.h"
#include "platform/docview/View.h"
#include "platform/frame/DecoratedFrame.h"
#include "platform/frame/DockableControlBar.h"
#include "platform/frame/Menu.h"
#include "platform/frame/SplashWindow.h"
#include "platform/frame/StatusBar.h"
#include "platform/services/Mailer.h"
#include "platform/services/WinHelp.h"
#include "platform/store/FileNames.h"
#include "platform/store/Registry.h"
#include "platform/window/MessageBox.h"
#include "platform/window/SysColors.h"
#include "platform/window/Tooltip.h"
#include "plc/QORPLCArray.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"
#include "shell/CommandLineTokens.h"
#include "shell/ContextHelp.h"
#include "shell/MainWindowBars.h"
#include "shell/PageTemplates.h"
#include "shell/QORDocManager.h"
#include "shell/QORSecurityManager.h"
#include "shell/StandInDialogs.h"
#include "shell/StandInToolsMenu.h"
#include "shell/TPlaceHolderWindow.h"
#include "shell/TStatusMessage.h"
#include "shell/tavrel32DecoratedFrame.h"
#include "shell/tavrel32DecoratedMDIFrame.h"
#include "shell/tavrel32MDIChild.h"
#include "shell/tavrel32MDIClient.h"

TSplashWindow* Splash = nullptr;

namespace {

constexpr const char* kAppName = "Tavrel for Windows NT";
constexpr const char* kBaseKey = "Software\\Brenthal\\Tavrel\\Parameters\\";
// The same key as kBaseKey without the trailing backslash: this one is opened as it stands, the
// other is a prefix for section names.
constexpr const char* kParametersKey = "Software\\Brenthal\\Tavrel\\Parameters";
constexpr int kSplashBitmap = 212;

// Copies text into a path field; a text that does not fit with its terminator is refused and the
// field keeps what it held.
bool CopyPath(char (&field)[kPathChars], const std::string& text) {
  if (text.size() >= size_t(kPathChars)) return false;
  std::memcpy(field, text.c_str(), text.size() + 1);
  return true;
}

// A null section gives the base key itself. The parts are joined without a separator, so the base
// has to end in a backslash.
std::string Section(const char* base, const char* section) {
  return std::string(base) + (section ? section : "");
}

}  // namespace

// WM_STATUSERROR is handled here rather than in a frame because it is posted without a target
// window. The commands that change pages or the configuration share one enabler, CeDesignMode, so
// a new command of that kind needs an entry there as well as its handler.
DEFINE_RESPONSE_TABLE1(tav32App, kvMMIApp)
EV_VIEWCREATED(EvNewView), EV_VIEWCLOSED(EvCloseView), EV_MESSAGE(WM_STATUSERROR, EvStatusError),
    EV_COMMAND(CM_HELPABOUT, CmHelpAbout), EV_COMMAND(CM_HELPCONTENTS, CmHelpContents),
    EV_COMMAND(CM_HELPUSING, CmHelpUsing), EV_COMMAND(CM_NEWDEFAULT, CmNewDefault),
    EV_COMMAND(CM_FILESEND, CmFileSend), EV_COMMAND(CM_SYSTEMCONFIG, CmSystemConfiguration),
    EV_COMMAND(CM_CONFIGURETOOLS, CmConfigureTools), EV_WM_DROPFILES,
    EV_COMMAND_ENABLE(CM_FILESEND, CeFileSend), EV_COMMAND_ENABLE(CM_FILENEW, CeDesignMode),
    EV_COMMAND_ENABLE(CM_FILEOPEN, CeDesignMode), EV_COMMAND_ENABLE(CM_FILECLOSE, CeDesignMode),
    EV_COMMAND_ENABLE(CM_FILESAVEAS, CeDesignMode), EV_COMMAND_ENABLE(CM_VIEWCREATE, CeDesignMode),
    EV_COMMAND_ENABLE(CM_SYSTEMCONFIG, CeDesignMode),
    EV_COMMAND_ENABLE(CM_CONFIGURETOOLS, CeDesignMode), END_RESPONSE_TABLE;

// Null when there is no application object or it is of another class, so callers have to test the
// result.
tav32App* GetTavApp() {
  return dynamic_cast<tav32App*>(GetApplicationObject());
}

// The order matters: BaseKey has to be set before WriteDefaultSettings, whose writes are built on
// it, and the command line has to be parsed before the document manager is made, because FrameMode
// goes into its mode.
tav32App::tav32App() : kvMMIApp(kAppName) {
  InstallResources();
  BaseKey = kBaseKey;
  ParseCommandLine();
  RegisterPageClasses();
  DocManager = new QORDocManager(FrameMode + 4);
  SetDocManager(DocManager);
  ProgramDirectory = GetProgramDirectory();
  // Joined without a separator, so the program directory is expected to end in one.
  HelpFile = ProgramDirectory + "Tavrel.hlp";
  // A mailer that cannot be made does not stop the start: Mailer stays null, CeFileSend then
  // disables the command and SendDocument returns false.
  try {
    Mailer = new TMailer;
  } catch (...) {
    Mailer = nullptr;
  }
  Printer = nullptr;  // the printing layer provides it; users skip printing without one
  WriteDefaultSettings();
}

// EndRun comes first because the windows and the refresh threads behind them still use the
// documents and devices deleted below. The framework is told to forget the document manager before
// that object is freed.
tav32App::~tav32App() {
  TMutex::Lock lock(*GetMutex());  // no other thread runs a pass while the windows go
  EndRun();
  delete Mailer;
  Mailer = nullptr;
  delete MenuDescr;
  MenuDescr = nullptr;
  SetDocManager(nullptr);
  delete DocManager;
  DocManager = nullptr;
  delete Devices;  // the devices that did not end with the main window go with it
  Devices = nullptr;
  delete Splash;
  Splash = nullptr;
}

// Whatever way the run ended (closed, or left by an exception), the devices stop and the windows go
// before the application object is taken apart.
void tav32App::EndRun() {
  if (Devices) Devices->StopAll();
  // held while the windows go (also after an exception, outside the message loop), so a page's
  // refresh thread cannot run a pass while its view is being taken apart
  TMutex::Lock loopLock(GetMessageLoopMutex());
  // SetMainWindow hands back the window it replaces, so the application holds no pointer to the
  // frame while the frame is being deleted, and a later call finds nothing left to delete.
  if (TWindow* main = SetMainWindow(nullptr)) delete main;
  // From here on the members are only cleared, not deleted. Code that runs later, such as
  // SetRunState or CeDesignMode, then sees null instead of a dangling pointer. Devices is kept,
  // since the destructor deletes it.
  RunStatePane = PositionPane = SelectionPane = nullptr;
  StatusMessagePane = nullptr;
  StatusBar = nullptr;
  Toolbar = ControlsPalette = nullptr;
  Harbor = nullptr;
  MDIClient = nullptr;
  PaletteSelectTool = nullptr;
  Tooltip = nullptr;
  SecurityManager = nullptr;
}

void tav32App::ToggleFlash() {
  FlipFlash();
}

// Command line

void tav32App::ParseCommandLine() {
  // These defaults hold when no option is given: a multi-document frame with scanning on and no
  // start page.
  FrameMode = MultiDocument;
  RunMode = Running;
  StartPageFlag = false;
  StartPage[0] = '\0';
  const std::vector<std::string>& args = GetArgs();
  // Argument 0 is the program's own name. One argument may yield several tokens, so options
  // written together are handled one by one.
  for (size_t a = 1; a < args.size(); ++a) {
    for (const TToken& t : Tokenize(args[a])) {
      if (t.kind == TToken::Option && !t.text.empty()) {
        // Only the first letter counts, in either case. Each option sets both modes, so the last
        // one wins whole: C followed by S ends as SingleDocument and Running, not as
        // SingleDocument and Offscan.
        switch (t.text[0]) {
          case 'S':
          case 's':
            FrameMode = SingleDocument, RunMode = Running;
            break;
          case 'M':
          case 'm':
            FrameMode = MultiDocument, RunMode = Running;
            break;
          case 'C':
          case 'c':
            FrameMode = MultiDocument, RunMode = Offscan;
            break;
          default:
            break;
        }
      } else if (t.kind == TToken::Name && CopyPath(StartPage, t.text)) {
        // Only a page file sets the flag that makes InitInstance open StartPage in place of the
        // default page.
        if (HasExtension(t.text, ".LNX")) StartPageFlag = true;
      }
    }
  }
}

// Start-up

void tav32App::SetSplash(const char* text, int percent) {
  // Progress calls are harmless when the splash window was never made or its window does not
  // exist.
  if (!Splash || !Splash->IsCreated()) return;
  Splash->SetText(text);
  Splash->SetPercentDone(percent);
}

void tav32App::CreateSplashWindow() {
  // Splash is a global that outlives this call, so an earlier window is freed before the pointer
  // is overwritten; the destructor frees the last one.
  delete Splash;
  Splash = new TSplashWindow(
      kSplashBitmap, 300, 245,
      TSplashWindow::MakeGauge | TSplashWindow::MakeStatic | TSplashWindow::CaptureMouse, 1000);
  Splash->Create();
}

// The framework's own start-up runs first, since the steps below work on the main window, its bars
// and its panes. Devices are created before a page is opened, and ReadPageDirectories has to run
// before DefaultPagePath is tested, because it fills that field.
void tav32App::InitInstance() {
  kvMMIApp::InitInstance();
  ShowControlsPalette(false);
  if (TWindow* main = GetMainWindow()) main->DragAcceptFiles(true);
  SetSplash("Initialisation", 10);
  SetRunState("Starting...");
  LoadToolsMenu();
  SetSplash("Creating Devices", 20);
  CreateDevices();
  SetSplash("Loading LNX File", 70);
  SetRunState(RunMode == Running ? "Running" : "Offscan");
  ReadPageDirectories();
  // A page named on the command line wins, in either run mode. The default page opens only when
  // Running, so an Offscan start without a page name opens none. An empty DefaultPagePath means
  // that no usable path could be built.
  if (StartPageFlag)
    DocManager->OpenPage(StartPage);
  else if (RunMode == Running && DefaultPagePath[0])
    DocManager->OpenPage(DefaultPagePath);
  SetSplash("Loading Complete", 100);
}

// Running out of memory leaves Devices null and the start goes on; CanClose and EndRun test for
// that. The result is true in both cases and says nothing about whether devices exist.
bool tav32App::CreateDevices() {
  try {
    Devices = new QORPLCArray(this, RunMode);
  } catch (const std::bad_alloc&) {
    Devices = nullptr;
  }
  if (Devices) Devices->Load();
  return true;
}

void tav32App::ReadPageDirectories() {
  std::string dir = ProgramDirectory;
  // DefaultPagePath serves as a scratch buffer here: dir takes its own copy of the directory, and
  // the last step overwrites the field with the full path. If the setting is missing, the program
  // directory stands in.
  if (RegReadString("LNXDir", "Directories", DefaultPagePath, sizeof DefaultPagePath)) dir = DefaultPagePath;
  // The templates get the directory alone. Below, the name is appended to it without a separator,
  // so the setting has to end in a slash: "/data/LNX/" and "default.lnx" give
  // "/data/LNX/default.lnx".
  SetPageTemplatesDirectory(dir.c_str());
  if (!RegReadString("DefaultPage", "Defaults", DefaultPageName, sizeof DefaultPageName))
    CopyPath(DefaultPageName, "Default.lnx");
  // A directory and name that do not fit the field leave no default page rather than a cut one.
  if (!CopyPath(DefaultPagePath, dir + DefaultPageName)) DefaultPagePath[0] = '\0';
}

// Closing

bool tav32App::CanClose() {
  // Only a stored 0 forbids leaving. A missing or unreadable setting reads as -999 and lets the
  // user go on to the question.
  if (RegReadInt("UserCanExit", "Defaults") == 0) return false;
  TWindow* main = GetMainWindow();
  HWND owner = main ? main->GetHandle() : nullptr;
  // Asked before anything is stopped, so answering No leaves the help window open and the devices
  // scanning.
  if (::MessageBox(owner, "Are you sure you want to exit ?", GetName(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  if (HelpUsed) WinHelp(owner, HelpFile.c_str(), HELP_QUIT, 0);
  // Without devices there is nothing to stop and the close goes on. If StopAll fails, the base
  // class is not asked and the application stays open.
  bool stopped = !Devices || Devices->StopAll();
  return stopped && kvMMIApp::CanClose();
}

// Settings

bool tav32App::RegReadString(const char* valueName, const char* section, char* buffer, uint32_t bufferSize) {
  // On each failure after this test the buffer holds an empty string, so a caller that ignores the
  // result still has terminated text.
  if (!buffer || bufferSize == 0) return false;
  buffer[0] = '\0';
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, Section(BaseKey.c_str(), section).c_str(), 0, KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS)
    return false;
  DWORD type = REG_SZ;
  // In and out: the buffer's capacity in bytes goes in, the length of the stored data comes out.
  DWORD size = bufferSize;
  LSTATUS rc = RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  // A text that fills the whole buffer leaves no room for its terminator: unreadable, like a longer one.
  if (rc != ERROR_SUCCESS || size >= bufferSize) {
    buffer[0] = '\0';
    return false;
  }
  // RegWriteString stores text without its terminator, so it is added here. The test above keeps
  // the index in range: with a 12-byte buffer, 11 bytes of text are accepted and the terminator
  // goes to index 11, while 12 bytes are refused.
  buffer[size] = '\0';
  return true;
}

// Returns -999 when the key or value is missing or the data is not exactly four bytes long.
// Callers that compare with 0 therefore treat a missing setting as switched on, and a stored -999
// cannot be told from a failure.
int32_t tav32App::RegReadInt(const char* valueName, const char* section) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, Section(BaseKey.c_str(), section).c_str(), 0, KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS)
    return -999;
  DWORD type = REG_DWORD;
  uint32_t value = 0;
  DWORD size = sizeof value;
  LSTATUS rc = RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return (rc == ERROR_SUCCESS && size == sizeof value) ? int32_t(value) : -999;
}

namespace {
// Creates the key when it does not exist yet, so writing the first value of a new section needs no
// preparation. The key is closed whether or not the value could be set.
bool SetValue(const std::string& keyName, const char* valueName, DWORD type, const BYTE* data, DWORD size) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                     nullptr, &key, &disposition) != ERROR_SUCCESS)
    return false;
  bool ok = RegSetValueEx(key, valueName, 0, type, data, size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}
}  // namespace

bool tav32App::RegWriteString(const char* valueName, const char* section, const char* text) {
  // A null text is stored as an empty one. The length passed on leaves out the terminator, which
  // RegReadString puts back.
  const char* t = text ? text : "";
  return SetValue(Section(BaseKey.c_str(), section), valueName, REG_SZ, reinterpret_cast<const BYTE*>(t),
                  DWORD(std::strlen(t)));
}

bool tav32App::RegWriteInt(const char* valueName, const char* section, int32_t value) {
  // The bits are kept, so negative numbers survive: -1 is stored as 0xFFFFFFFF and RegReadInt
  // turns it back into -1.
  uint32_t v = uint32_t(value);
  return SetValue(Section(BaseKey.c_str(), section), valueName, REG_DWORD, reinterpret_cast<const BYTE*>(&v),
                  sizeof v);
}

namespace {
// Said once at start, in a message box and on standard error: the program goes on without the
// settings it could not read or write, and the file stays as it is.
void ReportSettingsFault(const char* what) {
  std::string text = std::string(what) + "\n" + RegistryLastError();
  std::fprintf(stderr, "tavrel: %s\n", text.c_str());
  ::MessageBox(nullptr, text.c_str(), kAppName, MB_OK | MB_ICONEXCLAMATION);
}
}  // namespace

// The defaults of a first start, written in one replacement of the file: a start cut short leaves
// the old file, never a part of the set.
bool tav32App::WriteDefaultSettings() {
  HKEY key = nullptr;
  // The presence of this key is the whole test for a first start. When it exists nothing is
  // written, not even a single missing value, so readers need their own fallback for each setting.
  LSTATUS found = RegOpenKeyEx(HKEY_LOCAL_MACHINE, kParametersKey, 0, KEY_READ, &key);
  if (found == ERROR_SUCCESS) {
    RegCloseKey(key);
    return true;
  }
  // Only "not found" means a first start. Any other error may hide existing settings, so writing
  // defaults over them is ruled out.
  if (found != ERROR_FILE_NOT_FOUND) {
    ReportSettingsFault("The settings file cannot be read; it is kept as it is.");
    return false;
  }
  // Has to exist before the first write below, so that the writes are gathered for Commit. Their
  // own results are not looked at; the result of Commit decides.
  TRegistryBatch batch;
  std::string data = GetDataDirectory();
  RegWriteInt("EnableMinimiseBox", "Defaults", 1);
  RegWriteInt("EnableMaximiseBox", "Defaults", 1);
  RegWriteInt("EnableSysMenu", "Defaults", 1);
  RegWriteInt("UserCanExit", "Defaults", 1);
  RegWriteString("DefaultPage", "Defaults", "default.lnx");
  // The directories end in a slash because file names are appended to them directly.
  RegWriteString("WMFDir", "Directories", (data + "WMF/").c_str());
  RegWriteString("LNXDir", "Directories", (data + "LNX/").c_str());
  RegWriteString("BTNDir", "Directories", (data + "BTN/").c_str());
  RegWriteInt("DisplayBGColor", "Defaults", 0xC0C0C0);
  RegWriteInt("ShowGrid", "Defaults", 1);
  RegWriteInt("GridSpacing", "Defaults", 100);
  RegWriteInt("PasteStyle", "Defaults", 11);
  RegWriteInt("RoleSelectionPrivs", "Defaults", 31);
  // The numbers are padded to two digits, so the sections run from Devices\Device01 to
  // Devices\Device08, each with a matching Name value.
  for (int n = 1; n <= 8; ++n) {
    char section[32], name[16];
    std::snprintf(section, sizeof section, "Devices\\Device%02d", n);
    std::snprintf(name, sizeof name, "Device%02d", n);
    RegWriteString("Name", section, name);
    RegWriteString("Address", section, "0.0.0.0");
    RegWriteString("Protocol", section, "camp/tcp");
    RegWriteString("Port", section, "1505");
    RegWriteInt("ScanStart", section, 400);
    RegWriteInt("ScanLength", section, 400);
    RegWriteInt("ScanTime", section, 5000);
    RegWriteInt("Timeout", section, 10000);
    RegWriteInt("ScanState", section, 0);
  }
  if (batch.Commit() != ERROR_SUCCESS) {
    ReportSettingsFault("The default settings could not be written.");
    return false;
  }
  return true;
}

// Main window

void tav32App::InitMainWindow() {
  // Shown before the frame is built, so that there is something on screen during the slow part of
  // the start.
  CreateSplashWindow();
  TDecoratedFrame* frame;
  if (FrameMode == MultiDocument) {
    // The client is made first because the frame's constructor takes it by reference. In
    // single-document mode MDIClient stays null, which EvNewView relies on.
    MDIClient = new tavrel32MDIClient;
    frame = new tavrel32DecoratedMDIFrame(GetName(), IDM_MDIMAIN, *MDIClient, true);
  } else {
    frame = new tavrel32DecoratedFrame(nullptr, GetName(), nullptr, true);
  }
  // The frame opens maximized whatever show state was asked for, except when the program was
  // started minimized without activation.
  if (nCmdShow != SW_SHOWMINNOACTIVE) nCmdShow = SW_SHOWMAXIMIZED;
  const int menuId = FrameMode == MultiDocument ? IDM_MDIMAIN : IDM_SDIMAIN;
  frame->SetIcon(IDI_FRAME);
  frame->AssignMenu(menuId);
  frame->SetAccelerators(menuId);  // only table 100 exists: the single-document frame has none
  const std::pair<const char*, uint32_t> boxes[] = {{"EnableMinimiseBox", WS_MINIMIZEBOX},
                                                    {"EnableMaximiseBox", WS_MAXIMIZEBOX},
                                                    {"EnableSysMenu", WS_SYSMENU}};
  // Only a stored 0 takes a box away; a missing setting reads as -999 and leaves it. The style has
  // to be changed here, while the frame object exists but its window has not been created by this
  // method.
  for (const auto& [setting, style] : boxes)
    if (RegReadInt(setting, "Defaults") == 0) frame->Attr.Style &= ~style;
  // CreateToolbar goes before BuildControlsPalette, because the palette is constructed on the
  // Harbor made there.
  CreateToolbar(*frame);
  BuildStatusBar(*frame);
  BuildControlsPalette(*frame);
  SetMainWindow(frame);
  // Frees the descriptor of an earlier call; the destructor frees the last one.
  delete MenuDescr;
  MenuDescr = new TMenuDescr(menuId);
  frame->SetMenuDescr(*MenuDescr);
  ComputeScreenAspect();  // (three-dimensional dialog controls are what the desktop draws anyway)
  frame->EnableKBHandler();
  EnableMultiThreading(true);
  Tooltip = new TTooltip(frame, true);
}

void tav32App::CreateToolbar(TDecoratedFrame& frame) {
  // The harbor is the docking area at the top of the frame. The toolbar is given its gadgets
  // before it is docked, so its size can be worked out from its full contents.
  Harbor = new THarbor(frame);
  frame.Insert(*Harbor, TDecoratedFrame::Top);
  Toolbar = new TDockableControlBar(Harbor, TGadgetWindow::Horizontal, 10);
  Toolbar->SetCaption("Toolbar");
  Toolbar->Attr.Id = IDW_TOOLBAR;
  Toolbar->Attr.Style |= WS_CLIPSIBLINGS;
  Toolbar->SetHintMode(TGadgetWindow::EnterHints);
  Toolbar->EnableTooltip(true);
  BuildToolbar(*Toolbar);
  Harbor->Insert(*Toolbar, alTop);
}

void tav32App::BuildToolbar(TDockableControlBar& toolbar) {
  // Made before the gadgets because AddToolbarGadgets takes it by reference. The toolbar is its
  // parent, so this class keeps only a pointer, which CeDesignMode consults.
  SecurityManager = new QORSecurityManager(&toolbar, IDC_ROLESELECTOR, 0, 0, 125, 80, CBS_DROPDOWNLIST, 25,
                                           nullptr, TRoleMode::View);
  AddToolbarGadgets(toolbar, FrameMode == MultiDocument, *SecurityManager);
}

void tav32App::BuildStatusBar(TDecoratedFrame& frame) {
  StatusBar = new TStatusBar(&frame, TGadget::Recessed);
  // Wide enough for every status text: an operator must read the whole message.
  StatusMessagePane = new TStatusMessage(0, TGadget::Recessed, TTextGadget::Left, LongestStatusTextLength());
  // The message pane is made here and passed in; the other three are made by the call and
  // returned. Their pointers are kept so that the texts can be changed later, as SetRunState does.
  TStatusPanes panes = AddStatusBarGadgets(*StatusBar, *StatusMessagePane);
  SelectionPane = panes.selection;
  PositionPane = panes.position;
  RunStatePane = panes.runState;
  frame.Insert(*StatusBar, TDecoratedFrame::Bottom);
}

// Builds the palette but does not dock it; ShowControlsPalette puts it into the harbor when it is
// wanted.
void tav32App::BuildControlsPalette(TDecoratedFrame&) {
  ControlsPalette = new TDockableControlBar(Harbor, TGadgetWindow::Horizontal, 10);
  ControlsPalette->SetCaption("Controls");
  ControlsPalette->Attr.Id = IDW_TOOLBAR;
  ControlsPalette->Attr.Style |= WS_CLIPSIBLINGS;
  ControlsPalette->SetHintMode(TGadgetWindow::EnterHints);
  ControlsPalette->EnableTooltip(true);
  PaletteSelectTool = AddPaletteGadgets(*ControlsPalette);
}

void tav32App::ShowControlsPalette(bool show) {
  if (!Harbor || !ControlsPalette) return;
  if (!show) {
    // Removed from the harbor but not deleted, so the same palette can be docked again later.
    Harbor->Remove(*ControlsPalette);
    return;
  }
  // The palette is docked on the toolbar's row, starting where the toolbar ends: with a desired
  // width of 400 the position is (400, 0).
  TSize toolbar;
  Toolbar->GetDesiredSize(toolbar);
  TPoint rightOfToolbar(toolbar.cx, 0);
  Harbor->Insert(*ControlsPalette, alTop, &rightOfToolbar);
}

void tav32App::ResetControlsPalette() {
  // Presses the select tool, so the palette is back at its starting choice, then repaints it.
  if (PaletteSelectTool) PaletteSelectTool->SetButtonState(TButtonGadget::Down);
  if (ControlsPalette) ControlsPalette->Invalidate(true);
}

void tav32App::ComputeScreenAspect() {
  ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The casts keep the fraction; whole-number division would turn 1920 by 1080 into 1. A height of
  // 0 gives 1.0 instead of a division by zero.
  Aspect = ScreenHeight > 0 ? float(ScreenWidth) / float(ScreenHeight) : 1.0f;
  // For 1920 by 1080 the ratio is about 1.778; with several documents 105 / 1080, about 0.097, is
  // added, which gives 1.875.
  if (FrameMode == MultiDocument && ScreenHeight > 0) Aspect += 105.0f / float(ScreenHeight);
}

void tav32App::SetRunState(const char* text) {
  if (RunStatePane) RunStatePane->SetText(text);
}

bool tav32App::ProcessAppMsg(MSG& msg) {
  TWindow* main = GetMainWindow();
  // Context help sees each message first. One that it takes is reported as handled and goes no
  // further; the rest follow the framework's normal path.
  if (ProcessContextHelp(msg, {HelpMode, HelpCursor, main ? main->GetHandle() : nullptr, HelpFile}))
    return true;
  return kvMMIApp::ProcessAppMsg(msg);
}

// Views come and go

void tav32App::EvNewView(TView& view) {
  auto* frame = dynamic_cast<TDecoratedFrame*>(GetMainWindow());
  if (!frame) return;
  TWindow* window = view.IsOK() ? view.GetWindow() : nullptr;
  if (FrameMode == SingleDocument) {
    // A view that is not OK leaves window null, and a placeholder fills the frame instead, so the
    // client area is not left empty.
    TWindow* old = frame->SetClientWindow(window ? window : new TPlaceHolderWindow);
    // Only a placeholder is deleted here. The cast gives null for a null pointer or a view's
    // window, and this method leaves the latter alone.
    if (dynamic_cast<TPlaceHolderWindow*>(old)) delete old;
    if (window && view.GetViewMenu()) frame->MergeMenu(*view.GetViewMenu());
  } else if (MDIClient) {
    auto* child = new tavrel32MDIChild(*MDIClient, "", view.GetWindow());
    if (view.GetViewMenu()) frame->MergeMenu(*view.GetViewMenu());
    child->SetIcon(IDI_PAGE);
    child->Create();
  }
  // Runs after the menu merge, since merging changes the menu bar that the tools are listed in.
  ReloadToolsMenu();
}

void tav32App::EvCloseView(TView&) {
  auto* frame = dynamic_cast<TDecoratedFrame*>(GetMainWindow());
  // With several documents a view has a child window of its own, so there is no client to replace
  // here.
  if (FrameMode != SingleDocument || !frame) return;
  // The placeholder takes the closed view's place first; then the merged menu and the caption go
  // back to those of an application without a page.
  TWindow* old = frame->SetClientWindow(new TPlaceHolderWindow);
  if (dynamic_cast<TPlaceHolderWindow*>(old)) delete old;
  frame->RestoreMenu();
  frame->SetCaption(GetName());
  ReloadToolsMenu();  // the restored menu's Tools popup holds no tools yet
}

LRESULT tav32App::EvStatusError(WPARAM code, LPARAM) {
  // The cast keeps the low 32 bits, so a negative code posted as a wParam comes back as the same
  // negative number. The pane clears itself later because autoClear is true.
  if (StatusMessagePane) StatusMessagePane->SetMessage(TStatusCode(code), true);
  return 0;
}

void tav32App::EvDropFiles(TDropInfo drop) {
  std::vector<std::string> names;
  for (UINT i = 0, n = drop.DragQueryFileCount(); i < n; ++i) {
    // The length excludes the terminator, so the call below is told one more: a name of 11
    // characters gets room for 12. The last byte falls on the string's own terminator.
    std::string name(drop.DragQueryFileNameLen(i), '\0');
    drop.DragQueryFile(i, name.data(), UINT(name.size() + 1));
    names.push_back(name);
  }
  // The names have been copied out by now. DragFinish releases the drop's memory, so nothing may
  // query the drop after it.
  OpenDroppedFiles(names);
  drop.DragFinish();
}

void tav32App::OpenDroppedFiles(const std::vector<std::string>& names) {
  // Files that match no template are passed over silently, and the remaining ones are still
  // opened.
  for (const std::string& name : names)
    if (TDocTemplate* tpl = DocManager->MatchTemplate(name.c_str()))
      DocManager->CreateDoc(tpl, FindFileNoCase(name).c_str(), nullptr, 0);
}

// Commands

void tav32App::CmHelpAbout() {
  RunAboutBox(GetMainWindow());
}

void tav32App::CmHelpContents() {
  TWindow* main = GetMainWindow();
  // CanClose reads HelpUsed and tells the help program to quit only if it is set.
  HelpUsed = WinHelp(main ? main->GetHandle() : nullptr, HelpFile.c_str(), HELP_INDEX, 0);
}

void tav32App::CmHelpUsing() {
  TWindow* main = GetMainWindow();
  HelpUsed = WinHelp(main ? main->GetHandle() : nullptr, HelpFile.c_str(), HELP_HELPONHELP, 0);
}

void tav32App::CmNewDefault() {
  DocManager->OpenPage(DefaultPagePath);
}

void tav32App::CmFileSend() {
  if (TDocument* doc = DocManager ? DocManager->GetCurrentDoc() : nullptr) SendDocument(*doc);
}

// Mails a copy of the document as it is in memory, unsaved changes included. The document is
// pointed at a temporary path for one Commit and then gets its own path and dirty flag back, so
// the user's file is untouched and unsaved changes still count as unsaved. Returns false when
// there is no mailer, the directory or copy cannot be made, or sending does not start.
bool tav32App::SendDocument(TDocument& doc) {
  if (!Mailer) return false;
  const std::string path = doc.GetDocPath();
  const std::string title = doc.GetTitle().empty() ? "Document" : doc.GetTitle();
  const bool dirty = doc.IsDirty();
  // a private temporary directory; the file in it keeps the page's own name for the mail
  std::string dirName = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/tavrelXXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs the string's own writable buffer,
  // and dirName then holds the real name.
  if (!mkdtemp(dirName.data())) return false;
  // The last part of the path: "/data/LNX/a.lnx" gives "a.lnx". Without a slash, npos + 1 wraps to
  // 0 and the whole path is used. An unsaved document takes its title, whose slashes are replaced
  // below because they would name subdirectories.
  std::string name = path.empty() ? title : path.substr(path.find_last_of('/') + 1);
  for (char& c : name)
    if (c == '/') c = '_';
  const std::string temp = dirName + "/" + name;
  doc.SetDocPath(temp.c_str());
  bool written = doc.Commit(true);
  doc.SetDocPath(path.c_str());
  doc.SetDirty(dirty);
  TWindow* main = GetMainWindow();
  // The copy goes once the mail program has ended; Send itself returns at once.
  auto tidy = [temp, dirName](bool) {
    unlink(temp.c_str());
    rmdir(dirName.c_str());
  };
  if (written && Mailer->SendDocuments(main ? main->GetHandle() : nullptr, temp.c_str(), title.c_str(), tidy))
    return true;
  // Nothing was handed to the mail program, so the copy is removed at once.
  tidy(false);
  return false;
}

void tav32App::CmSystemConfiguration() {
  TWindow* main = GetMainWindow();
  if (!RunSystemConfiguration(main)) return;
  // The page directories are read again straight away, so the default page and the templates
  // follow the new settings; the message covers the rest.
  ReadPageDirectories();
  ::MessageBox(main ? main->GetHandle() : nullptr, "Please restart for changes to take effect", "Tavrel",
               MB_OK | MB_ICONINFORMATION);
}

void tav32App::CmConfigureTools() {
  ConfigureToolsMenu();
}

void tav32App::CeFileSend(TCommandEnabler& ce) {
  // The tests run from left to right, so each pointer is known to be set before it is used.
  ce.Enable(DocManager && DocManager->GetCurrentDoc() && Mailer && Mailer->IsMAPIAvailable());
}

void tav32App::CeDesignMode(TCommandEnabler& ce) {
  // Without a role selector, before the toolbar is built or after EndRun, these commands are
  // disabled.
  ce.Enable(SecurityManager && SecurityManager->IsDesignMode());
}
