/*
 * Fills the main window's three bars with gadgets made on the heap and handed over to the bar that
 * shows them. The order of the Insert calls sets the layout, except where a placement is given.
 * The toolbar and the status bar also take in an object the caller made, the role selector and the
 * message pane. Pointers to the selection, position and run-state panes and to the selection tool
 * go back to the caller, which has no other handle on them from here.
 */
#include "shell/MainWindowBars.h"

#include "platform/frame/ControlGadget.h"
#include "resources/ResourceIds.h"

namespace {
// One number serves as both the bitmap resource id and the command id, so a button added to a list
// needs a bitmap under its command's number.
void AddButtons(TDockableControlBar& bar, std::initializer_list<UINT> ids) {
  for (UINT id : ids) bar.Insert(*new TButtonGadget(int(id), int(id), TButtonGadget::Command, true));
}
}  // namespace

void AddToolbarGadgets(TDockableControlBar& toolbar, bool multiDocument, TWindow& roleSelector) {
  AddButtons(toolbar, {CM_NEWDEFAULT, CM_FILEOPEN, CM_FILESAVE});
  toolbar.Insert(*new TSeparatorGadget(6));
  AddButtons(toolbar, {CM_EDITCUT, CM_EDITCOPY, CM_EDITPASTE});
  toolbar.Insert(*new TSeparatorGadget);
  // The closing separator belongs to this block: without the block, the separator after Paste is
  // followed directly by Help Contents, and two never stand side by side.
  if (multiDocument) {
    AddButtons(toolbar, {CM_VIEWCREATE});
    toolbar.Insert(*new TSeparatorGadget);
    AddButtons(toolbar, {CM_CASCADECHILDREN, CM_TILECHILDREN});
    toolbar.Insert(*new TSeparatorGadget);
  }
  AddButtons(toolbar, {CM_HELPCONTENTS});
  toolbar.Insert(*new TSeparatorGadget);
  toolbar.Insert(*new TControlGadget(roleSelector, TGadget::None));
}

TStatusPanes AddStatusBarGadgets(TStatusBar& bar, TTextGadget& messagePane) {
  TStatusPanes panes;
  // Before puts the clock ahead of what the bar already holds, its hint area; the later panes take
  // the default placement and follow in call order.
  bar.Insert(*new TTimeGadget(0, TGadget::Recessed, TTextGadget::Center, 15), TGadgetWindow::Before);
  bar.Insert(*new TSeparatorGadget(3));
  panes.selection = new TTextGadget(0, TGadget::Recessed, TTextGadget::Right, 12);
  bar.Insert(*panes.selection);
  panes.position = new TTextGadget(0, TGadget::Recessed, TTextGadget::Right, 5);
  bar.Insert(*panes.position);
  bar.Insert(*new TSeparatorGadget);
  bar.Insert(messagePane);
  bar.Insert(*new TSeparatorGadget);
  // "Starting..." must fit as well as "Running" and "Offscan"
  panes.runState = new TTextGadget(0, TGadget::Recessed, TTextGadget::Right, 11);
  bar.Insert(*panes.runState);
  return panes;
}

TButtonGadget* AddPaletteGadgets(TDockableControlBar& palette) {
  TButtonGadget* select = nullptr;
  for (UINT id : {CM_SELECTTOOL, CM_COLORLINK, CM_MULTISTATELINK, CM_POLYFILLLINK, CM_VALUELINK, CM_TEXTLINK,
                  CM_BARLINK, CM_GRAPHLINK, CM_IMAGELINK, CM_LABELLINK, CM_PUSHBUTTON, CM_MULTISTATEBUTTON,
                  CM_PAGELINKBUTTON, CM_WINEXECBUTTON, CM_NUMERICEDIT}) {
    // The selection tool alone starts Down, so the exclusive group opens with exactly one tool
    // pressed.
    auto* b = new TButtonGadget(int(id), int(id), TButtonGadget::Exclusive, true,
                                id == CM_SELECTTOOL ? TButtonGadget::Down : TButtonGadget::Up);
    if (id == CM_SELECTTOOL) select = b;
    palette.Insert(*b);
  }
  return select;
}
