/*
 * Derives a page's height from its width, cutting off the fraction: at aspect 1.5, a width of 100
 * gives 66.
 */
#include "shell/PageShape.h"

#include <utility>

int32_t HeightForWidth(int32_t width, float aspect) {
  // Written as a negated test so that NaN also counts as unknown.
  if (!(aspect > 0.0f)) return width;  // no aspect known yet: square
  return int32_t(float(width) / aspect);
}

void SizeToAspect(RECT& rect, float aspect) {
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
  rect.bottom = rect.top + HeightForWidth(rect.right - rect.left, aspect);
}
