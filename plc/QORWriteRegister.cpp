/*
 * Prints a queued write as its address followed by its value.
 */
#include "plc/QORWriteRegister.h"

std::ostream& operator<<(std::ostream& os, const QORWriteRegister& w) {
  return os << " Address = " << w.Address() << " Value = " << w.Value();
}
