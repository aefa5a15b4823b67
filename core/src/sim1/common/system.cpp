// Failable systems, their damage effects and behaviours.
#include "core/src/sim1/common/system.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/util.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/systemmanager.h"

namespace {

constexpr double kMetresPerFoot = 0.3048;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

bool g_loadFailureReported = false;

}  // namespace

void system_guid_to_bytes(const GUID& guid, std::uint8_t* bytes) {
  LeStore(bytes, guid.Data1);
  LeStore(bytes + 4, guid.Data2);
  LeStore(bytes + 6, guid.Data3);
  std::memcpy(bytes + 8, guid.Data4, 8);
}

GUID system_guid_from_bytes(const std::uint8_t* bytes) {
  GUID g{};
  g.Data1 = LeLoad<decltype(g.Data1)>(bytes);
  g.Data2 = LeLoad<decltype(g.Data2)>(bytes + 4);
  g.Data3 = LeLoad<decltype(g.Data3)>(bytes + 6);
  std::memcpy(g.Data4, bytes + 8, 8);
  return g;
}

// --- damage effects ------------------------------------------------------------------------------

void SystemEffect::ResetLoadFailureReport() { g_loadFailureReported = false; }

SystemEffect::~SystemEffect() {
  Stop();
  delete m_pAnimation;
  m_pAnimation = nullptr;
}

bool SystemEffect::Init(ModuleSim* sim, const char* name, const XYZF64* offsetFeet, float threshold) {
  m_pSim = sim;
  string_copy_n(m_szName, name ? name : "", sizeof m_szName);
  const XYZF64 feet = offsetFeet ? *offsetFeet : XYZF64{};
  m_vOffset = {feet.x * kMetresPerFoot, feet.y * kMetresPerFoot, feet.z * kMetresPerFoot};
  m_fThreshold = threshold;
  m_Attachment = EFFECT_LAUNCH_DESC{};
  m_Attachment.flags = EFFECT_ATTACH_AT_OFFSET;
  m_Attachment.offset = &m_vOffset.x;
  delete m_pAnimation;
  m_pAnimation = new (std::nothrow) Animation{m_vOffset, nullptr, {0, 0}};
  if (!m_pAnimation) {
    report("m_pAnimation");
    return false;
  }
  return true;
}

void SystemEffect::Stop() {
  if (m_pAnimation && m_pAnimation->effect) {
    if (g_VisualFxServices.RemoveAnimation) g_VisualFxServices.RemoveAnimation(m_pAnimation->effect);
    m_pAnimation->effect = nullptr;
  }
  m_bShown = false;
}

void SystemEffect::Show(bool show) {
  if (!show) {
    Stop();
    return;
  }
  if (m_bShown || !m_pAnimation) return;
  OBJID id = 0;
  if (m_pSim) m_pSim->GetContainerId(&id);
  m_Attachment.objectId = id;
  const auto load = g_VisualFxServices.LoadLibraryEffect;
  void* effect = nullptr;
  const int result = load ? load(m_szName, &m_Attachment, &effect, 1) : -1;
  if (result == -1) {
    // Tried again on the next step; said once a run.
    if (!g_loadFailureReported) {
      g_loadFailureReported = true;
      report("failure to load library effect");
    }
    return;
  }
  m_pAnimation->effect = effect;
  m_nEffectId = result;
  m_bShown = true;
}

// --- behaviours ----------------------------------------------------------------------------------

CBehavior::CBehavior(System* owner, int kind, float rate, float heatStep, float recoveryStep)
    : m_pOwner(owner), m_nKind(kind), m_fRate(rate), m_fHeatStep(heatStep), m_fRecoveryStep(recoveryStep) {}

CBehavior::~CBehavior() { delete m_pEffect; }

void CBehavior::SetActive(bool active) {
  if (active) {
    if (m_fLevel > 0.0f) m_fLevel = 0.0f;
    if (m_pOwner) m_pOwner->Notify(m_nKind);
  } else if (m_fLevel <= 0.0f) {
    m_fLevel = 1.0f;
  }
}

bool CBehavior::RegisterEffect(ModuleSim* sim, const char* name, const XYZF64* offsetFeet) {
  if (m_pEffect) {
    report("Registering more than one effect - removing previous");
    delete m_pEffect;
    m_pEffect = nullptr;
  }
  m_pEffect = new (std::nothrow) SystemEffect();
  if (!m_pEffect) {
    report("m_pEffect");
    return false;
  }
  m_pEffect->Init(sim, name, offsetFeet, 1.0f);
  return true;
}

void CBehavior::StopEffect() {
  if (m_pEffect) m_pEffect->Show(false);
}

float CBehavior::Update(float dt) {
  SetActive(m_fLevel <= 0.0f);
  if (IsActive()) {
    if (m_pEffect) m_pEffect->Show(true);
    return dt * m_fRate;
  }
  StopEffect();
  return 0.0f;
}

// --- systems -------------------------------------------------------------------------------------

System::System(ModuleSim* sim, const GUID& guid, const char* name, int category, int subIndex)
    : m_pSim(sim), m_Guid(guid), m_nSubIndex(subIndex), m_nCategory(category) {
  string_copy_n(m_szName, name ? name : "", sizeof m_szName);
}

System::~System() = default;

void System::Notify(int code) {
  SystemManager* manager = m_pSim ? m_pSim->GetSystemManager() : nullptr;
  if (manager) manager->NotifyEventSinks(this, code);
}

void System::GetGUID(GUID* out) {
  if (out) *out = m_Guid;
}

bool System::RegisterDamageEffect(const char* name, const XYZF64* offsetFeet, float threshold) {
  auto effect = std::unique_ptr<SystemEffect>(new (std::nothrow) SystemEffect());
  if (!effect) {
    report("pEffect");
    return false;
  }
  effect->Init(m_pSim, name, offsetFeet, threshold);
  m_Effects.push_back(std::move(effect));
  return true;
}

void System::Reset() {
  m_fHealth = 1.0f;
  m_bArmed = false;
  m_nArmedFromTime = 0;
  m_nArmedToTime = 0;
  ResetBehaviors();
}

void System::ComputeFailureTime() {
  // Equal bounds still hold one second; the widened end is not a change
  // worth sending.
  if (m_nArmedFromTime == m_nArmedToTime && m_nArmedToTime < INT32_MAX) ++m_nArmedToTime;
  SetFailureTime(GetRandomNumber(m_nArmedFromTime, m_nArmedToTime));
}

void System::SetArmedFailureFromTime(int seconds) {
  if (seconds == m_nArmedFromTime) return;
  m_nArmedFromTime = seconds;
  SetDirty(true);
}

void System::SetArmedFailureToTime(int seconds) {
  if (seconds == m_nArmedToTime) return;
  m_nArmedToTime = seconds;
  SetDirty(true);
}

void System::SetFailureTime(int seconds) {
  if (seconds == m_nFailureTime) return;
  m_nFailureTime = seconds;
  SetDirty(true);
}

void System::SetArmed(bool armed) {
  if (armed == m_bArmed) return;
  m_bArmed = armed;
  SetDirty(true);
}

void System::SetHealth(float health, const float* parameter) {
  if (parameter && *parameter != m_fParameter) {
    m_fParameter = *parameter;
    SetDirty(true);
  }
  // A NaN would pass every comparison below and stick.
  if (std::isnan(health)) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "A system health that is not a number is refused");
    return;
  }
  if (health <= 0.0f) health = 0.0f;
  if (health >= 1.0f) health = 1.0f;
  if (health == m_fHealth) return;
  SetDirty(true);
  const bool notify = m_fHealth == 1.0f || health == 0.0f;
  m_fHealth = health;
  if (notify) Notify(0);
}

CBehavior* System::GetBehavior(int kind) {
  for (auto& b : m_Behaviors)
    if (b && b->m_nKind == kind) return b.get();
  return nullptr;
}

void System::ResetBehaviors() {
  for (auto& b : m_Behaviors) {
    if (!b) continue;
    b->SetActive(false);
    b->StopEffect();
  }
}

CBehavior* System::RegisterBehavior(int kind, float rate, float heatStep, float recoveryStep, const char* effectName,
                                    const XYZF64* effectOffsetFeet) {
  if (CBehavior* existing = GetBehavior(kind)) return existing;
  auto behavior = std::unique_ptr<CBehavior>(new (std::nothrow) CBehavior(this, kind, rate, heatStep, recoveryStep));
  if (!behavior) {
    report("pBehavior");
    return nullptr;
  }
  if (effectName) behavior->RegisterEffect(m_pSim, effectName, effectOffsetFeet);
  m_Behaviors.push_back(std::move(behavior));
  return m_Behaviors.back().get();
}

void System::Update(double dt, float clock) {
  if (m_bArmed && !IsFailed() && clock >= static_cast<float>(m_nFailureTime)) {
    SetArmed(false);
    SetHealth(0.0f, nullptr);
    m_nFailureTime = 0;
  }
  // By position: a listener told of an active behaviour may register another.
  for (std::size_t i = 0; i < m_Behaviors.size(); ++i)
    if (CBehavior* b = m_Behaviors[i].get()) SetHealth(GetHealth() - b->Update(static_cast<float>(dt)), nullptr);
  for (auto& e : m_Effects) {
    if (!e) {
      report("Shouldn't have a null vector member");
      continue;
    }
    e->Show(m_fHealth < e->GetThreshold());
  }
}

bool System::ReadRecord(LeReader& in, Record* out) {
  Record r{};
  in.Read(&r.health);
  in.Read(&r.parameter);
  in.Read(&r.armed);
  in.Read(&r.from);
  in.Read(&r.to);
  in.Read(&r.failureTime);
  if (!in.Ok()) return false;
  if (!std::isfinite(r.health) || !std::isfinite(r.parameter)) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "A system state that is not a number is refused");
    return false;
  }
  *out = r;
  return true;
}

void System::ApplyRecord(const Record& r) {
  SetHealth(r.health, &r.parameter);
  m_bArmed = r.armed != 0;
  m_nArmedFromTime = r.from;
  m_nArmedToTime = r.to;
  m_nFailureTime = r.failureTime;
  m_bDirty = false;
}

void System::WriteRecord(LeWriter& out) {
  out.Write(m_fHealth);
  out.Write(m_fParameter);
  out.Write(static_cast<std::uint8_t>(m_bArmed ? 1 : 0));
  out.Write(static_cast<std::int32_t>(m_nArmedFromTime));
  out.Write(static_cast<std::int32_t>(m_nArmedToTime));
  out.Write(static_cast<std::int32_t>(m_nFailureTime));
}

bool System::WriteState(LeWriter& out) {
  WriteRecord(out);
  m_bDirty = false;
  return out.Ok();
}

bool System::ReadState(LeReader& in) {
  Record r{};
  if (!ReadRecord(in, &r)) return false;
  ApplyRecord(r);
  return true;
}

// --- gauge systems -------------------------------------------------------------------------------

void CGaugeSystem::Reset() {
  if (m_bCovered) {
    m_bCovered = false;
    SetDirty(true);
  }
  System::Reset();
}

int CGaugeSystem::GetPartialPanelState() {
  if (m_fHealth <= 0.0f) return 1;
  return m_bCovered ? 2 : 0;
}

void CGaugeSystem::SetCovered(bool covered) {
  if (covered == m_bCovered) return;
  m_bCovered = covered;
  SetDirty(true);
}

void CGaugeSystem::SetPartialPanelState(int state) {
  switch (state & 0xFF) {
    case 1:
      SetHealth(0.0f, nullptr);
      break;
    case 2:
      SetCovered(true);
      break;
    default:
      SetHealth(1.0f, nullptr);
      SetCovered(false);
      break;
  }
}

bool CGaugeSystem::WriteState(LeWriter& out) {
  out.Write(static_cast<std::uint8_t>(m_bCovered ? 1 : 0));
  return System::WriteState(out);
}

bool CGaugeSystem::ReadState(LeReader& in) {
  std::uint8_t covered = 0;
  Record r{};
  if (!in.Read(&covered) || !ReadRecord(in, &r)) return false;
  ApplyRecord(r);
  m_bCovered = covered != 0;
  m_bDirty = false;
  return true;
}
