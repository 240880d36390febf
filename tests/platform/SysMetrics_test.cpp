/*
 * Compares the border, edge and frame sizes that GetSystemMetrics returns with a fixed table,
 * printing the metric's index when one differs.
 */
#include <gtest/gtest.h>

#include "platform/window/SysColors.h"

namespace {

TEST(SysMetricsTest, BorderMetricsHaveTheClassicValues) {
  const struct {
    int index, value;
  } table[] = {{SM_CXBORDER, 1},   {SM_CYBORDER, 1},   {SM_CXEDGE, 2},  {SM_CYEDGE, 2},
               {SM_CXDLGFRAME, 3}, {SM_CYDLGFRAME, 3}, {SM_CXFRAME, 4}, {SM_CYFRAME, 4}};
  for (const auto& t : table) EXPECT_EQ(GetSystemMetrics(t.index), t.value) << t.index;
}

}  // namespace
