#include "core/src/platform/win/keymap.h"

#include <gtest/gtest.h>

namespace {

using namespace plat::win;

// Display keys by their USB usage numbers (the SDL scancodes).
constexpr int kA = 4, kQ = 20, k1 = 30, kReturn = 40, kF10 = 67, kInsert = 73, kHome = 74, kDelete = 76,
              kRight = 79, kUp = 82, kNumLock = 83, kPadDivide = 84, kPadEnter = 88, kPad1 = 89, kPad5 = 93,
              kPad7 = 95, kPad0 = 98, kPadPoint = 99, kLCtrl = 224, kLShift = 225, kRCtrl = 228, kRShift = 229,
              kRAlt = 230, kPause = 72;

TEST(KeyMap, KeysBecomeVirtualKeysScanCodesAndTheExtendedBit) {
  struct Case {
    int scancode;
    int keycode;
    bool numLock;
    KeyInfo want;
  } cases[] = {
      {kA, 'a', true, {'A', 0x1E, false}},
      {kQ, 'a', true, {'A', 0x10, false}},  // a French layout's A sits on the Q position
      {kA, 0, true, {'A', 0x1E, false}},
      {k1, '&', true, {'1', 0x02, false}},
      {kReturn, '\r', true, {VK_RETURN, 0x1C, false}},
      {kPadEnter, 0, true, {VK_RETURN, 0x1C, true}},
      {kF10, 0, true, {VK_F10, 0x44, false}},
      {kInsert, 0, true, {VK_INSERT, 0x52, true}},
      {kHome, 0, false, {VK_HOME, 0x47, true}},
      {kDelete, 0, true, {VK_DELETE, 0x53, true}},
      {kRight, 0, true, {VK_RIGHT, 0x4D, true}},
      {kUp, 0, true, {VK_UP, 0x48, true}},
      {kNumLock, 0, true, {VK_NUMLOCK, 0x45, true}},
      {kPause, 0, true, {VK_PAUSE, 0x45, false}},
      {kPadDivide, 0, true, {VK_DIVIDE, 0x35, true}},
      {kLCtrl, 0, true, {VK_CONTROL, 0x1D, false}},
      {kRCtrl, 0, true, {VK_CONTROL, 0x1D, true}},
      {kLShift, 0, true, {VK_SHIFT, 0x2A, false}},
      {kRShift, 0, true, {VK_SHIFT, 0x36, false}},
      {kRAlt, 0, true, {VK_MENU, 0x38, true}},
  };
  for (const Case& c : cases) {
    KeyInfo k = KeyFromScancode(c.scancode, c.keycode, c.numLock);
    EXPECT_EQ(k.vk, c.want.vk) << c.scancode;
    EXPECT_EQ(k.scan, c.want.scan) << c.scancode;
    EXPECT_EQ(k.extended, c.want.extended) << c.scancode;
  }
}

TEST(KeyMap, KeypadFollowsNumLockAndIsNeverExtended) {
  struct Case {
    int scancode;
    int withLock;
    int without;
    int scan;
  } cases[] = {
      {kPad0, VK_NUMPAD0, VK_INSERT, 0x52},       {kPad1, VK_NUMPAD0 + 1, VK_END, 0x4F},
      {kPad5, VK_NUMPAD0 + 5, VK_CLEAR, 0x4C},    {kPad7, VK_NUMPAD0 + 7, VK_HOME, 0x47},
      {kPadPoint, VK_DECIMAL, VK_DELETE, 0x53},
  };
  for (const Case& c : cases) {
    KeyInfo on = KeyFromScancode(c.scancode, 0, true);
    KeyInfo off = KeyFromScancode(c.scancode, 0, false);
    EXPECT_EQ(on.vk, c.withLock) << c.scancode;
    EXPECT_EQ(off.vk, c.without) << c.scancode;
    EXPECT_EQ(on.scan, c.scan);
    EXPECT_EQ(off.scan, c.scan);
    EXPECT_FALSE(on.extended);
    EXPECT_FALSE(off.extended);
  }
  // The cursor block's Home is extended; the keypad's is not.
  EXPECT_TRUE(KeyFromScancode(kHome, 0, false).extended);
}

TEST(KeyMap, UnknownKeysHaveNoCode) { EXPECT_EQ(KeyFromScancode(0, 0, true).vk, 0); }

TEST(KeyMap, MapVirtualKeyConvertsBothWays) {
  EXPECT_EQ(MapVirtualKeyA('A', MAPVK_VK_TO_VSC), 0x1Eu);
  EXPECT_EQ(MapVirtualKeyA(VK_NUMPAD0 + 7, MAPVK_VK_TO_VSC), 0x47u);
  EXPECT_EQ(MapVirtualKeyA(VK_RSHIFT, MAPVK_VK_TO_VSC), 0x36u);
  EXPECT_EQ(MapVirtualKeyA(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
  EXPECT_EQ(MapVirtualKeyA(0x47, MAPVK_VSC_TO_VK), static_cast<UINT>(VK_HOME));
  EXPECT_EQ(MapVirtualKeyA(0x36, MAPVK_VSC_TO_VK_EX), static_cast<UINT>(VK_RSHIFT));
  EXPECT_EQ(MapVirtualKeyA(VK_OEM_COMMA, MAPVK_VK_TO_CHAR), static_cast<UINT>(','));
  EXPECT_EQ(MapVirtualKeyA(0x7F, MAPVK_VSC_TO_VK), 0u);
}

}  // namespace
