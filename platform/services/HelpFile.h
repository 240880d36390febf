#pragma once
// The help file: plain text, one topic after another.
//
//   TAVREL HELP 1                      first line
//   ; a comment line
//   @topic contents Title              the index (HELP_INDEX)
//   @topic helponhelp Title            help on using help (HELP_HELPONHELP)
//   @topic 24332 Title                 a topic for context ids: "24332", "1000,1001", "38000-38020"
//   text...
//
// Text: paragraphs split by blank lines; a line starting "- " is a list item; [[24332|Open]] links to
// the topic of a context id, [[contents|...]] to the index.
#include <cstdint>
#include <string>
#include <vector>

struct THelpTopic {
  std::string key;  // "contents", "helponhelp" or empty for numbered topics
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  std::string title;
  std::string text;
};

class THelpFile {
 public:
  // False with an error text (line number and what is wrong) when the text is not a help file.
  bool Parse(const std::string& text);
  bool Load(const std::string& path);
  const std::string& Error() const { return error_; }

  const THelpTopic* FindContext(uint32_t context) const;
  const THelpTopic* FindKey(const std::string& key) const;
  const std::vector<THelpTopic>& Topics() const { return topics_; }

  // The topic as HTML for the help window; links are "help:<context>" or "help:<key>".
  static std::string ToHtml(const THelpTopic& topic);

 private:
  std::vector<THelpTopic> topics_;
  std::string error_;
};
