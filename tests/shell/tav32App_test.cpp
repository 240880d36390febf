/*
 * Starts the application object against the fixture's registry file, message boxes and command
 * line, and checks what start-up, settings access and closing leave behind. The tests lean on two
 * stages: constructing a tav32App writes the registry defaults and parses the arguments, while
 * InitInstance opens the splash, main window, devices and first page. Arguments must therefore be
 * set before construction, and registry changes made later take effect only when the code under
 * test reads them again. ParseExport and KeyBlock turn the registry file into something
 * comparable, the first by types and the second by exact text. Message boxes are recorded in
 * boxes, and the reply to one comes from answer.
 */
#include "shell/tav32App.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>

#include "AppFixture.h"
#include "platform/frame/SplashWindow.h"
#include "platform/frame/TextGadget.h"
#include "platform/store/Registry.h"
#include "platform/window/Window.h"
#include "plc/QORPLCArray.h"
#include "shell/PageTemplates.h"
#include "shell/QORDocManager.h"
#include "support/DeviceTestSupport.h"

namespace {

// The registry file as key -> value name -> type ("sz" or "dword").
using TKeys = std::map<std::string, std::map<std::string, std::string>>;
// Keeps the type of each value and drops its data and order; KeyBlock is the way to check those.
TKeys ParseExport(const std::string& text) {
  TKeys keys;
  std::istringstream in(text);
  std::string line, key;
  while (std::getline(in, line)) {
    if (line.size() > 2 && line.front() == '[') {
      key = line.substr(1, line.size() - 2);
      // Creates the entry even if no value follows, so that a key without values still shows up
      // when the test walks the map.
      keys[key];
    } else if (line.size() > 1 && line.front() == '"') {
      // Finds the closing quote together with the equals sign. For "Port"="1505" eq is 5, so the
      // name is the 4 characters from position 1 and the data starts at eq + 2.
      size_t eq = line.find("\"=");
      std::string name = line.substr(1, eq - 1);
      // Whatever does not start with dword: counts as "sz", so a value of some other type would be
      // taken for a string here.
      keys[key][name] = line.compare(eq + 2, 6, "dword:") == 0 ? "dword" : "sz";
    }
  }
  return keys;
}

// Ends in a backslash, so that a subkey name can be appended as it is.
const std::string kRoot = "HKEY_LOCAL_MACHINE\\Software\\Brenthal\\Tavrel\\Parameters\\";

using tav32AppTest = AppFixture;

// The first instance lives only inside its braces, so the snapshot after it covers a complete
// start and end.
TEST_F(tav32AppTest, FirstStartWritesEveryDefaultAndASecondStartWritesNothing) {
  { tav32App app; }
  std::string first = reg.Read();
  TKeys keys = ParseExport(first);
  std::map<std::string, std::string> defaults{
      {"EnableMinimiseBox", "dword"}, {"EnableMaximiseBox", "dword"}, {"EnableSysMenu", "dword"},
      {"UserCanExit", "dword"},       {"DefaultPage", "sz"},          {"DisplayBGColor", "dword"},
      {"ShowGrid", "dword"},          {"GridSpacing", "dword"},       {"PasteStyle", "dword"},
      {"RoleSelectionPrivs", "dword"}};
  std::map<std::string, std::string> dirs{{"WMFDir", "sz"}, {"LNXDir", "sz"}, {"BTNDir", "sz"}};
  std::map<std::string, std::string> device{
      {"Name", "sz"},        {"Address", "sz"},      {"Protocol", "sz"},
      {"Port", "sz"},        {"ScanStart", "dword"}, {"ScanLength", "dword"},
      {"ScanTime", "dword"}, {"Timeout", "dword"},   {"ScanState", "dword"}};
  // Whole maps are compared, so a surplus value fails just as a missing or mistyped one does. If
  // the key is absent, operator[] yields an empty map and the comparison fails.
  EXPECT_EQ(keys[kRoot + "Defaults"], defaults);
  EXPECT_EQ(keys[kRoot + "Directories"], dirs);
  int valued = 0;
  for (auto& [name, values] : keys) {
    // Searches the full path, so a subkey beneath such a key is caught too.
    EXPECT_EQ(name.find("Tools"), std::string::npos) << name;
    // Keys without values are allowed and not counted; that includes an empty entry the lookups
    // above may have inserted.
    if (!values.empty()) ++valued;
  }
  for (int n = 1; n <= 8; ++n) {
    char key[32];
    std::snprintf(key, sizeof key, "Devices\\Device%02d", n);
    EXPECT_EQ(keys[kRoot + key], device) << key;
  }
  EXPECT_EQ(valued, 10);  // Defaults, Directories and the eight devices; nothing else holds values

  // Stays alive to the end of the test, so the third instance further down starts and ends beside
  // it.
  tav32App app;
  char text[kPathChars];
  ASSERT_TRUE(app.RegReadString("LNXDir", "Directories", text, sizeof text));
  EXPECT_EQ(std::string(text), DataDir() + "LNX/");
  ASSERT_TRUE(app.RegReadString("Name", "Devices\\Device08", text, sizeof text));
  EXPECT_STREQ(text, "Device08");
  EXPECT_EQ(app.RegReadInt("DisplayBGColor", "Defaults"), 0xC0C0C0);
  EXPECT_EQ(app.RegReadInt("Timeout", "Devices\\Device03"), 10000);
  EXPECT_EQ(reg.Read(), first);  // the second start wrote nothing

  // a value deleted by hand stays missing: defaults are written only without the base key
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, (app.BaseKey + "Defaults").c_str(), 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  // Only one value goes; the base key remains, and that is what the next start looks at.
  ASSERT_EQ(RegDeleteValue(key, "GridSpacing"), ERROR_SUCCESS);
  RegCloseKey(key);
  // Taken after the deletion, so any default written again by the third start would show as a
  // difference.
  std::string deleted = reg.Read();
  { tav32App third; }
  EXPECT_EQ(reg.Read(), deleted);
  // -999 is how RegReadInt reports a failed read, so it cannot be told from a stored -999.
  EXPECT_EQ(app.RegReadInt("GridSpacing", "Defaults"), -999);
}

// The lines of one key in the registry file, up to the next key.
std::string KeyBlock(const std::string& file, const std::string& key) {
  // The closing bracket and newline belong to the search text, so "Devices" cannot match the
  // heading of "Devices\Device01".
  std::string head = "[" + kRoot + key + "]\n";
  size_t at = file.find(head);
  // Returns a text that equals no expected block and names the key in the failure message.
  if (at == std::string::npos) return "(no key " + key + ")";
  at += head.size();
  // Stops at the newline directly before the next bracket. With a blank line between keys, the
  // last value keeps its own newline, which the expected texts rely on. The last key in the file
  // runs to the end.
  size_t end = file.find("\n[", at);
  return file.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Compares the text byte for byte, which also pins the order of the values. Dwords appear as eight
// lower-case hex digits: GridSpacing 00000064 is 100.
TEST_F(tav32AppTest, FirstStartDefaultsHaveTheirValuesTypesAndOrder) {
  { tav32App app; }
  std::string file = reg.Read();
  EXPECT_EQ(KeyBlock(file, "Defaults"),
            "\"EnableMinimiseBox\"=dword:00000001\n"
            "\"EnableMaximiseBox\"=dword:00000001\n"
            "\"EnableSysMenu\"=dword:00000001\n"
            "\"UserCanExit\"=dword:00000001\n"
            "\"DefaultPage\"=\"default.lnx\"\n"
            "\"DisplayBGColor\"=dword:00c0c0c0\n"
            "\"ShowGrid\"=dword:00000001\n"
            "\"GridSpacing\"=dword:00000064\n"
            "\"PasteStyle\"=dword:0000000b\n"
            "\"RoleSelectionPrivs\"=dword:0000001f\n");
  EXPECT_EQ(KeyBlock(file, "Directories"), "\"WMFDir\"=\"" + DataDir() + "WMF/\"\n\"LNXDir\"=\"" + DataDir() +
                                               "LNX/\"\n\"BTNDir\"=\"" + DataDir() + "BTN/\"\n");
  for (int n = 1; n <= 8; ++n) {
    char key[32], name[16];
    std::snprintf(key, sizeof key, "Devices\\Device%02d", n);
    std::snprintf(name, sizeof name, "Device%02d", n);
    // The hex numbers are 400 for ScanStart and ScanLength, 5000 for ScanTime and 10000 for
    // Timeout; the first test reads that last one back as a decimal.
    EXPECT_EQ(KeyBlock(file, key), "\"Name\"=\"" + std::string(name) +
                                       "\"\n"
                                       "\"Address\"=\"0.0.0.0\"\n"
                                       "\"Protocol\"=\"camp/tcp\"\n"
                                       "\"Port\"=\"1505\"\n"
                                       "\"ScanStart\"=dword:00000190\n"
                                       "\"ScanLength\"=dword:00000190\n"
                                       "\"ScanTime\"=dword:00001388\n"
                                       "\"Timeout\"=dword:00002710\n"
                                       "\"ScanState\"=dword:00000000\n")
        << key;
  }
}

TEST_F(tav32AppTest, SettingsReadBackExactlyAndRefuseWhatDoesNotFit) {
  tav32App app;
  // The key is not among the defaults, so the write has to create it. The backslash in the text
  // must survive being stored in the file and read back.
  ASSERT_TRUE(app.RegWriteString("Note", "Test\\Sub", "plant A \\ line 2"));
  // A dword carries no sign, so -5 is held as 0xfffffffb and has to come back negative.
  ASSERT_TRUE(app.RegWriteInt("Count", "Test\\Sub", -5));
  char buf[kPathChars];
  ASSERT_TRUE(app.RegReadString("Note", "Test\\Sub", buf, sizeof buf));
  EXPECT_STREQ(buf, "plant A \\ line 2");
  EXPECT_EQ(app.RegReadInt("Count", "Test\\Sub"), -5);
  // wrong type, missing value, missing key: failures, and the string buffer is left empty
  EXPECT_EQ(app.RegReadInt("Note", "Test\\Sub"), -999);
  EXPECT_FALSE(app.RegReadString("Count", "Test\\Sub", buf, sizeof buf));
  // buf still held the note read earlier, so an empty string here shows that the failed read
  // cleared it.
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(app.RegReadInt("Count", "Nowhere"), -999);
  // a text needs its length plus a terminator: 259 characters fit in 260, 260 do not
  struct Case {
    size_t length;
    bool readable;
  } cases[] = {{259, true}, {260, false}, {300, false}};
  for (const Case& c : cases) {
    std::string text(c.length, 'x');
    ASSERT_TRUE(app.RegWriteString("Long", "Test", text.c_str()));
    // Eight bytes longer than the size passed to RegReadString. The extra bytes keep their '#'
    // filling unless the read runs past its limit, and the first of them is checked below.
    char field[kPathChars + 8];
    std::memset(field, '#', sizeof field);
    EXPECT_EQ(app.RegReadString("Long", "Test", field, kPathChars), c.readable) << c.length;
    EXPECT_EQ(std::string(field), c.readable ? text : "") << c.length;
    EXPECT_EQ(field[kPathChars], '#') << "written past the buffer";
  }
}

// One command line and the state expected after InitInstance. startPage and startFlag are
// separate: "notes.txt" is kept as the name but leaves the flag false, so the default page is
// opened instead.
struct TCommandLineCase {
  std::vector<std::string> args;
  TFrameMode frame;
  TRunMode run;
  bool startFlag;
  std::string startPage;
  // The test uses its length: one error box is expected for each entry, and an empty list means
  // that start-up tries no page.
  std::vector<std::string> opened;  // "DEFAULT": the default page path
  std::string runState;
};

// Options apply from left to right and a later one replaces what an earlier one set: "/C" then
// "/S" ends as SingleDocument and Running, "-S/C" as MultiDocument and Offscan. Case does not
// matter, and "/Single" acts like "/S". Offscan without a page name opens nothing, not even the
// default page. Of several names the last is kept, while a flag set by an earlier .lnx name stays
// set.
TEST_F(tav32AppTest, CommandLineChoosesFrameRunModeAndFirstPage) {
  // 304 characters, more than the 260 a path buffer holds with its terminator.
  std::string longName = std::string(300, 'n') + ".lnx";
  const TCommandLineCase cases[] = {
      {{}, MultiDocument, Running, false, "", {"DEFAULT"}, "Running"},
      {{"/C"}, MultiDocument, Offscan, false, "", {}, "Offscan"},
      {{"/C", "page.lnx"}, MultiDocument, Offscan, true, "page.lnx", {"page.lnx"}, "Offscan"},
      {{"/s"}, SingleDocument, Running, false, "", {"DEFAULT"}, "Running"},
      {{"-S"}, SingleDocument, Running, false, "", {"DEFAULT"}, "Running"},
      {{"/Single"}, SingleDocument, Running, false, "", {"DEFAULT"}, "Running"},
      {{"/C", "/S"}, SingleDocument, Running, false, "", {"DEFAULT"}, "Running"},
      {{"/C /S"}, SingleDocument, Running, false, "", {"DEFAULT"}, "Running"},
      {{"-S/C"}, MultiDocument, Offscan, false, "", {}, "Offscan"},
      {{"/S/C"}, MultiDocument, Running, false, "/S/C", {"DEFAULT"}, "Running"},  // a path, not options
      {{"/X", "=5"}, MultiDocument, Running, false, "", {"DEFAULT"}, "Running"},
      {{"Plant.Lnx"}, MultiDocument, Running, true, "Plant.Lnx", {"Plant.Lnx"}, "Running"},
      {{"notes.txt"}, MultiDocument, Running, false, "notes.txt", {"DEFAULT"}, "Running"},
      {{"a.lnx", "b.txt"}, MultiDocument, Running, true, "b.txt", {"b.txt"}, "Running"},
      {{"/home/op/pages/Boiler.LNX"},
       MultiDocument,
       Running,
       true,
       "/home/op/pages/Boiler.LNX",
       {"/home/op/pages/Boiler.LNX"},
       "Running"},
      {{"-m", "pages/Boiler.lnx"},
       MultiDocument,
       Running,
       true,
       "pages/Boiler.lnx",
       {"pages/Boiler.lnx"},
       "Running"},
      {{longName}, MultiDocument, Running, false, "", {"DEFAULT"}, "Running"},  // refused, never cut
  };
  for (const TCommandLineCase& c : cases) {
    // Each argument is cut to 40 characters so that the long name does not swamp a failure
    // message.
    std::string label = "args:";
    for (auto& a : c.args) label += " [" + a.substr(0, 40) + "]";
    // Has to come before the constructor, which is where the command line is parsed.
    Args(c.args);
    tav32App app;
    app.InitInstance();
    EXPECT_EQ(app.FrameMode, c.frame) << label;
    EXPECT_EQ(app.RunMode, c.run) << label;
    EXPECT_EQ(app.StartPageFlag, c.startFlag) << label;
    EXPECT_EQ(std::string(app.StartPage), c.startPage) << label;
    // none of these pages exists: each page opened is an error box, and nothing stays open
    EXPECT_EQ(BoxesSaying("Unable to open document."), c.opened.size()) << label;
    EXPECT_TRUE(app.GetDocManager()->GetDocuments().empty()) << label;
    // The list outlives the app of this pass, so without clearing it the next row would count
    // these boxes too.
    boxes.clear();
    // The document manager's mode must equal the TFrameMode number plus 4, so renumbering either
    // side breaks this.
    EXPECT_EQ(app.GetDocManager()->GetMode(), c.frame + 4) << label;
    ASSERT_NE(app.RunStatePane, nullptr);
    EXPECT_EQ(app.RunStatePane->GetText(), c.runState) << label;
    ASSERT_NE(app.Devices, nullptr) << label;
    EXPECT_EQ(app.Devices->GetRunMode(), c.run) << label;
  }
  // a path on an existing file is a name whole, even with blanks or a leading "-"
  std::string odd = reg.Dir() + "/-my page.lnx";
  // The file may stay empty; that it exists is what makes the whole argument count as a name.
  FILE* f = std::fopen(odd.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  Args({odd});
  // InitInstance is not called, so the flag and name checked here come from the constructor alone.
  tav32App app;
  EXPECT_TRUE(app.StartPageFlag);
  EXPECT_EQ(std::string(app.StartPage), odd);
}

TEST_F(tav32AppTest, StartUpShowsItsStepsAndFallsBackForUnreadableDirectories) {
  {
    tav32App app;
    app.InitInstance();
    ASSERT_NE(Splash, nullptr);
    EXPECT_EQ(Splash->GetText(), "Loading Complete");
    EXPECT_EQ(Splash->GetPercentDone(), 100);
    EXPECT_EQ(GetPageTemplatesDirectory(), DataDir() + "LNX/");
    ASSERT_NE(app.GetMainWindow(), nullptr);
    EXPECT_EQ(app.GetMainWindow()->GetCaption(), "Tavrel for Windows NT");
    // This style is what lets the window take files dropped on it.
    EXPECT_TRUE(app.GetMainWindow()->GetExStyle() & WS_EX_ACCEPTFILES);
    // a 300-character LNXDir cannot be read: the program directory stands in
    ASSERT_TRUE(app.RegWriteString("LNXDir", "Directories", std::string(300, 'd').c_str()));
    ASSERT_TRUE(app.RegWriteString("DefaultPage", "Defaults", "Main.lnx"));
    // Reads the registry again; without this call the directories found by InitInstance would
    // still be in use.
    app.ReadPageDirectories();
    EXPECT_EQ(GetPageTemplatesDirectory(), app.ProgramDirectory);
    EXPECT_EQ(std::string(app.DefaultPagePath), app.ProgramDirectory + "Main.lnx");
    // a readable directory whose path with the page name would not fit leaves no default page
    ASSERT_TRUE(app.RegWriteString("LNXDir", "Directories", ("/" + std::string(250, 'd') + "/").c_str()));
    app.ReadPageDirectories();
    EXPECT_STREQ(app.DefaultPagePath, "");
    // The name survives although the path is emptied.
    EXPECT_STREQ(app.DefaultPageName, "Main.lnx");
    // no DefaultPage: "Default.lnx"
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, (app.BaseKey + "Defaults").c_str(), 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    RegDeleteValue(key, "DefaultPage");
    RegCloseKey(key);
    ASSERT_TRUE(app.RegWriteString("LNXDir", "Directories", "/srv/lnx/"));
    app.ReadPageDirectories();
    // The fallback name has a capital D, unlike the "default.lnx" written at first start, so the
    // two sources can be told apart.
    EXPECT_STREQ(app.DefaultPagePath, "/srv/lnx/Default.lnx");
  }
  // Checked outside the braces, because the splash has to be gone once the app is destroyed.
  EXPECT_EQ(Splash, nullptr);
}

TEST_F(tav32AppTest, ClosingIsRefusedSilentlyOrAsked) {
  // Gives InitInstance a page it can open, so that no error box gets into the counts below.
  WriteDefaultPage();
  tav32App app;
  // one device that keeps trying to reach its PLC until it is stopped
  ConfigureDevice(LoopbackDevice("modbus/tcp", RefusingPort(), 1, 10));
  app.InitInstance();
  ASSERT_NE(app.Devices->GetDevice(0), nullptr);
  // Asks the device afresh at each call, so the same check serves before and after the stop.
  auto stopped = [&] { return app.Devices->GetDevice(0)->GetState() == dsStopped; };
  // Written after start-up and still obeyed, so CanClose looks at the setting when it is called.
  ASSERT_TRUE(app.RegWriteInt("UserCanExit", "Defaults", 0));
  EXPECT_FALSE(app.CanClose());
  EXPECT_TRUE(boxes.empty());
  // the value missing: allowed, after the question
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, (app.BaseKey + "Defaults").c_str(), 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  RegDeleteValue(key, "UserCanExit");
  RegCloseKey(key);
  answer = [](const std::string&) { return IDNO; };
  EXPECT_FALSE(app.CanClose());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Are you sure you want to exit ?");
  EXPECT_EQ(boxes[0].caption, "Tavrel for Windows NT");
  EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION);
  // Answering no must leave the device running.
  EXPECT_FALSE(stopped());
  answer = [](const std::string&) { return IDYES; };
  EXPECT_TRUE(app.CanClose());
  // CanClose itself stops the devices once the answer is yes, while the main window still exists.
  EXPECT_TRUE(stopped());
  // the main window's close goes through the same question
  HWND main = app.GetMainWindow()->GetHandle();
  app.GetMainWindow()->SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsWindow(main));
}

// The phase at start may be 0 or 1, so the checks are relative to the first reading. Two flips
// must restore it.
TEST_F(tav32AppTest, BlinkPhaseFlipsBetweenZeroAndOne) {
  tav32App app;
  uint8_t first = app.GetFlash();
  EXPECT_LE(first, 1);
  app.ToggleFlash();
  EXPECT_EQ(app.GetFlash(), first == 1 ? 0 : 1);
  app.ToggleFlash();
  EXPECT_EQ(app.GetFlash(), first);
}

}  // namespace
