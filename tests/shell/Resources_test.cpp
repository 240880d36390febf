#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

const UINT kToolbarIds[] = {CM_NEWDEFAULT,   CM_FILEOPEN,    CM_FILESAVE,   CM_EDITCUT,
                            CM_EDITCOPY,     CM_EDITPASTE,   CM_VIEWCREATE, CM_CASCADECHILDREN,
                            CM_TILECHILDREN, CM_HELPCONTENTS};
const UINT kPaletteIds[] = {CM_SELECTTOOL,     CM_COLORLINK,     CM_MULTISTATELINK, CM_POLYFILLLINK,
                            CM_VALUELINK,      CM_TEXTLINK,      CM_BARLINK,        CM_GRAPHLINK,
                            CM_IMAGELINK,      CM_LABELLINK,     CM_PUSHBUTTON,     CM_MULTISTATEBUTTON,
                            CM_PAGELINKBUTTON, CM_WINEXECBUTTON, CM_NUMERICEDIT};

// Walks a menu resource: every popup closed, no command id twice, every command has a hint.
struct MenuShape {
  std::vector<std::string> topLevel;  // popup titles and "|" for group separators
  std::set<UINT> commands;
  std::string error;
};

MenuShape Walk(std::span<const TMenuItemRes> items) {
  MenuShape shape;
  int depth = 0;
  for (const TMenuItemRes& it : items) {
    if (it.flags & MF_END) {
      if (--depth < 0) shape.error = "unbalanced end";
      continue;
    }
    if (depth == 0) shape.topLevel.push_back((it.flags & MF_POPUP) ? it.text : "|");
    if (it.flags & MF_POPUP) {
      ++depth;
    } else if (!(it.flags & MF_SEPARATOR)) {
      if (!shape.commands.insert(it.id).second) shape.error = "id twice: " + std::to_string(it.id);
    }
  }
  if (depth != 0) shape.error = "popup not closed";
  return shape;
}

TEST(ProgramResources, MainMenusHaveTheirPopupsAndMergeGroups) {
  InstallResources();
  struct Case {
    int id;
    std::vector<std::string> top;
  } cases[] = {
      {IDM_MDIMAIN, {"&File", "|", "|", "|", "&Configure", "|", "&Tools", "&Window", "&Help"}},
      {IDM_SDIMAIN, {"&File", "|", "|", "|", "&Configure", "|", "&Tools", "&Help"}},
  };
  for (const Case& c : cases) {
    MenuShape shape = Walk(FindMenuResource(c.id));
    EXPECT_EQ(shape.error, "") << c.id;
    EXPECT_EQ(shape.topLevel, c.top) << c.id;
    for (UINT id : shape.commands) EXPECT_TRUE(HasStringResource(id)) << "no hint for " << id;
  }
  MenuShape sdi = Walk(FindMenuResource(IDM_SDIMAIN));
  EXPECT_FALSE(sdi.commands.count(CM_NEWDEFAULT));
  EXPECT_FALSE(sdi.commands.count(CM_VIEWCREATE));
}

TEST(ProgramResources, EveryBarButtonHasAGlyphAndAHintWithToolTip) {
  InstallResources();
  std::vector<UINT> ids(std::begin(kToolbarIds), std::end(kToolbarIds));
  ids.insert(ids.end(), std::begin(kPaletteIds), std::end(kPaletteIds));
  for (UINT id : ids) {
    const TPixmapRes* glyph = FindBitmapPixmap(int(id));
    ASSERT_NE(glyph, nullptr) << id;
    EXPECT_EQ(CheckPixmap(*glyph), "") << id;
    EXPECT_EQ(glyph->width, 16);
    std::string hint = LoadResString(id);
    size_t nl = hint.find('\n');
    ASSERT_NE(nl, std::string::npos) << id;
    EXPECT_GT(nl, 0u);
    EXPECT_LT(nl + 1, hint.size());
  }
}

TEST(ProgramResources, IconsCursorAndSplashAreSound) {
  InstallResources();
  for (int id : {IDI_FRAME, IDI_PAGE}) {
    auto sizes = FindIconResource(id);
    ASSERT_EQ(sizes.size(), 2u) << id;
    for (const TPixmapRes* p : sizes) EXPECT_EQ(CheckPixmap(*p), "") << id;
  }
  const TPixmapRes* cursor = FindCursorResource(IDC_HELPCURSOR);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(CheckPixmap(*cursor), "");
  const TDrawingRes* splash = FindBitmapDrawing(IDB_SPLASH);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->width, 300);
  EXPECT_EQ(splash->height, 245);
}

TEST(ProgramResources, AcceleratorsOfTheMultiDocumentFrame) {
  InstallResources();
  auto table = FindAccelResource(IDM_MDIMAIN);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].cmd, CM_SYSTEMCONFIG);
  EXPECT_EQ(table[0].key, 'S');
  EXPECT_EQ(table[0].flags, FVIRTKEY | FCONTROL);
  EXPECT_TRUE(FindAccelResource(IDM_SDIMAIN).empty());
}

}  // namespace
