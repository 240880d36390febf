/*
 * Copies pictures between Qt images and a flat vector where pixel (x, y) sits at y * width + x,
 * with the top byte clear.
 */
#include "platform/gdi/ImageFile.h"

#include <QImage>

bool ReadImageFile(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels) {
  QImage image(QString::fromStdString(path));
  // On failure width, height and pixels keep the caller's values.
  if (image.isNull()) return false;
  // The row cast below needs 32 bits per pixel, whatever the file held.
  image = image.convertToFormat(QImage::Format_RGB32);
  width = image.width(), height = image.height();
  pixels.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; y++) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; x++) pixels[size_t(y) * size_t(width) + size_t(x)] = row[x] & 0xFFFFFF;
  }
  return true;
}

bool WriteImageFile(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
  // The size check keeps the loop's indexing in range: 2 x 3 needs exactly 6 pixels.
  if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return false;
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; y++) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; x++) row[x] = 0xFF000000 | pixels[size_t(y) * size_t(width) + size_t(x)];
  }
  return image.save(QString::fromStdString(path));
}
