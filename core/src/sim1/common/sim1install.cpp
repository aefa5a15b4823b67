// The framework's entries in the tables other subsystems call through.
#include "core/src/sim1/common/sim1install.h"

#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/sim1_services.h"

void sim1_services_install() {
  g_Sim1Services.UserSimGet = [] { return static_cast<ISim*>(ModuleSim::UserSimGet()); };
}

void sim1_services_remove() { g_Sim1Services.UserSimGet = nullptr; }
