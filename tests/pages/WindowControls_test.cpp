/*
 * Checks the window controls of a page from two sides: how they are stored and what they do when
 * operated. The record tests build byte streams by hand or through the page stream, read them back
 * and compare fields, defaults, copies and CSV lines. The action tests start the application with
 * a device connected to a local Modbus/TCP server, call the controls directly without opening a
 * window for them, and judge the result by the write requests the server has logged and the
 * message boxes the fixture has recorded. That log grows throughout a test, so expected counts are
 * cumulative.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "pages/QORImageLink.h"
#include "pages/QORMultiStateButton.h"
#include "pages/QORNumericEdit.h"
#include "pages/QORPLButton.h"
#include "pages/QORPushButton.h"
#include "pages/QORWExecButton.h"
#include "pages/WindowControlClasses.h"
#include "platform/window/Application.h"
#include "plc/QORPLCArray.h"
#include "shell/AppFixture.h"
#include "shell/TStatusMessage.h"
#include "shell/tav32App.h"
#include "support/DeviceTestSupport.h"
#include "support/ModbusFaultServer.h"

namespace {

// A record written field by field from the page file's byte layout.
struct Record {
  // Each writer appends to this one stream and returns the record, so a chain of calls reads in
  // the order of the bytes. Order and width matter: the stream holds no field names, and one wrong
  // width shifts everything after it.
  opstream os;
  Record& U32(uint32_t v) {
    os.WriteWord32(v);
    return *this;
  }
  Record& I16(int16_t v) {
    os.WriteWord16(uint16_t(v));
    return *this;
  }
  Record& Byte(uint8_t v) {
    os.WriteByte(v);
    return *this;
  }
  Record& F32(float v) {
    // The float's four bytes are copied as they lie in memory, without conversion.
    os.WriteBytes(&v, 4);
    return *this;
  }
  Record& Str(const std::string& s) {
    os.WriteString(s);
    return *this;
  }
  // The base control: level version 4, type code, rectangle, description.
  Record& Base(int32_t type, const std::string& description) {
    // The four rectangle words are left, top, right and bottom, which the readers' tests expect
    // back as TRect(10, 20, 110, 70).
    return U32(4).U32(uint32_t(type)).U32(10).U32(20).U32(110).U32(70).Str(description);
  }
  // The window-control level of the given level version.
  Record& WindowLevel(uint32_t level, int32_t type) {
    // The three words after the base are security level 3, cursor style 124 and focus style 113.
    // Level 4 adds two 32-bit flags, confirmation and show tool tip, ahead of the tool-tip text. A
    // level 3 record goes straight to the text, so a reader that ignored the level would take text
    // bytes for flags.
    U32(level).Base(type, "desc").I16(3).I16(124).I16(113);
    if (level >= 4) U32(1).U32(1);
    return Str("tip");
  }
};

// Reads a control from the record and proves that exactly the record's bytes were consumed. A
// known word is appended first; if the reader stops short or runs over, the next word read is not
// that value. The record is changed by this, so each one is built for a single read.
template <class T>
void ReadRecord(T& control, Record& r, uint32_t classVersion, uint32_t trailer = 0xCAFEF00D) {
  r.U32(trailer);
  ipstream is(r.os.Bytes());
  T::Streamer::Read(control, is, classVersion);
  ASSERT_TRUE(is.good());
  EXPECT_EQ(is.ReadWord32(), trailer) << "the record was not read to its end";
}

TEST(WindowControlRecords, NewControlsHaveTheirDefaults) {
  QORPushButton push;
  QORPLButton link;
  QORWExecButton exec;
  QORMultiStateButton multi;
  // The list is typed by the common base class, so the four different buttons can share one loop
  // of checks.
  for (QORWCtrl* c : std::initializer_list<QORWCtrl*>{&push, &link, &exec, &multi}) {
    EXPECT_EQ(c->GetCursorStyle(), CursorHandPoint);
    EXPECT_EQ(c->GetFocusStyle(), FocusDefault);
    EXPECT_EQ(c->GetSecurityLevel(), 0);
    EXPECT_EQ(c->GetConfirmation(), 0);
    EXPECT_EQ(c->GetShowToolTip(), 0);
    EXPECT_STREQ(c->GetToolTipText(), "");
    EXPECT_TRUE(c->IsWindowControl());
  }
  EXPECT_EQ(push.GetType(), 0x7100);
  EXPECT_EQ(multi.GetType(), 0x7200);
  EXPECT_EQ(link.GetType(), 0x7300);
  EXPECT_EQ(exec.GetType(), 0x7400);
  EXPECT_STREQ(push.GetTitle(), "PB");
  EXPECT_STREQ(link.GetTitle(), "PLB");
  EXPECT_STREQ(exec.GetTitle(), "WEB");
  EXPECT_STREQ(link.GetTarget(), "<none>");
  EXPECT_STREQ(exec.GetCommand(), "");
  for (QORFaceButton* b : std::initializer_list<QORFaceButton*>{&push, &link, &exec}) {
    EXPECT_STREQ(b->GetUpFace(), "<none>");
    EXPECT_STREQ(b->GetDownFace(), "<none>");
    EXPECT_EQ(b->GetFaceStyle(), FaceStandard);
  }
  EXPECT_EQ(multi.StateCount, 2);
  EXPECT_EQ(multi.FaceStyle, FaceUserFile);
  // -1 stands for no current state, which is what a button has before a value has been polled.
  EXPECT_EQ(multi.GetCurrentState(), -1);
  for (auto& face : multi.StateFaces) EXPECT_STREQ(face, "<none>");
}

TEST(WindowControlRecords, HandMadeRecordsOfEveryVersionReadWithEveryField) {
  struct Case {
    uint32_t classVersion, level;
    uint8_t bit;        // expected
    const char* title;  // expected
    // Also the expected show-tool-tip flag, since WindowLevel writes 1 for both at level 4 and
    // neither at level 3.
    int32_t confirmation;
  } cases[] = {
      {4, 4, 5, "Go", 1}, {3, 4, 5, "Go", 1}, {2, 4, 5, "", 1},  // no title before version 3
      {1, 4, 0, "", 1},                                          // no bit before version 2
      {4, 3, 5, "Go", 0},                                        // level 3: no confirmation or tool-tip flag
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class version " << c.classVersion << " level " << c.level);
    Record r;
    // Device 2, memory type and address 40 come first, then the bit number where the class version
    // has one.
    r.WindowLevel(c.level, PushButton).U32(2).U32(mtAnalog16).U32(40);
    if (c.classVersion >= 2) r.Byte(5);
    // The up value is stored before the down value, then the face style and the two face names.
    r.F32(1.5f).F32(-2.25f).I16(102).Str("UP.WMF").Str("DOWN.WMF");
    if (c.classVersion >= 3) r.Str("Go");
    QORPushButton b;
    ReadRecord(b, r, c.classVersion);
    EXPECT_EQ(b.GetRect(), TRect(10, 20, 110, 70));
    EXPECT_STREQ(b.GetDescription(), "desc");
    EXPECT_EQ(b.GetSecurityLevel(), 3);
    EXPECT_EQ(b.GetCursorStyle(), 124);
    EXPECT_EQ(b.GetFocusStyle(), 113);
    EXPECT_EQ(b.GetConfirmation(), c.confirmation);
    EXPECT_EQ(b.GetShowToolTip(), c.confirmation);
    EXPECT_STREQ(b.GetToolTipText(), "tip");
    EXPECT_EQ(b.Device, 2);
    EXPECT_EQ(b.MemoryType, mtAnalog16);
    EXPECT_EQ(b.Address, 40);
    EXPECT_EQ(b.Bit, c.bit);
    EXPECT_EQ(b.UpValue, 1.5f);
    EXPECT_EQ(b.DownValue, -2.25f);
    EXPECT_EQ(b.GetFaceStyle(), 102);
    EXPECT_STREQ(b.GetUpFace(), "UP.WMF");
    EXPECT_STREQ(b.GetDownFace(), "DOWN.WMF");
    EXPECT_STREQ(b.GetTitle(), c.title);
  }

  // Version 2 ends after the down face, so the title must come back empty instead of being read
  // from the trailer.
  for (uint32_t version : {4u, 2u}) {
    Record r;
    r.WindowLevel(4, PageLinkButton).I16(101).Str("NEXT.LNX").Str("U").Str("D");
    if (version >= 3) r.Str("Next");
    QORPLButton link;
    ReadRecord(link, r, version);
    EXPECT_EQ(link.GetFaceStyle(), 101);
    EXPECT_STREQ(link.GetTarget(), "NEXT.LNX");
    EXPECT_STREQ(link.GetUpFace(), "U");
    EXPECT_STREQ(link.GetDownFace(), "D");
    EXPECT_STREQ(link.GetTitle(), version >= 3 ? "Next" : "");
  }

  Record r;
  // The fields are face style, command, up face, down face and title; the command takes the place
  // that the target has in a page link record.
  r.WindowLevel(4, WinExecButton).I16(103).Str("/usr/bin/true").Str("U").Str("D").Str("Run");
  QORWExecButton exec;
  ReadRecord(exec, r, 4);
  EXPECT_STREQ(exec.GetCommand(), "/usr/bin/true");
  EXPECT_STREQ(exec.GetTitle(), "Run");
}

// The control has room for four states, but a file can claim another count. With 6 stored, four
// are kept and the other two name and value pairs must still be read past, or the trailer check in
// ReadRecord fails. A stored -2 counts as 0 and no pairs follow it.
TEST(WindowControlRecords, MultistateRecordsKeepAtMostFourStatesAndStayInStep) {
  struct Case {
    int16_t stored;
    int16_t kept;
  } cases[] = {{3, 3}, {4, 4}, {6, 4}, {0, 0}, {-2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    for (uint32_t version : {4u, 1u}) {
      Record r;
      r.WindowLevel(4, MultiStateButton).U32(1).U32(mtAnalog16).U32(7);
      if (version >= 2) r.Byte(9);
      r.I16(102).I16(c.stored);
      // The loop runs to the stored count and not the kept one, so the surplus pairs really are in
      // the stream. State i gets the value 10 * (i + 1): 10, 20, 30 and so on.
      for (int i = 0; i < c.stored; ++i) r.Str("S" + std::to_string(i) + ".WMF").F32(10.0f * (i + 1));
      QORMultiStateButton b;
      ReadRecord(b, r, version);
      EXPECT_EQ(b.StateCount, c.kept);
      EXPECT_EQ(b.Bit, version >= 2 ? 9 : 0);
      for (int i = 0; i < c.kept; ++i) {
        EXPECT_EQ(b.StateFaces[i], "S" + std::to_string(i) + ".WMF");
        EXPECT_EQ(b.StateValues[i], 10.0f * (i + 1));
      }
    }
  }
}

TEST(WindowControlRecords, EveryClassRoundTripsThroughAPageStream) {
  // The classes are registered before reading, because ReadControlEntry has to create each control
  // from what the stream says about its class.
  RegisterWindowControlClasses();
  QORPushButton push;
  push.SetRect(TRect(1, 2, 300, 400));
  push.SetDescription("pump");
  push.SetToolTipText("Start the pump");
  push.SetSecurityLevel(2);
  push.SetConfirmation(1);
  push.SetShowToolTip(1);
  push.Device = 3;
  push.MemoryType = mtIEEEFloat;
  push.Address = 99;
  push.Bit = 15;
  push.UpValue = 0.5f;
  push.DownValue = 7.25f;
  push.SetUpFace("A.WMF");
  push.SetTitle("Start");
  QORMultiStateButton multi;
  multi.StateCount = 4;
  for (int i = 0; i < 4; ++i) {
    multi.StateValues[i] = float(i) - 1.5f;
    CopyField(multi.StateFaces[i], ("F" + std::to_string(i)).c_str());
  }
  QORPLButton link;
  link.SetTarget("OTHER.LNX");
  QORWExecButton exec;
  // The blank is part of the command and has to survive storage as one string.
  exec.SetCommand("/bin/program name");

  opstream os;
  // The four entries are written back to back, so the reads below must follow the same order, and
  // one that is read to the wrong length spoils those after it.
  for (QORCtrl* c : std::initializer_list<QORCtrl*>{&push, &multi, &link, &exec}) WriteControlEntry(os, *c);
  ipstream is(os.Bytes());
  auto p = ReadControlEntry(is);
  auto m = ReadControlEntry(is);
  auto l = ReadControlEntry(is);
  auto e = ReadControlEntry(is);
  ASSERT_TRUE(is.good());
  auto* pb = dynamic_cast<QORPushButton*>(p.get());
  auto* mb = dynamic_cast<QORMultiStateButton*>(m.get());
  auto* lb = dynamic_cast<QORPLButton*>(l.get());
  auto* eb = dynamic_cast<QORWExecButton*>(e.get());
  // Checked with ASSERT because the lines below dereference all four pointers, and a failed cast
  // gives null.
  ASSERT_TRUE(pb && mb && lb && eb);
  EXPECT_EQ(pb->GetRect(), push.GetRect());
  EXPECT_STREQ(pb->GetDescription(), "pump");
  EXPECT_STREQ(pb->GetToolTipText(), "Start the pump");
  EXPECT_EQ(pb->GetSecurityLevel(), 2);
  EXPECT_EQ(pb->GetConfirmation(), 1);
  EXPECT_EQ(pb->GetShowToolTip(), 1);
  EXPECT_EQ(pb->Device, 3);
  EXPECT_EQ(pb->MemoryType, mtIEEEFloat);
  EXPECT_EQ(pb->Address, 99);
  EXPECT_EQ(pb->Bit, 15);
  EXPECT_EQ(pb->UpValue, 0.5f);
  EXPECT_EQ(pb->DownValue, 7.25f);
  EXPECT_STREQ(pb->GetUpFace(), "A.WMF");
  EXPECT_STREQ(pb->GetTitle(), "Start");
  EXPECT_EQ(mb->StateCount, 4);
  // Value 3 was set to 3 - 1.5 = 1.5.
  EXPECT_EQ(mb->StateValues[3], 1.5f);
  EXPECT_STREQ(mb->StateFaces[2], "F2");
  EXPECT_EQ(mb->GetCurrentState(), -1);
  EXPECT_STREQ(lb->GetTarget(), "OTHER.LNX");
  EXPECT_STREQ(eb->GetCommand(), "/bin/program name");

  // What nobody changed is written back byte for byte.
  opstream again;
  // The pointers are views into the controls still owned by p, m, l and e, so those must live
  // until this loop is done.
  for (auto* c : std::initializer_list<QORCtrl*>{pb, mb, lb, eb}) WriteControlEntry(again, *c);
  EXPECT_EQ(again.Bytes(), os.Bytes());
}

TEST(WindowControlRecords, NumericEditAndImageLinkRecordsReadWithEveryField) {
  Record r;
  // After the window level come device, memory type and address, then the menu, clear-on-leaving
  // and update settings, then the low and high range limits.
  r.WindowLevel(4, NumericEdit).U32(6).U32(mtIEEEFloat).U32(300).U32(1).U32(1).U32(2).F32(-5.5f).F32(250.25f);
  QORNumericEdit e;
  ReadRecord(e, r, 4);
  EXPECT_EQ(e.Device, 6);
  EXPECT_EQ(e.MemoryType, mtIEEEFloat);
  EXPECT_EQ(e.Address, 300);
  EXPECT_EQ(e.EnableMenu, 1);
  EXPECT_EQ(e.ClearOnLeaving, 1);
  EXPECT_EQ(e.EnableUpdate, 2);
  EXPECT_EQ(e.RangeLow, -5.5f);
  EXPECT_EQ(e.RangeHigh, 250.25f);
  // The text is not part of the record, so it keeps its starting value after a read.
  EXPECT_STREQ(e.Text, "0");
  EXPECT_EQ(e.GetSecurityLevel(), 3);

  Record p;
  // A name longer than the field is cut to 259 characters. The remaining 41 are still consumed,
  // since ReadRecord finds the trailer where it should be.
  p.WindowLevel(4, ImageLink).Str(std::string(300, 'p'));
  QORImageLink l;
  ReadRecord(l, p, 4);
  EXPECT_EQ(std::string(l.GetPictureFile()), std::string(259, 'p'));
  EXPECT_EQ(l.GetCursorStyle(), 124);

  QORNumericEdit fresh;
  EXPECT_EQ(fresh.GetCursorStyle(), CursorHandPoint);
  EXPECT_EQ(fresh.RangeHigh, 100.0f);
  QORImageLink plain;
  // Unlike the buttons and the numeric edit, an image link starts with the arrow cursor; a stored
  // style replaces it, as the 124 above shows.
  EXPECT_EQ(plain.GetCursorStyle(), CursorArrow);
  EXPECT_STREQ(plain.GetPictureFile(), "");
}

TEST(WindowControlRecords, CsvLines) {
  QORPushButton push;
  push.SetRect(TRect(1, 2, 3, 4));
  push.Device = 5;
  push.MemoryType = mtAnalog32;
  push.Address = 6;
  // The comma in the description forces quotes round that field, so the line still splits into the
  // right number of columns.
  push.SetDescription("a, b");
  QORMultiStateButton multi;
  multi.SetRect(TRect(1, 2, 3, 4));
  multi.Address = 8;
  multi.SetDescription("m");
  QORPLButton link;
  link.SetRect(TRect(1, 2, 3, 4));
  link.SetTarget("P.LNX");
  QORWExecButton exec;
  exec.SetRect(TRect(1, 2, 3, 4));
  exec.SetCommand("/bin/x");
  exec.SetDescription("d");
  std::string line;
  push.ExportCSV(line);
  // The columns are tag, rectangle, device, memory type, address and description. The same string
  // is passed to each export, which replaces its contents and does not append.
  EXPECT_EQ(line, "PB,1,2,3,4,5,2,6,\"a, b\"");
  multi.ExportCSV(line);
  EXPECT_EQ(line, "MSB,1,2,3,4,0,0,8,m");
  link.ExportCSV(line);
  // A page link has its target where the others have device, type and address. An empty
  // description still leaves its comma, so the column count stays the same.
  EXPECT_EQ(line, "PLB,1,2,3,4,P.LNX,");
  exec.ExportCSV(line);
  EXPECT_EQ(line, "WEB,1,2,3,4,/bin/x,d");
  QORNumericEdit edit;
  edit.SetRect(TRect(1, 2, 3, 4));
  edit.Device = 1;
  edit.MemoryType = mtIEEEFloat;
  edit.Address = 9;
  edit.ExportCSV(line);
  EXPECT_EQ(line, "SNE,1,2,3,4,1,3,9,");
  QORImageLink image;
  image.SetRect(TRect(1, 2, 3, 4));
  image.SetPictureFile("TANK.WMF");
  image.SetDescription("tank");
  image.ExportCSV(line);
  EXPECT_EQ(line, "IL,1,2,3,4,TANK.WMF,tank");
}

TEST(WindowControlRecords, CopiesKeepEveryStoredFieldAndStartAfresh) {
  QORMultiStateButton multi;
  multi.StateCount = 3;
  multi.StateValues[2] = 30;
  multi.SetToolTipText("t");
  // The last value is runtime state: the copy must take the stored fields but begin again at value
  // 0 and no current state, so that it does not pass for a control already polled.
  multi.SetLastValue(20);
  QORMultiStateButton copy(multi);
  EXPECT_EQ(copy.StateCount, 3);
  EXPECT_EQ(copy.StateValues[2], 30);
  EXPECT_STREQ(copy.GetToolTipText(), "t");
  EXPECT_EQ(copy.GetLastValue(), 0);
  EXPECT_EQ(copy.GetCurrentState(), -1);
}

// Converting an out-of-range float or a NaN straight to an integer is undefined in C++, so these
// inputs need explicit handling: too large or too small goes to the nearest limit, NaN to 0.
// Values in range are cut towards zero, so -2.7 gives -2 and not -3.
TEST(WindowControlValues, FloatsBecomeIntegersWithoutTheirFractionSaturated) {
  struct Case {
    float value;
    int32_t expected;
  } cases[] = {
      {2.7f, 2},
      {-2.7f, -2},
      {0.0f, 0},
      {3e9f, INT32_MAX},
      {-3e9f, INT32_MIN},
      {std::numeric_limits<float>::infinity(), INT32_MAX},
      {-std::numeric_limits<float>::infinity(), INT32_MIN},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {2147483520.0f, 2147483520},  // the largest float below 2^31
  };
  for (const Case& c : cases) EXPECT_EQ(QORWCtrl::ToInt32(c.value), c.expected) << c.value;
}

// The operator's road through a real device table against a Modbus/TCP peer that logs requests.
class WindowControlActions : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    WriteDefaultPage();  // opened at start: no box about a missing page among the ones counted here
    // The device table must be in place before the application starts, because InitInstance builds
    // its devices from it.
    ConfigureDevice(LoopbackDevice("modbus/tcp", server.Service(), 1, 20, 100, 2000));
    app = std::make_unique<tav32App>();
    app->InitInstance();
    ASSERT_NE(app->Devices, nullptr);
    // The first successful read shows that the device is talking to the server, so a write missing
    // later cannot be blamed on a connection still being made.
    ASSERT_TRUE(WaitUntil(
        [&] {
          QORResults r(256, 0);
          return app->Devices->Read(0, mtAnalog16, 1, r);
        },
        20000));
    boxes.clear();  // what start-up said (no default page)
  }
  void TearDown() override {
    // The application goes first, while the server it polls and the fixture's settings still
    // exist.
    app.reset();
    AppFixture::TearDown();
  }

  // The values of the write requests (function 16) received so far.
  std::vector<std::vector<uint16_t>> Writes() { return ModbusWrittenValues(server.Requests()); }
  // Waits for at least n writes since the test began, not n new ones. It can return before a
  // surplus write arrives, so tests that need an exact count call Settle() afterwards.
  bool WaitForWrites(size_t n) {
    return WaitUntil([&] { return Writes().size() >= n; }, 20000);
  }
  // Lets a late write show up before the test says none came.
  void Settle() {
    // The condition never holds, so this waits out the full 600 ms.
    WaitUntil([] { return false; }, 600);
  }

  ModbusFaultServer server;
  std::unique_ptr<tav32App> app;
};

// A press writes the down value and then the up value. For 70000.9 as a 32-bit integer the
// fraction is dropped, 70000 is 0x00011170, and the requests carry 0x0001 and then 0x1170. The up
// value -1 follows as 0xFFFF twice. A float is sent as its IEEE bits: 1.5 is 0x3FC00000, giving
// 0x3FC0 and 0x0000.
TEST_F(WindowControlActions, PushButtonWritesDownThenUpPerMemoryType) {
  struct Case {
    int32_t type, address;
    float down, up;
    std::vector<std::vector<uint16_t>> expected;  // one register per request, high word first
  } cases[] = {
      {mtAnalog16, 5, 2.7f, -2.7f, {{2}, {0xFFFE}}},
      {mtAnalog32, 7, 70000.9f, -1.0f, {{0x0001}, {0x1170}, {0xFFFF}, {0xFFFF}}},
      {mtIEEEFloat, 9, 1.5f, -2.0f, {{0x3FC0}, {0x0000}, {0xC000}, {0x0000}}},
      {mtDigital, 12, 1.0f, 0.0f, {{0x0008}, {0x0000}}},  // bit 3 of a register holding 0
  };
  // The number of writes seen so far. Only entries past it belong to the current case, since the
  // server's log is not cleared between cases.
  size_t before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    QORPushButton b;
    b.MemoryType = c.type;
    b.Address = c.address;
    b.Bit = 3;
    b.DownValue = c.down;
    b.UpValue = c.up;
    b.Execute(app.get());
    ASSERT_TRUE(WaitForWrites(before + c.expected.size()));
    auto writes = Writes();
    std::vector<std::vector<uint16_t>> mine(writes.begin() + long(before), writes.end());
    EXPECT_EQ(mine, c.expected);
    before = writes.size();
  }

  // Three presses that must send nothing: a string type, a type number that does not exist, and a
  // float type whose two values are not numbers. The count is compared once after all three.
  QORPushButton text;
  text.MemoryType = mtString;
  text.Execute(app.get());
  QORPushButton unknown;
  unknown.MemoryType = 9;
  unknown.Execute(app.get());
  QORPushButton nan;
  nan.MemoryType = mtIEEEFloat;
  nan.DownValue = nan.UpValue = std::numeric_limits<float>::quiet_NaN();
  nan.Execute(app.get());
  Settle();
  EXPECT_EQ(Writes().size(), before);
}

// The setting is a mask with one bit for each security level from 0 to 4. Level 3 needs bit 3,
// worth 8: the mask 7 lacks it and the press is refused, 15 has it and the press goes through.
TEST_F(WindowControlActions, PrivilegesAreCheckedAtEveryPressAndALevelOutsideTheFiveIsNeverGranted) {
  QORPushButton b;
  b.MemoryType = mtAnalog16;
  b.Address = 2;
  b.DownValue = 1;
  b.SetSecurityLevel(3);  // Engineer
  ASSERT_TRUE(app->RegWriteInt("RoleSelectionPrivs", "Defaults", 7));
  b.Execute(app.get());
  // Messages are pumped for 100 ms before the status pane is read, to give the text time to reach
  // it.
  PumpMessages([] { return false; }, 100);
  EXPECT_EQ(app->StatusMessagePane->GetText(), "Insufficient privileges to perform operation");
  Settle();
  EXPECT_TRUE(Writes().empty());

  ASSERT_TRUE(app->RegWriteInt("RoleSelectionPrivs", "Defaults", 15));  // no restart needed
  b.Execute(app.get());
  ASSERT_TRUE(WaitForWrites(2));

  // 31 grants all five levels, so a refusal below can come only from the level being outside 0 to
  // 4.
  ASSERT_TRUE(app->RegWriteInt("RoleSelectionPrivs", "Defaults", 31));
  for (int16_t level : {5, 7, -1, 16}) {
    b.SetSecurityLevel(level);
    b.Execute(app.get());
  }
  Settle();
  // The two writes are the down and up values of the one permitted press; the four presses in the
  // loop added none.
  EXPECT_EQ(Writes().size(), 2u);
}

TEST_F(WindowControlActions, ConfirmationIsAskedForAnyNonZeroFlag) {
  QORPushButton b;
  b.MemoryType = mtAnalog16;
  b.Address = 2;
  b.DownValue = 4;
  // The flag is 2 and not 1, to show that the test is for non-zero.
  b.SetConfirmation(2);
  answer = [](const std::string&) { return IDNO; };
  b.Execute(app.get());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Are you sure you want to continue?");
  EXPECT_EQ(boxes[0].caption, "Confirm Operation");
  EXPECT_EQ(boxes[0].type, UINT(MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL | MB_SETFOREGROUND));
  Settle();
  EXPECT_TRUE(Writes().empty());

  answer = [](const std::string&) { return IDYES; };
  b.Execute(app.get());
  // One agreed press gives two requests, down and up.
  ASSERT_TRUE(WaitForWrites(2));
  Settle();
  EXPECT_EQ(Writes().size(), 2u);  // once
}

TEST_F(WindowControlActions, AControlThatGoesInsideTheConfirmationActsNoMore) {
  auto b = std::make_unique<QORPushButton>();
  b->MemoryType = mtAnalog16;
  b->Address = 2;
  b->SetConfirmation(1);
  // The press needs a plain pointer because the owner b is emptied while Execute is still running.
  // After the box returns, Execute may no longer touch the control's members, and even the answer
  // Yes must lead to no write.
  QORPushButton* raw = b.get();
  answer = [&](const std::string&) {
    b.reset();  // the page is replaced while the box is up
    return IDYES;
  };
  raw->Execute(app.get());
  // Shows that the box really came up and the control was destroyed inside it; without this, the
  // absence of writes would prove nothing.
  EXPECT_EQ(b, nullptr);
  Settle();
  EXPECT_TRUE(Writes().empty());
}

// The button finds its state by looking for the polled value among its state values. 20 matches
// state 1; 25 matches none, giving -1. A press writes the value of state (current + 1), wrapping
// after the last: from -1 that is state 0, and from state 2 of three it is state 0 again, so both
// presses write 10. Each press sends a single request, with no up value after it.
TEST_F(WindowControlActions, MultistateButtonFollowsThePolledStateAndWritesTheNext) {
  QORMultiStateButton m;
  m.MemoryType = mtAnalog16;
  m.Address = 3;
  m.StateCount = 3;
  m.StateValues[0] = 10;
  m.StateValues[1] = 20;
  m.StateValues[2] = 30;
  QORDrawContext dc;
  dc.App = app.get();
  auto pollUntil = [&](uint16_t value) {
    // The server counts registers from 0 and the control's addresses count from 1, so address 3 is
    // register 2.
    server.SetRegister(2, value);
    return WaitUntil(
        [&] {
          // Update is repeated until the value arrives, because the device polls on its own
          // schedule and the first calls may still see the old value.
          m.Update(dc);
          return m.GetLastValue() == value;
        },
        20000);
  };
  ASSERT_TRUE(pollUntil(20));
  EXPECT_EQ(m.GetCurrentState(), 1);
  ASSERT_TRUE(pollUntil(25));
  EXPECT_EQ(m.GetCurrentState(), -1);
  m.Execute(app.get());  // no state: the first
  ASSERT_TRUE(WaitForWrites(1));
  EXPECT_EQ(Writes().back(), std::vector<uint16_t>{10});
  ASSERT_TRUE(pollUntil(30));
  EXPECT_EQ(m.GetCurrentState(), 2);
  m.Execute(app.get());  // the last state wraps to the first
  ASSERT_TRUE(WaitForWrites(2));
  EXPECT_EQ(Writes().back(), std::vector<uint16_t>{10});

  // With no states there is no next one to choose, so the press must write nothing.
  QORMultiStateButton none;
  none.StateCount = 0;
  none.MemoryType = mtAnalog16;
  none.Execute(app.get());
  Settle();
  EXPECT_EQ(Writes().size(), 2u);
}

// Committing sends the value once, without a second request for an up value. Integer types drop
// the fraction, so 7.9 writes 7; as a float, 12.75 is 0x414C0000 and goes out as 0x414C and then
// 0x0000. Digital and string types send nothing.
TEST_F(WindowControlActions, NumericEditWritesTheCommittedValue) {
  struct Case {
    int32_t type, address;
    float value;
    std::vector<std::vector<uint16_t>> expected;
  } cases[] = {
      {mtAnalog16, 4, 7.9f, {{7}}},
      {mtAnalog16, 4, 12.75f, {{12}}},
      {mtIEEEFloat, 6, 12.75f, {{0x414C}, {0x0000}}},
      {mtDigital, 8, 1.0f, {}},
      {mtString, 8, 1.0f, {}},
  };
  size_t before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    QORNumericEdit e;
    e.MemoryType = c.type;
    e.Address = c.address;
    e.Commit(app.get(), c.value);
    // There is nothing to wait for when no write is expected; a stray one is caught by the count
    // after the loop.
    if (c.expected.empty()) continue;
    ASSERT_TRUE(WaitForWrites(before + c.expected.size()));
    auto writes = Writes();
    EXPECT_EQ(std::vector<std::vector<uint16_t>>(writes.begin() + long(before), writes.end()), c.expected);
    before = writes.size();
  }
  Settle();
  EXPECT_EQ(Writes().size(), before);

  // With confirmation, what is written is the value committed, whatever happens inside the box.
  QORNumericEdit e;
  e.MemoryType = mtAnalog16;
  e.Address = 4;
  e.SetConfirmation(1);
  // The answer is Yes but the text is cleared first, so a Commit that read the field again after
  // the box would not write 42.
  answer = [&](const std::string&) {
    CopyField(e.Text, "");  // the field emptied as the box took the focus
    return IDYES;
  };
  e.Commit(app.get(), 42.0f);
  ASSERT_TRUE(WaitForWrites(before + 1));
  EXPECT_EQ(Writes().back(), std::vector<uint16_t>{42});
}

TEST_F(WindowControlActions, WinExecFailuresShowTheirReasonAndTheCommand) {
  // The whole command is treated as one path and never split at blanks or semicolons. In the third
  // case the directory part is everything up to the last slash, "/tmp/no-such-program; touch
  // /tmp", which does not exist, so the message is about the path and not the file. An empty
  // command is reported as a missing file.
  struct Case {
    std::string command, text;
  } cases[] = {
      {"", "Error: File not found\nApp: "},
      {"/tmp/tavrel-no-such-dir/x", "Error: Path not found\nApp: /tmp/tavrel-no-such-dir/x"},
      {"/tmp/no-such-program; touch /tmp/x",
       "Error: Path not found\nApp: /tmp/no-such-program; touch /tmp/x"},
  };
  for (const Case& c : cases) {
    boxes.clear();
    QORWExecButton b;
    b.SetCommand(c.command.c_str());
    b.Execute(app.get());
    ASSERT_EQ(boxes.size(), 1u) << c.command;
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "Tavrel");
    EXPECT_EQ(boxes[0].type, UINT(MB_ICONEXCLAMATION));
  }
  boxes.clear();
  QORWExecButton ok;
  ok.SetCommand("/bin/true");
  ok.Execute(app.get());
  // A command that starts successfully shows no box.
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
