/*
 * Checks that a parent's RemoveChild runs once for each child that leaves, whether by deletion or
 * by a change of parent, and that the child lists follow.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/Window.h"

namespace {

class TWatchingWindow : public TWindow {
 public:
  using TWindow::TWindow;
  // The pointer is recorded only for comparison; a deleted child must not be reached through it.
  void RemoveChild(TWindow* child) override {
    removed.push_back(child);
    TWindow::RemoveChild(child);
  }
  std::vector<TWindow*> removed;
};

TEST(ChildRemovalTest, TheParentHearsOfEveryChildThatLeaves) {
  TWatchingWindow parent;
  TWatchingWindow other;
  auto* a = new TWindow(&parent);
  auto* b = new TWindow(&parent);
  auto* c = new TWindow(&parent);
  ASSERT_EQ(parent.GetChildren().size(), 3u);

  delete b;
  a->SetParent(&other);
  EXPECT_EQ(parent.removed, (std::vector<TWindow*>{b, a}));
  EXPECT_EQ(parent.GetChildren(), std::vector<TWindow*>{c});
  EXPECT_EQ(other.GetChildren(), std::vector<TWindow*>{a});
  EXPECT_TRUE(other.removed.empty());

  a->SetParent(&other);  // no change: no removal
  EXPECT_TRUE(other.removed.empty());
  c->SetParent(nullptr);
  EXPECT_EQ(parent.removed.back(), c);
  EXPECT_TRUE(parent.GetChildren().empty());
  // Without a parent, c is left to the test to delete.
  delete c;
}

}  // namespace
