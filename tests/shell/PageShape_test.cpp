/*
 * Checks how a page keeps its proportions: a height worked out from width and aspect, and a
 * dragged rectangle put in order before its bottom is set.
 */
#include "shell/PageShape.h"

#include <gtest/gtest.h>

namespace {

// 801 / 1.6 is 500.6 and must give 500, not 501.
TEST(PageShape, HeightDropsTheFraction) {
  struct Case {
    int32_t width;
    float aspect;
    int32_t height;
  } cases[] = {
      {1024, 1024.0f / 768.0f, 768},
      {800, 1.6f, 500},
      {801, 1.6f, 500},
      {0, 1.5f, 0},
      {1024, 1024.0f / 768.0f + 105.0f / 768.0f, 696},  // the multi-document aspect
  };
  for (const Case& c : cases) EXPECT_EQ(HeightForWidth(c.width, c.aspect), c.height) << c.width;
}

TEST(PageShape, SizingRectangleIsNormalisedAndItsBottomFollowsTheWidth) {
  RECT dragLeft{500, 100, 100, 900};  // left edge dragged past the right one
  // The ordered width is 400; 400 / 2.0 puts the bottom 200 below the top.
  SizeToAspect(dragLeft, 2.0f);
  EXPECT_EQ(dragLeft.left, 100);
  EXPECT_EQ(dragLeft.right, 500);
  EXPECT_EQ(dragLeft.top, 100);
  EXPECT_EQ(dragLeft.bottom, 300);
  RECT dragTop{0, 400, 300, 50};
  SizeToAspect(dragTop, 1.5f);
  EXPECT_EQ(dragTop.top, 50);
  EXPECT_EQ(dragTop.bottom, 250);
}

}  // namespace
