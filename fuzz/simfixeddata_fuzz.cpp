// An object's fixed data read from any .cfg text ([contact_points], [Views]
// eyepoint), and the user group's rates read from the same text as the
// settings file's [sim] section: every value that comes out is finite, the
// group's periods are positive with the minimum not above the maximum, and
// the position setters fed the text's bytes as numbers stay in range.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/simscheduler/simscheduler.h"
#include "fuzz/fuzz_container.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 1 << 16) return 0;
  const std::string& path = fuzz_input_file("simfixeddata_fuzz", ".cfg", data, size);
  purge_reader(path.c_str());

  sim_fixed_data_cache_create();
  FuzzContainer container(true);
  container.path = path;
  {
    ModuleSim sim(&container, "", 0);
    sim.Load("Fuzz");
    const CZivAzostants* k = sim.m_pConstants;
    fuzz_check(k != nullptr);
    fuzz_check(std::isfinite(k->m_fStaticCgHeight) && std::isfinite(k->m_fStaticPitch));
    for (float v : k->m_vEyepoint) fuzz_check(std::isfinite(v));

    // The same text as the settings file: the user group's rates.
    configuration_main_file_set(path.c_str());
    InitUserMainSimGroupRates(sim.GetSimScheduleInfo());
    TSmartPtr<ISimScheduleGroup> group = sim.GetSimScheduleInfo()->GetSimulateGroup();
    fuzz_check(group);
    const double lo = group->GetMinPeriod(), hi = group->GetMaxPeriod();
    fuzz_check(std::isfinite(lo) && std::isfinite(hi) && lo > 0 && lo <= hi);
    configuration_main_file_set(nullptr);

    // The bytes as numbers through the setters.
    double values[6] = {};
    std::memcpy(values, data, size < sizeof values ? size : sizeof values);
    sim.SetLongitudeRadians(values[0]);
    sim.SetLatitudeRadians(values[1]);
    sim.SetAltitudeFeet(values[2]);
    sim.SetPitchRadians(values[3]);
    sim.SetBankRadians(values[4]);
    sim.SetHeadingRadians(values[5]);
    fuzz_check(std::fabs(sim.GetLatitudeRadians()) <= 1.5707963267948966);
    fuzz_check(std::fabs(sim.GetLongitudeRadians()) <= 3.141592653589793);
    fuzz_check(std::fabs(sim.GetPitchRadians()) <= 1.5707963267948966);
    fuzz_check(std::fabs(sim.GetAltitudeFeet()) <= 1e8);
    ModuleSim other(nullptr, "", 0);
    other.SetPositionPacked(sim.GetLatLonAlt(), sim.GetPBH32());
    fuzz_check(std::fabs(other.GetLatitudeRadians() - sim.GetLatitudeRadians()) < 1e-9);
  }
  CreateSim1Groups();
  ReleaseSim1Groups();
  sim_fixed_data_cache_destroy();
  purge_reader(path.c_str());
  ::unlink(path.c_str());
  return 0;
}
