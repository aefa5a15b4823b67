// Shared fixture of the tests of the simple object kinds that fall and
// settle: flat ground of a chosen type under the object, an object made by
// its category through the normal creation, and steps of a fixed length.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/files/filefolders.h"
#include "core/src/api/unittestmanager.h"

#include "core/src/g3d/g3d_iface.h"
#include "core/src/sim1/common/simcategory.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace sim1_test {

// What the surface query finds everywhere.
struct FlatGround {
  double altitudeFeet = 0.0;
  int type = SURFACE_TYPE_CONCRETE;
};
inline FlatGround*& flat_ground() {
  static FlatGround* ground = nullptr;
  return ground;
}
inline int flat_ground_query(const LATLONALT*, SURFACE_INFO* info, unsigned) {
  *info = SURFACE_INFO{};
  info->altitude = flat_ground()->altitudeFeet * 0.3048;
  info->type = flat_ground()->type;
  return 1;
}

class KindSimTest : public Sim1Test {
 protected:
  void SetUp() override {
    Sim1Test::SetUp();
    flat_ground() = &m_ground;
    g_G3dServices.GetSurfaceInfo = &flat_ground_query;
    // Creation reaches the unit-test manager, which needs the program's folder.
    std::memcpy(m_savedAppPath, szAppPath, sizeof m_savedAppPath);
    std::snprintf(szAppPath, sizeof szAppPath, "%s\\", m_dir.string().c_str());
  }
  void TearDown() override {
    if (m_sim) SimDestroy(m_sim);
    m_sim = nullptr;
    flat_ground() = nullptr;
    unit_test_manager_destroy();
    std::memcpy(szAppPath, m_savedAppPath, sizeof m_savedAppPath);
    Sim1Test::TearDown();
  }
  // The object of the category, placed at a height above the ground, at
  // rest with level attitude and heading north.
  ModuleSim* create(const std::string& category, const std::string& cfgText, double aboveGroundFeet) {
    m_container.title = "Test " + category;
    m_container.cfgPath = write_cfg(category + ".cfg", "[General]\r\nCategory=" + category + "\r\n" + cfgText);
    m_sim = SimCreate(&m_container, nullptr, m_container.cfgPath.c_str(), nullptr, 0);
    if (m_sim) {
      const XYZF64 position = {0.0, m_ground.altitudeFeet + aboveGroundFeet, 0.0};
      const XYZF64 attitude{};
      m_sim->SetPosition(&position, &attitude);
    }
    return m_sim;
  }
  void run(double seconds, double dt = kStep) {
    for (int n = static_cast<int>(seconds / dt + 0.5); n > 0; --n) m_sim->Simulate(dt);
  }

  static constexpr double kStep = 1.0 / 60.0;
  char m_savedAppPath[MAX_PATH] = {};
  FlatGround m_ground;
  TestContainer m_container;
  ModuleSim* m_sim = nullptr;
  TScopedServices<G3dServices> m_g3d{g_G3dServices, {}};
};

}  // namespace sim1_test
