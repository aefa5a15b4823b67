// The framework's entries in the tables other subsystems call through.
#include "core/src/sim1/common/sim1install.h"

#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/sim1_services.h"
#include "core/src/sim1/common/simmodule.h"

void sim1_services_install() {
  g_Sim1Services.UserSimGet = [] { return static_cast<ISim*>(ModuleSim::UserSimGet()); };
  g_Sim1Services.ModuleInitSim1 = &module_init_SIM1;
  g_Sim1Services.ModuleDeinitSim1 = &module_deinit_SIM1;
}

void sim1_services_remove() {
  g_Sim1Services.UserSimGet = nullptr;
  g_Sim1Services.ModuleInitSim1 = nullptr;
  g_Sim1Services.ModuleDeinitSim1 = nullptr;
}
