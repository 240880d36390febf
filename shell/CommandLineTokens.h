#pragma once
// The command line's tokens: options ("/S", "-m"), values ("=x") and names (page files).
#include <string>
#include <vector>

struct TToken {
  enum TKind { Option, Value, Name } kind;
  std::string text;
};

// One argument of the command line as tokens. An argument that names an existing file is a name
// whole; so is a word that starts with "/" and holds a further "/" (an absolute path). Otherwise:
// "/" or "-" starts an option (ending at a blank, "=" or "/"), "=" a value, anything else a name
// (ending at a blank or "="; "/" inside it separates directories).
std::vector<TToken> Tokenize(const std::string& arg);
