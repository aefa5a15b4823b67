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
#include "core/src/api/text/apistr.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/simscheduler/simscheduler.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"
#include "tests/support/sim_object_double.h"

namespace {

class FuzzContainer final : public ozv_test::TSimObjectFields<IZivAzotainer> {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  bool IsUser() override { return true; }
  bool IsObjectType(ClassId type) override { return type == SIM_WORLD_OBJECT_TYPE_CONTAINER; }
  ModuleSim* GetSim() override { return nullptr; }
  int GetNetMode() override { return 0; }
  int GetCfgString(int kind, char* buffer, int size, int) override {
    if (kind != CONTAINER_CFG_PATH) return 0;
    string_copy_n(buffer, path.c_str(), size);
    return 1;
  }
  ISimSound* GetSoundSet() override { return nullptr; }
  int GetVisualModelParam(int, void*, int) override { return 0; }
  HRESULT QueryService(REFGUID, REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  OBJID* GetContainerId(OBJID* out) override {
    *out = 1;
    return out;
  }
  void AddVarGet(IVarGet*) override {}
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 1 << 16) return 0;
  const std::string& path = fuzz_input_file("simfixeddata_fuzz", ".cfg", data, size);
  purge_reader(path.c_str());

  sim_fixed_data_cache_create();
  FuzzContainer container;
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
