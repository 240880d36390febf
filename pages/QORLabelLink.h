#pragma once
// A fixed label in the control's font; no PLC binding. Painted only by forced updates.
#include "pages/LinkSupport.h"
#include "pages/QORCtrl.h"
#include "pages/TFontData.h"

class QORLabelLink : public QORCtrl {
 public:
  static constexpr size_t LabelSize = 51;  // 50 characters and the terminator

  QORLabelLink();
  explicit QORLabelLink(TStreamableInit) : QORLabelLink() {}
  QORLabelLink(const QORLabelLink& other) = default;
  QORLabelLink& operator=(const QORLabelLink&) = delete;

  void ExportCSV(std::string& line) const override;  // the "LL" line
  void Update(QORDrawContext& dc) override;
  void Draw(QORDrawContext& dc) override;

  const char* GetLabel() const { return label_; }
  void SetLabel(const char* text) { CopyField(label_, text); }

  uint8_t Justification = 21;
  TFontData Font = TFontData::TextLinkDefaults();

  class Streamer {
   public:
    static constexpr uint32_t ClassVersion = 4;
    static void Read(QORLabelLink& c, ipstream& is, uint32_t classVersion);
    static void Write(const QORLabelLink& c, opstream& os);
  };

 private:
  char label_[LabelSize] = "Label";
};
