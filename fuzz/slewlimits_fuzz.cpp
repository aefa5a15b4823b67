// Any bytes as the [Slew] section of the main configuration: the limits
// read are finite, and an object slewed at full rates on every axis for a
// second keeps a finite position.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/controls/eventids.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/slewsystem.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 2048) return 0;
  std::string text = "[Slew]\r\n";
  for (std::size_t k = 0; k < size; ++k)
    if (data[k] != 0) text += static_cast<char>(data[k]);
  const std::string& file = fuzz_input_file("slewlimits", ".cfg", text.data(), text.size());
  config_deinit();
  configuration_main_file_set(file.c_str());

  ModuleSim sim(nullptr, "", 0);
  sim.m_pBodyWorldTransform = new SmallPitchBankBodyWorldTransform(0.0f, 1.0f);
  sim.SetAltitudeFeet(1000);
  sim.EventProcess(static_cast<int>(KEY_SLEW_ON), 0, 0);
  const SlewLimits& l = slew_limits();
  fuzz_check(std::isfinite(l.MaxLateralRate) && std::isfinite(l.MaxVerticalRate) && std::isfinite(l.MaxPitchRate) &&
             std::isfinite(l.MaxBankRate) && std::isfinite(l.MaxHeadingRate));
  const DWORD full = 16384;
  for (DWORD event : {KEY_AXIS_SLEW_AHEAD_SET, KEY_AXIS_SLEW_SIDEWAYS_SET, KEY_AXIS_SLEW_ALT_SET,
                      KEY_AXIS_SLEW_PITCH_SET, KEY_AXIS_SLEW_BANK_SET, KEY_AXIS_SLEW_HEADING_SET})
    sim.EventProcess(static_cast<int>(event), full, 0);
  sim.Simulate(1.0);
  for (double v : {sim.GetLatitudeRadians(), sim.GetLongitudeRadians(), sim.GetAltitudeFeet(), sim.GetPitchRadians(),
                   sim.GetBankRadians(), sim.GetHeadingRadians()})
    fuzz_check(std::isfinite(v));

  config_deinit();
  configuration_main_file_set("");
  ::unlink(file.c_str());
  return 0;
}
