#pragma once
// The layer's own view of the program's picture resources as Qt images, icons and cursors.
#include <QCursor>
#include <QIcon>
#include <QImage>

#include "platform/services/Resources.h"

QColor ColorFromRef(COLORREF c);
QImage PixmapToImage(const TPixmapRes& pixmap);  // ARGB32; a null image when the pixmap is unsound
QImage DrawingToImage(const TDrawingRes& drawing);
QImage LoadBitmapImage(int id);  // a bitmap resource of either kind; null when there is none
QIcon LoadIconImage(int id);     // every size registered for the id
bool LoadCursorImage(int id, QCursor* cursor);
