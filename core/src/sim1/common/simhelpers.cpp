// Helpers of the simulated vehicles.
#include "core/src/sim1/common/simhelpers.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/languagestrings.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/containers/containers_services.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simvartables.h"
#include "core/src/sim1/common/simworld.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/window/window_services.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kDegToRad = 0.017453292519943295;
constexpr int kMessageChars = 256;
constexpr int kMessageKind = 5;
constexpr double kTicksPerSecond = 18.0;
// What a missing key reads as.
constexpr double kMissing = -DBL_MAX;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

double convert_unit(double value, int unit) {
  if (unit == CONFIG_UNIT_DEGREES_TO_RADIANS) return value * kDegToRad;
  if (unit == CONFIG_UNIT_DIVIDE_BY_60) return value / 60.0;
  return value;
}

double clamp_abs(double value, double limit) { return std::max(-limit, std::min(limit, value)); }

}  // namespace

// --- messages ----------------------------------------------------------------------------------

int sim_message(ModuleSim* sim, std::uint32_t stringId, float seconds) {
  if (!sim) {
    report("pSim");
    return 0;
  }
  if (!sim->IsUser()) {
    const int mode = sim->GetNetMode();
    if (mode != 1) return mode;
  }
  char text[kMessageChars + 1] = "";
  if (language_string_get(stringId, text, sizeof text) <= 0 || text[0] == '\0') return 0;
  if (!(seconds > 0.0f)) {
    report("Invalid message duration");
    seconds = 2.0f;
  }
  // The duration is simulated time: faster simulation, longer on screen.
  const std::int32_t rate = std::min(g_SimScheduler.m_nSimSpeed, g_SimScheduler.m_nSimSpeedLimit);
  const double ticks = static_cast<double>(seconds) * kTicksPerSecond * rate / 256.0;
  const int clamped = ticks >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(ticks);
  const auto show = g_WindowServices.MessageWindowShow;
  return show ? show(text, kMessageKind, clamped, 0) : 0;
}

// --- settings tables ---------------------------------------------------------------------------

void ConfigItemsReadOrWriteDefault(const char* section, const CONFIG_DEFAULT_ITEM* table, const char* file,
                                   int writeDefaults) {
  if (!table) return;
  for (const CONFIG_DEFAULT_ITEM* item = table; item->key; ++item) {
    double value = kMissing;
    if (!section || !item->target) {
      report("Null Section, Keyword, or Variable ptr passed to configuration_float_get_private");
      continue;
    }
    configuration_float_get_private(section, item->key, &value, file, 0);
    if (value == kMissing) {
      value = item->defaultValue;
      if (writeDefaults) configuration_float_set_private(section, item->key, item->defaultValue, file, 0);
    } else if (!std::isfinite(value)) {
      // The user's text stays in the file; only this run takes the default.
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "[%s] %s is not a finite number: the default is used", section, item->key);
      value = item->defaultValue;
    }
    const int unit = item->unitConvert;
    if (unit != CONFIG_UNIT_NONE && unit != CONFIG_UNIT_DEGREES_TO_RADIANS && unit != CONFIG_UNIT_DIVIDE_BY_60)
      report("bad unit convert code");
    value = convert_unit(value, unit);
    switch (item->valueType) {
      case CONFIG_DEFAULT_FLOAT: {
        float stored = static_cast<float>(value);
        // Finite as a double but past the float range: as unreadable as inf.
        if (!std::isfinite(stored)) {
          OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "[%s] %s is out of range: the default is used", section, item->key);
          stored = static_cast<float>(convert_unit(item->defaultValue, unit));
        }
        *static_cast<float*>(item->target) = stored;
        break;
      }
      case CONFIG_DEFAULT_BOOL32:
        if (value != 0.0 && value != 1.0) report("Val == 0.0 || Val == 1.0");
        [[fallthrough]];
      case CONFIG_DEFAULT_INT32:
        // Past the 32-bit range the truncation has no value: the limit is stored.
        if (value >= 2147483648.0 || value <= -2147483649.0) {
          report("value out of range of a 32-bit integer");
          value = value > 0.0 ? INT_MAX : INT_MIN;
        }
        *static_cast<std::int32_t*>(item->target) = static_cast<std::int32_t>(value);
        break;
      default: report("BAD CONVERT CODE"); break;
    }
  }
}

// --- head movement -----------------------------------------------------------------------------

void CDynamicHeadMovement::LoadSettings() {
  const CONFIG_DEFAULT_ITEM items[] = {
      {"LonAccelOnHeadLon", -0.02, &LonAccelOnHeadLon, CONFIG_UNIT_NONE, CONFIG_DEFAULT_FLOAT},
      {"LonAccelOnHeadPitch", -0.01, &LonAccelOnHeadPitch, CONFIG_UNIT_NONE, CONFIG_DEFAULT_FLOAT},
      {"RollAccelOnHeadLat", 0.01, &RollAccelOnHeadLat, CONFIG_UNIT_NONE, CONFIG_DEFAULT_FLOAT},
      {"YawAccelOnHeadLat", -0.1, &YawAccelOnHeadLat, CONFIG_UNIT_NONE, CONFIG_DEFAULT_FLOAT},
      {"RollAccelOnHeadRoll", 0.1, &RollAccelOnHeadRoll, CONFIG_UNIT_NONE, CONFIG_DEFAULT_FLOAT},
      {"MaxHeadAngle", 5.0, &MaxHeadAngle, CONFIG_UNIT_DEGREES_TO_RADIANS, CONFIG_DEFAULT_FLOAT},
      {"MaxHeadOffset", 0.3, &MaxHeadOffset, CONFIG_UNIT_NONE, CONFIG_DEFAULT_FLOAT},
      {"HeadMoveTimeConstant", 1.0, &HeadMoveTimeConstant, CONFIG_UNIT_NONE, CONFIG_DEFAULT_FLOAT},
      {nullptr, 0.0, nullptr, 0, 0},
  };
  ConfigItemsReadOrWriteDefault("DynamicHeadMovement", items, nullptr, 1);
}

void CDynamicHeadMovement::Update(ModuleSim* aircraft, double dt) {
  if (!aircraft) {
    report("pSim");
    return;
  }
  // A step backwards in time would push the head away from its target.
  const double f = std::clamp(static_cast<double>(HeadMoveTimeConstant) * dt, 0.0, 1.0);
  const double az = aircraft->m_vBodyAcceleration.z;
  const double ay = aircraft->m_vBodyRotationAcceleration.y;
  const double ar = aircraft->m_vBodyRotationAcceleration.z;
  auto follow = [f](float& state, double target, double limit) {
    const double t = clamp_abs(target, limit);
    state = static_cast<float>(state + (t - state) * f);
  };
  follow(m_afHeadOffset[2], LonAccelOnHeadLon * az, MaxHeadOffset);
  follow(m_afHeadOffset[0], YawAccelOnHeadLat * ay + RollAccelOnHeadLat * ar, MaxHeadOffset);
  follow(m_afHeadAngle[0], LonAccelOnHeadPitch * az, MaxHeadAngle);
  follow(m_afHeadAngle[2], RollAccelOnHeadRoll * ar, MaxHeadAngle);
}

// --- simple speed control ----------------------------------------------------------------------

void CSimpleSpeedControl::Load(const char* section, const char* cfgFile) {
  if (!cfgFile || !section) {
    report("pszCfg && pszDesignSpecsSection");
    return;
  }
  // Two numbers separated by commas or blanks; a missing key gives 1 and 0.5.
  auto pair = [&](const char* key, double out[2]) {
    out[0] = 1.0;
    out[1] = 0.5;
    char text[256] = "";
    if (configuration_string_get_private(section, key, text, sizeof text, cfgFile, 0) <= 0) return;
    const char* p = text;
    for (int i = 0; i < 2; ++i) {
      p = text_scan_double(p, &out[i]);
      while (*p == ',' || *p == ' ') ++p;
    }
  };
  double accel[2], decel[2];
  pair("acceleration_constants", accel);
  pair("deceleration_constants", decel);
  if (!(accel[0] > 0)) report("aCfgAccelTimeConstantAndLimit[0] > 0");
  if (!(accel[1] > 0)) report("aCfgAccelTimeConstantAndLimit[1] > 0");
  if (!(decel[0] > 0)) report("aCfgDecelTimeConstantAndLimit[0] > 0");
  if (!(decel[1] > 0)) report("aCfgDecelTimeConstantAndLimit[1] > 0");
  // NaN or a value no float holds would make every speed error NaN: such
  // a value keeps the default of its place.
  const double defaults[2] = {1.0, 0.5};
  auto holdable = [](double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; };
  for (int i = 0; i < 2; ++i) {
    if (!holdable(accel[i])) accel[i] = defaults[i];
    if (!holdable(decel[i])) decel[i] = defaults[i];
  }
  m_fAccelTimeConstant = static_cast<float>(accel[0]);
  m_fAccelLimit = static_cast<float>(accel[1]);
  m_fDecelTimeConstant = static_cast<float>(decel[0]);
  m_fDecelLimit = static_cast<float>(decel[1]);
}

// --- placement ---------------------------------------------------------------------------------

void PositionSimRelativeToSim(ModuleSim* sim, ModuleSim* reference, const XYZF64* offset, const XYZF64* attitude,
                              int reset, int placeOnGround, int copyVelocity) {
  if (!offset) {
    report("Null offset");
    return;
  }
  if (!sim || !reference) {
    report("pSim && pRefSim");
    return;
  }
  const double h = reference->GetHeadingRadians();
  const double sh = std::sin(h), ch = std::cos(h);
  const double refLat = reference->GetLatitudeRadians();
  double cosLat = std::cos(refLat);
  // At a pole every east offset is a full turn: keep the division finite.
  if (std::fabs(cosLat) < 1e-9) cosLat = 1e-9;
  double lon = reference->GetLongitudeRadians() +
               (offset->z * sh + offset->x * ch) / (g_WorldConstants.EquatorialRadius * cosLat);
  double lat = refLat + (offset->z * ch - offset->x * sh) / g_WorldConstants.PolarRadius;
  if (!std::isfinite(lon) || !std::isfinite(lat)) {
    report("offset gives no position");
    return;
  }
  // Past a pole: the latitude comes back down on the far side.
  lat = wrap_pi(lat);
  if (lat > kHalfPi) {
    lat = kPi - lat;
    lon += kPi;
  } else if (lat < -kHalfPi) {
    lat = -kPi - lat;
    lon += kPi;
  }
  lon = wrap_pi(lon);
  const XYZF64 position = {lon, reference->GetAltitudeFeet() + offset->y, lat};
  sim->SetPositionEx(&position, attitude, reset, placeOnGround);
  if (copyVelocity) {
    XYZF64 velocity{};
    if (reference->VarGet(SIMVAR_STRUCT_WORLDVELOCITY, &velocity, 0) != 0)
      report("SUCCEEDED(pRefSim->VarGet(SIMVAR_STRUCT_WORLDVELOCITY))");
    else if (sim->VarSet(SIMVAR_STRUCT_WORLDVELOCITY, &velocity, 0) != 0)
      report("SUCCEEDED(pSim->VarSet(SIMVAR_STRUCT_WORLDVELOCITY))");
  }
}

// --- attachments -------------------------------------------------------------------------------

ModuleSim* CAttachedObject::GetAttachedSim() const {
  if (m_idContainer == 0) {
    report("no object attached");
    return nullptr;
  }
  return ModuleSim::UserContainerSimGetById(m_idContainer);
}

// --- the object's state file -------------------------------------------------------------------

int ModuleSim::GetStateCfgFilePath(char* buffer) {
  if (!buffer) return 0;
  buffer[0] = '\0';
  if (!m_pAcontain) {
    report("Bad Container ptr");
    return 0;
  }
  return m_pAcontain->GetCfgString(CONTAINER_STATE_CFG, buffer, 260, 0) != 0 ? 1 : 0;
}
