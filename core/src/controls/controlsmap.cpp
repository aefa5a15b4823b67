#include "core/src/controls/controlsmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "core/src/api/debugr.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/propsys/simpropset.h"


const char* const g_ControlsAxisNames[8] = {"XAxis", "YAxis", "ZAxis", "RxAxis", "RyAxis", "RzAxis", "Slider", "NULL"};

namespace {

using Registry = std::map<std::uint32_t, CControlsMap*>;

Registry*& registry() {
  static Registry* r = nullptr;
  return r;
}

// The first free priority at or after p; 0 is never handed out.
std::uint32_t first_free(const Registry& r, std::uint32_t p) {
  if (p == 0) p = 1;
  while (r.count(p)) p = p == 0xFFFFFFFFu ? 1 : p + 1;
  return p;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool has_prefix(const std::string& text, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (lower(text[i]) != lower(prefix[i])) return false;
  return true;
}

// A word that starts `full` (its own length compared; empty qualifies).
bool starts_word(const std::string& word, const char* full) {
  if (word.size() > std::strlen(full)) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (lower(word[i]) != lower(full[i])) return false;
  return true;
}

bool same_ignoring_case(const std::string& a, const char* b) { return a.size() == std::strlen(b) && starts_word(a, b); }

// A whole decimal number below `limit`; nothing else in the text.
bool read_number(const std::string& text, std::uint32_t limit, std::uint32_t* value) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  long long v = 0;
  bool overflow = false;
  const char* end = text_scan_integer(text.c_str(), 10, &v, &overflow);
  if (overflow || !end || *end || v < 0 || static_cast<unsigned long long>(v) >= limit) return false;
  *value = static_cast<std::uint32_t>(v);
  return true;
}

// The text bounded by its length, as the caller gave it.
std::string bounded(const char* text, std::uint32_t length) {
  return text ? std::string(text, strnlen(text, length)) : std::string();
}

enum class InputPrefix { None, Joystick, Mouse };

InputPrefix input_prefix(const std::string& text, std::uint32_t length) {
  if (length >= 11 && has_prefix(text, "joystick:")) return InputPrefix::Joystick;
  if (length >= 8 && has_prefix(text, "mouse:")) return InputPrefix::Mouse;
  return InputPrefix::None;
}

bool parse_input(const std::string& text, InputPrefix kind, std::uint32_t* code) {
  return kind == InputPrefix::Joystick ? controls_parse_input_code(text.c_str(), 9, 2, 16, code)
                                       : controls_parse_input_code(text.c_str(), 6, 0, 2, code);
}

}  // namespace

std::uint32_t controls_map_packed_key(const KBDKEYEVT& e) {
  return (e.key1 & 0xFF) << 24 | (e.mod1 & 0xFF) << 16 | (e.key0 & 0xFF) << 8 | (e.mod0 & 0xFF);
}

std::uint32_t controls_map_reversed_key(const KBDKEYEVT& e) {
  return (e.key0 & 0xFF) << 24 | (e.mod0 & 0xFF) << 16 | (e.key1 & 0xFF) << 8 | (e.mod1 & 0xFF);
}

const std::map<std::uint32_t, CControlsMap*>* controls_map_registry() { return registry(); }

bool controls_parse_input_code(const char* text, std::uint32_t prefixLength, std::uint32_t deviceBase,
                               std::uint32_t deviceLimit, std::uint32_t* code) {
  if (!text || !code || std::strlen(text) < prefixLength) return false;
  const std::string rest(text + prefixLength);
  const std::size_t colon = rest.find(':');
  if (colon == std::string::npos) return false;
  std::uint32_t device = 0;
  if (!read_number(rest.substr(0, colon), deviceLimit, &device)) return false;
  std::string kindWord = rest.substr(colon + 1);
  std::string indexText;
  bool hasIndex = false;
  if (const std::size_t second = kindWord.find(':'); second != std::string::npos) {
    indexText = kindWord.substr(second + 1);
    kindWord.resize(second);
    hasIndex = true;
  }
  std::uint32_t kind = 0, index = 0;
  auto indexBelow = [&](std::uint32_t limit) {
    index = 0;
    return !hasIndex || read_number(indexText, limit, &index);
  };
  if (starts_word(kindWord, "button") && indexBelow(32)) {
    kind = CONTROLS_INPUT_BUTTON;
  } else if (starts_word(kindWord, "pov") && indexBelow(4)) {
    kind = CONTROLS_INPUT_POV;
  } else if (!kindWord.empty()) {
    for (std::uint32_t i = 0; i < 8 && !kind; ++i) {
      if (same_ignoring_case(kindWord, g_ControlsAxisNames[i])) {
        kind = CONTROLS_INPUT_AXIS;
        index = i;
      }
    }
  }
  if (!kind) return false;
  *code = (device + deviceBase) << 24 | kind << 16 | index << 8;
  return true;
}

HRESULT IControlsMap_New(IControlsMap** out) {
  if (!out) return E_FAIL;
  *out = nullptr;
  Registry*& r = registry();
  if (!r) {
    r = new (std::nothrow) Registry;
    if (!r) return E_FAIL;
  }
  auto* map = new (std::nothrow) CControlsMap;
  if (!map) return E_FAIL;
  map->m_priority = first_free(*r, CONTROLS_MAP_PRIORITY_NEW);
  (*r)[map->m_priority] = map;
  *out = map;
  return S_OK;
}

CControlsMap::~CControlsMap() {
  Registry*& r = registry();
  if (r) {
    auto it = r->find(m_priority);
    if (it != r->end() && it->second == this) {
      r->erase(it);
    } else {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Shouldn't be getting here!");
    }
    if (r->empty()) {
      delete r;
      r = nullptr;
    }
  }
  m_eType = ICONTROLSMAP_MODE_UNKNOWN;
  if (m_pDocSet) {
    m_pDocSet->Release();
    m_pDocSet = nullptr;
  }
}

HRESULT CControlsMap::InitKeyboard(const char* name, std::uint32_t mode) {
  if (!name || !*name) return E_FAIL;
  m_eType = ICONTROLSMAP_TYPE_KEYBOARD;
  m_mode = mode;
  m_pszSectionName = name;
  return S_OK;
}

HRESULT CControlsMap::InitJoystick(const char* section, const char* instance, JOYMAP* map, std::uint32_t gamepad,
                                   std::uint32_t mode) {
  if (!section || !instance || !map) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NULL!=pName && NULL!=pInstanceName && NULL!=map");
    return E_FAIL;
  }
  auto trimmed = [](const char* s) {
    std::string t(s);
    const std::size_t b = t.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    return t.substr(b, t.find_last_not_of(' ') - b + 1);
  };
  m_eType = ICONTROLSMAP_TYPE_JOYSTICK;
  m_mode = mode;
  m_pszSectionName = trimmed(section);
  m_instanceName = trimmed(instance);
  m_JoyMap = map;
  m_gamepad = gamepad;
  return S_OK;
}

HRESULT CControlsMap::Clear() {
  m_keys.clear();
  m_inputs.clear();
  m_cursorValid = false;
  return S_OK;
}

HRESULT CControlsMap::Register(const KBDKEYEVT& event) {
  OZV_ASSERT_MSG(event.GetKeyCodeCount() <= 2, "event.GetKeyCodeCount()<=2");
  const std::uint32_t key = controls_map_packed_key(event);
  if (m_keys.count(key)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Duplicate key in map");
    return E_FAIL;
  }
  m_keys[key] = event;
  m_cursorValid = false;
  return S_OK;
}

HRESULT CControlsMap::Unregister(const KBDKEYEVT& event) {
  OZV_ASSERT_MSG(event.GetKeyCodeCount() <= 2, "event.GetKeyCodeCount()<=2");
  auto it = m_keys.find(controls_map_packed_key(event));
  if (it == m_keys.end()) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Shouldn't get here!");
    return E_FAIL;
  }
  m_keys.erase(it);
  m_cursorValid = false;
  return S_OK;
}

HRESULT CControlsMap::GetKeyCount(int* count) {
  if (count) *count = static_cast<int>(m_keys.size());
  return S_OK;
}

// The cursor is forgotten at every change, so a stale one ends the walk
// instead of reading a freed node.
HRESULT CControlsMap::GetKeyEvent(std::uint32_t first, KBDKEYEVT* event) {
  if (first) {
    m_cursor = m_keys.begin();
    m_cursorValid = true;
  } else if (m_cursorValid && m_cursor != m_keys.end()) {
    ++m_cursor;
  }
  if (!m_cursorValid || m_cursor == m_keys.end()) return E_FAIL;
  if (event) *event = m_cursor->second;
  return S_OK;
}

HRESULT CControlsMap::Enable() {
  m_enabled = 1;
  return S_OK;
}

HRESULT CControlsMap::Disable() {
  m_enabled = 0;
  return S_OK;
}

HRESULT CControlsMap::FindKeyForEvent(std::uint32_t event_id, KBDKEYEVT* event) {
  const KBDKEYEVT* found = nullptr;
  for (const auto& [key, e] : m_keys)
    if (e.down_event == event_id) found = &e;
  if (!found) return E_FAIL;
  if (event) *event = *found;
  return S_OK;
}

HRESULT CControlsMap::AddMaskable(const char* text, std::uint32_t length, std::uint32_t down_event,
                                  std::uint32_t down_value, std::uint32_t up_event, std::uint32_t up_value) {
  return AddLocal(text, length, down_event, down_value, up_event, up_value, false);
}

HRESULT CControlsMap::AddUnmaskable(const char* text, std::uint32_t length, std::uint32_t down_event,
                                    std::uint32_t down_value, std::uint32_t up_event, std::uint32_t up_value) {
  return AddLocal(text, length, down_event, down_value, up_event, up_value, true);
}

HRESULT CControlsMap::AddLocal(const char* text, std::uint32_t length, std::uint32_t down_event,
                               std::uint32_t down_value, std::uint32_t up_event, std::uint32_t up_value,
                               bool notMaskable) {
  if (!text) return E_FAIL;
  const std::string copy = bounded(text, length);
  const InputPrefix prefix = input_prefix(copy, length);
  if (prefix != InputPrefix::None) {
    std::uint32_t code = 0;
    if (!parse_input(copy, prefix, &code)) return E_FAIL;
    if (m_inputs.count(code)) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Shouldn't get here!");
      return E_FAIL;
    }
    m_inputs[code] = CONTROLS_INPUT_ENTRY{down_event, up_event, static_cast<std::uint8_t>(notMaskable ? 0 : 1)};
    return S_OK;
  }
  KBDKEYEVT e{};
  if (!KeyTokens_StringToKBDKEYEVT(copy.c_str(), &e)) return E_FAIL;
  e.down_event = down_event;
  e.down_value = down_value;
  e.up_event = up_event;
  e.up_value = up_value;
  e.flags = notMaskable ? KBDKEYEVT_NOT_MASKABLE : 0;
  Register(e);
  return S_OK;
}

HRESULT CControlsMap::Remove(const char* text, std::uint32_t length) {
  if (!text) return E_FAIL;
  const std::string copy = bounded(text, length);
  const InputPrefix prefix = input_prefix(copy, length);
  if (prefix != InputPrefix::None) {
    std::uint32_t code = 0;
    if (!parse_input(copy, prefix, &code)) return E_FAIL;
    auto it = m_inputs.find(code);
    if (it == m_inputs.end()) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Shouldn't get here!");
      return E_FAIL;
    }
    m_inputs.erase(it);
    return S_OK;
  }
  KBDKEYEVT e{};
  if (!KeyTokens_StringToKBDKEYEVT(copy.c_str(), &e)) return E_FAIL;
  auto it = m_keys.find(controls_map_packed_key(e));
  if (it == m_keys.end() && e.GetKeyCodeCount() == 2) it = m_keys.find(controls_map_reversed_key(e));
  if (it == m_keys.end()) return E_FAIL;
  m_keys.erase(it);
  m_cursorValid = false;
  return S_OK;
}

HRESULT CControlsMap::SetPriorityAfter(std::uint32_t priority) {
  Registry* r = registry();
  if (!r) return E_FAIL;
  auto it = r->find(m_priority);
  if (it == r->end() || it->second != this) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Shouldn't be getting here!");
    return E_FAIL;
  }
  r->erase(it);
  m_priority = first_free(*r, priority);
  (*r)[m_priority] = this;
  return S_OK;
}

bool CControlsMap::FindInput(std::uint32_t device, std::uint32_t kind, std::uint32_t index,
                             CONTROLS_INPUT_ENTRY* out) {
  auto it = m_inputs.find((device & 0xFF) << 24 | (kind & 0xFF) << 16 | (index & 0xFF) << 8);
  if (it == m_inputs.end()) return false;
  if (out) *out = it->second;
  return true;
}

HRESULT CControlsMap::FindKey(std::uint32_t key, std::uint32_t second, std::uint32_t modifiers, KBDKEYEVT* out) {
  const std::uint32_t m = modifiers & 7;
  const std::uint32_t m1 = second ? m : 0;
  const std::uint32_t a = key & 0xFF, b = second & 0xFF;
  auto it = m_keys.find(b << 24 | m1 << 16 | a << 8 | m);
  if (it == m_keys.end() && b) it = m_keys.find(a << 24 | m << 16 | b << 8 | m1);
  if (it == m_keys.end()) return E_FAIL;
  if (out) *out = it->second;
  return S_OK;
}

void IControlsMap_KeysToString(const KBDKEYEVT& event, char* buffer, std::uint32_t size) {
  if (!buffer || size == 0) return;
  buffer[0] = '\0';
  keyboard_code_to_string((event.mod0 & 0xFF) << 8 | (event.key0 & 0xFF), buffer, size);
  std::size_t used = std::strlen(buffer);
  if (event.GetKeyCodeCount() != 2 || used + 1 >= size) return;
  OZV_ASSERT_MSG(event.mod1 == event.mod0, "mod0 == mod");
  if (!event.key1) return;
  const char* joiner = " + ";
  const std::size_t room = size - used - 1;
  const std::size_t n = std::min(room, std::strlen(joiner));
  std::memcpy(buffer + used, joiner, n);
  buffer[used + n] = '\0';
  used += n;
  if (used + 1 < size) keyboard_code_to_string(event.key1 & 0xFF, buffer + used, static_cast<std::uint32_t>(size - used));
}
