/*
 * Loads the standard cursors by id and checks that each has a stable handle of its own that leads
 * back to its id.
 */
#include "platform/window/Cursor.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/window/Application.h"

namespace {

TEST(CursorTest, StandardCursorsLoadOnceUnderTheirIds) {
  TApplication app("cursors");
  std::set<HCURSOR> seen;
  for (int id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE,
                 IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_HAND}) {
    HCURSOR c = LoadCursor(id);
    ASSERT_NE(c, nullptr) << id;
    EXPECT_EQ(GetCursorId(c), id);
    EXPECT_EQ(LoadCursor(id), c);  // the same handle every time
    seen.insert(c);
  }
  // Eleven ids were loaded; two sharing a handle would make the set smaller.
  EXPECT_EQ(seen.size(), 11u);
  EXPECT_EQ(LoadCursor(32641), nullptr);  // no standard cursor of that number
}

}  // namespace
