#pragma once
// The layout constraints of one child of a QORLayoutWindow: X, Y, Width and Height, each saying
// which edge of the child it sets and how, relative to an edge of another window (none: the
// layout window itself).
#include <cstdint>

class TWindow;

enum TLayoutEdge : unsigned {
  lmLeft = 0,
  lmTop = 1,
  lmRight = 2,
  lmBottom = 3,
  lmCenter = 4,
  lmWidth = 5,
  lmHeight = 6
};

enum TLayoutRelationship : int {
  lmAsIs = 0,
  lmPercentOf = 1,
  lmAbove = 2,
  lmLeftOf = lmAbove,
  lmBelow = 3,
  lmRightOf = lmBelow,
  lmSameAs = 4,
  lmAbsolute = 5,
};

enum TLayoutUnits : unsigned { lmPixels = 0, lmLayoutUnits = 1 };  // a layout unit: 1/8 of the font height

struct QORLayoutConstraint {
  TWindow* RelWin = nullptr;  // none: the layout window
  unsigned MyEdge : 4 = lmLeft;
  signed Relationship : 4 = lmAsIs;
  unsigned OtherEdge : 4 = lmLeft;
  unsigned Units : 4 = lmLayoutUnits;
  float Value = 0;  // percent, margin, offset or position, by the relationship

  void Set(TLayoutEdge myEdge, TLayoutRelationship rel, TWindow* relWin, TLayoutEdge otherEdge,
           float value = 0, TLayoutUnits units = lmPixels);
  // The edge at a percentage of an edge of the other window (none: the layout window).
  void PercentOf(TLayoutEdge myEdge, TWindow* relWin, TLayoutEdge otherEdge, float percent) {
    Set(myEdge, lmPercentOf, relWin, otherEdge, percent);
  }
  void Absolute(TLayoutEdge myEdge, float value, TLayoutUnits units = lmPixels) {
    Set(myEdge, lmAbsolute, nullptr, myEdge, value, units);
  }
};

class QORLayoutMetrics {
 public:
  // X: left as-is, Y: top as-is, Width: width as-is, Height: height as-is, in layout units.
  QORLayoutMetrics();
  void SetMeasurementUnits(TLayoutUnits units);

  QORLayoutConstraint X, Y, Width, Height;
};
