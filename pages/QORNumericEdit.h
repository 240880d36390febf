#pragma once
// The numeric entry of a page: shows the polled value of its location and writes the value the
// operator commits with Enter, within its range.
#include "pages/QORWCtrl.h"

class QORNumericEdit : public QORWCtrl {
 public:
  static constexpr size_t TextSize = 25;

  QORNumericEdit();
  explicit QORNumericEdit(TStreamableInit) : QORNumericEdit() {}
  // A copy has no field and no view.
  QORNumericEdit(const QORNumericEdit& other);

  void ExportCSV(std::string& line) const override;  // the "SNE" line
  // Refresh thread: a changed value goes to the field, which shows it while nobody edits it.
  void Update(QORDrawContext& dc) override;
  // The page editor's picture: a white rectangle in a black pen.
  void Draw(QORDrawContext& dc) override;

  // Enter in the field with a value that passed its range check: the privilege check and the
  // confirmation, then exactly this value is written (not the field's text read afterwards).
  void Commit(tav32App* app, float value);

  int32_t Device = 0;
  int32_t MemoryType = mtDigital;
  int32_t Address = 0;
  int32_t EnableMenu = 0;
  int32_t ClearOnLeaving = 0;
  int32_t EnableUpdate = 0;
  float RangeLow = 0.0f;
  float RangeHigh = 100.0f;
  char Text[TextSize] = "0";

  class Streamer {
   public:
    static constexpr uint32_t ClassVersion = 4;
    static void Read(QORNumericEdit& e, ipstream& is, uint32_t classVersion);
    static void Write(const QORNumericEdit& e, opstream& os);
  };

 protected:
  void DoCreate(TWindow* view) override;
  void DoAddToolTip(TWindow* view) override;
  void DoExecute(tav32App& app) override;

 private:
  float entered_ = 0.0f;  // the value being committed
};
