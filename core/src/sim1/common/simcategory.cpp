#include "core/src/sim1/common/simcategory.h"

#include <cstring>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/containers/containers_services.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/sim1/common/containersim.h"
#include "core/src/sim1/common/cvarget.h"
#include "core/src/sim1/common/liquidsim.h"
#include "core/src/sim1/common/simpleobject.h"
#include "core/src/sim1/common/simutil.h"
#include "core/src/sim1/common/viewersim.h"

namespace {

constexpr std::uint32_t kAirCategoryRecord = 261;
constexpr char kSimReady[] = "sim_ready";

// Creators are filled in by the kinds as they register.
SimCategoryRow g_rows[SIM_CATEGORY_COUNT] = {
    {nullptr, nullptr, 1, 1, 1, "aircraft"}, {nullptr, nullptr, 1, 2, 1, "aircraft"},
    {nullptr, nullptr, 0, 5, 1, "boat"},     {nullptr, nullptr, 0, 0, 1, "ground"},
    {nullptr, nullptr, 0, 5, 1, "ground"},   {nullptr, &ContainerSim::Create, 0, 0, 1, "other"},
    {nullptr, &LiquidSim::Create, 0, 0, 0, "other"},    {nullptr, nullptr, 1, 0, 1, "other"},
    {nullptr, nullptr, 0, 0, 1, "aircraft"}, {nullptr, nullptr, 0, 0, 1, "aircraft"},
    {nullptr, nullptr, 0, 0, 1, "other"},    {nullptr, &SimpleObjectSimCreate, 0, 0, 1, "other"},
    {nullptr, &ViewerSim::Create, 0, 0, 0, "other"},    {nullptr, nullptr, 0, 16, 1, ""},
};

SimCategoryRow& row(unsigned index) {
  SimCategoryRow& r = g_rows[index];
  if (!r.name) r.name = sim_category_name(index);
  return r;
}

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

}  // namespace

CSimCategoryManager g_SimCategoryManager;

CSimCategoryManager* GetSimCategoryManager() { return &g_SimCategoryManager; }

const SimCategoryRow* CSimCategoryManager::Row(unsigned index) const {
  return index < SIM_CATEGORY_COUNT ? &row(index) : nullptr;
}

void CSimCategoryManager::SetCreator(unsigned index, SimCategoryCreator creator) {
  if (index < SIM_CATEGORY_COUNT) row(index).creator = creator;
}

unsigned CSimCategoryManager::GetCategoryIndex(const char* name) {
  const unsigned index = sim_category_index(name);
  if (index >= SIM_CATEGORY_COUNT) report("Invalid cateogry");
  return index;
}

int CSimCategoryManager::IsCategoryValid(const char* name) { return GetCategoryIndex(name) < SIM_CATEGORY_COUNT; }

int CSimCategoryManager::IsCategoryValid(unsigned index) {
  if (index < SIM_CATEGORY_COUNT) return 1;
  report("invalid category index");
  return 0;
}

const SimCategoryRow* CSimCategoryManager::row_of(const char* name) {
  const unsigned index = sim_category_index(name);
  if (index < SIM_CATEGORY_COUNT) return &row(index);
  report("invalid category");
  return nullptr;
}

int CSimCategoryManager::ShouldSimCategoryRegisterWithAtc(const char* name) {
  const SimCategoryRow* r = row_of(name);
  return r ? r->registerWithAtc : 0;
}

int CSimCategoryManager::IsUserVisualModelRequired(const char* name) {
  const SimCategoryRow* r = row_of(name);
  return r ? r->userVisualModelRequired : 0;
}

int CSimCategoryManager::GetDefaultAITypeForCategory(const char* name) {
  const SimCategoryRow* r = row_of(name);
  return r ? r->defaultAiType : 0;
}

const char* CSimCategoryManager::GetCategoryPlacementType(const char* name) {
  const SimCategoryRow* r = row_of(name);
  return r ? r->placementType : nullptr;
}

int CSimCategoryManager::GetCategoryList(TVector<CSimCategoryId>* out) {
  if (!out) return 0;
  for (unsigned i = 0; i < SIM_CATEGORY_COUNT; ++i) {
    if (!*row(i).name) continue;
    CSimCategoryId id;
    if (id.SetCategory(row(i).name) != 0 || !out->PushBack(id)) report("error set cateogory");
  }
  return 0;
}

int CSimCategoryManager::GetObjectCategoryFromDisk(const char* cfgPath, const char* airPath, char* out, int size) {
  if (!out) {
    report("bad category string ptr");
    return 0;
  }
  char category[SIM_CATEGORY_NAME_SIZE] = {};
  configuration_string_get_private("General", "Category", category, sizeof category, cfgPath, TYPE_CONFIG);
  if (!*category) {
    if (!airPath || !*airPath) {
      report("invalid category");
      return 0;
    }
    unsigned char record[4] = {};
    if (!air_record_read(airPath, kAirCategoryRecord, record, sizeof record)) {
      report("invalid category");
      return 0;
    }
    const std::uint32_t kind = static_cast<std::uint32_t>(record[0]) | static_cast<std::uint32_t>(record[1]) << 8 |
                               static_cast<std::uint32_t>(record[2]) << 16 |
                               static_cast<std::uint32_t>(record[3]) << 24;
    if (kind == 0 || kind == 2) {
      string_copy_n(category, "airplane", sizeof category);
    } else if (kind == 1 || kind == 3) {
      string_copy_n(category, "helicopter", sizeof category);
    } else {
      report("invalid airfile category");
      report("invalid category");
      return 0;
    }
    if (configuration_string_set_private("General", "Category", category, cfgPath, TYPE_CONFIG) != 0)
      report("configuration_string_set_private(pszSection, pszKeyword, szCategory, pszCfg, TYPE_CONFIG) == 0x00000000");
  }
  if (sim_category_index(category) >= SIM_CATEGORY_COUNT) {
    report("Invalid cateogry");
    report("invalid category");
    return 0;
  }
  string_copy_n(out, category, size);
  return 1;
}

ModuleSim* SimCreate(IZivAzotainer* container, const char* category, const char* cfgPath, const char* airPath,
                     int isUser) {
  if (!container) {
    report("bad pAcontainer");
    return nullptr;
  }
  char name[SIM_CATEGORY_NAME_SIZE] = {};
  char title[128] = {};
  if (cfgPath && *cfgPath) {
    if (!g_SimCategoryManager.GetObjectCategoryFromDisk(cfgPath, airPath, name, sizeof name))
      report("g_SimCategoryManager.GetObjectCategoryFromDisk(pszCfgPath, pszAirPath, szCategory, sizeof(szCategory))");
    if (!container->GetCfgString(CONTAINER_TITLE, title, sizeof title, 0)) report("error getting title");
  } else {
    const char* given = category ? category : "";
    if (std::strlen(given) >= sizeof name)
      report("(((HRESULT)(StringCbCopyA(szCategory, sizeof(szCategory), pszCategory))) >= 0)");
    string_copy_n(name, given, sizeof name);
  }
  if (!*name) report("string_length(szCategory) > 0");

  ModuleSim* sim = nullptr;
  bool made = false;
  for (unsigned i = 0; i < SIM_CATEGORY_COUNT && !made; ++i) {
    const SimCategoryRow& r = row(i);
    if (!r.creator || string_compare_ignore_case(name, r.name) != 0) continue;
    sim = r.creator(container, &r, isUser);
    made = true;
  }
  if (!made) {
    report("unknown category");
    sim = new (std::nothrow) ModuleSim(container, "", isUser);
  }
  if (!sim) {
    report("Failure creating sim");
    return nullptr;
  }
  int result = sim->Load(title);
  if (result == 0) result = sim->Init();
  if (result != 0) {
    SimDestroy(sim);
    sim = nullptr;
  }
  GetUnitTestManager()->SetState(kSimReady);
  if (!sim) {
    report("pNewSim");
    return nullptr;
  }
  sim->m_pVarGet = new CVarGet(sim);
  container->AddVarGet(sim->m_pVarGet);
  return sim;
}

void SimDestroy(ModuleSim* sim) {
  if (!sim) {
    report("Destroying an invalid AircraftSim");
    return;
  }
  // The holder of the user input never outlives its object.
  if (ModuleSim::GetUserInputSim() == sim) SetUserInputSim(nullptr);
  if (sim->IsUser()) {
    sim->SavePrevSimState();
    sim->DeinitDebugMenus();
  }
  delete sim->m_pVarGet;
  sim->m_pVarGet = nullptr;
  delete sim;
}

ModuleSim* SpawnNewSimObject(const char* title) {
  auto create = g_ContainersServices.AircraftCreateInner;
  IZivAzotainer* container = create ? create(title) : nullptr;
  if (!container) {
    report("failure creating new sim object");
    return nullptr;
  }
  auto registerObject = g_ContainersServices.WorldRegisterNewObject;
  if (!registerObject || registerObject(container) == 0)
    report("scenedb_get_world()->RegisterObject(pAircraft, REQUEST_NEW_ID, true) != 0");
  ModuleSim* sim = container->GetSim();
  container->Release();
  return sim;
}

namespace {

struct LoadRun {
  bool failed = false;
};

void load_one(void* context, const char* title) {
  auto* run = static_cast<LoadRun*>(context);
  if (run->failed) return;
  OZV_REPORT_F(DEBUGR_LEVEL_TRACE, "\nUNITTEST creating object sim:  %s\n", title);
  auto create = g_ContainersServices.AircraftCreateInner;
  IZivAzotainer* container = create ? create(title) : nullptr;
  if (!container) {
    run->failed = true;
    return;
  }
  if (g_ContainersServices.ContainerShutdown) g_ContainersServices.ContainerShutdown(container);
  OZV_REPORT_F(DEBUGR_LEVEL_TRACE, "\nSUCCEEDED Loading %s ", title);
}

int load_categories(const char* const* names, int count) {
  if (!GetUnitTestManager()->IsStateReached(kSimReady)) return 1;
  auto list = g_ContainersServices.ContainerListByCategories;
  if (!list) return 4;
  LoadRun run;
  const int found = list(names, count, &load_one, &run);
  if (found <= 0 || run.failed) return 4;
  return 0;
}

const UNITTEST_EXPORT kLoadTests[] = {
    {"_UNITTEST_LoadAircraftObjects@0", &UNITTEST_LoadAircraftObjects},
    {"_UNITTEST_LoadSimObjects@0", &UNITTEST_LoadSimObjects},
    {"_UNITTEST_LoadBoatObjects@0", &UNITTEST_LoadBoatObjects},
    {"_UNITTEST_LoadGroundVehicleObjects@0", &UNITTEST_LoadGroundVehicleObjects},
};
// The manager's registry is constant-initialised, so registering during
// static initialisation is safe whatever the order of the program's files.
[[maybe_unused]] const bool kLoadTestsRegistered = [] {
  unittest_module_register("sim1", kLoadTests, 4);
  return true;
}();

}  // namespace

int UNITTEST_LoadAircraftObjects() {
  if (!GetUnitTestManager()->IsStateReached(kSimReady)) return 1;
  // One after the other, stopping at the first failure.
  static const char* const kAirplane[] = {"airplane"};
  static const char* const kHelicopter[] = {"helicopter"};
  const int r = load_categories(kAirplane, 1);
  return r != 0 ? r : load_categories(kHelicopter, 1);
}

int UNITTEST_LoadSimObjects() {
  if (!GetUnitTestManager()->IsStateReached(kSimReady)) return 1;
  TVector<CSimCategoryId> ids;
  g_SimCategoryManager.GetCategoryList(&ids);
  const char* names[SIM_CATEGORY_COUNT] = {};
  int n = 0;
  for (int i = 0; i < ids.GetCount() && n < static_cast<int>(SIM_CATEGORY_COUNT); ++i) names[n++] = ids[i].m_szName;
  return load_categories(names, n);
}

int UNITTEST_LoadBoatObjects() {
  static const char* const kNames[] = {"Boat"};
  return load_categories(kNames, 1);
}

int UNITTEST_LoadGroundVehicleObjects() {
  static const char* const kNames[] = {"GroundVehicle"};
  return load_categories(kNames, 1);
}
