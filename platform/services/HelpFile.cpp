/*
 * Reads a help text into a list of topics and renders one topic as HTML. Load reads the file
 * within a size limit and hands the text to Parse, which goes through it line by line and either
 * fills the list or leaves it empty with an error text. The Find methods return pointers into that
 * list, which stay good only until the next Parse or Load, or until the object goes. ToHtml needs
 * nothing but the topic it is given and does the escaping and link building at that point, so
 * topics hold the raw text.
 */
#include "platform/services/HelpFile.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// 4 MiB, or 4194304 bytes.
constexpr size_t kMaxFileSize = 4u << 20;
constexpr const char* kMagic = "TAVREL HELP 1";

// The whole string must be a decimal number that fits 32 bits: "12a" leaves a rest, "-1" has a
// sign and 4294967296 overflows, so all three fail.
bool ParseNumber(std::string_view s, uint32_t& v) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "24332", "1000,1001", "38000-38020"
bool ParseRanges(std::string_view s, std::vector<std::pair<uint32_t, uint32_t>>& out) {
  while (!s.empty()) {
    size_t comma = s.find(',');
    // Without a comma the position is npos and substr takes everything that is left.
    std::string_view part = s.substr(0, comma);
    size_t dash = part.find('-');
    uint32_t lo = 0, hi = 0;
    if (dash == std::string_view::npos) {
      if (!ParseNumber(part, lo)) return false;
      // A single id becomes a range of one, so "1000,38000-38020" gives (1000,1000) and
      // (38000,38020).
      hi = lo;
    } else if (!ParseNumber(part.substr(0, dash), lo) || !ParseNumber(part.substr(dash + 1), hi) || hi < lo) {
      return false;
    }
    out.emplace_back(lo, hi);
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  return !out.empty();
}

// Quotes are escaped too, because Inline also puts the result inside an href attribute.
std::string Escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Escapes a line and turns [[target|text]] into links.
std::string Inline(std::string_view line) {
  std::string out;
  while (!line.empty()) {
    size_t open = line.find("[[");
    // A missing "[[" passes its npos on to close, so one test covers both no link and a link that
    // is never closed. Either way the rest of the line is plain text.
    size_t close = open == std::string_view::npos ? open : line.find("]]", open + 2);
    if (close == std::string_view::npos) {
      out += Escape(line);
      break;
    }
    out += Escape(line.substr(0, open));
    std::string_view link = line.substr(open + 2, close - open - 2);
    size_t bar = link.find('|');
    std::string_view target = link.substr(0, bar);
    // Without a bar the target doubles as the text: [[contents]] links to the index and shows
    // "contents".
    std::string_view text = bar == std::string_view::npos ? target : link.substr(bar + 1);
    out += "<a href=\"help:" + Escape(target) + "\">" + Escape(text) + "</a>";
    line.remove_prefix(close + 2);
  }
  return out;
}

}  // namespace

bool THelpFile::Parse(const std::string& text) {
  topics_.clear();
  error_.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Also drops the topics read so far, so a failed Parse never leaves half a file behind.
  auto fail = [&](const std::string& what) {
    error_ = "line " + std::to_string(number) + ": " + what;
    topics_.clear();
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    // getline removes only the line feed; this takes the carriage return off files with Windows
    // line ends, which would otherwise spoil the comparison with kMagic.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      if (line != kMagic) return fail("not a help file");
      continue;
    }
    // Comments are dropped inside topics as well, so a line of topic text cannot start with a
    // semicolon.
    if (!line.empty() && line[0] == ';') continue;
    if (line.rfind("@topic ", 0) == 0) {
      std::string_view rest(line);
      rest.remove_prefix(7);
      size_t space = rest.find(' ');
      std::string_view id = rest.substr(0, space);
      THelpTopic topic;
      topic.title = space == std::string_view::npos ? std::string() : std::string(rest.substr(space + 1));
      // A named topic keeps its ranges empty, so FindContext never returns it.
      if (id == "contents" || id == "helponhelp") {
        topic.key = std::string(id);
      } else if (!ParseRanges(id, topic.ranges)) {
        return fail("bad topic id");
      }
      if (topic.title.empty()) return fail("topic without title");
      topics_.push_back(std::move(topic));
      continue;
    }
    if (line.rfind("@", 0) == 0) return fail("unknown directive");
    if (topics_.empty()) {
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      return fail("text before the first topic");
    }
    // Blank lines are kept, since ToHtml takes them as the ends of paragraphs and lists.
    topics_.back().text += line;
    topics_.back().text += '\n';
  }
  if (number == 0) return fail("empty file");
  // WinHelp falls back on this topic and uses it without a null check, so a file lacking it must
  // not load.
  if (!FindKey("contents")) return fail("no contents topic");
  return true;
}

bool THelpFile::Load(const std::string& path) {
  topics_.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error_ = "cannot open " + path;
    return false;
  }
  std::string text;
  char buf[8192];
  // The last, shorter block makes read fail yet still delivers bytes, so gcount decides whether
  // there is something to append.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, size_t(in.gcount()));
    if (text.size() > kMaxFileSize) {
      error_ = "help file too large";
      return false;
    }
  }
  return Parse(text);
}

// Both ends of a range count. Where ranges overlap, the topic that comes first in the file wins.
const THelpTopic* THelpFile::FindContext(uint32_t context) const {
  for (const THelpTopic& t : topics_)
    for (const auto& [lo, hi] : t.ranges)
      if (context >= lo && context <= hi) return &t;
  return nullptr;
}

const THelpTopic* THelpFile::FindKey(const std::string& key) const {
  for (const THelpTopic& t : topics_)
    if (t.key == key) return &t;
  return nullptr;
}

// The lines "- a", "b", a blank one and "c" give a list with the single item "a b", then the
// paragraph "c".
std::string THelpFile::ToHtml(const THelpTopic& topic) {
  std::string html = "<h2>" + Escape(topic.title) + "</h2>\n";
  std::istringstream in(topic.text);
  std::string line;
  enum { None, Para, Item } mode = None;  // a plain line continues the paragraph or list item before it
  auto close = [&](bool endList) {
    if (mode == Para) html += "</p>\n";
    if (mode == Item) html += endList ? "</li>\n</ul>\n" : "</li>\n";
  };
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t") == std::string::npos) {
      close(true);
      mode = None;
    } else if (line.rfind("- ", 0) == 0) {
      // Ends the previous item but leaves its list open, so neighbouring items share one ul. After
      // a paragraph or at the start, mode is not Item and a new list is opened.
      close(false);
      if (mode != Item) html += "<ul>\n";
      html += "<li>" + Inline(std::string_view(line).substr(2));
      mode = Item;
    } else if (mode == None) {
      html += "<p>" + Inline(line);
      mode = Para;
    } else {
      html += " " + Inline(line);
    }
  }
  close(true);
  return html;
}
