/*
 * Fills in layout constraints; nothing is computed here.
 */
#include "pages/QORLayoutMetrics.h"

void QORLayoutConstraint::Set(TLayoutEdge myEdge, TLayoutRelationship rel, TWindow* relWin,
                              TLayoutEdge otherEdge, float value, TLayoutUnits units) {
  RelWin = relWin;
  MyEdge = myEdge;
  Relationship = rel;
  OtherEdge = otherEdge;
  Units = units;
  Value = value;
}

QORLayoutMetrics::QORLayoutMetrics() {
  X.Set(lmLeft, lmAsIs, nullptr, lmLeft, 0, lmLayoutUnits);
  Y.Set(lmTop, lmAsIs, nullptr, lmTop, 0, lmLayoutUnits);
  Width.Set(lmWidth, lmAsIs, nullptr, lmWidth, 0, lmLayoutUnits);
  Height.Set(lmHeight, lmAsIs, nullptr, lmHeight, 0, lmLayoutUnits);
}

// Changes the units but not the values, so 8 pixels become 8 layout units. A later Set, PercentOf
// or Absolute overwrites the units again, so call this last.
void QORLayoutMetrics::SetMeasurementUnits(TLayoutUnits units) {
  X.Units = Y.Units = Width.Units = Height.Units = units;
}
