#pragma once
// Plays a parsed metafile (layer internal; see TMetafile::Play). TMetafilePlayer holds the
// picture's own drawing state (objects, mapping, modes, path, clip) while its records run; the
// record handlers of each format (MetafileWmf.cpp, MetafileEmf.cpp) read their parameters and call
// its drawing steps. Geometry is given in the picture's logical units and turned into pixels of
// the target through the picture's mapping and the fit into the target rectangle.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <array>
#include <optional>
#include <vector>

#include "platform/base/WinTypes.h"

class TDC;
struct TMetafileData;
struct TMetaRecord;

bool PlayMetafile(const TMetafileData& picture, TDC& dc, const TRect& rect);

struct TPlayPen {
  bool null = false;
  QColor colour = Qt::black;
  double width = 0;  // logical units; 0 is one pixel whatever the mapping
  uint32_t style = 0;
  std::vector<double> dashes;  // PS_USERSTYLE: dash and gap lengths, logical units
};

struct TPlayBrush {
  bool hollow = false;
  QColor colour = Qt::white;
  int hatch = -1;  // -1 solid
  QImage pattern;
};

struct TPlayFont {
  int32_t height = 0;      // logical units; negative: the character height, positive: the cell
  int32_t escapement = 0;  // tenths of a degree, counter-clockwise
  int32_t weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  QString face;
};

struct TPlayObject {
  enum Kind { Empty, Pen, Brush, Font, Region, Other } kind = Empty;
  TPlayPen pen;
  TPlayBrush brush;
  TPlayFont font;
  QRegion region;  // logical units
};

struct TPlayState {
  TPlayPen pen;
  TPlayBrush brush;
  TPlayFont font;
  COLORREF textColour = 0, bkColour = 0xFFFFFF;
  int bkMode = 2;    // OPAQUE
  int fillMode = 1;  // ALTERNATE
  uint32_t textAlign = 0;
  int rop2 = 13;  // R2_COPYPEN
  int mapMode = 1;
  QPointF windowOrg, viewportOrg;
  QSizeF windowExt{1, 1}, viewportExt{1, 1};
  bool windowSet = false;
  QTransform world;
  QPointF position;
  bool arcClockwise = false;
  double miterLimit = 10;
  std::optional<QRegion> clip;  // target pixels; none: the caller's clip alone
};

class TMetafilePlayer {
 public:
  // target: the rectangle to fill, in the painter's pixels. An enhanced picture's frame is fitted
  // into it; a Windows metafile's window (as its records set it, else a placeable file's box).
  TMetafilePlayer(const TMetafileData& picture, QPainter& painter, const QRectF& target);
  void Run();

  const TMetafileData& picture;
  TPlayState s;

  // objects
  std::vector<TPlayObject> objects;
  // the lowest free slot (Windows metafiles), or -1 when the table is full
  int FreeSlot() const;
  bool Store(size_t index, TPlayObject object);
  void Select(const TPlayObject& object);
  bool SelectIndex(size_t index);
  bool DeleteIndex(size_t index);
  void SelectStock(uint32_t stock);

  // state
  void Save();
  void Restore(int32_t which);
  QTransform Page() const;
  QTransform Total() const;  // logical units to target pixels
  QTransform DeviceToTarget() const { return fit_; }
  double Scale() const;  // logical units to pixels, on average over both axes

  // rectangles and regions turned into target pixels: from logical units, from device units
  QRegion LogicalRegion(const QRectF& logical) const;
  QRegion DeviceRegion(const QRegion& device) const;

  // clip, in target pixels
  void ClipTo(const QRegion& region, int mode);  // mode RGN_AND 1, OR 2, XOR 3, DIFF 4, COPY 5
  void ResetClip();

  // drawing: shapes in logical units; inside a path bracket they add to the path instead
  void Shape(const QPainterPath& logical);     // filled with the brush, outlined with the pen
  void Lines(const QPainterPath& logical);     // the pen only
  void Continue(const QPainterPath& logical);  // the pen from the current position on
  void LineTo(const QPointF& logical);         // from the current position
  void MoveTo(const QPointF& logical);
  // arcs of the ellipse in box from the ray through start to the ray through end, in the arc
  // direction; ArcTo also joins the current position to the arc's start and moves to its end
  enum class ArcKind { Open, ArcTo, Chord, Pie };
  void Arc(ArcKind kind, const QRectF& box, const QPointF& start, const QPointF& end);
  void FillRegion(const QRegion& logical, const TPlayBrush& brush);
  void InvertRegion(const QRegion& logical);
  void Text(const QPointF& logical, const QString& text, const std::vector<double>& dx, uint32_t options,
            const std::optional<QRectF>& rect);
  // a bitmap blit: dest in logical units, src in the image's pixels (top row 0)
  void Blit(const QRectF& dest, const QImage& image, const QRectF& src, uint32_t rop);
  void PatternBlit(const QRectF& dest, uint32_t rop);
  // gradient fills: a rectangle from one colour to another across (or down), a triangle in the
  // mean of its corners' colours
  void Gradient(const QRectF& logical, const QColor& from, const QColor& to, bool down);
  void Triangle(const std::array<QPointF, 3>& logical, const std::array<QColor, 3>& colours);
  void SetPixel(const QPointF& logical, COLORREF colour);

  // paths (enhanced metafiles)
  bool pathOpen = false;
  QPainterPath path;  // target pixels
  void BeginPath();
  void EndPath() { pathOpen = false; }
  void CloseFigure();
  void FillPath(bool fill, bool stroke);
  void ClipPath(int mode);
  void WidenPath();
  void AbortPath();

 private:
  void Draw(const QPainterPath& target, bool fill, bool stroke);
  QPainterPath ToTarget(const QPainterPath& logical) const;
  QRegion PathRegion(const QPainterPath& target) const;
  void ApplyRop(int rop2);
  QPen TargetPen() const;
  QBrush TargetBrush(const TPlayBrush& brush) const;
  void ApplyClip();
  QRegion Everything() const;

  QPainter& p_;
  QTransform fit_;
  QRectF target_;
  std::optional<QRegion> callerClip_;
  std::vector<TPlayState> saved_;
};

// The record handlers; each reads its parameters through a bounded reader and skips a record that
// does not hold them.
void PlayWmfRecord(TMetafilePlayer& player, const TMetaRecord& record);
void PlayEmfRecord(TMetafilePlayer& player, const TMetaRecord& record);

// A region of rectangles as a file gives them (in any order, overlapping or not).
QRegion UniteRects(const QVector<QRect>& rects);

// Windows colours and texts at the Qt boundary
QColor ColourOf(COLORREF c);
QString TextOf1252(const uint8_t* bytes, size_t size);
