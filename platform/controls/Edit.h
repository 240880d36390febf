#pragma once
// The framework's single-line edit. Its text is the program's bytes (code page 1252, one byte per
// character); the text limit counts bytes and holds for what the user types or pastes, not for
// SetText. EN_CHANGE follows every change by the user (SetText sends none); notifications go to
// the edit's own table first, then to its parent.
#include <string>

#include "platform/controls/Control.h"

constexpr uint32_t ES_LEFT = 0x0000;
constexpr uint32_t ES_CENTER = 0x0001;
constexpr uint32_t ES_RIGHT = 0x0002;
constexpr uint32_t ES_UPPERCASE = 0x0008;
constexpr uint32_t ES_LOWERCASE = 0x0010;
constexpr uint32_t ES_PASSWORD = 0x0020;
constexpr uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr uint32_t ES_READONLY = 0x0800;

constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;

class TEdit : public TControl {
 public:
  // textLimit 0: no limit (the framework's limit counts the terminating NUL; this one does not).
  TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, uint32_t textLimit = 0,
        bool multiline = false, TModule* module = nullptr);
  TEdit(TWindow* parent, int resourceId, uint32_t textLimit = 0, TModule* module = nullptr);

  // The text into a buffer of size bytes (terminated); returns the bytes copied without the NUL.
  int GetText(char* buffer, int size) const;
  std::string GetText() const;
  int GetTextLen() const;
  void SetText(const char* text);
  void Clear() { SetText(""); }
  // Selection in characters (= bytes); end -1 is the end of the text, start -1 removes the selection.
  void SetSelection(int start, int end);
  void GetSelection(int& start, int& end) const;
  void LimitText(uint32_t limit);
  uint32_t GetTextLimit() const { return textLimit_; }
  void SetReadOnly(bool readOnly);
  bool IsModified() const;
  void ClearModify();

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

 private:
  void ApplyLimit();
  uint32_t textLimit_ = 0;
};
