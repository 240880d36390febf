#pragma once
// The end of a session: SIGTERM, SIGINT and SIGHUP end the run as an accepted close does (the
// message loop ends with status 0, then the program stops its devices and closes its windows),
// with no question asked: dialogs open then, or opened while the run ends, close without an answer
// (a message box gives Cancel, or No, or its only button). The signal only wakes the user-interface thread (a
// self-pipe watched by a Qt notifier); everything else runs there, in the message loop.
//
// Threads: InstallEndSignals from the user-interface thread, before or after the application
// object exists; once is enough (later calls do nothing).
void InstallEndSignals();
