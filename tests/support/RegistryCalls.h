#pragma once
// Registry calls as the tests make them: create a key (the test fails when it cannot), set and
// query typed values (nullopt when the value cannot be read as that type).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/store/Registry.h"

inline HKEY CreateKey(const char* path, DWORD* disposition = nullptr) {
  HKEY k = nullptr;
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &k, disposition),
            ERROR_SUCCESS);
  return k;
}

inline LSTATUS SetSz(HKEY k, const char* name, const std::string& text) {
  return RegSetValueEx(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()), DWORD(text.size()));
}

inline LSTATUS SetDword(HKEY k, const char* name, uint32_t v) {
  return RegSetValueEx(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
}

inline std::optional<std::string> QuerySz(HKEY k, const char* name) {
  char buf[4096];
  DWORD type = REG_SZ, size = sizeof buf;
  if (RegQueryValueEx(k, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::string(buf, size);
}

inline std::optional<uint32_t> QueryDword(HKEY k, const char* name) {
  uint32_t v = 0;
  DWORD type = REG_DWORD, size = 4;
  if (RegQueryValueEx(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) != ERROR_SUCCESS)
    return std::nullopt;
  return v;
}
