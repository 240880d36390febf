#pragma once
// The framework's combo box: a list of byte-string items with one selection, on a Qt combo box.
// Its notifications (WM_COMMAND with CBN_ codes) go to the combo box's own response table first
// and then to its parent, as the framework routes a child's notifications.
#include <string>
#include <vector>

#include "platform/window/Window.h"

constexpr uint32_t CBS_SIMPLE = 0x0001;
constexpr uint32_t CBS_DROPDOWN = 0x0002;
constexpr uint32_t CBS_DROPDOWNLIST = 0x0003;
constexpr uint32_t CBS_AUTOHSCROLL = 0x0040;
constexpr uint32_t CBS_SORT = 0x0100;

constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;

constexpr int CB_ERR = -1;

class TModule;

class TComboBox : public TWindow {
 public:
  TComboBox(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style, uint32_t textLimit,
            TModule* module = nullptr);
  // Bound to a combo box of a dialog resource.
  TComboBox(TWindow* parent, int resourceId, uint32_t textLimit, TModule* module = nullptr);

  // Index of the new item, or CB_ERR. AddString keeps the list sorted under CBS_SORT;
  // InsertString puts the item at index (-1: at the end) either way.
  int AddString(const char* text);
  int InsertString(const char* text, int index);
  int DeleteString(int index);  // items left, or CB_ERR
  void ClearList();
  int GetCount() const { return int(items_.size()); }
  int GetSelIndex() const { return sel_; }
  int SetSelIndex(int index);  // -1 clears the selection; CB_ERR for another bad index
  std::string GetString(int index) const;
  uint32_t GetTextLimit() const { return textLimit_; }

  // The user chose an item (as a click in the list does): selects it and notifies CBN_SELCHANGE.
  void SelectByUser(int index);
  // Sends a notification as the control does (CBN_CLOSEUP when the list closes).
  void Notify(UINT code);

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

 private:
  void SyncWidget();
  uint32_t textLimit_;
  std::vector<std::string> items_;
  int sel_ = -1;
};
