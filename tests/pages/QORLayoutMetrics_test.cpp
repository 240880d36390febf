/*
 * Checks the four constraints of freshly made layout metrics and the change of their measuring
 * unit.
 */
#include "pages/QORLayoutMetrics.h"

#include <gtest/gtest.h>

namespace {

TEST(QORLayoutMetricsTest, DefaultsAreEachEdgeAsItIsInLayoutUnits) {
  QORLayoutMetrics m;
  const struct {
    // References, not copies: the second loop must see the units that the later call changes
    // inside m.
    const QORLayoutConstraint& c;
    unsigned edge;
  } cases[] = {{m.X, lmLeft}, {m.Y, lmTop}, {m.Width, lmWidth}, {m.Height, lmHeight}};
  for (const auto& t : cases) {
    EXPECT_EQ(t.c.RelWin, nullptr);
    EXPECT_EQ(t.c.MyEdge, t.edge);
    EXPECT_EQ(t.c.OtherEdge, t.edge);
    EXPECT_EQ(t.c.Relationship, lmAsIs);
    EXPECT_EQ(t.c.Units, unsigned(lmLayoutUnits));
    EXPECT_EQ(t.c.Value, 0.0f);
  }
  m.SetMeasurementUnits(lmPixels);
  for (const auto& t : cases) EXPECT_EQ(t.c.Units, unsigned(lmPixels));
}

}  // namespace
