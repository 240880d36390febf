#pragma once
// Device-independent bitmaps inside metafile records (layer internal): the info block (core or
// info header, colour table or masks) and the bits, each checked against the bytes it was given.
#include <QImage>
#include <cstddef>
#include <cstdint>

// info and bits may be separate (enhanced records) or one packed block (Windows metafiles: pass
// the same block as info and leave bits null). A null image when the bitmap does not fit what was
// given, or is of a kind we do not read (run-length coded, palette indices).
// bottomUp tells whether the file stored the bottom row first (source rows then count from there).
QImage DecodeDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize,
                 bool paletteIndices = false, bool* bottomUp = nullptr);

// The part of a decoded bitmap that a blit's source rectangle names (x, y as the record gives them,
// y counted from the bottom row of a bottom-up bitmap).
QRectF DibSource(const QImage& image, bool bottomUp, double x, double y, double width, double height);
