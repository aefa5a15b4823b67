#include "core/src/platform/win/window.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/src/platform/sys/file.h"
#include "core/src/platform/win/atom.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "tests/core/src/platform/win/win_fixture.h"

namespace {

using namespace plat::win;
using win_test::recorder;
using win_test::Seen;
using win_test::WinTest;

LRESULT plain_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

TEST_F(WinTest, ClassNamesAreUniqueWithoutRegardToCase) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &plain_proc;
  wc.lpszClassName = "OzvTestUnique";
  ATOM atom = RegisterClassExA(&wc);
  ASSERT_NE(atom, 0);
  wc.lpszClassName = "OZVTESTUNIQUE";
  EXPECT_EQ(RegisterClassExA(&wc), 0);
  EXPECT_EQ(plat::sys::GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  WNDCLASSEXA info{};
  EXPECT_EQ(GetClassInfoExA(nullptr, MAKEINTATOM(atom), &info), atom);
  EXPECT_EQ(info.lpfnWndProc, &plain_proc);
  EXPECT_TRUE(UnregisterClassA("ozvtestunique", nullptr));
  EXPECT_FALSE(UnregisterClassA("OzvTestUnique", nullptr));
  EXPECT_EQ(plat::sys::GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

TEST_F(WinTest, ClassWithWindowsCannotBeUnregistered) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &plain_proc;
  wc.lpszClassName = "OzvTestBusy";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND h = CreateWindowExA(0, "OzvTestBusy", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(UnregisterClassA("OzvTestBusy", nullptr));
  EXPECT_EQ(plat::sys::GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClassA("OzvTestBusy", nullptr));
}

TEST_F(WinTest, CreationSendsItsMessagesInOrderWithTheCreateRecord) {
  int param = 7;
  CREATESTRUCTA seen{};
  recorder().answer = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
    if (m == WM_CREATE) seen = *reinterpret_cast<CREATESTRUCTA*>(l);
    return false;
  };
  HWND h = CreateWindowExA(0, win_test::kClass, "Title", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr, nullptr,
                           nullptr, &param);
  m_windows.push_back(h);
  ASSERT_NE(h, nullptr);
  std::vector<UINT> want = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
  EXPECT_EQ(recorder().of(h, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                              WM_SHOWWINDOW}),
            want);
  EXPECT_EQ(seen.lpCreateParams, &param);
  EXPECT_EQ(seen.x, 10);
  EXPECT_EQ(seen.cy, 200);
  EXPECT_STREQ(seen.lpszName, "Title");
  Seen size{};
  ASSERT_TRUE(recorder().last(h, WM_SIZE, &size));
  RECT c;
  GetClientRect(h, &c);
  EXPECT_EQ(size.lParam, MAKELPARAM(c.right, c.bottom));
  EXPECT_FALSE(IsWindowVisible(h));
}

TEST_F(WinTest, ChildMadeVisibleIsShownAfterItsSizeAndMove) {
  HWND parent = top();
  recorder().clear();
  HWND c = child(parent, RECT{5, 6, 55, 46});
  std::vector<UINT> want = {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                            WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED};
  EXPECT_EQ(recorder().of(c, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                              WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
            want);
  Seen move{};
  ASSERT_TRUE(recorder().last(c, WM_MOVE, &move));
  EXPECT_EQ(move.lParam, MAKELPARAM(5, 6));
  EXPECT_EQ(GetParent(c), parent);
  EXPECT_EQ(GetWindowLongPtrA(c, GWLP_ID), 1);
}

TEST_F(WinTest, RefusedCreationsReturnNullAndEndTheWindow) {
  struct Case {
    UINT refuse;
    LRESULT answer;
    std::vector<UINT> ending;
  } cases[] = {
      {WM_NCCREATE, FALSE, {WM_NCDESTROY}},
      {WM_CREATE, -1, {WM_DESTROY, WM_NCDESTROY}},
  };
  for (const Case& c : cases) {
    recorder().clear();
    HWND made = nullptr;
    recorder().answer = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
      made = h;
      if (m != c.refuse) return false;
      *r = c.answer;
      return true;
    };
    EXPECT_EQ(CreateWindowExA(0, win_test::kClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(recorder().of(made, {WM_DESTROY, WM_NCDESTROY}), c.ending) << c.refuse;
    EXPECT_FALSE(IsWindow(made));
  }
}

TEST_F(WinTest, MissingClassOrParentFailsCreation) {
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(plat::sys::GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  EXPECT_EQ(CreateWindowExA(0, win_test::kClass, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(plat::sys::GetLastError(), ERROR_TLW_WITH_WSCHILD);
}

TEST_F(WinTest, DestructionGoesParentFirstAndEndsChildrenFirst) {
  HWND p = top();
  HWND a = child(p, RECT{0, 0, 10, 10});
  HWND b = child(a, RECT{0, 0, 5, 5});
  recorder().clear();
  bool childAliveDuringParentDestroy = false;
  recorder().answer = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (h == p && m == WM_DESTROY) childAliveDuringParentDestroy = IsWindow(b) != FALSE;
    return false;
  };
  ASSERT_TRUE(DestroyWindow(p));
  std::vector<std::pair<HWND, UINT>> order;
  for (const Seen& s : recorder().all())
    if (s.msg == WM_DESTROY || s.msg == WM_NCDESTROY) order.emplace_back(s.hwnd, s.msg);
  std::vector<std::pair<HWND, UINT>> want = {{p, WM_DESTROY}, {a, WM_DESTROY},   {b, WM_DESTROY},
                                             {b, WM_NCDESTROY}, {a, WM_NCDESTROY}, {p, WM_NCDESTROY}};
  EXPECT_EQ(order, want);
  EXPECT_TRUE(childAliveDuringParentDestroy);
  EXPECT_FALSE(IsWindow(p));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(IsWindow(b));
  EXPECT_FALSE(DestroyWindow(p));
}

TEST_F(WinTest, OwnedWindowsGoBeforeTheirOwner) {
  HWND owner = top("owner");
  HWND owned = CreateWindowExA(0, win_test::kClass, "owned", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  EXPECT_EQ(GetParent(owned), owner);
  EXPECT_EQ(GetAncestor(owned, GA_PARENT), GetDesktopWindow());
  recorder().clear();
  DestroyWindow(owner);
  std::vector<Seen> s = recorder().all();
  auto first = std::find_if(s.begin(), s.end(), [](const Seen& x) { return x.msg == WM_DESTROY; });
  ASSERT_NE(first, s.end());
  EXPECT_EQ(first->hwnd, owned);
  EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WinTest, OnlyTheOwningThreadMayDestroyAWindow) {
  HWND h = top();
  BOOL other = TRUE;
  std::thread([&] { other = DestroyWindow(h); }).join();
  EXPECT_FALSE(other);
  EXPECT_TRUE(IsWindow(h));
}

TEST_F(WinTest, WindowWordsAndUserDataAreKept) {
  HWND h = top();
  EXPECT_EQ(SetWindowLongPtrA(h, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrA(h, GWLP_USERDATA), 1234);
  EXPECT_EQ(SetWindowLongPtrA(h, 8, 99), 0);
  EXPECT_EQ(GetWindowLongPtrA(h, 8), 99);
  EXPECT_EQ(GetWindowLongPtrA(h, 9), 0);  // past the 16 extra bytes
  EXPECT_EQ(plat::sys::GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(GetWindowLongPtrA(reinterpret_cast<HWND>(0x1234), GWLP_USERDATA), 0);
  EXPECT_EQ(plat::sys::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WinTest, ReplacedProcedureGetsTheMessagesAndCanPassThemOn) {
  HWND h = top();
  static WNDPROC s_old;
  static int s_calls;
  s_calls = 0;
  s_old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(
      +[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER + 5) ++s_calls;
        return CallWindowProcA(s_old, w, m, wp, lp);
      })));
  EXPECT_EQ(s_old, &win_test::recording_proc);
  SendMessageA(h, WM_USER + 5, 0, 0);
  EXPECT_EQ(s_calls, 1);
  EXPECT_EQ(recorder().count(h, WM_USER + 5), 1);
}

TEST_F(WinTest, StyleChangeIsAnnouncedAndCanBeAdjusted) {
  HWND h = top();
  recorder().answer = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
    if (m == WM_STYLECHANGING) reinterpret_cast<STYLESTRUCT*>(l)->styleNew |= WS_CLIPCHILDREN;
    return false;
  };
  LONG old = SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(WS_POPUP));
  EXPECT_EQ(static_cast<DWORD>(old) & WS_CAPTION, WS_CAPTION);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)), WS_POPUP | WS_CLIPCHILDREN);
  EXPECT_EQ(recorder().count(h, WM_STYLECHANGED), 1);
}

TEST_F(WinTest, ClientAreaLiesInsideTheFrameAsAdjustWindowRectSays) {
  struct Case {
    DWORD style;
    DWORD ex;
  } cases[] = {{WS_OVERLAPPEDWINDOW, 0},
               {WS_POPUP, 0},
               {WS_POPUPWINDOW | WS_DLGFRAME | WS_THICKFRAME, WS_EX_TOOLWINDOW},
               {WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE}};
  for (const Case& c : cases) {
    HWND h = CreateWindowExA(c.ex, win_test::kClass, "", c.style, 50, 60, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    RECT wr, cr;
    GetWindowRect(h, &wr);
    GetClientRect(h, &cr);
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    RECT adjusted{origin.x, origin.y, origin.x + cr.right, origin.y + cr.bottom};
    AdjustWindowRectEx(&adjusted, static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)), FALSE, c.ex);
    EXPECT_EQ(adjusted.left, wr.left) << c.style;
    EXPECT_EQ(adjusted.top, wr.top) << c.style;
    EXPECT_EQ(adjusted.right, wr.right) << c.style;
    EXPECT_EQ(adjusted.bottom, wr.bottom) << c.style;
    DestroyWindow(h);
  }
}

TEST_F(WinTest, CoordinatesMapBetweenNestedWindows) {
  HWND p = top("p", WS_POPUP, RECT{100, 200, 600, 600});
  HWND a = child(p, RECT{10, 20, 210, 220});
  HWND b = child(a, RECT{3, 4, 50, 50});
  POINT pt{1, 1};
  ClientToScreen(b, &pt);
  EXPECT_EQ(pt.x, 114);
  EXPECT_EQ(pt.y, 225);
  ScreenToClient(p, &pt);
  EXPECT_EQ(pt.x, 14);
  EXPECT_EQ(pt.y, 25);
  POINT pts[1] = {{0, 0}};
  int packed = MapWindowPoints(b, p, pts, 1);
  EXPECT_EQ(pts[0].x, 13);
  EXPECT_EQ(pts[0].y, 24);
  EXPECT_EQ(LOWORD(static_cast<DWORD>(packed)), 13);
  RECT r;
  GetWindowRect(b, &r);
  EXPECT_EQ(r.left, 113);
  EXPECT_EQ(r.bottom, 270);
}

TEST_F(WinTest, SetWindowPosReportsMovesAndSizesThroughTheDefaultProcedure) {
  HWND p = top();
  HWND c = child(p, RECT{0, 0, 100, 100});
  recorder().clear();
  SetWindowPos(c, nullptr, 10, 15, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(recorder().of(c, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}));
  recorder().clear();
  MoveWindow(c, 10, 15, 40, 30, TRUE);
  EXPECT_EQ(recorder().of(c, {WM_MOVE, WM_SIZE, WM_NCCALCSIZE}), (std::vector<UINT>{WM_NCCALCSIZE, WM_SIZE}));
  Seen size{};
  ASSERT_TRUE(recorder().last(c, WM_SIZE, &size));
  EXPECT_EQ(size.lParam, MAKELPARAM(40, 30));
}

TEST_F(WinTest, WindowPosChangingMayRewriteThePlace) {
  HWND h = top();
  recorder().answer = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT* r) {
    if (m != WM_WINDOWPOSCHANGING) return false;
    auto* wp = reinterpret_cast<WINDOWPOS*>(l);
    if (wp->x >= 20000) {
      wp->x = 30;
      wp->y = 40;
    }
    *r = 0;
    return true;
  };
  SetWindowPos(h, nullptr, 20000, 20000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
}

TEST_F(WinTest, ZOrderFollowsInsertAfter) {
  HWND p = top();
  HWND a = child(p, RECT{0, 0, 10, 10}, WS_CHILD | WS_VISIBLE, 1);
  HWND b = child(p, RECT{0, 0, 10, 10}, WS_CHILD | WS_VISIBLE, 2);
  HWND c = child(p, RECT{0, 0, 10, 10}, WS_CHILD | WS_VISIBLE, 3);
  // New children go below their older siblings.
  EXPECT_EQ(GetWindow(p, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetTopWindow(p), c);
  SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetTopWindow(p), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);
  EXPECT_EQ(GetWindow(p, GW_CHILD), a);
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(c, GW_HWNDLAST), a);
  HDWP d = BeginDeferWindowPos(2);
  d = DeferWindowPos(d, b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  d = DeferWindowPos(d, a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(EndDeferWindowPos(d));
  EXPECT_EQ(GetTopWindow(p), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
}

TEST_F(WinTest, VisibilityNeedsEveryAncestorShown) {
  HWND p = top();
  HWND c = child(p, RECT{0, 0, 10, 10});
  EXPECT_FALSE(IsWindowVisible(c));
  EXPECT_FALSE(ShowWindow(p, SW_SHOWNA));
  EXPECT_TRUE(IsWindowVisible(c));
  EXPECT_TRUE(ShowWindow(c, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(c));
  EXPECT_FALSE(ShowWindow(c, SW_HIDE));
}

TEST_F(WinTest, MinimiseAndMaximiseKeepTheNormalPlace) {
  HWND h = top("m", WS_OVERLAPPEDWINDOW, RECT{100, 100, 500, 400});
  ShowWindow(h, SW_SHOWNA);
  recorder().clear();
  ShowWindow(h, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(h));
  Seen size{};
  ASSERT_TRUE(recorder().last(h, WM_SIZE, &size));
  EXPECT_EQ(size.wParam, SIZE_MAXIMIZED);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoA(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi);
  RECT c;
  GetClientRect(h, &c);
  EXPECT_EQ(c.right, mi.rcWork.right - mi.rcWork.left);
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_FALSE(IsZoomed(h));
  ASSERT_TRUE(recorder().last(h, WM_SIZE, &size));
  EXPECT_EQ(size.wParam, SIZE_MINIMIZED);
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ASSERT_TRUE(GetWindowPlacement(h, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(wp.rcNormalPosition.left, 100);
  EXPECT_EQ(wp.rcNormalPosition.bottom, 400);
  ShowWindow(h, SW_SHOWNORMAL);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 500);
  EXPECT_FALSE(IsIconic(h));
}

TEST_F(WinTest, ShowingTheFirstWindowActivatesTheApplication) {
  HWND a = top("a");
  recorder().clear();
  ShowWindow(a, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  std::vector<UINT> got = recorder().of(a, {WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS});
  // The application may already be active from an earlier test.
  if (!got.empty() && got.front() == WM_ACTIVATEAPP) got.erase(got.begin());
  EXPECT_EQ(got, (std::vector<UINT>{WM_ACTIVATE, WM_SETFOCUS}));
  HWND b = top("b");
  recorder().clear();
  ShowWindow(b, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), b);
  Seen s{};
  ASSERT_TRUE(recorder().last(a, WM_ACTIVATE, &s));
  EXPECT_EQ(LOWORD(s.wParam), WA_INACTIVE);
  EXPECT_EQ(recorder().count(a, WM_KILLFOCUS), 1);
  EXPECT_EQ(recorder().count(a, WM_ACTIVATEAPP), 0);
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), a);
  DestroyWindow(a);
  recorder().clear();
}

TEST_F(WinTest, LastWindowHiddenDeactivatesTheApplication) {
  HWND a = top("a");
  ShowWindow(a, SW_SHOW);
  recorder().clear();
  ShowWindow(a, SW_HIDE);
  Seen s{};
  ASSERT_TRUE(recorder().last(a, WM_ACTIVATEAPP, &s));
  EXPECT_EQ(s.wParam, static_cast<WPARAM>(FALSE));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(WinTest, CaptureChangesAreAnnounced) {
  HWND a = top("a");
  HWND b = top("b");
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(SetCapture(b), a);
  Seen s{};
  ASSERT_TRUE(recorder().last(a, WM_CAPTURECHANGED, &s));
  EXPECT_EQ(s.lParam, reinterpret_cast<LPARAM>(b));
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(recorder().count(b, WM_CAPTURECHANGED), 1);
  SetCapture(a);
  DestroyWindow(a);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WinTest, DisablingTakesTheFocusAway) {
  HWND p = top();
  ShowWindow(p, SW_SHOW);
  HWND c = child(p, RECT{0, 0, 10, 10});
  SetFocus(c);
  EXPECT_EQ(GetFocus(), c);
  EXPECT_FALSE(EnableWindow(p, FALSE));
  EXPECT_FALSE(IsWindowEnabled(p));
  EXPECT_EQ(GetFocus(), nullptr);
  Seen s{};
  ASSERT_TRUE(recorder().last(p, WM_ENABLE, &s));
  EXPECT_EQ(s.wParam, static_cast<WPARAM>(FALSE));
  EXPECT_TRUE(EnableWindow(p, TRUE));
}

TEST_F(WinTest, FindWindowLooksAtTopLevelClassesAndTitles) {
  HWND a = top("Alpha");
  HWND p = top("Parent");
  child(p, RECT{0, 0, 1, 1});
  EXPECT_EQ(FindWindowA(win_test::kClass, "alpha"), a);
  EXPECT_EQ(FindWindowA(nullptr, "Parent"), p);
  EXPECT_EQ(FindWindowA(win_test::kClass, "child"), nullptr);
  EXPECT_EQ(FindWindowExA(p, nullptr, win_test::kClass, nullptr), GetWindow(p, GW_CHILD));
  EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
}

TEST_F(WinTest, EnumerationsVisitTheirWindowsAndStopWhenAsked) {
  HWND p = top();
  HWND a = child(p, RECT{0, 0, 1, 1});
  HWND b = child(a, RECT{0, 0, 1, 1});
  std::vector<HWND> seen;
  EnumChildWindows(
      p, [](HWND h, LPARAM l) { reinterpret_cast<std::vector<HWND>*>(l)->push_back(h); return TRUE; },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{a, b}));
  seen.clear();
  EnumThreadWindows(
      GetWindowThreadProcessId(p, nullptr),
      [](HWND h, LPARAM l) { reinterpret_cast<std::vector<HWND>*>(l)->push_back(h); return FALSE; },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(WinTest, ReparentingKeepsTheClientPosition) {
  HWND p1 = top("1", WS_POPUP, RECT{0, 0, 300, 300});
  HWND p2 = top("2", WS_POPUP, RECT{400, 0, 700, 300});
  HWND c = child(p1, RECT{10, 10, 20, 20});
  EXPECT_EQ(SetParent(c, p2), p1);
  EXPECT_EQ(GetParent(c), p2);
  EXPECT_TRUE(IsChild(p2, c));
  EXPECT_FALSE(IsChild(p1, c));
  RECT r;
  GetWindowRect(c, &r);
  EXPECT_EQ(r.left, 410);
  EXPECT_EQ(SetParent(p2, c), nullptr);  // a window cannot go inside its own child
}

TEST_F(WinTest, PropertiesLiveUnderGlobalAtoms) {
  HWND h = top();
  ATOM atom = GlobalAddAtomA("SimAWind");
  ASSERT_NE(atom, 0);
  int record = 0;
  EXPECT_TRUE(SetPropA(h, MAKEINTATOM(atom), &record));
  EXPECT_EQ(GetPropA(h, "simawind"), &record);
  EXPECT_TRUE(SetPropA(h, "Other", reinterpret_cast<HANDLE>(5)));
  EXPECT_EQ(GetPropA(h, "Other"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(RemovePropA(h, MAKEINTATOM(atom)), &record);
  EXPECT_EQ(GetPropA(h, MAKEINTATOM(atom)), nullptr);
  EXPECT_EQ(RemovePropA(h, "Other"), reinterpret_cast<HANDLE>(5));
  // The name's own reference went with the property.
  EXPECT_EQ(GlobalFindAtomA("Other"), 0);
  EXPECT_EQ(GlobalDeleteAtom(atom), 0);
}

TEST_F(WinTest, TextIsSetThroughTheWindowAndCutOnWholeCharacters) {
  HWND h = top("x");
  EXPECT_TRUE(SetWindowTextA(h, "caf\xC3\xA9"));
  EXPECT_EQ(recorder().count(h, WM_SETTEXT), 1);
  char buf[5];
  EXPECT_EQ(GetWindowTextA(h, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "caf");
  EXPECT_EQ(GetWindowTextLengthA(h), 5);
  char full[16];
  EXPECT_EQ(SendMessageA(h, WM_GETTEXT, sizeof full, reinterpret_cast<LPARAM>(full)), 5);
}

TEST_F(WinTest, InvalidatedWindowGetsOnePaintThatBeginPaintValidates) {
  HWND h = top("p", WS_POPUP, RECT{0, 0, 200, 100});
  ShowWindow(h, SW_SHOWNA);
  win_test::drain();
  recorder().clear();
  RECT part{10, 10, 20, 20};
  InvalidateRect(h, &part, TRUE);
  RECT more{50, 5, 60, 15};
  InvalidateRect(h, &more, FALSE);
  RECT u;
  ASSERT_TRUE(GetUpdateRect(h, &u, FALSE));
  EXPECT_EQ(u.left, 10);
  EXPECT_EQ(u.top, 5);
  EXPECT_EQ(u.right, 60);
  PAINTSTRUCT seen{};
  recorder().answer = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    BeginPaint(w, &seen);
    EndPaint(w, &seen);
    *r = 0;
    return true;
  };
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  DispatchMessageA(&m);
  EXPECT_EQ(seen.rcPaint.right, 60);
  EXPECT_TRUE(seen.fErase);  // nothing erased: no drawing layer answered
  EXPECT_EQ(recorder().count(h, WM_ERASEBKGND), 1);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
  EXPECT_FALSE(GetUpdateRect(h, &u, FALSE));
}

TEST_F(WinTest, HiddenWindowsAreNotPainted) {
  HWND h = top("p", WS_POPUP, RECT{0, 0, 200, 100});
  InvalidateRect(h, nullptr, TRUE);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(WinTest, DefaultHitTestFindsFrameZones) {
  HWND h = top("f", WS_OVERLAPPEDWINDOW, RECT{100, 100, 500, 400});
  RECT w, c;
  GetWindowRect(h, &w);
  GetClientRect(h, &c);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  struct Case {
    POINT pt;
    LRESULT want;
  } cases[] = {
      {{origin.x + 5, origin.y + 5}, HTCLIENT},
      {{w.left + 1, w.top + 1}, HTTOPLEFT},
      {{w.right - 1, w.bottom - 1}, HTBOTTOMRIGHT},
      {{w.left + 1, (w.top + w.bottom) / 2}, HTLEFT},
      {{(w.left + w.right) / 2, origin.y - 5}, HTCAPTION},
      {{w.right - 12, origin.y - 5}, HTCLOSE},
      {{w.right + 5, w.top}, HTNOWHERE},
  };
  for (const Case& k : cases)
    EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(k.pt.x, k.pt.y)), k.want) << k.pt.x << "," << k.pt.y;
}

TEST_F(WinTest, CloseDestroysThroughTheDefaultProcedure) {
  HWND h = top();
  SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(recorder().count(h, WM_CLOSE), 1);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(WinTest, DeviceNotificationsCanBeRegisteredAndRemoved) {
  HWND h = top();
  DEV_BROADCAST_HDR filter{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_DEVICEINTERFACE, 0};
  HDEVNOTIFY n = RegisterDeviceNotificationA(h, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(UnregisterDeviceNotification(n));
  EXPECT_FALSE(UnregisterDeviceNotification(n));
}

}  // namespace
