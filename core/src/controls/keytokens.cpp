#include "core/src/controls/keytokens.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/debugr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/controls/controlsmap.h"
#include "core/src/platform/win/keymap.h"


namespace {

constexpr std::uint32_t kNameSize = 28;

struct NamedKey {
  std::uint32_t code;
  const char* name;
};

// The program's own view of the keyboard: the navigation codes are the
// keypad keys they come from once the keypad is normalised.
constexpr NamedKey kNamed[] = {
    {1, "VK_LBUTTON"}, {2, "VK_RBUTTON"}, {3, "Scroll_Lock"}, {4, "VK_MBUTTON"}, {5, "VK_XBUTTON1"},
    {6, "VK_XBUTTON2"}, {8, "Backspace"}, {9, "Tab"}, {12, "Num_5"}, {13, "Enter"}, {16, "Shift"}, {17, "Ctrl"},
    {18, "Alt"}, {19, "VK_PAUSE"}, {20, "Caps_Lock"}, {21, "VK_KANA"}, {23, "VK_JUNJA"}, {24, "VK_FINAL"},
    {25, "VK_KANJI"}, {27, "Esc"}, {28, "VK_CONVERT"}, {29, "VK_NONCONVERT"}, {30, "VK_ACCEPT"},
    {31, "VK_MODECHANGE"}, {32, "Space"}, {33, "Num_9"}, {34, "Num_3"}, {35, "Num_1"}, {36, "Num_7"},
    {37, "Num_4"}, {38, "Num_8"}, {39, "Num_6"}, {40, "Num_2"}, {41, "VK_SELECT"}, {42, "VK_PRINT"},
    {43, "VK_EXECUTE"}, {44, "Sys_Req"}, {45, "Num_0"}, {46, "Num_Del"}, {47, "VK_HELP"}, {91, "VK_LWIN"},
    {92, "VK_RWIN"}, {93, "VK_APPS"}, {95, "VK_SLEEP"}, {106, "VK_MULTIPLY"}, {107, "VK_ADD"},
    {108, "VK_SEPARATOR"}, {109, "VK_SUBTRACT"}, {110, "VK_DECIMAL"}, {111, "VK_DIVIDE"}, {144, "Pause"},
    {145, "VK_SCROLL"}, {146, "VK_OEM_FJ_JISHO"}, {147, "VK_OEM_FJ_MASSHOU"}, {148, "VK_OEM_FJ_TOUROKU"},
    {149, "VK_OEM_FJ_LOYA"}, {150, "VK_OEM_FJ_ROYA"}, {160, "VK_LSHIFT"}, {161, "VK_RSHIFT"},
    {162, "VK_LCONTROL"}, {163, "VK_RCONTROL"}, {164, "VK_LMENU"}, {165, "VK_RMENU"}, {166, "VK_BROWSER_BACK"},
    {167, "VK_BROWSER_FORWARD"}, {168, "VK_BROWSER_REFRESH"}, {169, "VK_BROWSER_STOP"},
    {170, "VK_BROWSER_SEARCH"}, {171, "VK_BROWSER_FAVORITES"}, {172, "VK_BROWSER_HOME"},
    {173, "VK_VOLUME_MUTE"}, {174, "VK_VOLUME_DOWN"}, {175, "VK_VOLUME_UP"}, {176, "VK_MEDIA_NEXT_TRACK"},
    {177, "VK_MEDIA_PREV_TRACK"}, {178, "VK_MEDIA_STOP"}, {179, "VK_MEDIA_PLAY_PAUSE"}, {180, "VK_LAUNCH_MAIL"},
    {181, "VK_LAUNCH_MEDIA_SELECT"}, {182, "VK_LAUNCH_APP1"}, {183, "VK_LAUNCH_APP2"}, {186, "VK_SEMICOLON"},
    {187, "VK_PLUS"}, {188, "VK_COMMA"}, {189, "VK_MINUS"}, {190, "VK_PERIOD"}, {191, "VK_SLASH"},
    {192, "VK_TILDE"}, {219, "VK_LBRACKET"}, {220, "VK_BACKSLASH"}, {221, "VK_RBRACKET"}, {222, "VK_QUOTE"},
    {225, "VK_OEM_AX"}, {226, "VK_OEM_102"}, {227, "VK_ICO_HELP"}, {228, "VK_ICO_00"}, {229, "VK_PROCESSKEY"},
    {230, "VK_ICO_CLEAR"}, {231, "VK_PACKET"}, {233, "VK_OEM_RESET"}, {234, "VK_OEM_JUMP"}, {235, "VK_OEM_PA1"},
    {236, "VK_OEM_PA2"}, {237, "VK_OEM_PA3"}, {238, "VK_OEM_WSCTRL"}, {239, "VK_OEM_CUSEL"},
    {240, "VK_OEM_ATTN"}, {241, "VK_OEM_FINISH"}, {242, "VK_OEM_COPY"}, {243, "VK_OEM_AUTO"},
    {244, "VK_OEM_ENLW"}, {245, "VK_OEM_BACKTAB"}, {246, "VK_ATTN"}, {247, "VK_CRSEL"}, {248, "VK_EXSEL"},
    {249, "VK_EREOF"}, {250, "VK_PLAY"}, {251, "VK_ZOOM"}, {252, "VK_NONAME"}, {253, "VK_PA1"},
    {254, "VK_OEM_CLEAR"},
};

using NameTable = std::array<std::array<char, kNameSize>, 256>;

NameTable make_names() {
  NameTable t{};
  for (std::uint32_t i = 0; i < 256; ++i) std::snprintf(t[i].data(), kNameSize, "VK_0x%02X", i);
  for (std::uint32_t i = 0; i < 10; ++i) {
    std::snprintf(t['0' + i].data(), kNameSize, "%c", static_cast<char>('0' + i));
    std::snprintf(t[96 + i].data(), kNameSize, "VK_NUMPAD%u", i);
  }
  for (std::uint32_t i = 0; i < 26; ++i) std::snprintf(t['A' + i].data(), kNameSize, "%c", static_cast<char>('A' + i));
  for (std::uint32_t i = 0; i < 24; ++i) std::snprintf(t[112 + i].data(), kNameSize, "F%u", i + 1);
  for (const NamedKey& k : kNamed) std::snprintf(t[k.code].data(), kNameSize, "%s", k.name);
  return t;
}

const NameTable& names() {
  static const NameTable t = make_names();
  return t;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

void append(char* buffer, std::uint32_t size, const char* text) {
  const std::size_t used = std::strlen(buffer);
  if (used + 1 >= size) return;
  std::size_t n = std::strlen(text);
  if (n > size - used - 1) n = size - used - 1;
  std::memcpy(buffer + used, text, n);
  buffer[used + n] = '\0';
}

// String-table entries of the display texts, in table order.
constexpr UINT kDisplayTextIds[] = {402, 403, 404, 405, 406, 407, 408, 409, 410, 411};
enum DisplayText { CTRL, SHIFT, ALT, NUMLOCK, PAD_ENTER, PAD_DIVIDE, PAUSE, APPS, RWIN, LWIN, COUNT };
constexpr UINT kKeypadSwitchId = 2983;

struct KeyNamesModule {
  std::string display[COUNT];
  bool haveDisplay = false;
  int keypadSwitch = -1;  // -1: not read yet
};

KeyNamesModule& state() {
  static KeyNamesModule m;
  return m;
}

bool keypad_switch() {
  KeyNamesModule& m = state();
  if (m.keypadSwitch < 0) {
    char text[64] = "";
    resource_string_get(kKeypadSwitchId, text, sizeof text);
    m.keypadSwitch = text[0] == '1' ? 1 : 0;
  }
  return m.keypadSwitch == 1;
}

}  // namespace

const char* KeyTokens_KeyName(std::uint32_t code) { return code < 256 ? names()[code].data() : ""; }

void KeyTokens_KeyToString(std::uint32_t code, std::uint32_t modifiers, char* buffer, std::uint32_t size) {
  if (!buffer || size == 0) return;
  buffer[0] = '\0';
  if (modifiers & KEY_MOD_CTRL) append(buffer, size, "CTRL+");
  if (modifiers & KEY_MOD_SHIFT) append(buffer, size, "SHIFT+");
  if (modifiers & KEY_MOD_ALT) append(buffer, size, "ALT+");
  if (code < 256) append(buffer, size, names()[code].data());
}

const char* KeyTokens_ParseKey(const char* text, std::uint32_t* code, std::uint32_t* modifiers) {
  std::uint32_t c = 0, m = 0;
  const char* result = nullptr;
  const char* p = text ? text : "";
  for (;;) {
    const char* plus = std::strchr(p, '+');
    if (plus) {
      const std::size_t seg = static_cast<std::size_t>(plus - p) + 1;
      if (seg == 5 && same_ignoring_case(p, "CTRL+", 5)) {
        m |= KEY_MOD_CTRL;
        p = plus + 1;
        continue;
      }
      if (seg == 6 && same_ignoring_case(p, "SHIFT+", 6)) {
        m |= KEY_MOD_SHIFT;
        p = plus + 1;
        continue;
      }
      if (seg == 4 && same_ignoring_case(p, "ALT+", 4)) {
        m |= KEY_MOD_ALT;
        p = plus + 1;
        continue;
      }
    }
    const std::size_t len = plus ? static_cast<std::size_t>(plus - p) : std::strlen(p);
    if (len > 0 && len < kNameSize) {
      const NameTable& t = names();
      for (std::uint32_t i = 0; i < 256; ++i) {
        if (std::strlen(t[i].data()) == len && same_ignoring_case(t[i].data(), p, len)) {
          c = i;
          result = plus ? plus + 1 : nullptr;
          break;
        }
      }
    }
    break;
  }
  if (code) *code = c;
  if (modifiers) *modifiers = m;
  return result;
}

int KeyTokens_KBDKEYEVTToString(const KBDKEYEVT* event, char* buffer) {
  constexpr std::uint32_t kSize = 256;
  if (!buffer) return 0;
  buffer[0] = '\0';
  if (!event) return 0;
  KeyTokens_KeyToString(event->key0, event->mod0, buffer, kSize);
  const int count = event->GetKeyCodeCount();
  if (count == 2) {
    OZV_ASSERT_MSG(event->mod1 == event->mod0, "mod0 == mod1");
    if (event->key1) {
      append(buffer, kSize, "+");
      append(buffer, kSize, KeyTokens_KeyName(event->key1));
    }
  }
  return count;
}

int KeyTokens_StringToKBDKEYEVT(const char* text, KBDKEYEVT* event) {
  if (!text || !*text || !event) return 0;
  const bool fixed = (event->flags & KBDKEYEVT_FIXED) != 0;
  std::uint32_t first = 0, mods = 0;
  const char* next = KeyTokens_ParseKey(text, &first, &mods);
  bool good = first != 0;
  if (good) {
    if (!fixed) {
      event->key0 = first;
      event->mod0 = mods;
    }
    for (int n = 1; next; ++n) {
      std::uint32_t code = 0, ignored = 0;
      next = KeyTokens_ParseKey(next, &code, &ignored);
      if (code == 0 || code == first) {
        good = false;
        break;
      }
      // A third key and later ones are checked but not kept.
      if (n == 1 && !fixed) {
        event->key1 = code;
        event->mod1 = mods;
      }
    }
  }
  if (!good) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Bad input string!");
    return 0;
  }
  return 1;
}

void keyboard_code_to_string(std::uint32_t code, char* buffer, std::uint32_t size) {
  if (!buffer || size == 0) return;
  buffer[0] = '\0';
  KeyNamesModule& m = state();
  OZV_ASSERT_MSG(m.haveDisplay && !m.display[CTRL].empty(), "NULL != pszCtrl");
  if (code & 0x200) append(buffer, size, m.display[CTRL].c_str());
  if (code & 0x100) append(buffer, size, m.display[SHIFT].c_str());
  if (code & 0x400) append(buffer, size, m.display[ALT].c_str());
  const std::uint32_t k = code & 0xFF;
  const char* own = nullptr;
  switch (k) {
    case 0: return;
    case 3:
    case 19: own = m.display[PAUSE].c_str(); break;
    case 91: own = m.display[LWIN].c_str(); break;
    case 92: own = m.display[RWIN].c_str(); break;
    case 93: own = m.display[APPS].c_str(); break;
    case 111: own = m.display[PAD_DIVIDE].c_str(); break;
    case 135: own = m.display[PAD_ENTER].c_str(); break;
    case 144: own = m.display[NUMLOCK].c_str(); break;
    default: break;
  }
  if (own) {
    append(buffer, size, own);
    return;
  }
  // Bit 25: one name for the left and right forms of a key.
  const UINT scan = plat::win::MapVirtualKeyA(k, plat::win::MAPVK_VK_TO_VSC);
  const LONG param = static_cast<LONG>(((scan & 0xFF) << 16) | (1u << 25));
  const std::size_t used = std::strlen(buffer);
  if (used + 1 < size) plat::win::GetKeyNameTextA(param, buffer + used, static_cast<int>(size - used));
}

void keyboard_keypad_remap(std::uint32_t* key, std::uint32_t* modifiers, int extended) {
  if (!key || !modifiers) return;
  const bool keepModifiers = keypad_switch();
  const std::uint32_t entry = *modifiers;
  if (*key == 13 && extended) {
    *key = 135;
    return;
  }
  static constexpr std::uint32_t kDigitToNavigation[10] = {45, 35, 40, 34, 37, 12, 39, 36, 38, 33};
  if (*key >= 96 && *key <= 105) {
    *key = kDigitToNavigation[*key - 96];
  } else if (*key == 110) {
    *key = 46;
  } else {
    return;
  }
  // Num Lock on shows as SHIFT, so the key is one code either way.
  *modifiers |= KEY_MOD_SHIFT;
  if (keepModifiers) *modifiers = entry;
}

// There is no DirectInput key-name source here: every display text comes
// from the language file and the window layer's key names.
void DIKeyNames() {}

void keyboard_names_init() {
  KeyNamesModule& m = state();
  DIKeyNames();
  for (int i = 0; i < COUNT; ++i) {
    if (!m.display[i].empty()) continue;
    char text[1024] = "";
    resource_string_get(kDisplayTextIds[i], text, sizeof text);
    m.display[i] = text;
  }
  m.haveDisplay = true;
}

void keyboard_names_free() {
  KeyNamesModule& m = state();
  for (auto& s : m.display) s.clear();
  m.haveDisplay = false;
}

int keyboard_create(IControlsMap** map) {
  if (!map) return -1;
  *map = nullptr;
  IControlsMap* made = nullptr;
  if (IControlsMap_New(&made) != S_OK || !made) return -1;
  const HRESULT placed = made->SetPriorityAfter(IControlsMap::PRIORITY_KEYBOARD);
  OZV_ASSERT_MSG(placed == S_OK, "SUCCEEDED(pMap->SetPriorityAfter(IControlsMap::PRIORITY_KEYBOARD))");
  const HRESULT named = made->InitKeyboard("keyboard_create", ICONTROLSMAP_MODE_NORMAL);
  OZV_ASSERT_MSG(named == S_OK, "SUCCEEDED(pMap->InitKeyboard(\"keyboard_create\", ICONTROLSMAP_MODE_NORMAL))");
  *map = made;
  return 0;
}

int keyboard_key_register(IControlsMap* map, const std::uint32_t* records, std::uint32_t count) {
  if (!map) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Shouldn't get here!");
    return -1;
  }
  for (std::uint32_t i = 0; records && i < count; ++i) {
    const std::uint32_t* r = records + static_cast<std::size_t>(i) * 8;
    KBDKEYEVT e{r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], 0};
    map->Register(e);
  }
  return 0;
}

void keyboard_keypad_switch_reset_for_tests() { state().keypadSwitch = -1; }
