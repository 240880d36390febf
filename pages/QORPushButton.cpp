/*
 * Writes two values in turn to one PLC location when pressed. The stream holds the location and
 * both values first; the face style and faces, kept by QORFaceButton, come last.
 */
#include "pages/QORPushButton.h"

#include <cstring>

QORPushButton::QORPushButton() : QORFaceButton(PushButton, "PB") {}

void QORPushButton::ExportCSV(std::string& line) const {
  line = CsvStart("PB", rect_) + "," + std::to_string(Device) + "," + std::to_string(MemoryType) + "," +
         std::to_string(Address) + "," + CsvField(GetDescription());
}

// Both writes at the click, Down first.
void QORPushButton::DoExecute(tav32App& app) {
  WriteValue(app, Device, MemoryType, Address, Bit, DownValue);
  // Both writes go to the same location, so Down 1 and Up 0 make a pulse that ends at 0.
  WriteValue(app, Device, MemoryType, Address, Bit, UpValue);
}

void QORPushButton::Streamer::Read(QORPushButton& b, ipstream& is, uint32_t classVersion) {
  ReadBaseObject(b, is);
  b.Device = is.ReadInt();
  b.MemoryType = is.ReadInt();
  b.Address = is.ReadInt();
  // A version 1 record has no bit byte; reading one would shift every later field, so Bit becomes
  // 0 instead.
  b.Bit = classVersion >= 2 ? is.ReadByte() : 0;
  b.UpValue = ReadStreamFloat(is);
  b.DownValue = ReadStreamFloat(is);
  b.SetFaceStyle(int16_t(is.ReadWord16()));
  ReadFaces(b, is, classVersion);
}

void QORPushButton::Streamer::Write(const QORPushButton& b, opstream& os) {
  WriteBaseObject(b, os);
  os.WriteInt(b.Device);
  os.WriteInt(b.MemoryType);
  os.WriteInt(b.Address);
  os.WriteByte(b.Bit);
  WriteStreamFloat(os, b.UpValue);
  WriteStreamFloat(os, b.DownValue);
  os.WriteWord16(uint16_t(b.GetFaceStyle()));
  WriteFaces(b, os);
}
