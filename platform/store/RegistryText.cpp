/*
 * Turns REGEDIT4 text into a key tree and a tree back into text, on top of a few shared tree
 * operations. Parsing goes through the text once: a key line finds or makes the nodes on its path
 * and becomes the current key, and the value lines after it go into that key. Formatting walks the
 * tree and appends each key with its values to one string. Equality and map order fold letters the
 * same way, so lookups and insertions agree on which names are the same.
 */
#include "platform/store/RegistryText.h"

#include <cstdio>
#include <cstring>

namespace {

char Fold(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

}  // namespace

namespace regtree {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// The pointer goes into the key's vector, so adding a value to that key can invalidate it.
TRegValue* FindValue(TRegKeyNode& key, const std::string& name) {
  for (TRegValue& v : key.values)
    if (SameName(v.name, name)) return &v;
  return nullptr;
}

// An existing value keeps its place and the spelling of its name. When a file repeats a name
// within a key, the last line therefore wins.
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

// lower_bound gives the first name not less than the wanted one; if the wanted one is not less
// than it either, the two are equal and the node is reused with its first spelling. Otherwise the
// same position serves as the insertion hint.
TRegKeyNode& ChildOrNew(TRegKeyNode& key, std::string_view name) {
  auto it = key.subKeys.lower_bound(name);
  if (it == key.subKeys.end() || key.subKeys.key_comp()(name, it->first)) {
    auto child = std::make_unique<TRegKeyNode>();
    child->name = name;
    // The key is copied from the node on the heap, so moving the pointer in the same call does not
    // disturb it.
    it = key.subKeys.emplace_hint(it, child->name, std::move(child));
  }
  return *it->second;
}

}  // namespace regtree

namespace {

using regtree::ChildOrNew;
using regtree::SameName;
using regtree::SetValue;

constexpr char kRootName[] = "HKEY_LOCAL_MACHINE";

bool NeedsHex(const std::string& s) {
  // The explicit length 3 keeps the NUL in the set. A line break inside quotes would split the
  // value, as the parser works by lines.
  return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Escapes just the two characters that Quoted() undoes: a\b is written as "a\\b".
void AppendQuoted(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

// Writes the bytes as comma-separated pairs: an A and a line feed become hex(1):41,0a,00.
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
    // Shorter data leaves the remaining bytes zero, and longer data is cut at 4.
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

// Keys without values get their line too, so an empty key survives being written and read.
void AppendKeyLine(std::string& out, const TRegKeyNode& key, const std::string& path) {
  out += "\n[" + path + "]\n";
  for (const TRegValue& v : key.values) AppendValue(out, v);
}

// Depth first in name order, with a stack of its own: a key, then its sub-keys.
void AppendTree(std::string& out, const TRegKeyNode& root) {
  using TIter = decltype(root.subKeys.begin());
  struct TLevel {
    TIter next, end;
    size_t pathSize;  // of the parent's path
  };
  std::string path = kRootName;
  // The root needs no line of its own without values, since the parser is handed an existing root.
  if (!root.values.empty()) AppendKeyLine(out, root, path);
  std::vector<TLevel> stack{{root.subKeys.begin(), root.subKeys.end(), path.size()}};
  while (!stack.empty()) {
    TLevel& level = stack.back();
    if (level.next == level.end) {
      stack.pop_back();
      continue;
    }
    // The iterator moves on before the push below, which may reallocate the stack and leave level
    // dangling.
    const TRegKeyNode& key = *(level.next++)->second;
    // Cuts the path back to the parent's, dropping what the previous sibling and its sub-keys
    // appended. Below the root that is 18 characters.
    path.resize(level.pathSize);
    path += '\\';
    path += key.name;
    AppendKeyLine(out, key, path);
    if (!key.subKeys.empty()) stack.push_back({key.subKeys.begin(), key.subKeys.end(), path.size()});
  }
}

// The line methods return null on success or a message, to which Run() adds the line number. The
// parser keeps references to the text and the root, so both must outlive it.
class TParser {
 public:
  TParser(const std::string& text, TRegKeyNode& root) : text_(text), root_(root) {}

  bool Run(std::string* error) {
    if (text_.empty()) return true;
    bool first = true;
    while (NextLine()) {
      if (first) {
        first = false;
        // The mark has to go before the signature is compared. The UTF-16 check only gives a
        // clearer message than a failed comparison would.
        if (line_.starts_with("\xEF\xBB\xBF")) line_.remove_prefix(3);  // a UTF-8 byte-order mark
        if (line_.starts_with("\xFF\xFE") || line_.starts_with("\xFE\xFF"))
          return Fail(error, "UTF-16 text; the file must be REGEDIT4 text in UTF-8");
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
  // A last line without a line feed still counts, and a final line feed adds no empty line: for
  // "REGEDIT4\n" pos_ becomes 9, the text's size, and the next call returns false.
  bool NextLine() {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string::npos) end = text_.size();
    line_ = std::string_view(text_).substr(pos_, end - pos_);
    if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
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
    std::string_view path = line_.substr(1, line_.size() - 2);
    size_t cut = path.find('\\');
    if (!SameName(path.substr(0, cut), kRootName)) return "a key outside HKEY_LOCAL_MACHINE";
    TRegKeyNode* key = &root_;
    size_t depth = 0;
    // cut is the backslash before the next part. In HKEY_LOCAL_MACHINE\A\B it is 18 and next is
    // 20, so the part is the one character at 19. Missing parents are made on the way, and a bare
    // root name skips the loop.
    while (cut != std::string::npos) {
      size_t next = path.find('\\', cut + 1);
      std::string_view part =
          path.substr(cut + 1, next == std::string_view::npos ? std::string_view::npos : next - cut - 1);
      if (part.empty()) return "an empty key name";
      if (part.size() > kRegMaxKeyName) return "a key name longer than 255 characters";
      if (++depth > kRegMaxDepth) return "a key nested deeper than 512 levels";
      key = &ChildOrNew(*key, part);
      cut = next;
    }
    current_ = key;
    return nullptr;
  }

  // Reads "..." at col_ into out, undoing \\ and \".
  const char* Quoted(std::string& out) {
    // Expects col_ on the opening quote and leaves it just after the closing one.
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
    // Eight digits fill 32 bits exactly, so the shift below never loses one. "1f" gives 1, then 1
    // * 16 + 15 = 31.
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
      // Empty data marks the first byte, which has no comma before it. After a trailing comma the
      // size check below fails.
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
    // Drops one terminator only, so 41,00,00 keeps an A and one NUL.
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
    std::string_view rest = line_.substr(col_);
    std::string data;
    DWORD type = REG_SZ;
    const char* what = nullptr;
    if (rest.starts_with("\"")) {
      what = Quoted(data);
      if (!what && col_ != line_.size()) what = "text after a string value";
    } else if (rest.starts_with("dword:")) {
      // Steps over the prefix, because Dword() and HexText() read from col_ to the end of the
      // line.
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
  // Null until the first key line, which is how a value without a key is noticed.
  TRegKeyNode* current_ = nullptr;
  std::string_view line_;
  size_t pos_ = 0, col_ = 0;
  int lineNo_ = 0;
};

}  // namespace

// Folding to upper case matters for the characters between Z and a: "ab" sorts before "a_", as B
// is 66 and _ is 95. Bytes compare unsigned, so non-ASCII ones come after ASCII, and a prefix
// comes before the longer name.
bool TRegNameLess::operator()(std::string_view a, std::string_view b) const {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    auto x = uint8_t(Fold(a[i])), y = uint8_t(Fold(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

TRegKeyNode::~TRegKeyNode() {
  // Children are taken out before they go, so no destructor below this one has any left.
  std::vector<std::unique_ptr<TRegKeyNode>> pending;
  auto takeChildren = [&pending](TRegKeyNode& node) {
    // The move leaves null pointers in the map, so clearing it destroys no child.
    for (auto& [name, child] : node.subKeys) pending.push_back(std::move(child));
    node.subKeys.clear();
  };
  takeChildren(*this);
  while (!pending.empty()) {
    std::unique_ptr<TRegKeyNode> node = std::move(pending.back());
    pending.pop_back();
    takeChildren(*node);
  }
}

// Adds to whatever root already holds, and after a failure root keeps the lines read before the
// bad one.
bool ParseRegistryText(const std::string& text, TRegKeyNode& root, std::string* error) {
  return TParser(text, root).Run(error);
}

std::string FormatRegistryText(const TRegKeyNode& root) {
  std::string out = "REGEDIT4\n";
  AppendTree(out, root);
  return out;
}
