/*
 * Cycles a PLC value through a list of states, each with a value and a face. Update reads the
 * value, finds the matching state and passes its index to the QORMSButton that DoCreate made;
 * DoExecute writes the value of the next state. Both share currentState_, where -1 means that no
 * state matches.
 */
#include "pages/QORMultiStateButton.h"

#include <algorithm>
#include <cstring>

#include "pages/DirectoryFiles.h"
#include "pages/DrawButtonFace.h"
#include "pages/QORMSButton.h"
#include "platform/window/Window.h"
#include "shell/tav32App.h"

QORMultiStateButton::QORMultiStateButton() : QORWCtrl(MultiStateButton) {
  SetCursorStyle(CursorHandPoint);
  for (auto& face : StateFaces) CopyField(face, "<none>");
}

// Copies the configuration only; the current state and the last value read are not taken over.
QORMultiStateButton::QORMultiStateButton(const QORMultiStateButton& other)
    : QORWCtrl(other),
      Device(other.Device),
      MemoryType(other.MemoryType),
      Address(other.Address),
      Bit(other.Bit),
      StateCount(other.StateCount),
      FaceStyle(other.FaceStyle) {
  std::memcpy(StateValues, other.StateValues, sizeof StateValues);
  std::memcpy(StateFaces, other.StateFaces, sizeof StateFaces);
}

int QORMultiStateButton::UsedStates() const {
  return std::clamp<int>(StateCount, 0, MaxStates);
}

void QORMultiStateButton::ExportCSV(std::string& line) const {
  line = CsvStart("MSB", rect_) + "," + std::to_string(Device) + "," + std::to_string(MemoryType) + "," +
         std::to_string(Address) + "," + CsvField(GetDescription());
}

void QORMultiStateButton::Update(QORDrawContext& dc) {
  if (!dc.App) return;
  float value = 0;
  if (!ReadValue(*dc.App, Device, MemoryType, Address, Bit, value)) return;  // keeps its face
  int32_t whole = ToInt32(value);
  if (whole == lastValue_) return;
  lastValue_ = whole;
  if (StateCount > MaxStates) StateCount = MaxStates;
  // With no match the button keeps showing its last face, and the next press starts at state 0. If
  // values repeat, the first matching state wins.
  currentState_ = -1;
  for (int i = 0; i < UsedStates(); ++i) {
    if (StateValues[i] == value) {
      currentState_ = i;
      if (auto* button = dynamic_cast<QORMSButton*>(window_)) button->SetState(i);
      break;
    }
  }
}

void QORMultiStateButton::Draw(QORDrawContext& dc) {
  DrawDashedFrame(dc, rect_);
  // No PLC value is read here, so the first state's face stands for the button.
  DrawFaceFile(dc, rect_, StateFaces[0]);
}

// The next state's value, once; the face follows the PLC at the next refresh.
void QORMultiStateButton::DoExecute(tav32App& app) {
  int states = UsedStates();
  // Without states there is no value to write.
  if (states == 0) return;
  // With three states the presses go 0, 1, 2, 0; from -1 the first press gives 0. Storing the
  // index at once lets a second press before the next refresh move on.
  int next = currentState_ < states - 1 ? currentState_ + 1 : 0;
  currentState_ = next;
  WriteValue(app, Device, MemoryType, Address, Bit, StateValues[next]);
}

void QORMultiStateButton::DoCreate(TWindow* view) {
  DestroyChild(window_, view_);  // a window made earlier and never destroyed goes first
  view_ = view;
  if (StateCount > MaxStates) StateCount = MaxStates;
  tav32App* app = GetTavApp();
  QORButtonData data = ButtonData(view, FaceStyle);
  data.ImageCount = int16_t(UsedStates());
  for (int i = 0; i < UsedStates(); ++i) data.Faces[i] = SettingFilePath(app, "BTNDir", StateFaces[i]);
  auto* button = new QORMSButton(view, GetType(), this, data, 0, 0, 0, 0);
  window_ = button;
  PlaceChild(*button, view);
}

void QORMultiStateButton::DoAddToolTip(TWindow* view) {
  AddChildToolTip(view);
}

void QORMultiStateButton::Streamer::Read(QORMultiStateButton& b, ipstream& is, uint32_t classVersion) {
  ReadBaseObject(b, is);
  b.Device = is.ReadInt();
  b.MemoryType = is.ReadInt();
  b.Address = is.ReadInt();
  // Streams before version 2 hold no bit number, and reading one would shift all later fields.
  b.Bit = classVersion >= 2 ? is.ReadByte() : 0;
  b.FaceStyle = int16_t(is.ReadWord16());
  int16_t count = int16_t(is.ReadWord16());
  b.StateCount = std::clamp<int16_t>(count, 0, MaxStates);
  // Runs over the stored count, not the limited one: surplus states are read and dropped so that
  // the stream stands right for whatever follows. A negative count reads none.
  for (int i = 0; i < count && !is.bad(); ++i) {
    if (i < MaxStates) {
      ReadStreamString(is, b.StateFaces[i], sizeof b.StateFaces[i]);
      b.StateValues[i] = ReadStreamFloat(is);
    } else {
      char dropped[FileSize];
      ReadStreamString(is, dropped, sizeof dropped);
      ReadStreamFloat(is);
    }
  }
}

void QORMultiStateButton::Streamer::Write(const QORMultiStateButton& b, opstream& os) {
  WriteBaseObject(b, os);
  os.WriteInt(b.Device);
  os.WriteInt(b.MemoryType);
  os.WriteInt(b.Address);
  os.WriteByte(b.Bit);
  os.WriteWord16(uint16_t(b.FaceStyle));
  // The limited count is written, so it always equals the number of face and value pairs after it.
  int count = b.UsedStates();
  os.WriteWord16(uint16_t(count));
  for (int i = 0; i < count; ++i) {
    WriteStreamString(os, b.StateFaces[i]);
    WriteStreamFloat(os, b.StateValues[i]);
  }
}
