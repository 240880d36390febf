// The single-line edit with real key events: text in bytes, the limit in bytes, selection,
// EN_CHANGE, the case styles, and a WM_CHAR handler filtering what is typed.
#include "platform/controls/Edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/Application.h"
#include "platform/window/TestInput.h"
#include "support/TempRegistry.h"

namespace {

constexpr int kId = 301;

class TParent : public TWindow {
 public:
  TParent() : TWindow(nullptr, "parent") { Attr.W = 300, Attr.H = 100; }
  void Changed() { ++changes; }
  int changes = 0;
  DECLARE_RESPONSE_TABLE(TParent);
};
DEFINE_RESPONSE_TABLE1(TParent, TWindow)
EV_CHILD_NOTIFY(kId, EN_CHANGE, Changed), END_RESPONSE_TABLE;

// Digits are refused; every other character goes on to the edit.
class TNoDigits : public TEdit {
 public:
  using TEdit::TEdit;
  void EvChar(UINT key, UINT, UINT) {
    if (key < '0' || key > '9') DefaultProcessing();
  }
  DECLARE_RESPONSE_TABLE(TNoDigits);
};
DEFINE_RESPONSE_TABLE1(TNoDigits, TEdit)
EV_WM_CHAR, END_RESPONSE_TABLE;

class EditTest : public ::testing::Test {
 protected:
  TempRegistry registry_;
  TApplication app_{"Edits"};
  TParent parent_;
};

TEST_F(EditTest, TypedTextIsNotifiedAndSetTextIsNot) {
  auto* e = new TEdit(&parent_, kId, "x", 0, 0, 200, 24);
  ASSERT_TRUE(parent_.Create());
  EXPECT_EQ(e->GetText(), "x");
  e->SetText("\xD6l");
  EXPECT_EQ(parent_.changes, 0);
  ASSERT_TRUE(TypeText(*e,
                       "\xC3\xBC"
                       "b"));  // u umlaut, b
  EXPECT_EQ(e->GetText(),
            "\xD6l\xFC"
            "b");
  EXPECT_EQ(parent_.changes, 2);
  char small[3];
  EXPECT_EQ(e->GetText(small, sizeof small), 2);
  EXPECT_STREQ(small, "\xD6l");
  EXPECT_EQ(e->GetTextLen(), 4);
  e->Clear();
  EXPECT_EQ(e->GetText(), "");
}

TEST_F(EditTest, TheLimitCountsBytesForTypingButNotForSetText) {
  auto* e = new TEdit(&parent_, kId, "", 0, 0, 200, 24, 50);
  ASSERT_TRUE(parent_.Create());
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += "\xE2\x82\xAC";  // the euro sign: three bytes of UTF-8, one of 1252
  ASSERT_TRUE(TypeText(*e, sixty.c_str()));
  EXPECT_EQ(e->GetText(), std::string(50, '\x80'));
  e->LimitText(3);
  e->SetText("abcdef");  // the program's own text is kept whole
  EXPECT_EQ(e->GetText(), "abcdef");
  SendKey(*e, VK_BACK, true);  // and may still be shortened
  EXPECT_EQ(e->GetText(), "abcde");
  TypeText(*e, "z");
  EXPECT_EQ(e->GetText(), "abcde");
}

TEST_F(EditTest, SelectionInBytes) {
  auto* e = new TEdit(&parent_, kId, "\xC4pfel", 0, 0, 200, 24);
  ASSERT_TRUE(parent_.Create());
  int s = -1, end = -1;
  e->SetSelection(1, 3);
  e->GetSelection(s, end);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(end, 3);
  e->SetSelection(0, -1);
  e->GetSelection(s, end);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(end, 5);
  TypeText(*e, "B");  // typing replaces the selection
  EXPECT_EQ(e->GetText(), "B");
}

TEST_F(EditTest, CaseStylesChangeWhatIsTyped) {
  struct Case {
    uint32_t style;
    const char* typed;
    std::string shown;
  };
  const Case cases[] = {
      {ES_UPPERCASE,
       "ab\xC3\xA4\xC3\xBF"
       "1",
       "AB\xC4\x9F"
       "1"},  // y diaeresis upper is 0x9F in 1252
      {ES_LOWERCASE, "AB\xC3\x84", "ab\xE4"},
      {0, "aB", "aB"},
  };
  for (const Case& c : cases) {
    TParent parent;
    auto* e = new TEdit(&parent, kId, "", 0, 0, 200, 24);
    e->Attr.Style |= c.style;
    ASSERT_TRUE(parent.Create());
    TypeText(*e, c.typed);
    EXPECT_EQ(e->GetText(), c.shown) << c.typed;
  }
}

TEST_F(EditTest, AWmCharHandlerFiltersTypedCharacters) {
  auto* e = new TNoDigits(&parent_, kId, "", 0, 0, 200, 24);
  ASSERT_TRUE(parent_.Create());
  TypeText(*e, "a1b22c");
  EXPECT_EQ(e->GetText(), "abc");
  EXPECT_EQ(parent_.changes, 3);
}

}  // namespace
