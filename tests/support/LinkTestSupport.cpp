/*
 * Checks link controls from both ends: how their records are read and written, and what they
 * paint. Page bytes built by hand or by the program's writer go through a file into a page
 * document, whose controls are then compared with expected rows and fonts. The device fixture
 * connects a Modbus and a CAMP device to local servers and steps them under a manual clock, so a
 * register set on a server reaches the device with the next scan. The canvas maps page units onto
 * a bitmap of chosen size, and its pixel queries convert page rectangles to device pixels first.
 */
#include "support/LinkTestSupport.h"

#include "pages/PageClasses.h"
#include "plc/QORPLCArray.h"

// The caller appends the control's own fields to the returned page and then calls EndControl,
// whose "]" matches the "[" written here.
PageBytes BeginOneControlPage(const std::string& className, int32_t type, const TRect& rect,
                              const std::string& description) {
  RegisterPageClasses();
  PageBytes page = PageBytes::Current().Settings();
  page.Word(1).Raw({0x02, '['}).Name(className).Version(4).Base(type, rect, description);
  return page;
}

PageBytes& EndControl(PageBytes& page) {
  return page.Raw({']'});
}

// The rows come from ExpectedColorRows, so the bytes written and the values a test expects cannot
// drift apart. The cast keeps the bit pattern of negative lower values.
PageBytes& HandColorRows(PageBytes& page, int seed) {
  for (const ColorValueRow& row : ExpectedColorRows(seed))
    page.Word(uint32_t(row.LowerValue)).Raw4(row.Background).Raw4(row.Foreground);
  return page;
}

// Seed 3 gives lower values 280, 290, 300 and so on; seed 0 starts at -20. In the colours red
// carries the seed, green the row, and blue tells background from foreground, so a mixed-up field
// shows.
ColorRows ExpectedColorRows(int seed) {
  ColorRows rows;
  for (int i = 0; i < kRowCount; ++i) {
    rows[i].LowerValue = seed * 100 + i * 10 - 20;  // negative ones too
    rows[i].Background = RGB(uint8_t(seed), uint8_t(i), 0xB0);
    rows[i].Foreground = RGB(uint8_t(seed), uint8_t(i), 0xF0);
  }
  return rows;
}

// The file name is fixed, so a second call with the same directory overwrites the first file. The
// result of Open is not checked here; TPageRead::Control fails the test when the control is
// missing.
TPageRead ReadPageBytes(const TempDir& dir, const std::vector<uint8_t>& bytes) {
  RegisterPageClasses();
  std::string path = dir.File("HAND.LNX");
  WriteFileBytes(path, bytes);
  TPageRead read{std::make_unique<LNXDocument>()};
  read.Doc->Open(ofRead, path.c_str());
  return read;
}

// The document is pointed at another file first, which leaves HAND.LNX as it was read. It keeps
// the new path afterwards.
std::vector<uint8_t> TPageRead::Rewritten(const TempDir& dir) {
  std::string path = dir.File("REWRITTEN.LNX");
  Doc->SetDocPath(path.c_str());
  EXPECT_TRUE(Doc->Commit(true));
  return ReadFileBytes(path);
}

// The control belongs to the local document, so after the call use the control read back, not the
// pointer passed in.
TPageRead RoundTrip(const TempDir& dir, QORCtrl* control) {
  RegisterPageClasses();
  LNXDocument doc;
  doc.AddControl(control);
  std::string path = dir.File("WRITTEN.LNX");
  doc.SetDocPath(path.c_str());
  EXPECT_TRUE(doc.Commit(true));
  return ReadPageBytes(dir, ReadFileBytes(path));
}

// Must stay in step with ExpectHandFont. The five 32-bit values are height, width, escapement,
// orientation and weight; the eight bytes run from italic to pitch and family.
PageBytes& HandFontBlock(PageBytes& page, const std::string& face) {
  page.Raw4(0x12345).Word(180).Raw4(RGB(10, 20, 30)).Word16(0x0104).Word(8).Word(72);
  for (int32_t v : {-240, 7, 900, 450, 400}) page.Raw4(uint32_t(v));
  page.Raw({1, 1, 1, 2, 3, 4, 5, 0x22});
  return page.Text(face);
}

void ExpectHandFont(const TFontData& f, const std::string& face) {
  EXPECT_EQ(f.Flags, 0x12345u);
  EXPECT_EQ(f.PointSize, 180);
  EXPECT_EQ(f.Color, RGB(10, 20, 30));
  EXPECT_EQ(f.FontType, 0x0104);
  EXPECT_EQ(f.SizeMin, 8);
  EXPECT_EQ(f.SizeMax, 72);
  const LOGFONT& lf = f.LogFont;
  EXPECT_EQ(lf.lfHeight, -240);
  EXPECT_EQ(lf.lfWidth, 7);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfOrientation, 450);
  EXPECT_EQ(lf.lfWeight, 400);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(lf.lfStrikeOut, 1);
  EXPECT_EQ(lf.lfCharSet, 2);
  EXPECT_EQ(lf.lfOutPrecision, 3);
  EXPECT_EQ(lf.lfClipPrecision, 4);
  EXPECT_EQ(lf.lfQuality, 5);
  EXPECT_EQ(lf.lfPitchAndFamily, 0x22);
  // A LOGFONT face name has room for 31 characters and the ending zero, so a longer name is
  // expected cut.
  EXPECT_EQ(std::string(lf.lfFaceName), face.substr(0, 31));
}

void LinkDeviceFixture::SetUp() {
  AppFixture::SetUp();
  app = std::make_unique<tav32App>();
  auto* main = new TWindow(nullptr, "Main");
  app->SetMainWindow(main);
  ASSERT_TRUE(main->Create());
  app->Devices = new QORPLCArray(app.get(), Running);
  mbus = new TSteppedDevice<MBUSVirtualPLC>(
      main, LoopbackDevice("modbus/tcp", modbus.Service(), 1, 200, kScanTime, 2000));
  DeviceConfig campRecord = LoopbackDevice("camp/tcp", camp.Service(), 1, 200, kScanTime, 2000);
  // LoopbackDevice numbers its records 0; the second device needs the number of its slot in the
  // table.
  campRecord.DeviceNumber = 1;
  cti = new TSteppedDevice<CTIVirtualPLC>(main, campRecord);
  app->Devices->SetDevice(0, mbus);
  app->Devices->SetDevice(1, cti);
  // The scan state has to be set before Begin, which goes to dsConnect only when it is 1 and to
  // dsIdle otherwise. The Step after Begin then makes the connection.
  for (VPLCBase* d : {static_cast<VPLCBase*>(mbus), static_cast<VPLCBase*>(cti)}) d->SetScanState(1);
  mbus->Begin();
  mbus->Step();
  cti->Begin();
  cti->Step();
  ASSERT_EQ(mbus->GetState(), dsRunning);
  ASSERT_EQ(cti->GetState(), dsRunning);
  Scan();
}

void LinkDeviceFixture::TearDown() {
  app.reset();
  AppFixture::TearDown();
}

// One advance serves both devices: the clock moves by exactly one scan time, then each takes a
// step.
void LinkDeviceFixture::Scan() {
  clock.Advance(kScanTime);
  mbus->Step();
  cti->Step();
}

void LinkDeviceFixture::Set(int32_t address, uint16_t value) {
  // The server's table counts from 0, so register 1 is entry 0. SetCamp passes its address
  // unchanged.
  modbus.SetRegister(address - 1, value);
  Scan();
}

void LinkDeviceFixture::SetCamp(int32_t address, uint16_t value) {
  camp.SetRegister(address, value);
  Scan();
}

// 1.5f is 0x3FC00000, so address gets 0x3FC0 and address + 1 gets 0. Only the second word goes
// through Set, so no scan runs between the two and the device does not pick up half a float.
void LinkDeviceFixture::SetFloat(int32_t address, float value) {
  uint32_t bits = std::bit_cast<uint32_t>(value);
  modbus.SetRegister(address - 1, uint16_t(bits >> 16));
  Set(address + 1, uint16_t(bits & 0xFFFF));
}

QORDrawContext LinkDeviceFixture::Context(TDC* dc, int32_t force, COLORREF background) {
  QORDrawContext c;
  c.App = app.get();
  c.DC = dc;
  c.Force = force;
  c.Background = background;
  return c;
}

// The mapping mode comes first because GDI ignores extents under fixed modes such as MM_TEXT. On a
// canvas 634 wide, page x 100 lands on device x 50.
TPageCanvas::TPageCanvas(int width, int height, COLORREF fill) : bitmap_(width, height), dc_(bitmap_) {
  dc_.SetMapMode(MM_ANISOTROPIC);
  dc_.SetWindowOrg(TPoint(0, 0));
  dc_.SetWindowExt(TSize(1268, 1014));
  dc_.SetViewportOrg(TPoint(0, 0));
  dc_.SetViewportExt(TSize(width, height));
  Fill(fill);
}

void TPageCanvas::Fill(COLORREF colour) {
  dc_.FillSolidRect(TRect(0, 0, 1268, 1014), colour);
}

TRect TPageCanvas::Device(const TRect& pageRect) {
  TRect r = pageRect;
  dc_.LPtoDP(r);
  return r;
}

COLORREF TPageCanvas::At(int x, int y) {
  return dc_.GetPixel(x, y);
}

// Not clipped to the bitmap, unlike Count: a rectangle reaching outside the page makes IsAll and
// IsHatched false. An empty rectangle has 0 pixels, and IsAll is then true.
int TPageCanvas::Pixels(const TRect& pageRect) {
  TRect r = Device(pageRect);
  return std::max(0, r.Width()) * std::max(0, r.Height());
}

int TPageCanvas::Count(const TRect& pageRect, COLORREF colour) {
  TRect r = Device(pageRect);
  int n = 0;
  std::vector<uint32_t> pixels = bitmap_.GetPixels();
  int w = bitmap_.Width(), h = bitmap_.Height();
  for (int y = std::max(0, r.top); y < std::min(h, r.bottom); ++y)
    for (int x = std::max(0, r.left); x < std::min(w, r.right); ++x) {
      uint32_t p = pixels[size_t(y) * size_t(w) + size_t(x)];  // 0x00RRGGBB
      if (RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)) == colour) ++n;
    }
  return n;
}

// The background must not be the same grey, or each pixel would count twice and the sum would not
// match.
bool TPageCanvas::IsHatched(const TRect& pageRect, COLORREF background) {
  int grey = Count(pageRect, RGB(128, 128, 128)), gaps = Count(pageRect, background);
  return grey > 0 && gaps > 0 && grey + gaps == Pixels(pageRect);
}

void SaveCanvas(TPageCanvas& canvas, const std::string& path) {
  std::vector<uint32_t> pixels = canvas.bitmap_.GetPixels();
  std::string out = "P6\n" + std::to_string(canvas.bitmap_.Width()) + " " +
                    std::to_string(canvas.bitmap_.Height()) + "\n255\n";
  for (uint32_t p : pixels) out += {char(p >> 16), char(p >> 8), char(p)};
  WriteFileBytes(path, std::vector<uint8_t>(out.begin(), out.end()));
}

// Right and bottom are exclusive, so each pixel joins as a 1 x 1 rectangle: pixels (3,4) and (7,4)
// give (3,4,8,5). The flag keeps the default box out of the union; with no match that default box
// is returned.
TRect TPageCanvas::InkBox(const TRect& pageRect, COLORREF colour) {
  TRect r = Device(pageRect), box;
  std::vector<uint32_t> pixels = bitmap_.GetPixels();
  int w = bitmap_.Width(), h = bitmap_.Height();
  bool any = false;
  for (int y = std::max(0, r.top); y < std::min(h, r.bottom); ++y)
    for (int x = std::max(0, r.left); x < std::min(w, r.right); ++x) {
      uint32_t p = pixels[size_t(y) * size_t(w) + size_t(x)];
      if (RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)) != colour) continue;
      box = any ? box | TRect(x, y, x + 1, y + 1) : TRect(x, y, x + 1, y + 1);
      any = true;
    }
  return box;
}

std::vector<uint32_t> TPageCanvas::Cut(const TRect& pageRect) {
  TRect r = Device(pageRect);
  std::vector<uint32_t> pixels = bitmap_.GetPixels(), out;
  int w = bitmap_.Width(), h = bitmap_.Height();
  for (int y = std::max(0, r.top); y < std::min(h, r.bottom); ++y)
    for (int x = std::max(0, r.left); x < std::min(w, r.right); ++x)
      out.push_back(pixels[size_t(y) * size_t(w) + size_t(x)]);
  return out;
}

namespace {

// Integer division drops the remainder: -240 becomes -24, and so does -245.
LOGFONT Tenth(LOGFONT lf) {
  lf.lfHeight /= 10;
  lf.lfWidth /= 10;
  return lf;
}

}  // namespace

TSize TextExtent(TPageCanvas& canvas, const LOGFONT& font, const std::string& text) {
  TFont f(Tenth(font));
  canvas.DC().SelectObject(f);
  TSize s = canvas.DC().GetTextExtent(text.c_str(), int(text.size()));
  // The font is deselected before f is destroyed at the end of the function.
  canvas.DC().RestoreFont();
  return s;
}

bool ShowsText(TPageCanvas& canvas, const TRect& rect, const LOGFONT& font, const TPoint& origin,
               const std::string& text, COLORREF colour, COLORREF background) {
  TRect device = rect;
  canvas.DC().LPtoDP(device);
  TSize viewport = canvas.DC().GetViewportExt();
  // The same viewport size gives the same mapping, so both cuts cover the same device pixels and
  // can be compared one to one.
  TPageCanvas want(viewport.cx, viewport.cy);
  TDC& d = want.DC();
  TFont f(Tenth(font));
  d.SelectObject(f);
  d.SetTextColor(colour);
  d.SetBkColor(background);
  d.ExtTextOut(origin.x, origin.y, ETO_OPAQUE | ETO_CLIPPED, &rect, text.c_str(), int(text.size()));
  d.RestoreFont();
  bool same = want.Cut(rect) == canvas.Cut(rect);
  // A mismatch already fails the test here, so a false result cannot serve to prove that a text is
  // absent.
  EXPECT_TRUE(same) << "\"" << text << "\" at " << origin.x << "," << origin.y;
  return same;
}
