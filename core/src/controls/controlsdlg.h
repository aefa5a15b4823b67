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
  const std::unordered_map<std::uint32_t, std::uint32_t>& JoyMap() const { return m_joyMap; }
  void JoyCodeSet(std::uint32_t event_id, std::uint32_t code) { m_joyMap[event_id] = code; }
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
  virtual void SetText(const char* control, const std::string& text) = 0;
  virtual void Focus(const char* control) = 0;
  virtual void SliderRange(const char* control, int low, int high) = 0;
  virtual void SliderSet(const char* control, int position) = 0;
  virtual int SliderPos(const char* control) = 0;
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
  CControlsDlg* Owner() const { return m_owner; }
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

  // The event that owns a candidate key record or controller input on the
  // working copies (0: none).
  std::uint32_t FindAssignment(const KBDKEYEVT& record, std::uint32_t code) const;
  // Applies a candidate to a row, taking it from its owner first. Mode 1
  // adds a key record, 0 changes the row's own.
  void SetAssignment(int row, const KBDKEYEVT& record, std::uint32_t code, int mode);

 private:
  void FillCategories();
  void Populate();
  JOYMAP* Working() const;
  JOYSTICK_DEVICE* Device() const;
  void DeleteJoy(std::uint32_t event_id, std::uint32_t code);
  friend class CAssignKeyDlg;

  CControlsDlg* m_owner;
  int m_mode;
  IAssignView* m_view;
  int m_controller = 0;
  int m_category = 0;
  std::vector<AssignRow> m_rows;
};

// The release event a hat gets with a key-class view or pan event (0: none).
std::uint32_t controls_assign_release_event(std::uint32_t event_id);

// Token flag bit of events whose buttons and hats repeat.
constexpr std::uint32_t ASSIGN_FLAG_REPEATS = 1u << 29;
constexpr std::uint32_t ASSIGN_CLASS_AXIS = 0x3;
constexpr std::uint32_t ASSIGN_CLASS_KEY = 0xC;
constexpr std::uint32_t ASSIGN_CLASS_HAT = 0x30;

// The hot-key control's recording of a key combination or a controller
// input: at most two keys sharing one modifier set, or one input code.
class RAzIraVer {
 public:
  // Assignment classes of the row's event; keys are recorded only with a
  // key class.
  void SetClasses(std::uint32_t classes) { m_classes = classes; }
  // Key down (keyData as the window message carries it). False: passed on
  // (Esc without a key class); m_beeps counts refused keys.
  bool KeyDown(std::uint32_t virtualKey, LPARAM keyData);
  void KeyUp(std::uint32_t virtualKey, LPARAM keyData);
  // A help request of the window: true when it is swallowed (once after F1).
  bool HelpRequest();
  // A detected controller input completes the entry; ignored while keys are
  // being recorded.
  void SetJoyCode(std::uint32_t code);
  void Clear();
  bool KeysAllowed() const { return (m_classes & ASSIGN_CLASS_KEY) != 0; }

  std::uint32_t m_nKeyCode[2] = {};
  std::uint32_t m_modifiers = 0;
  std::uint32_t m_nJoyCode = 0;
  int m_count = 0;
  bool m_f1 = false;
  std::uint32_t m_classes = 0;
  int m_notifications = 0;
  int m_beeps = 0;
};

// The key assignment dialog's logic over the page's working copies.
class CAssignKeyDlg {
 public:
  // Row of the page's list; mode 1 new, 0 change.
  CAssignKeyDlg(CAssignDlg* page, int row, int mode, IAssignView* view);
  void Data2Dialog();
  // The candidate record of what the control holds.
  KBDKEYEVT Candidate() const;
  // Update notification and "chkUp" click: the prompt of the candidate.
  void Check();
  // OK.
  void Dialog2Data();
  // 50 ms timer: a detected input while the control has the focus and
  // neither Ctrl nor Shift is held. `detect` answers an input code or 0.
  void Timer(bool focus, bool ctrl, bool shift, std::uint32_t (*detect)(int acceptType));
  int AcceptType() const { return m_accept; }

  RAzIraVer m_hotkey;

 private:
  std::string Description(std::uint32_t event_id) const;
  CAssignDlg* m_page;
  int m_row;
  int m_mode;
  IAssignView* m_view;
  std::uint32_t m_event = 0;
  KBDKEYEVT m_current{};
  std::uint32_t m_currentCode = 0;
  int m_accept = 6;
};

// Menu command 5256: the dialog needs the image-skinned dialog kit; without
// it the command reports that and opens nothing.
void controls_dialog_command();

// Sends a command to the main window and returns once it was handled.
void controls_dlg_send_command(DWORD command);
// Tests: where the commands go (null: the main window).
void controls_dlg_command_sender_set_for_tests(void (*sender)(DWORD command));
