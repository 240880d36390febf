// The page reader on arbitrary bytes: it must never crash, hang or overrun, and whatever it reads
// must write out and read back as the same page.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pages/LNXDocument.h"
#include "pages/PageClasses.h"
#include "platform/window/MessageBox.h"

namespace {

// A control with a number and a text of its own, as the link controls have.
class FuzzControl : public QORCtrl {
 public:
  FuzzControl() : QORCtrl(ColorLink) {}
  explicit FuzzControl(TStreamableInit) : FuzzControl() {}
  void ExportCSV(std::string& line) const override {
    line = "FC," + std::to_string(rect_.left) + "," + std::to_string(value_) + "," + CsvField(text_.c_str()) +
           "," + CsvField(GetDescription());
  }
  struct Streamer {
    static constexpr uint32_t ClassVersion = 4;
    static void Read(FuzzControl& c, ipstream& is, uint32_t) {
      ReadBaseObject(c, is);
      c.value_ = is.ReadInt();
      c.text_ = is.ReadString(50);
    }
    static void Write(const FuzzControl& c, opstream& os) {
      WriteBaseObject(c, os);
      os.WriteInt(c.value_);
      os.WriteString(c.text_);
    }
  };

 private:
  int32_t value_ = 0;
  std::string text_;
};

const TStreamableRegistrar fuzzControl(
    TStreamableClass::Make<FuzzControl, FuzzControl::Streamer>("FuzzControl"));

std::string Csv(LNXDocument& doc) {
  std::string all, line;
  doc.GetPageLink().ExportCSV(all);
  for (int i = 0; i < doc.GetControlCount(); ++i) {
    doc.GetControl(i)->ExportCSV(line);
    all += "\n" + line;
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return 1; });
    RegisterPageClasses();  // the link controls' and window controls' records too
    return true;
  }();
  (void)quiet;

  LNXDocument doc;
  ipstream is(data, size);
  try {
    doc.ReadPage(is);
  } catch (const TXStream&) {
  }

  opstream os;
  doc.WritePage(os);
  LNXDocument again;
  ipstream back(os.Bytes());
  if (!again.ReadPage(back) || back.Remaining() != 0) __builtin_trap();
  if (again.GetControlCount() != doc.GetControlCount() || Csv(again) != Csv(doc)) __builtin_trap();
  return 0;
}
