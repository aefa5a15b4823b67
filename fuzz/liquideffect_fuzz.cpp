// A liquid's effect name read from any .cfg text ([general] effect, with
// '@' language keys, %name% tokens from [Strings] and doubled quotes): the
// name is never empty, never longer than 63 characters, and is what the
// effects system is asked to launch once the liquid moves.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/sim1/common/liquidsim.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/visualfx/visualfx_services.h"
#include "fuzz/fuzz_container.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

namespace {

std::string g_launched;
int g_handle = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 1 << 16) return 0;
  const std::string& path = fuzz_input_file("liquideffect_fuzz", ".cfg", data, size);
  purge_reader(path.c_str());
  sim_fixed_data_cache_create();
  g_VisualFxServices.LoadLibraryEffect = [](const char* name, const EFFECT_LAUNCH_DESC*, void** effect, int) {
    g_launched = name;
    *effect = &g_handle;
    return 1;
  };
  g_VisualFxServices.RemoveAnimationByOwner = [](void*) { return 0; };
  FuzzContainer container;
  container.path = path;
  {
    LiquidSim sim(&container, "Liquid", 0);
    const std::size_t length = strnlen(sim.m_szEffectName, sizeof sim.m_szEffectName);
    fuzz_check(length > 0 && length < sizeof sim.m_szEffectName);
    sim.Load("Fuzz");
    const XYZF64 position = {0.0, 1000.0, 0.0};
    sim.SetPosition(&position, nullptr);
    sim.m_vBodyVelocity = {0.0, -20.0, 0.0};
    g_launched.clear();
    sim.Simulate(0.05);
    fuzz_check(g_launched == sim.m_szEffectName);
    fuzz_check(sim.m_AttachedAnimations.iAnimations == 1);
  }
  g_VisualFxServices.LoadLibraryEffect = nullptr;
  g_VisualFxServices.RemoveAnimationByOwner = nullptr;
  CreateSim1Groups();
  ReleaseSim1Groups();
  sim_fixed_data_cache_destroy();
  purge_reader(path.c_str());
  ::unlink(path.c_str());
  return 0;
}
