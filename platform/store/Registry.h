#pragma once
// The registry: a typed, hierarchical store kept in one REGEDIT4-format text file
// ($TAVREL_REGISTRY, else $XDG_CONFIG_HOME/tavrel/registry.reg, else ~/.config/tavrel/registry.reg).
// Keys are case-insensitive and case-preserving; values are REG_SZ or REG_DWORD; keys nest at most
// 512 levels, a key name has at most 255 characters. Every change (or batch of changes) replaces
// the file atomically under a file lock, through a symbolic link in its place; a read-only file is
// never written. Every call sees what another process wrote (the parsed file is kept while its
// identity, size and modification time are unchanged).
#include <cstdint>
#include <string>

#include "platform/base/WinTypes.h"

using HKEY = struct HKEY__*;
using REGSAM = uint32_t;
using LSTATUS = int32_t;

// Only HKEY_LOCAL_MACHINE is backed by the file; the other roots exist so calls compile.
inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(uintptr_t(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t(0x80000002u));

constexpr LSTATUS ERROR_SUCCESS = 0;
constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
constexpr LSTATUS ERROR_MORE_DATA = 234;
constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;
constexpr LSTATUS ERROR_BADDB = 1009;        // the store's file exists but cannot be parsed
constexpr LSTATUS ERROR_KEY_DELETED = 1018;  // the key behind an open handle has been deleted

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// The Windows calls the program makes, with their results. Sub-key paths use "\" separators.
LSTATUS RegOpenKeyEx(HKEY root, const char* subKey, DWORD options, REGSAM access, HKEY* result);
LSTATUS RegCreateKeyEx(HKEY root, const char* subKey, DWORD reserved, const char* className, DWORD options,
                       REGSAM access, void* security, HKEY* result, DWORD* disposition);
LSTATUS RegCloseKey(HKEY key);
// data may be null to ask for the size; *dataSize is in and out (bytes). A REG_SZ is returned without
// a terminating NUL; a value of another type than *type asks for (when *type is not REG_NONE on entry)
// fails with ERROR_FILE_NOT_FOUND.
LSTATUS RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                        DWORD* dataSize);
LSTATUS RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                      DWORD dataSize);
LSTATUS RegDeleteValue(HKEY key, const char* valueName);
LSTATUS RegDeleteKey(HKEY key, const char* subKey);  // the key and everything below it
// Sub-keys in name order (case-insensitive); *nameSize in: buffer size, out: length without NUL.
LSTATUS RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, char* className,
                     DWORD* classSize, void* lastWrite);
// Counts and longest lengths of a key's sub-keys and values; every pointer may be null.
LSTATUS RegQueryInfoKey(HKEY key, char* className, DWORD* classSize, DWORD* reserved, DWORD* subKeys,
                        DWORD* maxSubKeyLen, DWORD* maxClassLen, DWORD* values, DWORD* maxValueNameLen,
                        DWORD* maxValueLen, DWORD* securityDescriptor, void* lastWrite);

// Changes this thread makes while a batch is open reach the file in one replacement at Commit: all
// of them, or none when the commit fails (RegistryLastError says why). The file lock is held and
// other threads' registry calls wait from the batch's construction to its end; a batch ended without
// a commit drops its changes. Open and end it on the same thread.
class TRegistryBatch {
 public:
  TRegistryBatch();
  ~TRegistryBatch();
  TRegistryBatch(const TRegistryBatch&) = delete;
  TRegistryBatch& operator=(const TRegistryBatch&) = delete;
  LSTATUS Commit();  // once; later calls fail with ERROR_INVALID_PARAMETER

 private:
  LSTATUS End(bool commit);
  bool open_ = true;
};

// The path of the file behind HKEY_LOCAL_MACHINE, as the environment gives it now.
std::string RegistryFilePath();
// Why the last read or write of the store's file failed ("<file>: line N: ..." for a file that cannot
// be parsed), or empty after a success. A file that cannot be parsed is never overwritten: every call
// that needs it fails with ERROR_BADDB until it is mended.
std::string RegistryLastError();
