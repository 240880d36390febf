// The real message box: a held key's repeats never answer it.
#include "platform/window/MessageBox.h"

#include <gtest/gtest.h>

#include "platform/window/Application.h"
#include "platform/window/TestInput.h"
#include "platform/window/Window.h"
#include "support/TempRegistry.h"

namespace {

bool g_openAfterRepeats = false;

TEST(MessageBox, AHeldEnterDoesNotAnswerTheBoxOnlyAFreshPressDoes) {
  TempRegistry reg;
  TApplication app("Boxes");
  SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
    if (!GetOpenMessageBox(nullptr, nullptr)) return;
    KillTimer(nullptr, id);
    for (int i = 0; i < 20; ++i) PressKeyOnModal(VK_RETURN, true);  // Enter held from before the box
    for (int i = 0; i < 5; ++i) PressKeyOnModal(VK_SPACE, true);
    g_openAfterRepeats = GetOpenMessageBox(nullptr, nullptr);
    PressKeyOnModal(VK_ESCAPE, true);
    PressKeyOnModal(VK_TAB);     // to No
    PressKeyOnModal(VK_RETURN);  // a fresh press answers
  });
  EXPECT_EQ(MessageBox(nullptr, "Write 12.5 to the pump?", "Tavrel", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_TRUE(g_openAfterRepeats);
}

}  // namespace
