/*
 * Checks the help file parser, topic lookup by context number or key, and conversion to HTML.
 * Parse fills the topics that FindContext, FindKey and Topics give access to, and ToHtml turns one
 * topic into a page whose links start with "help:". The last test loads the built help file and
 * follows those links back to topics.
 */
#include "platform/services/HelpFile.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A topic id may be a name, a number, a list or a range. One line ends in CR LF to show that both
// line endings are read alike.
const char* kGood =
    "TAVREL HELP 1\n"
    "; comment\n"
    "@topic contents Contents\n"
    "See [[24332|Open]] and <this>.\n"
    "\n"
    "- one\n"
    "- two [[helponhelp|help]]\n"
    "  continued\n"
    "@topic helponhelp Using Help\n"
    "text\n"
    "@topic 24332 Open\n"
    "Opens.\r\n"
    "@topic 1000,1001 Sheets\n"
    "@topic 38000-38020 Tools\n";

TEST(HelpFile, FindsTopicsByContextAndKey) {
  THelpFile f;
  ASSERT_TRUE(f.Parse(kGood)) << f.Error();
  struct Case {
    // A null title means that no topic may be found. The range 38000-38020 includes both ends, so
    // 38021 is the first number outside it.
    uint32_t context;
    const char* title;
  } cases[] = {{24332, "Open"},  {1000, "Sheets"}, {1001, "Sheets"}, {38000, "Tools"},
               {38020, "Tools"}, {38021, nullptr}, {0, nullptr},     {24331, nullptr}};
  for (const Case& c : cases) {
    const THelpTopic* t = f.FindContext(c.context);
    if (!c.title) {
      EXPECT_EQ(t, nullptr) << c.context;
    } else {
      ASSERT_NE(t, nullptr) << c.context;
      EXPECT_EQ(t->title, c.title);
    }
  }
  ASSERT_NE(f.FindKey("helponhelp"), nullptr);
  EXPECT_EQ(f.FindContext(24332)->text, "Opens.\n");
}

TEST(HelpFile, HtmlEscapesTextAndMakesLinksAndLists) {
  THelpFile f;
  ASSERT_TRUE(f.Parse(kGood));
  std::string html = THelpFile::ToHtml(*f.FindKey("contents"));
  EXPECT_NE(html.find("<a href=\"help:24332\">Open</a>"), std::string::npos) << html;
  EXPECT_NE(html.find("&lt;this&gt;"), std::string::npos);
  // The continuation line joins its list item: the line break becomes one space and the two spaces
  // of indent stay, which makes three.
  EXPECT_NE(
      html.find("<ul>\n<li>one</li>\n<li>two <a href=\"help:helponhelp\">help</a>   continued</li>\n</ul>"),
      std::string::npos)
      << html;
}

TEST(HelpFile, RefusesWhatIsNotAHelpFile) {
  const char* bad[] = {
      "",
      "HELP\n@topic contents C\n",
      "TAVREL HELP 1\n@topic 24332 Open\n",                  // no contents
      "TAVREL HELP 1\n@topic contents C\n@topic 12x T\n",    // bad id
      "TAVREL HELP 1\n@topic contents C\n@topic 20-10 T\n",  // reversed range
      "TAVREL HELP 1\n@topic contents C\n@topic 99999999999 T\n",
      "TAVREL HELP 1\n@topic contents\n",  // no title
      "TAVREL HELP 1\ntext first\n@topic contents C\n",
      "TAVREL HELP 1\n@topic contents C\n@weird\n",
      "TAVREL HELP 1\n@topic contents C\n[[unclosed link\n",  // fine: text only
  };
  // Stops one short of the end, because the last entry is valid and is parsed separately below.
  for (size_t i = 0; i + 1 < std::size(bad); ++i) {
    THelpFile f;
    EXPECT_FALSE(f.Parse(bad[i])) << i;
    EXPECT_FALSE(f.Error().empty());
    // A failed parse must leave no topics behind, even when the error comes after a good one.
    EXPECT_TRUE(f.Topics().empty());
  }
  THelpFile f;
  ASSERT_TRUE(f.Parse(bad[std::size(bad) - 1]));
  // A link that is never closed is kept as plain text and does not fail the file.
  EXPECT_NE(THelpFile::ToHtml(*f.FindKey("contents")).find("[[unclosed link"), std::string::npos);
}

TEST(HelpFile, ShippedHelpFileCoversTheProgramsContexts) {
  THelpFile f;
  ASSERT_TRUE(f.Load(std::string(TAVREL_BUILD_DIR) + "/Tavrel.hlp")) << f.Error();
  // menus, bars, palette, edit view commands, tools, sheets and dialogs
  const uint32_t contexts[] = {
      2001,  2002,  2009,  8980,  24331, 24332, 24339, 24333, 24334, 24444, 24337, 24336, 24345, 24310,
      32481, 32600, 24361, 24362, 24364, 24365, 24341, 24322, 24323, 24324, 300,   301,   302,   303,
      304,   305,   306,   307,   308,   413,   414,   415,   416,   417,   418,   24326, 32571, 32572,
      32573, 32574, 32575, 32482, 32485, 32484, 32487, 32488, 32483, 38000, 38020, 32597, 1006,  1000,
      1001,  1010,  1013,  1014,  1018,  1022,  1023,  1025,  1026,  1028,  1030,  1038,  1041,  1043};
  for (uint32_t c : contexts) EXPECT_NE(f.FindContext(c), nullptr) << c;
  // every link leads somewhere
  for (const THelpTopic& t : f.Topics()) {
    std::string html = THelpFile::ToHtml(t);
    const std::string href = "href=\"help:";
    for (size_t p = html.find(href); p != std::string::npos; p = html.find(href, p + 1)) {
      size_t from = p + href.size();
      // Takes what stands between "help:" and the closing quote, so href="help:24332" gives 24332.
      std::string target = html.substr(from, html.find('"', from) - from);
      // A target made of digits only is looked up as a context number, anything else as a key.
      bool numeric = target.find_first_not_of("0123456789") == std::string::npos;
      EXPECT_TRUE(numeric ? f.FindContext(uint32_t(std::stoul(target))) != nullptr
                          : f.FindKey(target) != nullptr)
          << t.title << " -> " << target;
    }
  }
}

}  // namespace
