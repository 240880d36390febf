/*
 * Turns font descriptions into registered font objects and picks the installed family for a face
 * name. Creating a font only stores the LOGFONT in the handle table; no family is chosen at that
 * point. That happens in GetMappedFontFamily, which goes through a substitution table, the
 * installed fonts and the pitch byte, and remembers its answers behind a mutex.
 */
#include "platform/gdi/Font.h"

#include <strings.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/gdi/GdiTable.h"

HFONT CreateFontIndirect(const LOGFONT& font) {
  gdi::Object o;
  o.type = OBJ_FONT;
  o.font = font;
  // Ends the name whatever the caller passed, so the stored copy can be read as a C string.
  o.font.lfFaceName[LF_FACESIZE - 1] = 0;
  return gdi::Register(o);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* face) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = BYTE(italic);
  lf.lfUnderline = BYTE(underline);
  lf.lfStrikeOut = BYTE(strikeOut);
  lf.lfCharSet = BYTE(charSet);
  lf.lfOutPrecision = BYTE(outPrecision);
  lf.lfClipPrecision = BYTE(clipPrecision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitchAndFamily);
  // Copies at most LF_FACESIZE - 1 characters, so a longer name is cut to 31; a null face leaves
  // the name as LOGFONT initialises it.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(lf);
}

// The caller gets a copy, and font is left untouched on failure.
bool GetObject(HGDIOBJ object, LOGFONT& font) {
  auto o = gdi::Lookup(object);
  if (!o || o->type != OBJ_FONT) return false;
  font = o->font;
  return true;
}

// The handle was made here, so the object owns it and deletes it.
TFont::TFont(const LOGFONT& font) : TGdiObject(CreateFontIndirect(font), true) {}

TFont::TFont(const char* face, int height, int width, int escapement, int orientation, int weight,
             BYTE pitchAndFamily, BYTE italic, BYTE underline, BYTE strikeout, BYTE charSet,
             BYTE outputPrecision, BYTE clipPrecision, BYTE quality)
    : TGdiObject(CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeout,
                            charSet, outputPrecision, clipPrecision, quality, pitchAndFamily, face),
                 true) {}

// Wraps a handle that exists already; it stays the caller's unless autoDelete is set.
TFont::TFont(HFONT handle, bool autoDelete) : TGdiObject(handle, autoDelete) {}

bool TFont::GetObject(LOGFONT& font) const {
  return ::GetObject(handle_, font);
}

namespace {

struct FaceMap {
  const char* windows;
  const char* installed;
};

// Windows faces and the metric-compatible (or nearest) faces Debian installs.
const FaceMap kFaces[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"MS Shell Dlg 2", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},
    {"Verdana", "Liberation Sans"},
    {"Segoe UI", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"Small Fonts", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Georgia", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Lucida Console", "Liberation Mono"},
    {"Fixedsys", "Liberation Mono"},
    {"Terminal", "Liberation Mono"},
};

// Asks for the whole family list each time, which is why the results are cached further down.
bool Installed(const QString& family) {
  return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// The table comes first, so a listed face is replaced even where the real one is installed. If the
// substitute is missing, the name itself is tried, and only then the pitch and family byte. The
// last fallbacks are returned without checking that they are installed.
std::string MapFace(const char* name, BYTE pitchAndFamily) {
  for (const FaceMap& m : kFaces)
    if (strcasecmp(m.windows, name) == 0 && Installed(QString::fromLatin1(m.installed))) return m.installed;
  if (*name && Installed(QString::fromLatin1(name))) return name;
  // Nearest family by the pitch and family byte.
  BYTE family = pitchAndFamily & 0xF0;
  if (family == FF_ROMAN) return "Liberation Serif";
  // The low two bits hold the pitch and the high four the family. Roman is tested before this, so
  // a fixed-pitch roman face still gets the serif family.
  if (family == FF_MODERN || (pitchAndFamily & 0x03) == FIXED_PITCH) return "Liberation Mono";
  return "Liberation Sans";
}

}  // namespace

// A null face shares the entry of the empty name. The lock is held during the lookup as well, so
// two threads can't both work out the same face. Keys keep their case: "arial" and "Arial" take
// two entries with the same result.
std::string GetMappedFontFamily(const char* face, BYTE pitchAndFamily) {
  static std::mutex m;
  static std::map<std::pair<std::string, BYTE>, std::string> cache;  // asked once per face
  auto key = std::make_pair(std::string(face ? face : ""), pitchAndFamily);
  std::lock_guard<std::mutex> l(m);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::string family = MapFace(key.first.c_str(), pitchAndFamily);
  if (QGuiApplication::instance()) cache[key] = family;  // before it, no font is known yet
  return family;
}
