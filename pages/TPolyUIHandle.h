#pragma once
// Selection handles: a short-lived value around one control's rectangle or one polygon's vertices.
// It hit-tests a point against the frame, the edge and corner handles and the vertex handles, picks
// the cursor for a hit, and paints a dashed frame and square handles in inverting ink, so that
// painting the same handle twice leaves the picture as it was. Coordinates are logical units of
// the context painted on; everything is computed wider than 32 bits, so points at the int32
// extremes (from a damaged page) never overflow.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/WinTypes.h"

class TDC;

class TPolyUIHandle {
 public:
  enum TStyle : unsigned {
    SolidFrame = 2,  // no effect on hit testing; never painted
    DashedFrame = 4,
    Handles = 8,
    HatchedBorder = 16,  // no effect on hit testing; never painted
  };
  enum TWhere {
    Outside = -1,
    TopLeft = 0,
    TopMiddle = 1,
    TopRight = 2,
    MiddleLeft = 3,
    Centre = 4,  // inside, or on the border away from a handle: "move"
    MiddleRight = 5,
    BottomLeft = 6,
    BottomMiddle = 7,
    BottomRight = 8,
    Vertex = 12,
  };

  // Rectangle form.
  TPolyUIHandle(const TRect& frame, unsigned style, int32_t thickness);
  // Polygon form: copies the first count points; a count past the points given (or below 0) copies
  // only those there are. The caller's points are never changed.
  TPolyUIHandle(std::span<const TPoint> points, int32_t count, unsigned style, int32_t thickness);

  // Offsets the frame or every copied point; results beyond int32 stop at its limits.
  void Move(int32_t dx, int32_t dy);
  // The frame, or the bounding box of the polygon's region (winding fill); an empty region
  // (fewer than 3 points, collinear points) gives 0, 0, 0, 0.
  TRect GetBoundingRect() const;
  int HitTest(const TPoint& p) const;  // a TWhere code
  // The index of the vertex handle under the point (polygon form, inside the region), or -1.
  int VertexAt(const TPoint& p) const;
  // The standard cursor for a hit code; 0 for Outside and for codes that are not hit codes.
  static int GetCursorId(int hitCode);
  // Paints the dashed frame and the handles the style asks for, in inverting ink; an empty polygon
  // paints nothing. The context's drawing mode, background colour and objects are as before.
  void Paint(TDC& dc) const;

  bool IsPolygon() const { return polygon_ != 0; }
  int32_t GetPointCount() const { return count_; }
  const std::vector<TPoint>& GetPoints() const { return points_; }
  unsigned GetStyle() const { return style_; }
  TSize GetHandleSize() const { return handleSize_; }

 private:
  bool InRegion(const TPoint& p) const;
  int VertexHandleAt(const TPoint& p) const;
  int RectHitTest(const TPoint& p) const;
  void PaintRectHandles(TDC& dc) const;

  std::vector<TPoint> points_;
  int32_t count_ = 0;
  int32_t polygon_ = 0;
  TRect frame_;
  unsigned style_ = 0;
  TSize handleSize_;
};

// Draws (or, drawn a second time, erases) the dashed rubber-band frame of a rectangle, corners as
// given; the context's drawing mode, background colour and objects are as before afterwards.
void DrawXorFrame(TDC& dc, const TRect& rect);
