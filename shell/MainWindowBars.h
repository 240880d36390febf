#pragma once
// The gadgets of the main window's bars, in their order: the toolbar (with the role selector), the
// status bar's panes and the Controls palette's tools.
#include "platform/frame/ButtonGadget.h"
#include "platform/frame/DockableControlBar.h"
#include "platform/frame/StatusBar.h"

// New Default, Open, Save | Cut, Copy, Paste | (multi-document: Run/Edit View | Cascade, Tile |)
// Help Contents | the role selector in a control gadget without border.
void AddToolbarGadgets(TDockableControlBar& toolbar, bool multiDocument, TWindow& roleSelector);

struct TStatusPanes {
  TTextGadget* selection = nullptr;
  TTextGadget* position = nullptr;
  TTextGadget* runState = nullptr;
};
// Clock | hint area | selection | position | message pane | run state; the message pane is given.
TStatusPanes AddStatusBarGadgets(TStatusBar& bar, TTextGadget& messagePane);

// The exclusive control tools, the selection tool (which it returns) pressed.
TButtonGadget* AddPaletteGadgets(TDockableControlBar& palette);
