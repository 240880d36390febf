#pragma once
// An application object with a shown main window, and plain child windows on it whose back
// buffers the tests read.
#include <gtest/gtest.h>

#include "platform/window/Application.h"
#include "platform/window/Window.h"
#include "support/TempRegistry.h"

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = new TWindow(nullptr, "Main");
    app_.SetMainWindow(main_);
    ASSERT_TRUE(main_->Create());
    main_->Show(SW_SHOW);
  }
  template <class W = TWindow>
  W* Child(int w, int h, COLORREF background = RGB(255, 255, 255)) {
    auto* c = new W(main_);
    c->Attr.Style = WS_CHILD | WS_VISIBLE;
    c->Attr.X = 0, c->Attr.Y = 0, c->Attr.W = w, c->Attr.H = h;
    c->SetBkgndColor(background);
    EXPECT_TRUE(c->Create());
    return c;
  }
  TempRegistry registry_;
  TApplication app_{"Test"};
  TWindow* main_ = nullptr;
};
