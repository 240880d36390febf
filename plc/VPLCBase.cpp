#include "plc/VPLCBase.h"

VPLCBase::VPLCBase(TWindow* parent) : TWindow(parent, nullptr) {
  Attr.Style = WS_CHILD;
  Create();
  Show(SW_HIDE);
}

VPLCBase::~VPLCBase() {
  // The device class has ended the worker already; this is the last guard for the members here.
  EndWorker();
}

VPLCBase::THandle VPLCBase::Start() {
  if (stopping_) return 0;
  THandle h = TThread::Start();
  if (h) SetPriority(THREAD_PRIORITY_HIGHEST);
  worker_ = h;
  return h;
}

void VPLCBase::BeginStop() {
  stopping_ = true;
  Terminate();
  CancelCalls();
}

bool VPLCBase::Stop() {
  if (!worker_) {
    stopping_ = true;
    return true;
  }
  BeginStop();
  bool ended = WaitForExit(500) == WAIT_OBJECT_0;
  SetState(dsStopped);
  return ended;
}

bool VPLCBase::CanClose() {
  if (worker_) {
    BeginStop();
    if (GetStatus() == TThread::Running) WaitForExit(500);
  }
  return TWindow::CanClose();
}

void VPLCBase::EndWorker() {
  Stop();
  WaitForExit(INFINITE);
}

int VPLCBase::Run() {
  while (!stopping_) {
    try {
      Poll();
    } catch (...) {
      // a failed step is dropped; the next follows
    }
    if (WaitFor(StopEvent(), 50) == WAIT_OBJECT_0) break;
  }
  return 0;
}
