/*
 * Holds the state page objects share and the helpers that store them. A record starts with the
 * fields of WriteBaseObject, which ReadBaseObject takes back in the same order; the class's own
 * fields follow. CopyField and ReadStreamString cut text to its fixed field and terminate it.
 */
#include "pages/QORCtrl.h"

#include <cstring>

QORCtrl::QORCtrl(const QORCtrl& other) : TStreamableBase(other), rect_(other.rect_), type_(other.type_) {
  std::memcpy(description_, other.description_, sizeof description_);
}

bool QORCtrl::HitTest(const TPoint& p) const {
  // With the default rectangle x 119 hits and 120 misses, so of two controls that touch, only one
  // takes a point on the shared edge.
  return p.x >= rect_.left && p.x < rect_.right && p.y >= rect_.top && p.y < rect_.bottom;
}

bool QORCtrl::ContainsRect(const TRect& r) const {
  return r.left >= rect_.left && r.right <= rect_.right && r.top >= rect_.top && r.bottom <= rect_.bottom;
}

void QORCtrl::SetDescription(const char* text) {
  CopyField(description_, text);
}

void QORCtrl::WriteBaseObject(const QORCtrl& control, opstream& os) {
  os.WriteWord32(LevelVersion);
  os.WriteInt(control.type_);
  os.WriteInt(control.rect_.left);
  os.WriteInt(control.rect_.top);
  os.WriteInt(control.rect_.right);
  os.WriteInt(control.rect_.bottom);
  WriteStreamString(os, control.description_);
}

void QORCtrl::ReadBaseObject(QORCtrl& control, ipstream& is) {
  // Both values have to be read even though they are dropped, to bring the stream to the
  // rectangle.
  is.ReadVersion();  // every level version is accepted
  is.ReadInt();      // stored type code: the class decides
  control.rect_.left = is.ReadInt();
  control.rect_.top = is.ReadInt();
  control.rect_.right = is.ReadInt();
  control.rect_.bottom = is.ReadInt();
  ReadStreamString(is, control.description_, sizeof control.description_);
}

void WriteStreamString(opstream& os, const char* text) {
  os.WriteString(text ? text : "");
}

void ReadStreamString(ipstream& is, char* field, size_t capacity) {
  // A 51-byte field asks for at most 50 characters. With capacity 0 the string is still read, so
  // the stream stays in step.
  std::string s = is.ReadString(capacity ? capacity - 1 : 0);
  if (capacity == 0) return;
  std::memcpy(field, s.data(), s.size());
  field[s.size()] = '\0';
}

float ReadStreamFloat(ipstream& is) {
  float f = 0;
  is.ReadBytes(&f, sizeof f);
  return f;
}

void WriteStreamFloat(opstream& os, float value) {
  os.WriteBytes(&value, sizeof value);
}

void CopyField(char* field, size_t capacity, const char* text) {
  if (capacity == 0) return;
  // The search stops at capacity - 1, so longer text is cut; null gives an empty field.
  size_t n = text ? strnlen(text, capacity - 1) : 0;
  if (n) std::memcpy(field, text, n);
  field[n] = '\0';
}

void WriteControlEntry(opstream& os, const QORCtrl& control) {
  os.WriteObjectEntry(&control);
}

std::unique_ptr<QORCtrl> ReadControlEntry(ipstream& is) {
  std::unique_ptr<TStreamableBase> object = is.ReadObjectEntry();
  if (!object) return nullptr;
  auto* control = dynamic_cast<QORCtrl*>(object.get());
  if (!control) {
    is.SetFailed();
    return nullptr;
  }
  // Until here the first pointer still owns the object and deletes it on the early return. Release
  // comes before the new owner, so it never has two.
  object.release();
  return std::unique_ptr<QORCtrl>(control);
}

std::string CsvStart(const char* tag, const TRect& r) {
  return std::string(tag) + "," + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom);
}

std::string CsvField(const char* text) {
  std::string s = text ? text : "";
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  // A text such as 5" pipe becomes "5"" pipe".
  std::string quoted = "\"";
  for (char c : s) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}
