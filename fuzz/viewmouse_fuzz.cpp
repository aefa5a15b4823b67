// A model mouse rectangle's drag and drag-steps records from any bytes
// (divisors 0, a minimum above the maximum, factors that are not numbers,
// texts without an end), driven by mouse events of any flags and position
// over a view of any size, minimised included. A drag posts only values
// within its bounds and a drag-steps event a bounded number of steps.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/window/awind.h"
#include "core/src/window/camera/viewmouse.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"
#include "fuzz/fuzz_reader.h"
#include "tests/support/sim_double.h"

namespace {

class FuzzAircraft final : public ozv_test::SimDouble {
 public:
  double value = 0.0;
  int VarGet(int, int, double* v, int) override {
    *v = value;
    return 0;
  }
};
FuzzAircraft g_aircraft;
std::vector<std::int32_t> g_posted;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  FuzzReader in{data, size};
  VIEW_MOUSE_HOOKS& hooks = view_mouse_hooks();
  hooks.post = [](std::uint32_t, std::int32_t value) { g_posted.push_back(value); };
  g_Sim1Services.UserSimGet = []() -> ISim* { return &g_aircraft; };
  g_aircraft.value = in.take<double>();

  AWIND window{};
  window.ViewRect = XYWH{0, 0, in.take<std::int16_t>(), in.take<std::int16_t>()};
  VIEW_MOUSE_DATA mouse;
  mouse.window = &window;

  // The rectangle, then up to four user records of the input's bytes.
  MOUSERECT table[6] = {};
  table[0].type = MOUSE_RECT_CHILD;
  const int records = in.take<std::uint8_t>() % 5;
  for (int i = 0; i < records; ++i) {
    VIEW_MOUSE_USER_RECORD r{};
    r.type = MOUSE_RECT_USER;
    r.kind = 1 + in.take<std::uint8_t>() % 2;
    for (char& c : r.text) c = static_cast<char>(in.take<std::uint8_t>());
    std::memcpy(&table[1 + i], &r, sizeof r);
  }
  const bool steps = in.take<std::uint8_t>() & 1;
  while (in.left) {
    MOUSE_EVENT_REC e{0, 0, &mouse, &table[0], in.take<std::int32_t>(), in.take<std::int32_t>(), nullptr};
    std::uint32_t flags = in.take<std::uint32_t>();
    // Mostly the flags a drag sees.
    static const std::uint32_t kFlags[] = {MOUSE_LEFTSINGLE, MOUSE_LEFTDRAG, MOUSE_WHEEL_UP, MOUSE_WHEEL_DOWN};
    if (!(flags & 0x80)) flags = kFlags[flags % 4];
    g_posted.clear();
    if (steps)
      VIEW_MOUSE_DATA::mouserect_function_drag_steps(&e, flags);
    else
      VIEW_MOUSE_DATA::mouserect_function_drag(&e, flags);
    if (steps) {
      fuzz_check(g_posted.size() <= 8192);
    } else if (!g_posted.empty()) {
      fuzz_check(mouse.dragRecord != nullptr);
      VIEW_MOUSE_DRAG_NUMBERS numbers{};
      std::memcpy(&numbers, mouse.dragRecord->text, sizeof numbers);
      const std::int32_t high = numbers.maximum > numbers.minimum ? numbers.maximum : numbers.minimum;
      for (std::int32_t v : g_posted) fuzz_check(v >= numbers.minimum && v <= high);
    }
  }
  g_posted.clear();
  mouse.window = nullptr;
  return 0;
}
