#pragma once
// The framework's simple mailer: sends files as mail attachments through the desktop's mail
// program (xdg-email), when it is installed.
#include <functional>
#include <string>

#include "platform/base/WinTypes.h"

class TMailer {
 public:
  // Called once the mail program has ended (ok: it ended with status 0), on a thread of the
  // mailer's own: it may remove files, never touch a window.
  using TEnded = std::function<void(bool ok)>;

  TMailer() = default;
  // True when xdg-email can be found on the PATH (looked up at every call).
  bool IsMAPIAvailable() const;
  // Opens a new mail with the files attached (paths and names separated by ';'; the first name is
  // the subject). Starts xdg-email (directly, never through a shell) and returns at once: true when
  // it was started. ended, when given, runs once it has ended, however long the user takes; when
  // the program could not be started it is not called.
  bool SendDocuments(HWND owner, const char* paths, const char* names, TEnded ended = {});
};
