// Texts cross the Qt boundary in the code page 1252: shown as the characters Windows shows and taken
// back byte for byte, through every text call of the layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/frame/FrameWindow.h"
#include "platform/frame/Menu.h"
#include "platform/window/Application.h"
#include "platform/window/ComboBox.h"
#include "platform/window/MessageBox.h"
#include "platform/window/TestInput.h"
#include "platform/window/Tooltip.h"
#include "support/TempRegistry.h"

namespace {

std::string EveryByte() {
  std::string s;
  for (int b = 0x20; b <= 0xFF; ++b) s.push_back(char(b));
  return s;
}

// Byte strings that must survive every text call unchanged.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = {
      EveryByte(),
      "\xD6lstand",                        // a page written on Windows
      "\x80\x8A\x8C\x99\x9F",              // 1252's own characters in 0x80..0x9F
      "\x81\x8D\x8F\x90\x9D",              // the five undefined bytes
      "Pump <i>1</i> & <b>2</b>",          // markup is text
      "<img src=\"x.png\"> \xA0\xFF end",  // and so is an image tag
  };
  return texts;
}

class CodePageTest : public ::testing::Test {
 protected:
  TempRegistry registry_;
  TApplication app_{"CodePage"};
};

TEST_F(CodePageTest, BytesAreShownAsWindowsShowsThem) {
  TWindow w(nullptr, "\xD6lstand \x80 \x81 \x9F \xA0");
  ASSERT_TRUE(w.Create());
  TShownText shown;
  ASSERT_TRUE(GetShownText(w, TShownKind::Title, 0, shown));
  EXPECT_EQ(shown.utf8, "\xC3\x96lstand \xE2\x82\xAC \xC2\x81 \xC5\xB8 \xC2\xA0");
  EXPECT_EQ(shown.bytes, "\xD6lstand \x80 \x81 \x9F \xA0");
}

TEST_F(CodePageTest, WindowTitlesKeepTheirBytes) {
  for (const std::string& text : Texts()) {
    TWindow w(nullptr, text.c_str());
    ASSERT_TRUE(w.Create());
    TShownText shown;
    ASSERT_TRUE(GetShownText(w, TShownKind::Title, 0, shown));
    EXPECT_EQ(shown.bytes, text);
    w.SetCaption(("x" + text).c_str());
    ASSERT_TRUE(GetShownText(w, TShownKind::Title, 0, shown));
    EXPECT_EQ(shown.bytes, "x" + text);
  }
}

TEST_F(CodePageTest, ComboBoxItemsKeepTheirBytes) {
  TWindow parent(nullptr, "parent");
  auto* box = new TComboBox(&parent, 10, 0, 0, 200, 100, CBS_DROPDOWNLIST, 0);
  ASSERT_TRUE(parent.Create());
  for (const std::string& text : Texts()) box->AddString(text.c_str());
  for (size_t i = 0; i < Texts().size(); ++i) {
    TShownText shown;
    ASSERT_TRUE(GetShownText(*box, TShownKind::Item, int(i), shown));
    EXPECT_EQ(shown.bytes, Texts()[i]);
  }
}

TEST_F(CodePageTest, EditTextsAndButtonLabelsKeepTheirBytes) {
  TWindow parent(nullptr, "parent");
  auto* edit = new TEdit(&parent, 10, "", 0, 0, 200, 24);
  auto* button = new TButton(&parent, 11, "", 0, 30, 200, 24);
  ASSERT_TRUE(parent.Create());
  for (const std::string& text : Texts()) {
    edit->SetText(text.c_str());
    EXPECT_EQ(edit->GetText(), text);
    TShownText shown;
    ASSERT_TRUE(GetShownText(*edit, TShownKind::Edit, 0, shown));
    EXPECT_EQ(shown.bytes, text);
    button->SetCaption(text.c_str());
    ASSERT_TRUE(GetShownText(*button, TShownKind::Label, 0, shown));
    EXPECT_EQ(shown.bytes, text);
  }
}

TEST_F(CodePageTest, ToolTipsKeepTheirBytesAndShowMarkupAsText) {
  TWindow parent(nullptr, "parent");
  auto* target = new TWindow(&parent);
  auto* tips = new TTooltip(&parent);
  ASSERT_TRUE(parent.Create());
  for (const std::string& text : Texts()) {
    ASSERT_TRUE(tips->AddTool(*target, text.c_str()));
    TShownText shown;
    ASSERT_TRUE(GetShownText(*target, TShownKind::ToolTip, 0, shown));
    EXPECT_EQ(shown.bytes, text);
  }
}

TEST_F(CodePageTest, MenuTextsKeepTheirBytes) {
  TFrameWindow frame(nullptr, "frame");
  HMENU bar = CreateMenu();
  HMENU popup = CreatePopupMenu();
  for (size_t i = 0; i < Texts().size(); ++i) AppendMenu(popup, MF_STRING, 100 + i, Texts()[i].c_str());
  AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(popup), "\xC4nderung");
  ASSERT_TRUE(frame.Create());
  frame.SetMenu(bar);
  frame.SyncMenuBar();
  TShownText shown;
  ASSERT_TRUE(GetShownText(frame, TShownKind::Menu, 0, shown));
  EXPECT_EQ(shown.bytes, "\xC4nderung");
  for (size_t i = 0; i < Texts().size(); ++i) {
    ASSERT_TRUE(GetShownText(frame, TShownKind::Menu, int(i + 1), shown));
    EXPECT_EQ(shown.bytes, Texts()[i]);
  }
}

// The real box: its text and caption as shown, read while it is open; markup shows as written.
TEST_F(CodePageTest, MessageBoxTextsKeepTheirBytes) {
  static std::vector<std::string> seen;
  seen.clear();
  for (const std::string& text : Texts()) {
    std::string caption = "\xC4" + text.substr(0, 8);
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
      TShownText t, c;
      if (!GetOpenMessageBox(&t, &c)) return;
      KillTimer(nullptr, id);
      seen.push_back(t.rich ? "rich" : t.bytes);
      seen.push_back(c.bytes);
      PressKeyOnModal(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(nullptr, text.c_str(), caption.c_str(), MB_OK), IDOK);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], text);
    EXPECT_EQ(seen[1], caption);
    seen.clear();
  }
}

// Typed characters: what 1252 holds is taken, anything else refused; the limit counts bytes.
TEST_F(CodePageTest, EditableComboRefusesCharactersOutside1252AndLimitsBytes) {
  TWindow parent(nullptr, "parent");
  auto* box = new TComboBox(&parent, 10, 0, 0, 200, 100, CBS_DROPDOWN, 50);
  ASSERT_TRUE(parent.Create());
  // O with diaeresis, euro, Greek omega (not in 1252), a CJK ideograph, an emoji (outside the BMP)
  ASSERT_TRUE(TypeText(*box, "\xC3\x96l\xE2\x82\xAC\xCE\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z"));
  TShownText shown;
  ASSERT_TRUE(GetShownText(*box, TShownKind::Edit, 0, shown));
  EXPECT_EQ(shown.bytes, "\xD6l\x80z");

  std::string fifty;
  for (int i = 0; i < 60; ++i) fifty += "\xC3\xA9";  // e acute: one byte in 1252, two in UTF-8
  ASSERT_TRUE(TypeText(*box, fifty.c_str()));
  ASSERT_TRUE(GetShownText(*box, TShownKind::Edit, 0, shown));
  EXPECT_EQ(shown.bytes, "\xD6l\x80z" + std::string(46, '\xE9'));
}

class TCharWindow : public TWindow {
 public:
  TCharWindow() : TWindow(nullptr, "chars") {}
  void EvChar(UINT key, UINT, UINT) { chars.push_back(char(key)); }
  std::string chars;
  DECLARE_RESPONSE_TABLE(TCharWindow);
};
DEFINE_RESPONSE_TABLE1(TCharWindow, TWindow)
EV_WM_CHAR, END_RESPONSE_TABLE;

// A window's WM_CHAR carries the program's byte; a character 1252 cannot hold is no WM_CHAR at all.
TEST_F(CodePageTest, CharactersReachWindowsAsTheirBytes) {
  TCharWindow w;
  ASSERT_TRUE(w.Create());
  ASSERT_TRUE(TypeText(w, "a\xC3\xA9\xE2\x82\xAC\xCE\xA9\xC5\xB8\xF0\x9F\x98\x80\xC2\x81"));
  EXPECT_EQ(w.chars, "a\xE9\x80\x9F\x81");
}

}  // namespace
