// The constants of ground vehicles and animals read from any .cfg text
// ([contact_points], [DesignSpecs], [LIGHTS]): every value that comes out is
// finite, the wheel radius positive and the maximum speed not negative; then
// both kinds take a few steps under full power and steering.
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/controls/eventids.h"
#include "core/src/sim1/animal/animalsim.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sim1/groundvehicle/groundvehiclesim.h"
#include "fuzz/fuzz_container.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

namespace {

bool holds(float v) { return std::isfinite(v); }

bool speed_control_finite(const CSimpleSpeedControl& c) {
  return holds(c.m_fAccelTimeConstant) && holds(c.m_fDecelTimeConstant) && holds(c.m_fAccelLimit) &&
         holds(c.m_fDecelLimit);
}

// Full power and full steering, then a few steps on flat ground.
void drive(ModuleSim* sim) {
  sim->m_World.m_Surface.SetArtificialSurface(1, 0.0);
  sim->EventProcess(KEY_THROTTLE_FULL, 0, 0);
  sim->EventProcess(KEY_AXIS_RUDDER_SET, static_cast<DWORD>(INT32_MIN), 0);
  for (int i = 0; i < 8; ++i) sim->Simulate(0.05);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 1 << 16) return 0;
  const std::string& path = fuzz_input_file("simkindconstants_fuzz", ".cfg", data, size);
  purge_reader(path.c_str());

  sim_fixed_data_cache_create();
  FuzzContainer container;
  container.path = path;
  {
    GroundVehicleSim vehicle(&container, "GroundVehicle", 0);
    vehicle.Load("Fuzz");
    vehicle.Init();
    const GroundVehicleFixedData* k = vehicle.m_pFixedData;
    fuzz_check(k != nullptr);
    fuzz_check(holds(k->m_fWheelRadius) && k->m_fWheelRadius > 0.0f);
    fuzz_check(holds(k->m_fMaxSpeed) && k->m_fMaxSpeed >= 0.0f);
    fuzz_check(speed_control_finite(k->m_SpeedControl));
    drive(&vehicle);

    AnimalSim animal(&container, "Animal", 0);
    animal.Load("Fuzz");
    animal.Init();
    const AnimalFixedData* a = animal.m_pAnimalFixedData;
    fuzz_check(a != nullptr);
    fuzz_check(holds(a->m_fMaxSpeed) && a->m_fMaxSpeed >= 0.0f);
    fuzz_check(speed_control_finite(a->m_SpeedControl));
    drive(&animal);
  }
  CreateSim1Groups();
  ReleaseSim1Groups();
  sim_fixed_data_cache_destroy();
  purge_reader(path.c_str());
  ::unlink(path.c_str());
  return 0;
}
