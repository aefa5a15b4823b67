// Objects with their own system manager, over the simulation fixture.
#pragma once

#include <memory>

#include "core/src/include/tservicetable.h"
#include "core/src/sim1/common/simvarchain.h"
#include "core/src/sim1/common/systemmanager.h"
#include "core/src/sim1/common/systemmanager_services.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace sim1_test {

class SystemManagerFixture : public Sim1Test {
 protected:
  void SetUp() override {
    Sim1Test::SetUp();
    system_manager_services_install();
  }
  // An object with its own manager, the user's unless said otherwise.
  std::unique_ptr<ModuleSim> make(int isUser = 1) {
    auto sim = std::make_unique<ModuleSim>(&m_container, "Airplane", isUser);
    sim->m_pSystemManager = new SystemManager(sim.get());
    return sim;
  }
  static SystemManager& manager(ModuleSim& sim) { return *sim.GetSystemManager(); }

  TestContainer m_container;
  TScopedServices<SimVarChain> m_chain{g_SimVarChain, {}};
  TScopedServices<SystemManagerServices> m_services{g_SystemManagerServices, {}};
};

}  // namespace sim1_test
