// Controls maps: layers of key and controller-input assignments, kept in one
// process-wide registry ordered by priority (smaller first). Routing asks
// the enabled maps in that order; the mapping documents load and save them.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/src/controls/keytokens.h"
#include "core/src/platform/sys/wintypes.h"

struct ISimPropertySet;

// Map types (m_eType) and modes.
constexpr std::uint32_t ICONTROLSMAP_MODE_UNKNOWN = 0;
constexpr std::uint32_t ICONTROLSMAP_TYPE_KEYBOARD = 1;
constexpr std::uint32_t ICONTROLSMAP_TYPE_JOYSTICK = 2;
constexpr std::uint32_t ICONTROLSMAP_MODE_NORMAL = 1;
constexpr std::uint32_t ICONTROLSMAP_MODE_SLEW = 2;

// Priorities of the controls' own keyboard maps and of every new map.
constexpr std::uint32_t CONTROLS_MAP_PRIORITY_SLEW = 1800000000;
constexpr std::uint32_t CONTROLS_MAP_PRIORITY_MAIN = 1900000000;
constexpr std::uint32_t CONTROLS_MAP_PRIORITY_NEW = 2000000000;

// Controller input kinds of an input key (device << 24 | kind << 16 | index << 8).
constexpr std::uint32_t CONTROLS_INPUT_BUTTON = 1;
constexpr std::uint32_t CONTROLS_INPUT_POV = 2;
constexpr std::uint32_t CONTROLS_INPUT_AXIS = 3;
// Axis names, index 0-7.
extern const char* const g_ControlsAxisNames[8];

// One controller mode's mapping record (214 words), owned by its device.
struct JOYMAP {
  std::uint32_t map_word;  // while non-zero the device keeps the record as it is
  std::uint32_t axis_mask;
  std::uint32_t axis_event[8];
  std::int32_t axis_scale[8];
  std::int32_t axis_null_zone[8];
  std::uint32_t button_down_event[32];
  std::int32_t button_down_event_subcode[32];
  std::int32_t button_down_repeat[32];
  std::uint32_t button_up_event[32];
  std::int32_t button_up_event_subcode[32];
  std::uint32_t pov_move_event[4];
  std::int32_t pov_move_event_subcode[4];
  float pov_move_event_scale[4];
  std::int32_t pov_move_repeat[4];
  std::uint32_t pov_release_event[4];
  std::int32_t pov_release_event_subcode[4];
  std::uint32_t pov_continuous[4];
};
static_assert(sizeof(JOYMAP) == 214 * 4, "214 words");

// One run-time controller assignment.
struct CONTROLS_INPUT_ENTRY {
  std::uint32_t down_event;
  std::uint32_t up_event;
  std::uint8_t masks;  // 1: routing stops at this map
};

class IControlsMap {
 public:
  static constexpr std::uint32_t _PRIORITY_HIGHEST = 1;
  static constexpr std::uint32_t PRIORITY_KEYBOARD = 1600000000;

  virtual ~IControlsMap() = default;
  virtual HRESULT InitKeyboard(const char* name, std::uint32_t mode) = 0;
  virtual HRESULT InitJoystick(const char* section, const char* instance, JOYMAP* map, std::uint32_t gamepad,
                               std::uint32_t mode) = 0;
  virtual HRESULT Load(const char* name) = 0;
  virtual HRESULT LoadDefault() = 0;
  virtual HRESULT LoadDefaultInto(JOYMAP* map) = 0;
  virtual HRESULT Save(const char* name) = 0;
  virtual HRESULT Clear() = 0;
  virtual HRESULT Register(const KBDKEYEVT& event) = 0;
  virtual HRESULT Unregister(const KBDKEYEVT& event) = 0;
  virtual HRESULT GetKeyCount(int* count) = 0;
  virtual HRESULT GetKeyEvent(std::uint32_t first, KBDKEYEVT* event) = 0;
  virtual HRESULT Enable() = 0;
  virtual HRESULT Disable() = 0;
  virtual BOOL IsEnabled() = 0;
  virtual HRESULT FindKeyForEvent(std::uint32_t event_id, KBDKEYEVT* event) = 0;
  virtual HRESULT AddMaskable(const char* text, std::uint32_t length, std::uint32_t down_event,
                              std::uint32_t down_value, std::uint32_t up_event, std::uint32_t up_value) = 0;
  virtual HRESULT AddUnmaskable(const char* text, std::uint32_t length, std::uint32_t down_event,
                                std::uint32_t down_value, std::uint32_t up_event, std::uint32_t up_value) = 0;
  virtual HRESULT Remove(const char* text, std::uint32_t length) = 0;
  virtual HRESULT SetPriorityAfter(std::uint32_t priority) = 0;
  virtual std::uint32_t GetPriority() = 0;
};

class CControlsMap final : public IControlsMap {
 public:
  CControlsMap() = default;
  ~CControlsMap() override;
  CControlsMap(const CControlsMap&) = delete;
  CControlsMap& operator=(const CControlsMap&) = delete;

  HRESULT InitKeyboard(const char* name, std::uint32_t mode) override;
  HRESULT InitJoystick(const char* section, const char* instance, JOYMAP* map, std::uint32_t gamepad,
                       std::uint32_t mode) override;
  HRESULT Load(const char* name) override;
  HRESULT LoadDefault() override;
  HRESULT LoadDefaultInto(JOYMAP* map) override;
  HRESULT Save(const char* name) override;
  HRESULT Clear() override;
  HRESULT Register(const KBDKEYEVT& event) override;
  HRESULT Unregister(const KBDKEYEVT& event) override;
  HRESULT GetKeyCount(int* count) override;
  HRESULT GetKeyEvent(std::uint32_t first, KBDKEYEVT* event) override;
  HRESULT Enable() override;
  HRESULT Disable() override;
  BOOL IsEnabled() override { return m_enabled ? TRUE : FALSE; }
  HRESULT FindKeyForEvent(std::uint32_t event_id, KBDKEYEVT* event) override;
  HRESULT AddMaskable(const char* text, std::uint32_t length, std::uint32_t down_event, std::uint32_t down_value,
                      std::uint32_t up_event, std::uint32_t up_value) override;
  HRESULT AddUnmaskable(const char* text, std::uint32_t length, std::uint32_t down_event, std::uint32_t down_value,
                        std::uint32_t up_event, std::uint32_t up_value) override;
  HRESULT Remove(const char* text, std::uint32_t length) override;
  HRESULT SetPriorityAfter(std::uint32_t priority) override;
  std::uint32_t GetPriority() override { return m_priority; }

  // Routing lookups.
  bool FindKeyWithHeld(std::uint32_t key, std::uint32_t modifiers, int extended, KBDKEYEVT* out);
  // The same over a keyboard state already read (null: none could be read).
  bool FindKeyWithHeld(const BYTE* keys, std::uint32_t key, std::uint32_t modifiers, int extended, KBDKEYEVT* out);
  HRESULT FindKey(std::uint32_t key, std::uint32_t second, std::uint32_t modifiers, KBDKEYEVT* out);
  bool FindInput(std::uint32_t device, std::uint32_t kind, std::uint32_t index, CONTROLS_INPUT_ENTRY* out);

  // Mapping documents.
  bool LoadFile(const char* pathWithoutExtension, int fileType);
  static bool MappingsDir(char* name, char* path, bool programFolder);

  std::uint32_t m_priority = 0;
  std::uint32_t m_eType = ICONTROLSMAP_MODE_UNKNOWN;
  std::uint32_t m_mode = 0;
  std::string m_pszSectionName;  // empty: none
  std::string m_instanceName;
  ISimPropertySet* m_pDocSet = nullptr;
  JOYMAP* m_JoyMap = nullptr;
  std::uint32_t m_gamepad = 0;
  std::uint32_t m_enabled = 0;
  std::map<std::uint32_t, KBDKEYEVT> m_keys;
  std::map<std::uint32_t, KBDKEYEVT>::const_iterator m_cursor{};
  bool m_cursorValid = false;
  std::map<std::uint32_t, CONTROLS_INPUT_ENTRY> m_inputs;

 private:
  HRESULT AddLocal(const char* text, std::uint32_t length, std::uint32_t down_event, std::uint32_t down_value,
                   std::uint32_t up_event, std::uint32_t up_value, bool notMaskable);
  bool LoadInternal(const char* name, bool defaultOnly);
  ISimPropertySet* FindMapSet(ISimPropertySet* doc);
  bool LoadSection_Keyboard(ISimPropertySet* doc);
  bool LoadSection_Joystick(ISimPropertySet* doc);
  ISimPropertySet* SaveSection();
  void SaveSection_Keyboard();
  void SaveSection_Joystick();
};

HRESULT IControlsMap_New(IControlsMap** out);
// The display text of a combination ("Ctrl + A + B" as the keyboard names it).
void IControlsMap_KeysToString(const KBDKEYEVT& event, char* buffer, std::uint32_t size);

// The packed keys of a combination: as stored, and in the other key order.
std::uint32_t controls_map_packed_key(const KBDKEYEVT& event);
std::uint32_t controls_map_reversed_key(const KBDKEYEVT& event);

// Reads "<device>:<kind>[:<index>]" after a prefix of `prefixLength`
// characters; false for a bad text or a number out of range.
bool controls_parse_input_code(const char* text, std::uint32_t prefixLength, std::uint32_t deviceBase,
                               std::uint32_t deviceLimit, std::uint32_t* code);

// The registry of maps by priority, or null when no map exists.
const std::map<std::uint32_t, CControlsMap*>* controls_map_registry();

// Routing (key messages of the main window, controller inputs).
HRESULT controls_map_key_message(std::uint32_t message, std::uint32_t key, LPARAM keyData);
HRESULT controls_map_route_input(std::uint32_t device, std::uint32_t kind, std::uint32_t index, std::uint32_t value,
                                 std::uint32_t source, std::uint32_t data, class IControlsActions* registry);
// Tests: the count of CAPS LOCK messages the routing sent itself.
int controls_map_self_sent_caps_count();
void controls_map_self_sent_caps_reset_for_tests();
