// A placed vehicle's mission set read from a document and handed to its
// container: any document reads or is refused, and whatever it holds the
// container keeps a registration within its 10 characters (too long is
// refused whole) and gives its simulation only finite airspeeds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/api/files/memorystream.h"
#include "core/src/containers/aircraftcontainer.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/simpropitems_iface.h"
#include "core/src/propsys/simpropxml.h"
#include "core/src/propsys/symbolmanager.h"
#include "core/src/sim1/common/modulesim.h"
#include "fuzz/fuzz_quiet.h"
#include "fuzz/fuzz_streams.h"

namespace {

// A simulation that answers a top speed and checks what it is given.
class FuzzSim final : public ModuleSim {
 public:
  FuzzSim() : ModuleSim(nullptr, "", 0) {}
  using ModuleSim::IsSimCategory;
  using ModuleSim::VarGet;
  using ModuleSim::VarSet;
  int VarGet(int, int, double* value, int) override {
    *value = 180.0;
    return 0;
  }
  int VarSet(int, int, double value, int) override {
    if (!std::isfinite(value)) __builtin_trap();
    return 0;
  }
  int EventProcess(int, DWORD, DWORD) override { return 1; }
  int IsSimCategory(const char* name) override { return std::strcmp(name, "Airplane") == 0; }
  void SetPositionAttitudePacked(const LATLONALT*, const PBH32*, int, int) override {}
};

void setup() {
  static const bool done = [] {
    fuzz_quiet_reporting();
    CSymbolManager* manager = CSymbolManager::Instance();
    RegisterBuiltinPropertyTypes(manager);
    manager->AddDefinitionFolder((std::string(OZV_FUZZ_CONTENT_DIR) + "/PropDefs").c_str());
    manager->LoadDefinitionFile("propcontain.xml", nullptr, nullptr, nullptr);
    CPropertySetFactoryTable::Create();
    simprop_item_services_install();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setup();
  static FuzzSim sim;
  ISimPropertySet* set = fuzz_read_property_set(data, size);
  if (!set) return 0;
  auto* container = new CAircraftContainer();
  container->SetSim(&sim);
  container->Init(set, nullptr);
  char tail[64];
  if (container->GetText(VAR_TailNumber, tail, sizeof tail, 0) != 0) __builtin_trap();
  if (std::strlen(tail) > static_cast<std::size_t>(TAIL_NUMBER_MAX_LENGTH)) __builtin_trap();
  container->SetSim(nullptr);
  container->Release();
  set->Release();
  return 0;
}
