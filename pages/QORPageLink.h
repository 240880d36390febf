#pragma once
// The page settings: the pages the Home, End, PgUp and PgDn keys open, the background picture and
// the window title. File names are bare names in their directories; "<none>" stands for unset.
#include "pages/QORCtrl.h"

class QORPageLink : public QORCtrl {
 public:
  static constexpr size_t FileSize = MAX_PATH;  // 259 characters and the terminator
  static constexpr size_t TitleSize = 80;

  QORPageLink();
  explicit QORPageLink(TStreamableInit) : QORPageLink() {}
  QORPageLink(const QORPageLink& other) = default;
  QORPageLink& operator=(const QORPageLink& other) = default;

  void ExportCSV(std::string& line) const override;  // the "PL" line

  const char* GetHome() const { return home_; }
  const char* GetEnd() const { return end_; }
  const char* GetPgUp() const { return pgUp_; }
  const char* GetPgDn() const { return pgDn_; }
  const char* GetBackground() const { return background_; }
  const char* GetTitle() const { return title_; }
  void SetHome(const char* file) { CopyField(home_, file); }
  void SetEnd(const char* file) { CopyField(end_, file); }
  void SetPgUp(const char* file) { CopyField(pgUp_, file); }
  void SetPgDn(const char* file) { CopyField(pgDn_, file); }
  void SetBackground(const char* file) { CopyField(background_, file); }
  void SetTitle(const char* title) { CopyField(title_, title); }

  class Streamer {
   public:
    static constexpr uint32_t ClassVersion = 4;
    // A record of a later class version is refused with a message; the stream fails.
    static void Read(QORPageLink& page, ipstream& is, uint32_t classVersion);
    static void Write(const QORPageLink& page, opstream& os);
  };

 private:
  char home_[FileSize];
  char end_[FileSize];
  char pgUp_[FileSize];
  char pgDn_[FileSize];
  char background_[FileSize];
  char title_[TitleSize];
};
