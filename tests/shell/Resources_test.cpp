/*
 * Checks the program's menus, glyphs, icons, cursor, splash drawing, accelerators and hint strings
 * by looking them up by id. Each test calls InstallResources itself, so it can run alone, and
 * repeated calls in one process have to work. A menu is a flat list in which an MF_POPUP entry
 * opens a level and a separate MF_END entry closes it. Walk reduces such a list to its structure,
 * and Render turns it into one string for an exact comparison.
 */
#include "platform/services/Resources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/base/Messages.h"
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
  // Empty when the menu is sound; otherwise the last problem found, since a later one overwrites
  // an earlier one.
  std::string error;
};

MenuShape Walk(std::span<const TMenuItemRes> items) {
  MenuShape shape;
  int depth = 0;
  for (const TMenuItemRes& it : items) {
    // Tested first because an end entry only closes a level and has no title or command to record.
    if (it.flags & MF_END) {
      if (--depth < 0) shape.error = "unbalanced end";
      continue;
    }
    // Taken before depth grows, so a popup is listed at the level it stands on; separators inside
    // a popup leave no trace here.
    if (depth == 0) shape.topLevel.push_back((it.flags & MF_POPUP) ? it.text : "|");
    if (it.flags & MF_POPUP) {
      ++depth;
    } else if (!(it.flags & MF_SEPARATOR)) {
      // The set spans the whole menu, so an id used in two different popups is caught as well.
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
    // Three bars in a row after File enclose two groups without a popup. They must be kept,
    // because dropping one would shift the groups behind it.
    std::vector<std::string> top;
  } cases[] = {
      {IDM_MDIMAIN, {"&File", "|", "|", "|", "&Configure", "|", "&Tools", "&Window", "&Help"}},
      {IDM_SDIMAIN, {"&File", "|", "|", "|", "&Configure", "|", "&Tools", "&Help"}},
  };
  for (const Case& c : cases) {
    MenuShape shape = Walk(FindMenuResource(c.id));
    EXPECT_EQ(shape.error, "") << c.id;
    EXPECT_EQ(shape.topLevel, c.top) << c.id;
    // A command's hint is the string stored under the command's own id.
    for (UINT id : shape.commands) EXPECT_TRUE(HasStringResource(id)) << "no hint for " << id;
  }
  MenuShape sdi = Walk(FindMenuResource(IDM_SDIMAIN));
  EXPECT_FALSE(sdi.commands.count(CM_NEWDEFAULT));
  EXPECT_FALSE(sdi.commands.count(CM_VIEWCREATE));
}

// A menu resource as text: "Title{id text, ...}" per popup, "-" for a separator, "(g)" after a
// greyed item, "|" for a group separator between popups.
std::string Render(std::span<const TMenuItemRes> items) {
  std::string out;
  int depth = 0;
  for (const TMenuItemRes& it : items) {
    if (it.flags & MF_END) {
      --depth;
      out += "}";
      continue;
    }
    // Runs before a popup raises depth, so a top-level title follows a space and an item follows a
    // comma. Nothing is put in front of the first item after a brace.
    if (!out.empty() && out.back() != '{') out += depth ? ", " : " ";
    if (it.flags & MF_POPUP) {
      out += std::string(it.text) + "{";
      ++depth;
    } else if (it.flags & MF_SEPARATOR) {
      out += depth ? "-" : "|";
    } else {
      out += std::to_string(it.id) + " " + it.text + ((it.flags & MF_GRAYED) ? "(g)" : "");
    }
  }
  return out;
}

TEST(ProgramResources, MainMenusItemByItem) {
  InstallResources();
  // The markers stand where the two File menus differ. With the multi-document text, "-,
  // %NEWDEFAULT24333" becomes "-, 8980 New Default, -, 24333"; with an empty one it becomes "-,
  // 24333".
  const std::string file =
      "&File{24331 &New, 24332 &Open..., 24339 &Close, -, %NEWDEFAULT24333 &Save(g), 24334 Save &As...(g), "
      "-, "
      "24444 &Export..., -, 24337 &Print..., 24336 P&rinter Setup..., -, 24345 %SEND(g), -, "
      "24310 E&xit\tAlt+F4} | | | ";
  const std::string tools = "&Tools{32600 &Configure Tools..., -}";
  const std::string help = "&Help{2001 &Contents, 2002 &Using help, -, 2009 &About...}";
  // Takes the text by value so that the template can be filled twice. The counts 11 and 5 are the
  // markers' lengths, and a marker missing from the text would make replace throw.
  auto fill = [](std::string s, const char* newDefault, const char* send) {
    s.replace(s.find("%NEWDEFAULT"), 11, newDefault);
    s.replace(s.find("%SEND"), 5, send);
    return s;
  };
  EXPECT_EQ(Render(FindMenuResource(IDM_MDIMAIN)),
            fill(file, "8980 New Default, -, ", "Sen&d...") +
                "&Configure{32481 &System Configuration...\tCtrl+S} | " + tools +
                " &Window{24361 &Cascade, 24362 &Tile, 24364 Arrange &Icons, 24365 C&lose All, "
                "24341 Run/Edit &View} " +
                help);
  EXPECT_EQ(
      Render(FindMenuResource(IDM_SDIMAIN)),
      fill(file, "", "Se&nd...") + "&Configure{32481 &System Configuration...} | " + tools + " " + help);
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
    // One string holds both texts, the hint before the newline and the tool tip after it.
    std::string hint = LoadResString(id);
    size_t nl = hint.find('\n');
    ASSERT_NE(nl, std::string::npos) << id;
    EXPECT_GT(nl, 0u);
    // Rejects an empty tool tip: "Open\n" has its newline at 4 and size 5, and 5 < 5 is false.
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
  // FVIRTKEY makes the key a virtual key code, so 'S' means the key itself whatever the shift
  // state of the letter.
  EXPECT_EQ(table[0].flags, FVIRTKEY | FCONTROL);
  EXPECT_EQ(table[1].cmd, CM_EDITFINDNEXT);
  EXPECT_EQ(table[1].key, VK_F3);
  EXPECT_EQ(table[1].flags, FVIRTKEY);
  // This fits the menus: only the multi-document one prints Ctrl+S beside System Configuration.
  EXPECT_TRUE(FindAccelResource(IDM_SDIMAIN).empty());
}

}  // namespace
