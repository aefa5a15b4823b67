#include "core/src/platform/win/ctl/edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/clipboard.h"
#include "core/src/platform/win/ctl/commctrl.h"
#include "core/src/platform/win/keystate.h"
#include "tests/core/src/platform/win/win_fixture.h"

namespace {

using namespace plat::win;
using namespace plat::win::ctl;

class EditControl : public win_test::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    KeyStateResetForTest();
    ASSERT_TRUE(InitCommonControls());
    m_parent = top("parent", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 200});
  }
  void TearDown() override {
    KeyStateResetForTest();
    WinTest::TearDown();
  }
  HWND Make(DWORD style = ES_AUTOHSCROLL, const char* text = "") {
    HWND h = CreateWindowExA(0, WC_EDITA, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 24, m_parent,
                             reinterpret_cast<HMENU>(42), nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    win_test::recorder().clear();
    return h;
  }
  static std::string Text(HWND h) {
    char buffer[256];
    GetWindowTextA(h, buffer, sizeof buffer);
    return buffer;
  }
  static void Type(HWND h, const char* utf8) {
    // One WM_CHAR per character, as the display's text input gives them.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
      UINT cp = *p++;
      if (cp >= 0xC0) {
        const int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : 1;
        cp &= 0x3F >> extra;
        for (int i = 0; i < extra; ++i) cp = (cp << 6) | (*p++ & 0x3F);
      }
      SendMessageA(h, WM_CHAR, cp, 1);
    }
  }
  static void Key(HWND h, int vk) { SendMessageA(h, WM_KEYDOWN, static_cast<WPARAM>(vk), 1); }
  static std::pair<DWORD, DWORD> Sel(HWND h) {
    DWORD a = 0, b = 0;
    SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
  }
  // The EN_* codes the parent heard from the control, in order.
  std::vector<WORD> Notes(HWND h) {
    std::vector<WORD> out;
    for (const win_test::Seen& s : win_test::recorder().all())
      if (s.hwnd == m_parent && s.msg == WM_COMMAND && reinterpret_cast<HWND>(s.lParam) == h) {
        EXPECT_EQ(LOWORD(s.wParam), 42);
        out.push_back(HIWORD(s.wParam));
      }
    return out;
  }
  HWND m_parent = nullptr;
};

TEST_F(EditControl, TypingInsertsAtTheCaretAndTellsEachChange) {
  HWND e = Make();
  Type(e, "héllo");
  EXPECT_EQ(Text(e), "héllo");
  EXPECT_EQ(Sel(e), std::make_pair(DWORD{6}, DWORD{6}));  // bytes
  const std::vector<WORD> notes = Notes(e);
  ASSERT_EQ(notes.size(), 10u);
  EXPECT_EQ(notes[0], EN_UPDATE);
  EXPECT_EQ(notes[1], EN_CHANGE);
  EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
  Key(e, VK_HOME);
  Type(e, ">");
  EXPECT_EQ(Text(e), ">héllo");
}

TEST_F(EditControl, CaretKeysStepWholeCharactersAndShiftSelects) {
  HWND e = Make(ES_AUTOHSCROLL, "aé b");
  struct Step {
    int vk;
    bool shift;
    bool ctrl;
    DWORD start;
    DWORD end;
  } steps[] = {
      {VK_END, false, false, 5, 5},  {VK_LEFT, false, false, 4, 4}, {VK_LEFT, true, false, 3, 4},
      {VK_LEFT, true, false, 1, 4},  // over the two bytes of é
      {VK_RIGHT, false, false, 4, 4}, {VK_HOME, true, false, 0, 4},  {VK_END, false, false, 5, 5},
      {VK_LEFT, false, true, 4, 4},  {VK_LEFT, false, true, 0, 0},   {VK_RIGHT, false, true, 4, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.vk);
    KeyStateSetForTest(VK_SHIFT, s.shift);
    KeyStateSetForTest(VK_CONTROL, s.ctrl);
    Key(e, s.vk);
    EXPECT_EQ(Sel(e), std::make_pair(s.start, s.end));
  }
  EXPECT_TRUE(Notes(e).empty());  // moving the caret changes nothing
}

TEST_F(EditControl, BackspaceDeleteAndTypingOverASelection) {
  HWND e = Make(ES_AUTOHSCROLL, "abc€def");
  SendMessageA(e, EM_SETSEL, 6, 6);  // after €
  SendMessageA(e, WM_CHAR, '\b', 1);
  EXPECT_EQ(Text(e), "abcdef");
  Key(e, VK_DELETE);
  EXPECT_EQ(Text(e), "abcef");
  SendMessageA(e, EM_SETSEL, 1, 4);
  Type(e, "X");
  EXPECT_EQ(Text(e), "aXf");
  SendMessageA(e, EM_SETSEL, 0, -1);
  EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{3}));
  SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);  // no selection, the caret stays
  EXPECT_EQ(Sel(e), std::make_pair(DWORD{3}, DWORD{3}));
  SendMessageA(e, EM_SETSEL, 2, 99);  // past the end: the end
  EXPECT_EQ(Sel(e), std::make_pair(DWORD{2}, DWORD{3}));
}

TEST_F(EditControl, TheLimitCutsInsertionsOnCharacterBoundariesAndSaysSo) {
  HWND e = Make();
  SendMessageA(e, EM_LIMITTEXT, 4, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 4);
  SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("aé€"));  // 1 + 2 + 3 bytes
  EXPECT_EQ(Text(e), "aé");
  EXPECT_EQ(Notes(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_MAXTEXT}));
  win_test::recorder().clear();
  Type(e, "z");
  Type(e, "y");
  EXPECT_EQ(Text(e), "aéz");
  EXPECT_EQ(Notes(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_MAXTEXT}));
}

TEST_F(EditControl, StylesFilterWhatTheUserTypes) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* expected;
  } cases[] = {
      {ES_NUMBER, "a1b2", "12"},
      {ES_UPPERCASE, "aBc", "ABC"},
      {ES_LOWERCASE, "aBc", "abc"},
      {ES_READONLY, "abc", ""},
      {0, "a\tb\rc", "abc"},  // a single line takes no tab or line break
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    HWND e = Make(c.style);
    Type(e, c.typed);
    EXPECT_EQ(Text(e), c.expected);
    DestroyWindow(e);
  }
  // A read-only field still takes text from its program.
  HWND e = Make(ES_READONLY);
  SendMessageA(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("set"));
  EXPECT_EQ(Text(e), "set");
}

TEST_F(EditControl, SetTextTellsAChangeOnlyForASingleLineAndResetsCaretAndUndo) {
  HWND single = Make();
  Type(single, "abc");
  SetWindowTextA(single, "one\r\ntwo");
  EXPECT_EQ(Text(single), "one");
  EXPECT_EQ(Sel(single), std::make_pair(DWORD{0}, DWORD{0}));
  EXPECT_FALSE(SendMessageA(single, EM_CANUNDO, 0, 0));
  EXPECT_FALSE(SendMessageA(single, EM_GETMODIFY, 0, 0));
  win_test::recorder().clear();
  SetWindowTextA(single, "x");
  EXPECT_EQ(Notes(single), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));

  HWND multi = Make(ES_MULTILINE);
  SetWindowTextA(multi, "one\r\ntwo");
  EXPECT_EQ(Text(multi), "one\r\ntwo");
  EXPECT_TRUE(Notes(multi).empty());
}

TEST_F(EditControl, UndoTakesBackTheLastChangeAndUndoAgainRedoesIt) {
  HWND e = Make(ES_AUTOHSCROLL, "keep");
  SendMessageA(e, EM_SETSEL, 0, -1);
  Type(e, "x");
  EXPECT_EQ(Text(e), "x");
  EXPECT_TRUE(SendMessageA(e, EM_CANUNDO, 0, 0));
  EXPECT_TRUE(SendMessageA(e, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(e), "keep");
  EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{4}));
  SendMessageA(e, WM_CHAR, 0x1A, 1);  // Ctrl+Z
  EXPECT_EQ(Text(e), "x");
}

TEST_F(EditControl, ClipboardCommandsCopyCutAndPaste) {
  HWND e = Make(ES_AUTOHSCROLL, "hello world");
  SendMessageA(e, EM_SETSEL, 0, 5);
  SendMessageA(e, WM_COPY, 0, 0);
  char got[64] = {};
  GetClipboardText(got, sizeof got);
  EXPECT_STREQ(got, "hello");
  SendMessageA(e, EM_SETSEL, 5, 11);
  SendMessageA(e, WM_CHAR, 0x18, 1);  // Ctrl+X
  EXPECT_EQ(Text(e), "hello");
  SendMessageA(e, EM_SETSEL, 0, 0);
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), " worldhello");

  HWND secret = Make(ES_PASSWORD, "secret");
  SendMessageA(secret, EM_SETSEL, 0, -1);
  SendMessageA(secret, WM_COPY, 0, 0);  // a password is never copied
  GetClipboardText(got, sizeof got);
  EXPECT_STREQ(got, " world");
}

TEST_F(EditControl, MultiLineTextKeepsLinesAndStepsOverLineBreaks) {
  HWND e = Make(ES_MULTILINE | ES_WANTRETURN, "ab\r\ncde\r\n");
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 1, 0), 4);
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 5, 0), -1);
  EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, 5, 0), 3);
  EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, 5, 0), 1);
  char line[16] = {};
  *reinterpret_cast<WORD*>(line) = sizeof line;
  EXPECT_EQ(SendMessageA(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 3);
  EXPECT_EQ(std::string(line, 3), "cde");
  SendMessageA(e, EM_SETSEL, 4, 4);
  Key(e, VK_LEFT);  // over "\r\n" at once
  EXPECT_EQ(Sel(e), std::make_pair(DWORD{2}, DWORD{2}));
  Key(e, VK_DOWN);
  EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);
  SendMessageA(e, EM_SETSEL, 0, 0);
  SendMessageA(e, WM_CHAR, '\r', 1);
  EXPECT_EQ(Text(e), "\r\nab\r\ncde\r\n");
}

TEST_F(EditControl, FocusIsToldAndAClickPlacesTheCaret) {
  HWND e = Make(ES_AUTOHSCROLL, "some text");
  SetFocus(e);
  SendMessageA(e, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(190, 10));  // right of the text: its end
  SendMessageA(e, WM_LBUTTONUP, 0, MAKELPARAM(190, 10));
  EXPECT_EQ(Sel(e), std::make_pair(DWORD{9}, DWORD{9}));
  SendMessageA(e, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 10));
  SendMessageA(e, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(190, 10));  // a drag selects
  SendMessageA(e, WM_LBUTTONUP, 0, MAKELPARAM(190, 10));
  EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{9}));
  SetFocus(m_parent);
  EXPECT_EQ(Notes(e), (std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS}));
}

TEST_F(EditControl, PaintsTextSelectionAndCaretIntoAGivenDeviceContext) {
  HWND e = Make(ES_AUTOHSCROLL | WS_BORDER, "Paint me");
  SetFocus(e);
  SendMessageA(e, EM_SETSEL, 0, 5);
  std::vector<DWORD> pixels(200 * 24, 0u);
  HDC dc = plat::gdi::CreateSurfaceDC(pixels.data(), 200, 24, 200 * 4);
  ASSERT_NE(dc, nullptr);
  SendMessageA(e, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
  plat::gdi::DeleteDC(dc);
  const DWORD highlight = plat::gdi::GetSysColor(plat::gdi::COLOR_HIGHLIGHT);
  // BGRX pixels against a COLORREF (0x00BBGGRR).
  const DWORD bgrx = ((highlight & 0xFF) << 16) | (highlight & 0xFF00) | ((highlight >> 16) & 0xFF);
  int selected = 0;
  for (DWORD p : pixels)
    if ((p & 0xFFFFFF) == bgrx) ++selected;
  EXPECT_GT(selected, 0);
}

}  // namespace
