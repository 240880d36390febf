#include "shell/TStatusMessage.h"

#include <algorithm>
#include <cstring>

#include "platform/window/MessageBox.h"
#include "shell/Timer.h"

namespace {

// Fires at the first tick (doing nothing) and again one delay later, when it clears the pane and
// ends. It clears whatever the pane shows then, so an earlier message's timer may clear a later one.
class TStatusMessageTimer : public Timer {
 public:
  TStatusMessageTimer(TStatusMessage* pane, uint32_t delay) : Timer(delay), pane_(pane) {}
  const TStatusMessage* Pane() const { return pane_; }

  void Fire(uint32_t now) override {
    if (++count_ > 1) {
      pane_->SetText("");
      SetOneShot(true);
    }
    Timer::Fire(now);
  }

 private:
  TStatusMessage* pane_;
  int32_t count_ = 0;
};

}  // namespace

const char* StatusCodeText(TStatusCode code) {
  switch (code) {
    case 0:
      return "";
    case 1:
      return "Insufficient privileges to perform operation";
    case 2:
      return "Input out of range";
    case 3:
      return "Invalid range specified";
    case 4:
      return "Scaling Error";
    case 16:
      return "System Error";
    case 17:
      return "Device Error";
    case 18:
      return "Network Error";
    default:
      return "Undefined Error";
  }
}

unsigned LongestStatusTextLength() {
  size_t longest = 0;
  for (TStatusCode code = 0; code <= 18; ++code)
    longest = std::max(longest, std::strlen(StatusCodeText(code)));
  return unsigned(longest);
}

TStatusMessage::TStatusMessage(int id, TBorderStyle border, TAlign align, unsigned numChars, const char* text)
    : TTextGadget(id, border, align, numChars, text) {}

TStatusMessage::~TStatusMessage() {
  for (Timer* t = Timer::First(); t;) {
    Timer* next = t->Next();
    auto* mine = dynamic_cast<TStatusMessageTimer*>(t);
    if (mine && mine->Pane() == this) delete mine;
    t = next;
  }
}

void TStatusMessage::SetMessage(TStatusCode code, bool autoClear) {
  if (code != 0) MessageBeep(MB_ICONEXCLAMATION);
  SetText(StatusCodeText(code));
  if (autoClear) new TStatusMessageTimer(this, uint32_t(clearDelay_));
}
