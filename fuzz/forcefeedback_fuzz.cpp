// Any bytes as an aircraft's configuration file, read for its
// [forcefeedback] section: every magnitude stays within 0..10000, every
// direction within 0..35999, every time non-negative, and the ground-roll
// periods the slopes and intercepts give are sound for any speed.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/src/api/config/config.h"
#include "core/src/controls/forcefeedback.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

namespace {

bool magnitude(std::int32_t v) { return v >= 0 && v <= 10000; }
bool direction(std::int32_t v) { return v >= 0 && v < 36000; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 8192) return 0;
  // The section header is given so most inputs reach the keys.
  static const char kHeader[] = "[forcefeedback]\r\n";
  std::string text(kHeader);
  text.append(reinterpret_cast<const char*>(data), size);
  const std::string& path = fuzz_input_file("forcefeedback", ".cfg", text.data(), text.size());
  purge_reader(path.c_str());
  const FORCE_AIRCRAFT_SETTINGS s = force_aircraft_settings_parse(path.c_str());
  purge_reader(path.c_str());
  ::unlink(path.c_str());

  for (std::int32_t m : {s.stick_shaker_magnitude, s.gear_bump_nose_magnitude, s.gear_bump_left_magnitude,
                         s.gear_bump_right_magnitude, s.ground_bumps_magnitude1, s.ground_bumps_magnitude2,
                         s.crash_magnitude1, s.crash_magnitude2})
    fuzz_check(magnitude(m));
  for (std::int32_t d : {s.stick_shaker_direction, s.gear_bump_nose_direction, s.gear_bump_left_direction,
                         s.gear_bump_right_direction, s.ground_bumps_angle1, s.ground_bumps_angle2,
                         s.crash_direction1, s.crash_direction2})
    fuzz_check(direction(d));
  for (std::int32_t t : {s.stick_shaker_period, s.gear_bump_nose_duration, s.gear_bump_left_duration,
                         s.gear_bump_right_duration, s.crash_period2, s.crash_duration2})
    fuzz_check(t >= 0);
  for (std::int32_t speed : {0, 65535, 20 * 65535, 0x7FFFFFFF, -1}) {
    force_ground_period(s.ground_bumps_slope1, s.ground_bumps_intercept1, speed);
    force_ground_period(s.ground_bumps_slope2, s.ground_bumps_intercept2, speed);
  }
  std::int32_t m = 0, d = 0;
  force_stick_polar(s.ground_bumps_slope1, s.ground_bumps_intercept1, &m, &d);
  fuzz_check(magnitude(m) && direction(d));
  return 0;
}
