// Hands the command line to the program's main routine.
#include "platform/window/Application.h"
#include "platform/window/ProcessSignals.h"
#include "shell/OwlMain.h"

int main(int argc, char** argv) {
  SetProgramArguments(argc, argv);
  InstallEndSignals();  // a session ending closes the program as an accepted close does
  return OwlMain(argc, argv);
}
