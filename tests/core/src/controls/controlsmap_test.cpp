// Controls maps: priorities in the registry, the keyboard table and the
// controller inputs added from text.
#include "core/src/controls/controlsmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/support/report_capture.h"

namespace {

std::unique_ptr<IControlsMap> new_map() {
  IControlsMap* m = nullptr;
  EXPECT_EQ(IControlsMap_New(&m), S_OK);
  return std::unique_ptr<IControlsMap>(m);
}

HRESULT add(IControlsMap& m, const char* text, std::uint32_t down, std::uint32_t value = 0) {
  return m.AddMaskable(text, static_cast<std::uint32_t>(std::strlen(text)), down, value, 0, 0);
}

}  // namespace

TEST(ControlsMap, PrioritiesAreTheFirstFreeFromTheAskedValueAndNeverZero) {
  EXPECT_EQ(IControlsMap_New(nullptr), E_FAIL);
  auto a = new_map();
  auto b = new_map();
  EXPECT_EQ(a->GetPriority(), 2000000000u);
  EXPECT_EQ(b->GetPriority(), 2000000001u);
  EXPECT_EQ(a->SetPriorityAfter(1), S_OK);
  EXPECT_EQ(b->SetPriorityAfter(1), S_OK);
  EXPECT_EQ(a->GetPriority(), 1u);
  EXPECT_EQ(b->GetPriority(), 2u);
  EXPECT_EQ(b->SetPriorityAfter(2), S_OK) << "its own priority is kept";
  EXPECT_EQ(b->GetPriority(), 2u);
  auto c = new_map();
  auto d = new_map();
  EXPECT_EQ(c->SetPriorityAfter(0xFFFFFFFFu), S_OK);
  EXPECT_EQ(d->SetPriorityAfter(0xFFFFFFFFu), S_OK);
  EXPECT_EQ(d->GetPriority(), 3u) << "wraps past 0xFFFFFFFF to 1, skipping 0 and the taken 1 and 2";
  a.reset();
  b.reset();
  c.reset();
  ASSERT_NE(controls_map_registry(), nullptr);
  d.reset();
  EXPECT_EQ(controls_map_registry(), nullptr) << "the last map takes the registry with it";
  auto e = new_map();
  EXPECT_EQ(e->GetPriority(), 2000000000u);
}

TEST(ControlsMap, KeyTableKeepsTheFirstOfADuplicateAndFindsBothKeyOrders) {
  auto map = new_map();
  EXPECT_EQ(add(*map, "CTRL+A", 0x10019, 1), S_OK);
  {
    ozv_test::ExpectReports dup({{DEBUGR_LEVEL_ASSERT, "Duplicate key in map"}});
    EXPECT_EQ(add(*map, "ctrl+a", 0x10022, 2), S_OK) << "a refused duplicate still answers S_OK";
    KBDKEYEVT again{'A', 2, 0, 0, 0x10022, 0, 0, 0, 0};
    EXPECT_EQ(map->Register(again), E_FAIL);
  }
  KBDKEYEVT found{};
  EXPECT_EQ(map->FindKeyForEvent(0x10019, &found), S_OK);
  EXPECT_EQ(found.down_value, 1u);
  EXPECT_EQ(map->FindKeyForEvent(0x10022, &found), E_FAIL);

  // Two assignments of one event: the larger packed key is returned.
  EXPECT_EQ(add(*map, "B", 0x10034), S_OK);
  EXPECT_EQ(add(*map, "E+1", 0x10034), S_OK);
  EXPECT_EQ(map->FindKeyForEvent(0x10034, &found), S_OK);
  EXPECT_EQ(found.key1, static_cast<std::uint32_t>('1'));

  // Stored as E then 1; removed when written 1 then E, but only by Remove.
  {
    ozv_test::ExpectReports absent({{DEBUGR_LEVEL_ASSERT, "Shouldn't get here!"}});
    KBDKEYEVT reversed{'1', 0, 'E', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(map->Unregister(reversed), E_FAIL);
  }
  EXPECT_EQ(map->Remove("1+E", 3), S_OK);
  EXPECT_EQ(map->Remove("1+E", 3), E_FAIL) << "gone; no report";

  int count = 0;
  map->GetKeyCount(&count);
  EXPECT_EQ(count, 2);
  std::uint32_t previous = 0;
  int walked = 0;
  for (std::uint32_t first = 1; map->GetKeyEvent(first, &found) == S_OK; first = 0, ++walked) {
    EXPECT_GT(controls_map_packed_key(found), previous);
    previous = controls_map_packed_key(found);
  }
  EXPECT_EQ(walked, 2);
  EXPECT_EQ(map->Clear(), S_OK);
  EXPECT_EQ(map->GetKeyEvent(1, &found), E_FAIL);
}

TEST(ControlsMap, ControllerInputTextsParseWithinTheirRanges) {
  struct Case {
    const char* text;
    bool good;
    std::uint32_t code;
  };
  const Case cases[] = {
      {"joystick:0:button:3", true, 0x02010300},  {"joystick:1:Slider", true, 0x03030600},
      {"mouse:1:pov:2", true, 0x01020200},        {"joystick:0:b:5", true, 0x02010500},
      {"JOYSTICK:0:rxaxis", true, 0x02030300},     {"joystick:15:NULL:9", true, 0x11030700},
      {"joystick:16:button:0", false, 0},         {"mouse:2:button:0", false, 0},
      {"joystick:0:button:32", false, 0},         {"joystick:0:pov:4", false, 0},
      {"joystick:0:throttle", false, 0},          {"joystick:-1:button:0", false, 0},
      {"joystick:99999999999:b", false, 0},       {"joystick: 1:button", false, 0},
      {"joystick:1:button:2x", false, 0},         {"joystick:0button", false, 0},
  };
  for (const Case& c : cases) {
    auto map = new_map();
    const auto length = static_cast<std::uint32_t>(std::strlen(c.text));
    EXPECT_EQ(map->AddUnmaskable(c.text, length, 0x10019, 0, 0, 0), c.good ? S_OK : E_FAIL) << c.text;
    if (!c.good) continue;
    auto* m = static_cast<CControlsMap*>(map.get());
    CONTROLS_INPUT_ENTRY entry{};
    EXPECT_TRUE(m->FindInput(c.code >> 24, (c.code >> 16) & 0xFF, (c.code >> 8) & 0xFF, &entry)) << c.text;
    EXPECT_EQ(entry.masks, 0) << "unmaskable";
    {
      ozv_test::ExpectReports twice({{DEBUGR_LEVEL_ASSERT, "Shouldn't get here!"}});
      EXPECT_EQ(map->AddMaskable(c.text, length, 0x10019, 0, 0, 0), E_FAIL);
    }
    EXPECT_EQ(map->Remove(c.text, length), S_OK);
  }
}
