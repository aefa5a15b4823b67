// The controls dialog's logic: working copies of the keyboard maps and of
// every controller's mapping records, the assignment pages (buttons and
// keys, axes) that list and edit them, and the write-back on OK. The
// image-skinned dialog kit draws the pages; until it is built the pages
// talk to their controls through IAssignView. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/src/controls/controlsmap.h"
#include "core/src/controls/joystick.h"

// CHAIN_MESSAGE sent when the dialog goes away.
constexpr DWORD CONTROLS_DLG_MSG_CLOSED = 464;
// Command sent to the main window once the dialog is confirmed.
constexpr DWORD CONTROLS_DLG_CMD_CONFIRMED = 0x20027;
// The menu command that opens the dialog.
constexpr DWORD CONTROLS_DLG_MENU_COMMAND = 5256;

// Page kinds and the page modes of the assignment pages.
constexpr int CONTROLS_PAGE_CALIBRATE = 0;
constexpr int CONTROLS_PAGE_BUTTONS = 1;
constexpr int CONTROLS_PAGE_AXES = 2;
constexpr int CONTROLS_PAGE_FORCES = 3;
constexpr int ASSIGN_MODE_BUTTONS = 1;
constexpr int ASSIGN_MODE_AXES = 2;

// Cell item controls of the lists.
constexpr int ASSIGN_ID_REPEAT_SLIDER = 5330;
constexpr int ASSIGN_ID_REVERSE_CHECK = 5331;

// Working keyboard map: key records by event id; equal ids keep their
// insertion order.
using AssignKbdMap = std::multimap<std::uint32_t, KBDKEYEVT>;

struct AssignCategory {
  const char* text;  // string key
  std::uint32_t required;
  std::uint32_t excluded;
};
extern const AssignCategory g_AssignNormalCategories[13];
extern const AssignCategory g_AssignSlewCategories[3];

// One list row: the event and the key record shown (no keys: none).
struct AssignRow {
  std::uint32_t event_id;
  KBDKEYEVT key;
};

class CControlsDlg {
 public:
  // Working copies of the live keyboard maps (null: empty) and of every
  // controller's two mapping records (repeat values converted).
  CControlsDlg(IControlsMap* liveMain, IControlsMap* liveSlew);
  ~CControlsDlg();  // CHAIN_MESSAGE 464
  CControlsDlg(const CControlsDlg&) = delete;
  CControlsDlg& operator=(const CControlsDlg&) = delete;

  // Press and release halves of every live record, keyed by their events.
  static void BuildKbdMap(IControlsMap* live, AssignKbdMap* working);
  // Clears the live map and registers the working records, press and
  // release of one key combination merged into one record again.
  static void KbdMappingSet(IControlsMap* live, const AssignKbdMap& working);
  // 3 - v for every non-zero repeat value; its own inverse.
  static void ConvertRepeats(JOYMAP* map);

  // The page kinds in book order.
  std::vector<int> PageKinds() const;
  int ControllerCount() const { return m_controllers; }
  AssignKbdMap& KbdMap(bool slew) { return slew ? m_kbdSlew : m_kbdMain; }
  // A controller's working record; null for a bad index.
  JOYMAP* WorkingMap(int controller, bool slew);

  // Event -> controller input code on one controller's working record.
  void BuildJoyMap(int controller, bool slew);
  std::uint32_t JoyCode(std::uint32_t event_id) const;
  void JoyCodeClear(std::uint32_t event_id) { m_joyMap[event_id] = 0; }

  // OK: keyboard main, keyboard slew, controllers, then command 0x20027.
  void Dialog2Data();

 private:
  IControlsMap* m_liveMain;
  IControlsMap* m_liveSlew;
  AssignKbdMap m_kbdMain;
  AssignKbdMap m_kbdSlew;
  std::unordered_map<std::uint32_t, std::uint32_t> m_joyMap;
  JOYMAP m_working[MAX_JOYSTICKS][NUMBER_OF_MODES] = {};
  int m_controllers = 0;
};

// The named controls an assignment page reads and drives.
class IAssignView {
 public:
  virtual ~IAssignView() = default;
  virtual void ComboFill(const char* control, const std::vector<std::string>& texts, int selected) = 0;
  virtual int ComboSelection(const char* control) = 0;
  virtual void Show(const char* control, bool shown) = 0;
  virtual void Enable(const char* control, bool enabled) = 0;
  virtual bool IsChecked(const char* control) = 0;
  virtual void SetChecked(const char* control, bool checked) = 0;
  // Attaches a cell item control to a list column.
  virtual void ColumnItem(const char* list, int column, int controlId) = 0;
  virtual int ListSelection(const char* list) = 0;
  virtual void ListSelect(const char* list, int row) = 0;
  // The list reads its rows and cells from the page again.
  virtual void ListRefresh(const char* list) = 0;
  // The dialog's text of a string key.
  virtual std::string Property(const char* key) = 0;
};

// One assignment page: buttons and keys (mode 1) or axes (mode 2).
class CAssignDlg {
 public:
  CAssignDlg(CControlsDlg* owner, int mode, IAssignView* view);

  void Data2Dialog();
  void OnDeviceChanged();
  void OnCategoryChanged();
  // Message 0x8003 of the radio group.
  void OnRadioChanged();
  void OnAssnBtnDefaults();
  void OnDelete();
  void OnDeleteJoy();
  void OnItemChangedLvButtons();
  void OnColumnClickLvButtons();

  int Controller() const { return m_controller; }
  bool Slew() const;
  const char* ListName() const { return m_mode == ASSIGN_MODE_BUTTONS ? "lvButtons" : "lvAxes"; }
  const std::vector<AssignRow>& Rows() const { return m_rows; }
  std::string CellText(std::size_t row, int column) const;
  // The reverse check box and repeat slider of a row.
  bool ReverseShown(std::size_t row) const;
  bool Reversed(std::size_t row) const;
  void SetReversed(std::size_t row, bool reversed);
  bool RepeatShown(std::size_t row) const;
  int Repeat(std::size_t row) const;
  void SetRepeat(std::size_t row, int position);

 private:
  void FillCategories();
  void Populate();
  JOYMAP* Working() const;
  JOYSTICK_DEVICE* Device() const;

  CControlsDlg* m_owner;
  int m_mode;
  IAssignView* m_view;
  int m_controller = 0;
  int m_category = 0;
  std::vector<AssignRow> m_rows;
};

// Menu command 5256: the dialog needs the image-skinned dialog kit; without
// it the command reports that and opens nothing.
void controls_dialog_command();

// Tests: where the confirmation command goes (null: the main window).
void controls_dlg_command_sender_set_for_tests(void (*sender)(DWORD command));
