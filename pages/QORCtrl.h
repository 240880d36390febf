#pragma once
// The base of every object a page holds: the controls and the page settings.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/WinTypes.h"
#include "platform/store/ObjectStream.h"
#include "platform/store/Streamable.h"

class tav32App;
class TDC;

// Type code of a control. The high byte names the family: the palette command is 300 + code / 256
// and a window control's child-window id equals its code.
enum TCtrlType : int32_t {
  ColorLink = 0x100,
  MultiStateLink = 0x200,
  ValueLink = 0x300,
  TextLink = 0x400,
  BarLink = 0x500,
  LabelLink = 0x600,
  GraphLink = 0x700,
  PolyFillLink = 0x800,
  PushButton = 0x7100,
  MultiStateButton = 0x7200,
  PageLinkButton = 0x7300,
  WinExecButton = 0x7400,
  NumericEdit = 0x7500,
  ImageLink = 0x7600,
};

// What a view hands to QORCtrl::Update and QORCtrl::Draw.
struct QORDrawContext {
  tav32App* App = nullptr;
  TDC* DC = nullptr;        // set up with the page mapping
  int32_t Force = 0;        // 1: redraw even when the value has not changed
  COLORREF Background = 0;  // the page background colour, resolved
  int32_t ShowFrames = 0;   // the edit view's frame around each control
  HWND Window = nullptr;    // the view's window
};

class QORCtrl : public TStreamableBase {
 public:
  static constexpr size_t DescriptionSize = 51;  // 50 characters and the terminator
  static constexpr uint32_t LevelVersion = 4;

  ~QORCtrl() override = default;

  virtual void ExportCSV(std::string& line) const = 0;
  virtual bool IsWindowControl() const { return false; }
  // Left and top edges inside, right and bottom outside.
  virtual bool HitTest(const TPoint& p) const;
  // Every edge inclusive.
  virtual bool ContainsRect(const TRect& r) const;
  virtual TRect& GetRect() { return rect_; }
  virtual void SetRect(const TRect& r) { rect_ = r; }
  virtual void Update(QORDrawContext&) {}
  virtual void Draw(QORDrawContext&) {}
  // The page file name a page-link button opens; none for every other control.
  virtual const char* GetLinkedPage() const { return nullptr; }

  int32_t GetType() const { return type_; }
  bool IsSelected() const { return selected_ != 0; }
  void SetSelected(bool selected) { selected_ = selected ? 1 : 0; }
  const char* GetDescription() const { return description_; }
  void SetDescription(const char* text);
  int32_t GetLastValue() const { return lastValue_; }
  void SetLastValue(int32_t v) { lastValue_ = v; }
  // The change test of the link controls. After a failure picture the next good value always paints,
  // even one that equals the -1 a failure leaves as the last shown value.
  bool IsUnchanged(int32_t value, int32_t force) const {
    return !force && !failureShown_ && value == lastValue_;
  }
  void ShownValue(int32_t value) {
    lastValue_ = value;
    failureShown_ = false;
  }
  void ShownFailure() {
    lastValue_ = -1;
    failureShown_ = true;
  }

  // The base part of every record: level version 4, type code, rectangle, description.
  static void WriteBaseObject(const QORCtrl& control, opstream& os);
  // The stored type code is read and dropped: the class read from the stream decides what the
  // object is, and its constructor has set its code.
  static void ReadBaseObject(QORCtrl& control, ipstream& is);

 protected:
  // The defaults of a new control, and of one the page reader builds before its record is read.
  explicit QORCtrl(int32_t type) : type_(type) {}
  // Copies type code, rectangle and description; the copy is not selected and has shown nothing.
  QORCtrl(const QORCtrl& other);
  QORCtrl& operator=(const QORCtrl& other) = default;

  uint8_t selected_ = 0;
  TRect rect_{10, 10, 120, 40};
  char description_[DescriptionSize] = {};
  int32_t lastValue_ = 0;
  bool failureShown_ = false;

 private:
  int32_t type_;
};

// Counted strings: a word length, then that many characters without terminator.
void WriteStreamString(opstream& os, const char* text);
// The field receives at most capacity - 1 characters and a terminator; the rest are read and dropped.
void ReadStreamString(ipstream& is, char* field, size_t capacity);

// Four raw bytes of an IEEE single, as page records hold floats.
float ReadStreamFloat(ipstream& is);
void WriteStreamFloat(opstream& os, float value);

// Copies text into a fixed field, cut to fit with its terminator.
void CopyField(char* field, size_t capacity, const char* text);
template <size_t N>
void CopyField(char (&field)[N], const char* text) {
  CopyField(field, N, text);
}

// A tagged control entry of a page file or clipboard block (always a new object).
void WriteControlEntry(opstream& os, const QORCtrl& control);
// The control of one tagged entry, or none: no object, a failed stream, or an object that is not a
// control (which fails the stream). Raises TXStream for an unregistered class name.
std::unique_ptr<QORCtrl> ReadControlEntry(ipstream& is);

// A text field of a CSV line: as it stands, or quoted (quotes doubled) when it holds a comma, a
// quote or a line break, so that it cannot shift the columns.
std::string CsvField(const char* text);
// The start of most CSV lines: the tag and the rectangle (left, top, right, bottom).
std::string CsvStart(const char* tag, const TRect& r);
