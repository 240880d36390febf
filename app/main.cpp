// Hands the command line to the program's main routine.
#include "platform/window/Application.h"
#include "shell/OwlMain.h"

int main(int argc, char** argv) {
  SetProgramArguments(argc, argv);
  return OwlMain(argc, argv);
}
