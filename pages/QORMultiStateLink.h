#pragma once
// A shape painted in the colour of the row that three digital inputs select: state = input 1 +
// 2 x input 2 + 4 x input 3. Rows with two colours blink.
#include <array>

#include "pages/ColorValueRow.h"
#include "pages/LinkSupport.h"
#include "pages/QORCtrl.h"

class QORMultiStateLink : public QORCtrl {
 public:
  static constexpr int Inputs = 3;

  QORMultiStateLink();
  explicit QORMultiStateLink(TStreamableInit) : QORMultiStateLink() {}
  QORMultiStateLink(const QORMultiStateLink& other) = default;  // the run-time state starts afresh
  QORMultiStateLink& operator=(const QORMultiStateLink&) = delete;

  void ExportCSV(std::string& line) const override;  // the "ML" line
  void Update(QORDrawContext& dc) override;
  void Draw(QORDrawContext& dc) override;

  std::array<int32_t, Inputs> Devices = {};
  std::array<int32_t, Inputs> MemoryTypes = {};  // edited and saved; every input is read as a bit
  std::array<int32_t, Inputs> Addresses = {};
  std::array<uint8_t, Inputs> Bits = {};
  ColorRows Rows = {};  // row n is state n
  int32_t Shape = 11;   // as QORColorLink's

  class Streamer {
   public:
    static constexpr uint32_t ClassVersion = 4;
    static void Read(QORMultiStateLink& c, ipstream& is, uint32_t classVersion);
    static void Write(const QORMultiStateLink& c, opstream& os);
  };

 private:
  TNotCopied<uint8_t> lastPhase_;
  TLinkResults results_;
};
