#include "core/src/controls/controlsdlg.h"

#include "core/src/controls/calibratedlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/api/chain/chain.h"
#include "core/src/controls/controls_services.h"
#include "core/src/controls/controlsdata.h"
#include "core/src/controls/eventids.h"
#include "core/src/controls/keytokens.h"
#include "core/src/dialogs/dialogs_services.h"
#include "tests/core/src/controls/assign_view_double.h"
#include "tests/core/src/controls/joystick_fixture.h"

namespace ozv_controls_test {
namespace {

// The test's own events (fixed ids in the dynamic range), with descriptions
// and flags of its choosing.
constexpr std::uint32_t kE1 = 0x3F001, kE2 = 0x3F002, kE3 = 0x3F003, kE4 = 0x3F004, kE5 = 0x3F005;
constexpr std::uint32_t kNormalKey = 0x4 | 0x80000;  // normal key, basic category
constexpr std::uint32_t kSlewKey = 0x8;
constexpr std::uint32_t kNormalAxis = 0x1;

std::vector<DWORD>& messages() {
  static std::vector<DWORD> m;
  return m;
}
void record_message(DWORD code, void*) { messages().push_back(code); }
std::vector<DWORD>& commands() {
  static std::vector<DWORD> c;
  return c;
}

KBDKEYEVT rec(const char* text, std::uint32_t down, std::uint32_t up, std::uint32_t flags = 0) {
  KBDKEYEVT e{};
  EXPECT_EQ(KeyTokens_StringToKBDKEYEVT(text, &e), 1) << text;
  e.down_event = down;
  e.down_value = down ? 7 : 0;
  e.up_event = up;
  e.up_value = up ? 9 : 0;
  e.flags = flags;
  return e;
}

std::vector<KBDKEYEVT> records_of(IControlsMap* map) {
  std::vector<KBDKEYEVT> out;
  KBDKEYEVT e{};
  for (HRESULT hr = map->GetKeyEvent(1, &e); hr == S_OK; hr = map->GetKeyEvent(0, &e)) out.push_back(e);
  return out;
}

bool same(const KBDKEYEVT& a, const KBDKEYEVT& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class ControlsDlgTest : public JoystickTest {
 protected:
  void SetUp() override {
    JoystickTest::SetUp();
    messages().clear();
    commands().clear();
    chain_insert(CHAIN_MESSAGE, &record_message);
    controls_dlg_command_sender_set_for_tests([](DWORD c) { commands().push_back(c); });
    add_events({{kE1, "Zulu", kNormalKey}, {kE2, "Alpha", kNormalKey}, {kE3, "Roll", kNormalAxis},
                {kE4, "Slew thing", kSlewKey}, {kE5, "Hat look", kNormalKey}});
    m_main = keyboard("KEYBOARD_MAIN");
    m_slew = keyboard("KEYBOARD_SLEW", ICONTROLSMAP_MODE_SLEW);
  }
  void TearDown() override {
    controls_dlg_command_sender_set_for_tests(nullptr);
    chain_delete(CHAIN_MESSAGE, &record_message);
    m_events.reset();
    m_main.reset();
    m_slew.reset();
    JoystickTest::TearDown();
  }

  struct Ev {
    std::uint32_t id;
    const char* text;
    std::uint32_t flags;
  };
  void add_events(const std::vector<Ev>& events) {
    m_events.reset();
    IControlsData* d = nullptr;
    ASSERT_EQ(IControlsData_New(&d), S_OK);
    m_events.reset(d);
    for (const Ev& e : events) {
      void* block = nullptr;
      memory_alloc(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(std::strlen(e.text) + 1), &block, 0);
      std::memcpy(block, e.text, std::strlen(e.text) + 1);
      ControlsDataRecord r = {e.id, reinterpret_cast<std::uintptr_t>(block), nullptr, e.flags};
      ASSERT_EQ(d->AddDynamic(&r, 1), S_OK);
    }
  }

  // The test's records use events without tokens: never saved.
  static void init() {
    joystick_init();
    for (int i = 0; i < joystick_count(); ++i) joystick_get(i)->m_saveOnRelease = false;
  }
  static void stick() {
    attach("Stick", 1);
    init();
  }

  // The page's rows of the test's own events: (event, column texts).
  static std::vector<std::pair<std::uint32_t, std::vector<std::string>>> own_rows(const CAssignDlg& page, int columns) {
    std::vector<std::pair<std::uint32_t, std::vector<std::string>>> out;
    for (std::size_t i = 0; i < page.Rows().size(); ++i) {
      if (page.Rows()[i].event_id < kE1 || page.Rows()[i].event_id > kE5) continue;
      std::vector<std::string> cells;
      for (int c = 0; c < columns; ++c) cells.push_back(page.CellText(i, c));
      out.emplace_back(page.Rows()[i].event_id, cells);
    }
    return out;
  }
  static int row_of(const CAssignDlg& page, std::uint32_t event) {
    for (std::size_t i = 0; i < page.Rows().size(); ++i)
      if (page.Rows()[i].event_id == event) return static_cast<int>(i);
    return -1;
  }
  static std::string text_of(const KBDKEYEVT& e) {
    char t[256] = "";
    IControlsMap_KeysToString(e, t, sizeof t);
    return t;
  }

  std::unique_ptr<IControlsData> m_events;
  std::unique_ptr<IControlsMap> m_main, m_slew;
};

TEST_F(ControlsDlgTest, PressAndReleaseOfOneKeyShowTwoRowsAndAreOneRecordAfterOk) {
  struct Case {
    const char* name;
    std::vector<KBDKEYEVT> live;
    std::vector<std::pair<std::uint32_t, std::string>> rows;  // event, key cell
  };
  const KBDKEYEVT split = rec("A", kE1, kE2);
  const KBDKEYEVT fixed = rec("B", kE1, kE2, KBDKEYEVT_FIXED);
  const Case cases[] = {
      {"press and release on two events", {split}, {{kE2, "^ " + text_of(split)}, {kE5, ""}, {kE1, "  " + text_of(split)}}},
      {"a fixed record keeps both halves", {fixed}, {{kE2, "  " + text_of(fixed)}, {kE5, ""}, {kE1, "  " + text_of(fixed)}}},
      {"press only", {rec("C", kE1, 0)}, {{kE2, ""}, {kE5, ""}, {kE1, "  " + text_of(rec("C", kE1, 0))}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_main->Clear();
    for (const KBDKEYEVT& e : c.live) m_main->Register(e);
    {
      CControlsDlg dlg(m_main.get(), m_slew.get());
      AssignViewDouble view;
      CAssignDlg page(&dlg, ASSIGN_MODE_BUTTONS, &view);
      page.Data2Dialog();
      std::vector<std::pair<std::uint32_t, std::string>> rows;
      for (const auto& [event, cells] : own_rows(page, 2)) rows.emplace_back(event, cells[1]);
      EXPECT_EQ(rows, c.rows);
      dlg.Dialog2Data();
    }
    const std::vector<KBDKEYEVT> after = records_of(m_main.get());
    ASSERT_EQ(after.size(), c.live.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(same(after[i], c.live[i])) << i;
  }
  EXPECT_EQ(commands(), (std::vector<DWORD>{0x20027, 0x20027, 0x20027}));
  EXPECT_EQ(std::count(messages().begin(), messages().end(), CONTROLS_DLG_MSG_CLOSED), 3);
}

TEST_F(ControlsDlgTest, CancelLeavesLiveMapsControllerRecordsAndSavedDocumentsAsTheyWere) {
  stick();
  JOYSTICK_DEVICE* d = joystick_get(joystick_count() - 1);
  ASSERT_NE(d, nullptr);
  d->m_map[0].button_down_event[3] = kE1;
  d->m_map[0].button_down_repeat[3] = 1;
  d->m_map[0].axis_event[0] = kE3;
  d->m_map[0].axis_scale[0] = 100;
  m_main->Register(rec("A", kE1, kE2));
  m_slew->Register(rec("S", kE4, 0));
  const JOYMAP before[2] = {d->m_map[0], d->m_map[1]};
  const auto mainBefore = records_of(m_main.get()), slewBefore = records_of(m_slew.get());
  auto files = [this] {
    std::map<std::string, std::string> out;
    if (std::filesystem::exists(user()))
      for (const auto& f : std::filesystem::recursive_directory_iterator(user()))
        if (f.is_regular_file()) out[f.path().string()] = read(f.path());
    return out;
  };
  const auto filesBefore = files();
  {
    CControlsDlg dlg(m_main.get(), m_slew.get());
    AssignViewDouble view;
    CAssignDlg buttons(&dlg, ASSIGN_MODE_BUTTONS, &view);
    buttons.Data2Dialog();
    const int row = row_of(buttons, kE1);
    ASSERT_GE(row, 0);
    buttons.SetRepeat(static_cast<std::size_t>(row), 0);
    view.selection["lvButtons"] = row;
    buttons.OnDelete();
    buttons.OnDeleteJoy();
    CAssignDlg axes(&dlg, ASSIGN_MODE_AXES, &view);
    axes.Data2Dialog();
    axes.SetReversed(static_cast<std::size_t>(row_of(axes, kE3)), true);
  }
  EXPECT_EQ(std::memcmp(&before[0], &d->m_map[0], sizeof(JOYMAP)), 0);
  EXPECT_EQ(std::memcmp(&before[1], &d->m_map[1], sizeof(JOYMAP)), 0);
  const auto mainAfter = records_of(m_main.get()), slewAfter = records_of(m_slew.get());
  ASSERT_EQ(mainAfter.size(), mainBefore.size());
  ASSERT_EQ(slewAfter.size(), slewBefore.size());
  EXPECT_TRUE(same(mainAfter[0], mainBefore[0]));
  EXPECT_TRUE(same(slewAfter[0], slewBefore[0]));
  EXPECT_EQ(files(), filesBefore);
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(messages(), std::vector<DWORD>{CONTROLS_DLG_MSG_CLOSED});
}

TEST_F(ControlsDlgTest, RepeatSliderShowsThreeMinusTheStoredRepeatAndStoresItBack) {
  struct Case {
    std::int32_t stored;
    int shown;
    int moved;  // -1: left alone
    std::int32_t after;
  };
  const Case cases[] = {{1, 2, -1, 1}, {2, 1, -1, 2}, {0, 0, -1, 0}, {1, 2, 0, 0}, {0, 0, 1, 2}, {2, 1, 2, 1}};
  stick();
  const int slot = joystick_count() - 1;
  JOYSTICK_DEVICE* d = joystick_get(slot);
  ASSERT_NE(d, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " moved " << c.moved);
    d->m_map[0] = JOYMAP{};
    d->m_map[0].button_down_event[4] = kE1;
    d->m_map[0].button_down_repeat[4] = c.stored;
    d->m_map[0].pov_move_event[1] = kE5;
    d->m_map[0].pov_move_repeat[1] = c.stored;
    CControlsDlg dlg(m_main.get(), m_slew.get());
    AssignViewDouble view;
    CAssignDlg page(&dlg, ASSIGN_MODE_BUTTONS, &view);
    page.Data2Dialog();
    ASSERT_EQ(page.Controller(), slot);
    for (std::uint32_t event : {kE1, kE5}) {
      const auto row = static_cast<std::size_t>(row_of(page, event));
      ASSERT_TRUE(page.RepeatShown(row));
      EXPECT_EQ(page.Repeat(row), c.shown);
      if (c.moved >= 0) page.SetRepeat(row, c.moved);
    }
    dlg.Dialog2Data();
    EXPECT_EQ(d->m_map[0].button_down_repeat[4], c.after);
    EXPECT_EQ(d->m_map[0].pov_move_repeat[1], c.after);
  }
}

TEST_F(ControlsDlgTest, PagesAndDeviceListFollowTheControllers) {
  struct Case {
    const char* name;
    bool init;
    bool stick;
    std::vector<int> pages;
    int selected;
    bool deviceEnabled;
  };
  const Case cases[] = {
      {"no controller module", false, false, {0, 1}, 0, false},
      {"only the mouse pseudo-controllers", true, false, {0, 1, 2}, 0, true},
      {"a stick after them", true, true, {0, 1, 2}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    joystick_reset_for_tests();
    plat::input::VirtualJoystickDetachAll();
    if (c.stick) attach("Stick", 1);
    if (c.init) init();
    CControlsDlg dlg(m_main.get(), m_slew.get());
    EXPECT_EQ(dlg.PageKinds(), c.pages);
    AssignViewDouble view;
    CAssignDlg page(&dlg, ASSIGN_MODE_BUTTONS, &view);
    page.Data2Dialog();
    EXPECT_EQ(view.selection["cboDevice"], c.selected);
    EXPECT_EQ(view.enabled["cboDevice"], c.deviceEnabled);
    EXPECT_EQ(view.enabled["btnDeleteJoy"], c.deviceEnabled);
    if (c.init) {
      ASSERT_GE(view.combo["cboDevice"].size(), 2u);
      EXPECT_EQ(view.combo["cboDevice"][0], "Mouse Yoke");
      EXPECT_EQ(view.combo["cboDevice"][1], "Mouse Look");
    }
  }
}

TEST_F(ControlsDlgTest, PagesShowTheirOwnListAndControls) {
  CControlsDlg dlg(m_main.get(), m_slew.get());
  struct Case {
    int mode;
    bool buttons;
  };
  for (const Case& c : {Case{ASSIGN_MODE_BUTTONS, true}, Case{ASSIGN_MODE_AXES, false}}) {
    AssignViewDouble view;
    CAssignDlg page(&dlg, c.mode, &view);
    page.Data2Dialog();
    EXPECT_EQ(view.shown["lvButtons"], c.buttons);
    EXPECT_EQ(view.shown["lvAxes"], !c.buttons);
    EXPECT_EQ(view.shown["cboEventCat"], c.buttons);
    EXPECT_EQ(view.enabled["btnNew"], c.buttons);
    EXPECT_EQ(view.enabled["btnDelete"], c.buttons);
    EXPECT_TRUE(view.checked["rbtnNormal"]);
    const std::vector<std::pair<std::string, std::pair<int, int>>> items = {
        {"lvAxes", {2, ASSIGN_ID_REVERSE_CHECK}}, {"lvButtons", {3, ASSIGN_ID_REPEAT_SLIDER}}};
    EXPECT_EQ(view.items, items);
  }
}

TEST_F(ControlsDlgTest, SlewRadioListsTheSlewCategoriesAndTheSlewMap) {
  m_main->Register(rec("A", kE1, 0));
  m_slew->Register(rec("S", kE4, 0));
  CControlsDlg dlg(m_main.get(), m_slew.get());
  AssignViewDouble view;
  CAssignDlg page(&dlg, ASSIGN_MODE_BUTTONS, &view);
  page.Data2Dialog();
  EXPECT_EQ(view.combo["cboEventCat"].size(), 13u);
  EXPECT_EQ(view.combo["cboEventCat"][0], "IDS_ASSN_BASIC %s");
  EXPECT_NE(row_of(page, kE1), -1);
  EXPECT_EQ(row_of(page, kE4), -1);

  view.choose_slew(page, true);
  EXPECT_EQ(view.combo["cboEventCat"], (std::vector<std::string>{"IDS_ASSN_ALL_BTNS %s", "IDS_ASSN_VIEW %s",
                                                                  "IDS_ASSN_GENERAL %s"}));
  EXPECT_EQ(view.selection["cboEventCat"], 0);
  const auto rows = own_rows(page, 2);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].first, kE4);
  EXPECT_EQ(rows[0].second[1], "  " + text_of(rec("S", kE4, 0)));
}

TEST_F(ControlsDlgTest, RowsSortByDescriptionByteWiseAndKeepTheirOrderOnTies) {
  add_events({{kE1, "b", kNormalKey}, {kE2, "B", kNormalKey}, {kE3, "a", kNormalKey}, {kE4, "ab", kNormalKey},
              {kE5, "a", kNormalKey}});
  m_main->Register(rec("A", kE3, 0));
  m_main->Register(rec("B", kE3, 0));
  CControlsDlg dlg(m_main.get(), m_slew.get());
  AssignViewDouble view;
  CAssignDlg page(&dlg, ASSIGN_MODE_BUTTONS, &view);
  page.Data2Dialog();
  std::vector<std::pair<std::uint32_t, std::string>> order;
  for (const auto& [event, cells] : own_rows(page, 1)) order.emplace_back(event, cells[0]);
  const std::vector<std::pair<std::uint32_t, std::string>> expected = {
      {kE2, "B"}, {kE3, "a"}, {kE3, "a"}, {kE5, "a"}, {kE4, "ab"}, {kE1, "b"}};
  EXPECT_EQ(order, expected);
}

TEST_F(ControlsDlgTest, DefaultsReloadTheKeyboardMapOfTheCheckedKindThroughATemporaryMap) {
  struct Case {
    const char* name;
    bool slew;
    bool document;
    const char* assertion;
  };
  const Case cases[] = {
      {"main", false, true, nullptr},
      {"slew", true, true, nullptr},
      {"main without a document", false, false, "CAssignDlg::OnAssnBtnDefaults main keyboard load error!"},
      {"slew without a document", true, false, "CAssignDlg::OnAssnBtnDefaults slew keyboard load error!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_main->Clear();
    m_slew->Clear();
    if (!c.document) std::filesystem::remove(program() / "Standard.XML");
    auto expected = keyboard(c.slew ? "KEYBOARD_SLEW" : "KEYBOARD_MAIN",
                             c.slew ? ICONTROLSMAP_MODE_SLEW : ICONTROLSMAP_MODE_NORMAL);
    if (c.document) {
      ASSERT_EQ(expected->LoadDefault(), S_OK);
    }
    AssignKbdMap want;
    CControlsDlg::BuildKbdMap(expected.get(), &want);
    (c.slew ? m_slew : m_main)->Register(rec("Q", c.slew ? kE4 : kE1, 0));
    CControlsDlg dlg(m_main.get(), m_slew.get());
    AssignViewDouble view;
    CAssignDlg page(&dlg, ASSIGN_MODE_BUTTONS, &view);
    page.Data2Dialog();
    if (c.slew) view.choose_slew(page, true);
    std::optional<ozv_test::ExpectReports> reports;
    if (c.assertion) reports.emplace(std::vector<ozv_test::ExpectedReport>{{DEBUGR_LEVEL_ASSERT, c.assertion}});
    page.OnAssnBtnDefaults();
    const AssignKbdMap& got = dlg.KbdMap(c.slew);
    EXPECT_EQ(got.size(), want.size());
    EXPECT_EQ(got.size() > 0, c.document);
    EXPECT_EQ(got.count(c.slew ? kE4 : kE1), 0u);
  }
}

TEST_F(ControlsDlgTest, AxisRowsReverseByTheScaleSignAndDeleteTheirInput) {
  stick();
  JOYSTICK_DEVICE* d = joystick_get(joystick_count() - 1);
  d->m_map[0].axis_event[2] = kE3;
  d->m_map[0].axis_scale[2] = -64;
  CControlsDlg dlg(m_main.get(), m_slew.get());
  AssignViewDouble view;
  CAssignDlg page(&dlg, ASSIGN_MODE_AXES, &view);
  page.Data2Dialog();
  const int row = row_of(page, kE3);
  ASSERT_GE(row, 0);
  const auto r = static_cast<std::size_t>(row);
  char name[64];
  d->joystick_code_to_string(AXIS_MIN + 2, name, sizeof name);
  EXPECT_EQ(page.CellText(r, 1), std::string("   ") + name);
  EXPECT_TRUE(page.ReverseShown(r));
  EXPECT_TRUE(page.Reversed(r));
  page.SetReversed(r, false);
  EXPECT_EQ(dlg.WorkingMap(page.Controller(), false)->axis_scale[2], 64);
  view.selection["lvAxes"] = row;
  page.OnDeleteJoy();
  EXPECT_EQ(page.CellText(r, 1), " ");
  EXPECT_FALSE(page.ReverseShown(r));
  dlg.Dialog2Data();
  EXPECT_EQ(d->m_map[0].axis_event[2], 0u);
  EXPECT_EQ(d->m_map[0].axis_scale[2], 64);
}

TEST_F(ControlsDlgTest, ButtonCellMarksAReleaseAssignmentAndHasNoSlider) {
  stick();
  JOYSTICK_DEVICE* d = joystick_get(joystick_count() - 1);
  d->m_map[0].button_up_event[5] = kE2;
  d->m_map[0].button_down_event[6] = kE1;
  CControlsDlg dlg(m_main.get(), m_slew.get());
  AssignViewDouble view;
  CAssignDlg page(&dlg, ASSIGN_MODE_BUTTONS, &view);
  page.Data2Dialog();
  char up[64], down[64];
  d->joystick_code_to_string(BUTTON_MIN + 5, up, sizeof up);
  d->joystick_code_to_string(BUTTON_MIN + 6, down, sizeof down);
  const auto release = static_cast<std::size_t>(row_of(page, kE2));
  const auto press = static_cast<std::size_t>(row_of(page, kE1));
  EXPECT_EQ(page.CellText(release, 2), std::string(" ^ ") + up);
  EXPECT_EQ(page.CellText(press, 2), std::string("   ") + down);
  EXPECT_FALSE(page.RepeatShown(release));
  EXPECT_TRUE(page.RepeatShown(press));
}

TEST_F(ControlsDlgTest, AControllerRecordTheDeviceHoldsIsNotOverwritten) {
  stick();
  JOYSTICK_DEVICE* d = joystick_get(joystick_count() - 1);
  d->m_map[0].map_word = 1;
  d->m_map[0].button_down_event[0] = kE1;
  d->m_map[1].button_down_event[0] = kE4;
  d->m_lastSent[0] = 5;
  {
    CControlsDlg dlg(m_main.get(), m_slew.get());
    dlg.WorkingMap(joystick_count() - 1, false)->button_down_event[0] = 0;
    dlg.WorkingMap(joystick_count() - 1, true)->button_down_event[0] = 0;
    dlg.Dialog2Data();
  }
  EXPECT_EQ(d->m_map[0].button_down_event[0], kE1);
  EXPECT_EQ(d->m_map[1].button_down_event[0], 0u);
  EXPECT_EQ(d->m_lastSent[0], JOYSTICK_NO_VALUE);
}

TEST_F(ControlsDlgTest, MenuCommandWithoutTheDialogKitReportsItAndOpensNothing) {
  ASSERT_EQ(g_DialogsServices.ControlsDlg, nullptr);
  ASSERT_NE(g_ControlsServices.ControlsDialogCommand, nullptr);
  ozv_test::ExpectReports reports({{DEBUGR_LEVEL_ERROR, "image-skinned dialog kit"}});
  g_ControlsServices.ControlsDialogCommand();
  EXPECT_TRUE(messages().empty());
}

constexpr LPARAM kRepeatBit = 1 << 30;

// Types keys into a hot-key control: '+' before a key presses it, '-' lets
// it go; letters are their virtual keys.
void type(RAzIraVer& h, const std::vector<std::pair<char, std::uint32_t>>& strokes) {
  for (const auto& [what, vk] : strokes) {
    if (what == '+')
      h.KeyDown(vk, 0);
    else if (what == 'r')
      h.KeyDown(vk, kRepeatBit);
    else
      h.KeyUp(vk, 0);
  }
}

TEST_F(ControlsDlgTest, HotKeyControlRecordsOneOrTwoKeysWithTheirModifiers) {
  struct Case {
    const char* name;
    std::uint32_t classes;
    std::vector<std::pair<char, std::uint32_t>> strokes;
    std::uint32_t key0, key1, modifiers;
    int count;
    int beeps;
  };
  const Case cases[] = {
      {"A then B before release", 0x4, {{'+', 'A'}, {'+', 'B'}, {'-', 'B'}, {'-', 'A'}}, 'A', 'B', 0, 2, 0},
      {"A alone on release", 0x4, {{'+', 'A'}, {'-', 'A'}}, 'A', 0, 0, 2, 0},
      {"auto-repeat records nothing", 0x4, {{'+', 'A'}, {'r', 'A'}, {'r', 'A'}, {'-', 'A'}}, 'A', 0, 0, 2, 0},
      {"Ctrl and Shift belong to the combination", 0x4,
       {{'+', VK_CONTROL}, {'+', VK_SHIFT}, {'+', 'A'}, {'-', 'A'}}, 'A', 0, KEY_MOD_CTRL | KEY_MOD_SHIFT, 2, 0},
      {"a modifier let go before the key", 0x4, {{'+', VK_SHIFT}, {'-', VK_SHIFT}, {'+', 'A'}, {'-', 'A'}}, 'A', 0, 0,
       2, 0},
      {"Alt is ignored", 0x4, {{'+', VK_MENU}, {'+', 'A'}, {'-', 'A'}}, 'A', 0, 0, 2, 0},
      {"keypad 7 with Num Lock is Num_7 without SHIFT", 0x4, {{'+', 103}, {'-', 103}}, 36, 0, 0, 2, 0},
      {"Tab is recorded like a key", 0x4, {{'+', VK_TAB}, {'-', VK_TAB}}, VK_TAB, 0, 0, 2, 0},
      {"keys after completion are ignored", 0x4, {{'+', 'A'}, {'-', 'A'}, {'+', 'B'}}, 'A', 0, 0, 2, 0},
      {"a release of a key pressed before records nothing", 0x4, {{'-', 'A'}}, 0, 0, 0, 0, 0},
      {"an axis event takes no keys and beeps", 0x1, {{'+', 'A'}, {'-', 'A'}}, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAzIraVer h;
    h.SetClasses(c.classes);
    type(h, c.strokes);
    EXPECT_EQ(h.m_nKeyCode[0], c.key0);
    EXPECT_EQ(h.m_nKeyCode[1], c.key1);
    EXPECT_EQ(h.m_modifiers, c.modifiers);
    EXPECT_EQ(h.m_count, c.count);
    EXPECT_EQ(h.m_beeps, c.beeps);
  }
  EXPECT_STREQ(KeyTokens_KeyName(36), "Num_7");
}

TEST_F(ControlsDlgTest, HotKeyControlSwallowsOneHelpRequestAfterF1AndPassesEscWithoutKeys) {
  RAzIraVer h;
  h.SetClasses(0x4);
  EXPECT_FALSE(h.HelpRequest());
  h.KeyDown(VK_F1, 0);
  EXPECT_EQ(h.m_nKeyCode[0], static_cast<std::uint32_t>(VK_F1));
  EXPECT_TRUE(h.HelpRequest());
  EXPECT_FALSE(h.HelpRequest());
  h.KeyUp(VK_F1, 0);
  EXPECT_FALSE(h.KeyDown(VK_TAB, 0));  // complete: Tab moves the focus
  h.Clear();
  EXPECT_EQ(h.m_count, 0);
  RAzIraVer axis;
  axis.SetClasses(0x1);
  EXPECT_FALSE(axis.KeyDown(VK_ESCAPE, 0));
}

// Random key streams never leave more than two keys, nor keys beside a
// controller input.
TEST_F(ControlsDlgTest, HotKeyControlHoldsAtMostTwoKeysAndNeverKeysWithAnInput) {
  std::mt19937 random(1234);
  const std::uint32_t keys[] = {'A', 'B', VK_SHIFT, VK_CONTROL, VK_MENU, VK_TAB, VK_F1, 103, 0x01, 0x02, VK_ESCAPE};
  for (int run = 0; run < 300; ++run) {
    RAzIraVer h;
    h.SetClasses(run % 7 == 0 ? 0x1 : 0x4);
    for (int step = 0; step < 24; ++step) {
      const std::uint32_t vk = keys[random() % std::size(keys)];
      switch (random() % 5) {
        case 0: h.KeyDown(vk, 0); break;
        case 1: h.KeyDown(vk, kRepeatBit); break;
        case 2: h.KeyUp(vk, 0); break;
        case 3: if (random() % 4 == 0) h.SetJoyCode(BUTTON_MIN + random() % 3); break;
        default: if (random() % 8 == 0) h.Clear(); break;
      }
      h.HelpRequest();
      ASSERT_LE(h.m_count, 2);
      ASSERT_TRUE(h.m_nKeyCode[1] == 0 || h.m_nKeyCode[0] != 0);
      ASSERT_TRUE(h.m_nJoyCode == 0 || (h.m_nKeyCode[0] == 0 && h.m_nKeyCode[1] == 0)) << run << " " << step;
    }
  }
}

class KeyAssignTest : public ControlsDlgTest {
 protected:
  // A buttons page on the "all buttons" category.
  struct Page {
    CControlsDlg dlg;
    AssignViewDouble view;
    CAssignDlg page{&dlg, ASSIGN_MODE_BUTTONS, &view};
    Page(IControlsMap* main, IControlsMap* slew) : dlg(main, slew) {
      page.Data2Dialog();
      view.selection["cboEventCat"] = 1;
      page.OnCategoryChanged();
    }
  };
  static void enter(CAssignKeyDlg& d, std::uint32_t vk) {
    d.m_hotkey.KeyDown(vk, 0);
    d.m_hotkey.KeyUp(vk, 0);
    d.Check();
  }
};

TEST_F(KeyAssignTest, KeysAreTakenFromTheirOwnerSharedByDirectionOrLeftAlone) {
  struct Case {
    const char* name;
    std::uint32_t row;
    bool up;
    std::uint32_t vk;
    std::string prompt;
    std::vector<KBDKEYEVT> after;
  };
  const Case cases[] = {
      {"a key on another event's press", kE2, false, 'A', "IDS_ASSN_CURRENT Zulu", {rec("A", kE2, 0)}},
      {"the same key on release of another event", kE2, true, 'A', "IDS_ASSN_FREE %s", {rec("A", kE1, kE2)}},
      {"the row's own key", kE1, false, 'A', "IDS_ASSN_SAME Zulu", {rec("A", kE1, 0)}},
      {"a free key", kE2, false, 'B', "IDS_ASSN_FREE %s", {rec("A", kE1, 0), rec("B", kE2, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_main->Clear();
    m_main->Register(rec("A", kE1, 0));
    {
      Page p(m_main.get(), m_slew.get());
      int row = row_of(p.page, c.row);
      ASSERT_GE(row, 0);
      CAssignKeyDlg d(&p.page, row, c.row == kE1 ? 0 : 1, &p.view);
      d.Data2Dialog();
      p.view.checked["chkUp"] = c.up;
      enter(d, c.vk);
      EXPECT_EQ(p.view.text["lblPrompt"], c.prompt);
      d.Dialog2Data();
      p.dlg.Dialog2Data();
    }
    std::vector<KBDKEYEVT> after = records_of(m_main.get());
    ASSERT_EQ(after.size(), c.after.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
      KBDKEYEVT want = c.after[i];
      EXPECT_EQ(after[i].key0, want.key0) << i;
      EXPECT_EQ(after[i].down_event, want.down_event) << i;
      EXPECT_EQ(after[i].up_event, want.up_event) << i;
    }
  }
}

TEST_F(KeyAssignTest, HatsOfViewEventsGetTheirReleaseAndHatEventsTheContinuousFlag) {
  stick();
  const int slot = joystick_count() - 1;
  struct Case {
    std::uint32_t event;
    std::uint32_t release;
    std::uint32_t continuous;
  };
  for (const Case& c : {Case{KEY_VIEW_LEFT, KEY_VIEW_RESET, 0}, Case{KEY_PAN_VIEW, 0, 1},
                        Case{KEY_PAN_LEFT, KEY_PAN_RESET_COCKPIT, 0}}) {
    SCOPED_TRACE(c.event);
    joystick_get(slot)->m_map[0] = JOYMAP{};
    Page p(m_main.get(), m_slew.get());
    const int row = row_of(p.page, c.event);
    ASSERT_GE(row, 0);
    CAssignKeyDlg d(&p.page, row, 0, &p.view);
    d.Data2Dialog();
    d.Timer(true, false, false, [](int) -> std::uint32_t { return POV_MIN + 1; });
    EXPECT_EQ(p.view.text["lblPrompt"], "IDS_ASSN_FREE %s");
    d.Dialog2Data();
    const JOYMAP* m = p.dlg.WorkingMap(slot, false);
    EXPECT_EQ(m->pov_move_event[1], c.event);
    EXPECT_EQ(m->pov_release_event[1], c.release);
    EXPECT_EQ(m->pov_continuous[1], c.continuous);
    EXPECT_EQ(p.dlg.JoyCode(c.event), POV_MIN + 1);
  }
}

TEST_F(KeyAssignTest, AStickMovedWhileShiftOrCtrlIsHeldIsNotRecorded) {
  stick();
  Page p(m_main.get(), m_slew.get());
  CAssignKeyDlg d(&p.page, row_of(p.page, kE1), 0, &p.view);
  d.Data2Dialog();
  static int asked;
  asked = 0;
  auto detect = [](int) -> std::uint32_t {
    ++asked;
    return BUTTON_MIN + 2;
  };
  d.Timer(true, false, true, detect);
  d.Timer(true, true, false, detect);
  d.Timer(false, false, false, detect);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(d.m_hotkey.m_nJoyCode, 0u);
  d.Timer(true, false, false, detect);
  EXPECT_EQ(d.m_hotkey.m_nJoyCode, static_cast<std::uint32_t>(BUTTON_MIN + 2));
  d.Dialog2Data();
  EXPECT_EQ(p.dlg.WorkingMap(p.page.Controller(), false)->button_down_event[2], kE1);
}

TEST_F(KeyAssignTest, AButtonTakenFromAnotherEventLeavesItWithout) {
  stick();
  const int slot = joystick_count() - 1;
  joystick_get(slot)->m_map[0] = JOYMAP{};
  joystick_get(slot)->m_map[0].button_down_event[3] = kE1;
  Page p(m_main.get(), m_slew.get());
  CAssignKeyDlg d(&p.page, row_of(p.page, kE2), 0, &p.view);
  d.Data2Dialog();
  d.Timer(true, false, false, [](int) -> std::uint32_t { return BUTTON_MIN + 3; });
  EXPECT_EQ(p.view.text["lblPrompt"], "IDS_ASSN_CURRENT Zulu");
  d.Dialog2Data();
  const JOYMAP* m = p.dlg.WorkingMap(slot, false);
  EXPECT_EQ(m->button_down_event[3], kE2);
  EXPECT_EQ(p.dlg.JoyCode(kE1), 0u);
  EXPECT_EQ(p.dlg.JoyCode(kE2), static_cast<std::uint32_t>(BUTTON_MIN + 3));
}

TEST_F(ControlsDlgTest, CalibrationListsAxesWithEventsAndPicksSimpleWhenUniform) {
  stick();
  const int slot = joystick_count() - 1;
  struct Axis {
    int n;
    std::int32_t scale, null;
  };
  struct Case {
    const char* name;
    std::vector<Axis> axes;
    std::vector<int> listed;
    bool simple;
  };
  const Case cases[] = {
      {"no axis events", {}, {}, true},
      {"equal magnitudes, one reversed", {{0, 100, 5}, {3, -100, 5}}, {0, 3}, true},
      {"different null zones", {{1, 100, 5}, {2, 100, 6}}, {1, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JOYMAP& m = joystick_get(slot)->m_map[0];
    m = JOYMAP{};
    for (const Axis& a : c.axes) {
      m.axis_event[a.n] = kE3;
      m.axis_scale[a.n] = a.scale;
      m.axis_null_zone[a.n] = a.null;
    }
    CControlsDlg dlg(m_main.get(), m_slew.get());
    AssignViewDouble view;
    CCalibrateDlg page(&dlg, &view);
    page.Data2Dialog();
    EXPECT_EQ(page.Controller(), slot);
    EXPECT_EQ(page.Axes(), c.listed);
    EXPECT_EQ(view.checked["rbtnSimple"], c.simple);
    EXPECT_EQ(view.shown["lvAxes"], !c.simple);
    if (c.simple && !c.axes.empty()) {
      EXPECT_EQ(view.slider["slidAllAxes"], 100);
    }
  }
}

TEST_F(ControlsDlgTest, CalibrationSlidersKeepReverseFlagsAndOkCopiesThemToSlew) {
  stick();
  const int slot = joystick_count() - 1;
  JOYSTICK_DEVICE* d = joystick_get(slot);
  d->m_map[0] = d->m_map[1] = JOYMAP{};
  d->m_map[0].axis_event[0] = kE3;
  d->m_map[0].axis_scale[0] = -100;
  d->m_map[0].axis_event[1] = kE3;
  d->m_map[0].axis_scale[1] = 0;
  d->m_map[0].axis_event[2] = kE3;
  d->m_map[0].axis_scale[2] = 30;
  d->m_map[1].axis_scale[0] = 10;   // slew not reversed where normal is
  d->m_map[1].axis_scale[2] = -10;  // and reversed where normal is not
  CControlsDlg dlg(m_main.get(), m_slew.get());
  AssignViewDouble view;
  CCalibrateDlg page(&dlg, &view);
  page.Data2Dialog();
  view.slider["slidAllAxes"] = 50;
  page.OnSlider("slidAllAxes");
  view.slider["slidAllNulls"] = 7;
  page.OnSlider("slidAllNulls");
  const JOYMAP* w = dlg.WorkingMap(slot, false);
  EXPECT_EQ(w->axis_scale[0], -50);
  EXPECT_EQ(w->axis_scale[1], -50);  // a scale of 0 turns negative
  EXPECT_EQ(w->axis_scale[2], 50);
  page.OnRowSensitivity(2, 20);
  EXPECT_EQ(w->axis_scale[2], 20);
  view.checked["chkJoystick"] = true;
  page.Dialog2Data();
  dlg.Dialog2Data();
  EXPECT_EQ(d->m_map[1].axis_scale[0], 50);
  EXPECT_EQ(d->m_map[1].axis_scale[1], 50);
  EXPECT_EQ(d->m_map[1].axis_scale[2], -20);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(d->m_map[1].axis_null_zone[n], 7) << n;
}

TEST_F(ControlsDlgTest, CalibrateWithoutTheSystemPanelStillReportsTheChangeAndTurnsControllersOn) {
  stick();
  joystick_switch_set(0);
  CControlsDlg dlg(m_main.get(), m_slew.get());
  AssignViewDouble view;
  CCalibrateDlg page(&dlg, &view);
  page.Data2Dialog();
  EXPECT_FALSE(view.checked["chkJoystick"]);
  page.OnCalibrate();
  EXPECT_EQ(commands(), std::vector<DWORD>{CONTROLS_DLG_CMD_DEVICES_CHANGED});
  EXPECT_EQ(joystick_switch(), 1u);
  view.checked["chkJoystick"] = false;
  page.OnJoystickClicked();
  for (const char* c : {"btnCalibrate", "cboType", "lvAxes", "slidAllAxes"}) EXPECT_FALSE(view.enabled[c]) << c;
}

TEST_F(ControlsDlgTest, KeyboardSensitivitiesDefaultTo64AndAreStored) {
  CControlsDlg dlg(m_main.get(), m_slew.get());
  AssignViewDouble view;
  CCalibrateDlg page(&dlg, &view);
  page.Data2Dialog();
  EXPECT_EQ(view.slider["slidAxis1"], 64);
  view.slider["slidAxis0"] = 10;
  view.slider["slidAxis2"] = 90;
  page.Dialog2Data();
  int ail = 0, rud = 0;
  configuration_int_get("CONTROLS", "KBDAIL", &ail);
  configuration_int_get("CONTROLS", "KBDRUD", &rud);
  EXPECT_EQ(ail, 10);
  EXPECT_EQ(rud, 90);
  page.OnDefaults();
  EXPECT_EQ(view.slider["slidAxis0"], 64);
}

TEST_F(ControlsDlgTest, ForcesEnableSetsEveryOptionAndTheRecordRoundTrips) {
  struct Case {
    bool enable;
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.enable);
    AssignViewDouble view;
    CForcesDlg page(&view);
    page.Data2Dialog();
    view.checked["chkEnable"] = c.enable;
    page.OnEnableClicked();
    EXPECT_EQ(view.enabled["grpOptions"], c.enable);
    for (const char* o : {"chkSurfaces", "chkShaker", "chkBumps", "chkRetracts", "chkCrashes"})
      EXPECT_EQ(view.checked[o], c.enable) << o;
    view.checked["chkBumps"] = !c.enable;
    page.Dialog2Data();
    AssignViewDouble again;
    CForcesDlg reread(&again);
    reread.Data2Dialog();
    EXPECT_EQ(again.checked["chkEnable"], c.enable);
    EXPECT_EQ(again.checked["chkShaker"], c.enable);
    EXPECT_EQ(again.checked["chkBumps"], !c.enable);
  }
}

}  // namespace
}  // namespace ozv_controls_test
