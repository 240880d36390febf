/*
 * Supplies page tests with streamable controls, page files and a scratch directory.
 * RegisterTestControls makes the control classes known to the streaming code, and WriteTestPage
 * calls it before it fills a document and commits it to disk.
 */
#include "PageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pages/LNXDocument.h"
#include "pages/PageClasses.h"

// Delegates to the default constructor, which counts the instance in Live to match the
// destructor's decrement.
TestControl::TestControl(int32_t l, int32_t t, int32_t r, int32_t b, const char* description)
    : TestControl() {
  SetRect(TRect(l, t, r, b));
  SetDescription(description);
}

void TestControl::ExportCSV(std::string& line) const {
  line = "TC," + std::to_string(rect_.left) + "," + std::to_string(rect_.top) + "," + std::to_string(Value) +
         "," + CsvField(GetDescription());
}

// Must take the fields in the order Write stores them: base object, number, text.
void TestControl::Streamer::Read(TestControl& c, ipstream& is, uint32_t) {
  QORCtrl::ReadBaseObject(c, is);
  c.Value = is.ReadInt();
  c.Text = is.ReadString(50);
}

void TestControl::Streamer::Write(const TestControl& c, opstream& os) {
  QORCtrl::WriteBaseObject(c, os);
  os.WriteInt(c.Value);
  os.WriteString(c.Text);
}

void RegisterTestControls() {
  RegisterPageClasses();
  // The static's initialiser runs once even with concurrent callers, so the classes are not
  // registered again on later calls.
  static const bool once = [] {
    RegisterStreamableClass(TStreamableClass::Make<TestControl, TestControl::Streamer>("TestControl"));
    RegisterStreamableClass(
        TStreamableClass::Make<TestWindowControl, TestWindowControl::Streamer>("TestWindowControl"));
    // Shares the parent's streamer because it adds no fields of its own.
    RegisterStreamableClass(
        TStreamableClass::Make<TestImageControl, TestWindowControl::Streamer>("TestImageControl"));
    return true;
  }();
  (void)once;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-pages-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern itself, which is why pattern holds the real path
  // afterwards.
  char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  path_ = pattern;
  setenv("TAVREL_REGISTRY", File("registry.reg").c_str(), 1);
}

TempDir::~TempDir() {
  // The error_code form reports failure without throwing, as an exception leaving a destructor
  // would end the program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> ShapesPicture(std::string fixtures) {
  // Swaps the folder just above fixtures for pages: /t/store/fixtures becomes /t/pages/fixtures.
  // The path must contain /fixtures below another folder.
  const size_t folder = fixtures.rfind('/', fixtures.rfind("/fixtures") - 1);
  fixtures.replace(folder, fixtures.rfind("/fixtures") - folder, "/pages");
  return ReadFileBytes(fixtures + "/shapes.emf");
}

// A file that cannot be opened gives an empty vector, just like an empty file.
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteTestPage(const std::string& path, const std::function<void(LNXDocument&)>& fill) {
  RegisterTestControls();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  LNXDocument page;
  page.SetDocPath(path.c_str());
  if (fill) fill(page);
  // On failure ASSERT_TRUE leaves only this function; the calling test carries on with the failure
  // recorded.
  ASSERT_TRUE(page.Commit(true)) << path;
}
