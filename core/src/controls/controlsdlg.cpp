#include "core/src/controls/controlsdlg.h"

#include <algorithm>
#include <cstring>

#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/controls/controls.h"
#include "core/src/controls/controlsdata.h"
#include "core/src/controls/controlsquery.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/winuser.h"

OZV_DBG_OBJ(0);

const AssignCategory g_AssignNormalCategories[13] = {
    {"IDS_ASSN_BASIC", 0x80000, 0x3},   {"IDS_ASSN_ALL_BTNS", 0, 0x3},    {"IDS_ASSN_SIM", 0x40, 0x3},
    {"IDS_ASSN_SURFACE", 0x1000, 0x3},  {"IDS_ASSN_ENGINE", 0x100, 0x3},  {"IDS_ASSN_GENERAL", 0x8000, 0x3},
    {"IDS_ASSN_LIGHT", 0x80, 0x3},      {"IDS_ASSN_RADIO", 0x400, 0x3},   {"IDS_ASSN_AUTOPILOT", 0x2000, 0x3},
    {"IDS_ASSN_INSTR", 0x800, 0x3},     {"IDS_ASSN_VIEW", 0x200, 0x3},    {"IDS_ASSN_FAILURE", 0x4000, 0x3},
    {"IDS_ASSN_GPS", 0x40000, 0x3},
};
const AssignCategory g_AssignSlewCategories[3] = {
    {"IDS_ASSN_ALL_BTNS", 0, 0x3},
    {"IDS_ASSN_VIEW", 0x200, 0x3},
    {"IDS_ASSN_GENERAL", 0, 0x203},
};

namespace {

constexpr std::size_t kMaxCellText = 50;

void (*g_sender)(DWORD) = nullptr;


bool same_keys(const KBDKEYEVT& a, const KBDKEYEVT& b) {
  return a.key0 == b.key0 && a.mod0 == b.mod0 && a.key1 == b.key1 && a.mod1 == b.mod1;
}

std::string clip(std::string text) {
  if (text.size() > kMaxCellText) text.resize(kMaxCellText);
  return text;
}

}  // namespace

void controls_dlg_command_sender_set_for_tests(void (*sender)(DWORD)) { g_sender = sender; }

void controls_dlg_send_command(DWORD command) {
  if (g_sender) {
    g_sender(command);
    return;
  }
  HWND window = nullptr;
  application_handles_get(&window, nullptr);
  if (window) plat::win::SendMessageA(window, WM_COMMAND, command, 0);
}

CControlsDlg::CControlsDlg(IControlsMap* liveMain, IControlsMap* liveSlew) : m_liveMain(liveMain), m_liveSlew(liveSlew) {
  BuildKbdMap(m_liveMain, &m_kbdMain);
  BuildKbdMap(m_liveSlew, &m_kbdSlew);
  m_controllers = std::min(joystick_count(), MAX_JOYSTICKS);
  for (int i = 0; i < m_controllers; ++i) {
    JOYSTICK_DEVICE* d = joystick_get(i);
    if (!d) continue;
    for (int m = 0; m < NUMBER_OF_MODES; ++m) {
      m_working[i][m] = d->m_map[m];
      ConvertRepeats(&m_working[i][m]);
    }
  }
}

CControlsDlg::~CControlsDlg() { chain_broadcast(CHAIN_MESSAGE, CONTROLS_DLG_MSG_CLOSED, nullptr); }

// One pass over the live records gives the same container as a walk of the
// event tables, and keeps keys of events no table names.
void CControlsDlg::BuildKbdMap(IControlsMap* live, AssignKbdMap* working) {
  working->clear();
  if (!live) return;
  KBDKEYEVT e{};
  for (HRESULT hr = live->GetKeyEvent(1, &e); hr == S_OK; hr = live->GetKeyEvent(0, &e)) {
    const bool fixed = (e.flags & KBDKEYEVT_FIXED) != 0;
    if (e.down_event) {
      KBDKEYEVT press = e;
      if (!fixed) press.up_event = press.up_value = 0;
      working->emplace(e.down_event, press);
    }
    if (e.up_event) {
      KBDKEYEVT release = e;
      if (!fixed) release.down_event = release.down_value = 0;
      working->emplace(e.up_event, release);
    }
  }
}

void CControlsDlg::KbdMappingSet(IControlsMap* live, const AssignKbdMap& working) {
  if (!live) return;
  const HRESULT cleared = live->Clear();
  OZV_ASSERT_MSG(cleared >= 0, "(((HRESULT)(pICM->Clear())) >= 0)");
  std::vector<KBDKEYEVT> records;
  records.reserve(working.size());
  for (const auto& [id, record] : working) records.push_back(record);
  for (std::size_t i = 0; i < records.size(); ++i) {
    KBDKEYEVT& r = records[i];
    if (!r.HasKeys()) continue;
    const bool fixed = (r.flags & KBDKEYEVT_FIXED) != 0;
    for (std::size_t j = 0; j < records.size(); ++j) {
      KBDKEYEVT& other = records[j];
      if (j == i || !other.HasKeys() || !same_keys(r, other)) continue;
      // A fixed record sits under both its events whole: register it once.
      if (fixed && std::memcmp(&r, &other, sizeof r) == 0) {
        other = KBDKEYEVT{};
        continue;
      }
      if (!r.down_event && r.up_event && other.down_event && !other.up_event) {
        if (!fixed) {
          r.down_event = other.down_event;
          r.down_value = other.down_value;
        }
        other = KBDKEYEVT{};
        break;
      }
      if (r.down_event && !other.down_event && other.up_event) {
        OZV_ASSERT_MSG(fixed || r.up_event == 0, "0==firstEvt.GetUpCount()");
        if (!fixed) {
          r.up_event = other.up_event;
          r.up_value = other.up_value;
        }
        other = KBDKEYEVT{};
        break;
      }
    }
    if (r.down_event || r.up_event) live->Register(r);
    r = KBDKEYEVT{};
  }
}

void CControlsDlg::ConvertRepeats(JOYMAP* map) {
  for (auto& v : map->button_down_repeat)
    if (v) v = 3 - v;
  for (auto& v : map->pov_move_repeat)
    if (v) v = 3 - v;
}

std::vector<int> CControlsDlg::PageKinds() const {
  std::vector<int> kinds = {CONTROLS_PAGE_CALIBRATE, CONTROLS_PAGE_BUTTONS};
  if (m_controllers > 0) {
    kinds.push_back(CONTROLS_PAGE_AXES);
    if (joystick_force_feedback_device() || xinput_pad_connected()) kinds.push_back(CONTROLS_PAGE_FORCES);
  }
  return kinds;
}

JOYMAP* CControlsDlg::WorkingMap(int controller, bool slew) {
  if (controller < 0 || controller >= m_controllers) {
    OZV_ASSERT_MSG(controller < MAX_JOYSTICKS, "id < MAX_JOYSTICKS");
    return nullptr;
  }
  return &m_working[controller][slew ? 1 : 0];
}

void CControlsDlg::BuildJoyMap(int controller, bool slew) {
  m_joyMap.clear();
  const JOYMAP* map = WorkingMap(controller, slew);
  if (!map) return;
  auto find = [map](std::uint32_t id) -> std::uint32_t {
    for (int b = 0; b < JOYSTICK_BUTTONS; ++b)
      if (map->button_down_event[b] == id) return BUTTON_MIN + b;
    for (int b = 0; b < JOYSTICK_BUTTONS; ++b)
      if (map->button_up_event[b] == id) return BUTTON_MIN + b;
    for (int h = 0; h < JOYSTICK_HATS; ++h)
      if (map->pov_move_event[h] == id) return POV_MIN + h;
    for (int a = 0; a < JOYSTICK_AXES; ++a)
      if (map->axis_event[a] == id) return AXIS_MIN + a;
    return 0;
  };
  // Only events a record carries can be found, so walk the record's own.
  auto add = [&](std::uint32_t id) {
    if (id && !m_joyMap.count(id)) m_joyMap[id] = find(id);
  };
  for (std::uint32_t id : map->button_down_event) add(id);
  for (std::uint32_t id : map->button_up_event) add(id);
  for (std::uint32_t id : map->pov_move_event) add(id);
  for (std::uint32_t id : map->axis_event) add(id);
}

std::uint32_t CControlsDlg::JoyCode(std::uint32_t event_id) const {
  const auto it = m_joyMap.find(event_id);
  return it == m_joyMap.end() ? 0 : it->second;
}

void CControlsDlg::Dialog2Data() {
  KbdMappingSet(m_liveMain, m_kbdMain);
  KbdMappingSet(m_liveSlew, m_kbdSlew);
  for (int i = 0; i < m_controllers; ++i) {
    JOYSTICK_DEVICE* d = joystick_get(i);
    if (!d) continue;
    for (int m = 0; m < NUMBER_OF_MODES; ++m) {
      JOYMAP copy = m_working[i][m];
      ConvertRepeats(&copy);
      if (d->m_map[m].map_word != 0) continue;
      copy.map_word = 0;
      d->m_map[m] = copy;
    }
    d->state_reset();
  }
  controls_dlg_send_command(CONTROLS_DLG_CMD_CONFIRMED);
}

// ---- assignment pages ----

CAssignDlg::CAssignDlg(CControlsDlg* owner, int mode, IAssignView* view) : m_owner(owner), m_mode(mode), m_view(view) {}

bool CAssignDlg::Slew() const { return !m_view->IsChecked("rbtnNormal"); }

JOYMAP* CAssignDlg::Working() const {
  if (m_owner->ControllerCount() <= 0) return nullptr;
  return m_owner->WorkingMap(m_controller, Slew());
}

JOYSTICK_DEVICE* CAssignDlg::Device() const {
  return m_owner->ControllerCount() > 0 ? joystick_get(m_controller) : nullptr;
}

void CAssignDlg::Data2Dialog() {
  const int count = m_owner->ControllerCount();
  std::vector<std::string> names;
  m_controller = 0;
  for (int i = 0; i < count; ++i) {
    JOYSTICK_DEVICE* d = joystick_get(i);
    const char* name = d ? d->get_instance_name() : nullptr;
    names.emplace_back(name ? name : "");
    if (d && d->m_mouseIndex < 0) m_controller = i;
  }
  m_view->ComboFill("cboDevice", names, m_controller);
  m_view->Enable("cboDevice", count > 0);
  m_view->Enable("btnDeleteJoy", count > 0);
  m_view->SetChecked("rbtnNormal", true);
  m_view->SetChecked("rbtnSlew", false);
  m_view->ColumnItem("lvAxes", 2, ASSIGN_ID_REVERSE_CHECK);
  m_view->ColumnItem("lvButtons", 3, ASSIGN_ID_REPEAT_SLIDER);
  const bool buttons = m_mode == ASSIGN_MODE_BUTTONS;
  m_view->Show("lvAxes", !buttons);
  m_view->Enable("lvAxes", !buttons);
  m_view->Show("lvButtons", buttons);
  m_view->Enable("lvButtons", buttons);
  m_view->Show("cboEventCat", buttons);
  m_view->Enable("btnDelete", buttons);
  m_view->Enable("btnNew", buttons);
  FillCategories();
}

void CAssignDlg::FillCategories() {
  const bool slew = Slew();
  std::vector<std::string> texts;
  if (slew) {
    for (const AssignCategory& c : g_AssignSlewCategories) texts.push_back(m_view->Property(c.text));
  } else {
    for (const AssignCategory& c : g_AssignNormalCategories) texts.push_back(m_view->Property(c.text));
  }
  m_view->ComboFill("cboEventCat", texts, 0);
  m_category = 0;
  if (m_owner->ControllerCount() > 0) m_owner->BuildJoyMap(m_controller, slew);
  Populate();
}

void CAssignDlg::OnDeviceChanged() {
  const int selected = m_view->ComboSelection("cboDevice");
  if (selected < 0 || selected >= m_owner->ControllerCount()) return;
  m_controller = selected;
  m_owner->BuildJoyMap(m_controller, Slew());
  Populate();
}

void CAssignDlg::OnCategoryChanged() {
  const int selected = m_view->ComboSelection("cboEventCat");
  const int limit = Slew() ? 3 : 13;
  if (selected < 0 || selected >= limit) return;
  m_category = selected;
  Populate();
}

void CAssignDlg::OnRadioChanged() { FillCategories(); }

void CAssignDlg::OnItemChangedLvButtons() { OZV_TRACE(3, "\n[CAssignDlg::OnItemChangedLvButtons]"); }
void CAssignDlg::OnColumnClickLvButtons() { OZV_TRACE(3, "\n[CAssignDlg::OnColumnClickLvButtons]"); }

void CAssignDlg::Populate() {
  const bool slew = Slew();
  std::uint32_t required = 0, excluded = 0, include = 0;
  if (m_mode == ASSIGN_MODE_BUTTONS) {
    const AssignCategory& c = slew ? g_AssignSlewCategories[m_category] : g_AssignNormalCategories[m_category];
    required = c.required;
    excluded = c.excluded;
    include = slew ? 0x28 : 0x14;
  } else {
    required = slew ? 2 : 1;
  }
  const AssignKbdMap& kbd = m_owner->KbdMap(slew);
  CControlsQuery* query = controls_get_query();
  struct Entry {
    const char* text;
    AssignRow row;
  };
  std::vector<Entry> entries;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> events;
  for (CControlsData* t : controls_data_list())
    t->ForEachEvent([&](std::uint32_t id, std::uint32_t flags) { events.emplace_back(id, flags); });
  for (const auto& [id, flags] : events) {
    const char* text = nullptr;
    if (!query || query->GetDescriptionStr(id, &text) != S_OK || !text) text = "";
    if ((flags & required) != required || (flags & excluded) != 0 || (include && !(flags & include))) continue;
    const auto [first, last] = kbd.equal_range(id);
    if (first == last) entries.push_back({text, AssignRow{id, KBDKEYEVT{}}});
    for (auto it = first; it != last; ++it) entries.push_back({text, AssignRow{id, it->second}});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return std::strcmp(a.text, b.text) < 0; });
  m_rows.clear();
  for (const Entry& e : entries) m_rows.push_back(e.row);
  m_view->ListRefresh(ListName());
}

std::string CAssignDlg::CellText(std::size_t row, int column) const {
  if (row >= m_rows.size()) return {};
  const AssignRow& r = m_rows[row];
  if (column == 0) {
    const char* text = nullptr;
    CControlsQuery* query = controls_get_query();
    if (!query || query->GetDescriptionStr(r.event_id, &text) != S_OK || !text) return {};
    return text;
  }
  const bool buttons = m_mode == ASSIGN_MODE_BUTTONS;
  if (buttons && column == 1) {
    if (!r.key.HasKeys()) return {};
    char keys[256] = "";
    IControlsMap_KeysToString(r.key, keys, sizeof keys);
    return clip(std::string(r.key.down_event ? "  " : "^ ") + keys);
  }
  if ((buttons && column == 2) || (!buttons && column == 1)) {
    std::string text = " ";
    const std::uint32_t code = m_owner->JoyCode(r.event_id);
    JOYSTICK_DEVICE* d = Device();
    const JOYMAP* map = Working();
    if (!code || !d || !map) return text;
    const bool release = buttons && code >= BUTTON_MIN && code < BUTTON_MIN + JOYSTICK_BUTTONS &&
                         map->button_down_event[code - BUTTON_MIN] != r.event_id &&
                         map->button_up_event[code - BUTTON_MIN] == r.event_id;
    char name[64] = "";
    d->joystick_code_to_string(static_cast<int>(code), name, sizeof name);
    return clip(text + (release ? "^ " : "  ") + name);
  }
  return {};
}

bool CAssignDlg::ReverseShown(std::size_t row) const {
  if (row >= m_rows.size()) return false;
  const std::uint32_t code = m_owner->JoyCode(m_rows[row].event_id);
  return code >= AXIS_MIN && code < AXIS_MIN + JOYSTICK_AXES && Working();
}

bool CAssignDlg::Reversed(std::size_t row) const {
  if (!ReverseShown(row)) return false;
  return Working()->axis_scale[m_owner->JoyCode(m_rows[row].event_id) - AXIS_MIN] < 0;
}

void CAssignDlg::SetReversed(std::size_t row, bool reversed) {
  if (!ReverseShown(row) || Reversed(row) == reversed) return;
  std::int32_t& scale = Working()->axis_scale[m_owner->JoyCode(m_rows[row].event_id) - AXIS_MIN];
  scale = -scale;
}

bool CAssignDlg::RepeatShown(std::size_t row) const {
  if (row >= m_rows.size()) return false;
  const JOYMAP* map = Working();
  const std::uint32_t id = m_rows[row].event_id;
  const std::uint32_t code = m_owner->JoyCode(id);
  if (!map) return false;
  if (code >= BUTTON_MIN && code < BUTTON_MIN + JOYSTICK_BUTTONS) return map->button_down_event[code - BUTTON_MIN] == id;
  return code >= POV_MIN && code < POV_MIN + JOYSTICK_HATS;
}

int CAssignDlg::Repeat(std::size_t row) const {
  if (!RepeatShown(row)) return 0;
  const std::uint32_t code = m_owner->JoyCode(m_rows[row].event_id);
  const JOYMAP* map = Working();
  return code >= POV_MIN ? map->pov_move_repeat[code - POV_MIN] : map->button_down_repeat[code - BUTTON_MIN];
}

void CAssignDlg::SetRepeat(std::size_t row, int position) {
  if (!RepeatShown(row)) return;
  position = std::clamp(position, 0, 2);
  const std::uint32_t code = m_owner->JoyCode(m_rows[row].event_id);
  JOYMAP* map = Working();
  (code >= POV_MIN ? map->pov_move_repeat[code - POV_MIN] : map->button_down_repeat[code - BUTTON_MIN]) = position;
}

void CAssignDlg::OnDelete() {
  if (m_mode != ASSIGN_MODE_BUTTONS) return;
  const int selected = m_view->ListSelection(ListName());
  if (selected < 0 || static_cast<std::size_t>(selected) >= m_rows.size()) return;
  const AssignRow row = m_rows[static_cast<std::size_t>(selected)];
  if (!row.key.HasKeys()) return;
  AssignKbdMap& kbd = m_owner->KbdMap(Slew());
  const auto [first, last] = kbd.equal_range(row.event_id);
  for (auto it = first; it != last; ++it) {
    const KBDKEYEVT& k = it->second;
    if (same_keys(k, row.key) && k.down_event == row.key.down_event && k.up_event == row.key.up_event) {
      kbd.erase(it);
      break;
    }
  }
  Populate();
  m_view->ListSelect(ListName(), selected);
}

void CAssignDlg::OnDeleteJoy() {
  const int selected = m_view->ListSelection(ListName());
  if (selected < 0 || static_cast<std::size_t>(selected) >= m_rows.size()) return;
  const std::uint32_t id = m_rows[static_cast<std::size_t>(selected)].event_id;
  DeleteJoy(id, m_owner->JoyCode(id));
  m_view->ListRefresh(ListName());
}

void CAssignDlg::DeleteJoy(std::uint32_t id, std::uint32_t code) {
  JOYMAP* map = Working();
  if (!code || !map) return;
  if (code >= BUTTON_MIN && code < BUTTON_MIN + JOYSTICK_BUTTONS) {
    const std::uint32_t b = code - BUTTON_MIN;
    if (map->button_down_event[b] == id) map->button_down_event[b] = 0;
    if (map->button_up_event[b] == id) map->button_up_event[b] = 0;
  } else if (code >= POV_MIN && code < POV_MIN + JOYSTICK_HATS) {
    map->pov_move_event[code - POV_MIN] = 0;
  } else if (code >= AXIS_MIN && code < AXIS_MIN + JOYSTICK_AXES) {
    map->axis_event[code - AXIS_MIN] = 0;
  }
  m_owner->JoyCodeClear(id);
}

void CAssignDlg::OnAssnBtnDefaults() {
  const bool slew = Slew();
  if (m_mode == ASSIGN_MODE_BUTTONS) {
    IControlsMap* temp = nullptr;
    const bool made = IControlsMap_New(&temp) == S_OK && temp;
    const bool ok = made &&
                    temp->InitKeyboard(slew ? "KEYBOARD_SLEW" : "KEYBOARD_MAIN",
                                       slew ? ICONTROLSMAP_MODE_SLEW : ICONTROLSMAP_MODE_NORMAL) == S_OK &&
                    temp->LoadDefault() == S_OK;
    if (!ok) {
      OZV_ASSERT_MSG(false, slew ? "CAssignDlg::OnAssnBtnDefaults slew keyboard load error!"
                                 : "CAssignDlg::OnAssnBtnDefaults main keyboard load error!");
    }
    if (made) {
      CControlsDlg::BuildKbdMap(temp, &m_owner->KbdMap(slew));
      delete temp;
    }
  }
  JOYSTICK_DEVICE* d = Device();
  JOYMAP* map = Working();
  const int mode = slew ? 1 : 0;
  // The device's own loader hides a failed load; ask its map directly so a
  // failure leaves the record unconverted.
  if (d && map && d->m_controlsMap[mode] && d->m_controlsMap[mode]->LoadDefaultInto(map) == S_OK)
    CControlsDlg::ConvertRepeats(map);
  FillCategories();
}

void controls_dialog_command() {
  if (g_DialogsServices.ControlsDlg) {
    g_DialogsServices.ControlsDlg();
    return;
  }
  OZV_REPORT(DEBUGR_LEVEL_ERROR, "The controls dialog needs the image-skinned dialog kit, which is not built");
}

// ---- key assignment ----

namespace {

std::uint32_t token_flags(std::uint32_t event_id) {
  std::uint32_t flags = 0;
  if (CControlsQuery* q = controls_get_query()) q->GetTokenFlags(event_id, &flags);
  return flags;
}

// The property is a format with one text; only "%s" is filled, so a stray
// conversion in the dialog's text cannot read beyond the arguments.
std::string format_with(const std::string& format, const std::string& text) {
  const std::size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + text + format.substr(at + 2);
}

bool keys_empty(const KBDKEYEVT& e) { return !e.HasKeys(); }

}  // namespace

std::uint32_t controls_assign_release_event(std::uint32_t event_id) {
  static const std::unordered_map<std::uint32_t, std::uint32_t> table = [] {
    std::unordered_map<std::uint32_t, std::uint32_t> t;
    CControlsQuery q;
    auto put = [&](const char* name, std::uint32_t release) {
      if (const std::uint32_t id = q.GetTokenIDFromStr(name)) t[id] = release;
    };
    const std::uint32_t panReset = q.GetTokenIDFromStr("PAN_RESET_COCKPIT");
    const std::uint32_t viewReset = q.GetTokenIDFromStr("VIEW_RESET");
    for (const char* n : {"PAN_LEFT", "PAN_RIGHT", "PAN_UP", "PAN_DOWN", "PAN_LEFT_UP", "PAN_LEFT_DOWN", "PAN_RIGHT_UP",
                          "PAN_RIGHT_DOWN"})
      put(n, panReset);
    for (const char* n : {"VIEW_FORWARD", "VIEW_FORWARD_RIGHT", "VIEW_RIGHT", "VIEW_REAR_RIGHT", "VIEW_REAR",
                          "VIEW_REAR_LEFT", "VIEW_LEFT", "VIEW_FORWARD_LEFT", "VIEW_DOWN", "VIEW_FORWARD_UP",
                          "VIEW_FORWARD_RIGHT_UP", "VIEW_RIGHT_UP", "VIEW_REAR_RIGHT_UP", "VIEW_REAR_UP",
                          "VIEW_REAR_LEFT_UP", "VIEW_LEFT_UP", "VIEW_FORWARD_LEFT_UP", "VIEW_UP", "VIEW_AUX_00",
                          "VIEW_AUX_01", "VIEW_AUX_02", "VIEW_AUX_03", "VIEW_AUX_04", "VIEW_AUX_05"})
      put(n, viewReset);
    put("SNAP_TO_PANEL", 66414);
    t[66156] = 66272;
    t[66157] = 66270;
    t[66158] = 66271;
    return t;
  }();
  const auto it = table.find(event_id);
  return it == table.end() ? 0 : it->second;
}

std::uint32_t CAssignDlg::FindAssignment(const KBDKEYEVT& record, std::uint32_t code) const {
  if (keys_empty(record)) {
    const JOYMAP* map = Working();
    if (!code || !map) return 0;
    bool mapped = false;
    for (const auto& [event, c] : m_owner->JoyMap()) mapped = mapped || c == code;
    if (!mapped) return 0;
    if (code >= BUTTON_MIN && code < BUTTON_MIN + JOYSTICK_BUTTONS) {
      const std::uint32_t b = code - BUTTON_MIN;
      if (record.down_event) return map->button_down_event[b];
      if (record.up_event) return map->button_up_event[b];
      return 0;
    }
    if (code >= POV_MIN && code < POV_MIN + JOYSTICK_HATS) {
      const std::uint32_t h = code - POV_MIN;
      if (record.down_event) return map->pov_move_event[h];
      if (record.up_event) return map->pov_release_event[h];
      return 0;
    }
    if (code >= AXIS_MIN && code < AXIS_MIN + JOYSTICK_AXES) return map->axis_event[code - AXIS_MIN];
    return 0;
  }
  for (const auto& [event, k] : m_owner->KbdMap(Slew())) {
    if (!same_keys(k, record)) continue;
    const bool sameDirection = (k.down_event && record.down_event) || (k.up_event && record.up_event);
    if (sameDirection) return k.down_event ? k.down_event : k.up_event;
  }
  return 0;
}

void CAssignDlg::SetAssignment(int row, const KBDKEYEVT& record, std::uint32_t code, int mode) {
  if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) return;
  if (!keys_empty(record) && code) {
    OZV_ASSERT_MSG(false, "nKey.IsKeysEmpty() || nJoy==JOYCODE_NULL");
    return;
  }
  const AssignRow current = m_rows[static_cast<std::size_t>(row)];
  const std::uint32_t classes = token_flags(current.event_id) & 0x3F;
  if (code) {
    JOYMAP* map = Working();
    if (!map) return;
    const std::uint32_t D = record.down_event, U = record.up_event;
    if (const std::uint32_t owner = FindAssignment(record, code)) DeleteJoy(owner, code);
    DeleteJoy(current.event_id, m_owner->JoyCode(current.event_id));
    // Repeats are held converted (3 - v) while the dialog is open.
    const std::int32_t repeat = (token_flags(D) & ASSIGN_FLAG_REPEATS) ? 2 : 0;
    const bool keyClass = (classes & ASSIGN_CLASS_KEY) != 0;
    if (code >= BUTTON_MIN && code < BUTTON_MIN + JOYSTICK_BUTTONS) {
      const std::uint32_t b = code - BUTTON_MIN;
      if (!D || D == map->button_down_event[b]) {
        if (U && U != map->button_up_event[b] && keyClass) {
          map->button_up_event[b] = U;
          map->button_up_event_subcode[b] = 0;
        }
      } else if (keyClass) {
        map->button_down_event[b] = D;
        map->button_down_event_subcode[b] = 0;
        map->button_down_repeat[b] = repeat;
      }
    } else if (code >= POV_MIN && code < POV_MIN + JOYSTICK_HATS) {
      const std::uint32_t h = code - POV_MIN;
      if (map->pov_move_event[h] != D) {
        map->pov_move_event[h] = D;
        map->pov_move_event_subcode[h] = 0;
        map->pov_move_event_scale[h] = 0;
        if (classes & ASSIGN_CLASS_HAT) {
          map->pov_release_event[h] = 0;
          map->pov_continuous[h] = 1;
        } else if (keyClass) {
          map->pov_release_event[h] = controls_assign_release_event(D);
          map->pov_continuous[h] = 0;
        }
        map->pov_release_event_subcode[h] = 0;
        map->pov_move_repeat[h] = repeat;
      }
    } else if (code >= AXIS_MIN && code < AXIS_MIN + JOYSTICK_AXES) {
      const std::uint32_t a = code - AXIS_MIN;
      if (map->axis_event[a] != D && (classes & ASSIGN_CLASS_AXIS)) map->axis_event[a] = D;
    }
    m_owner->JoyCodeSet(std::max(D, U), code);
  } else {
    if (!(classes & ASSIGN_CLASS_KEY)) {
      OZV_ASSERT_MSG(false, "flFlags & KBD_CLASS");
      return;
    }
    AssignKbdMap& kbd = m_owner->KbdMap(Slew());
    if (FindAssignment(record, 0)) {
      for (auto it = kbd.begin(); it != kbd.end(); ++it) {
        const KBDKEYEVT& k = it->second;
        if (same_keys(k, record) && ((k.down_event && record.down_event) || (k.up_event && record.up_event))) {
          kbd.erase(it);
          break;
        }
      }
    }
    bool changed = false;
    if (mode == 0 && current.key.HasKeys()) {
      const auto [first, last] = kbd.equal_range(current.event_id);
      for (auto it = first; it != last; ++it) {
        const KBDKEYEVT& k = it->second;
        if (same_keys(k, current.key) && k.down_event == current.key.down_event &&
            k.up_event == current.key.up_event) {
          it->second = record;
          changed = true;
          break;
        }
      }
    }
    if (!changed) kbd.emplace(record.down_event ? record.down_event : record.up_event, record);
    Populate();
  }
  m_view->ListSelect(ListName(), row);
  m_view->ListRefresh(ListName());
}

// ---- hot-key control ----

bool RAzIraVer::KeyDown(std::uint32_t vk, LPARAM keyData) {
  if (!KeysAllowed()) {
    if (vk == VK_ESCAPE) return false;
    ++m_beeps;
    return true;
  }
  if (m_count >= 2) return vk != VK_TAB;  // complete: Tab moves the focus
  if (vk == static_cast<std::uint32_t>(VK_CONTROL)) {
    m_modifiers |= KEY_MOD_CTRL;
  } else if (vk == static_cast<std::uint32_t>(VK_SHIFT)) {
    m_modifiers |= KEY_MOD_SHIFT;
  } else if (vk != static_cast<std::uint32_t>(VK_MENU)) {
    if (vk == VK_F1) m_f1 = true;
    if (!(keyData & (1 << 30))) {
      std::uint32_t key = vk, ignored = m_modifiers;
      keyboard_keypad_remap(&key, &ignored, (keyData >> 24) & 1);
      m_nKeyCode[m_count++] = key;
      if (m_count == 2) ++m_notifications;
    }
  }
  return true;
}

void RAzIraVer::KeyUp(std::uint32_t vk, LPARAM) {
  if (m_count >= 2 || !KeysAllowed()) return;
  if (vk == static_cast<std::uint32_t>(VK_SHIFT)) {
    m_modifiers &= ~KEY_MOD_SHIFT;
  } else if (vk == static_cast<std::uint32_t>(VK_CONTROL)) {
    m_modifiers &= ~KEY_MOD_CTRL;
  } else if (vk != static_cast<std::uint32_t>(VK_MENU) && m_count > 0) {
    // A release ends the combination; one of a key pressed before the
    // control had the focus records nothing.
    m_nKeyCode[1] = m_count > 1 ? m_nKeyCode[1] : 0;
    m_count = 2;
    ++m_notifications;
  }
}

bool RAzIraVer::HelpRequest() {
  if (!m_f1) return false;
  m_f1 = false;
  return true;
}

void RAzIraVer::SetJoyCode(std::uint32_t code) {
  if (!code) return;
  // An input replaces keys being typed, so the two never stand together.
  m_nKeyCode[0] = m_nKeyCode[1] = 0;
  m_modifiers = 0;
  m_nJoyCode = code;
  m_count = 2;
  ++m_notifications;
}

void RAzIraVer::Clear() {
  m_nKeyCode[0] = m_nKeyCode[1] = 0;
  m_modifiers = 0;
  m_nJoyCode = 0;
  m_count = 0;
  m_f1 = false;
  ++m_notifications;
}

CAssignKeyDlg::CAssignKeyDlg(CAssignDlg* page, int row, int mode, IAssignView* view)
    : m_page(page), m_row(row), m_mode(mode), m_view(view) {
  OZV_ASSERT_MSG(page, "m_pParent");
  OZV_ASSERT_MSG(row >= 0, "m_nSel >= 0");
  if (!page || row < 0 || static_cast<std::size_t>(row) >= page->Rows().size()) {
    m_row = -1;
    return;
  }
  const AssignRow& r = page->Rows()[static_cast<std::size_t>(row)];
  m_event = r.event_id;
  m_current = r.key;
  m_currentCode = page->Owner()->JoyCode(m_event);
  const std::uint32_t classes = token_flags(m_event) & 0x3F;
  if (classes & ASSIGN_CLASS_AXIS) {
    m_accept = 1;
  } else if (classes & ASSIGN_CLASS_KEY) {
    m_accept = 6;
  } else if (classes & ASSIGN_CLASS_HAT) {
    m_accept = 4;
  } else {
    OZV_ASSERT_MSG(false, "the row's event has no assignment class");
  }
  m_hotkey.SetClasses(classes);
}

std::string CAssignKeyDlg::Description(std::uint32_t event_id) const {
  const char* text = nullptr;
  CControlsQuery* q = controls_get_query();
  if (!q || q->GetDescriptionStr(event_id, &text) != S_OK || !text) return {};
  return text;
}

void CAssignKeyDlg::Data2Dialog() {
  if (m_row < 0) return;
  if (m_mode == 1) m_view->SetText("caption", m_view->Property("IDS_ASSN_NEW_CAPTION"));
  m_view->Enable("btnHelp", false);
  m_view->Show("btnHelp", false);
  m_view->SetChecked("chkUp", m_current.up_event != 0);
  const char* key = m_accept == 1 ? "IDS_ASSN_AXES_PROMPT" : m_accept == 4 ? "IDS_ASSN_POVS_PROMPT" : "IDS_ASSN_BTNS_PROMPT";
  m_view->SetText("lblPrompt", format_with(m_view->Property(key), Description(m_event)));
}

KBDKEYEVT CAssignKeyDlg::Candidate() const {
  KBDKEYEVT c{};
  c.key0 = m_hotkey.m_nKeyCode[0];
  c.mod0 = c.key0 ? m_hotkey.m_modifiers : 0;
  c.key1 = m_hotkey.m_nKeyCode[1];
  c.mod1 = c.key1 ? m_hotkey.m_modifiers : 0;
  c.flags = m_current.flags & ~KBDKEYEVT_FIXED;
  if (m_view->IsChecked("chkUp"))
    c.up_event = m_event;
  else
    c.down_event = m_event;
  return c;
}

void CAssignKeyDlg::Check() {
  if (m_row < 0) return;
  const KBDKEYEVT c = Candidate();
  const std::uint32_t code = m_hotkey.m_nJoyCode;
  if (!c.HasKeys() && !code) {
    Data2Dialog();
    return;
  }
  if ((c.HasKeys() && same_keys(c, m_current)) || (code && code == m_currentCode)) {
    m_view->SetText("lblPrompt", format_with(m_view->Property("IDS_ASSN_SAME"), Description(m_event)));
    m_view->Focus("btnClear");
    return;
  }
  const std::uint32_t owner = m_page->FindAssignment(c, code);
  const std::string ownerText = owner && owner != m_event ? Description(owner) : std::string();
  if (!ownerText.empty()) {
    m_view->SetText("lblPrompt", format_with(m_view->Property("IDS_ASSN_CURRENT"), ownerText));
    m_view->Focus("btnClear");
  } else {
    m_view->SetText("lblPrompt", m_view->Property("IDS_ASSN_FREE"));
    m_view->Focus("btnOK");
  }
}

void CAssignKeyDlg::Dialog2Data() {
  if (m_row < 0) return;
  const KBDKEYEVT c = Candidate();
  const std::uint32_t code = m_hotkey.m_nJoyCode;
  if ((m_event && c.HasKeys() && !same_keys(c, m_current)) || (code && code != m_currentCode))
    m_page->SetAssignment(m_row, c, code, m_mode);
}

void CAssignKeyDlg::Timer(bool focus, bool ctrl, bool shift, std::uint32_t (*detect)(int)) {
  if (m_row < 0 || !focus || ctrl || shift || !detect || m_page->Owner()->ControllerCount() <= 0) return;
  if (const std::uint32_t code = detect(m_accept)) {
    m_hotkey.SetJoyCode(code);
    Check();
  }
}
