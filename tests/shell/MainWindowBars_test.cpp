/*
 * Builds the toolbar, status bar and tool palette on bare bars, without a main window, and walks
 * their gadgets in order. The toolbar and palette are compared as lists of ids, the status bar by
 * the widths and alignments of its panes and the gaps between them. A gadget added, moved or
 * removed in the builder functions has to be matched in the lists here.
 */
#include "shell/MainWindowBars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/frame/ControlGadget.h"
#include "platform/frame/DecoratedFrame.h"
#include "platform/window/Application.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"
#include "support/TempRegistry.h"

namespace {

// The bar's gadgets as ids, with 0 for separators and -1 for the control gadget.
std::vector<int> Layout(TGadgetWindow& bar) {
  std::vector<int> ids;
  // The cast is tried first, so the control gadget shows as -1 whatever its own id is.
  for (TGadget* g = bar.FirstGadget(); g; g = bar.NextGadget(*g))
    ids.push_back(dynamic_cast<TControlGadget*>(g) ? -1 : g->GetId());
  return ids;
}

class MainWindowBarsTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallResources(); }
  TempRegistry registry_;
  TApplication app_{"Bars"};
};

TEST_F(MainWindowBarsTest, ToolbarOrderForBothFrames) {
  const std::vector<int> mdi = {8980,  24332, 24333, 0,     24322, 24323, 24324, 0,
                                24341, 0,     24361, 24362, 0,     2001,  0,     -1};
  // Differs from the list above by the groups 24341 and 24361, 24362, each gone with the separator
  // after it.
  const std::vector<int> sdi = {8980, 24332, 24333, 0, 24322, 24323, 24324, 0, 2001, 0, -1};
  for (bool multi : {true, false}) {
    TDockableControlBar bar;
    auto* selector = new TWindow(nullptr);
    selector->Attr.Id = IDC_ROLESELECTOR;
    AddToolbarGadgets(bar, multi, *selector);
    EXPECT_EQ(Layout(bar), multi ? mdi : sdi);
    EXPECT_EQ(selector->GetParent(), &bar);  // the control gadget adopts the selector
  }
}

TEST_F(MainWindowBarsTest, StatusPanesWidthsAndAlignments) {
  TStatusBar bar;
  // Its 18 characters and left alignment make it recognisable as the fourth entry of the expected
  // panes.
  auto* message = new TTextGadget(0, TGadget::Recessed, TTextGadget::Left, 18);
  TStatusPanes panes = AddStatusBarGadgets(bar, *message);
  std::vector<std::pair<unsigned, TTextGadget::TAlign>> texts;
  std::vector<int> separators;
  for (TGadget* g = bar.FirstGadget(); g; g = bar.NextGadget(*g)) {
    if (auto* t = dynamic_cast<TTextGadget*>(g)) {
      // The hint area is a text gadget too, but it stays out of the list; its place is checked
      // further down.
      if (t != bar.GetHintGadget()) texts.emplace_back(t->GetNumChars(), t->GetAlign());
      EXPECT_EQ(t->GetBorderStyle(), TGadget::Recessed);
    } else {
      TSize s;
      // What is not a text gadget is taken for a separator, and its desired width is the gap it
      // leaves.
      g->GetDesiredSize(s);
      separators.push_back(s.cx);
    }
  }
  using A = TTextGadget;
  EXPECT_EQ(texts, (std::vector<std::pair<unsigned, TTextGadget::TAlign>>{
                       {15, A::Center}, {12, A::Right}, {5, A::Right}, {18, A::Left}, {11, A::Right}}));
  EXPECT_EQ(separators, (std::vector<int>{3, 6, 6}));
  EXPECT_EQ(bar.NextGadget(*bar.FirstGadget()), bar.GetHintGadget());  // clock, then the hint area
  EXPECT_NE(dynamic_cast<TTimeGadget*>(bar.FirstGadget()), nullptr);
  EXPECT_EQ(panes.runState->GetNumChars(), std::strlen("Starting..."));
}

TEST_F(MainWindowBarsTest, PaletteToolsAreExclusiveWithTheSelectionToolPressed) {
  TDockableControlBar palette;
  TButtonGadget* select = AddPaletteGadgets(palette);
  std::vector<int> ids = Layout(palette);
  EXPECT_EQ(ids,
            (std::vector<int>{300, 301, 302, 308, 303, 304, 305, 307, 418, 306, 413, 414, 415, 416, 417}));
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->GetId(), 300);
  for (TGadget* g = palette.FirstGadget(); g; g = palette.NextGadget(*g)) {
    // The list above holds neither 0 nor -1, so the static cast to a button fits. A separator
    // added to the palette would need a type check here.
    auto* b = static_cast<TButtonGadget*>(g);
    EXPECT_EQ(b->GetButtonType(), TButtonGadget::Exclusive);
    EXPECT_EQ(b->GetButtonState(), b == select ? TButtonGadget::Down : TButtonGadget::Up);
  }
}

}  // namespace
