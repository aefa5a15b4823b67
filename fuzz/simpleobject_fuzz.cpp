// Any text as a simple object's .cfg: its constants ([Geometry], [Mass
// Properties], [stability coefficients], [contact_points], [effects]) and its
// hoist point ([HoistPoint] Position, 0 to 5 numbers, NaN, past a float),
// then the object made from it takes a few steps falling onto flat ground.
// Every constant is finite, sizes are at least a foot, an attach point read
// from the entry is finite, and the object's position stays finite.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/sim1/common/attachpoint.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simpleobject.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "fuzz/fuzz_container.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

namespace {

bool finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Writing a missing "Empty Weight" back syncs the file: memory is quicker.
const std::string& cfg_path() {
  static const std::string file = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                  "/ozv_simpleobject_fuzz_" + std::to_string(::getpid()) + ".cfg";
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 1 << 14) return 0;
  const std::string& path = cfg_path();
  fuzz_write_file(path, data, size);
  purge_reader(path.c_str());

  // The entry alone, with and without a default.
  const float def[3] = {1.0f, 2.0f, 3.0f};
  CAttachPointFixedData point;
  CAttachPointFixedData::Init(&point, nullptr, nullptr, path.c_str(), "HoistPoint", "Position", def, def);
  fuzz_check(point.kind == 0 && finite3(point.position));
  CAttachPointFixedData::Init(&point, nullptr, nullptr, path.c_str(), "HoistPoint", "Position", nullptr, nullptr);
  fuzz_check(point.IsEmpty() || finite3(point.position));

  {
    SimpleObjectFixedData fixed(path.c_str(), nullptr);
    fuzz_check(fixed.m_fLength >= 1.0f && fixed.m_fWidth >= 1.0f && fixed.m_fHeight >= 1.0f);
    fuzz_check(std::isfinite(fixed.m_fLength) && std::isfinite(fixed.m_fWidth) && std::isfinite(fixed.m_fHeight));
    fuzz_check(std::isfinite(fixed.m_fDestroyOnImpactThreshold));
    fuzz_check(std::isfinite(fixed.m_SpringDamper.m_fK) && std::isfinite(fixed.m_SpringDamper.m_fC));
    for (const float* v : {fixed.m_vGroundTranslationalDamping, fixed.m_vGroundRotationalDamping,
                           fixed.m_vGroundRotationalStability, fixed.m_vAirTranslationalDamping,
                           fixed.m_vAirRotationalDamping, fixed.m_vAirRotationalStability})
      fuzz_check(finite3(v));
    if (const CSimpleMassPropertiesFixedData* mass = fixed.m_pMassPropertiesFixedData) {
      fuzz_check(mass->GetEmptyWeight() > 0.0f && std::isfinite(mass->GetEmptyWeight()));
      fuzz_check(finite3(mass->GetEmptyCgPtr()));
    }
    if (fixed.m_pHoistPoint) fuzz_check(fixed.m_pHoistPoint->kind == 0 && finite3(fixed.m_pHoistPoint->position));
  }

  sim_fixed_data_cache_create();
  g_G3dServices.GetSurfaceInfo = [](const LATLONALT*, SURFACE_INFO* info, unsigned) {
    info->altitude = 0.0;
    return 1;
  };
  FuzzContainer container;
  container.path = path;
  {
    SimpleObjectSim sim(&container, 0);
    if (sim.Load("Fuzz") == 0 && sim.Init() == 0) {
      sim.SetAltitudeFeet(3.0);
      sim.m_vBodyVelocity = {2.0, -5.0, 1.0};
      for (int i = 0; i < 8; ++i) sim.Simulate(0.05);
      fuzz_check(std::isfinite(sim.GetAltitudeFeet()) && std::isfinite(sim.GetLatitudeRadians()));
      fuzz_check(std::isfinite(sim.GetLongitudeRadians()));
    }
    sim.DestroySimpleObjectFixedData();
  }
  g_G3dServices.GetSurfaceInfo = nullptr;
  CreateSim1Groups();
  ReleaseSim1Groups();
  sim_fixed_data_cache_destroy();
  purge_reader(path.c_str());
  ::unlink(path.c_str());
  return 0;
}
