#pragma once
// The user's profile (the sections of the Windows initialisation file), kept in the registry (the user's own
// store) under HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\<section>, where Windows maps
// it.
#include "platform/base/WinTypes.h"

// The key's number: leading blanks skipped, then decimal digits (or 0x and hexadecimal digits) up to
// the first other character; no digits give 0, a negative number 0. The default when the section or
// the key is missing.
UINT GetProfileInt(const char* section, const char* key, int defaultValue);
// Writes the key as text; a null value removes it.
bool WriteProfileString(const char* section, const char* key, const char* value);
