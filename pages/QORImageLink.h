#pragma once
// A picture on the page: a metafile from the WMF directory drawn into the control's rectangle. A
// window control by class, with no window and no action.
#include <memory>

#include "pages/QORWCtrl.h"

class kvTMetaFile;

class QORImageLink : public QORWCtrl {
 public:
  static constexpr size_t FileSize = MAX_PATH;

  QORImageLink();
  explicit QORImageLink(TStreamableInit) : QORImageLink() {}
  // A copy has no picture.
  QORImageLink(const QORImageLink& other);
  ~QORImageLink() override;

  // Forced draws only: the picture stretched into the rectangle, transparent.
  void Update(QORDrawContext& dc) override;
  // The picture as in Update, then the dashed frame when frames are shown.
  void Draw(QORDrawContext& dc) override;
  const kvTMetaFile* GetPicture() const { return picture_.get(); }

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
  // The picture from the WMF directory, loaded again at every creation and bound to this view; no
  // name or "<none>" means no picture and no file access.
  void DoCreate(TWindow* view) override;
  void DoAddToolTip(TWindow*) override {}
  void DoExecute(tav32App&) override {}

 private:
  char pictureFile_[FileSize] = {};
  std::unique_ptr<kvTMetaFile> picture_;
};
