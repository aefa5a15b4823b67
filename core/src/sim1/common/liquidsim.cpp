#include "core/src/sim1/common/liquidsim.h"

#include <cmath>

#include "core/src/api/apimem.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/apistr.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/radiosystem.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simmodule.h"
#include "core/src/sim1/common/simutil.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/visualfx/visualfx_services.h"

namespace {

constexpr char kDefaultEffect[] = "fx_retardant";
constexpr int kEffectAnimationId = 0;
constexpr std::uint32_t kEffectFlags = 0x200;
constexpr double kMovingSpeed = 1.0;
constexpr float kAgePerSecond = 20.0f;
constexpr float kAgeAtEnd = 150.0f;
constexpr double kForwardDrag = 0.1;
constexpr double kSideDrag = 0.01;
constexpr double kVerticalDrag = 0.01;
constexpr double kAttitudeSpring = 0.75;
constexpr double kAttitudeDamper = 0.5;

bool g_loadFailureReported = false;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

}  // namespace

void LiquidSim::ResetLoadFailureReport() { g_loadFailureReported = false; }

LiquidSim::LiquidSim(IZivAzotainer* container, const char* category, int isUser)
    : ModuleSim(container, category, isUser) {
  m_vBodyVelocity = {};
  m_vBodyRotationVelocity = {};
  ReadEffectName();
  m_fRemaining = 1.0f;
}

LiquidSim::~LiquidSim() {
  delete m_pRadioSystem;
  m_pRadioSystem = nullptr;
}

ModuleSim* LiquidSim::Create(IZivAzotainer* container, const SimCategoryRow* row, int isUser) {
  return new LiquidSim(container, row && row->name ? row->name : "Liquid", isUser);
}

void LiquidSim::ReadEffectName() {
  m_szEffectName[0] = '\0';
  char path[260] = "";
  // The shared reader takes a language string for '@', expands %name% from
  // [Strings] and collapses doubled quotes, keeping at most 63 characters.
  if (GetCfgFilePath(path, sizeof path))
    configuration_string_get_private("general", "effect", m_szEffectName, sizeof m_szEffectName, path, TYPE_CONFIG);
  if (!m_szEffectName[0]) {
    report("error getting szCfg");
    string_copy_n(m_szEffectName, kDefaultEffect, sizeof m_szEffectName);
  }
}

void LiquidSim::CalculateAccelerations(XYZF64* linear, XYZF64* angular) {
  const double g = g_WorldConstants.GravitySeaLevel;
  const SimAngle& pitch = GetPitch();
  const SimAngle& bank = GetBank();
  const XYZF64& v = m_vBodyVelocity;
  XYZF64 a{};
  a.z = -kForwardDrag * v.z + static_cast<float>(g * pitch.sine);
  a.x = -kSideDrag * v.x - static_cast<float>(g * pitch.cosine * bank.sine);
  a.y = static_cast<float>(-g * pitch.cosine * bank.cosine) - kVerticalDrag * v.y;
  if (m_dAltitudeAboveGround < 0.0) {
    a.y = 0.0;
    PlaceOnGround(0);
  } else {
    m_bOnGround = 0;
  }
  const XYZF64& r = m_vBodyRotationVelocity;
  XYZF64 alpha{};
  alpha.x = -kAttitudeSpring * pitch.radians - kAttitudeDamper * r.x;
  alpha.z = -kAttitudeSpring * bank.radians - kAttitudeDamper * r.z;
  if (linear) *linear = a;
  if (angular) *angular = alpha;
}

void LiquidSim::UpdateEffect() {
  const XYZF64& v = m_vBodyVelocity;
  const bool moving = std::fabs(v.x) > kMovingSpeed || std::fabs(v.y) > kMovingSpeed || std::fabs(v.z) > kMovingSpeed;
  if (!moving) {
    if (!remove_animation_from_list(&m_AttachedAnimations, find_animation(&m_AttachedAnimations, kEffectAnimationId)))
      report("faiure removing animation");
    return;
  }
  if (find_animation(&m_AttachedAnimations, kEffectAnimationId) >= 0) return;
  const double offset[3] = {0.0, 0.0, 0.0};
  ANIMATION_NODE* node = nullptr;
  if (!setup_animation(&node, offset) || !node) return;
  node->id = kEffectAnimationId;
  OBJID id = 0;
  GetContainerId(&id);
  EFFECT_LAUNCH_DESC desc{};
  desc.objectId = id;
  desc.idCode = 0;
  desc.flags = kEffectFlags;
  const auto load = g_VisualFxServices.LoadLibraryEffect;
  const int result = load ? load(m_szEffectName, &desc, &node->effect, 1) : -1;
  if (result == -1) {
    // Launched again at the next step; said once a run.
    if (!g_loadFailureReported) {
      g_loadFailureReported = true;
      report("failure to load library effect");
    }
    memory_free_ptr(node);
    return;
  }
  add_animation_to_list(&m_AttachedAnimations, node);
}

void LiquidSim::Simulate(double dDeltaSeconds) {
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
    if (!(g_nDebugFixPosition && m_bIsUser) && m_pBodyWorldTransform)
      m_pBodyWorldTransform->UpdatePosition(this, dDeltaSeconds);
    UpdateEffect();
  }
  m_fAge += static_cast<float>(kAgePerSecond * dDeltaSeconds);
  m_fRemaining = 1.0f - m_fAge / kAgeAtEnd;
  if (!(m_fRemaining > 0.0f)) m_fRemaining = 0.0f;
  if ((m_bOnGround || m_fRemaining == 0.0f) && held) {
    // The world's removal may end this object once the step lets go of it.
    if (const auto remove = g_SceneryServices.WorldRemoveObject) remove(held);
  }
  if (held) held->Release();
}
