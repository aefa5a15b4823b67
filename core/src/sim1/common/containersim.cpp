#include "core/src/sim1/common/containersim.h"

#include <cmath>

#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/radiosystem.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simutil.h"
#include "core/src/simscheduler/simscheduler.h"

namespace {

// The ground spring per foot below the rest height, and the damper on the
// vertical speed.
constexpr double kGroundSpring = 32.0;
constexpr double kGroundDamper = 3.0;
constexpr double kSideDamping = 0.5;
constexpr double kAttitudeSpring = 0.75;
constexpr double kAttitudeDamper = 0.5;
constexpr double kSurfacePitchGain = 3.0;
constexpr double kSurfaceBankGain = 1.5;

}  // namespace

ContainerSim::ContainerSim(IZivAzotainer* container, const char* category, int isUser)
    : ModuleSim(container, category, isUser) {
  m_vBodyVelocity = {};
  m_vBodyRotationVelocity = {};
}

ContainerSim::~ContainerSim() {
  delete m_pRadioSystem;
  m_pRadioSystem = nullptr;
}

ModuleSim* ContainerSim::Create(IZivAzotainer* container, const SimCategoryRow* row, int isUser) {
  return new ContainerSim(container, row && row->name ? row->name : "Container", isUser);
}

void ContainerSim::CalculateAccelerations(XYZF64* linear, XYZF64* angular) {
  const double g = g_WorldConstants.GravitySeaLevel;
  const SimAngle& pitch = GetPitch();
  const SimAngle& bank = GetBank();
  XYZF64 a{};
  a.z = static_cast<float>(g * pitch.sine);
  a.x = -kSideDamping * m_vBodyVelocity.x - static_cast<float>(g * pitch.cosine * bank.sine);
  a.y = -static_cast<float>(g * pitch.cosine * bank.cosine);

  const double cgHeight = m_pConstants ? m_pConstants->m_fStaticCgHeight : 0.0;
  const double h = m_dAltitudeAboveGround - cgHeight;
  if (h < 0.0) {
    m_bOnGround = 1;
    if (m_World.m_Surface.GetSurfaceType() == SURFACE_TYPE_WATER) {
      a = {};
    } else {
      a.y -= kGroundSpring * h;
      a.y -= kGroundDamper * m_vWorldVelocity.y;
    }
  } else {
    m_bOnGround = 0;
  }

  const XYZF64& r = m_vBodyRotationVelocity;
  XYZF64 alpha{};
  alpha.x = -kAttitudeSpring * pitch.radians - kAttitudeDamper * r.x;
  alpha.z = -kAttitudeSpring * bank.radians - kAttitudeDamper * r.z;
  if (m_bOnGround) {
    // Row 2 column 0 of the body-to-surface matrix is minus the sine of the
    // pitch against the surface, row 1 column 2 minus that of the bank.
    const MatrixRow4* s = m_World.m_Surface.GetBodyToSurfaceMatrix();
    const double staticPitch = m_pConstants ? m_pConstants->m_fStaticPitch : 0.0;
    alpha.x += kSurfacePitchGain * (std::sin(staticPitch) + s[2][0]);
    alpha.z += kSurfaceBankGain * s[1][2];
  }
  if (linear) *linear = a;
  if (angular) *angular = alpha;
}

void ContainerSim::Simulate(double dDeltaSeconds) {
  IZivAzotainer* held = m_pAcontain;
  if (held) held->AddRef();
  if (m_bSlewActive) {
    SimulateSlew(dDeltaSeconds);
  } else if (CanSimulate()) {
    m_fSimulatedTime = static_cast<float>(g_SimScheduler.GetSimTime().GetSeconds());
    m_World.Update(dDeltaSeconds);
    XYZF64 a{}, alpha{};
    CalculateAccelerations(&a, &alpha);
    IntegrateBodyAccelerations(&m_vBodyVelocity, &m_vBodyRotationVelocity, a, alpha, dDeltaSeconds);
    if (m_pBodyWorldTransform) m_pBodyWorldTransform->UpdatePosition(this, dDeltaSeconds);
    ObjectCrashCheck();
  }
  if (m_pCrashSystem) m_pCrashSystem->Update(static_cast<float>(dDeltaSeconds));
  if (held) held->Release();
}
