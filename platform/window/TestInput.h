#pragma once
// Tests: real input events on a window's widget, as the desktop delivers them (so they pass the
// layer's translation, the key state and the application's message pre-processing).
#include <string>

#include "platform/base/WinTypes.h"

// A key press and release (vk: a virtual-key code); shift and control held while it is pressed.
bool PressKey(HWND hwnd, UINT vk, bool shift = false, bool control = false);
// A left click at a point of the window's client area.
bool ClickAt(HWND hwnd, POINT point);
// The mouse moving to a point of the window's client area.
bool MoveMouseTo(HWND hwnd, POINT point);

// One key event as the desktop sends it (with the key's text: " " for Space, "\r" for Enter,
// letters and digits), to the window's widget (its focus proxy); autoRepeat marks a held key's repeats.
bool SendKey(HWND hwnd, UINT vk, bool down, bool autoRepeat = false, bool shift = false,
             bool control = false);
// One mouse button event at a point of the window's client area (left or right button).
bool SendMouseButton(HWND hwnd, POINT point, bool down, bool right = false, bool shift = false,
                     bool control = false);
// The window's own cursor as its widget shows it: the id given to SetCursor, 0 when the widget
// shows the class cursor, -1 when the widget shows another cursor than that id's.
int GetShownCursorId(HWND hwnd);

// Types a UTF-8 text into the window's widget (its focus proxy, as for an editable combo box), one
// key press and release per character with that character as the event's text.
bool TypeText(HWND hwnd, const char* utf8);

// What a window's widget shows, read from Qt: as UTF-8, and taken back through the layer's text
// conversion as the program's bytes. False when the widget shows no text of that kind.
enum class TShownKind {
  Title,    // the window title
  ToolTip,  // the tool tip, as a reader sees it (markup of a rich-text tip is not part of it)
  Item,     // item `index` of a combo box
  Edit,     // the text of the widget's line edit (an edit control, an editable combo box)
  Label,    // the text of a button
  Menu,     // item `index` of a frame's menu bar, popups flattened in order, separators left out
};
struct TShownText {
  std::string utf8, bytes;
  bool rich = false;  // Qt would render the text as rich text
};
bool GetShownText(HWND hwnd, TShownKind kind, int index, TShownText& out);

// The real message box open now (modal over the application): its text and caption. False when none.
bool GetOpenMessageBox(TShownText* text, TShownText* caption);
// A key press and release sent to the open modal window's focus widget; autoRepeat marks both as
// the desktop marks a held key's repeats.
bool PressKeyOnModal(UINT vk, bool autoRepeat = false);
