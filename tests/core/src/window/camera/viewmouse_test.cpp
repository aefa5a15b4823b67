#include "core/src/window/camera/viewmouse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/src/g2d/g2dpick.h"
#include "core/src/include/tservicetable.h"
#include "core/src/panels/panels_services.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "tests/core/src/window/view_fixture.h"
#include "tests/support/null_g2d.h"
#include "tests/support/report_capture.h"
#include "tests/support/sim_double.h"

namespace {

using ozv_test::ExpectReports;

// The device's picking: ids in order, what each id hit, the enables.
class PickingG2D final : public ozv_test::NullG2D {
 public:
  std::vector<std::pair<float, float>> added;
  std::vector<std::pair<int, std::uint32_t>> enabled;
  std::vector<PickResult> results;  // by id; category 0: no hit
  bool refuse = false;
  int PickAdd(std::uint32_t, float x, float y) override {
    added.emplace_back(x, y);
    return static_cast<int>(added.size()) - 1;
  }
  int PickEnable(int index, std::uint32_t mask) override {
    enabled.emplace_back(index, mask);
    return refuse ? -1 : 0;
  }
  int PickGetData(int index, PickResult* out) override {
    if (index < 0 || index >= static_cast<int>(results.size()) || !results[index].category) return -1;
    *out = results[index];
    return 0;
  }
};

class Aircraft final : public ozv_test::SimDouble {
 public:
  double altitudeFeet = 1000.0;
  int VarGet(int id, int units, double* v, int) override {
    if (id != SIMVAR_PLANE_ALTITUDE || units != 7) return -1;
    *v = altitudeFeet;
    return 0;
  }
};

struct Recorded {
  bool pollOk = true;
  POINT pollAt{5, 6};
  struct Dispatch {
    bool raw;
    AWIND* under;
    std::int32_t x, y;
    MOUSERECT* picked;
  };
  std::vector<Dispatch> dispatched;
  std::vector<std::string> tooltips;
  std::vector<std::pair<std::uint32_t, std::int32_t>> posted;
  PickingG2D* device = nullptr;
};
Recorded& rec() {
  static Recorded r;
  return r;
}
Aircraft*& aircraft() {
  static Aircraft* a = nullptr;
  return a;
}

MOUSERECT user_record(std::int32_t kind, const void* bytes, std::size_t size) {
  VIEW_MOUSE_USER_RECORD r{};
  r.type = MOUSE_RECT_USER;
  r.kind = kind;
  std::memcpy(r.text, bytes, std::min(size, sizeof r.text));
  MOUSERECT m{};
  std::memcpy(&m, &r, sizeof m);
  return m;
}
MOUSERECT text_record(std::int32_t kind, const char* text) { return user_record(kind, text, std::strlen(text)); }

class ViewMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = view_mouse_hooks();
    rec() = Recorded{};
    rec().device = &device;
    view_mouse_hooks() = VIEW_MOUSE_HOOKS{
        [](AWIND*, POINT* p, std::uint32_t* f) -> DWORD {
          *p = rec().pollAt;
          *f = 0;
          return rec().pollOk ? 0 : MOUSE_STATE_OTHER_WINDOW;
        },
        [](MOUSE_MSG* msg, AWIND*, AWIND* under, DWORD position, MOUSERECT* picked, MOUSERECT*, void*) -> DWORD {
          rec().dispatched.push_back({msg != nullptr, under, static_cast<std::int16_t>(position & 0xFFFF),
                                      static_cast<std::int16_t>(position >> 16), picked});
          return 0;
        },
        [](AWIND*, MOUSERECT*, const char* text) {
          rec().tooltips.push_back(text);
          return 1;
        },
        [](std::uint32_t id, std::int32_t value) { rec().posted.emplace_back(id, value); },
        [](AWIND*) -> IG2D* { return rec().device; },
    };
    camera.virtualCockpit = 1;
    window.pCameraSystem = &camera;
    window.ViewRect = XYWH{0, 0, 640, 480};
    mouse.window = &window;  // as install leaves it, without the window layer
    aircraft() = &sim;
    sim1->UserSimGet = []() -> ISim* { return aircraft(); };
  }
  void TearDown() override {
    mouse.window = nullptr;
    view_mouse_hooks() = saved;
    aircraft() = nullptr;
  }
  void message(std::int32_t x, std::int32_t y) {
    MOUSE_WIN32_MSG raw{nullptr, WM_MOUSEMOVE, 0, 0};
    MOUSE_EVENT_REC e{x, y, &mouse, &mouse.rectangles[1], x, y, &raw};
    VIEW_MOUSE_DATA::mouse_callback(&e, 0x400);
  }
  // Sends one event to a model rectangle's handler as the window layer does.
  void event(BOOL (*handler)(MOUSE_EVENT_REC*, std::uint32_t), MOUSERECT* rect, std::int32_t x, std::int32_t y,
             std::uint32_t flags) {
    MOUSE_EVENT_REC e{x, y, &mouse, rect, x, y, nullptr};
    handler(&e, flags);
  }

  VIEW_MOUSE_HOOKS saved{};
  PickingG2D device;
  view_test::CameraDouble camera;
  AWIND window{};
  VIEW_MOUSE_DATA mouse;
  Aircraft sim;
  TScopedServices<Sim1Services> sim1{g_Sim1Services};
  TScopedServices<PanelsServices> panels{g_PanelsServices};
};

TEST_F(ViewMouseTest, AFrameWithoutMessagesPollsOneAndEqualPositionsShareAPick) {
  struct Case {
    const char* name;
    std::vector<POINT> messages;
    bool pollOk;
    int virtualCockpit;
    std::vector<int> pickIds;
    std::size_t deviceRequests;
  } cases[] = {
      {"no message: one polled", {}, true, 1, {0}, 1},
      {"no message and no mouse over the view", {}, false, 1, {}, 0},
      {"equal positions share one pick", {{10, 10}, {20, 5}, {10, 10}}, true, 1, {0, 1, 0}, 2},
      {"outside the virtual cockpit nothing is picked", {{10, 10}}, true, 0, {-1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.added.clear();
    rec().pollOk = c.pollOk;
    camera.virtualCockpit = c.virtualCockpit;
    for (const POINT& p : c.messages) message(p.x, p.y);
    mouse.frame_begin();
    ASSERT_EQ(mouse.messages.size(), c.pickIds.size());
    for (std::size_t i = 0; i < c.pickIds.size(); ++i) {
      EXPECT_EQ(mouse.messages[i].pickId, c.pickIds[i]);
      EXPECT_EQ(mouse.messages[i].source, c.messages.empty() ? 0 : 1);
    }
    EXPECT_EQ(device.added.size(), c.deviceRequests);
    mouse.messages.clear();
  }
}

TEST_F(ViewMouseTest, HitTestingEnablesThePicksAroundTheSceneAndReportsARefusal) {
  message(1, 2);
  mouse.frame_begin();
  mouse.hit_test_begin();
  mouse.hit_test_end();
  const std::vector<std::pair<int, std::uint32_t>> expected{{0, 0xFFFFu}, {0, 0u}};
  EXPECT_EQ(device.enabled, expected);
  device.refuse = true;
  ExpectReports refused{{DEBUGR_LEVEL_ASSERT, "PickEnable FAILED"}};
  mouse.hit_test_begin();
}

TEST_F(ViewMouseTest, APanelPickLandsInThePanelAndAModelRectangleGetsItsHandler) {
  static AWIND panelWindow{};
  panels->VcPanelFind = [](std::uint64_t target, std::uint32_t, AWIND** w, XYWH* size) {
    if (target != 77) return false;
    *w = &panelWindow;
    *size = XYWH{0, 0, 200, 100};
    return true;
  };
  MOUSERECT model[3] = {};
  model[0].type = MOUSE_RECT_CHILD;
  model[0].mouse_function = reinterpret_cast<MOUSE_FUNCTION>(std::uintptr_t{2});
  model[1] = text_record(VIEW_MOUSE_RECORD_TOOLTIP, "Fuel pump");
  PickResult panelHit{};
  panelHit.category = VIEW_PICK_PANEL;
  panelHit.renderTarget = 77;
  panelHit.u = -0.25f;
  panelHit.v = 1.5f;
  PickResult rectHit{};
  rectHit.category = VIEW_PICK_MOUSE_RECT;
  rectHit.target = reinterpret_cast<std::uintptr_t>(&model[0]);
  PickResult unknownPanel = panelHit;
  unknownPanel.renderTarget = 5;
  device.results = {panelHit, rectHit, unknownPanel};
  // Each change of rectangle sets the tool tip (the countdown of a kept one
  // is program-wide, so the first message starts from another rectangle).
  MOUSERECT before{};
  mouse.lastPicked = &before;
  message(1, 1);
  message(2, 2);
  message(3, 3);
  mouse.frame_begin();
  mouse.frame_end();
  ASSERT_EQ(rec().dispatched.size(), 3u);
  EXPECT_EQ(rec().dispatched[0].under, &panelWindow);
  EXPECT_EQ(rec().dispatched[0].x, 150);
  EXPECT_EQ(rec().dispatched[0].y, 50);
  EXPECT_EQ(rec().dispatched[1].under, &window);
  EXPECT_EQ(rec().dispatched[1].picked, &model[0]);
  EXPECT_TRUE(model[0].mouse_function == &VIEW_MOUSE_DATA::mouserect_function_drag);
  EXPECT_EQ(rec().dispatched[2].under, &window);
  EXPECT_EQ(rec().dispatched[2].picked, nullptr);
  const std::vector<std::string> tips{"", "Fuel pump", ""};
  EXPECT_EQ(rec().tooltips, tips);
  EXPECT_TRUE(mouse.messages.empty());
}

TEST_F(ViewMouseTest, DragsPostTheClampedValueOfTheirVariable) {
  const VIEW_MOUSE_DRAG_NUMBERS numbers{0.1f, 0.0f, 1.0f, 0.0f, 0, 300, 0x11000};
  struct Case {
    const char* name;
    std::vector<MOUSERECT> records;
    std::int32_t dx;
    std::uint32_t flags;
    std::int32_t viewWidth;
    std::vector<std::int32_t> posted;  // after the press at 100 and the move
    const char* report;
  } cases[] = {
      {"one data record does nothing", {user_record(2, &numbers, sizeof numbers)}, 10, MOUSE_LEFTDRAG, 640, {},
       nullptr},
      {"text without '#' does nothing",
       {user_record(2, &numbers, sizeof numbers), text_record(2, "PLANE ALTITUDE feet")}, 10, MOUSE_LEFTDRAG, 640,
       {}, nullptr},
      {"an unknown variable is reported",
       {user_record(2, &numbers, sizeof numbers), text_record(2, "NO SUCH VAR#feet")}, 10, MOUSE_LEFTDRAG, 640, {},
       "NO SUCH VAR is not known SIMVAR"},
      {"a drag moves from the variable's value",
       {user_record(2, &numbers, sizeof numbers), text_record(2, "PLANE ALTITUDE#feet")}, 10, MOUSE_LEFTDRAG, 640,
       {100, 110}, nullptr},
      {"above the maximum posts the maximum",
       {user_record(2, &numbers, sizeof numbers), text_record(2, "PLANE ALTITUDE#feet")}, 500, MOUSE_LEFTDRAG, 640,
       {100, 300}, nullptr},
      {"below the minimum posts the minimum",
       {user_record(2, &numbers, sizeof numbers), text_record(2, "PLANE ALTITUDE#feet")}, -500, MOUSE_LEFTDRAG, 640,
       {100, 0}, nullptr},
      {"a minimised view takes no drag step",
       {user_record(2, &numbers, sizeof numbers), text_record(2, "PLANE ALTITUDE#feet")}, 10, MOUSE_LEFTDRAG, 0, {},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec().posted.clear();
    window.ViewRect.size_x = c.viewWidth;
    std::vector<MOUSERECT> table(1);
    table[0].type = MOUSE_RECT_CHILD;
    table.insert(table.end(), c.records.begin(), c.records.end());
    table.push_back(MOUSERECT{});
    {
      ExpectReports expect(c.report ? std::vector<ozv_test::ExpectedReport>{{DEBUGR_LEVEL_ERROR, c.report}}
                                    : std::vector<ozv_test::ExpectedReport>{});
      event(&VIEW_MOUSE_DATA::mouserect_function_drag, table.data(), 100, 50, MOUSE_LEFTSINGLE);
      event(&VIEW_MOUSE_DATA::mouserect_function_drag, table.data(), 100 + c.dx, 50, c.flags);
    }
    std::vector<std::int32_t> values;
    for (const auto& p : rec().posted) values.push_back(p.second);
    EXPECT_EQ(values, c.posted);
    if (c.posted.empty() && c.viewWidth) {
      EXPECT_EQ(mouse.dragOwner, nullptr);
    }
  }
  // An event for another table ends the drag.
  MOUSERECT other[2] = {};
  other[0].type = MOUSE_RECT_CHILD;
  event(&VIEW_MOUSE_DATA::mouserect_function_drag, other, 0, 0, MOUSE_LEFTDRAG);
  EXPECT_EQ(mouse.dragOwner, nullptr);
}

TEST_F(ViewMouseTest, DragStepsPostOneEventPerStep) {
  struct Case {
    const char* name;
    VIEW_MOUSE_DRAG_STEPS steps;
    std::int32_t dx, dy;
    std::uint32_t flags;
    std::int32_t viewWidth;
    std::vector<std::uint32_t> posted;
  } cases[] = {
      {"both divisors 0: nothing on a drag", {0, 0, 1, 1, 2, -1}, 300, 300, MOUSE_LEFTDRAG, 640, {}},
      {"both divisors 0: nothing on the wheel", {0, 0, 1, 1, 2, -1}, 0, 0, MOUSE_WHEEL_UP, 640, {}},
      {"two steps right", {320, 0, 1, 1, 2, -1}, 640, 0, MOUSE_LEFTDRAG, 640, {1, 1}},
      {"one step back", {320, 0, 1, 1, 2, -1}, -320, 0, MOUSE_LEFTDRAG, 640, {2}},
      {"the wheel down follows the y divisor", {0, -5, 1, 1, 2, -1}, 0, 0, MOUSE_WHEEL_DOWN, 640, {2}},
      {"a minimised view takes no step", {320, 0, 1, 1, 2, -1}, 640, 0, MOUSE_LEFTDRAG, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec().posted.clear();
    window.ViewRect.size_x = c.viewWidth;
    MOUSERECT table[3] = {};
    table[0].type = MOUSE_RECT_CHILD;
    table[1] = user_record(2, &c.steps, sizeof c.steps);
    event(&VIEW_MOUSE_DATA::mouserect_function_drag_steps, table, 100, 100, MOUSE_LEFTSINGLE);
    rec().posted.clear();
    event(&VIEW_MOUSE_DATA::mouserect_function_drag_steps, table, 100 + c.dx, 100 + c.dy, c.flags);
    std::vector<std::uint32_t> ids;
    for (const auto& p : rec().posted) ids.push_back(p.first);
    EXPECT_EQ(ids, c.posted);
  }
}

}  // namespace
