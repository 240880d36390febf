#pragma once
// What the link controls share: reading their memory reference through the device table, the
// blink phase, floats in records, and CSV lines.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "pages/ColorValueRow.h"
#include "pages/QORCtrl.h"
#include "plc/QORResults.h"
#include "plc/TMemoryType.h"

// A run-time field that a copy starts afresh: copying gives a newly made T.
template <class T>
struct TNotCopied {
  T Value{};
  TNotCopied() = default;
  TNotCopied(const TNotCopied&) {}
  TNotCopied& operator=(const TNotCopied&) { return *this; }
};

// The private value buffer every read goes to: 256 bytes, zero at first; a copy gets a new one.
struct TLinkResults : QORResults {
  TLinkResults() : QORResults(256, 0) {}
  TLinkResults(const TLinkResults&) : TLinkResults() {}
  TLinkResults& operator=(const TLinkResults&) { return *this; }
};

// The grey of failure pictures and invalid ranges.
constexpr COLORREF kFailureGrey = RGB(128, 128, 128);

enum class TLinkRead {
  None,    // a memory type that is not read (String, unknown): paint nothing
  Failed,  // no device table, bad device, not connected, address outside the scan window
  Good,
};

// Digital reads the bit, Analog16, Analog32, IEEEFloat and Status the register(s); element 0 of
// results then holds the value (0 or 1 for a bit, the float's bits for IEEEFloat).
TLinkRead ReadLinkValue(const QORDrawContext& dc, int32_t device, int32_t memoryType, int32_t address,
                        uint8_t bit, QORResults& results);
// Element 0 as a signed 32-bit integer (for a float, its bit pattern): the change detector.
int32_t Element0(QORResults& results);
float Element0Float(QORResults& results);

// The application's blink phase, 0 without an application.
uint8_t BlinkPhase(const QORDrawContext& dc);

// Floats travel as their four bytes in every stream version.
void WriteRaw4(opstream& os, std::initializer_list<float> values);
void ReadRaw4(ipstream& is, std::initializer_list<float*> values);

// The head of most link records after the base part: device, memory type, address.
void WriteMemoryRef(opstream& os, int32_t device, int32_t memoryType, int32_t address);
void ReadMemoryRef(ipstream& is, int32_t& device, int32_t& memoryType, int32_t& address);

// tag, the numbers in signed decimal, then the texts through CsvField; comma-separated.
std::string CsvLine(const char* tag, std::initializer_list<int32_t> numbers,
                    std::initializer_list<const char*> texts);

// The area a link control paints: a shape filling a rectangle, or a polygon (winding fill).
struct TLinkArea {
  enum TKind { Rectangle, RoundRectangle, Ellipse, Polygon };
  TKind Kind = Rectangle;
  TRect Rect;
  const TPoint* Points = nullptr;  // Polygon
  int Count = 0;
};
// Shape codes 11 rectangle, 12 rounded rectangle (15 x 15 corners), 13 ellipse; any other the rectangle.
TLinkArea ShapeArea(const TRect& rect, int32_t shape);

// A solid fill, and the grey diagonal cross-hatch whose gaps show the page background. Brushes and
// regions live for one painting.
void FillArea(const QORDrawContext& dc, const TLinkArea& area, COLORREF colour);
void HatchArea(const QORDrawContext& dc, const TLinkArea& area);
inline void FillRect(const QORDrawContext& dc, const TRect& r, COLORREF colour) {
  FillArea(dc, TLinkArea{TLinkArea::Rectangle, r}, colour);
}
inline void HatchRect(const QORDrawContext& dc, const TRect& r) {
  HatchArea(dc, TLinkArea{TLinkArea::Rectangle, r});
}
// The edit view's dashed frame (selection handle style, thickness 2) around a rectangle or the
// points in use of a polygon, when frames are shown.
void DrawFrame(const QORDrawContext& dc, const TLinkArea& area);

// The memory reference and run-time state of a link that picks a colour row by its value.
struct TRowLinkParts {
  int32_t Device, MemoryType, Address;
  uint8_t Bit;
  const ColorRows& Rows;
  uint8_t& LastPhase;
  QORResults& Results;
};
// The colour row a read value selects: Digital the bit itself, the integer types by threshold, a
// float by its integer part.
int RowOfValue(int32_t memoryType, QORResults& results, const ColorRows& rows);
// The update of the colour and polygon links: read, failure picture, change and blink test, row,
// colour of the phase, fill.
void UpdateRowLink(QORDrawContext& dc, QORCtrl& control, const TRowLinkParts& parts, const TLinkArea& area);
// Hit test and bounding box of an area's region (a polygon with winding fill); an area without
// surface hits nothing and has an empty box.
bool AreaContains(const TLinkArea& area, const TPoint& p);
TRect AreaBox(const TLinkArea& area);

class TFontData;
// Justification codes of the text controls.
enum TJustification : uint8_t { JustifyLeft = 21, JustifyRight = 22, JustifyCentre = 23 };
// The text in the control's font (LOGFONT height and width / 10): left or right on the bottom edge,
// centred in the middle (any other code as left); the rectangle filled with the background colour
// and the text clipped to it.
void PaintLinkText(const QORDrawContext& dc, const TFontData& font, uint8_t justification, const TRect& rect,
                   const char* text, COLORREF textColour, COLORREF background);
// The rows of 28 "#" (failed read) and 28 "*" (invalid scaling), grey on the page background.
void PaintFailureText(const QORDrawContext& dc, const TFontData& font, uint8_t justification,
                      const TRect& rect, char fill);
// A solid polyline of width 2; one point draws nothing.
void DrawPolyline(const QORDrawContext& dc, const TPoint* points, int count, COLORREF colour);
