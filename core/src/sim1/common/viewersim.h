// The "Viewer" object: a position and a full attitude in the world and
// nothing simulated of its own; it stands still, or slews in slew mode.
#pragma once

#include "core/src/sim1/common/modulesim.h"

struct SimCategoryRow;

class ViewerSim final : public ModuleSim {
 public:
  ViewerSim(IZivAzotainer* container, int isUser);

  // The category's creator.
  static ModuleSim* Create(IZivAzotainer* container, const SimCategoryRow* row, int isUser);

  // Gives the object its quaternion body-to-world transform, then the base
  // load: 0, or -1 after "error loading viewer sim".
  int Load(const char* title) override;
};
