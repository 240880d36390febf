// TEMPORARY stand-in for the main window until the real frames, bars and Controls palette land:
// the splash, then a plain decorated frame titled with the application name whose status bar has
// only the run-state pane. The real tav32App::InitMainWindow and ShowControlsPalette replace this
// file whole.
#include "platform/DecoratedFrame.h"
#include "platform/StatusBar.h"
#include "shell/tav32App.h"

void tav32App::InitMainWindow() {
  CreateSplashWindow();
  auto* frame = new TDecoratedFrame(nullptr, GetName());
  if (nCmdShow != SW_SHOWMINNOACTIVE) nCmdShow = SW_SHOWMAXIMIZED;
  auto* bar = new TStatusBar(frame, TGadget::Recessed);
  RunStatePane = new TTextGadget(0, TGadget::Recessed, TTextGadget::Right, 6);
  bar->Insert(*RunStatePane);
  frame->Insert(*bar, TDecoratedFrame::Bottom);
  StatusBar = bar;
  SetMainWindow(frame);
}

void tav32App::ShowControlsPalette(bool) {}

void tav32App::SetRunState(const char* text) {
  if (RunStatePane) RunStatePane->SetText(text);
}
