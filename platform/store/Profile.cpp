/*
 * Keeps text settings as values of registry keys, one key for each section. Both public calls
 * build the key's path with SectionKey and open and close a handle of their own, so nothing is
 * held between calls. Reading turns a string or a number value into text, which GetProfileInt then
 * parses.
 */
#include "platform/store/Profile.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/store/Registry.h"

namespace {

std::string SectionKey(const char* section) {
  return std::string("Software\\Microsoft\\Windows NT\\CurrentVersion\\") + (section ? section : "");
}

bool ReadValue(const char* section, const char* key, std::string* out) {
  HKEY k = nullptr;
  if (!section || !key ||
      RegOpenKeyEx(HKEY_LOCAL_MACHINE, SectionKey(section).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
    return false;
  DWORD type = REG_NONE, size = 0;
  bool ok = RegQueryValueEx(k, key, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
  // A number is turned into signed decimal text, so a stored 0xFFFFFFFF becomes "-1" and
  // GetProfileInt gives 0 for it.
  if (ok && type == REG_DWORD) {
    DWORD v = 0;
    size = sizeof v;
    ok = RegQueryValueEx(k, key, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) == ERROR_SUCCESS;
    *out = std::to_string(int32_t(v));
  } else if (ok) {
    // The first call gave the size; the second fills the buffer and fails if the value has since
    // grown or changed its type.
    out->assign(size, '\0');
    ok =
        RegQueryValueEx(k, key, nullptr, &type, reinterpret_cast<BYTE*>(out->data()), &size) == ERROR_SUCCESS;
    out->resize(size);
  }
  RegCloseKey(k);
  return ok;
}

}  // namespace

UINT GetProfileInt(const char* section, const char* key, int defaultValue) {
  std::string text;
  if (!ReadValue(section, key, &text)) return UINT(defaultValue);
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '-') return 0;
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) base = 16, p += 2;
  uint64_t v = 0;
  for (; *p; ++p) {
    int d = std::isdigit(uint8_t(*p))                  ? *p - '0'
            : base == 16 && std::isxdigit(uint8_t(*p)) ? std::tolower(uint8_t(*p)) - 'a' + 10
                                                       : -1;
    if (d < 0) break;
    v = v * uint64_t(base) + uint64_t(d);
    // Holding v at 32 bits keeps the next step within 64 bits however many digits follow:
    // 4294967296 gives 4294967295.
    if (v > 0xFFFFFFFFu) v = 0xFFFFFFFFu;
  }
  return UINT(v);
}

bool WriteProfileString(const char* section, const char* key, const char* value) {
  if (!section || !key) return false;
  HKEY k = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, SectionKey(section).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return false;
  bool ok = value ? RegSetValueEx(k, key, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                  DWORD(std::strlen(value))) == ERROR_SUCCESS
                  : RegDeleteValue(k, key) == ERROR_SUCCESS;
  RegCloseKey(k);
  return ok;
}
