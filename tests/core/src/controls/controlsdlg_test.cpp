#include "core/src/controls/controlsdlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/api/chain/chain.h"
#include "core/src/controls/controls_services.h"
#include "core/src/controls/controlsdata.h"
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

}  // namespace
}  // namespace ozv_controls_test
