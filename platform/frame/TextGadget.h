#pragma once
// Text gadgets: a pane of text with a width in characters of the gadget font, and the clock.
#include <string>

#include "platform/frame/Gadget.h"

class TTextGadget : public TGadget {
 public:
  enum TAlign { Left, Center, Right };
  TTextGadget(int id = 0, TBorderStyle style = Recessed, TAlign align = Left, unsigned numChars = 10,
              const char* text = nullptr);
  const std::string& GetText() const { return text_; }
  void SetText(const char* text);
  TAlign GetAlign() const { return align_; }
  unsigned GetNumChars() const { return numChars_; }

  void GetDesiredSize(TSize& size) override;
  void Paint(QPainter& p) override;

 private:
  TAlign align_;
  unsigned numChars_;
  std::string text_;
};

// The time of day, kept current while its window exists.
class TTimeGadget : public TTextGadget {
 public:
  TTimeGadget(int id = 0, TBorderStyle style = Recessed, TAlign align = Center, unsigned numChars = 12);
  void IdleAction() override;
  void Inserted() override { IdleAction(); }
};
