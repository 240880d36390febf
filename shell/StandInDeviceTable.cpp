/*
 * Answers load and stop requests from the run mode alone; the stop count is one total shared by
 * all tables.
 */
#include "shell/StandInDeviceTable.h"

namespace {
int g_stopAllCalls = 0;
}

QORPLCArray::QORPLCArray(tav32App* app, int32_t runMode) : app_(app), runMode_(runMode) {}
bool QORPLCArray::Load() {
  return runMode_ != 20;
}
bool QORPLCArray::StopAll() {
  ++g_stopAllCalls;
  return true;
}
int QORPLCArray::StopAllCalls() {
  return g_stopAllCalls;
}
