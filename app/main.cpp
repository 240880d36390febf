// Hands the command line to the program's main routine.
#include "platform/Application.h"
#include "shell/OwlMain.h"

int main(int argc, char** argv) {
  SetProgramArguments(argc, argv);
  return OwlMain(argc, argv);
}
