/*
 * Checks how TXWindow builds its message from a format and the window's title, and that it can be
 * caught as TXOwl.
 */
#include "platform/window/WindowException.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowExceptionTest, TheTitleTakesThePlaceOfTheFirstPercentS) {
  // The title holds a %s and a bare percent sign, so formatting it a second time would show in the
  // results.
  TWindow w(nullptr, "Pump %s 100%");
  const struct {
    const char* format;
    const char* text;
  } cases[] = {
      {"Bad window %s", "Bad window Pump %s 100%"},  // the title is text, never a format
      {"%s: %s", "Pump %s 100%: %s"},
      {"No title here", "No title here"},
      {"", ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    TXWindow x(&w, c.format);
    EXPECT_EQ(x.why(), c.text);
    EXPECT_STREQ(x.what(), c.text);
    EXPECT_EQ(x.GetWindow(), &w);
  }
  // Without a window, or with an untitled one, %s gives way to nothing and the text around it
  // stays.
  EXPECT_EQ(TXWindow(nullptr, "in window %s").why(), "in window ");
  TWindow untitled;
  EXPECT_EQ(TXWindow(&untitled, "in window %s.").why(), "in window .");
}

TEST(WindowExceptionTest, IsTheFrameworksException) {
  TWindow w(nullptr, "Page");
  try {
    throw TXWindow(&w, "Incomplete in %s");
  } catch (const TXOwl& x) {
    EXPECT_EQ(x.why(), "Incomplete in Page");
  }
}

}  // namespace
