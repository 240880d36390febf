#pragma once
// The registry's text form (REGEDIT4): the tree below HKEY_LOCAL_MACHINE, read from and written to
// the file's text. No I/O and no locks: the file store (platform/store/RegistryFile.h) and the
// calls (platform/store/Registry.h) use it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/Registry.h"

// The store's text form, exposed for tests and the fuzzer. Names compare as bytes with ASCII letters
// folded, in the registry's order (as upper case).
struct TRegNameLess {
  using is_transparent = void;  // looked up by views too, without a copy
  bool operator()(std::string_view a, std::string_view b) const;
};
struct TRegValue {
  std::string name;  // "" is the key's default value, written "@"
  DWORD type = REG_SZ;
  std::string data;  // REG_SZ: the text's bytes, no NUL; REG_DWORD: 4 bytes, little-endian
};
struct TRegKeyNode {
  TRegKeyNode() = default;
  TRegKeyNode(TRegKeyNode&&) = default;
  TRegKeyNode& operator=(TRegKeyNode&&) = default;
  ~TRegKeyNode();  // without recursion, however deep the tree

  std::string name;               // as first created
  std::vector<TRegValue> values;  // in creation order
  std::map<std::string, std::unique_ptr<TRegKeyNode>, TRegNameLess> subKeys;
};
// The bounds of a key path, as on Windows: levels below HKEY_LOCAL_MACHINE, and bytes of one key name.
constexpr size_t kRegMaxDepth = 512;
constexpr size_t kRegMaxKeyName = 255;
// Parses a whole file into the tree below HKEY_LOCAL_MACHINE (root). An empty text is an empty store;
// a UTF-8 byte-order mark before "REGEDIT4" is skipped. On failure (keys beyond the bounds above
// too) returns false with "line N: what" in *error.
bool ParseRegistryText(const std::string& text, TRegKeyNode& root, std::string* error);
std::string FormatRegistryText(const TRegKeyNode& root);  // without recursion

// Tree operations shared by the parser and the calls. Names compare as bytes with ASCII letters folded.
namespace regtree {
bool SameName(std::string_view a, std::string_view b);
TRegValue* FindValue(TRegKeyNode& key, const std::string& name);
void SetValue(TRegKeyNode& key, const std::string& name, DWORD type, std::string data);
TRegKeyNode* Child(TRegKeyNode& key, const std::string& name);
TRegKeyNode& ChildOrNew(TRegKeyNode& key, std::string_view name);
}  // namespace regtree
