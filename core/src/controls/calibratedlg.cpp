#include "core/src/controls/calibratedlg.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/controls/controls.h"
#include "core/src/controls/controlsquery.h"
#include "core/src/controls/joystick.h"

OZV_DBG_OBJ(0);

namespace {

constexpr const char* kKbdKeys[3] = {"KBDAIL", "KBDELEV", "KBDRUD"};
constexpr const char* kKbdSliders[3] = {"slidAxis0", "slidAxis1", "slidAxis2"};
constexpr const char* kJoystickControls[] = {"btnCalibrate", "btnDefaultsJoy", "cboType",      "rbtnSimple",
                                             "rbtnAdvanced", "slidAllAxes",    "slidAllNulls", "lvAxes"};
constexpr const char* kForceOptions[] = {"chkSurfaces", "chkShaker", "chkBumps", "chkRetracts", "chkCrashes"};

// The sensitivity keeps the reverse flag: a scale below 1 stays negative.
std::int32_t scaled(std::int32_t old, int value) { return old < 1 ? -value : value; }

// The system controller panel has no counterpart here: its loader answers
// as for a missing library.
int show_controller_panel() { return 2; }

}  // namespace

CCalibrateDlg::CCalibrateDlg(CControlsDlg* owner, IAssignView* view) : m_owner(owner), m_view(view) {
  OZV_ASSERT_MSG(owner, "m_pParent");
}

JOYMAP* CCalibrateDlg::Normal() const {
  if (!m_owner || m_owner->ControllerCount() <= 0) return nullptr;
  return m_owner->WorkingMap(m_controller, false);
}

void CCalibrateDlg::Data2Dialog() {
  for (int i = 0; i < 3; ++i) {
    int value = CALIBRATE_KBD_DEFAULT;
    char text[32] = "";
    if (configuration_string_get("CONTROLS", kKbdKeys[i], text, sizeof text) > 0 && text[0])
      configuration_int_get("CONTROLS", kKbdKeys[i], &value);
    m_view->SliderSet(kKbdSliders[i], value);
  }
  m_view->ColumnItem("lvAxes", 1, CALIBRATE_ID_SENSITIVITY);
  m_view->ColumnItem("lvAxes", 2, CALIBRATE_ID_NULL_ZONE);
  for (const char* s : {"slidAllAxes", "slidAllNulls"}) m_view->SliderRange(s, 1, 127);
  std::vector<std::string> names;
  m_controller = 0;
  const int count = m_owner ? m_owner->ControllerCount() : 0;
  for (int i = 0; i < count; ++i) {
    JOYSTICK_DEVICE* d = joystick_get(i);
    const char* name = d ? d->get_instance_name() : nullptr;
    names.emplace_back(name ? name : "");
    if (d && d->m_mouseIndex < 0) m_controller = i;
  }
  m_view->ComboFill("cboType", names, m_controller);
  SetControls();
  m_view->SetChecked("chkJoystick", joystick_switch() != 0);
}

void CCalibrateDlg::SetControls() {
  m_axes.clear();
  const JOYMAP* map = Normal();
  if (map) {
    for (int n = 0; n < JOYSTICK_AXES; ++n)
      if (map->axis_event[n]) m_axes.push_back(n);
  }
  bool uniform = true;
  for (std::size_t i = 1; i < m_axes.size(); ++i) {
    const int a = m_axes[i], b = m_axes[i - 1];
    uniform = uniform && std::abs(map->axis_scale[a]) == std::abs(map->axis_scale[b]) &&
              map->axis_null_zone[a] == map->axis_null_zone[b];
  }
  m_view->SetChecked("rbtnSimple", uniform);
  m_view->SetChecked("rbtnAdvanced", !uniform);
  if (uniform && !m_axes.empty()) {
    m_view->SliderSet("slidAllAxes", RowSensitivity(0));
    m_view->SliderSet("slidAllNulls", RowNullZone(0));
  }
  m_view->ListRefresh("lvAxes");
  OnRadioChanged();
}

int CCalibrateDlg::RowSensitivity(std::size_t row) const {
  const JOYMAP* map = Normal();
  return map && row < m_axes.size() ? std::abs(map->axis_scale[m_axes[row]]) : 0;
}

int CCalibrateDlg::RowNullZone(std::size_t row) const {
  const JOYMAP* map = Normal();
  return map && row < m_axes.size() ? map->axis_null_zone[m_axes[row]] : 0;
}

void CCalibrateDlg::OnRadioChanged() {
  const bool simple = m_view->IsChecked("rbtnSimple");
  m_view->Show("slidAllAxes", simple);
  m_view->Show("slidAllNulls", simple);
  m_view->Show("lvAxes", !simple);
}

void CCalibrateDlg::OnTypeChanged() {
  const int selected = m_view->ComboSelection("cboType");
  if (!m_owner || selected < 0 || selected >= m_owner->ControllerCount()) return;
  m_controller = selected;
  SetControls();
}

void CCalibrateDlg::OnSlider(const char* control) {
  const std::string name = control ? control : "";
  JOYMAP* map = Normal();
  const int value = std::clamp(m_view->SliderPos(control), 1, 127);
  if (name == "slidAllAxes" && map) {
    for (int n : m_axes) map->axis_scale[n] = scaled(map->axis_scale[n], value);
  } else if (name == "slidAllNulls" && map) {
    for (int n : m_axes) map->axis_null_zone[n] = value;
  } else {
    return;
  }
  m_view->ListRefresh("lvAxes");
}

void CCalibrateDlg::OnRowSensitivity(std::size_t row, int value) {
  JOYMAP* map = Normal();
  if (!map || row >= m_axes.size()) return;
  std::int32_t& scale = map->axis_scale[m_axes[row]];
  scale = scaled(scale, std::clamp(value, 1, 127));
  m_view->ListRefresh("lvAxes");
}

void CCalibrateDlg::OnRowNullZone(std::size_t row, int value) {
  JOYMAP* map = Normal();
  if (!map || row >= m_axes.size()) return;
  map->axis_null_zone[m_axes[row]] = std::clamp(value, 1, 127);
  m_view->ListRefresh("lvAxes");
}

void CCalibrateDlg::OnDefaults() {
  for (const char* s : kKbdSliders) m_view->SliderSet(s, CALIBRATE_KBD_DEFAULT);
}

void CCalibrateDlg::OnDefaultsJoy() {
  JOYMAP* map = Normal();
  JOYSTICK_DEVICE* d = joystick_get(m_controller);
  if (map && d && d->m_controlsMap[0] && d->m_controlsMap[0]->LoadDefaultInto(map) == S_OK)
    CControlsDlg::ConvertRepeats(map);
  SetControls();
}

void CCalibrateDlg::OnCalibrate() {
  joystick_switch_set(0);
  joystick_state_reset_all();
  const int result = show_controller_panel();
  OZV_TRACE(3, "CCalibrateDlg::OnCalibrate: controller panel %d\n", result);
  controls_dlg_send_command(CONTROLS_DLG_CMD_DEVICES_CHANGED);
  joystick_switch_set(joystick_count() > 0 ? 1 : 0);
  joystick_state_reset_all();
}

void CCalibrateDlg::OnJoystickClicked() {
  const bool on = m_view->IsChecked("chkJoystick");
  for (const char* c : kJoystickControls) m_view->Enable(c, on);
}

void CCalibrateDlg::Dialog2Data() {
  for (int i = 0; i < 3; ++i) configuration_int_set("CONTROLS", kKbdKeys[i], m_view->SliderPos(kKbdSliders[i]));
  const int count = m_owner ? m_owner->ControllerCount() : 0;
  for (int c = 0; c < count; ++c) {
    const JOYMAP* normal = m_owner->WorkingMap(c, false);
    JOYMAP* slew = m_owner->WorkingMap(c, true);
    if (!normal || !slew) continue;
    for (int n = 0; n < JOYSTICK_AXES; ++n) {
      const std::int32_t magnitude = std::abs(normal->axis_scale[n]);
      slew->axis_scale[n] = slew->axis_scale[n] < 0 ? -magnitude : magnitude;
      slew->axis_null_zone[n] = normal->axis_null_zone[n];
    }
  }
  joystick_switch_set(m_view->IsChecked("chkJoystick") ? 1 : 0);
  joystick_state_reset_all();
}

void CForcesDlg::Data2Dialog() {
  m_record = FORCE_SETTINGS{};
  force_feedback_play(FORCE_SETTINGS_GET, &m_record);
  m_view->SetChecked("chkEnable", m_record.master != 0);
  m_view->SetChecked("chkSurfaces", m_record.stick != 0);
  m_view->SetChecked("chkShaker", m_record.shaker != 0);
  m_view->SetChecked("chkCrashes", m_record.crash != 0);
  m_view->SetChecked("chkBumps", m_record.ground != 0);
  m_view->SetChecked("chkRetracts", m_record.gear != 0);
}

void CForcesDlg::OnEnableClicked() {
  const bool on = m_view->IsChecked("chkEnable");
  m_view->Enable("grpOptions", on);
  for (const char* c : kForceOptions) m_view->SetChecked(c, on);
}

void CForcesDlg::Dialog2Data() {
  m_record.master = m_view->IsChecked("chkEnable") ? 1 : 0;
  m_record.stick = m_view->IsChecked("chkSurfaces") ? 1 : 0;
  m_record.shaker = m_view->IsChecked("chkShaker") ? 1 : 0;
  m_record.crash = m_view->IsChecked("chkCrashes") ? 1 : 0;
  m_record.ground = m_view->IsChecked("chkBumps") ? 1 : 0;
  m_record.gear = m_view->IsChecked("chkRetracts") ? 1 : 0;
  force_feedback_play(FORCE_SETTINGS_SET, &m_record);
}
