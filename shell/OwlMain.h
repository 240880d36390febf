#pragma once
// The program's main routine: the platform check, then runs of the application object, restarted
// on the operator's word after an abnormal end.
int OwlMain(int argc, char* argv[]);
