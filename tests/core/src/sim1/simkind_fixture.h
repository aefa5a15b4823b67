// Shared fixture of the simulated kinds' tests: objects of a kind made
// through SimCreate from a .cfg text, each in a container of its own,
// standing on a flat artificial ground, and destroyed at the end.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/unittestmanager.h"
#include "core/src/containers/containers_services.h"
#include "core/src/controls/eventids.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/sim1/animal/animalsim.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/groundvehicle/groundvehiclesim.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"
#include "tests/support/settings_file.h"

namespace sim1_test {

class SimKindTest : public Sim1Test {
 protected:
  void SetUp() override {
    Sim1Test::SetUp();
    // The unit-test manager, made on the first creation, reports that it
    // has no program path here: made before the tests' own reports count.
    GetUnitTestManager();
    m_capture.clear();
    groundvehicle_install();
    animal_install();
  }
  void TearDown() override {
    for (auto& c : m_containers)
      if (c->sim) SimDestroy(c->sim);
    m_containers.clear();
    groundvehicle_remove();
    animal_remove();
    Sim1Test::TearDown();
  }

  // A non-user object of `category` whose .cfg holds `cfg`, at rest on
  // flat ground at its static CG height.
  template <class T>
  T* make(const char* category, const std::string& cfg, const char* title = "Test") {
    auto container = std::make_unique<TestContainer>();
    // The category as the package names it; the title keys the constants.
    container->cfgPath = write_cfg("kind" + std::to_string(m_containers.size()) + ".cfg",
                                   std::string("[General]\r\nCategory=") + category + "\r\n" + cfg);
    container->title = title;
    container->id = static_cast<OBJID>(100 + m_containers.size());
    ModuleSim* sim = SimCreate(container.get(), nullptr, container->cfgPath.c_str(), nullptr, 0);
    container->sim = sim;
    m_containers.push_back(std::move(container));
    auto* typed = dynamic_cast<T*>(sim);
    if (typed) {
      typed->m_World.m_Surface.SetArtificialSurface(1, 0.0);
      typed->SetAltitudeFeet(typed->m_pConstants ? typed->m_pConstants->m_fStaticCgHeight : 0.0);
      typed->m_World.Update(0.0);
    }
    return typed;
  }

  // The distance moved over the ground since (lat, lon), feet, roughly.
  static double moved(ModuleSim* sim, double lat, double lon) {
    const double north = (sim->GetLatitudeRadians() - lat) * g_EarthRadii.PolarRadius;
    const double east = (sim->GetLongitudeRadians() - lon) * g_EarthRadii.EquatorialRadius;
    return std::fabs(north) + std::fabs(east);
  }

  // Each mode of the step, on an object moving under full power: only the
  // normal step runs the kind's physics (`physics` tells it ran) and
  // moves; slew runs only the slew step, pause and disable hold still; the
  // crash state's step runs every time (a crashed object of a container
  // that keeps its crashed objects has its crash flag cleared).
  template <class T, class Ran>
  void expect_step_modes(T* sim, Ran ran) {
    m_containersServices->ContainerStateBitGet = [](IZivAzotainer*, int bit) { return bit == 2; };
    enum Mode { kNormal, kSlew, kPaused, kDisabled };
    for (Mode mode : {kNormal, kSlew, kPaused, kDisabled}) {
      sim->m_vBodyVelocity = {0.0, 0.0, 10.0};
      if (mode == kSlew) sim->EventProcess(KEY_SLEW_ON, 0, 0);
      if (mode == kPaused) g_bExecPaused = 1;
      if (mode == kDisabled) sim->m_bSimDisabled = 1;
      sim->m_pCrashSystem->m_nCrashFlag = 2;
      const double lat = sim->GetLatitudeRadians(), lon = sim->GetLongitudeRadians();
      ran(sim, true);
      sim->Simulate(0.5);
      EXPECT_EQ(ran(sim, false), mode == kNormal) << mode;
      EXPECT_EQ(moved(sim, lat, lon) > 1.0, mode == kNormal) << mode;
      EXPECT_EQ(sim->m_pCrashSystem->m_nCrashFlag, 0) << mode;
      if (mode == kSlew) sim->EventProcess(KEY_SLEW_OFF, 0, 0);
      g_bExecPaused = 0;
      sim->m_bSimDisabled = 0;
    }
    EXPECT_EQ(sim->m_bSlewActive, 0);
  }

  static bool finite(const XYZF64& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

  std::vector<std::unique_ptr<TestContainer>> m_containers;
  ozv_test::ScopedSettingsFile m_settings{"[Slew]\r\n"};
  TScopedServices<ContainersServices> m_containersServices{g_ContainersServices, {}};
};

}  // namespace sim1_test
