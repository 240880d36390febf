/*
 * Offers the Windows registry calls on a tree of keys parsed from a text file. A handle is a
 * number standing for a path and access rights, not for a tree node, so calls look the key up
 * again in the tree as it is now. Reads get that tree from Current; changes run as a callback
 * inside Modify, which writes only if the callback sets changed. g_mutex guards the handle table
 * and the file layer's cache, and an open TRegistryBatch holds it throughout.
 */
#include "platform/store/Registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "platform/store/RegistryFile.h"

namespace {

using regfile::Current;
using regfile::Modify;
using regtree::Child;
using regtree::ChildOrNew;
using regtree::FindValue;
using regtree::SameName;
using regtree::SetValue;

// Handles, the last error and every file operation of this process; held by a batch from its begin
// to its end, so the thread that opened it re-enters.
std::recursive_mutex g_mutex;

// The path holds names from the root down, since a reread of the file replaces the nodes and would
// leave a node pointer dangling. A key deleted and made again under the same name is reached by
// its old handles.
struct THandle {
  std::vector<std::string> path;
  REGSAM access = 0;
};
std::map<uintptr_t, THandle> g_handles;
uintptr_t g_nextHandle = uintptr_t(1) << 32;  // above the predefined roots, never reused

bool IsPredefined(HKEY key) {
  uintptr_t v = reinterpret_cast<uintptr_t>(key);
  return v >= 0x80000000u && v <= 0x80000006u;
}

LSTATUS Resolve(HKEY key, THandle& out) {
  if (key == HKEY_LOCAL_MACHINE) {
    out = THandle{{}, KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
  }
  if (IsPredefined(key)) return ERROR_FILE_NOT_FOUND;
  auto it = g_handles.find(reinterpret_cast<uintptr_t>(key));
  if (it == g_handles.end()) return ERROR_INVALID_HANDLE;
  out = it->second;
  return ERROR_SUCCESS;
}

// "a\b\" -> {a, b}; a trailing separator is allowed, other empty names, names longer than a key name
// may be and line breaks are not.
bool SplitPath(const char* subKey, std::vector<std::string>& parts) {
  if (!subKey) return true;
  std::string s = subKey;
  if (s.find_first_of("\r\n") != std::string::npos) return false;
  size_t start = 0;
  while (start < s.size()) {
    size_t cut = s.find('\\', start);
    if (cut == std::string::npos) cut = s.size();
    // With "a\b\" the cuts fall at 1 and 3 and start ends at 4, the size, so the loop stops before
    // an empty last name. In "a\\b" the second cut equals start and the path is refused.
    if (cut == start || cut - start > kRegMaxKeyName) return false;
    parts.push_back(s.substr(start, cut - start));
    start = cut + 1;
  }
  return true;
}

TRegKeyNode* Find(TRegKeyNode& root, const std::vector<std::string>& path) {
  TRegKeyNode* key = &root;
  for (const std::string& part : path)
    if (!(key = Child(*key, part))) return nullptr;
  return key;
}

HKEY NewHandle(std::vector<std::string> path, REGSAM access) {
  uintptr_t id = g_nextHandle++;
  g_handles[id] = THandle{std::move(path), access};
  return reinterpret_cast<HKEY>(id);
}

// Runs fn on the key behind a handle, read from the file as it is now.
template <typename Fn>
LSTATUS WithKey(HKEY hkey, REGSAM needs, Fn fn) {
  THandle h;
  if (LSTATUS rc = Resolve(hkey, h)) return rc;
  // Every bit asked for must be there: KEY_READ (0x20019) holds 0x0001 and 0x0008 but not 0x0002,
  // so such a handle can query and enumerate, while setting a value gives ERROR_ACCESS_DENIED.
  if ((h.access & needs) != needs) return ERROR_ACCESS_DENIED;
  TRegKeyNode* root = nullptr;
  if (LSTATUS rc = Current(root)) return rc;
  TRegKeyNode* key = Find(*root, h.path);
  if (!key) return ERROR_KEY_DELETED;
  return fn(*key);
}

// Runs fn on the key behind a handle inside a locked read-modify-write.
template <typename Fn>
LSTATUS ModifyKey(HKEY hkey, REGSAM needs, Fn fn) {
  THandle h;
  if (LSTATUS rc = Resolve(hkey, h)) return rc;
  if ((h.access & needs) != needs) return ERROR_ACCESS_DENIED;
  // The key is looked up inside the callback because Modify may reread the file once it has the
  // lock, which replaces the nodes.
  return Modify([&](TRegKeyNode& root, bool& changed) -> LSTATUS {
    TRegKeyNode* key = Find(root, h.path);
    if (!key) return ERROR_KEY_DELETED;
    return fn(root, *key, changed);
  });
}

}  // namespace

// An empty variable counts as unset. With none of the three set the path is empty: reads then see
// an empty tree and changes fail with ERROR_ACCESS_DENIED.
std::string RegistryFilePath() {
  if (const char* p = std::getenv("TAVREL_REGISTRY"); p && *p) return p;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/tavrel/registry.reg";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/tavrel/registry.reg";
  return {};
}

std::string RegistryLastError() {
  std::lock_guard<std::recursive_mutex> l(g_mutex);
  return regfile::LastError();
}

LSTATUS RegOpenKeyEx(HKEY root, const char* subKey, DWORD, REGSAM access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::lock_guard<std::recursive_mutex> l(g_mutex);
  THandle h;
  if (LSTATUS rc = Resolve(root, h)) return rc;
  std::vector<std::string> parts;
  if (!SplitPath(subKey, parts)) return ERROR_INVALID_PARAMETER;
  TRegKeyNode* tree = nullptr;
  if (LSTATUS rc = Current(tree)) return rc;
  if (!Find(*tree, h.path)) return ERROR_KEY_DELETED;
  h.path.insert(h.path.end(), parts.begin(), parts.end());
  if (!Find(*tree, h.path)) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(std::move(h.path), access);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyEx(HKEY root, const char* subKey, DWORD, const char*, DWORD, REGSAM access, void*,
                       HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::lock_guard<std::recursive_mutex> l(g_mutex);
  THandle h;
  if (LSTATUS rc = Resolve(root, h)) return rc;
  if (!(h.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
  std::vector<std::string> parts;
  if (!SplitPath(subKey, parts)) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> path = h.path;
  path.insert(path.end(), parts.begin(), parts.end());
  DWORD how = REG_OPENED_EXISTING_KEY;
  if (path.size() > kRegMaxDepth) return ERROR_INVALID_PARAMETER;
  TRegKeyNode* tree = nullptr;
  LSTATUS rc = Current(tree);
  if (rc == ERROR_SUCCESS && !Find(*tree, h.path)) rc = ERROR_KEY_DELETED;
  // Only a missing key needs Modify and a write. The path is looked up again in there, as another
  // process may have made or deleted keys in between.
  if (rc == ERROR_SUCCESS && !Find(*tree, path)) {
    rc = Modify([&](TRegKeyNode& fresh, bool& changed) -> LSTATUS {
      TRegKeyNode* key = Find(fresh, h.path);
      if (!key) return ERROR_KEY_DELETED;
      for (const std::string& part : parts) {
        // Tested before ChildOrNew, after which the name exists either way. With "a" present,
        // "a\b" adds only b and still counts as created.
        if (!Child(*key, part)) changed = true;
        key = &ChildOrNew(*key, part);
      }
      if (changed) how = REG_CREATED_NEW_KEY;
      return ERROR_SUCCESS;
    });
  }
  if (rc != ERROR_SUCCESS) return rc;
  if (disposition) *disposition = how;
  *result = NewHandle(std::move(path), access);
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  if (IsPredefined(key)) return ERROR_SUCCESS;
  std::lock_guard<std::recursive_mutex> l(g_mutex);
  return g_handles.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueEx(HKEY hkey, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> l(g_mutex);
  return WithKey(hkey, KEY_QUERY_VALUE, [&](TRegKeyNode& key) -> LSTATUS {
    const TRegValue* v = FindValue(key, valueName ? valueName : "");
    if (!v) return ERROR_FILE_NOT_FOUND;
    // The type is both input and output: a caller that reuses the variable for another value must
    // reset it to REG_NONE, or a value of a different type counts as missing.
    if (type && *type != REG_NONE && *type != v->type) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->type;
    DWORD size = DWORD(v->data.size());
    if (!dataSize) return ERROR_SUCCESS;
    // Nothing is copied into a short buffer: "abc" with room for 2 gives ERROR_MORE_DATA and a
    // size of 3, with which the caller can ask again.
    if (data && *dataSize < size) {
      *dataSize = size;
      return ERROR_MORE_DATA;
    }
    if (data) std::memcpy(data, v->data.data(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegSetValueEx(HKEY hkey, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  std::string name = valueName ? valueName : "";
  if (name.find_first_of("\r\n") != std::string::npos) return ERROR_INVALID_PARAMETER;
  std::string bytes(reinterpret_cast<const char*>(data), data ? dataSize : 0);
  if (type == REG_SZ) {
    // One closing NUL is dropped, so "abc" given with length 3 or 4 is stored the same.
    if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  } else if (type != REG_DWORD || bytes.size() != 4) {
    return ERROR_INVALID_PARAMETER;
  }
  std::lock_guard<std::recursive_mutex> l(g_mutex);
  return ModifyKey(hkey, KEY_SET_VALUE, [&](TRegKeyNode&, TRegKeyNode& key, bool& changed) -> LSTATUS {
    const TRegValue* v = FindValue(key, name);
    // Setting what is already there leaves changed false, and the file is not replaced. The
    // comparison must come before bytes is moved from.
    changed = !v || v->type != type || v->data != bytes;
    if (changed) SetValue(key, name, type, std::move(bytes));
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValue(HKEY hkey, const char* valueName) {
  std::string name = valueName ? valueName : "";
  std::lock_guard<std::recursive_mutex> l(g_mutex);
  return ModifyKey(hkey, KEY_SET_VALUE, [&](TRegKeyNode&, TRegKeyNode& key, bool& changed) -> LSTATUS {
    for (auto it = key.values.begin(); it != key.values.end(); ++it) {
      if (SameName(it->name, name)) {
        key.values.erase(it);
        changed = true;
        return ERROR_SUCCESS;
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

// An empty subKey deletes the key behind the handle itself. Handles into the deleted part stay in
// the table and get ERROR_KEY_DELETED when next used to read or change the key.
LSTATUS RegDeleteKey(HKEY hkey, const char* subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> parts;
  if (!SplitPath(subKey, parts)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> l(g_mutex);
  THandle h;
  if (LSTATUS rc = Resolve(hkey, h)) return rc;
  std::vector<std::string> path = h.path;
  path.insert(path.end(), parts.begin(), parts.end());
  if (path.empty()) return ERROR_ACCESS_DENIED;  // the root itself stays
  return Modify([&](TRegKeyNode& root, bool& changed) -> LSTATUS {
    if (!Find(root, h.path)) return ERROR_KEY_DELETED;
    std::string last = path.back();
    // This shortens the path captured from outside, so the callback works for one run only; Modify
    // runs it at most once.
    path.pop_back();
    TRegKeyNode* parent = Find(root, path);
    if (!parent || !parent->subKeys.erase(last)) return ERROR_FILE_NOT_FOUND;
    changed = true;
    return ERROR_SUCCESS;
  });
}

// Callers count index up from 0 until ERROR_NO_MORE_ITEMS. It applies to the tree as it is at each
// call: once the sub-key at 0 is deleted, the next one takes its place.
LSTATUS RegEnumKeyEx(HKEY hkey, DWORD index, char* name, DWORD* nameSize, DWORD*, char* className,
                     DWORD* classSize, void*) {
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> l(g_mutex);
  return WithKey(hkey, KEY_ENUMERATE_SUB_KEYS, [&](TRegKeyNode& key) -> LSTATUS {
    if (index >= key.subKeys.size()) return ERROR_NO_MORE_ITEMS;
    auto it = key.subKeys.begin();
    std::advance(it, index);
    const std::string& n = it->second->name;
    // The NUL needs room too: a name of 3 characters takes a buffer of 4.
    if (n.size() >= *nameSize) return ERROR_MORE_DATA;
    std::memcpy(name, n.c_str(), n.size() + 1);
    *nameSize = DWORD(n.size());
    if (className && classSize && *classSize) *className = '\0';
    if (classSize) *classSize = 0;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegQueryInfoKey(HKEY hkey, char* className, DWORD* classSize, DWORD*, DWORD* subKeys,
                        DWORD* maxSubKeyLen, DWORD* maxClassLen, DWORD* values, DWORD* maxValueNameLen,
                        DWORD* maxValueLen, DWORD* securityDescriptor, void*) {
  std::lock_guard<std::recursive_mutex> l(g_mutex);
  return WithKey(hkey, KEY_QUERY_VALUE, [&](TRegKeyNode& key) -> LSTATUS {
    DWORD longestKey = 0, longestName = 0, longestData = 0;
    for (const auto& [n, sub] : key.subKeys) longestKey = std::max(longestKey, DWORD(sub->name.size()));
    for (const TRegValue& v : key.values) {
      longestName = std::max(longestName, DWORD(v.name.size()));
      longestData = std::max(longestData, DWORD(v.data.size()));
    }
    if (className && classSize && *classSize) *className = '\0';
    if (classSize) *classSize = 0;
    if (subKeys) *subKeys = DWORD(key.subKeys.size());
    if (maxSubKeyLen) *maxSubKeyLen = longestKey;
    if (maxClassLen) *maxClassLen = 0;
    if (values) *values = DWORD(key.values.size());
    if (maxValueNameLen) *maxValueNameLen = longestName;
    if (maxValueLen) *maxValueLen = longestData;
    if (securityDescriptor) *securityDescriptor = 0;
    return ERROR_SUCCESS;
  });
}

// The mutex comes first because the file layer has no lock of its own against other threads. A
// failure to begin is not reported here: the batch keeps its status, which later calls and Commit
// return.
TRegistryBatch::TRegistryBatch() {
  g_mutex.lock();
  regfile::BeginBatch();
}

TRegistryBatch::~TRegistryBatch() {
  if (open_) End(false);
}

LSTATUS TRegistryBatch::Commit() {
  return open_ ? End(true) : ERROR_INVALID_PARAMETER;
}

// EndBatch runs before the mutex is released, so no other thread meets a half-ended batch.
// Clearing open_ keeps the destructor from unlocking a second time after Commit. When batches are
// nested, the outermost one writes or drops the changes of all.
LSTATUS TRegistryBatch::End(bool commit) {
  LSTATUS rc = regfile::EndBatch(commit);
  open_ = false;
  g_mutex.unlock();
  return rc;
}
