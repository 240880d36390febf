/*
 * Ends a running body before the stop event it waits on is destroyed.
 */
#include "plc/KVThread.h"

KVThread::~KVThread() {
  if (GetStatus() != Running) return;
  Terminate();
  WaitForExit(INFINITE);
}
