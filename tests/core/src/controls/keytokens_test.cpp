// Token texts of key combinations, the keypad normalisation, display texts
// and the gauges' keyboard maps.
#include "core/src/controls/keytokens.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "core/src/controls/controlsmap.h"
#include "tests/core/src/controls/controls_fixture.h"

namespace ozv_controls_test {
namespace {

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TEST(KeyTokens, NamesAreUniqueIgnoringCaseAndEveryPairRoundTrips) {
  std::set<std::string> seen;
  for (std::uint32_t code = 0; code < 256; ++code) EXPECT_TRUE(seen.insert(lowered(KeyTokens_KeyName(code))).second);
  for (std::uint32_t i = 0; i < 2048; ++i) {
    char text[64];
    KeyTokens_KeyToString(i & 0xFF, i >> 8, text, sizeof text);
    std::uint32_t code = 99, modifiers = 99;
    KeyTokens_ParseKey(text, &code, &modifiers);
    ASSERT_EQ(modifiers * 256 + code, i) << text;
  }
}

TEST(KeyTokens, CombinationTextsParseOrAreBad) {
  struct Keys {
    std::uint32_t key0, mod0, key1, mod1;
  };
  struct Case {
    const char* text;
    int result;
    Keys keys;  // the four key words after parsing
    const char* written;  // written back, or null
  };
  const Case cases[] = {
      {"ctrl+shift+a", 1, {'A', 3, 0, 0}, "CTRL+SHIFT+A"},
      {"SHIFT+CTRL+F1", 1, {112, 3, 0, 0}, "CTRL+SHIFT+F1"},
      {"CTRL+SHIFT+F1", 1, {112, 3, 0, 0}, "CTRL+SHIFT+F1"},
      {"A+B+C", 1, {'A', 0, 'B', 0}, "A+B"},
      {"CTRL+A+SHIFT+B", 1, {'A', 2, 'B', 2}, "CTRL+A+B"},
      {"SHIFT+E+1", 1, {'E', 1, '1', 1}, "SHIFT+E+1"},
      {"VK_0x3A", 1, {0x3A, 0, 0, 0}, "VK_0x3A"},
      {"Num_7", 1, {36, 0, 0, 0}, "Num_7"},
      {"Pause", 1, {144, 0, 0, 0}, "Pause"},
      {"alt+alt+ctrl+Tab", 1, {9, 6, 0, 0}, "CTRL+ALT+Tab"},
      {"CTRL+", 0, {0, 0, 0, 0}, nullptr},
      {"A+", 0, {'A', 0, 0, 0}, nullptr},
      {"+", 0, {0, 0, 0, 0}, nullptr},
      {"A+A", 0, {'A', 0, 0, 0}, nullptr},
      {"Throttle", 0, {0, 0, 0, 0}, nullptr},
      {"VK_0x00", 0, {0, 0, 0, 0}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KBDKEYEVT e{};
    int result = 0;
    if (c.result) {
      result = KeyTokens_StringToKBDKEYEVT(c.text, &e);
    } else {
      ozv_test::ExpectReports bad({{DEBUGR_LEVEL_ASSERT, "Bad input string!"}});
      result = KeyTokens_StringToKBDKEYEVT(c.text, &e);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(e.key0, c.keys.key0);
    EXPECT_EQ(e.mod0, c.keys.mod0);
    EXPECT_EQ(e.key1, c.keys.key1);
    EXPECT_EQ(e.mod1, c.keys.mod1);
    if (c.written) {
      char text[256];
      KeyTokens_KBDKEYEVTToString(&e, text);
      EXPECT_STREQ(text, c.written);
    }
  }
  KBDKEYEVT untouched{1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(KeyTokens_StringToKBDKEYEVT("", &untouched), 0) << "empty: no report, nothing changed";
  EXPECT_EQ(untouched.key0, 1u);
  KBDKEYEVT fixed{7, 0, 0, 0, 0, 0, 0, 0, KBDKEYEVT_FIXED};
  EXPECT_EQ(KeyTokens_StringToKBDKEYEVT("CTRL+A+B", &fixed), 1);
  EXPECT_EQ(fixed.key0, 7u) << "fixed key words are checked, not replaced";
  EXPECT_EQ(fixed.key1, 0u);
}

TEST(KeyTokens, KeypadKeysGiveOneCodeWhateverNumLockSays) {
  keyboard_keypad_switch_reset_for_tests();
  struct Case {
    std::uint32_t key, modifiers;
    int extended;
    std::uint32_t wantKey, wantModifiers;
    const char* token;
  };
  const Case cases[] = {
      {103, 0, 0, 36, 1, "SHIFT+Num_7"},  // keypad 7, Num Lock on
      {36, 0, 0, 36, 0, "Num_7"},         // the same key, Num Lock off
      {110, 2, 0, 46, 3, "CTRL+SHIFT+Num_Del"},
      {13, 0, 1, 135, 0, "F24"},          // keypad Enter
      {13, 0, 0, 13, 0, "Enter"},
      {'A', 4, 0, 'A', 4, "ALT+A"},
  };
  for (const Case& c : cases) {
    std::uint32_t key = c.key, modifiers = c.modifiers;
    keyboard_keypad_remap(&key, &modifiers, c.extended);
    EXPECT_EQ(key, c.wantKey) << c.token;
    EXPECT_EQ(modifiers, c.wantModifiers) << c.token;
    char text[64];
    KeyTokens_KeyToString(key, modifiers, text, sizeof text);
    EXPECT_STREQ(text, c.token);
  }
}

TEST_F(ControlsTest, DisplayTextsComeFromTheLanguageFileAndTheKeyboard) {
  struct Case {
    std::uint32_t code;
    const char* text;
  };
  const Case cases[] = {
      {0x200, "Ctrl + "},           {0x300 | 'A', "Ctrl + Shift + A"}, {0x400 | 19, "Alt + Pause"},
      {144, "Num Lock"},            {135, "Num Enter"},                {111, "Num /"},
      {91, "Left Windows"},         {'Q', "Q"},                        {36, "Keypad 7"},
  };
  for (const Case& c : cases) {
    char text[64];
    keyboard_code_to_string(c.code, text, sizeof text);
    EXPECT_STREQ(text, c.text) << std::hex << c.code;
  }
  KBDKEYEVT two{'E', 2, '1', 2, 0, 0, 0, 0, 0};
  char text[64] = "x";
  IControlsMap_KeysToString(two, text, 0);
  EXPECT_STREQ(text, "x") << "size 0 writes nothing";
  IControlsMap_KeysToString(two, text, sizeof text);
  EXPECT_STREQ(text, "Ctrl + E + 1");
  IControlsMap_KeysToString(KBDKEYEVT{'E', 0, 0, 0, 0, 0, 0, 0, 0}, text, sizeof text);
  EXPECT_STREQ(text, "E");
}

TEST(KeyboardApi, GaugeMapsSitAfterTheKeyboardPriorityAndRefuseDuplicates) {
  IControlsMap* a = nullptr;
  IControlsMap* b = nullptr;
  ASSERT_EQ(keyboard_create(&a), 0);
  ASSERT_EQ(keyboard_create(&b), 0);
  EXPECT_EQ(a->GetPriority(), IControlsMap::PRIORITY_KEYBOARD);
  EXPECT_EQ(b->GetPriority(), IControlsMap::PRIORITY_KEYBOARD + 1);
  EXPECT_EQ(keyboard_create(nullptr), -1);
  const std::uint32_t records[] = {'G', 0, 0, 0, KEY_GAUGE_KEYSTROKE, 'G', 0, 0,  //
                                   'G', 0, 0, 0, KEY_GAUGE_KEYSTROKE, 'H', 0, 0};
  {
    ozv_test::ExpectReports duplicate({{DEBUGR_LEVEL_ASSERT, "Duplicate key in map"}});
    EXPECT_EQ(keyboard_key_register(a, records, 2), 0);
  }
  KBDKEYEVT e{};
  EXPECT_EQ(a->FindKeyForEvent(KEY_GAUGE_KEYSTROKE, &e), S_OK);
  EXPECT_EQ(e.down_value, static_cast<std::uint32_t>('G')) << "the first registration stays";
  {
    ozv_test::ExpectReports none({{DEBUGR_LEVEL_ASSERT, "Shouldn't get here!"}});
    EXPECT_EQ(keyboard_key_register(nullptr, records, 1), -1);
  }
  delete a;
  delete b;
  EXPECT_EQ(controls_map_registry(), nullptr);
}

}  // namespace ozv_controls_test
