#pragma once
// The framework's simple mailer: sends files as mail attachments through the desktop's mail
// program (xdg-email), when it is installed.
#include <string>

#include "platform/base/WinTypes.h"

class TMailer {
 public:
  TMailer() = default;
  // True when xdg-email can be found on the PATH (looked up at every call).
  bool IsMAPIAvailable() const;
  // Opens a new mail with the files attached (paths and names separated by ';'; the first name is
  // the subject). Waits until xdg-email has handed the mail to the mail program; false when it could
  // not be started or failed.
  bool SendDocuments(HWND owner, const char* paths, const char* names);
};
