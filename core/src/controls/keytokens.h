// Key combinations as text: the token text stored in mapping documents and
// accepted from clients and gauges (CTRL+SHIFT+F1, SHIFT+Num_7, A+B), the
// display text shown to the user, the keypad normalisation of a raw
// key-down, and the keyboard maps gauges make for themselves.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

// Modifier set bits.
constexpr std::uint32_t KEY_MOD_SHIFT = 1;
constexpr std::uint32_t KEY_MOD_CTRL = 2;
constexpr std::uint32_t KEY_MOD_ALT = 4;

// KBDKEYEVT flag bits.
constexpr std::uint32_t KBDKEYEVT_FIXED = 1;          // the key words are left as they are
constexpr std::uint32_t KBDKEYEVT_NOT_MASKABLE = 2;   // routing goes on to the maps behind

// One key assignment: nine 32-bit words in this order.
struct KBDKEYEVT {
  std::uint32_t key0;
  std::uint32_t mod0;
  std::uint32_t key1;  // 0 for a single key
  std::uint32_t mod1;  // equal to mod0 when key1 is set
  std::uint32_t down_event;
  std::uint32_t down_value;
  std::uint32_t up_event;
  std::uint32_t up_value;
  std::uint32_t flags;

  int GetKeyCodeCount() const {
    if (!key0 && !mod0 && !key1 && !mod1) return 0;
    return (key1 || mod1) ? 2 : 1;
  }
  bool HasKeys() const { return key0 || mod0 || key1 || mod1; }
};
static_assert(sizeof(KBDKEYEVT) == 36, "nine words");

// The fixed key-name table: 256 names, unique ignoring case.
const char* KeyTokens_KeyName(std::uint32_t code);

void KeyTokens_KeyToString(std::uint32_t code, std::uint32_t modifiers, char* buffer, std::uint32_t size);
// Behind the "+" after the key name, or null at the end or for an unknown
// name (code then 0).
const char* KeyTokens_ParseKey(const char* text, std::uint32_t* code, std::uint32_t* modifiers);
// Writes into 256 bytes; the key count.
int KeyTokens_KBDKEYEVTToString(const KBDKEYEVT* event, char* buffer);
// 1 for a good text, 0 for an empty or bad one.
int KeyTokens_StringToKBDKEYEVT(const char* text, KBDKEYEVT* event);

// Keyboard code: modifiers << 8 | key code (0x100 SHIFT, 0x200 CTRL, 0x400 ALT).
void keyboard_code_to_string(std::uint32_t code, char* buffer, std::uint32_t size);
void keyboard_keypad_remap(std::uint32_t* key, std::uint32_t* modifiers, int extended);
void DIKeyNames();
void keyboard_names_init();
void keyboard_names_free();

class IControlsMap;
// 0 and a new keyboard map after the keyboard priority; -1.
int keyboard_create(IControlsMap** map);
// Records of eight words (the KBDKEYEVT without its flags).
int keyboard_key_register(IControlsMap* map, const std::uint32_t* records, std::uint32_t count);

// Tests: forget the keypad switch so it is read again.
void keyboard_keypad_switch_reset_for_tests();
