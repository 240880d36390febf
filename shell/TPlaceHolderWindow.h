#pragma once
// The single-document frame's client while no page is shown: an empty window in the colour of the
// application workspace.
#include "platform/window/Window.h"

class TPlaceHolderWindow : public TWindow {
 public:
  explicit TPlaceHolderWindow(TWindow* parent = nullptr);
};
