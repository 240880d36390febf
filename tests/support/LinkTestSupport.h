#pragma once
// Link controls under test: their records written by hand as a page file and read back through a
// page document, and colour and text rows with recognisable values.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pages/ColorValueRow.h"
#include "pages/LNXDocument.h"
#include "pages/TFontData.h"
#include "pages/TextValueRow.h"
#include "support/PageTestSupport.h"

// A page file of default page settings and one control: Begin writes everything up to the
// control's own fields, End closes the control.
PageBytes BeginOneControlPage(const std::string& className, int32_t type, const TRect& rect,
                              const std::string& description);
PageBytes& EndControl(PageBytes& page);

// Eight colour rows in file order (lower, background, foreground) whose values all differ, and the
// rows they must read as.
PageBytes& HandColorRows(PageBytes& page, int seed);
ColorRows ExpectedColorRows(int seed);

// A page document read from the bytes, written to a file of the directory. The control at index 0
// as T (the test fails when it is missing or of another class).
struct TPageRead {
  std::unique_ptr<LNXDocument> Doc;
  template <class T>
  T& Control() {
    EXPECT_EQ(Doc->GetControlCount(), 1);
    T* c = Doc->GetControlCount() ? dynamic_cast<T*>(Doc->GetControl(0)) : nullptr;
    if (!c) throw std::runtime_error("no control of the expected class");
    return *c;
  }
  // The document written back by the program's writer, as bytes.
  std::vector<uint8_t> Rewritten(const TempDir& dir);
};
TPageRead ReadPageBytes(const TempDir& dir, const std::vector<uint8_t>& bytes);

// A page holding the control (the document takes it), written by the program and read back.
TPageRead RoundTrip(const TempDir& dir, QORCtrl* control);

// A font block in file order with every field set, and the font it must read as.
class TFontData;
PageBytes& HandFontBlock(PageBytes& page, const std::string& face = "Liberation Serif");
void ExpectHandFont(const TFontData& font, const std::string& face = "Liberation Serif");

// The application object with a device table of stepped devices: device 0 a Modbus/TCP device on
// a libmodbus server, device 1 a CAMP device on the CAMP peer, both scanning registers 1 to 200.
// Set changes a register on the server and takes a scan, so the next update sees it.
#include "plc/CTIVirtualPLC.h"
#include "plc/MBUSVirtualPLC.h"
#include "shell/AppFixture.h"
#include "shell/tav32App.h"
#include "support/CampServer.h"
#include "support/DeviceTestSupport.h"
#include "support/ModbusServer.h"

class LinkDeviceFixture : public AppFixture {
 protected:
  static constexpr int32_t kScanTime = 100;
  void SetUp() override;
  void TearDown() override;

  void Set(int32_t address, uint16_t value);      // Modbus device 0
  void SetCamp(int32_t address, uint16_t value);  // CAMP device 1
  void SetFloat(int32_t address, float value);    // two Modbus registers, high word first
  void Scan();                                    // both devices
  QORDrawContext Context(TDC* dc, int32_t force, COLORREF background = RGB(255, 255, 255));

  TManualClock clock;
  ModbusServer modbus;
  CampServer camp;
  std::unique_ptr<tav32App> app;
  TSteppedDevice<MBUSVirtualPLC>* mbus = nullptr;  // owned by the device table
  TSteppedDevice<CTIVirtualPLC>* cti = nullptr;
};

// An off-screen page of 1268 x 1014 units under the page mapping (anisotropic, window extent
// 1268 x 1014, viewport the bitmap's size), filled with one colour; pixels are read in page units.
#include "platform/gdi/MemoryDC.h"

class TPageCanvas {
 public:
  explicit TPageCanvas(int width = 1268, int height = 1014, COLORREF fill = kMarker);
  static constexpr COLORREF kMarker = RGB(1, 2, 3);  // what no control paints

  TDC& DC() { return dc_; }
  void Fill(COLORREF colour);
  COLORREF At(int x, int y);  // page units
  // How many device pixels of the page rectangle hold the colour, and how many there are.
  int Count(const TRect& pageRect, COLORREF colour);
  int Pixels(const TRect& pageRect);
  // Every pixel of the rectangle is grey or the background, and both occur: the failure hatch.
  bool IsHatched(const TRect& pageRect, COLORREF background);
  bool IsAll(const TRect& pageRect, COLORREF colour) { return Count(pageRect, colour) == Pixels(pageRect); }
  // The device pixels of the colour inside the page rectangle: their bounding box (device units).
  TRect InkBox(const TRect& pageRect, COLORREF colour);
  // The device pixels of the page rectangle, row by row.
  std::vector<uint32_t> Cut(const TRect& pageRect);

 private:
  friend void SaveCanvas(TPageCanvas& canvas, const std::string& path);
  TRect Device(const TRect& pageRect);
  TBitmap bitmap_;
  TMemoryDC dc_;
};
// What the text controls must show: the rectangle filled with the background, the text in the
// font (LOGFONT height and width / 10) at origin, clipped to the rectangle; drawn on a canvas of
// the same size straight through the context, and compared pixel by pixel.
bool ShowsText(TPageCanvas& canvas, const TRect& rect, const LOGFONT& font, const TPoint& origin,
               const std::string& text, COLORREF colour, COLORREF background);
// The text's extent in the font (page units) on a canvas of that size.
TSize TextExtent(TPageCanvas& canvas, const LOGFONT& font, const std::string& text);

// The canvas as a binary PPM picture, for looking at it.
void SaveCanvas(TPageCanvas& canvas, const std::string& path);
