#pragma once
// Test-only controls, a view that records the document's notifications, and a temporary directory
// for page files (which also points TAVREL_REGISTRY at a file of its own).
#include <bit>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "pages/QORCtrl.h"
#include "pages/QORWCtrl.h"
#include "platform/docview/View.h"

// A link-like control with one number and one text of its own. Registered as "TestControl".
class TestControl : public QORCtrl {
 public:
  TestControl() : QORCtrl(ColorLink) { ++Live; }
  explicit TestControl(TStreamableInit) : TestControl() {}
  TestControl(int32_t l, int32_t t, int32_t r, int32_t b, const char* description = "");
  ~TestControl() override { --Live; }

  void ExportCSV(std::string& line) const override;
  void Update(QORDrawContext& dc) override {
    ++Updates;
    ForcedUpdates += dc.Force != 0;
  }
  void Draw(QORDrawContext&) override { ++Draws; }

  int32_t Value = 0;
  int Updates = 0, ForcedUpdates = 0, Draws = 0;
  std::string Text;
  static inline int Live = 0;  // instances alive

  struct Streamer {
    static constexpr uint32_t ClassVersion = 4;
    static void Read(TestControl& c, ipstream& is, uint32_t version);
    static void Write(const TestControl& c, opstream& os);
  };
};

// A window control that counts what the document asks of it. "TestWindowControl" (0x7100).
class TestWindowControl : public QORWCtrl {
 public:
  TestWindowControl() : TestWindowControl(PushButton) {}
  explicit TestWindowControl(TStreamableInit) : TestWindowControl() {}

  void ExportCSV(std::string& line) const override { line = "TW," + CsvField(GetDescription()); }
  void DoCreate(TWindow* view) override {
    ++Created;
    View = view;
  }
  void DoAddToolTip(TWindow*) override { ++ToolTips; }
  void DoDestroy() override { ++Destroyed; }
  void DoExecute(tav32App&) override { ++Executed; }
  void DoDisable() override { ++Disabled; }
  void DoEnable() override { ++Enabled; }

  int Created = 0, ToolTips = 0, Destroyed = 0, Executed = 0, Disabled = 0, Enabled = 0;
  TWindow* View = nullptr;

  struct Streamer {
    static constexpr uint32_t ClassVersion = 4;
    static void Read(TestWindowControl& c, ipstream& is, uint32_t) { QORCtrl::ReadBaseObject(c, is); }
    static void Write(const TestWindowControl& c, opstream& os) { QORCtrl::WriteBaseObject(c, os); }
  };

 protected:
  explicit TestWindowControl(int32_t type) : QORWCtrl(type) {}
};

// "TestImageControl" (0x7600).
class TestImageControl : public TestWindowControl {
 public:
  TestImageControl() : TestWindowControl(ImageLink) {}
  explicit TestImageControl(TStreamableInit) : TestImageControl() {}
};

// Registers the three test classes (once per process).
void RegisterTestControls();

class RecordingView : public TView {
 public:
  using TView::TView;
  bool VnNotify(int event, LPARAM item) override {
    Events.emplace_back(event, item);
    return true;
  }
  std::vector<std::pair<int, LPARAM>> Events;
};

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Builds page files byte by byte, in the current (32-bit) or the old (16-bit) form.
struct PageBytes {
  std::vector<uint8_t> b;
  bool old = false;
  static PageBytes Current() {
    PageBytes p;
    p.Raw({':', 0x01, 0x01, 0x00, 0x00});
    return p;
  }
  static PageBytes Old() {
    PageBytes p;
    p.old = true;
    return p;
  }
  PageBytes& Raw(std::initializer_list<int> v) {
    for (int x : v) b.push_back(uint8_t(x));
    return *this;
  }
  PageBytes& Word(uint32_t v) {
    Raw({int(v & 0xFF), int((v >> 8) & 0xFF)});
    if (!old) Raw({int((v >> 16) & 0xFF), int(v >> 24)});
    return *this;
  }
  PageBytes& Version(uint32_t v) { return old ? *this : Word(v); }
  // Four bytes whatever the stream version: colours, floats, points.
  PageBytes& Raw4(uint32_t v) {
    return Raw({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
  }
  PageBytes& Float(float f) { return Raw4(std::bit_cast<uint32_t>(f)); }
  PageBytes& Byte(int v) { return Raw({v}); }
  PageBytes& Word16(uint16_t v) { return Raw({v & 0xFF, v >> 8}); }
  PageBytes& Text(const std::string& s) {
    Word(uint32_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  PageBytes& Name(const std::string& s) {
    if (old) {
      Raw({int(s.size())});
      b.insert(b.end(), s.begin(), s.end());
      return *this;
    }
    return Text(s);
  }
  PageBytes& Base(int32_t type, TRect r, const std::string& description) {
    return Version(4)
        .Word(uint32_t(type))
        .Word(r.left)
        .Word(r.top)
        .Word(r.right)
        .Word(r.bottom)
        .Text(description);
  }
  PageBytes& Settings(uint32_t classVersion = 4, const std::string& home = "<none>",
                      const std::string& title = "") {
    Raw({'['}).Name("QORPageLink").Version(classVersion).Base(0, TRect(10, 10, 120, 40), "");
    Text(home);
    for (int i = 0; i < 4; ++i) Text("<none>");
    return Text(title).Raw({']'});
  }
  PageBytes& Control(int32_t value, const std::string& description, const std::string& name = "TestControl",
                     int32_t storedType = ColorLink) {
    Raw({0x02, '['})
        .Name(name)
        .Version(4)
        .Base(storedType, TRect(value, value, value + 10, value + 10), description);
    return Word(uint32_t(value)).Text("").Raw({']'});
  }
};

// Writes a page file: the page settings and controls that fill gives it (the classes registered).
class LNXDocument;
void WriteTestPage(const std::string& path, const std::function<void(LNXDocument&)>& fill = {});

// Whole files as bytes.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// The pages' picture fixture shapes.emf (320 x 240), given any test folder's fixtures directory.
std::vector<uint8_t> ShapesPicture(std::string fixtures);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
