/*
 * Shows the About text in a message box, without an owner when the parent is null, and answers
 * configuration requests with false.
 */
#include "shell/StandInDialogs.h"

#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"

void RunAboutBox(TWindow* parent) {
  MessageBox(parent ? parent->GetHandle() : nullptr, "Tavrel for Windows NT", "About Tavrel",
             MB_OK | MB_ICONINFORMATION);
}

bool RunSystemConfiguration(TWindow*) {
  return false;
}
