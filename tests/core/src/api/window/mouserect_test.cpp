#include "core/src/api/window/mouserect.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/ctl/tooltip.h"
#include "core/src/platform/win/keystate.h"
#include "tests/core/src/api/window/window_fixture.h"

namespace {

using namespace awin_test;
using namespace plat::win;

struct Call {
  MOUSERECT* entry;
  std::uint32_t flag;
  std::int32_t x, y;
  void* user;
  UINT message;
};
std::vector<Call> g_calls;

BOOL record(MOUSE_EVENT_REC* ev, std::uint32_t flag) {
  g_calls.push_back(Call{ev->entry, flag, ev->x, ev->y, ev->user_data, ev->msg ? ev->msg->message : 0});
  return TRUE;
}

struct Event {
  DWORD code;
  DWORD source;
};
std::vector<Event> g_events;
int event_proc(DWORD code, UINT_PTR, DWORD source) {
  g_events.push_back(Event{code, source});
  return 1;
}

MOUSERECT parent(PIXBOX box, std::uint32_t flags = 0, std::uint32_t help = 0) {
  return MOUSERECT{MOUSE_RECT_PARENT, box, CURSOR_NONE, help, flags, 0, &record, nullptr};
}
MOUSERECT child(PIXBOX box, std::uint32_t flags, std::int32_t cursor = CURSOR_HAND, std::uint32_t help = 0) {
  return MOUSERECT{MOUSE_RECT_CHILD, box, cursor, help, flags, 0, &record, nullptr};
}
// By value: the field is not 8-byte aligned in the shared layout.
MOUSERECT_RUNTIME* runtime(const MOUSERECT& e) { return e.runtime; }
MOUSERECT end_parent() { return MOUSERECT{MOUSE_RECT_END_PARENT, {}, 0, 0, 0, 0, nullptr, nullptr}; }
MOUSERECT eol() { return MOUSERECT{MOUSE_RECT_EOL, {}, 0, 0, 0, 0, nullptr, nullptr}; }

class MouseRectTest : public WindowLayerTest {
  TScopedServices<AppWindowServices> m_appWindowServices{g_AppWindowServices, {}};

 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    mouse_rects_reset_for_test();
    g_AppWindowServices.MouseRectsWindowClosed = &mouse_rects_window_closed;
    KeyStateResetForTest();
    g_calls.clear();
    g_events.clear();
    APPLICATION_CALLBACKS cb{};
    cb.EventProc = &event_proc;
    application_callbacks_set(&cb);
    w = open_window("Panel", LAYER_PANELS, XYWH{0, 0, 200, 100});
  }
  void TearDown() override {
    WindowLayerTest::TearDown();
    application_callbacks_set(nullptr);
    KeyStateResetForTest();
    mouse_swap_query_set_for_test(nullptr);
    mouse_rects_reset_for_test();
  }
  BOOL send(UINT message, int x, int y, WPARAM wParam = 0) {
    MOUSE_MSG m{w->pWndData->child, message, wParam, MAKELPARAM(x, y), x, y};
    return mouse_window_event(w, w, &m, nullptr);
  }
  BOOL wheel(int delta, int x, int y) { return send(WM_MOUSEWHEEL, x, y, MAKEWPARAM(0, delta)); }
  void press(int x, int y) {
    KeyStateSetForTest(VK_LBUTTON, true);
    send(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  }
  void release(int x, int y) {
    KeyStateSetForTest(VK_LBUTTON, false);
    send(WM_LBUTTONUP, x, y);
    mouse_buttons_poll(TRUE);
  }
  std::vector<std::uint32_t> flags_of(const MOUSERECT* entry) {
    std::vector<std::uint32_t> out;
    for (const Call& c : g_calls)
      if (c.entry == entry) out.push_back(c.flag);
    return out;
  }
  // Tables outlive the test body: the window still holds them at teardown.
  MOUSERECT* table(std::initializer_list<MOUSERECT> entries) {
    tables.emplace_back(entries);
    return tables.back().data();
  }
  AWIND* w = nullptr;
  std::deque<std::vector<MOUSERECT>> tables;
};

// ---- tables -------------------------------------------------------------------

TEST(MouseRectTable, StructureIsCheckedWithinTheGivenCapacity) {
  const PIXBOX b{0, 0, 10, 10};
  struct Case {
    const char* name;
    std::vector<MOUSERECT> table;
    int expected;
  } cases[] = {
      {"flat", {child(b, 0), child(b, 0), eol()}, 3},
      {"nested", {parent(b), child(b, 0), end_parent(), eol()}, 4},
      {"parent closed by the terminator", {parent(b), child(b, 0), eol()}, 3},
      {"placeholder", {MOUSERECT{MOUSE_RECT_USER, b, 0, 0, 0, 0, nullptr, nullptr}, eol()}, 2},
      {"no terminator", {child(b, 0), child(b, 0)}, -1},
      {"unknown kind", {MOUSERECT{7, b, 0, 0, 0, 0, nullptr, nullptr}, eol()}, -1},
      {"end without parent", {child(b, 0), end_parent(), eol()}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(mouse_rects_table_check(c.table.data(), c.table.size()), c.expected) << c.name;

  std::vector<MOUSERECT> deep(MOUSE_RECTS_MAX_DEPTH + 1, parent(b));
  deep.push_back(eol());
  EXPECT_EQ(mouse_rects_table_check(deep.data(), deep.size()), -1);
  deep.erase(deep.begin());
  EXPECT_GT(mouse_rects_table_check(deep.data(), deep.size()), 0);
}

TEST(MouseRectTable, ChildBoxesMustFitTheirParent) {
  struct Case {
    PIXBOX parentBox, childBox;
    BOOL valid;
  } cases[] = {
      {{0, 0, 100, 50}, {10, 10, 90, 40}, TRUE},
      {{0, 0, 100, 50}, {11, 10, 90, 40}, FALSE},
      {{0, 0, 100, 50}, {10, 11, 90, 40}, FALSE},
      {{0, 0, PIXBOX_UNBOUNDED, 50}, {0, 0, PIXBOX_UNBOUNDED, 50}, TRUE},
      {{0, 0, 100, 50}, {0, 0, PIXBOX_UNBOUNDED, 50}, FALSE},
      // Large values must not wrap into a fit.
      {{0, 0, 100, 50}, {0x7FFFFFF0, 0, 0x7FFFFFF0, 10}, FALSE},
  };
  for (const Case& c : cases) {
    MOUSERECT t[] = {parent(c.parentBox), child(c.childBox, 0), end_parent(), eol()};
    EXPECT_EQ(mouse_rects_validate(t), c.valid) << c.childBox.x << "," << c.childBox.y;
  }
}

// ---- installation --------------------------------------------------------------

TEST_F(MouseRectTest, LayoutGivesAbsoluteRectanglesOneBeyondTheBox) {
  MOUSERECT* t = table({parent({10, 20, 50, 40}), child({5, 6, 10, 8}, MOUSE_LEFTSINGLE), end_parent(), eol()});
  int user = 7;
  ASSERT_EQ(mouse_rects_install(w, t, 3, 4, &user, FALSE), 0);
  ASSERT_NE(runtime(t[0]), nullptr);
  EXPECT_EQ(t[0].runtime->abs, (RECT{13, 24, 64, 65}));
  EXPECT_EQ(t[1].runtime->abs, (RECT{18, 30, 29, 39}));
  EXPECT_EQ(t[1].runtime->user_data, &user);
  auto* inst = static_cast<MOUSE_INSTALLATION*>(table_entry(&w->pWndData->installations, 0));
  EXPECT_EQ(inst->bound, (RECT{13, 24, 64, 65}));
  // Installing again is refused; a refresh lays the table out at its origin.
  EXPECT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), -1);
  t[0].relative_box.x = 0;
  EXPECT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, TRUE), 0);
  EXPECT_EQ(t[0].runtime->abs.left, 3);
  EXPECT_EQ(t[1].runtime->user_data, &user);
}

TEST_F(MouseRectTest, InstallRefusesWhatItCannotServe) {
  MOUSERECT* t = table({child({0, 0, 10, 10}, MOUSE_LEFTSINGLE), eol()});
  AWIND bare{};
  EXPECT_EQ(mouse_rects_install(&bare, t, 0, 0, nullptr, FALSE), -1);
  EXPECT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, TRUE), -1);
  EXPECT_EQ(mouse_rects_remove(w, t), -1);
  ozv_test::ReportCapture reports;
  MOUSERECT* bad = table({child({0, 0, 10, 10}, 0), end_parent(), eol()});
  EXPECT_EQ(mouse_rects_install(w, bad, 0, 0, nullptr, FALSE), -1);
  EXPECT_TRUE(reports.contains("refused"));
  EXPECT_EQ(w->pWndData->installations.Count, 0);
}

TEST_F(MouseRectTest, TooltipControlLivesWhileTablesAreInstalled) {
  MOUSERECT* a = table({child({0, 0, 10, 10}, MOUSE_LEFTSINGLE, CURSOR_HAND, 100), eol()});
  MOUSERECT* b = table({child({20, 0, 10, 10}, MOUSE_LEFTSINGLE), eol()});
  ASSERT_EQ(mouse_rects_install(w, a, 0, 0, nullptr, FALSE), 0);
  HWND tip = w->pWndData->tooltip;
  ASSERT_NE(tip, nullptr);
  char cls[64];
  GetClassNameA(tip, cls, sizeof cls);
  EXPECT_STREQ(cls, ctl::TOOLTIPS_CLASSA);
  EXPECT_EQ(SendMessageA(tip, ctl::TTM_GETTOOLCOUNT, 0, 0), 1);
  ASSERT_EQ(mouse_rects_install(w, b, 0, 0, nullptr, FALSE), 0);
  EXPECT_EQ(w->pWndData->tooltip, tip);
  EXPECT_EQ(mouse_rects_remove(w, a), 0);
  EXPECT_EQ(runtime(a[0]), nullptr);
  EXPECT_TRUE(IsWindow(tip));
  EXPECT_EQ(mouse_rects_remove(w, b), 0);
  EXPECT_FALSE(IsWindow(tip));
  EXPECT_EQ(w->pWndData->tooltip, nullptr);
}

TEST_F(MouseRectTest, TooltipTextIsCutAtEightyCharactersAndShownEntryIsRefreshed) {
  MOUSERECT* t = table({child({0, 0, 50, 50}, MOUSE_MOVE), eol()});
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  EXPECT_EQ(mouse_rect_tooltip_set(w, t, "Flaps"), 1);
  EXPECT_EQ(mouse_rect_tooltip_set(w, t, "Flaps"), 0);
  send(WM_MOUSEMOVE, 5, 5);
  EXPECT_EQ(w->pWndData->tooltip_entry, &t[0]);
  char text[128] = {};
  ctl::TOOLINFOA ti{sizeof ti, 0, w->pWndData->child, MOUSE_TOOLTIP_ID, {}, nullptr, text, 0};
  SendMessageA(w->pWndData->tooltip, ctl::TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
  EXPECT_STREQ(text, "Flaps");
  const std::string longText(100, 'x');
  EXPECT_EQ(mouse_rect_tooltip_set(w, t, longText.c_str()), 1);
  SendMessageA(w->pWndData->tooltip, ctl::TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(std::string(text), std::string(80, 'x'));
  EXPECT_EQ(mouse_rect_tooltip_set(w, t, nullptr), 1);
  EXPECT_EQ(mouse_rect_tooltip_set(w, t, nullptr), 0);
  MOUSERECT loose = child({0, 0, 1, 1}, 0);
  EXPECT_EQ(mouse_rect_tooltip_set(w, &loose, "x"), -1);
}

// ---- hit test and delivery --------------------------------------------------------

TEST_F(MouseRectTest, ChildOfAMissedParentIsNeverHit) {
  // The child's own box reaches outside its parent (validation only traces).
  MOUSERECT* t = table({parent({0, 0, 20, 20}), child({30, 0, 20, 20}, MOUSE_LEFTSINGLE), end_parent(),
                   child({100, 0, 20, 20}, MOUSE_LEFTSINGLE), eol()});
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  EXPECT_FALSE(send(WM_LBUTTONDOWN, 35, 5));
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(send(WM_LBUTTONDOWN, 105, 5));
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].entry, &t[3]);
  EXPECT_EQ(g_calls[0].flag, MOUSE_LEFTSINGLE);
  EXPECT_EQ(g_calls[0].x, 5);
}

TEST_F(MouseRectTest, LaterOverlappingSiblingWinsAndNewerTablesComeFirst) {
  MOUSERECT* a = table({child({0, 0, 50, 50}, MOUSE_LEFTSINGLE), child({10, 10, 50, 50}, MOUSE_LEFTSINGLE), eol()});
  ASSERT_EQ(mouse_rects_install(w, a, 0, 0, nullptr, FALSE), 0);
  EXPECT_TRUE(send(WM_LBUTTONDOWN, 20, 20));
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].entry, &a[1]);
  MOUSERECT* b = table({child({0, 0, 100, 100}, MOUSE_LEFTSINGLE), eol()});
  ASSERT_EQ(mouse_rects_install(w, b, 0, 0, nullptr, FALSE), 0);
  EXPECT_TRUE(send(WM_LBUTTONDOWN, 20, 20));
  EXPECT_EQ(g_calls.back().entry, &b[0]);
}

TEST_F(MouseRectTest, ButtonMessagesDeliverTheirFlags) {
  const std::uint32_t all = MOUSE_LEFTSINGLE | MOUSE_LEFTRELEASE | MOUSE_LEFTDOUBLE | MOUSE_RIGHTSINGLE |
                            MOUSE_RIGHTRELEASE | MOUSE_RIGHTDOUBLE | MOUSE_MIDDLESINGLE | MOUSE_MIDDLERELEASE |
                            MOUSE_MIDDLEDOUBLE | MOUSE_MOVE | MOUSE_KEYBOARD;
  MOUSERECT* t = table({child({0, 0, 50, 50}, all), eol()});
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  const struct {
    UINT message;
    std::uint32_t flag;
  } cases[] = {{WM_LBUTTONDOWN, MOUSE_LEFTSINGLE},   {WM_LBUTTONUP, MOUSE_LEFTRELEASE},
               {WM_LBUTTONDBLCLK, MOUSE_LEFTDOUBLE}, {WM_RBUTTONDOWN, MOUSE_RIGHTSINGLE},
               {WM_RBUTTONUP, MOUSE_RIGHTRELEASE},   {WM_RBUTTONDBLCLK, MOUSE_RIGHTDOUBLE},
               {WM_MBUTTONDOWN, MOUSE_MIDDLESINGLE}, {WM_MBUTTONUP, MOUSE_MIDDLERELEASE},
               {WM_MBUTTONDBLCLK, MOUSE_MIDDLEDOUBLE}, {WM_MOUSEMOVE, MOUSE_MOVE},
               {WM_L_MOUSEKEY, MOUSE_KEYBOARD}};
  for (const auto& c : cases) {
    g_calls.clear();
    EXPECT_TRUE(send(c.message, 5, 5)) << c.message;
    ASSERT_EQ(g_calls.size(), 1u) << c.message;
    EXPECT_EQ(g_calls[0].flag, c.flag) << c.message;
    EXPECT_EQ(g_calls[0].message, c.message);
  }
  // A flag the entry lacks leaves the message untaken.
  MOUSERECT* only = table({child({100, 0, 50, 50}, MOUSE_LEFTSINGLE), eol()});
  ASSERT_EQ(mouse_rects_install(w, only, 0, 0, nullptr, FALSE), 0);
  EXPECT_FALSE(send(WM_LBUTTONUP, 105, 5));
}

TEST_F(MouseRectTest, EventIdsGoToTheEventProcedureWithinTheirRanges) {
  MOUSERECT* t = table({child({0, 0, 10, 10}, MOUSE_LEFTSINGLE), child({20, 0, 10, 10}, MOUSE_LEFTSINGLE),
                   child({40, 0, 10, 10}, MOUSE_KEYBOARD), eol()});
  t[0].event_id = 0x10100;
  t[1].event_id = 0x20000;
  t[2].event_id = 0x1200;
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  ozv_test::ReportCapture reports;
  EXPECT_TRUE(send(WM_LBUTTONDOWN, 5, 5));
  EXPECT_TRUE(send(WM_LBUTTONDOWN, 25, 5));
  EXPECT_TRUE(send(WM_L_MOUSEKEY, 45, 5));
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[0].code, 0x10100u);
  EXPECT_EQ(g_events[0].source, MOUSE_SOURCE_BUTTON);
  EXPECT_EQ(g_events[1].code, 0x1200u);
  EXPECT_EQ(g_events[1].source, MOUSE_SOURCE_KEYBOARD);
  EXPECT_TRUE(reports.contains("Event out of range. Why?"));
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(MouseRectTest, RawEntriesTakeEveryMouseMessage) {
  MOUSERECT* t = table({child({0, 0, 50, 50}, MOUSE_RAW), eol()});
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  for (UINT m : {WM_MOUSEMOVE, WM_RBUTTONUP, WM_XBUTTONDOWN}) EXPECT_TRUE(send(m, 5, 5));
  ASSERT_EQ(g_calls.size(), 3u);
  for (const Call& c : g_calls) EXPECT_EQ(c.flag, MOUSE_RAW);
  EXPECT_FALSE(send(WM_L_MOUSEKEY, 5, 5));
}

TEST_F(MouseRectTest, UntakenRightPressOpensTheWindowMenuAndLeftPressActivatesIt) {
  w->window_flags |= WF_DEFAULT_3D;  // no drag shadow while the menu is open
  MOUSERECT* t = table({child({0, 0, 50, 50}, MOUSE_LEFTRELEASE, CURSOR_HAND, 123), eol()});
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  // Over an entry with a tooltip id: the entry's menu request.
  EXPECT_TRUE(send(WM_RBUTTONDOWN, 5, 5, MK_RBUTTON));
  ASSERT_FALSE(g_events.empty());
  EXPECT_EQ(g_events.front().code, 0x20017u);
  // Anywhere else: the window's own menu.
  g_events.clear();
  EXPECT_TRUE(send(WM_RBUTTONDOWN, 150, 80, MK_RBUTTON));
  EXPECT_FALSE(g_events.empty());
  g_events.clear();
  KeyStateSetForTest(VK_LBUTTON, true);
  EXPECT_FALSE(send(WM_LBUTTONDOWN, 150, 80, MK_LBUTTON));
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].code, MOUSE_EVENT_ACTIVATE_WINDOW);
}

TEST_F(MouseRectTest, AutoRepeatFiresOnTheTwelfthTickThenEverySecondUntilReleased) {
  MOUSERECT* t = table({child({0, 0, 50, 50}, MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT), eol()});
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  press(5, 5);
  EXPECT_TRUE(mouse_repeat_active());
  std::vector<int> fired;
  for (int tick = 1; tick <= 16; ++tick) {
    const size_t before = g_calls.size();
    mouse_tick();
    if (g_calls.size() > before) fired.push_back(tick);
  }
  EXPECT_EQ(fired, (std::vector<int>{12, 14, 16}));
  EXPECT_EQ(flags_of(&t[0]).size(), 4u);
  release(5, 5);
  EXPECT_FALSE(mouse_repeat_active());
  const size_t after = g_calls.size();
  for (int i = 0; i < 4; ++i) mouse_tick();
  EXPECT_EQ(g_calls.size(), after);
}

TEST_F(MouseRectTest, AutoRepeatStopsWhenTheMouseLeavesTheEntry) {
  MOUSERECT* t = table({child({0, 0, 20, 20}, MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT | MOUSE_LEAVE), eol()});
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  press(5, 5);
  send(WM_MOUSEMOVE, 8, 9, MK_LBUTTON);
  EXPECT_TRUE(mouse_repeat_active());
  send(WM_MOUSEMOVE, 80, 9, MK_LBUTTON);
  EXPECT_FALSE(mouse_repeat_active());
  const size_t after = g_calls.size();
  for (int i = 0; i < 14; ++i) mouse_tick();
  EXPECT_EQ(g_calls.size(), after);
}

TEST_F(MouseRectTest, DragCapturesTheMouseAndFollowsItUntilTheButtonIsUp) {
  MOUSERECT* t = table({child({0, 0, 20, 20}, MOUSE_LEFTSINGLE | MOUSE_LEFTDRAG | MOUSE_LEAVE | MOUSE_MOVE_REPEAT), eol()});
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  press(5, 5);
  EXPECT_EQ(GetCapture(), w->pWndData->child);
  EXPECT_EQ(flags_of(&t[0]), (std::vector<std::uint32_t>{MOUSE_LEFTSINGLE}));
  // Outside its box the captured entry still gets the moves, as drags.
  EXPECT_TRUE(send(WM_MOUSEMOVE, 150, 90, MK_LBUTTON));
  EXPECT_EQ(g_calls.back().flag, MOUSE_LEFTDRAG);
  EXPECT_EQ(g_calls.back().x, 150);
  MOUSE_MSG m{};
  EXPECT_EQ(mouse_event_from_cursor(&m, w, w, 0, nullptr, nullptr, nullptr), MOUSE_EVENT_CAPTURED);
  // The repeat flag calls the drag handler every second tick.
  g_calls.clear();
  for (int i = 0; i < 4; ++i) mouse_tick();
  EXPECT_EQ(flags_of(&t[0]), (std::vector<std::uint32_t>{MOUSE_LEFTDRAG, MOUSE_LEFTDRAG}));
  g_calls.clear();
  release(150, 90);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(flags_of(&t[0]), (std::vector<std::uint32_t>{MOUSE_LEAVE}));
  EXPECT_FALSE(mouse_repeat_active());
}

TEST_F(MouseRectTest, RemovingATableEndsItsCapture) {
  MOUSERECT* t = table({child({0, 0, 20, 20}, MOUSE_LEFTSINGLE | MOUSE_LEFTDRAG), eol()});
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  press(5, 5);
  ASSERT_TRUE(mouse_repeat_active());
  EXPECT_EQ(mouse_rects_remove(w, t), 0);
  EXPECT_FALSE(mouse_repeat_active());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(send(WM_MOUSEMOVE, 5, 5, MK_LBUTTON));
}

TEST_F(MouseRectTest, WheelOnAPlusMinusPairClicksOncePerStartedNotch) {
  // minus, plus: a downward wheel over either one clicks the minus entry.
  MOUSERECT* t = table({child({0, 0, 20, 20}, MOUSE_LEFTSINGLE, CURSOR_DOWNARROW),
                   child({20, 0, 20, 20}, MOUSE_LEFTSINGLE, CURSOR_UPARROW), eol()});
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  EXPECT_TRUE(wheel(-240, 25, 5));
  EXPECT_EQ(flags_of(&t[0]), (std::vector<std::uint32_t>{MOUSE_LEFTSINGLE, MOUSE_LEFTSINGLE}));
  EXPECT_TRUE(flags_of(&t[1]).empty());
  g_calls.clear();
  EXPECT_TRUE(wheel(130, 5, 5));
  EXPECT_EQ(flags_of(&t[1]).size(), 2u);
  g_calls.clear();
  EXPECT_TRUE(wheel(0, 5, 5));
  EXPECT_TRUE(g_calls.empty());

  MOUSERECT* flipped = table({child({0, 40, 20, 20}, MOUSE_LEFTSINGLE | MOUSE_WHEEL_FLIP, CURSOR_DOWNARROW),
                         child({20, 40, 20, 20}, MOUSE_LEFTSINGLE | MOUSE_WHEEL_FLIP, CURSOR_UPARROW), eol()});
  ASSERT_EQ(mouse_rects_install(w, flipped, 0, 0, nullptr, FALSE), 0);
  g_calls.clear();
  EXPECT_TRUE(wheel(-240, 5, 45));
  EXPECT_EQ(flags_of(&flipped[1]).size(), 2u);
  EXPECT_TRUE(flags_of(&flipped[0]).empty());
}

TEST_F(MouseRectTest, WheelFlagsAndTheNextEntry) {
  MOUSERECT* t = table({child({0, 0, 20, 20}, MOUSE_WHEEL_UP | MOUSE_WHEEL_DOWN),
                   child({40, 0, 20, 20}, MOUSE_WHEEL_NEXT, CURSOR_NONE),
                   child({100, 0, 1, 1}, MOUSE_WHEEL_UP), child({60, 60, 20, 20}, MOUSE_LEFTSINGLE, CURSOR_HAND),
                   eol()});
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  EXPECT_TRUE(wheel(-120, 5, 5));
  EXPECT_EQ(flags_of(&t[0]), (std::vector<std::uint32_t>{MOUSE_WHEEL_DOWN}));
  EXPECT_TRUE(wheel(120, 45, 5));
  EXPECT_EQ(flags_of(&t[2]), (std::vector<std::uint32_t>{MOUSE_WHEEL_UP}));
  // A plain left-click entry without a plus/minus cursor takes no wheel.
  EXPECT_FALSE(wheel(120, 65, 65));
}

TEST_F(MouseRectTest, CursorIsChosenByTheHitEntry) {
  MOUSERECT* t = table({child({0, 0, 20, 20}, MOUSE_LEFTSINGLE, CURSOR_UPARROW), eol()});
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  send(WM_MOUSEMOVE, 5, 5);
  EXPECT_EQ(mouse_cursor_kind(), CURSOR_UPARROW);
  send(WM_MOUSEMOVE, 100, 50);
  EXPECT_EQ(mouse_cursor_kind(), CURSOR_NONE);
  // The kind changed twice: two WM_SETCURSOR posts reach the window.
  MSG msg;
  int posts = 0;
  while (PeekMessageA(&msg, w->pWndData->child, WM_SETCURSOR, WM_SETCURSOR, PM_REMOVE)) ++posts;
  EXPECT_EQ(posts, 2);
}

TEST_F(MouseRectTest, FrameEndMovesAreMadeFromTheCursorPosition) {
  int user = 0;
  MOUSERECT* t = table({child({0, 0, 20, 20}, MOUSE_MOVE), eol()});
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, &user, FALSE), 0);
  POINT p{5, 6};
  ClientToScreen(w->pWndData->child, &p);
  EXPECT_EQ(mouse_event_from_cursor(nullptr, w, w, static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y))), nullptr, nullptr, nullptr), 0u);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].flag, MOUSE_MOVE);
  EXPECT_EQ(g_calls[0].x, 5);
  EXPECT_EQ(g_calls[0].y, 6);
  EXPECT_EQ(g_calls[0].user, &user);
  EXPECT_EQ(g_calls[0].message, WM_MOUSEMOVE);
  p = POINT{150, 80};
  ClientToScreen(w->pWndData->child, &p);
  EXPECT_EQ(mouse_event_from_cursor(nullptr, w, w, static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y))), nullptr, nullptr, nullptr),
            MOUSE_EVENT_NOT_TAKEN);
  // A forced entry outside any table gets the caller's context as user data.
  MOUSERECT* loose = table({child({0, 0, 1, 1}, MOUSE_MOVE), eol()});
  int context = 0;
  EXPECT_EQ(mouse_event_from_cursor(nullptr, w, w, static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y))), loose, nullptr, &context), 0u);
  EXPECT_EQ(g_calls.back().entry, loose);
  EXPECT_EQ(g_calls.back().user, &context);
  EXPECT_EQ(mouse_event_from_cursor(nullptr, w, nullptr, 0, nullptr, nullptr, nullptr), MOUSE_EVENT_NOT_TAKEN);
}

TEST_F(MouseRectTest, StateReportsThePhysicalRightButtonAsPrimaryWhenSwapped) {
  KeyStateSetForTest(VK_RBUTTON, true);
  KeyStateSetForTest(VK_SHIFT, true);
  POINT pt{};
  std::uint32_t flags = 0;
  mouse_state_get(nullptr, &pt, &flags);
  EXPECT_EQ(flags, MOUSE_RIGHTSINGLE | MOUSE_STATE_SHIFT);
  mouse_swap_query_set_for_test([] { return true; });
  mouse_state_get(nullptr, &pt, &flags);
  EXPECT_EQ(flags, MOUSE_LEFTSINGLE | MOUSE_STATE_SHIFT);
  AWIND bare{};
  EXPECT_EQ(mouse_state_get(&bare, &pt, &flags), static_cast<DWORD>(-1));
}

TEST_F(MouseRectTest, ClosingTheWindowForgetsItsTables) {
  MOUSERECT* t = table({child({0, 0, 20, 20}, MOUSE_LEFTSINGLE | MOUSE_LEFTDRAG), eol()});
  ASSERT_EQ(mouse_rects_install(w, t, 0, 0, nullptr, FALSE), 0);
  press(5, 5);
  app_window_close(w);
  EXPECT_EQ(runtime(t[0]), nullptr);
  EXPECT_FALSE(mouse_repeat_active());
}

}  // namespace
