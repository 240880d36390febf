#pragma once
// The multistate button: its face follows the polled value's state; a press writes the next
// state's value.
#include <memory>

#include "pages/QORWCtrl.h"

class QORResults;

class QORMultiStateButton : public QORWCtrl {
 public:
  static constexpr int MaxStates = 4;
  static constexpr size_t FileSize = MAX_PATH;

  QORMultiStateButton();
  explicit QORMultiStateButton(TStreamableInit) : QORMultiStateButton() {}
  // A copy has no window, no view, no current state and a value buffer of its own.
  QORMultiStateButton(const QORMultiStateButton& other);

  void ExportCSV(std::string& line) const override;  // the "MSB" line
  // Refresh thread: the state whose value the location holds, shown by the window.
  void Update(QORDrawContext& dc) override;
  // The page editor's picture: the dashed frame when frames are shown, then the first state's face.
  void Draw(QORDrawContext& dc) override;

  int32_t Device = 0;
  int32_t MemoryType = mtDigital;
  int32_t Address = 0;
  uint8_t Bit = 0;
  int16_t StateCount = 2;  // states used: at most 4
  float StateValues[MaxStates] = {};
  char StateFaces[MaxStates][FileSize];
  int16_t FaceStyle = FaceUserFile;

  int32_t GetCurrentState() const { return currentState_; }
  int UsedStates() const;  // StateCount within 0 .. 4

  class Streamer {
   public:
    static constexpr uint32_t ClassVersion = 4;
    // More than four states: the rest are read and dropped, so the file stays in step.
    static void Read(QORMultiStateButton& b, ipstream& is, uint32_t classVersion);
    static void Write(const QORMultiStateButton& b, opstream& os);
  };

 protected:
  void DoCreate(TWindow* view) override;
  void DoAddToolTip(TWindow* view) override;
  void DoExecute(tav32App& app) override;

 private:
  int32_t currentState_ = -1;
};
