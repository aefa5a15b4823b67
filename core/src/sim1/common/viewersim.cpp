#include "core/src/sim1/common/viewersim.h"

#include "core/src/api/debugr.h"
#include "core/src/sim1/common/bodyworldtransform.h"

// The category is the class name: the title would name no category.
ViewerSim::ViewerSim(IZivAzotainer* container, int isUser) : ModuleSim(container, "Viewer", isUser) {
  m_vBodyVelocity = {};
  m_vBodyRotationVelocity = {};
  m_pSimStateBlock = nullptr;
}

ModuleSim* ViewerSim::Create(IZivAzotainer* container, const SimCategoryRow*, int isUser) {
  return new ViewerSim(container, isUser);
}

int ViewerSim::Load(const char* title) {
  delete m_pBodyWorldTransform;
  m_pBodyWorldTransform = new QuaternionBodyWorldTransform(this);
  if (ModuleSim::Load(title) != 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "error loading viewer sim");
    return -1;
  }
  return 0;
}
