/*
 * Connects a numeric entry field to one PLC location, in both directions. Update reads the
 * location and sends a changed value to the QORSpinEdit made by DoCreate. The other way round, the
 * field calls Commit, which keeps the value in entered_ until DoExecute writes it. A new control
 * has the type mtDigital, for which nothing is shown or written until another type is set.
 */
#include "pages/QORNumericEdit.h"

#include <cstring>

#include "pages/PageMessages.h"
#include "pages/QORSpinEdit.h"
#include "platform/gdi/DC.h"
#include "platform/window/Window.h"
#include "plc/QORPLCArray.h"
#include "plc/QORResults.h"
#include "shell/tav32App.h"

QORNumericEdit::QORNumericEdit() : QORWCtrl(NumericEdit) {
  SetCursorStyle(CursorHandPoint);
}

// entered_ is left out and starts at 0 in the copy. Text is an array, so it is copied in the body.
QORNumericEdit::QORNumericEdit(const QORNumericEdit& other)
    : QORWCtrl(other),
      Device(other.Device),
      MemoryType(other.MemoryType),
      Address(other.Address),
      EnableMenu(other.EnableMenu),
      ClearOnLeaving(other.ClearOnLeaving),
      EnableUpdate(other.EnableUpdate),
      RangeLow(other.RangeLow),
      RangeHigh(other.RangeHigh) {
  std::memcpy(Text, other.Text, sizeof Text);
}

void QORNumericEdit::ExportCSV(std::string& line) const {
  line = CsvStart("SNE", rect_) + "," + std::to_string(Device) + "," + std::to_string(MemoryType) + "," +
         std::to_string(Address) + "," + CsvField(GetDescription());
}

void QORNumericEdit::Update(QORDrawContext& dc) {
  if (EnableUpdate == 0 || !dc.App || !dc.App->Devices) return;
  if (MemoryType != mtAnalog16 && MemoryType != mtAnalog32 && MemoryType != mtStatus &&
      MemoryType != mtIEEEFloat)
    return;  // Digital and String show nothing
  QORResults results(256, 0);
  if (!dc.App->Devices->Read(Device, TMemoryType(MemoryType), Address, results)) return;
  int32_t raw = 0;
  results.GetLong(&raw, 0);  // a float's bit pattern for IEEEFloat
  // The comparison uses the raw bits, the message the number: a float 1.0 is compared as
  // 0x3F800000 but sent as 1.
  if (raw == lastValue_) return;
  lastValue_ = raw;
  int32_t shown = raw;
  if (MemoryType == mtIEEEFloat) {
    float f = 0;
    results.GetFloat(&f, 0);
    shown = ToInt32(f);
  }
  // never waits: from the refresh thread it is posted to the field
  if (window_) ::SendNotifyMessage(window_->GetHandle(), WM_SETDISPLAYVALUE, 0, LPARAM(shown));
}

void QORNumericEdit::Draw(QORDrawContext& dc) {
  if (!dc.DC) return;
  TPen pen(RGB(0, 0, 0), 1);
  TBrush brush(RGB(255, 255, 255));
  dc.DC->SelectObject(pen);
  dc.DC->SelectObject(brush);
  dc.DC->Rectangle(rect_);
  // The pen and brush are locals, so they must leave the DC before their destructors run.
  dc.DC->RestoreObjects();
}

void QORNumericEdit::Commit(tav32App* app, float value) {
  // Must come before Execute: DoExecute has no value parameter and reads entered_.
  entered_ = value;
  Execute(app);
}

void QORNumericEdit::DoExecute(tav32App& app) {
  if (MemoryType == mtDigital) return;  // a numeric field has no bit
  WriteValue(app, Device, MemoryType, Address, 0, entered_);
}

void QORNumericEdit::DoCreate(TWindow* view) {
  DestroyChild(window_, view_);  // a window made earlier and never destroyed goes first
  view_ = view;
  CopyField(Text, "0");
  // The field keeps a pointer to this control, through which it calls Commit and reads
  // ClearOnLeaving, so the control must outlive it.
  auto* field =
      new QORSpinEdit(view, NumericEdit, this, GetCursorStyle(), GetFocusStyle(), Text, 0, 0, 0, 0, TextSize);
  field->Settings.SetRange(RangeLow, RangeHigh);
  field->Settings.Value = 0;
  field->Settings.ValueMenu = EnableMenu == 1;
  field->Settings.ClampOnLeaving = true;  // LeaveField runs at every loss of the focus
  window_ = field;
  PlaceChild(*field, view);
}

void QORNumericEdit::DoAddToolTip(TWindow* view) {
  AddChildToolTip(view);
}

void QORNumericEdit::Streamer::Read(QORNumericEdit& e, ipstream& is, uint32_t) {
  ReadBaseObject(e, is);
  e.Device = is.ReadInt();
  e.MemoryType = is.ReadInt();
  e.Address = is.ReadInt();
  e.EnableMenu = is.ReadInt();
  e.ClearOnLeaving = is.ReadInt();
  e.EnableUpdate = is.ReadInt();
  e.RangeLow = ReadStreamFloat(is);
  e.RangeHigh = ReadStreamFloat(is);
}

// The fields carry no tags, so a change of order here needs the same change in Read. Text is not
// part of the record; DoCreate sets it to "0" again.
void QORNumericEdit::Streamer::Write(const QORNumericEdit& e, opstream& os) {
  WriteBaseObject(e, os);
  os.WriteInt(e.Device);
  os.WriteInt(e.MemoryType);
  os.WriteInt(e.Address);
  os.WriteInt(e.EnableMenu);
  os.WriteInt(e.ClearOnLeaving);
  os.WriteInt(e.EnableUpdate);
  WriteStreamFloat(os, e.RangeLow);
  WriteStreamFloat(os, e.RangeHigh);
}
