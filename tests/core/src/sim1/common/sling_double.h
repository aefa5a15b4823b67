// A helicopter for the tests of slung loads: it carries named objects on
// its sling cables, answers their variables and records what is set on them.
#pragma once

#include <string>
#include <vector>

#include "core/src/api/text/apistr.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simvartables.h"

namespace sim1_test {

class HeliDouble final : public ModuleSim {
 public:
  HeliDouble(IZivAzotainer* container, int isUser) : ModuleSim(container, "Helicopter", isUser) {}
  int VarGet(int id, int units, double* value, int index) override {
    if (id == SIMVAR_NUM_SLING_CABLES) {
      *value = static_cast<double>(attached.size());
      return 0;
    }
    if (id == SIMVAR_SLING_CABLE_EXTENDED_LENGTH && index >= 1) {
      *value = 35.5;
      return 0;
    }
    return ModuleSim::VarGet(id, units, value, index);
  }
  using ModuleSim::VarGet;
  int VarGet(int id, char* text, int size, int index) override {
    if (id != SIMVAR_SLING_OBJECT_ATTACHED) return ModuleSim::VarGet(id, text, size, index);
    string_copy_n(text, index >= 1 && index <= static_cast<int>(attached.size()) ? attached[index - 1].c_str() : "",
                  size);
    return 0;
  }
  int VarSet(int id, int units, double value, int index) override {
    if (id == SIMVAR_SLING_OBJECT_ATTACHED || id == SIMVAR_SLING_CABLE_EXTENDED_LENGTH) {
      sets.push_back({id, units, value, index});
      return 0;
    }
    return ModuleSim::VarSet(id, units, value, index);
  }
  using ModuleSim::VarSet;
  void InitDebugMenus() override {}
  void DeinitDebugMenus() override {}
  struct Set {
    int id, units;
    double value;
    int index;
  };
  std::vector<std::string> attached;
  std::vector<Set> sets;
};

}  // namespace sim1_test
