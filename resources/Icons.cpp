// Icons 1001 (main frame) and 1002 (page window), each 32 x 32 and 16 x 16; the context-help cursor.
#include "resources/Palette.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

// clang-format off
const char* const kFrameIcon32Rows[] = {
    "........................sssss...",
    "........................ssssss..",
    "..........................ssss..",
    ".......................kkkk.....",
    ".......................kRRk.....",
    ".......................kRRk.....",
    ".......................kRRk.....",
    ".......................kRRk.....",
    "........k......k......kkRRk.....",
    ".......ck.....ck.....ckkRRk.....",
    "......kck....kck....kckkRRk.....",
    ".....kgck...kgck...kgckkRRk.....",
    "....kggck..kggck..kggckkRRk.....",
    "...kgggck.kgggck.kgggckkRRk.....",
    "..kgggggkkgggggkkgggggkkkkk.....",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
    ".kssssssssssssssssssssssssssssk.",
    ".kskkkkkkkkkkkkkkkkkkkkkssssssk.",
    ".kskyyyyykkyyyyykkyyyyykkkkkkkk.",
    ".kskyyyyykkyyyyykkyyyyykkooookk.",
    ".kskyyyyykkyyyyykkyyyyykkooookk.",
    ".kskyyyyykkyyyyykkyyyyykkooookk.",
    ".kskkkkkkkkkkkkkkkkkkkkkkooookk.",
    ".kkkkkkkkkkkkkkkkkkkkksskooookk.",
    ".kkBBBBBBBBBBBBBBBBBBksskooyokk.",
    ".kkBBBBBBBBBBBggggggBksskooookk.",
    ".kkBllllBrrrrBgwwkwgBksskooookk.",
    ".kkBllllBrrrrBgkkwwgBksskooookk.",
    ".kkBllllBrrrrBggggggBksskooookk.",
    ".kkBBBBBBBBBBBBBBBBBBkkkkkkkkkk.",
    "..kkkkkkkkkkkkkkkkkkkk..........",
    "................................",
};
// A separate drawing, not a reduced copy of the 32-pixel rows: it does without the 'c' and 'w'
// colours of the large picture. It needs 16 strings of 16 characters to match the size given in
// kFrameIcon16. The colour keys are case-sensitive: 'R' is dark red (128, 0, 0), while 'r' is
// bright red (255, 0, 0).
const char* const kFrameIcon16Rows[] = {
    "................",
    "...........kkk..",
    "...........kRk..",
    "...........kRk..",
    "...........kRk..",
    "...k..k..k.kRk..",
    "..kk.kk.kk.kRk..",
    ".kgkkgkkgk.kkk..",
    "kkkkkkkkkkkkkkkk",
    "kssssssssskkkkkk",
    "ksyyysyyyskoookk",
    "ksyyysyyyskoookk",
    "kssssssssskoookk",
    "kBlBrBBBBskoookk",
    "kBBBBBBBBskoookk",
    "kkkkkkkkkkkkkkkk",
};
// The sheet fills columns 4 to 27 and rows 1 to 30, counted from 0; the '.' around it maps to
// CLR_NONE. The folded corner is a staircase: from row 2 to row 6 the right outline moves one
// column per row, from 23 to 27, and row 7 closes it. An edit must keep each string at 32
// characters, or the pixels to the right of the change shift.
const char* const kPageIcon32Rows[] = {
    "................................",
    "....kkkkkkkkkkkkkkkkkkk.........",
    "....kwwwwwwwwwwwwwwwwwkk........",
    "....kwwwwwwwwwwwwwwwwwksk.......",
    "....kwwwwwwwwwwwwwwwwwkssk......",
    "....kwwkkkkkkwwwwwwwwwksssk.....",
    "....kwwkllllkwggggggwwkssssk....",
    "....kwwkllllkwgkkkkgwwkkkkkk....",
    "....kwwkllllkwgkkkkgwwwwwwwk....",
    "....kwwkllllkwggggggwwwwwwwk....",
    "....kwwkkkkkkwwwwwwwwwwwwwwk....",
    "....kwwwwwwwwwwwwwwwwwwwwwwk....",
    "....kwwwwwwwwwwwwwwwwwwwwwwk....",
    "....kwwkkkkkkkkkkkkkkkkkkwwk....",
    "....kwwkwwwwwwwwwwwwwwwwkwwk....",
    "....kwwkBBBBBBBBBBBBBBBwkwwk....",
    "....kwwkBBBBBBBBBBBBBBBwkwwk....",
    "....kwwkwwwwwwwwwwwwwwwwkwwk....",
    "....kwwkkkkkkkkkkkkkkkkkkwwk....",
    "....kwwwwwwwwwwwwwrrwwwwwwwk....",
    "....kwwwwwwwwwwwwwrrwwwwwwwk....",
    "....kwwwwwwwwwwwwwrrwbbwwwwk....",
    "....kwwwwwwwbbwwwwrrwbbwwwwk....",
    "....kwwwwwwwbbwwwwrrwbbwwwwk....",
    "....kwwwwwwwbbwbbwrrwbbwwwwk....",
    "....kwwwwbbwbbwbbwrrwbbwwwwk....",
    "....kwwwwbbwbbwbbwrrwbbwwwwk....",
    "....kwwwwbbwbbwbbwrrwbbwwwwk....",
    "....kwwkkkkkkkkkkkkkkkkkkwwk....",
    "....kwwwwwwwwwwwwwwwwwwwwwwk....",
    "....kkkkkkkkkkkkkkkkkkkkkkkk....",
    "................................",
};
// The small sheet takes columns 2 to 13 and uses all 16 rows. It has room for three chart bars
// where the large picture has five: they end together at row 13 and start at rows 12, 11 and 10,
// which makes them 2, 3 and 4 pixels high.
const char* const kPageIcon16Rows[] = {
    "..kkkkkkkkk.....",
    "..kwwwwwwwkk....",
    "..kwwwwwwwkwk...",
    "..kwkkkwwwkkkk..",
    "..kwklkwwwwwwk..",
    "..kwkkkwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwBBBBBBBBwk..",
    "..kwBBBBBBBBwk..",
    "..kwwwwwwwbbwk..",
    "..kwwwwrrwbbwk..",
    "..kwbbwrrwbbwk..",
    "..kwbbwrrwbbwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
};
// The arrow's tip is at column 0 of row 0, the point that kHelpCursor gives as its hot spot, so
// moving the drawing means changing the hot spot too. The black outline around the white fill
// keeps the shape visible on light and dark backgrounds. Rows 17 to 31 are blank padding up to the
// declared height.
const char* const kHelpCursorRows[] = {
    "k...............................",
    "kk...........kkkkkk.............",
    "kwk.........kkwwwwkk............",
    "kwwk........kwwkkwwk............",
    "kwwwk.......kkkkkwwk............",
    "kwwwwk..........kwwk............",
    "kwwwwwk........kwwkk............",
    "kwwwwwwk.......kwwk.............",
    "kwwwwwwwk......kkkk.............",
    "kwwwwwwwwk.....kwwk.............",
    "kwwwwwkkkkk....kwwk.............",
    "kwwkwwk........kkkk.............",
    "kwk.kwwk........................",
    "kk..kwwk........................",
    "k....kwwk.......................",
    ".....kwwk.......................",
    "......kk........................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// clang-format on

const char* const kHandPointCursorRows[] = {
    ".....kk.........................", "....kwwk........................",
    "....kwwk........................", "....kwwk........................",
    "....kwwk........................", "....kwwkkk......................",
    "....kwwkwwkkk...................", "....kwwkwwkwwkk.................",
    "....kwwkwwkwwkwk................", "kk..kwwwwwwwwkwwk...............",
    "kwk.kwwwwwwwwwwwk...............", "kwwkkwwwwwwwwwwwk...............",
    ".kwwkwwwwwwwwwwwk...............", "..kwwwwwwwwwwwwwk...............",
    "..kwwwwwwwwwwwwwk...............", "...kwwwwwwwwwwwwk...............",
    "...kwwwwwwwwwwwk................", "....kwwwwwwwwwwk................",
    "....kwwwwwwwwwwk................", ".....kwwwwwwwwk.................",
    ".....kwwwwwwwwk.................", ".....kkkkkkkkkk.................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
};
// Two rows stand on each source line, the left one first, so 16 lines hold the 32 rows. The four
// fingers run into the palm at row 9, while the outermost digit joins it at row 11.
const char* const kHandFlatCursorRows[] = {
    ".......kk.kk....................", "......kwwkwwk.kk................",
    "......kwwkwwkkwwk...............", "....kkkwwkwwkkwwk...............",
    "...kwwkwwkwwkkwwk...............", "...kwwkwwkwwkkwwk...............",
    "...kwwkwwkwwkkwwk...............", "...kwwkwwkwwkkwwk.kk............",
    "...kwwkwwkwwkkwwkkwwk...........", "...kwwwwwwwwwwwwkkwwk...........",
    "...kwwwwwwwwwwwwwkwwk...........", "...kwwwwwwwwwwwwwwwwk...........",
    "...kwwwwwwwwwwwwwwwk............", "...kwwwwwwwwwwwwwwwk............",
    "...kwwwwwwwwwwwwwwk.............", "....kwwwwwwwwwwwwwk.............",
    "....kwwwwwwwwwwwwk..............", ".....kwwwwwwwwwwwk..............",
    ".....kwwwwwwwwwwk...............", "......kwwwwwwwwwk...............",
    "......kwwwwwwwwwk...............", "......kkkkkkkkkkk...............",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
};
// The last two numbers are the hot spot, which matters only for cursors, so the icons leave it at
// 0, 0. Width and height must agree with the length and number of the row strings.
const TPixmapRes kFrameIcon32{32, 32, kClassicPalette, kFrameIcon32Rows, 0, 0};
const TPixmapRes kFrameIcon16{16, 16, kClassicPalette, kFrameIcon16Rows, 0, 0};
const TPixmapRes kPageIcon32{32, 32, kClassicPalette, kPageIcon32Rows, 0, 0};
const TPixmapRes kPageIcon16{16, 16, kClassicPalette, kPageIcon16Rows, 0, 0};
const TPixmapRes kHelpCursor{32, 32, kClassicPalette, kHelpCursorRows, 0, 0};
// The hot spot is given as column, then row: (5, 0) is a black pixel at the tip of the raised
// finger, so a click lands where the finger points.
const TPixmapRes kHandPointCursor{32, 32, kClassicPalette, kHandPointCursorRows, 5, 0};
// Column 10, row 10 lies in the white of the palm, just below the row where the fingers merge, so
// this hand acts at its middle and not at a fingertip.
const TPixmapRes kHandFlatCursor{32, 32, kClassicPalette, kHandFlatCursorRows, 10, 10};

}  // namespace

// The picture objects have static storage, so they outlive this call.
void InstallIconResources() {
  // Both sizes go in under the same id and are told apart by the width and height they carry, so a
  // further size needs another call but no new id.
  AddIconResource(IDI_FRAME, kFrameIcon32);
  AddIconResource(IDI_FRAME, kFrameIcon16);
  AddIconResource(IDI_PAGE, kPageIcon32);
  AddIconResource(IDI_PAGE, kPageIcon16);
  AddCursorResource(IDC_HELPCURSOR, kHelpCursor);
  AddCursorResource(IDC_HANDPOINT, kHandPointCursor);
  AddCursorResource(IDC_HANDFLAT, kHandFlatCursor);
}
