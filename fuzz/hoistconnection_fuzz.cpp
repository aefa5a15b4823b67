// Any bytes as a saved flight's [HoistConnection.N] sections: a slung
// object's connection point reads CableIndex and CableLength and, when they
// name a cable, re-attaches the object to the user's helicopter on the next
// step. A pending connection always names a cable and a positive, finite
// length, the helicopter is told exactly that once, and nothing is pending
// without a user object.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/containers/containers_services.h"
#include "core/src/flight/flight_services.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/ropesimulation.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sim1/common/simvartables.h"
#include "fuzz/fuzz_container.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

namespace {

std::string g_path;

class Heli final : public ModuleSim {
 public:
  explicit Heli(IZivAzotainer* container) : ModuleSim(container, "Helicopter", 1) {}
  int VarSet(int id, int units, double value, int index) override {
    if (id == SIMVAR_SLING_CABLE_EXTENDED_LENGTH) {
      fuzz_check(std::isfinite(value) && value > 0 && index != 0);
      ++sets;
    }
    if (id == SIMVAR_SLING_OBJECT_ATTACHED) ++sets;
    return id == SIMVAR_SLING_CABLE_EXTENDED_LENGTH || id == SIMVAR_SLING_OBJECT_ATTACHED
               ? 0
               : ModuleSim::VarSet(id, units, value, index);
  }
  using ModuleSim::VarSet;
  void InitDebugMenus() override {}
  void DeinitDebugMenus() override {}
  int sets = 0;
};


FuzzContainer g_user(true);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 1 << 14) return 0;
  g_path = fuzz_input_file("hoistconnection_fuzz", ".txt", data, size);
  purge_reader(g_path.c_str());
  g_FlightServices.ItemsRead = [](const char* section, CONFIG_ITEM* items, void* base, FlightFileInfo*) {
    return config_table_read(section, items, base, g_path.c_str(), TYPE_NONE);
  };
  g_ContainersServices.ContainerByIdGet = [](std::uint32_t id) -> IZivAzotainer* {
    return id == 9 ? &g_user : nullptr;
  };
  g_user.id = 9;
  const bool withUser = size > 0 && (data[0] & 1);
  g_SceneryServices.WorldUserObjectGet = [] { return static_cast<ISimWorldObject*>(&g_user); };
  if (!withUser) g_SceneryServices.WorldUserObjectGet = nullptr;
  {
    Heli heli(&g_user);
    g_user.sim = &heli;
    heli.GetSimScheduleInfo()->SetSim(&heli);
    heli.GetSimScheduleInfo()->AddToSimGroup("FuzzHeliGroup", 30.0, 30.0);
    ModuleSim load(nullptr, "SimpleObject", 0);
    load.GetSimScheduleInfo()->SetSim(&load);
    const float zero[3] = {};
    CSlingHoistConnectPoint point(new CAttachPoint(&load, zero));
    for (int index : {0, 1, 7}) {
      fuzz_check(point.LoadState(&load, nullptr, index) == 1);
      const PENDING_HOIST_ATTACHMENT* pending = point.GetPendingAttachment();
      if (!withUser) fuzz_check(pending == nullptr);
      const bool named = pending != nullptr;
      if (named) {
        fuzz_check(pending->GetAttachmentIndex() != 0);
        fuzz_check(std::isfinite(pending->GetAttachmentLength()) && pending->GetAttachmentLength() > 0);
      }
      const int before = heli.sets;
      point.ProcessPendingAttachment(&load);
      fuzz_check(heli.sets == before + (named ? 2 : 0));
      fuzz_check(point.GetPendingAttachment() == nullptr);
    }
    g_user.sim = nullptr;
  }
  CreateSim1Groups();
  ReleaseSim1Groups();
  g_SceneryServices.WorldUserObjectGet = nullptr;
  g_ContainersServices.ContainerByIdGet = nullptr;
  g_FlightServices.ItemsRead = nullptr;
  purge_reader(g_path.c_str());
  ::unlink(g_path.c_str());
  return 0;
}
