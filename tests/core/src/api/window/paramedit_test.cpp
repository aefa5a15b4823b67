#include "core/src/api/window/paramedit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/src/platform/win/ctl/button.h"
#include "core/src/platform/win/ctl/trackbar.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/timer.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindow_iface.h"
#include "tests/core/src/platform/win/win_fixture.h"

namespace {

using namespace plat::win;
using namespace plat::win::ctl;

class FakeMainWindow final : public IMainWindow {
 public:
  explicit FakeMainWindow(HWND hwnd) : m_hwnd(hwnd) {}
  bool IsFullScreen() override { return false; }
  HWND GetHWnd() override { return m_hwnd; }
  LRESULT HandleMessage(UINT, WPARAM, LPARAM, bool* handled) override {
    *handled = false;
    return 0;
  }

 private:
  HWND m_hwnd;
};

DWORD g_now = 0;
DWORD test_clock() { return g_now; }

class ParamEditTest : public win_test::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    m_main = top("main", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 500});
    m_fakeMain = new FakeMainWindow(m_main);
    g_pMainWindow = m_fakeMain;
    g_now = 1000;
    TimerSetClockForTest(&test_clock);
  }
  void TearDown() override {
    while (ParamEdit* e = ParamEdit_First()) ParamEdit_Close(e);
    for (ParamEdit* e : m_unowned) delete e;
    TimerSetClockForTest(nullptr);
    g_pMainWindow = nullptr;
    delete m_fakeMain;
    WinTest::TearDown();
  }
  // A window-owned editor, closed by the fixture.
  ParamEdit* Open(const char* title = "Test") {
    ParamEdit* e = ParamEdit_Open(PARAMEDIT_STYLE_OWNED, title);
    EXPECT_NE(e->GetHWnd(), nullptr);
    return e;
  }
  static RECT ClientRectOf(ParamEdit* e, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, e->GetHWnd(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  static std::string Text(HWND h) {
    char buffer[512];
    GetWindowTextA(h, buffer, sizeof buffer);
    return buffer;
  }
  static std::string Label(const _ParamItem& item) { return Text(item.m_hwndLabel ? item.m_hwndLabel : item.m_hwnd); }
  static void Slide(ParamEdit* e, const _ParamItem& item, LONG pos) {
    SendMessageA(item.m_hwnd, TBM_SETPOS, TRUE, pos);
    SendMessageA(e->GetHWnd(), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(item.m_hwnd));
  }
  HWND m_main = nullptr;
  FakeMainWindow* m_fakeMain = nullptr;
  std::vector<ParamEdit*> m_unowned;
};

TEST_F(ParamEditTest, ThreeCheckBoxesOfOneKindFillARowAndStartTheNext) {
  ParamEdit* e = Open();
  DWORD bits = 0;
  e->AddParam(PARAM_KIND_BITS32, "a", &bits, 1, 0, 0, 0, 0);
  e->AddParam(PARAM_KIND_BITS32, "b", &bits, 2, 0, 0, 0, 0);
  e->AddParam(PARAM_KIND_BITS32, "c", &bits, 4, 0, 0, 0, 0);
  ASSERT_EQ(e->GetCount(), 3);
  const RECT a = ClientRectOf(e, e->GetItem(0).m_hwnd);
  const RECT b = ClientRectOf(e, e->GetItem(1).m_hwnd);
  const RECT c = ClientRectOf(e, e->GetItem(2).m_hwnd);
  EXPECT_EQ(a.left, 6);
  EXPECT_EQ(a.top, 0);
  EXPECT_EQ(a.right - a.left, 100);  // half the row width
  EXPECT_EQ(b.left, 106);
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(c.left, 6);
  EXPECT_EQ(c.top, 20);
  // The window's client area holds every control.
  RECT client;
  GetClientRect(e->GetHWnd(), &client);
  EXPECT_EQ(client.right, 206);
  EXPECT_EQ(client.bottom, 40);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetWindowLongPtrA(e->GetItem(i).m_hwnd, GWLP_ID), 500 + i);
}

TEST_F(ParamEditTest, RowsPastFortyTwoRowHeightsStartASecondColumn) {
  ParamEdit* e = Open();
  std::int32_t value = 1;
  for (int i = 0; i < 43; ++i)
    e->AddParam(PARAM_KIND_INT | PARAM_FLAG_READ_ONLY, "row", &value, 0, 0, 10, 0, 10);
  const RECT last = ClientRectOf(e, e->GetItem(41).m_hwnd);
  const RECT wrapped = ClientRectOf(e, e->GetItem(42).m_hwnd);
  EXPECT_EQ(last.left, 6);
  EXPECT_EQ(last.top, 820);
  EXPECT_EQ(wrapped.left, 6 + 216);
  EXPECT_EQ(wrapped.top, 0);

  // In single-column mode the rows go on down.
  ParamEdit* single = Open("single");
  single->SetSingleColumn(1);
  for (int i = 0; i < 43; ++i)
    single->AddParam(PARAM_KIND_INT | PARAM_FLAG_READ_ONLY, "row", &value, 0, 0, 10, 0, 10);
  EXPECT_EQ(ClientRectOf(single, single->GetItem(42).m_hwnd).top, 840);
}

TEST_F(ParamEditTest, LabelsShowTheValueInTheFormOfItsRange) {
  struct Case {
    DWORD kind;
    double shownLow, shownHigh;
    const char* expected;
  } cases[] = {
      {PARAM_KIND_INT, 0, 100, "v: 42"},
      {PARAM_KIND_INT, 0, 1, "v: 0.4200"},
      {PARAM_KIND_INT, 0, 10, "v: 4.20"},
      {PARAM_KIND_INT | PARAM_FLAG_READ_ONLY, 0, 100, "v: 42"},
  };
  ParamEdit* e = Open();
  std::int32_t value = 42;
  for (const Case& c : cases) e->AddParam(c.kind, "v", &value, 0, 0, 100, c.shownLow, c.shownHigh);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Label(e->GetItem(i)), cases[i].expected);
  }
  EXPECT_TRUE(e->GetItem(0).m_flags & PARAM_FLAG_INTEGER);
  EXPECT_FALSE(e->GetItem(1).m_flags & PARAM_FLAG_INTEGER);
  // Read-only rows have no slider: the control is the label.
  EXPECT_EQ(e->GetItem(3).m_hwndLabel, nullptr);
  EXPECT_EQ(SendMessageA(e->GetItem(0).m_hwnd, TBM_GETPOS, 0, 0), 42);
}

TEST_F(ParamEditTest, SlidersWriteTheVariableThroughTheRanges) {
  ParamEdit* e = Open();
  std::int32_t i32 = 0;
  std::int16_t i16 = 0;
  float f = 0.0f;
  double d = 0.0;
  e->AddParam(PARAM_KIND_INT, "int", &i32, 0, -50, 50, 0, 1);
  e->AddParam(PARAM_KIND_SHORT, "short", &i16, 0, 0, 1000, 0, 1000);
  e->AddParam(PARAM_KIND_FLOAT, "float", &f, 0, 0, 1, 0, 1);
  e->AddParam(PARAM_KIND_DOUBLE, "double", &d, 0, 0, 100, 0, 10);
  EXPECT_EQ(SendMessageA(e->GetItem(2).m_hwnd, TBM_GETRANGEMIN, 0, 0), 1);
  EXPECT_EQ(SendMessageA(e->GetItem(2).m_hwnd, TBM_GETRANGEMAX, 0, 0), 10000);
  EXPECT_EQ(SendMessageA(e->GetItem(1).m_hwnd, TBM_GETPAGESIZE, 0, 0), 31);
  Slide(e, e->GetItem(0), 25);
  EXPECT_EQ(i32, 25);
  EXPECT_EQ(Label(e->GetItem(0)), "int: 0.7500");
  Slide(e, e->GetItem(1), 700);
  EXPECT_EQ(i16, 700);
  Slide(e, e->GetItem(2), 10000);
  EXPECT_FLOAT_EQ(f, 1.0f);
  Slide(e, e->GetItem(3), 5000);
  EXPECT_NEAR(d, 50.0, 0.01);
}

TEST_F(ParamEditTest, CheckBoxesSetAndClearTheMaskedBits) {
  ParamEdit* e = Open();
  std::uint16_t word = 0x8000;
  std::uint32_t bits = 0;
  e->AddParam(PARAM_KIND_BITS16, "w", &word, 0x0003, 0, 0, 0, 0);
  e->AddParam(PARAM_KIND_BITS32, "b", &bits, 0x100, 0, 0, 0, 0);
  const _ParamItem& first = e->GetItem(0);
  EXPECT_EQ(first.m_storedHigh, 3.0);  // a mask replaces the ranges
  EXPECT_EQ(first.m_shownHigh, 1.0);
  SendMessageA(first.m_hwnd, BM_CLICK, 0, 0);
  EXPECT_EQ(word, 0x8003);
  SendMessageA(first.m_hwnd, BM_CLICK, 0, 0);
  EXPECT_EQ(word, 0x8000);
  SendMessageA(e->GetItem(1).m_hwnd, BM_CLICK, 0, 0);
  EXPECT_EQ(bits, 0x100u);
}

std::string g_accessorText;
int g_accessorWrites = 0;
void text_accessor(void*, int write, void* value) {
  auto* p = static_cast<std::uintptr_t*>(value);
  if (write) {
    ++g_accessorWrites;
    g_accessorText = reinterpret_cast<const char*>(*p);
  } else {
    *p = reinterpret_cast<std::uintptr_t>(g_accessorText.c_str());
  }
}

TEST_F(ParamEditTest, TextRowsTakeTheFieldsTextEachIntoItsOwnBuffer) {
  ParamEdit* e = Open();
  g_accessorText = "start";
  g_accessorWrites = 0;
  e->AddParam(PARAM_KIND_TEXT, "name", const_cast<char*>("first"), 0, 0, 0, 0, 0);
  e->AddParam(PARAM_KIND_TEXT, "other", const_cast<char*>("second"), 0, 0, 0, 0, 0);
  e->AddParam(PARAM_KIND_TEXT + PARAM_KIND_CALLBACK, "acc", reinterpret_cast<void*>(&text_accessor), 0, 0, 0, 0, 0);
  e->AddParam(PARAM_KIND_TEXT | PARAM_FLAG_READ_ONLY, "ro", const_cast<char*>("shown"), 0, 0, 0, 0, 0);
  e->AddParam(PARAM_KIND_TEXT | PARAM_FLAG_READ_ONLY | PARAM_FLAG_BOLD, "Title", nullptr, 0, 0, 0, 0, 0);
  EXPECT_EQ(Text(e->GetItem(0).m_hwnd), "first");
  EXPECT_EQ(Text(e->GetItem(0).m_hwndLabel), "name");
  EXPECT_EQ(Text(e->GetItem(3).m_hwnd), "ro: shown");
  EXPECT_EQ(Text(e->GetItem(4).m_hwnd), "Title");
  EXPECT_EQ(g_accessorWrites, 0);  // showing the row is no edit

  SetWindowTextA(e->GetItem(0).m_hwnd, "edited");  // as typing would
  SetWindowTextA(e->GetItem(1).m_hwnd, "changed");
  EXPECT_STREQ(static_cast<const char*>(e->GetItem(0).m_pVar), "edited");
  EXPECT_STREQ(static_cast<const char*>(e->GetItem(1).m_pVar), "changed");
  SendMessageA(e->GetItem(2).m_hwnd, WM_CHAR, '!', 1);
  EXPECT_EQ(g_accessorText, "!start");
  EXPECT_EQ(g_accessorWrites, 1);
}

int g_accessorValue = 7;
void int_accessor(void* data, int write, void* value) {
  EXPECT_EQ(data, &g_accessorValue);
  auto* v = static_cast<std::int32_t*>(value);
  if (write) g_accessorValue = *v;
  else *v = g_accessorValue;
}

TEST_F(ParamEditTest, AccessorRowsReadAndWriteThroughTheirFunction) {
  ParamEdit* e = Open();
  g_accessorValue = 7;
  e->AddParam(PARAM_KIND_INT + PARAM_KIND_CALLBACK, "acc", reinterpret_cast<void*>(&int_accessor), 0, 0, 20, 0, 20,
              &g_accessorValue);
  EXPECT_EQ(Label(e->GetItem(0)), "acc: 7");
  EXPECT_TRUE(e->GetItem(0).m_flags & PARAM_FLAG_INTEGER);
  Slide(e, e->GetItem(0), 12);
  EXPECT_EQ(g_accessorValue, 12);
}

void* g_pressed = nullptr;
int g_pressedWrite = -1;
void press(void* data, int write, void*) {
  g_pressed = data;
  g_pressedWrite = write;
}

TEST_F(ParamEditTest, ButtonsCallTheirCallbackWithTheRowsUserData) {
  ParamEdit* e = Open();
  int token = 0;
  e->AddButton("Press", &press, &token);
  e->AddParam(19, "unknown", nullptr, 0, 0, 0, 0, 0);
  const RECT r = ClientRectOf(e, e->GetItem(0).m_hwnd);
  EXPECT_EQ(r.right - r.left, 176);
  EXPECT_EQ(r.bottom - r.top, 26);
  g_pressed = nullptr;
  SendMessageA(e->GetItem(0).m_hwnd, BM_CLICK, 0, 0);
  EXPECT_EQ(g_pressed, &token);
  EXPECT_EQ(g_pressedWrite, 1);
  EXPECT_EQ(e->GetItem(1).m_hwnd, nullptr);  // a kind above 18 gets no control
}

TEST_F(ParamEditTest, WatchedRowsFollowTheirVariableWithinHalfASecond) {
  ParamEdit* e = Open();
  std::int32_t watched = 1, unwatched = 1;
  e->AddParam(PARAM_KIND_INT | PARAM_FLAG_REFRESH | PARAM_FLAG_READ_ONLY, "w", &watched, 0, 0, 100, 0, 100);
  e->AddParam(PARAM_KIND_INT, "u", &unwatched, 0, 0, 100, 0, 100);
  watched = unwatched = 9;
  g_now += 499;
  win_test::drain();
  EXPECT_EQ(Label(e->GetItem(0)), "w: 1");
  g_now += 1;
  win_test::drain();
  EXPECT_EQ(Label(e->GetItem(0)), "w: 9");
  EXPECT_EQ(Label(e->GetItem(1)), "u: 1");
}

TEST_F(ParamEditTest, ASecondEditorGoesBelowTheFirstWhileThereIsRoomThenToANewColumn) {
  ParamEdit* first = Open("first");
  std::int32_t v = 0;
  first->AddParam(PARAM_KIND_INT, "v", &v, 0, 0, 10, 0, 10);
  RECT a;
  GetWindowRect(first->GetHWnd(), &a);
  EXPECT_EQ(a.left, 504);
  EXPECT_EQ(a.top, 100);
  ParamEdit* second = Open("second");
  RECT b;
  GetWindowRect(second->GetHWnd(), &b);
  EXPECT_EQ(b.left, 504);
  EXPECT_EQ(b.top, a.bottom + 4);
  EXPECT_EQ(ParamEdit_First(), second);
  EXPECT_EQ(second->GetNext(), first);

  // A column that reaches to within a quarter of the main window's bottom
  // is full: the next editor starts a column right of it.
  for (int i = 0; i < 12; ++i) second->AddParam(PARAM_KIND_INT | PARAM_FLAG_READ_ONLY, "v", &v, 0, 0, 10, 0, 10);
  GetWindowRect(second->GetHWnd(), &b);
  ASSERT_GT(b.bottom, 500 - 100);
  ParamEdit* third = Open("third");
  RECT c;
  GetWindowRect(third->GetHWnd(), &c);
  EXPECT_EQ(c.left, std::max(a.right, b.right) + 4);
  EXPECT_EQ(c.top, 100);
}

void note_close(ParamEdit* editor, void* data, int closing, int reserved) {
  auto* seen = static_cast<std::vector<std::intptr_t>*>(data);
  seen->push_back(reinterpret_cast<std::intptr_t>(editor));
  seen->push_back(closing);
  seen->push_back(reserved);
}

TEST_F(ParamEditTest, DestroyingTheWindowCallsBackLeavesTheListAndFreesAnOwnedEditor) {
  std::vector<std::intptr_t> seen;
  ParamEdit* owned = Open("owned");
  owned->SetCloseCallback(&note_close, &seen);
  ParamEdit* kept = ParamEdit_Open(PARAMEDIT_STYLE_SYSMENU, "kept");
  m_unowned.push_back(kept);
  EXPECT_TRUE(GetWindowLongA(kept->GetHWnd(), GWL_STYLE) & WS_SYSMENU);
  EXPECT_EQ(GetWindow(kept->GetHWnd(), GW_OWNER), m_main);
  EXPECT_TRUE(GetWindowLongA(kept->GetHWnd(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
  DestroyWindow(owned->GetHWnd());  // frees it (ASan would tell otherwise)
  EXPECT_EQ(seen, (std::vector<std::intptr_t>{reinterpret_cast<std::intptr_t>(owned), 1, 0}));
  EXPECT_EQ(ParamEdit_First(), kept);
  EXPECT_EQ(kept->GetNext(), nullptr);

  // Closing with the main window: the editor stays for its creator.
  DestroyWindow(m_main);
  EXPECT_EQ(kept->GetHWnd(), nullptr);
  EXPECT_EQ(ParamEdit_First(), nullptr);
  std::int32_t v = 0;
  kept->AddParam(PARAM_KIND_INT, "v", &v, 0, 0, 1, 0, 1);  // no window: nothing happens
  EXPECT_EQ(kept->GetCount(), 0);
}

TEST_F(ParamEditTest, TheSlotHandsOutAnEditorItsWindowOwns) {
  IParamEdit* slot = ParamEdit_SlotCreate("Slot", 1);
  ASSERT_NE(slot, nullptr);
  auto* e = static_cast<ParamEdit*>(slot);
  EXPECT_TRUE(e->GetStyle() & PARAMEDIT_STYLE_OWNED);
  std::uint32_t v = 3;
  slot->AddParam(PARAM_KIND_UINT, "v", &v, 0, 0, 10, 0, 10, nullptr);
  EXPECT_EQ(Label(e->GetItem(0)), "v: 3");
}

}  // namespace
