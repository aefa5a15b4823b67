// The calibration and forces pages of the controls dialog: controllers on
// or off, per-axis sensitivity and null zone on the normal working records,
// the keyboard control sensitivities, and the force-feedback options. They
// talk to their controls through IAssignView. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/src/controls/controlsdlg.h"
#include "core/src/controls/forcefeedback.h"

constexpr DWORD CONTROLS_DLG_CMD_DEVICES_CHANGED = 0x2001B;
constexpr int CALIBRATE_ID_SENSITIVITY = 5210;
constexpr int CALIBRATE_ID_NULL_ZONE = 5211;
constexpr int CALIBRATE_KBD_DEFAULT = 64;

class CCalibrateDlg {
 public:
  CCalibrateDlg(CControlsDlg* owner, IAssignView* view);

  void Data2Dialog();
  void SetControls();
  void OnRadioChanged();
  void OnTypeChanged();
  // A slider's horizontal scroll: "slidAllAxes", "slidAllNulls" or
  // "slidAxis0".."slidAxis2".
  void OnSlider(const char* control);
  // A row's list sliders.
  void OnRowSensitivity(std::size_t row, int value);
  void OnRowNullZone(std::size_t row, int value);
  void OnDefaults();
  void OnDefaultsJoy();
  void OnCalibrate();
  void OnJoystickClicked();
  void Dialog2Data();

  int Controller() const { return m_controller; }
  const std::vector<int>& Axes() const { return m_axes; }
  int RowSensitivity(std::size_t row) const;
  int RowNullZone(std::size_t row) const;

 private:
  JOYMAP* Normal() const;
  CControlsDlg* m_owner;
  IAssignView* m_view;
  int m_controller = 0;
  std::vector<int> m_axes;
};

class CForcesDlg {
 public:
  explicit CForcesDlg(IAssignView* view) : m_view(view) {}
  void Data2Dialog();
  void OnEnableClicked();
  void Dialog2Data();

 private:
  IAssignView* m_view;
  FORCE_SETTINGS m_record{};
};
