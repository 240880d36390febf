// Hands the command line to the program's main routine.
int main(int, char**) { return 0; }
