#include "core/src/api/window/menubar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/childwindow.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/keystate.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/shell_services.h"
#include "core/src/shell/startuplinks_iface.h"
#include "core/src/window/windowlist_iface.h"
#include "tests/core/src/api/window/xui_menu_double.h"
#include "tests/core/src/platform/win/win_fixture.h"
#include "tests/support/report_capture.h"
#include "xuipc/tools/xui_mainmenu_iface.h"

namespace {

namespace win = plat::win;

std::vector<DWORD> g_events;
int EventProc(DWORD code, UINT_PTR, DWORD) {
  g_events.push_back(code);
  return 0;
}

std::vector<std::u16string> g_choices;
void ChoiceListener(DWORD code, void* data) {
  if (code == MENU_CHOICE_CODE) g_choices.emplace_back(static_cast<const char16_t*>(data));
}

std::vector<UINT> g_called;
void DynamicCallback(UINT id) { g_called.push_back(id); }
void PlainCallback() { g_called.push_back(0); }

constexpr LPARAM kRepeat = 0x40000000;

class MenuBarTest : public win_test::WinTest {
  TScopedServices<AppWindowServices> m_appWindowServices{g_AppWindowServices, {}};
  TScopedServices<ShellServices> m_shellServices{g_ShellServices, {}};
  TScopedServices<WindowServices> m_windowServices{g_WindowServices, {}};
  TScopedServices<XuiServices> m_xuiServices{g_XuiServices, {}};

 protected:
  void SetUp() override {
    WinTest::SetUp();
    menu_reset_for_tests();
    menu_bar_reset_for_tests();
    win::KeyStateResetForTest();
    g_events.clear();
    g_choices.clear();
    g_called.clear();
    xui.Install();
    main = top("Main");
    application_main_window_set(main);
    APPLICATION_CALLBACKS callbacks = {};
    callbacks.EventProc = &EventProc;
    application_callbacks_set(&callbacks);
    chain_insert(MENU_CHOICE_CHAIN, &ChoiceListener);
    root = xui.NewRoot(800, 600);
    host = new CXuiMenuWindow(MENU_HOST_MAIN, nullptr, nullptr, main, root);
    XuiMainMenu_HostSet(host);
    menu_bar_module_init();
    ASSERT_EQ(menu_create(menu_definition_reduced()), 0u);
    host->OnChainMessage(439, nullptr);  // loading finished: the live bar
    bar = xui.Find(root, 0x1005, &barMenu, &barPos) ? barMenu : 0;
    ASSERT_NE(bar, 0u);
    xui.calls.clear();
  }

  void TearDown() override {
    menu_reset_for_tests();  // closes the host through its entry
    if (XuiMainMenu_GetHostWindow()) XuiMenu_DestroyHostWindow(XuiMainMenu_GetHostWindow());
    menu_bar_reset_for_tests();
    chain_delete(MENU_CHOICE_CHAIN, &ChoiceListener);
    application_callbacks_set(nullptr);
    application_main_window_set(nullptr);
    win::KeyStateResetForTest();
    WinTest::TearDown();
  }

  int Key(UINT message, int vk, LPARAM lParam = 0) {
    MSG msg = {};
    msg.message = message;
    msg.wParam = static_cast<WPARAM>(vk);
    msg.lParam = lParam;
    return menu_bar_key_filter(&msg);
  }
  // Puts the bar in a state the way the keys would.
  void Hidden() {
    XuiMainMenu_Show(false);
    menu_bar_state_set(MENUBARSTATE_NOT_VISIBLE);
  }
  void Focused() {
    Key(WM_SYSKEYDOWN, VK_MENU);
    Key(WM_SYSKEYUP, VK_MENU);
    ASSERT_EQ(menu_bar_state_get(), MENUBARSTATE_VISIBLE_WITH_FOCUS);
  }
  HXUIOBJ Control(UINT id) {
    HXUIOBJ menu = 0;
    int at = 0;
    if (!xui.Find(root, id, &menu, &at)) return 0;
    return xui.At(menu, at)->control;
  }
  std::vector<MSG> Posted(HWND hwnd, UINT message) {
    std::vector<MSG> out;
    MSG m;
    while (win::PeekMessageA(&m, hwnd, message, message, PM_REMOVE)) out.push_back(m);
    return out;
  }

  xui_double::Xui xui;
  HWND main = nullptr;
  HXUIOBJ root = 0;
  HXUIOBJ bar = 0;
  HXUIOBJ barMenu = 0;
  int barPos = 0;
  CXuiMenuWindow* host = nullptr;
};

TEST_F(MenuBarTest, LoadingFinishedBuildsTheLiveBarUnderTheRoot) {
  EXPECT_EQ(menu_state_get(), MENU_STATE_LIVE);
  const xui_double::Element& e = xui.elements[bar];
  EXPECT_TRUE(e.bar);
  EXPECT_EQ(e.visual, u"XuiMenuBar");
  EXPECT_EQ(e.className, u"ReZOvuvUru");
  EXPECT_EQ(e.width, 800.0f);
  EXPECT_EQ(e.height, 20.0f);
  const auto& children = xui.elements[root].children;
  EXPECT_NE(std::find(children.begin(), children.end(), bar), children.end());
  ASSERT_EQ(e.items.size(), 2u);
  EXPECT_EQ(e.items[0].visual, u"XuiMenuBarItem");
  EXPECT_EQ(e.items[0].id, 0x1004u);
  // Sub-menus hang under their bar items, separators included.
  const HXUIOBJ sub = e.items[1].sub;
  ASSERT_NE(sub, 0u);
  EXPECT_EQ(xui.elements[sub].items[1].separator, true);
  EXPECT_EQ(xui.elements[sub].items[0].visual, u"XuiMenuItem");
  HXUIOBJ gotBar = 0;
  EXPECT_EQ(host->GetMenuBar(&gotBar), S_OK);
  EXPECT_EQ(gotBar, bar);
  EXPECT_EQ(xui_menu_bar_height(true), 20);
  XuiMainMenu_Show(false);
  EXPECT_EQ(xui_menu_bar_height(true), 0);
  EXPECT_EQ(xui_menu_bar_height(false), 20);
}

TEST_F(MenuBarTest, AltAloneShowsAndFocusesTheBarAndAltAgainOnlyDropsTheFocus) {
  Hidden();
  EXPECT_EQ(Key(WM_SYSKEYDOWN, VK_MENU), 1);
  EXPECT_TRUE(XuiMainMenu_IsShown());
  EXPECT_TRUE(xui.elements[bar].shown);
  EXPECT_EQ(menu_bar_state_get(), MENUBARSTATE_GAINING_VISIBLE_AND_FOCUS);
  EXPECT_EQ(Key(WM_SYSKEYUP, VK_MENU), 1);
  EXPECT_EQ(menu_bar_state_get(), MENUBARSTATE_VISIBLE_WITH_FOCUS);
  EXPECT_EQ(xui.focus, bar);
  EXPECT_EQ(xui.elements[bar].curSel, 0);  // first item hot

  EXPECT_EQ(Key(WM_SYSKEYDOWN, VK_MENU), 1);
  EXPECT_EQ(xui.focus, 0u);
  EXPECT_EQ(menu_bar_state_get(), MENUBARSTATE_VISIBLE_NO_FOCUS);
  EXPECT_EQ(win::GetFocus(), main);
  EXPECT_EQ(Key(WM_SYSKEYUP, VK_MENU), 0);
  EXPECT_TRUE(XuiMainMenu_IsShown());
  EXPECT_EQ(menu_bar_state_get(), MENUBARSTATE_VISIBLE_NO_FOCUS);
}

TEST_F(MenuBarTest, AltFromAVisibleBarFocusesItAndHoldingAltHidesIt) {
  menu_bar_state_set(MENUBARSTATE_VISIBLE_NO_FOCUS);
  EXPECT_EQ(Key(WM_SYSKEYDOWN, VK_MENU), 1);
  EXPECT_EQ(menu_bar_state_get(), MENUBARSTATE_VISIBLE_GAINING_FOCUS);
  EXPECT_EQ(Key(WM_SYSKEYDOWN, VK_MENU, kRepeat), 1);  // held: auto-repeat hides
  EXPECT_FALSE(XuiMainMenu_IsShown());
  EXPECT_EQ(menu_bar_state_get(), MENUBARSTATE_NOT_VISIBLE);

  XuiMainMenu_Show(true);
  menu_bar_state_set(MENUBARSTATE_VISIBLE_NO_FOCUS);
  EXPECT_EQ(Key(WM_SYSKEYDOWN, VK_MENU, kRepeat), 1);
  EXPECT_FALSE(XuiMainMenu_IsShown());
  // Other keys pass by a visible bar without focus.
  XuiMainMenu_Show(true);
  menu_bar_state_set(MENUBARSTATE_VISIBLE_NO_FOCUS);
  EXPECT_EQ(Key(WM_KEYDOWN, 'A'), 0);
  EXPECT_EQ(menu_bar_state_get(), MENUBARSTATE_VISIBLE_NO_FOCUS);
}

TEST_F(MenuBarTest, AltTabWhileTheBarAppearsGivesItUpAgain) {
  struct Case {
    int start;  // 2 from a hidden bar, 3 from a visible one
    bool tabDown;  // Tab pressed (else released while Alt goes up)
    int state;
    bool shown;
  };
  const Case cases[] = {
      {MENUBARSTATE_GAINING_VISIBLE_AND_FOCUS, true, MENUBARSTATE_NOT_VISIBLE, false},
      {MENUBARSTATE_VISIBLE_GAINING_FOCUS, true, MENUBARSTATE_VISIBLE_NO_FOCUS, true},
      {MENUBARSTATE_GAINING_VISIBLE_AND_FOCUS, false, MENUBARSTATE_NOT_VISIBLE, false},
      {MENUBARSTATE_VISIBLE_GAINING_FOCUS, false, MENUBARSTATE_VISIBLE_NO_FOCUS, true},
  };
  for (const Case& c : cases) {
    if (c.start == MENUBARSTATE_GAINING_VISIBLE_AND_FOCUS) {
      Hidden();
    } else {
      XuiMainMenu_Show(true);
      menu_bar_state_set(MENUBARSTATE_VISIBLE_NO_FOCUS);
    }
    win::KeyStateSetForTest(VK_MENU, true);
    Key(WM_SYSKEYDOWN, VK_MENU);
    ASSERT_EQ(menu_bar_state_get(), c.start);
    if (c.tabDown) {
      EXPECT_EQ(Key(WM_SYSKEYDOWN, VK_TAB), 0);
    } else {
      win::KeyStateSetForTest(VK_TAB, true);
      EXPECT_EQ(Key(WM_KEYUP, VK_MENU), 0);  // Alt goes up while Tab is held
    }
    EXPECT_EQ(menu_bar_state_get(), c.state) << c.start << c.tabDown;
    EXPECT_EQ(XuiMainMenu_IsShown(), c.shown);
    EXPECT_EQ(xui.focus, 0u);
    win::KeyStateResetForTest();
  }
}

TEST_F(MenuBarTest, AltWithALetterWhileAppearingGoesToTheBarsMnemonics) {
  xui.elements[bar].mnemonics.insert('F');
  Hidden();
  win::KeyStateSetForTest(VK_MENU, true);
  Key(WM_SYSKEYDOWN, VK_MENU);
  EXPECT_EQ(Key(WM_SYSKEYDOWN, 'F'), 1);
  EXPECT_EQ(Key(WM_SYSKEYDOWN, 'Q'), 1);  // no item takes it: still consumed
  EXPECT_EQ(Key(WM_SYSKEYDOWN, 'F', kRepeat), 0);
  EXPECT_EQ(xui.calls, (std::vector<std::string>{"Key 70 to " + std::to_string(bar),
                                                 "Key 81 to " + std::to_string(bar)}));
  EXPECT_EQ(menu_bar_state_get(), MENUBARSTATE_GAINING_VISIBLE_AND_FOCUS);
}

TEST_F(MenuBarTest, KeysOfAFocusedBar) {
  xui.elements[bar].mnemonics.insert('V');
  struct Case {
    int key;
    LPARAM lParam;
    int consumed;
    int state;
  };
  const Case cases[] = {
      {VK_DOWN, 0, 0, MENUBARSTATE_VISIBLE_WITH_FOCUS},   // XUI navigation
      {VK_RETURN, 0, 0, MENUBARSTATE_VISIBLE_WITH_FOCUS},
      {'V', 0, 1, MENUBARSTATE_VISIBLE_WITH_FOCUS},        // a mnemonic took it
      {'Z', 0, 1, MENUBARSTATE_VISIBLE_NO_FOCUS},          // none did
      {VK_ESCAPE, 0, 1, MENUBARSTATE_VISIBLE_NO_FOCUS},
      {VK_MENU, kRepeat, 1, MENUBARSTATE_NOT_VISIBLE},     // filter keeps Alt
  };
  for (const Case& c : cases) {
    XuiMainMenu_Show(true);
    menu_bar_state_set(MENUBARSTATE_VISIBLE_NO_FOCUS);
    xui.focus = 0;
    Focused();
    EXPECT_EQ(Key(c.key == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN, c.key, c.lParam), c.consumed) << c.key;
    EXPECT_EQ(menu_bar_state_get(), c.state) << c.key;
    if (c.state == MENUBARSTATE_VISIBLE_NO_FOCUS) {
      EXPECT_EQ(xui.focus, 0u) << c.key;
    }
  }
}

TEST_F(MenuBarTest, KeysWhileAPopupIsOpen) {
  const HXUIOBJ popup = xui.elements[bar].items[1].sub;
  xui.elements[popup].mnemonics.insert('W');
  struct Case {
    int key;
    LPARAM lParam;
    int consumed;
    std::string call;
    std::size_t open;
  };
  const Case cases[] = {
      {VK_MENU, 0, 1, "CloseAll", 0},
      {VK_ESCAPE, 0, 1, "Pop", 1},
      {VK_RETURN, 0, 0, "", 2},
      {VK_LEFT, 0, 0, "", 2},
      {'W', 0, 1, "Key 87 to " + std::to_string(popup), 2},
      {'W', kRepeat, 0, "", 2},
  };
  for (const Case& c : cases) {
    xui.stack = {bar, popup};
    xui.calls.clear();
    EXPECT_EQ(Key(WM_KEYDOWN, c.key, c.lParam), c.consumed) << c.key;
    EXPECT_EQ(xui.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call}) << c.key;
    EXPECT_EQ(xui.stack.size(), c.open) << c.key;
  }
  EXPECT_EQ(menu_bar_state_get(), MENUBARSTATE_POPUP_VISIBLE_WITH_FOCUS);
}

TEST_F(MenuBarTest, ADisabledOrMissingBarLeavesAltAlone) {
  Hidden();
  menu_attribute_set(0, MENU_FLAG_GRAYED);
  EXPECT_EQ(Key(WM_SYSKEYDOWN, VK_MENU), 1);  // Alt itself is always kept from the system
  EXPECT_EQ(Key(WM_SYSKEYUP, VK_MENU), 0);
  EXPECT_FALSE(XuiMainMenu_IsShown());
  EXPECT_EQ(menu_bar_state_get(), MENUBARSTATE_NOT_VISIBLE);
  EXPECT_EQ(xui.focus, 0u);
  menu_attribute_set(0, 0);
  // Without a main host nothing is looked at.
  CXuiMenuWindow* saved = XuiMainMenu_GetHostWindow();
  XuiMainMenu_HostSet(nullptr);
  EXPECT_EQ(Key(WM_SYSKEYDOWN, VK_MENU), 0);
  XuiMainMenu_HostSet(saved);
}

TEST_F(MenuBarTest, AChosenBarItemCallsItsCallbackOrPostsItsCommand) {
  ASSERT_EQ(Api_Menu_Append(0x1005, 0x7805, "Dynamic", reinterpret_cast<MENU_CALLBACK>(&DynamicCallback)), 0x7805u);
  for (int i = 0; i < 3; ++i) menu_append_text(0x1005, IDM_CALLBACK_FIRST, "Callback", &PlainCallback);
  Api_Menu_Append(0x1005, 0x7806, "No callback", nullptr);
  struct Case {
    UINT id;
    std::vector<UINT> called;
    bool posted;
    std::u16string text;
  };
  const Case cases[] = {
      {0x7805, {0x7805}, false, u"M:Dynamic"},
      {0x7F02, {0}, false, u"M:Callback"},
      {0x7806, {}, false, u"M:No callback"},
      {0x1501, {}, true, u""},  // its string-table text, whatever the tests have loaded
  };
  for (const Case& c : cases) {
    g_called.clear();
    g_choices.clear();
    Posted(main, WM_COMMAND);
    XUIMessageMenuItemClick click = {Control(c.id), c.id, {0, 0}};
    ASSERT_NE(click.hItem, 0u) << std::hex << c.id;
    xui.Deliver(bar, XM_MENU_ITEM_CLICK, &click, sizeof click);
    EXPECT_EQ(g_called, c.called) << std::hex << c.id;
    const std::vector<MSG> posted = Posted(main, WM_COMMAND);
    ASSERT_EQ(posted.size(), c.posted ? 1u : 0u) << std::hex << c.id;
    if (c.posted) {
      EXPECT_EQ(posted[0].wParam, c.id);
      EXPECT_EQ(posted[0].lParam, 0);
    }
    const std::u16string text = c.text.empty() ? u"M:" + xui.ItemOf(click.hItem)->text : c.text;
    EXPECT_EQ(g_choices, std::vector<std::u16string>{text}) << std::hex << c.id;
  }
  // A dismissed menu still reports, with no item.
  g_choices.clear();
  host->OnChainMessage(64, nullptr);
  EXPECT_TRUE(menu_bar_keyboard_menu_get());
  XUIMessageMenuItemClick none = {0, 0, {0, 0}};
  xui.Deliver(bar, XM_MENU_ITEM_CLICK, &none, sizeof none);
  EXPECT_EQ(g_choices, std::vector<std::u16string>{u"M:"});
  EXPECT_FALSE(menu_bar_keyboard_menu_get());
}

TEST_F(MenuBarTest, PopupsBelowTheBarSendOneOpenAndOneCloseEvent) {
  const DWORD kinds[] = {1, 1, 2, 2};
  for (DWORD kind : kinds) {
    XUIMessageMenuEvent event = {kind};
    xui.Deliver(bar, XM_MENU_EVENT, &event, sizeof event);
  }
  EXPECT_EQ(g_events, (std::vector<DWORD>{MENU_EVENT_POPUPS_OPEN, MENU_EVENT_POPUPS_CLOSED}));
  // An unmatched close is reported and does not swallow the next open.
  ozv_test::ReportCapture capture;
  g_events.clear();
  XUIMessageMenuEvent close = {2};
  xui.Deliver(bar, XM_MENU_EVENT, &close, sizeof close);
  EXPECT_EQ(capture.assertions(), 1);
  XUIMessageMenuEvent open = {1};
  xui.Deliver(bar, XM_MENU_EVENT, &open, sizeof open);
  EXPECT_EQ(g_events, (std::vector<DWORD>{MENU_EVENT_POPUPS_OPEN}));
}

TEST_F(MenuBarTest, TrackedPopupPostsItsChoiceAndItsEndToTheTargetWindow) {
  HWND child = WinTest::child(main, {0, 0, 200, 100});
  API_WINDOW_DATA data = {};
  data.child = child;
  AWIND target = {};
  target.pWndData = &data;
  target.pixel = {30, 40, 200, 100};
  HXUIOBJ popup = 0;
  ASSERT_EQ(host->CreateMenu(&popup), S_OK);
  ASSERT_EQ(host->AppendMenu(popup, 0, 0x2001, "Copy"), S_OK);
  host->SetMenuItemData(popup, 0x2001, FALSE, reinterpret_cast<void*>(0x55));

  struct Case {
    std::uint32_t flags;
    POINT expected;
  };
  for (const Case& c : {Case{0, {35, 47}}, Case{WF_UNDOCKED, {5, 7}}}) {
    target.window_flags = c.flags;
    ASSERT_EQ(host->TrackPopupMenu(popup, &target, 5, 7), S_OK);
    EXPECT_EQ(xui.trackedPoint.x, c.expected.x);
    EXPECT_EQ(xui.trackedPoint.y, c.expected.y);
    g_choices.clear();
    XUIMessageMenuEvent open = {1};
    xui.Popup(XM_MENU_EVENT, &open, sizeof open);
    EXPECT_EQ(host->OpenPopups(), 1);
    XUIMessageMenuItemClick click = {xui.At(popup, 0)->control, 0x2001, {0, 0}};
    xui.Popup(XM_MENU_ITEM_CLICK, &click, sizeof click);
    const std::vector<MSG> commands = Posted(child, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 0x2001u);
    EXPECT_EQ(commands[0].lParam, 0x55);
    EXPECT_EQ(g_choices, std::vector<std::u16string>{u"C:Copy"});
    XUIMessageMenuEvent close = {2};
    xui.Popup(XM_MENU_EVENT, &close, sizeof close);  // frees the callback record
    EXPECT_EQ(host->OpenPopups(), 0);
    EXPECT_EQ(Posted(child, WM_L_CONTEXTENDED).size(), 1u);
  }
  xui.failTrack = true;  // the record is freed again (the sanitizer build checks)
  EXPECT_NE(host->TrackPopupMenu(popup, &target, 0, 0), S_OK);
}

TEST_F(MenuBarTest, HostOperationsFindItemsByPositionOrIdAndRefuseTheRest) {
  HXUIOBJ popup = 0;
  ASSERT_EQ(host->CreateMenu(&popup), S_OK);
  HXUIOBJ sub = 0;
  ASSERT_EQ(host->CreateMenu(&sub), S_OK);
  const std::string longText(300, 'x');
  ASSERT_EQ(host->AppendMenu(popup, 0, 0x3001, "Plain"), S_OK);
  ASSERT_EQ(host->AppendMenu(popup, MF_SEPARATOR, 0, nullptr), S_OK);
  ASSERT_EQ(host->AppendMenu(popup, MF_GRAYED | MF_CHECKED, 0x3002, longText.c_str()), S_OK);
  ASSERT_EQ(host->AppendMenu(popup, MF_POPUP, sub, "More"), S_OK);
  const auto& items = xui.elements[popup].items;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_TRUE(items[1].separator);
  EXPECT_FALSE(items[2].enabled);
  EXPECT_TRUE(items[2].checked);
  EXPECT_EQ(items[2].text.size(), 259u);
  EXPECT_EQ(items[3].id, 0u);
  EXPECT_EQ(items[3].sub, sub);

  EXPECT_EQ(host->EnableMenuItem(0, 0x3002, 0), S_OK);  // by id from the root
  EXPECT_TRUE(xui.elements[popup].items[2].enabled);
  EXPECT_EQ(host->CheckMenuItem(popup, 0, MF_BYPOSITION | MF_CHECKED), S_OK);
  EXPECT_TRUE(xui.elements[popup].items[0].checked);
  EXPECT_EQ(host->SetMenuItemText(popup, 0, TRUE, "Caf\xc3\xa9"), S_OK);
  EXPECT_EQ(xui.elements[popup].items[0].text, u"Caf\u00e9");
  EXPECT_EQ(host->DeleteMenu(popup, 0x3001, 0), S_OK);
  EXPECT_EQ(xui.elements[popup].items.size(), 3u);

  EXPECT_EQ(host->EnableMenuItem(0, 0x4444, 0), E_FAIL);
  EXPECT_EQ(host->DeleteMenu(popup, 9, MF_BYPOSITION), E_FAIL);
  EXPECT_EQ(host->SetMenuItemText(0, 0, TRUE, "x"), E_FAIL);
  EXPECT_EQ(xui_menu_append(nullptr, 0, 0, 1, "x"), 0);
  EXPECT_EQ(xui_menu_destroy(nullptr, 0), 1);

  // A popup host serves no bar, and a host without root makes no menu.
  CXuiMenuWindow other(MENU_HOST_COMMON, nullptr, nullptr, main, 0);
  HXUIOBJ none = 1;
  EXPECT_EQ(other.GetMenuBar(&none), E_FAIL);
  EXPECT_EQ(none, 0u);
  EXPECT_EQ(other.CreateMenu(&none), E_FAIL);
}

TEST_F(MenuBarTest, LiveChangesReachTheBarAtOnce) {
  const HXUIOBJ view = xui.elements[bar].items[1].sub;  // 0x1005
  const std::size_t before = xui.elements[view].items.size();
  const UINT id = Api_Menu_Append(0x1005, 0, "Late", &PlainCallback);
  ASSERT_EQ(xui.elements[view].items.size(), before + 1);
  EXPECT_EQ(xui.elements[view].items.back().id, id);
  EXPECT_EQ(xui.elements[view].items.back().data, reinterpret_cast<void*>(&PlainCallback));
  EXPECT_EQ(menu_attribute_set(id, MENU_FLAG_GRAYED | MENU_FLAG_CHECKED), 0u);
  EXPECT_FALSE(xui.elements[view].items.back().enabled);
  EXPECT_TRUE(xui.elements[view].items.back().checked);
  EXPECT_EQ(menu_replace_text(id, "Renamed"), 0u);
  EXPECT_EQ(xui.elements[view].items.back().text, u"Renamed");
  EXPECT_EQ(menu_delete(id), 0u);
  EXPECT_EQ(xui.elements[view].items.size(), before);

  // Cut-scenes grey the whole menu and give it back.
  host->OnChainMessage(32, nullptr);
  DWORD flags = 0;
  menu_attribute_get(0x1005, &flags);
  EXPECT_EQ(flags, MENU_FLAG_GRAYED);
  EXPECT_FALSE(xui.elements[bar].items[1].enabled);
  host->OnChainMessage(33, nullptr);
  EXPECT_TRUE(xui.elements[bar].items[1].enabled);
}

TEST_F(MenuBarTest, PreTranslationGivesSystemKeysToTheOpenPopupOrTheBar) {
  const HXUIOBJ popup = xui.elements[bar].items[1].sub;
  xui.elements[popup].mnemonics.insert('W');
  xui.elements[bar].mnemonics.insert('V');
  MSG msg = {};
  msg.message = WM_KEYDOWN;
  msg.wParam = 'V';
  EXPECT_EQ(host->PreTranslateMessage(&msg), 0);  // plain keys only after CHAIN_MESSAGE 64
  host->OnChainMessage(64, nullptr);
  EXPECT_EQ(host->PreTranslateMessage(&msg), 1);
  msg.message = WM_SYSKEYDOWN;
  msg.wParam = 'Q';
  EXPECT_EQ(host->PreTranslateMessage(&msg), 0);
  xui.stack = {popup};
  msg.wParam = 'W';
  EXPECT_EQ(host->PreTranslateMessage(&msg), 1);
  msg.wParam = VK_ESCAPE;
  EXPECT_EQ(host->PreTranslateMessage(&msg), 1);
  EXPECT_TRUE(xui.stack.empty());
}

AWIND* g_windows[3];
int WindowList(AWIND** out, int capacity) {
  int n = 0;
  for (AWIND* w : g_windows)
    if (n < capacity) out[n++] = w;
  return n;
}

TEST_F(MenuBarTest, ShowingTheBarMovesDockedWindowsBelowItAndHidingMovesThemBack) {
  AWIND docked = {};
  docked.type = 1;
  docked.pixel = {10, 5, 100, 100};
  AWIND undocked = docked;
  undocked.window_flags = WF_UNDOCKED;
  AWIND lower = docked;
  lower.pixel.y = 300;
  g_windows[0] = &docked;
  g_windows[1] = &undocked;
  g_windows[2] = &lower;
  g_WindowServices.WindowListGet = &WindowList;
  Hidden();
  Key(WM_SYSKEYDOWN, VK_MENU);
  EXPECT_EQ(docked.pixel.y, 20);
  EXPECT_EQ(docked.pixel.x, 10);
  EXPECT_EQ(undocked.pixel.y, 5);
  EXPECT_EQ(lower.pixel.y, 300);
  Key(WM_SYSKEYDOWN, VK_MENU, kRepeat);  // held: hides again
  EXPECT_EQ(menu_bar_state_get(), MENUBARSTATE_NOT_VISIBLE);
  EXPECT_EQ(docked.pixel.y, 0);
  EXPECT_EQ(lower.pixel.y, 300);
}

TEST_F(MenuBarTest, TheSlotsReachTheBar) {
  MSG msg = {};
  msg.message = WM_SYSKEYDOWN;
  msg.wParam = VK_MENU;
  Hidden();
  ASSERT_NE(g_ShellServices.MenuBarPreTranslate, nullptr);
  EXPECT_EQ(g_ShellServices.MenuBarPreTranslate(&msg), 1);
  EXPECT_TRUE(XuiMainMenu_IsShown());
  ASSERT_NE(g_ShellServices.MenuAttributeSet, nullptr);
  EXPECT_EQ(g_ShellServices.MenuAttributeSet(0x1501, MENU_FLAG_CHECKED), 0);
  EXPECT_EQ(g_XuiServices.XuiMainMenuGetHostWindow(), host);
  g_XuiServices.XuiMainMenuInitialStateSet(false);
  EXPECT_FALSE(XuiMainMenu_IsShown());
  EXPECT_EQ(menu_bar_state_get(), MENUBARSTATE_NOT_VISIBLE);
}

// The in-game window a host wraps, as the XUI integration would give it.
class FakeBase : public ISimXUIWindow {
 public:
  FakeBase(HWND hwnd, HXUIOBJ root) : m_hwnd(hwnd), m_root(root) {}
  HWND GetHWND() override { return m_hwnd; }
  AWIND* GetWindowRecord() override { return &record; }
  AWIND record = {};
  HXUIOBJ GetRootElement() override { return m_root; }
  void Destroy() override { ++destroyed; }
  std::uint32_t GetFlags() override { return 0; }
  bool CanTakeFocus() override { return false; }
  void TakeFocus() override {}
  HWND m_hwnd;
  HXUIOBJ m_root;
  int destroyed = 0;
};
FakeBase* g_base = nullptr;
std::string g_title;

TEST_F(MenuBarTest, HostWindowsAreMadeThroughTheXuiWindowAndFoundFromAnyWindowOfTheirTree) {
  TScopedServices<DialogsServices> dialogs(g_DialogsServices);
  ozv_test::ReportCapture capture;
  HWND other = top("Tool");
  HWND inner = WinTest::child(other, {0, 0, 10, 10});
  EXPECT_EQ(XuiMenu_CreateHostWindow(MENU_HOST_COMMON, other), nullptr);  // no XUI windows yet
  FakeBase base(WinTest::child(other, {0, 0, 50, 50}), xui.NewRoot(50, 50));
  g_base = &base;
  static SIMXUI_CREATE_PARAMS seen;
  g_DialogsServices.SimXUIWindowCreate = [](const SIMXUI_CREATE_PARAMS* params) -> ISimXUIWindow* {
    g_title = params->szTitle;
    seen = *params;
    return g_base;
  };
  CXuiMenuWindow* common = XuiMenuCommon_CreateHostWindow(other, MENU_HOST_FLOAT);
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(g_title, "Menu of Tool");
  EXPECT_EQ(seen.dwMask, 63u);
  EXPECT_EQ(seen.hwndParent, other);
  EXPECT_EQ(seen.dwWindowFlags, 0x830E4000u);
  EXPECT_EQ(seen.dwLayer, 0x6000u);
  EXPECT_EQ(XuiMenu_HostWindowFromHWND(inner), common);
  EXPECT_EQ(XuiMenu_HostWindowFromHWND(nullptr), host);
  EXPECT_EQ(XuiMenu_WindowOfHost(inner), &base.record);
  EXPECT_EQ(XuiMenu_WindowOfHost(main), nullptr);  // the bar's host has no popup window
  // The host hears CHAIN_MESSAGE.
  chain_broadcast(CHAIN_MESSAGE, 64, nullptr);
  EXPECT_TRUE(menu_bar_keyboard_menu_get());
  XuiMenu_DestroyHostWindow(common);
  EXPECT_EQ(base.destroyed, 1);
  EXPECT_EQ(XuiMenu_HostWindowFromHWND(inner), nullptr);
  // The main host is made once, over the main window.
  FakeBase mainBase(WinTest::child(main, {0, 0, 50, 50}), xui.NewRoot(50, 50));
  g_base = &mainBase;
  XuiMainMenu_HostSet(nullptr);
  CXuiMenuWindow* made = XuiMainMenu_CreateHostWindow();
  EXPECT_EQ(g_title, "Menu of main window");
  EXPECT_EQ(XuiMainMenu_CreateHostWindow(), made);
  XuiMenu_DestroyHostWindow(made);
  XuiMainMenu_HostSet(host);
  EXPECT_EQ(capture.assertions(), 0);
}

}  // namespace

namespace {

class MenuHostWindowTest : public MenuBarTest {
  TScopedServices<DialogsServices> m_dialogsServices{g_DialogsServices, {}};

 protected:
  void SetUp() override {
    MenuBarTest::SetUp();
    win::ShowWindow(main, SW_SHOWNA);  // the window beneath is found among visible windows
    beneath = child(main, {0, 0, 300, 200});
    hostWnd = child(main, {0, 0, 300, 200});
    windowHost = new CXuiMenuWindow(MENU_HOST_COMMON, nullptr, hostWnd, main, xui.NewRoot(300, 200));
    // The host window lets the mouse through where no menu is, as its
    // procedure would.
    win_test::recorder().answer = [this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
      return hwnd == hostWnd && msg == WM_NCHITTEST && windowHost->SubclassWndProc(hwnd, msg, wParam, lParam, result);
    };
    handled = FALSE;
    g_DialogsServices.SimXUIWindowProcessMouse = [](HXUIOBJ, const MSG* m) -> BOOL {
      processed.push_back(m->message);
      return handled;
    };
    processed.clear();
  }
  void TearDown() override {
    win_test::recorder().answer = nullptr;
    delete windowHost;
    MenuBarTest::TearDown();
  }
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam, bool* answered) {
    LRESULT result = 0x1234;
    *answered = windowHost->SubclassWndProc(hostWnd, msg, wParam, lParam, &result);
    return result;
  }
  static inline BOOL handled = FALSE;
  static inline std::vector<UINT> processed;
  HWND beneath = nullptr;
  HWND hostWnd = nullptr;
  CXuiMenuWindow* windowHost = nullptr;
};

TEST_F(MenuHostWindowTest, AClickOutsideAnOpenMenuClosesItAndReachesTheWindowBeneath) {
  xui.stack = {bar};
  win_test::recorder().clear();
  bool answered = false;
  EXPECT_EQ(Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 30), &answered), 0);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(xui.stack.empty());
  win_test::Seen click = {};
  ASSERT_TRUE(win_test::recorder().last(beneath, WM_LBUTTONDOWN, &click));
  EXPECT_EQ(click.lParam, MAKELPARAM(40, 30));
  EXPECT_EQ(click.wParam, static_cast<WPARAM>(MK_LBUTTON));
  // A click the menus take goes nowhere else.
  handled = TRUE;
  win_test::recorder().clear();
  xui.stack = {bar};
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 30), &answered);
  EXPECT_TRUE(answered);
  EXPECT_EQ(xui.stack.size(), 1u);
  EXPECT_EQ(win_test::recorder().count(beneath, WM_LBUTTONDOWN), 0);
}

TEST_F(MenuHostWindowTest, MouseMessagesShowAHiddenCursorAndGoToTheXuiTree) {
  cursor_hide_countdown = -1;
  win_test::recorder().clear();
  bool answered = true;
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), &answered);
  EXPECT_FALSE(answered);  // nothing took it: the wrapped window sees it
  EXPECT_EQ(cursor_hide_countdown, 100);
  EXPECT_EQ(win_test::recorder().count(hostWnd, WM_SETCURSOR), 1);
  Send(WM_MOUSELEAVE, 0, 0, &answered);
  Send(WM_RBUTTONUP, 0, MAKELPARAM(5, 5), &answered);
  EXPECT_TRUE(answered);
  EXPECT_EQ(processed, (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSELEAVE, WM_RBUTTONUP}));
  EXPECT_EQ(win_test::recorder().count(hostWnd, WM_SETCURSOR), 1);
  cursor_hide_countdown = 0;
}

TEST_F(MenuHostWindowTest, HitTestsAnswerTheElementsCodeOrLetTheMouseThrough) {
  RECT rect = {};
  win::GetWindowRect(hostWnd, &rect);
  const LPARAM inside = MAKELPARAM(rect.left + 12, rect.top + 7);
  bool answered = false;
  EXPECT_EQ(Send(WM_NCHITTEST, 0, inside, &answered), HTTRANSPARENT);
  EXPECT_TRUE(answered);
  EXPECT_EQ(xui.hitPoint.x, 12);
  EXPECT_EQ(xui.hitPoint.y, 7);
  xui.hitElement = bar;
  xui.hitCode = HTCLIENT;
  EXPECT_EQ(Send(WM_NCHITTEST, 0, inside, &answered), HTCLIENT);
  Send(WM_NCHITTEST, 0, MAKELPARAM(rect.right + 5, rect.top), &answered);
  EXPECT_FALSE(answered);
  EXPECT_EQ(Send(WM_NCLBUTTONDOWN, HTCLIENT, 0, &answered), 0);
  EXPECT_TRUE(answered);
  Send(WM_NCLBUTTONDOWN, HTCAPTION, 0, &answered);
  EXPECT_FALSE(answered);
  // The root follows the window's size.
  Send(WM_SIZE, 0, MAKELPARAM(320, 240), &answered);
  EXPECT_EQ(xui.elements[windowHost->GetRoot()].width, 320.0f);
  EXPECT_EQ(xui.elements[windowHost->GetRoot()].height, 240.0f);
}

TEST_F(MenuHostWindowTest, TheMainHostsWindowFollowsTheXuiFocus) {
  XuiMainMenu_HostSet(nullptr);
  CXuiMenuWindow main2(MENU_HOST_MAIN, nullptr, hostWnd, main, root);
  XuiMainMenu_HostSet(&main2);
  win::SetFocus(main);
  XuiMenu_FocusChanged(0, bar);
  EXPECT_EQ(win::GetFocus(), hostWnd);
  XuiMenu_FocusChanged(bar, 0);
  EXPECT_EQ(win::GetFocus(), main);
  XuiMenu_FocusChanged(0, 0x9999);  // outside the tree: left alone
  EXPECT_EQ(win::GetFocus(), main);
  XuiMainMenu_HostSet(host);
}

}  // namespace
