/*
 * Cuts one command-line argument into tokens in a single scan from left to right: the character at
 * the index picks the kind of token and EndOf finds where it stops.
 */
#include "shell/CommandLineTokens.h"

#include <sys/stat.h>

#include <cstring>

namespace {

bool IsExistingFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

size_t EndOf(const std::string& s, size_t from, const char* stops) {
  while (from < s.size() && !IsBlank(s[from]) && !std::strchr(stops, s[from])) ++from;
  return from;
}

}  // namespace

std::vector<TToken> Tokenize(const std::string& arg) {
  if (IsExistingFile(arg)) return {{TToken::Name, arg}};
  std::vector<TToken> tokens;
  size_t i = 0;
  while (i < arg.size()) {
    if (IsBlank(arg[i])) {
      ++i;
      continue;
    }
    char c = arg[i];
    size_t wordEnd = EndOf(arg, i, "");
    // For "/home/p.x" the next slash is at 5, before the word's end at 9, so the word is a name.
    // For "/S" find returns npos, which is never below wordEnd.
    if (c == '/' && arg.find('/', i + 1) < wordEnd) {
      tokens.push_back({TToken::Name, arg.substr(i, wordEnd - i)});
      i = wordEnd;
    } else if (c == '/' || c == '-') {
      // "/S=x" gives the option "S", and the "=" left at the index then starts the value "x".
      size_t end = EndOf(arg, i + 1, "=/");
      tokens.push_back({TToken::Option, arg.substr(i + 1, end - i - 1)});
      i = end;
    } else if (c == '=') {
      size_t end = EndOf(arg, i + 1, "/");
      tokens.push_back({TToken::Value, arg.substr(i + 1, end - i - 1)});
      i = end;
    } else {
      size_t end = EndOf(arg, i, "=");
      tokens.push_back({TToken::Name, arg.substr(i, end - i)});
      i = end;
    }
  }
  return tokens;
}
