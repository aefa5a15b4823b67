// Slew mode.
#include "core/src/sim1/common/slewsystem.h"

#include <cmath>
#include <new>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/controls/eventids.h"
#include "core/src/libraries/math/geodesy.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simutil.h"
#include "core/src/window/window_services.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kKnotsToFeetPerSecond = 1.6880556;
constexpr float kAnalogFullScale = 16384.0f;
constexpr int kSpotViewMode = 4;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

template <int N>
using Curve = InterpTable<N>;

constexpr Curve<9> kStepCurveLateral = {
    9, {{0, 0}, {0.3, 0.002}, {0.4, 0.01}, {0.5, 0.052}, {0.58, 0.123}, {0.72, 0.204}, {0.82, 0.392}, {0.91, 0.611},
        {1, 1}}};
constexpr Curve<4> kStepCurveOther = {4, {{0, 0}, {0.7, 0.2}, {0.8, 0.3}, {1, 1}}};
constexpr Curve<4> kAxisCurveLateral = {4, {{0, 0}, {0.7, 0.2}, {0.8, 0.3}, {1, 1}}};
constexpr Curve<3> kAxisCurveVertical = {3, {{0, 0}, {0.7, 0.2}, {1, 1}}};
constexpr Curve<3> kAxisCurveRotation = {3, {{0, 0}, {0.5, 0.3}, {1, 1}}};

template <int N>
float shaped(const Curve<N>& curve, float v) {
  return static_cast<float>(interp(&curve, sizeof curve, std::fabs(v)));
}

bool valid_axis(int axis) { return axis >= SLEW_AXIS_LATERAL && axis <= SLEW_AXIS_HEADING; }

// The fields keep lateral, vertical, ahead, pitch, heading, bank; the axis
// numbers swap the last two.
int slot(int axis) {
  if (axis == SLEW_AXIS_BANK) return 5;
  if (axis == SLEW_AXIS_HEADING) return 4;
  return axis;
}

float max_rate(int axis) {
  const SlewLimits& l = slew_limits();
  switch (axis) {
    case SLEW_AXIS_LATERAL:
    case SLEW_AXIS_AHEAD: return l.MaxLateralRate;
    case SLEW_AXIS_VERTICAL: return l.MaxVerticalRate;
    case SLEW_AXIS_PITCH: return l.MaxPitchRate;
    case SLEW_AXIS_BANK: return l.MaxBankRate;
    case SLEW_AXIS_HEADING: return l.MaxHeadingRate;
    default: return 0.0f;
  }
}

constexpr SlewLimits kDefaultLimits = {static_cast<float>(40000.0 * kKnotsToFeetPerSecond),
                                       1000.0f,
                                       static_cast<float>(360.0 * kDegToRad),
                                       static_cast<float>(360.0 * kDegToRad),
                                       static_cast<float>(360.0 * kDegToRad),
                                       0};

// One key of [Slew]: the value converted by `scale`, or the default when
// the key is missing or gives no finite number.
float read_rate(const char* key, double scale, float fallback) {
  double value = NAN;
  configuration_float_get_private("Slew", key, &value, nullptr, 0);
  const float converted = static_cast<float>(value * scale);
  return std::isfinite(converted) ? converted : fallback;
}

}  // namespace

SlewLimits& slew_limits() {
  static SlewLimits limits = kDefaultLimits;
  return limits;
}

void slew_limits_read() {
  SlewLimits& l = slew_limits();
  const SlewLimits& d = kDefaultLimits;
  l.MaxLateralRate = read_rate("MaxLateralRate", kKnotsToFeetPerSecond, d.MaxLateralRate);
  l.MaxVerticalRate = read_rate("MaxVerticalRate", 1.0, d.MaxVerticalRate);
  l.MaxPitchRate = read_rate("MaxPitchRate", kDegToRad, d.MaxPitchRate);
  l.MaxBankRate = read_rate("MaxBankRate", kDegToRad, d.MaxBankRate);
  l.MaxHeadingRate = read_rate("MaxHeadingRate", kDegToRad, d.MaxHeadingRate);
  int below = d.AllowBelowGround;
  configuration_int_get_private("Slew", "AllowBelowGround", &below, nullptr, 0);
  l.AllowBelowGround = below;
}

// --- shaping -----------------------------------------------------------------------------------

float IncrementSlewAxis(float* state, float step, const void* curve, std::size_t curveBytes, int stepKind) {
  switch (stepKind) {
    case SLEW_STEP_CLEAR:
    case SLEW_STEP_STOP:
      *state = 0.0f;
      return 0.0f;
    case SLEW_STEP_UP: *state += step; break;
    case SLEW_STEP_DOWN: *state -= step; break;
    default: break;
  }
  if (*state > 1.0f) *state = 1.0f;
  if (*state < -1.0f) *state = -1.0f;
  const float magnitude = static_cast<float>(interp(curve, curveBytes, std::fabs(*state)));
  return *state < 0.0f ? -magnitude : magnitude;
}

float SlewAxisInput(int axis, float v) {
  switch (axis) {
    case SLEW_AXIS_LATERAL:
    case SLEW_AXIS_AHEAD: return shaped(kAxisCurveLateral, v) * v;
    case SLEW_AXIS_VERTICAL: return shaped(kAxisCurveVertical, v) * v;
    case SLEW_AXIS_PITCH:
    case SLEW_AXIS_BANK:
    case SLEW_AXIS_HEADING: return shaped(kAxisCurveRotation, v) * (max_rate(axis) * v);
    default: report("NYI SlewAxisInput"); return 0.0f;
  }
}

// --- the slew system ---------------------------------------------------------------------------

SlewSystem::SlewSystem(ModuleSim* sim) : m_pSim(sim) { slew_limits_read(); }

float SlewSystem::GetIncrement(int axis) const { return valid_axis(axis) ? m_afIncrement[slot(axis)] : 0.0f; }
float SlewSystem::GetRate(int axis) const { return valid_axis(axis) ? m_afRate[slot(axis)] : 0.0f; }

float SlewSystem::SlewIncInput(int axis, int stepKind) {
  float* state = valid_axis(axis) ? &m_afIncrement[slot(axis)] : nullptr;
  switch (axis) {
    case SLEW_AXIS_LATERAL:
    case SLEW_AXIS_AHEAD:
      return IncrementSlewAxis(state, 0.025f, &kStepCurveLateral, sizeof kStepCurveLateral, stepKind);
    case SLEW_AXIS_VERTICAL:
      return IncrementSlewAxis(state, 0.01f, &kStepCurveOther, sizeof kStepCurveOther, stepKind);
    case SLEW_AXIS_HEADING:
      return IncrementSlewAxis(state, 0.05f, &kStepCurveOther, sizeof kStepCurveOther, stepKind);
    case SLEW_AXIS_PITCH:
    case SLEW_AXIS_BANK:
      // Stepping pitch up lifts the nose, a negative pitch rate.
      return -IncrementSlewAxis(state, 0.05f, &kStepCurveOther, sizeof kStepCurveOther, stepKind);
    default: report("nyi SlewIncInput"); return 0.0f;
  }
}

void SlewSystem::SlewInput(int axis, int kind, float v, int data) {
  if (!valid_axis(axis)) {
    report("nyi slew mode");
    return;
  }
  float x = 0.0f;
  switch (kind) {
    case SLEW_INPUT_ANALOG:
      SlewIncInput(axis, SLEW_STEP_CLEAR);
      x = SlewAxisInput(axis, v);
      break;
    case SLEW_INPUT_STEP_UP:
    case SLEW_INPUT_STEP_DOWN: x = SlewIncInput(axis, kind); break;
    case SLEW_INPUT_FIXED_FAST_UP:
    case SLEW_INPUT_FIXED_FAST_DOWN:
    case SLEW_INPUT_FIXED_SLOW_UP:
    case SLEW_INPUT_FIXED_SLOW_DOWN: {
      SlewIncInput(axis, SLEW_STEP_STOP);
      const float magnitude = kind <= SLEW_INPUT_FIXED_FAST_DOWN ? 1.0f : 0.05f;
      const bool up = kind == SLEW_INPUT_FIXED_FAST_UP || kind == SLEW_INPUT_FIXED_SLOW_UP;
      if (axis == SLEW_AXIS_VERTICAL) {
        x = up ? magnitude : -magnitude;
      } else if (axis == SLEW_AXIS_PITCH) {
        x = up ? -magnitude : magnitude;
      } else {
        report("nyi SlewFixedRateInput");
      }
      if (data != 0) x *= static_cast<float>(data);
      break;
    }
    case SLEW_INPUT_STOP:
      SlewIncInput(axis, SLEW_STEP_STOP);
      x = v;
      break;
    default: report("Illegal SlewInput type"); break;
  }
  m_afRate[slot(axis)] = max_rate(axis) * x;
}

int SlewSystem::EventProcess(int event, DWORD data) {
  const std::int32_t d = static_cast<std::int32_t>(data);
  const float v = static_cast<float>(d) / kAnalogFullScale;
  switch (static_cast<DWORD>(event)) {
    case KEY_SLEW_TOGGLE:
      return EventProcess(static_cast<int>(m_pSim->m_bSlewActive ? KEY_SLEW_OFF : KEY_SLEW_ON), data);
    case KEY_SLEW_ON: m_pSim->SetSlewModeActive(1); return 1;
    case KEY_SLEW_OFF:
      EventProcess(static_cast<int>(KEY_SLEW_FREEZE), 0);
      m_pSim->SetSlewModeActive(0);
      return 1;
    case KEY_SLEW_SET: return EventProcess(static_cast<int>(d != 0 ? KEY_SLEW_ON : KEY_SLEW_OFF), data);
    case KEY_SLEW_FREEZE:
      for (int axis : {SLEW_AXIS_PITCH, SLEW_AXIS_BANK, SLEW_AXIS_HEADING, SLEW_AXIS_LATERAL, SLEW_AXIS_VERTICAL,
                       SLEW_AXIS_AHEAD})
        SlewInput(axis, SLEW_INPUT_STOP, 0.0f, 0);
      return 1;
    case KEY_SLEW_RESET: Reset(); return 1;
    case KEY_SLEW_ALTIT_UP_FAST: SlewInput(SLEW_AXIS_VERTICAL, SLEW_INPUT_FIXED_FAST_UP, 0.0f, d); return 1;
    case KEY_SLEW_ALTIT_DN_FAST: SlewInput(SLEW_AXIS_VERTICAL, SLEW_INPUT_FIXED_FAST_DOWN, 0.0f, d); return 1;
    case KEY_SLEW_ALTIT_UP_SLOW: SlewInput(SLEW_AXIS_VERTICAL, SLEW_INPUT_FIXED_SLOW_UP, 0.0f, d); return 1;
    case KEY_SLEW_ALTIT_DN_SLOW: SlewInput(SLEW_AXIS_VERTICAL, SLEW_INPUT_FIXED_SLOW_DOWN, 0.0f, d); return 1;
    case KEY_SLEW_ALTIT_PLUS: SlewInput(SLEW_AXIS_VERTICAL, SLEW_INPUT_STEP_UP, 0.0f, 0); return 1;
    case KEY_SLEW_ALTIT_MINUS: SlewInput(SLEW_AXIS_VERTICAL, SLEW_INPUT_STEP_DOWN, 0.0f, 0); return 1;
    case KEY_SLEW_ALTIT_FREEZE: SlewInput(SLEW_AXIS_VERTICAL, SLEW_INPUT_STOP, 0.0f, 0); return 1;
    case KEY_SLEW_PITCH_DN_FAST: SlewInput(SLEW_AXIS_PITCH, SLEW_INPUT_FIXED_FAST_DOWN, 0.0f, d); return 1;
    case KEY_SLEW_PITCH_UP_FAST: SlewInput(SLEW_AXIS_PITCH, SLEW_INPUT_FIXED_FAST_UP, 0.0f, d); return 1;
    case KEY_SLEW_PITCH_DN_SLOW: SlewInput(SLEW_AXIS_PITCH, SLEW_INPUT_FIXED_SLOW_DOWN, 0.0f, d); return 1;
    case KEY_SLEW_PITCH_UP_SLOW: SlewInput(SLEW_AXIS_PITCH, SLEW_INPUT_FIXED_SLOW_UP, 0.0f, d); return 1;
    case KEY_SLEW_PITCH_PLUS: SlewInput(SLEW_AXIS_PITCH, SLEW_INPUT_STEP_UP, 0.0f, 0); return 1;
    case KEY_SLEW_PITCH_MINUS: SlewInput(SLEW_AXIS_PITCH, SLEW_INPUT_STEP_DOWN, 0.0f, 0); return 1;
    case KEY_SLEW_PITCH_FREEZE: SlewInput(SLEW_AXIS_PITCH, SLEW_INPUT_STOP, 0.0f, 0); return 1;
    case KEY_SLEW_BANK_PLUS: SlewInput(SLEW_AXIS_BANK, SLEW_INPUT_STEP_UP, 0.0f, 0); return 1;
    case KEY_SLEW_BANK_MINUS: SlewInput(SLEW_AXIS_BANK, SLEW_INPUT_STEP_DOWN, 0.0f, 0); return 1;
    case KEY_SLEW_HEADING_PLUS: SlewInput(SLEW_AXIS_HEADING, SLEW_INPUT_STEP_UP, 0.0f, 0); return 1;
    case KEY_SLEW_HEADING_MINUS: SlewInput(SLEW_AXIS_HEADING, SLEW_INPUT_STEP_DOWN, 0.0f, 0); return 1;
    case KEY_SLEW_RIGHT: SlewInput(SLEW_AXIS_LATERAL, SLEW_INPUT_STEP_UP, 0.0f, 0); return 1;
    case KEY_SLEW_LEFT: SlewInput(SLEW_AXIS_LATERAL, SLEW_INPUT_STEP_DOWN, 0.0f, 0); return 1;
    case KEY_SLEW_AHEAD_PLUS: SlewInput(SLEW_AXIS_AHEAD, SLEW_INPUT_STEP_UP, 0.0f, 0); return 1;
    case KEY_SLEW_AHEAD_MINUS: SlewInput(SLEW_AXIS_AHEAD, SLEW_INPUT_STEP_DOWN, 0.0f, 0); return 1;
    case KEY_AXIS_SLEW_AHEAD_SET:
      SlewIncInput(SLEW_AXIS_AHEAD, SLEW_STEP_CLEAR);
      m_afRate[slot(SLEW_AXIS_AHEAD)] = shaped(kAxisCurveLateral, v) * v * slew_limits().MaxLateralRate;
      return 1;
    case KEY_AXIS_SLEW_SIDEWAYS_SET:
      SlewIncInput(SLEW_AXIS_LATERAL, SLEW_STEP_CLEAR);
      m_afRate[slot(SLEW_AXIS_LATERAL)] = slew_limits().MaxLateralRate * SlewAxisInput(SLEW_AXIS_LATERAL, -v);
      return 1;
    case KEY_AXIS_SLEW_ALT_SET: SlewInput(SLEW_AXIS_VERTICAL, SLEW_INPUT_ANALOG, -v, 0); return 1;
    case KEY_AXIS_SLEW_PITCH_SET: SlewInput(SLEW_AXIS_PITCH, SLEW_INPUT_ANALOG, v, 0); return 1;
    case KEY_AXIS_SLEW_BANK_SET: SlewInput(SLEW_AXIS_BANK, SLEW_INPUT_ANALOG, v, 0); return 1;
    case KEY_AXIS_SLEW_HEADING_SET: {
      SlewIncInput(SLEW_AXIS_HEADING, SLEW_STEP_CLEAR);
      const float h = slew_limits().MaxHeadingRate;
      m_afRate[slot(SLEW_AXIS_HEADING)] = shaped(kAxisCurveRotation, -v) * (h * -v) * h;
      return 1;
    }
    default: return 0;
  }
}

void SlewSystem::Reset() {
  ModuleSim* sim = m_pSim;
  sim->EventProcess(static_cast<int>(KEY_SLEW_FREEZE), 0, 0);
  // Level and facing north where it stands; on the ground it is set down
  // again with its resting pitch.
  const XYZF64 attitude = {0.0, 0.0, 0.0};
  sim->SetPositionEx(nullptr, &attitude, sim->m_bOnGround, 1);
}

int SlewEventProcess(ModuleSim* sim, int event, DWORD data) {
  if (!sim) return 0;
  if (!sim->m_pSlewSystem) {
    const DWORD e = static_cast<DWORD>(event);
    if (e != KEY_SLEW_TOGGLE && e != KEY_SLEW_ON && e != KEY_SLEW_SET) return 0;
    sim->m_pSlewSystem = new (std::nothrow) SlewSystem(sim);
    if (!sim->m_pSlewSystem) {
      report("failure to create slewsystem");
      return 0;
    }
  }
  return sim->m_pSlewSystem->EventProcess(event, data);
}

// --- the slew step -----------------------------------------------------------------------------

void ModuleSim::SimulateSlew(double dt) {
  if (g_bExecPaused) return;
  SlewSystem* slew = m_pSlewSystem;
  if (!slew) {
    report("No slew system");
    return;
  }
  m_World.Update(dt);
  const double lateral = slew->GetRate(SLEW_AXIS_LATERAL);
  double vertical = slew->GetRate(SLEW_AXIS_VERTICAL);
  const double ahead = slew->GetRate(SLEW_AXIS_AHEAD);
  const double pitchRate = slew->GetRate(SLEW_AXIS_PITCH);
  const double bankRate = slew->GetRate(SLEW_AXIS_BANK);
  const double headingRate = slew->GetRate(SLEW_AXIS_HEADING);
  m_bFirstStep = 1;

  if (slew_limits().AllowBelowGround) {
    m_bOnGround = 0;
  } else {
    const double cgHeight = m_pConstants ? m_pConstants->m_fStaticCgHeight : 0.0;
    const bool onGround = m_dAltitudeAboveGround < cgHeight + 0.2 || (m_bOnGround && !(vertical > 0.0));
    if (onGround && vertical < 0.0) vertical = 0.0;
    m_bOnGround = onGround ? 1 : 0;
  }
  if (m_bSlewProhibited) report("Shouldn't be here if slew prohibited");

  const double s = m_Heading.sine;
  const double c = m_Heading.cosine;
  XYZF64 world = {s * ahead + c * lateral, vertical, c * ahead - s * lateral};
  int viewMode = 0;
  float zoom = 0.0f;
  const auto view = g_WindowServices.CurrentCameraViewGet;
  if (view && view(&viewMode, &zoom) && viewMode == kSpotViewMode && zoom < 100.0f) {
    // Zoomed out in the spot view the object is small on screen: move faster.
    world.x *= 16.0;
    world.z *= 16.0;
  }
  const XYZF64& surface = *m_World.m_Surface.GetSurfaceVelocity();
  world.x += surface.x;
  world.y += surface.y;
  world.z += surface.z;
  if (m_pBodyWorldTransform) {
    // The attitude may have been set since the last step: turn with the
    // heading the world vector was built with.
    m_pBodyWorldTransform->Init(this);
    m_pBodyWorldTransform->rotate_vector_world_axis_to_body_axis(&m_vBodyVelocity, &world);
  }

  XYZF64 rates = {pitchRate, headingRate, bankRate};
  if (m_Bank.cosine < 0.0) rates.x = -rates.x;
  if (!(m_Bank.cosine > 0.99 && m_Pitch.cosine < 0.08 && headingRate == 0.0 && bankRate == 0.0)) {
    XYZF64 body{};
    WorldToBodyRotationalVelocity(&body, &rates, m_Pitch.cosine, m_Pitch.sine, m_Bank.cosine, m_Bank.sine);
    rates = body;
  }
  m_vBodyRotationVelocity = rates;

  if (m_bOnGround && vertical == 0.0 && m_vBodyRotationVelocity.x == 0.0 && m_vBodyRotationVelocity.z == 0.0) {
    const XYZF64 bodyVelocity = m_vBodyVelocity;
    const double yawRate = m_vBodyRotationVelocity.y;
    PlaceOnGround(1);
    m_vBodyVelocity = bodyVelocity;
    m_vBodyRotationVelocity.y = yawRate;
  }
  if (vertical == 0.0) {
    m_vWorldVelocity = world;
    m_vWorldVelocity.y = 0.0;
    m_dGroundVelocity = std::sqrt(world.x * world.x + world.z * world.z);
  }
  if (!(m_pCrashSystem && m_pCrashSystem->m_nCrashFlag) && m_pBodyWorldTransform)
    m_pBodyWorldTransform->UpdatePosition(this, dt);
}
