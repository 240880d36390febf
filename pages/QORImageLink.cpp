/*
 * Shows a metafile inside the control's rectangle. DoCreate resolves the file name and loads the
 * picture for a view, and Update plays it on forced draws only. Until DoCreate has loaded one,
 * Update paints nothing.
 */
#include "pages/QORImageLink.h"

#include <cstring>

#include "pages/DirectoryFiles.h"
#include "pages/DrawButtonFace.h"
#include "pages/kvTMetaFile.h"
#include "platform/gdi/DC.h"
#include "shell/tav32App.h"

QORImageLink::QORImageLink() : QORWCtrl(ImageLink) {}

// The picture is left out because it belongs to the view it was made for; the copy loads its own
// in DoCreate.
QORImageLink::QORImageLink(const QORImageLink& other) : QORWCtrl(other) {
  std::memcpy(pictureFile_, other.pictureFile_, sizeof pictureFile_);
}

// Defined here, where kvTMetaFile is a complete type, as unique_ptr needs that to delete it.
QORImageLink::~QORImageLink() = default;

void QORImageLink::DoCreate(TWindow* view) {
  if (!picture_ || picture_->GetOwner() != view) picture_ = std::make_unique<kvTMetaFile>(view);
  const std::string path = SettingFilePath(GetTavApp(), "WMFDir", pictureFile_);
  if (path.empty() || !picture_->Load(path.c_str()))
    picture_ = std::make_unique<kvTMetaFile>(view);  // no picture, and none left from before
}

void QORImageLink::Update(QORDrawContext& dc) {
  if (!dc.Force || !dc.DC || !picture_ || !picture_->IsLoaded()) return;
  int mode = dc.DC->SetBkMode(TRANSPARENT);
  picture_->Play(*dc.DC, rect_, true);
  // SetBkMode returns 0 on failure, and then there is no earlier mode to restore.
  if (mode) dc.DC->SetBkMode(mode);
}

void QORImageLink::Draw(QORDrawContext& dc) {
  Update(dc);
  DrawDashedFrame(dc, rect_);
}

void QORImageLink::ExportCSV(std::string& line) const {
  line = CsvStart("IL", rect_) + "," + CsvField(pictureFile_) + "," + CsvField(GetDescription());
}

void QORImageLink::Streamer::Read(QORImageLink& l, ipstream& is, uint32_t) {
  ReadBaseObject(l, is);
  ReadStreamString(is, l.pictureFile_, sizeof l.pictureFile_);
}

void QORImageLink::Streamer::Write(const QORImageLink& l, opstream& os) {
  WriteBaseObject(l, os);
  WriteStreamString(os, l.pictureFile_);
}
