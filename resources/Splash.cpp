// Splash bitmap 212, 300 x 245: title panel over a plant skyline. The splash window draws its
// progress gauge and status line over the plain band at the bottom.
#include "platform/services/Resources.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

namespace {

constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kDark = RGB(64, 64, 64);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kTeal = RGB(0, 128, 128);

// Packs one drawing step, with defaults that suit a plain fill, and leaves the point list empty.
// For a Line the rectangle holds the two end points: {146, 160, 150, 160} runs from (146, 160) to
// (150, 160).
constexpr TDrawStep Step(TDrawOp op, RECT a, COLORREF c, COLORREF c2 = CLR_NONE, int size = 1, int flags = 0,
                         const char* text = nullptr) {
  return TDrawStep{op, a, c, c2, size, flags, text, {}};
}
// A polygon is described by its points, so the rectangle stays empty. The span only refers to the
// points, so they must outlive the step; the arrays below have static storage.
constexpr TDrawStep Shape(std::span<const POINT> points, COLORREF fill, COLORREF outline) {
  return TDrawStep{TDrawOp::Polygon, {}, fill, outline, 1, 0, nullptr, points};
}

// A saw-tooth roof: each tooth runs 20 pixels across and 16 up, then drops straight down, as from
// (20, 142) to (40, 126) to (40, 142). The base at y = 172 meets the top of the ground strip.
const POINT kHall[] = {{20, 172}, {20, 142}, {40, 126},  {40, 142},  {60, 126},  {60, 142},
                       {80, 126}, {80, 142}, {100, 126}, {100, 142}, {120, 142}, {120, 172}};
const POINT kRidge[] = {{150, 172}, {150, 150}, {190, 150}, {190, 172}};
// The base sits at y = 112, the top of the stack drawn from x = 268 to 274, and overhangs it by
// one pixel on each side.
const POINT kFlame[] = {{267, 112}, {271, 100}, {275, 112}};

// The order matters, since later steps paint over earlier ones. The black title comes first and
// the white copy follows 3 pixels to the left and 2 up, so the black remains as a shadow. The teal
// box from x = 196 to 232 hides the middle of the pipe that runs from 190 to 262.
const TDrawStep kSteps[] = {
    Step(TDrawOp::Fill, {0, 0, 300, 245}, kSilver),
    Step(TDrawOp::Bevel, {0, 0, 300, 245}, kWhite, kGrey, 2),
    // title panel
    Step(TDrawOp::Bevel, {8, 8, 292, 96}, kGrey, kWhite, 1),
    Step(TDrawOp::HGradient, {9, 9, 291, 95}, kNavy, kTeal),
    Step(TDrawOp::Text, {12, 14, 292, 66}, kBlack, CLR_NONE, 46, 1 | 4, "Tavrel"),
    Step(TDrawOp::Text, {9, 12, 289, 64}, kWhite, CLR_NONE, 46, 1 | 4, "Tavrel"),
    Step(TDrawOp::Text, {9, 62, 291, 78}, kWhite, CLR_NONE, 13, 4,
         "Operator Interface for Industrial Plants"),
    Step(TDrawOp::Text, {9, 78, 291, 92}, RGB(192, 220, 255), CLR_NONE, 11, 2 | 4, "for Linux"),
    // plant skyline
    Step(TDrawOp::Bevel, {8, 102, 292, 182}, kGrey, kWhite, 1),
    Step(TDrawOp::VGradient, {9, 103, 291, 172}, RGB(160, 200, 232), RGB(236, 240, 244)),
    Step(TDrawOp::Ellipse, {40, 108, 62, 120}, RGB(224, 224, 224)),
    Step(TDrawOp::Ellipse, {54, 104, 82, 116}, RGB(240, 240, 240)),
    Step(TDrawOp::Fill, {30, 116, 38, 142}, RGB(128, 0, 0)),
    Step(TDrawOp::Fill, {30, 120, 38, 123}, kWhite),
    Shape(kHall, kDark, kBlack),
    Step(TDrawOp::Fill, {28, 152, 112, 160}, RGB(255, 255, 128)),
    Step(TDrawOp::Fill, {126, 136, 146, 172}, kGrey),
    Step(TDrawOp::Ellipse, {126, 130, 146, 142}, RGB(160, 160, 160), kBlack),
    Step(TDrawOp::Frame, {126, 136, 146, 173}, kBlack),
    Shape(kRidge, RGB(96, 96, 96), kBlack),
    Step(TDrawOp::Line, {146, 160, 150, 160}, kBlack, CLR_NONE, 4),
    Step(TDrawOp::Line, {190, 162, 262, 162}, RGB(128, 128, 0), CLR_NONE, 4),
    Step(TDrawOp::Fill, {196, 140, 232, 172}, kTeal),
    Step(TDrawOp::Frame, {196, 140, 232, 173}, kBlack),
    Step(TDrawOp::Fill, {202, 146, 226, 156}, kBlack),
    Step(TDrawOp::Fill, {204, 148, 210, 154}, RGB(0, 255, 0)),
    Step(TDrawOp::Fill, {212, 148, 218, 154}, RGB(255, 255, 0)),
    Step(TDrawOp::Fill, {220, 148, 224, 154}, RGB(255, 0, 0)),
    Step(TDrawOp::Fill, {268, 112, 274, 172}, kDark),
    Shape(kFlame, RGB(255, 160, 0), RGB(255, 0, 0)),
    Step(TDrawOp::Fill, {9, 172, 291, 181}, RGB(96, 96, 64)),
    Step(TDrawOp::Text, {12, 186, 288, 202}, kBlack, CLR_NONE, 11, 4, "Brenthal"),
};

const TDrawingRes kSplash{300, 245, kSteps};

}  // namespace

void InstallSplashResource() {
  AddBitmapResource(IDB_SPLASH, kSplash);
}
