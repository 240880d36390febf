/*
 * Takes a register's value from a result buffer and prints it.
 */
#include "plc/QORReadRegister.h"

#include "plc/QORResults.h"

QORReadRegister::QORReadRegister(const QORResults& results) {
  results.GetLong(&value_, 0);
}

std::ostream& operator<<(std::ostream& os, const QORReadRegister& r) {
  return os << " Value = " << r.Value();
}
