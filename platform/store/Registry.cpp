#include "platform/store/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>

namespace {

constexpr char kRootName[] = "HKEY_LOCAL_MACHINE";

char Fold(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// ---- text form ----

bool NeedsHex(const std::string& s) {
  return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

void AppendQuoted(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

void AppendHexText(std::string& out, const std::string& s) {
  static const char digits[] = "0123456789abcdef";
  out += "hex(1):";
  std::string bytes = s;
  bytes += '\0';  // the export form carries the terminator; it is dropped again on reading
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ',';
    uint8_t b = uint8_t(bytes[i]);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
}

void AppendValue(std::string& out, const TRegValue& v) {
  if (v.name.empty())
    out += '@';
  else
    AppendQuoted(out, v.name);
  out += '=';
  if (v.type == REG_DWORD) {
    uint32_t d = 0;
    std::memcpy(&d, v.data.data(), v.data.size() < 4 ? v.data.size() : 4);
    char buf[24];
    std::snprintf(buf, sizeof buf, "dword:%08x", d);
    out += buf;
  } else if (NeedsHex(v.data)) {
    AppendHexText(out, v.data);
  } else {
    AppendQuoted(out, v.data);
  }
  out += '\n';
}

void AppendKey(std::string& out, const TRegKeyNode& key, const std::string& path, bool isRoot) {
  if (!isRoot || !key.values.empty()) {
    out += "\n[" + path + "]\n";
    for (const TRegValue& v : key.values) AppendValue(out, v);
  }
  for (const auto& [name, sub] : key.subKeys) AppendKey(out, *sub, path + "\\" + sub->name, false);
}

TRegValue* FindValue(TRegKeyNode& key, const std::string& name) {
  for (TRegValue& v : key.values)
    if (SameName(v.name, name)) return &v;
  return nullptr;
}

void SetValue(TRegKeyNode& key, const std::string& name, DWORD type, std::string data) {
  if (TRegValue* v = FindValue(key, name)) {
    v->type = type;
    v->data = std::move(data);
  } else {
    key.values.push_back({name, type, std::move(data)});
  }
}

TRegKeyNode* Child(TRegKeyNode& key, const std::string& name) {
  auto it = key.subKeys.find(name);
  return it == key.subKeys.end() ? nullptr : it->second.get();
}

TRegKeyNode& ChildOrNew(TRegKeyNode& key, const std::string& name) {
  auto& slot = key.subKeys[name];
  if (!slot) {
    slot = std::make_unique<TRegKeyNode>();
    slot->name = name;
  }
  return *slot;
}

class TParser {
 public:
  TParser(const std::string& text, TRegKeyNode& root) : text_(text), root_(root) {}

  bool Run(std::string* error) {
    if (text_.empty()) return true;
    bool first = true;
    while (NextLine()) {
      if (first) {
        first = false;
        if (line_ != "REGEDIT4") return Fail(error, "the first line is not REGEDIT4");
        continue;
      }
      if (line_.empty() || line_[0] == ';') continue;
      const char* what = nullptr;
      if (line_[0] == '[')
        what = KeyLine();
      else if (line_[0] == '"' || line_[0] == '@')
        what = ValueLine();
      else
        what = "neither a key nor a value";
      if (what) return Fail(error, what);
    }
    return true;
  }

 private:
  bool NextLine() {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string::npos) end = text_.size();
    line_.assign(text_, pos_, end - pos_);
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    pos_ = end + 1;
    ++lineNo_;
    return true;
  }

  bool Fail(std::string* error, const char* what) {
    if (error) *error = "line " + std::to_string(lineNo_) + ": " + what;
    return false;
  }

  const char* KeyLine() {
    if (line_.size() < 2 || line_.back() != ']') return "a key line does not end with ]";
    std::string path = line_.substr(1, line_.size() - 2);
    size_t cut = path.find('\\');
    if (!SameName(path.substr(0, cut), kRootName)) return "a key outside HKEY_LOCAL_MACHINE";
    TRegKeyNode* key = &root_;
    while (cut != std::string::npos) {
      size_t next = path.find('\\', cut + 1);
      std::string part = path.substr(cut + 1, next == std::string::npos ? std::string::npos : next - cut - 1);
      if (part.empty()) return "an empty key name";
      key = &ChildOrNew(*key, part);
      cut = next;
    }
    current_ = key;
    return nullptr;
  }

  // Reads "..." at col_ into out, undoing \\ and \".
  const char* Quoted(std::string& out) {
    ++col_;
    for (;;) {
      if (col_ >= line_.size()) return "an unterminated string";
      char c = line_[col_++];
      if (c == '"') return nullptr;
      if (c == '\\') {
        if (col_ >= line_.size() || (line_[col_] != '\\' && line_[col_] != '"')) return "a bad escape";
        c = line_[col_++];
      }
      out += c;
    }
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  const char* Dword(std::string& data) {
    size_t n = line_.size() - col_;
    if (n < 1 || n > 8) return "a dword needs 1 to 8 hex digits";
    uint32_t d = 0;
    for (; col_ < line_.size(); ++col_) {
      int h = HexDigit(line_[col_]);
      if (h < 0) return "a bad hex digit";
      d = (d << 4) | uint32_t(h);
    }
    data.assign(reinterpret_cast<const char*>(&d), 4);
    return nullptr;
  }

  const char* HexText(std::string& data) {
    while (col_ < line_.size()) {
      if (!data.empty()) {
        if (line_[col_] != ',') return "hex bytes must be separated by commas";
        ++col_;
      }
      if (line_.size() - col_ < 2) return "a bad hex byte";
      int hi = HexDigit(line_[col_]), lo = HexDigit(line_[col_ + 1]);
      if (hi < 0 || lo < 0) return "a bad hex digit";
      data += char(hi * 16 + lo);
      col_ += 2;
    }
    if (!data.empty() && data.back() == '\0') data.pop_back();
    return nullptr;
  }

  const char* ValueLine() {
    if (!current_) return "a value before the first key";
    col_ = 0;
    std::string name;
    if (line_[0] == '@') {
      col_ = 1;
    } else if (const char* what = Quoted(name)) {
      return what;
    }
    if (col_ >= line_.size() || line_[col_] != '=') return "a value name is not followed by =";
    ++col_;
    std::string rest = line_.substr(col_);
    std::string data;
    DWORD type = REG_SZ;
    const char* what = nullptr;
    if (rest.starts_with("\"")) {
      what = Quoted(data);
      if (!what && col_ != line_.size()) what = "text after a string value";
    } else if (rest.starts_with("dword:")) {
      col_ += 6;
      type = REG_DWORD;
      what = Dword(data);
    } else if (rest.starts_with("hex(1):")) {
      col_ += 7;
      what = HexText(data);
    } else {
      what = "an unsupported value type";
    }
    if (what) return what;
    SetValue(*current_, name, type, std::move(data));
    return nullptr;
  }

  const std::string& text_;
  TRegKeyNode& root_;
  TRegKeyNode* current_ = nullptr;
  std::string line_;
  size_t pos_ = 0, col_ = 0;
  int lineNo_ = 0;
};

// ---- the file ----

std::mutex g_mutex;  // handles, the last error and every file operation of this process
std::string g_lastError;

struct THandle {
  std::vector<std::string> path;
  REGSAM access = 0;
};
std::map<uintptr_t, THandle> g_handles;
uintptr_t g_nextHandle = uintptr_t(1) << 32;  // above the predefined roots, never reused

std::string ErrnoText(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

LSTATUS Load(const std::string& path, TRegKeyNode& root) {
  root = TRegKeyNode{};
  // Non-blocking, so a pipe or device in the file's place is refused instead of waiting for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) {
      g_lastError.clear();
      return ERROR_SUCCESS;
    }
    g_lastError = ErrnoText("cannot open", path);
    return ERROR_ACCESS_DENIED;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    g_lastError = path + ": not a regular file";
    ::close(fd);
    return ERROR_BADDB;  // kept as it is, never written
  }
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      g_lastError = ErrnoText("cannot read", path);
      ::close(fd);
      return ERROR_ACCESS_DENIED;
    }
    if (n == 0) break;
    text.append(buf, size_t(n));
  }
  ::close(fd);
  std::string error;
  if (!ParseRegistryText(text, root, &error)) {
    g_lastError = path + ": " + error;
    root = TRegKeyNode{};
    return ERROR_BADDB;
  }
  g_lastError.clear();
  return ERROR_SUCCESS;
}

std::string DirectoryOf(const std::string& path) {
  size_t cut = path.rfind('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

void MakeDirectories(const std::string& dir) {
  for (size_t cut = dir.find('/', 1);; cut = dir.find('/', cut + 1)) {
    ::mkdir(dir.substr(0, cut).c_str(), 0755);
    if (cut == std::string::npos) break;
  }
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Temporary file beside the target, flushed, then renamed over it: a reader sees the old file or the
// new one, and a crash leaves the old one. Callers hold the file lock, so one temporary name serves.
LSTATUS ReplaceFile(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    g_lastError = ErrnoText("cannot create", tmp);
    return ERROR_ACCESS_DENIED;
  }
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    g_lastError = ErrnoText("cannot write", path);
    ::unlink(tmp.c_str());
    return ERROR_ACCESS_DENIED;
  }
  int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return ERROR_SUCCESS;
}

// Read-modify-write under the file lock. change returns its status and sets changed when the file
// must be written.
LSTATUS Modify(const std::function<LSTATUS(TRegKeyNode& root, bool& changed)>& change) {
  std::string path = RegistryFilePath();
  if (path.empty()) return ERROR_ACCESS_DENIED;
  MakeDirectories(DirectoryOf(path));
  std::string lockPath = path + ".lock";
  int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0) {
    g_lastError = ErrnoText("cannot open", lockPath);
    return ERROR_ACCESS_DENIED;
  }
  while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  TRegKeyNode root;
  LSTATUS rc = Load(path, root);
  bool changed = false;
  if (rc == ERROR_SUCCESS) rc = change(root, changed);
  if (rc == ERROR_SUCCESS && changed) rc = ReplaceFile(path, FormatRegistryText(root));
  ::close(lock);  // releases the lock
  return rc;
}

LSTATUS LoadCurrent(TRegKeyNode& root) {
  std::string path = RegistryFilePath();
  if (path.empty()) {
    root = TRegKeyNode{};
    return ERROR_SUCCESS;
  }
  return Load(path, root);
}

// ---- handles and paths ----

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

// "a\b\" -> {a, b}; a trailing separator is allowed, other empty names and line breaks are not.
bool SplitPath(const char* subKey, std::vector<std::string>& parts) {
  if (!subKey) return true;
  std::string s = subKey;
  if (s.find_first_of("\r\n") != std::string::npos) return false;
  size_t start = 0;
  while (start < s.size()) {
    size_t cut = s.find('\\', start);
    if (cut == std::string::npos) cut = s.size();
    if (cut == start) return false;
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
  if ((h.access & needs) != needs) return ERROR_ACCESS_DENIED;
  TRegKeyNode root;
  if (LSTATUS rc = LoadCurrent(root)) return rc;
  TRegKeyNode* key = Find(root, h.path);
  if (!key) return ERROR_KEY_DELETED;
  return fn(*key);
}

// Runs fn on the key behind a handle inside a locked read-modify-write.
template <typename Fn>
LSTATUS ModifyKey(HKEY hkey, REGSAM needs, Fn fn) {
  THandle h;
  if (LSTATUS rc = Resolve(hkey, h)) return rc;
  if ((h.access & needs) != needs) return ERROR_ACCESS_DENIED;
  return Modify([&](TRegKeyNode& root, bool& changed) -> LSTATUS {
    TRegKeyNode* key = Find(root, h.path);
    if (!key) return ERROR_KEY_DELETED;
    return fn(root, *key, changed);
  });
}

}  // namespace

bool TRegNameLess::operator()(const std::string& a, const std::string& b) const {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    auto x = uint8_t(Fold(a[i])), y = uint8_t(Fold(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

bool ParseRegistryText(const std::string& text, TRegKeyNode& root, std::string* error) {
  return TParser(text, root).Run(error);
}

std::string FormatRegistryText(const TRegKeyNode& root) {
  std::string out = "REGEDIT4\n";
  AppendKey(out, root, kRootName, true);
  return out;
}

std::string RegistryFilePath() {
  if (const char* p = std::getenv("TAVREL_REGISTRY"); p && *p) return p;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/tavrel/registry.reg";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/tavrel/registry.reg";
  return {};
}

std::string RegistryLastError() {
  std::lock_guard<std::mutex> l(g_mutex);
  return g_lastError;
}

LSTATUS RegOpenKeyEx(HKEY root, const char* subKey, DWORD, REGSAM access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::lock_guard<std::mutex> l(g_mutex);
  THandle h;
  if (LSTATUS rc = Resolve(root, h)) return rc;
  std::vector<std::string> parts;
  if (!SplitPath(subKey, parts)) return ERROR_INVALID_PARAMETER;
  TRegKeyNode tree;
  if (LSTATUS rc = LoadCurrent(tree)) return rc;
  if (!Find(tree, h.path)) return ERROR_KEY_DELETED;
  h.path.insert(h.path.end(), parts.begin(), parts.end());
  if (!Find(tree, h.path)) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(std::move(h.path), access);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyEx(HKEY root, const char* subKey, DWORD, const char*, DWORD, REGSAM access, void*,
                       HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::lock_guard<std::mutex> l(g_mutex);
  THandle h;
  if (LSTATUS rc = Resolve(root, h)) return rc;
  if (!(h.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
  std::vector<std::string> parts;
  if (!SplitPath(subKey, parts)) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> path = h.path;
  path.insert(path.end(), parts.begin(), parts.end());
  DWORD how = REG_OPENED_EXISTING_KEY;
  TRegKeyNode tree;
  LSTATUS rc = LoadCurrent(tree);
  if (rc == ERROR_SUCCESS && !Find(tree, h.path)) rc = ERROR_KEY_DELETED;
  if (rc == ERROR_SUCCESS && !Find(tree, path)) {
    rc = Modify([&](TRegKeyNode& fresh, bool& changed) -> LSTATUS {
      TRegKeyNode* key = Find(fresh, h.path);
      if (!key) return ERROR_KEY_DELETED;
      for (const std::string& part : parts) {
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
  std::lock_guard<std::mutex> l(g_mutex);
  return g_handles.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueEx(HKEY hkey, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> l(g_mutex);
  return WithKey(hkey, KEY_QUERY_VALUE, [&](TRegKeyNode& key) -> LSTATUS {
    const TRegValue* v = FindValue(key, valueName ? valueName : "");
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (type && *type != REG_NONE && *type != v->type) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->type;
    DWORD size = DWORD(v->data.size());
    if (!dataSize) return ERROR_SUCCESS;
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
    if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  } else if (type != REG_DWORD || bytes.size() != 4) {
    return ERROR_INVALID_PARAMETER;
  }
  std::lock_guard<std::mutex> l(g_mutex);
  return ModifyKey(hkey, KEY_SET_VALUE, [&](TRegKeyNode&, TRegKeyNode& key, bool& changed) -> LSTATUS {
    const TRegValue* v = FindValue(key, name);
    changed = !v || v->type != type || v->data != bytes;
    if (changed) SetValue(key, name, type, std::move(bytes));
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValue(HKEY hkey, const char* valueName) {
  std::string name = valueName ? valueName : "";
  std::lock_guard<std::mutex> l(g_mutex);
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

LSTATUS RegDeleteKey(HKEY hkey, const char* subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> parts;
  if (!SplitPath(subKey, parts)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> l(g_mutex);
  THandle h;
  if (LSTATUS rc = Resolve(hkey, h)) return rc;
  std::vector<std::string> path = h.path;
  path.insert(path.end(), parts.begin(), parts.end());
  if (path.empty()) return ERROR_ACCESS_DENIED;  // the root itself stays
  return Modify([&](TRegKeyNode& root, bool& changed) -> LSTATUS {
    if (!Find(root, h.path)) return ERROR_KEY_DELETED;
    std::string last = path.back();
    path.pop_back();
    TRegKeyNode* parent = Find(root, path);
    if (!parent || !parent->subKeys.erase(last)) return ERROR_FILE_NOT_FOUND;
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumKeyEx(HKEY hkey, DWORD index, char* name, DWORD* nameSize, DWORD*, char* className,
                     DWORD* classSize, void*) {
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> l(g_mutex);
  return WithKey(hkey, KEY_ENUMERATE_SUB_KEYS, [&](TRegKeyNode& key) -> LSTATUS {
    if (index >= key.subKeys.size()) return ERROR_NO_MORE_ITEMS;
    auto it = key.subKeys.begin();
    std::advance(it, index);
    const std::string& n = it->second->name;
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
  std::lock_guard<std::mutex> l(g_mutex);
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
