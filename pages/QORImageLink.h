#pragma once
// A picture on the page: a metafile from the WMF directory drawn into the control's rectangle. A
// window control by class, with no window and no action.
#include "pages/QORWCtrl.h"

class QORImageLink : public QORWCtrl {
 public:
  static constexpr size_t FileSize = MAX_PATH;

  QORImageLink();
  explicit QORImageLink(TStreamableInit) : QORImageLink() {}
  QORImageLink(const QORImageLink& other);

  void ExportCSV(std::string& line) const override;  // the "IL" line

  const char* GetPictureFile() const { return pictureFile_; }
  void SetPictureFile(const char* file) { CopyField(pictureFile_, file); }

  class Streamer {
   public:
    static constexpr uint32_t ClassVersion = 4;
    static void Read(QORImageLink& l, ipstream& is, uint32_t classVersion);
    static void Write(const QORImageLink& l, opstream& os);
  };

 protected:
  void DoCreate(TWindow*) override {}
  void DoAddToolTip(TWindow*) override {}
  void DoExecute(tav32App&) override {}

 private:
  char pictureFile_[FileSize] = {};
};
