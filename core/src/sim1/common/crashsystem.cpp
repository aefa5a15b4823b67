// The crash state of an object, the user's crash sequence and the object
// base's crash checks.
#include "core/src/sim1/common/crashsystem.h"

#include <charconv>
#include <cstdio>

#include "core/src/academy/academy_services.h"
#include "core/src/academy/analytics_iface.h"
#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/containers/containers_services.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/controls/controls_services.h"
#include "core/src/flight/flight_services.h"
#include "core/src/multiplayer/multiplayer_services.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simmodule.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/sound/sound_iface.h"
#include "core/src/window/view_services.h"
#include "core/src/window/window_services.h"

int g_bIgnoreSimObjectAsserts = 0;

namespace {

OZV_DBG_OBJ(0);

constexpr int kLoadingComplete = 11;
constexpr int kUnitFeet = 7;
constexpr int kUnitNumber = 50;
constexpr int kUnitDegrees = 65;
constexpr int kUnitEnum = 143;
constexpr int kMessageKindSim = 5;
constexpr int kMessageTicks = 180;
constexpr int kCrashTextBase = 49;
constexpr DWORD kMessageCrashStart = 129;
constexpr DWORD kMessageCrashEnd = 130;
constexpr UINT kCrashMenuFirst = 4098;
constexpr UINT kCrashMenuLast = 4101;
constexpr UINT kMenuDisabled = 2;
constexpr UINT kPostMissionPanelCommand = 131115;
constexpr UINT kSituationReset = 65591;
constexpr double kFarBelowGroundFeet = -20.0;
constexpr int kFarBelowGroundReportsMax = 999;

// {BCA3FDD1-FB83-4BBA-8407-4922A7F0D00C}
constexpr GUID kCrashCamera = {0xBCA3FDD1, 0xFB83, 0x4BBA, {0x84, 0x07, 0x49, 0x22, 0xA7, 0xF0, 0xD0, 0x0C}};

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

void force_feedback(int start) {
  if (g_ControlsServices.ForceFeedbackPlay) g_ControlsServices.ForceFeedbackPlay(CRASH_FORCE_FEEDBACK_EFFECT, start);
}

void crash_menus(UINT attribute, bool all) {
  for (UINT id = kCrashMenuFirst; id <= kCrashMenuLast; ++id)
    if (all || id != 4100) menu_attribute_set(id, attribute);
}

bool playing_back() {
  const FlightServices& f = g_FlightServices;
  return (f.InstantReplayPlaying && f.InstantReplayPlaying()) || (f.DemoPlaybackActive && f.DemoPlaybackActive());
}

bool in_session() { return g_MultiplayerServices.InSession && g_MultiplayerServices.InSession(); }

// The post-crash panel switch: a word of the realism record that no
// settings key stores.
bool post_crash_panel() { return g_GlobalRealism.reserved[0] != 0; }

bool valid_cause(int cause) { return cause >= 0 && cause <= 20 && cause % 2 == 0; }

int net_mode(ModuleSim* sim) {
  IZivAzotainer* c = sim->GetContainer();
  return c ? c->GetNetMode() : 0;
}

void number_text(char* out, std::size_t size, double value, int decimals) {
  const auto r = std::to_chars(out, out + size - 1, value, std::chars_format::fixed, decimals);
  *(r.ec == std::errc() ? r.ptr : out) = '\0';
}

void send_crash_telemetry(ModuleSim* sim) {
  IAnalyticsProvider* provider =
      g_AcademyServices.AnalyticsProviderInstance ? g_AcademyServices.AnalyticsProviderInstance() : nullptr;
  if (!provider) return;
  char title[260] = "";
  if (IZivAzotainer* c = sim->GetContainer()) c->GetCfgString(CONTAINER_TITLE, title, sizeof title, 0);
  double lat = 0.0, lon = 0.0, alt = 0.0;
  sim->VarGet(SIMVAR_PLANE_LATITUDE, kUnitDegrees, &lat, 0);
  sim->VarGet(SIMVAR_PLANE_LONGITUDE, kUnitDegrees, &lon, 0);
  sim->VarGet(SIMVAR_PLANE_ALTITUDE, kUnitFeet, &alt, 0);
  char latText[64], lonText[64], altText[64];
  number_text(latText, sizeof latText, lat, 6);
  number_text(lonText, sizeof lonText, lon, 6);
  number_text(altText, sizeof altText, alt, 1);
  const ANALYTICS_PAIR pairs[] = {{"aircraft", title}, {"lat", latText}, {"lon", lonText}, {"alt", altText}};
  provider->SendEvent("FFCrash", pairs, 4);
}

}  // namespace

CrashGlobals& crash_globals() {
  static CrashGlobals globals;
  return globals;
}

void crash_sound_end() {
  crash_globals().crashSoundPlaying = false;
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nEndPlayCrashSound");
  force_feedback(0);
}

void CrashSystem::SetCrashFlag(int cause, int force) {
  if (!m_pOwner) return;
  if (net_mode(m_pOwner) != 3) {
    const GenericRealismSettings& realism = m_pOwner->m_RealismSettings;
    if (!realism.m_nCrashDetection && !force) cause = 0;
    if (!realism.m_nCrashWithOthers && (cause == 16 || cause == 18))
      cause = 0;
    else if (cause == 14)
      cause = 6;
    // A negative even cause would pick another text.
    if (!valid_cause(cause)) {
      report("invalid crash flag");
      cause = 4;
    }
  }
  crash_globals().lastCrashFlagRequested = cause;
  if (cause == m_nCrashFlag) return;
  const auto hook = g_ContainersServices.CrashFlagHook;
  IZivAzotainer* container = m_pOwner->GetContainer();
  if (hook && container && !hook(container, cause)) return;
  m_nCrashFlag = cause;
  if (cause != 0 && m_pOwner->IsUser()) m_pOwner->ZeroTranslationalVelocity();
}

void CrashSystem::Update(float dt) {
  if (!m_pOwner) return;
  if (m_pOwner->IsUser()) {
    CrashMonitor();
    CrashSequencer(dt);
  } else if (m_nCrashFlag != 0) {
    RemoveCrashedObject();
  }
}

void CrashSystem::CrashMonitor() {
  if (!m_pOwner->IsUser()) report("m_pSim->IsUser()");
  if (m_nCrashFlag == 0) return;
  debugr_report(nullptr, DEBUGR_LEVEL_TRACE, "*** CRASH %d\n", m_nCrashFlag);
  if (playing_back() || g_nMainLoadingState < kLoadingComplete || m_pOwner->m_bSimDisabled || m_nCrashSequence != 0) {
    m_nCrashFlag = 0;
    return;
  }
  if (!valid_cause(m_nCrashFlag)) {
    report("invalid crash flag");
    m_nCrashFlag = 4;
  }
  char text[200] = "";
  if (resource_string_get(static_cast<UINT>(kCrashTextBase + m_nCrashFlag), text, sizeof text) > 0 &&
      g_WindowServices.MessageWindowShow)
    g_WindowServices.MessageWindowShow(text, kMessageKindSim, kMessageTicks, 0);
  chain_broadcast(CHAIN_MESSAGE, kMessageCrashStart, nullptr);
  force_feedback(1);
  PlayCrashSound();
  m_nCrashSequence = CRASH_SEQUENCE_START;
  double engines = 0.0;
  if (m_pOwner->VarGet(SIMVAR_NUMBER_OF_ENGINES, kUnitNumber, &engines, 0) == 0 && engines > 0.0) {
    const int count = engines < 16.0 ? static_cast<int>(engines) : 16;
    for (int i = 1; i <= count; ++i) m_pOwner->VarSet(SIMVAR_GENERAL_ENG_COMBUSTION, kUnitEnum, 0.0, i);
  }
  if (g_ViewServices.CutSceneStart) g_ViewServices.CutSceneStart(1, &kCrashCamera);
  crash_globals().crashInProgress = 1;
  crash_menus(kMenuDisabled, false);
  m_nCrashFlag = 0;
  send_crash_telemetry(m_pOwner);
}

void CrashSystem::CrashSequencer(float dt) {
  if (!m_pOwner || !m_pOwner->IsUser()) report("m_pSim->IsUser()");
  if (m_nCrashSequence == 0) return;
  CrashGlobals& g = crash_globals();
  g.sequenceTimer += dt;
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nCrashSeqTimer %f", static_cast<double>(g.sequenceTimer));
  if (!(g.sequenceTimer >= 1.0f)) return;
  g.sequenceTimer -= 1.0f;
  if (g.sequenceTimer > 1.0f) g.sequenceTimer = 1.0f;
  if (!(g.sequenceTimer >= 0.0f)) g.sequenceTimer = 0.0f;
  switch (m_nCrashSequence) {
    case 4:
      force_feedback(0);
      m_nCrashSequence = 3;
      break;
    case 3:
      if (g.crashSoundPlaying) break;
      if (g_ViewServices.CutSceneFree) g_ViewServices.CutSceneFree();
      g.crashInProgress = 0;
      crash_menus(0, true);
      if (!in_session() && !g_bCrashCommandsSuppressed) {
        if (post_crash_panel())
          application_post_command(kPostMissionPanelCommand, 0);
        else
          application_post_command(kSituationReset, 1);
      }
      chain_broadcast(CHAIN_MESSAGE, kMessageCrashEnd, nullptr);
      m_nCrashSequence = 2;
      break;
    case 2:
    case 1:
      m_nCrashSequence = 1;
      break;
    default:
      --m_nCrashSequence;
      break;
  }
}

void CrashSystem::PlayCrashSound() {
  CrashGlobals& g = crash_globals();
  if (g.crashSoundPlaying || !sound_master_switch()) return;
  g.soundParam = CRASH_SOUND_PARAM{m_nCrashFlag, &crash_sound_end};
  const HRESULT result = m_pOwner->TriggerSound(CRASH_SOUND_TRIGGER, &g.soundParam);
  if (result < 0) {
    report("sound_trigger error ");
    return;
  }
  g.crashSoundPlaying = true;
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nPlayCrashSound");
}

void CrashSystem::RemoveCrashedObject() {
  if (m_pOwner->IsUser()) report("!m_pSim->IsUser()");
  IZivAzotainer* container = m_pOwner->GetContainer();
  if (!container) {
    report("pContainer");
    return;
  }
  const auto bit = g_ContainersServices.ContainerStateBitGet;
  if (bit && bit(container, 2)) {
    m_pOwner->ZeroTranslationalVelocity();
    m_nCrashFlag = 0;
    return;
  }
  if (g_SceneryServices.WorldRemoveObject) g_SceneryServices.WorldRemoveObject(container);
}

// --- the object base's crash checks --------------------------------------------------------------

namespace {
int g_farBelowGroundReports = 0;
}  // namespace

int ModuleSim::ObjectCrashCheck() {
  double aboveGround = 0.0;
  if (VarGet(SIMVAR_PLANE_ALT_ABOVE_GROUND, kUnitFeet, &aboveGround, 0) == 0 && aboveGround < kFarBelowGroundFeet) {
    if (g_farBelowGroundReports < kFarBelowGroundReportsMax && !g_bIgnoreSimObjectAsserts) {
      ++g_farBelowGroundReports;
      char info[SIM_INFO_SIZE] = "";
      GetSimInfo("Container somehow far below ground.", info, 0, 0, this);
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, info);
    }
    if (m_RealismSettings.m_nCrashDetection) {
      if (m_pCrashSystem) m_pCrashSystem->SetCrashFlag(4, 0);
    } else {
      ResetToGround();
    }
  }
  if (IsUser()) CrashObjectToObjectCheck();
  return 0;
}

void ModuleSim::ResetCrash() {
  if (!m_pCrashSystem) return;
  m_pCrashSystem->SetCrashFlag(0, 0);
  m_pCrashSystem->m_nCrashSequence = 0;
}

void ModuleSim::ResetToGround() {
  m_World.Update(0.0);
  double cgToGround = 0.0, staticPitch = 0.0;
  if (VarGet(SIMVAR_STATIC_CG_TO_GROUND, kUnitFeet, &cgToGround, 0) != 0) cgToGround = 0.0;
  if (VarGet(SIMVAR_STATIC_PITCH, 63, &staticPitch, 0) != 0) staticPitch = 0.0;
  SetAltitudeFeet(m_World.m_Surface.GetSurfaceAltitude() + cgToGround);
  SetPitchRadians(staticPitch);
  SetBankRadians(0.0);
  if (m_pBodyWorldTransform) m_pBodyWorldTransform->Init(this);
  ResetCrash();
}

void ModuleSim::GetCollisionPoints(int* count, void** points) {
  static XYZF64 origin{};
  if (count) *count = 1;
  if (points) *points = &origin;
}

int ModuleSim::CrashObjectToObjectCheck() {
  if (!m_RealismSettings.m_nCrashDetection || !m_pCrashSystem) return 0;
  if (m_pCrashSystem->m_nCrashFlag != 0 || m_pCrashSystem->m_nCrashSequence != 0) return 0;
  const int code = m_World.m_nCollisionResult;
  if (code != 0 && CanSimulate()) m_pCrashSystem->SetCrashFlag(code, 0);
  return 0;
}
