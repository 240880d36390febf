#pragma once
// Starting a program or opening a document with the verb "open", never through a shell.
// An executable file is started directly: argv is its name, plus the parameters as one more
// argument when there are any (never split or expanded). Anything else is handed to xdg-open as
// one argument. The child runs in its own session, inherits no descriptor above 2 and is reaped
// when it ends. Any thread may call it; it never waits for the child.
#include <cstdint>

#include "platform/base/Messages.h"  // SW_SHOWNORMAL
#include "platform/base/WinTypes.h"

using HINSTANCE = intptr_t;

// Results of 32 or less are failures, as the program tests them.
inline constexpr HINSTANCE SE_ERR_OOM = 0;
inline constexpr HINSTANCE SE_ERR_FNF = 2;
inline constexpr HINSTANCE SE_ERR_PNF = 3;
inline constexpr HINSTANCE SE_ERR_ACCESSDENIED = 5;
inline constexpr HINSTANCE SE_ERR_NOASSOC = 31;
inline constexpr HINSTANCE SE_STARTED = 33;

// verb: "open" or null (the same); any other verb is SE_ERR_NOASSOC. dir: the working directory
// (null or empty: the program's own). hwnd and show are accepted and not used.
HINSTANCE ShellExecute(HWND hwnd, const char* verb, const char* file, const char* params, const char* dir,
                       int show);

// Tests: the program that opens documents (default "xdg-open", looked up on PATH).
void SetDocumentOpener(const char* program);
