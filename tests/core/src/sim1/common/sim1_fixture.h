// Shared fixture of the simulated-object framework's tests: the scheduler
// as at start, the fixed-data cache, a container double, the world's user
// object, a temporary folder for .cfg files, and every report checked.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/src/api/config/config.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/include/tservicetable.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simmodule.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sound/soundtrigger_iface.h"
#include "tests/core/src/simscheduler/simscheduler_fixture.h"
#include "tests/support/sim_object_double.h"

namespace sim1_test {

namespace fs = std::filesystem;

// A container holding one simulation, with what the tests set.
class TestContainer final : public ozv_test::TSimObjectFields<IZivAzotainer> {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  bool IsUser() override { return true; }
  bool IsObjectType(ClassId type) override { return type == objectType; }
  ModuleSim* GetSim() override { return sim; }
  int GetNetMode() override { return netMode; }
  int GetCfgString(int kind, char* buffer, int size, int) override {
    ++cfgAsks;
    if (kind == CONTAINER_TITLE && !title.empty()) {
      string_copy_n(buffer, title.c_str(), size);
      return 1;
    }
    const std::string& text = kind == CONTAINER_CFG_PATH ? cfgPath : kind == CONTAINER_STATE_CFG ? stateCfgPath : "";
    if (text.empty()) return 0;
    string_copy_n(buffer, text.c_str(), size);
    return 1;
  }
  ISimSound* GetSoundSet() override { return sound; }
  int GetVisualModelParam(int id, void* buffer, int size) override {
    if (id != VISUAL_MODEL_PARAM_RADIUS || size != 4 || radius < 0) return 0;
    std::memcpy(buffer, &radius, 4);
    return 1;
  }
  HRESULT QueryService(REFGUID, REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  OBJID* GetContainerId(OBJID* out) override {
    *out = id;
    return out;
  }
  void AddVarGet(IVarGet* varGet) override { varGets.push_back(varGet); }

  ModuleSim* sim = nullptr;
  int objectType = SIM_WORLD_OBJECT_TYPE_CONTAINER;
  int netMode = 0;
  std::string cfgPath;
  std::string stateCfgPath;
  std::string title;
  ISimSound* sound = nullptr;
  std::int32_t radius = -1;
  OBJID id = 7;
  int cfgAsks = 0;
  std::vector<IVarGet*> varGets;
  ULONG refs = 1;
};

inline ISimWorldObject*& world_user() {
  static ISimWorldObject* user = nullptr;
  return user;
}

class Sim1Test : public simscheduler_test::SchedulerTest {
 protected:
  void SetUp() override {
    SchedulerTest::SetUp();
    // Test programs run side by side: a random name keeps their folders apart.
    std::random_device random;
    m_dir = fs::temp_directory_path() / ("ozv_sim1_" + std::to_string(random()) + "_" + std::to_string(random()));
    fs::create_directories(m_dir);
    sim_fixed_data_cache_create();
    world_user() = nullptr;
    m_world->WorldUserObjectGet = [] { return world_user(); };
    // The program menu that holds a user object's debug items.
    menu_create(nullptr);
  }
  void TearDown() override {
    world_user() = nullptr;
    SetUserInputSim(nullptr);
    // A user object left loaded keeps its debug items: they go with the menu.
    RemoveDebugSimVars(nullptr);
    DebugAeroOutputDeInit();
    menu_destroy();
    // Drops the fixed groups and every group made by name.
    CreateSim1Groups();
    ReleaseSim1Groups();
    sim_fixed_data_cache_destroy();
    for (const std::string& p : m_files) purge_reader(p.c_str());
    std::error_code ec;
    fs::remove_all(m_dir, ec);
    SchedulerTest::TearDown();
  }

  // Writes a .cfg file in the temporary folder and returns its path.
  std::string write_cfg(const std::string& name, const std::string& text) {
    const std::string path = (m_dir / name).string();
    std::ofstream(path, std::ios::binary) << text;
    purge_reader(path.c_str());
    m_files.push_back(path);
    return path;
  }

  fs::path m_dir;
  std::vector<std::string> m_files;
  TScopedServices<SceneryServices> m_world{g_SceneryServices};
};

}  // namespace sim1_test
