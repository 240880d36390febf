#pragma once
// The page-link button: a press opens its target page in the runtime view that shows it.
#include "pages/QORFaceButton.h"

class QORPLButton : public QORFaceButton {
 public:
  QORPLButton();
  explicit QORPLButton(TStreamableInit) : QORPLButton() {}
  QORPLButton(const QORPLButton& other);

  void ExportCSV(std::string& line) const override;  // the "PLB" line

  const char* GetTarget() const { return target_; }
  // The page the view opens for this button's message.
  const char* GetLinkedPage() const override { return target_; }
  void SetTarget(const char* file) { CopyField(target_, file); }

  class Streamer {
   public:
    static constexpr uint32_t ClassVersion = 4;
    static void Read(QORPLButton& b, ipstream& is, uint32_t classVersion);
    static void Write(const QORPLButton& b, opstream& os);
  };

 protected:
  void DoExecute(tav32App& app) override;

 private:
  char target_[FileSize];
};
