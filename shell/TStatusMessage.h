#pragma once
// The status bar's message pane: shows the text of a status code, beeps for a non-zero code and
// clears itself after its delay. Any thread reports a code by posting WM_STATUSERROR with no window.
#include <cstdint>

#include "platform/base/Messages.h"
#include "platform/frame/TextGadget.h"

using TStatusCode = int32_t;

// wParam: the TStatusCode; lParam 0. Posted to the application (no target window).
constexpr UINT WM_STATUSERROR = WM_USER + 6;

// The text shown for a code: "" for 0, "Undefined Error" for a code without a text of its own.
const char* StatusCodeText(TStatusCode code);
// Characters the pane needs to show every code's text whole.
unsigned LongestStatusTextLength();

class TStatusMessage : public TTextGadget {
 public:
  static constexpr int32_t DefaultClearDelay = 3000;

  TStatusMessage(int id = 0, TBorderStyle border = Recessed, TAlign align = Left, unsigned numChars = 18,
                 const char* text = nullptr);
  ~TStatusMessage() override;  // its clearing timers end with it

  // Beeps unless the code is 0, shows its text and, with autoClear, starts a clearing timer.
  void SetMessage(TStatusCode code, bool autoClear);
  int32_t GetClearDelay() const { return clearDelay_; }

 private:
  int32_t clearDelay_ = DefaultClearDelay;
};
