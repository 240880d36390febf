#pragma once
// The sixteen classic display colours, keyed by the characters the pixel pictures use.
#include "platform/services/Resources.h"

inline constexpr TPaletteEntry kClassicPalette[] = {
    {'.', CLR_NONE},           {'k', RGB(0, 0, 0)},     {'w', RGB(255, 255, 255)}, {'s', RGB(192, 192, 192)},
    {'g', RGB(128, 128, 128)}, {'r', RGB(255, 0, 0)},   {'R', RGB(128, 0, 0)},     {'l', RGB(0, 255, 0)},
    {'G', RGB(0, 128, 0)},     {'y', RGB(255, 255, 0)}, {'o', RGB(128, 128, 0)},   {'b', RGB(0, 0, 255)},
    {'B', RGB(0, 0, 128)},     {'c', RGB(0, 255, 255)}, {'C', RGB(0, 128, 128)},   {'m', RGB(255, 0, 255)},
    {'M', RGB(128, 0, 128)},
};
