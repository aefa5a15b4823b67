// The variables every simulated object answers through its base, their
// forms (number, record, vector, text; number and record writes) and the
// order in which an id the base does not answer is passed on.
#include <cmath>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/units.h"
#include "core/src/sim1/common/gpsvars.h"
#include "core/src/libraries/math/angles.h"
#include "core/src/libraries/math/geodesy.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/droppableobjects.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simfixeddata.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sim1/common/simutil.h"
#include "core/src/sim1/common/simvarchain.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/simscheduler/simscheduler.h"

namespace {

// Reading one past the last set is how the flight save finds the end: no
// report for it (index 0 still reports, as the first set's old number).
bool droppable_set_exists(CDroppableObjectSystem* system, int index) {
  return system && index >= 0 && index <= system->GetSetCount();
}

// Native units of the base's variables (ids of the unit table).
constexpr int kMeters = 0;
constexpr int kFeet = 7;
constexpr int kCelsius = 34;
constexpr int kNumber = 50;
constexpr int kRadians = 63;
constexpr int kDegrees = 65;
constexpr int kRadiansPerSecond = 72;
constexpr int kFeetPerSecond = 81;
constexpr int kMillibars = 113;
constexpr int kEnum = 143;
constexpr int kMask = 145;
constexpr int kFlags = 146;
constexpr int kFeetPerSecondSquared = 150;
constexpr int kSlugsPerCubicFoot = 152;
// A write that takes its value as it comes.
constexpr int kAsGiven = -1;
constexpr int kNotAnswered = -2;

constexpr double kStandardPressureMb = 1013.25;
constexpr double kMetresPerMillibar = 9.000804402598186;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

bool id_in_range(int id) { return id > SIMVAR_NONE && id < NUM_SIMVAR; }

void check_id(int id) {
  if (!id_in_range(id)) report("simvar_id > SIMVAR_NONE && simvar_id < NUM_SIMVAR");
}

// The three reads that have a vector form say so once each for the run.
void report_vector_form_once(int id) {
  static bool told[3] = {};
  const int slot = id == SIMVAR_STRUCT_EYEPOINT_DYNAMIC_ANGLE ? 0 : id == SIMVAR_STRUCT_EYEPOINT_DYNAMIC_OFFSET ? 1 : 2;
  if (told[slot]) return;
  told[slot] = true;
  report("Use XYZF64 version");
}

// Records come from clients unaligned: copied byte for byte.
template <typename T>
void put(void* record, const T& value) {
  std::memcpy(record, &value, sizeof value);
}
template <typename T>
T take(const void* record) {
  T value;
  std::memcpy(&value, record, sizeof value);
  return value;
}

void put_floats(void* record, const float* values) {
  const XYZF64 v = {values[0], values[1], values[2]};
  put(record, v);
}

// The native unit of a number write the base answers, kAsGiven for the
// switches and flags, kNotAnswered for ids it passes on.
int set_native_unit(int id) {
  switch (id) {
    case SIMVAR_PLANE_LATITUDE:
    case SIMVAR_PLANE_LONGITUDE:
    case SIMVAR_PLANE_PITCH_DEGREES:
    case SIMVAR_PLANE_BANK_DEGREES:
    case SIMVAR_PLANE_HEADING_DEGREES_MAGNETIC:
    case SIMVAR_PLANE_HEADING_DEGREES_TRUE:
      return kRadians;
    case SIMVAR_PLANE_ALTITUDE:
    case SIMVAR_PLANE_ALT_ABOVE_GROUND:
    case SIMVAR_ARTIFICIAL_GROUND_ELEVATION:
      return kFeet;
    case SIMVAR_VELOCITY_BODY_X:
    case SIMVAR_VELOCITY_BODY_Y:
    case SIMVAR_VELOCITY_BODY_Z:
    case SIMVAR_VELOCITY_WORLD_X:
    case SIMVAR_VELOCITY_WORLD_Y:
    case SIMVAR_VELOCITY_WORLD_Z:
      return kFeetPerSecond;
    case SIMVAR_ACCELERATION_BODY_X:
    case SIMVAR_ACCELERATION_BODY_Y:
    case SIMVAR_ACCELERATION_BODY_Z:
      return kFeetPerSecondSquared;
    case SIMVAR_ROTATION_VELOCITY_BODY_X:
    case SIMVAR_ROTATION_VELOCITY_BODY_Y:
    case SIMVAR_ROTATION_VELOCITY_BODY_Z:
      return kRadiansPerSecond;
    case SIMVAR_SIM_DISABLED:
    case SIMVAR_SURFACE_INFO_VALID:
    case SIMVAR_IS_SLEW_ALLOWED:
    case SIMVAR_USER_INPUT_ENABLED:
    case SIMVAR_CRASH_FLAG:
    case SIMVAR_IS_LATITUDE_LONGITUDE_FREEZE_ON:
    case SIMVAR_IS_ALTITUDE_FREEZE_ON:
    case SIMVAR_IS_ATTITUDE_FREEZE_ON:
      return kAsGiven;
    default:
      return kNotAnswered;
  }
}

}  // namespace

// --- the forms of the interface ------------------------------------------------------

int ModuleSim::VarGet(int id, int units, double* value, int index) {
  if (!value) return -1;
  int native = -1;
  double v = 0.0;
  const int result = ModuleVarGet(id, &native, &v, index);
  if (result != 0) return result;
  if (units != native) v = units_convert(v, units, native);
  if (std::isnan(v)) {
    report("Invalid Varget return");
    *value = 0.0;
    return 2;
  }
  *value = v;
  return 0;
}

int ModuleSim::VarGet(int id, void* record, int index) { return ModuleVarGet(id, record, index); }
int ModuleSim::VarGet(int id, int units, XYZF64* value) { return ModuleVarGet(id, units, value); }
int ModuleSim::VarGet(int id, char* text, int size, int index) { return ModuleVarGet(id, text, size, index); }
int ModuleSim::VarSet(int id, const void* record, int index) { return ModuleVarSet(id, record, index); }
int ModuleSim::VarSet(int id, int units, double value, int index) { return ModuleVarSet(id, units, value, index); }

// --- number read ------------------------------------------------------------------------

int ModuleSim::ModuleVarGet(int id, int* units, double* value, int index) {
  int unitsSpare = -1;
  double valueSpare = 0.0;
  if (!units) units = &unitsSpare;
  if (!value) value = &valueSpare;
  *units = -1;
  check_id(id);
  const bool latlonFrozen = m_pFreeze && m_pFreeze->latlon;
  const WeatherData& weather = m_World.m_Weather.m_WeatherData;
  auto answer = [&](double v, int native) {
    *value = v;
    *units = native;
    return 0;
  };
  switch (id) {
    case SIMVAR_GROUND_VELOCITY: return answer(latlonFrozen ? 0.0 : m_dGroundVelocity, kFeetPerSecond);
    case SIMVAR_SURFACE_RELATIVE_GROUND_SPEED: return answer(m_dSurfaceRelativeGroundSpeed, kFeetPerSecond);
    case SIMVAR_AIRSPEED_TRUE:
    case SIMVAR_AIRSPEED_INDICATED:
    case SIMVAR_AIRSPEED_SELECT_INDICATED_OR_TRUE:
    case SIMVAR_VELOCITY_BODY_Z:
      return answer(m_vBodyVelocity.z, kFeetPerSecond);
    case SIMVAR_VELOCITY_BODY_X: return answer(m_vBodyVelocity.x, kFeetPerSecond);
    case SIMVAR_VELOCITY_BODY_Y: return answer(m_vBodyVelocity.y, kFeetPerSecond);
    case SIMVAR_VELOCITY_WORLD_X: return answer(latlonFrozen ? 0.0 : m_vWorldVelocity.x, kFeetPerSecond);
    case SIMVAR_VELOCITY_WORLD_Y: return answer(latlonFrozen ? 0.0 : m_vWorldVelocity.y, kFeetPerSecond);
    case SIMVAR_VELOCITY_WORLD_Z: return answer(latlonFrozen ? 0.0 : m_vWorldVelocity.z, kFeetPerSecond);
    case SIMVAR_ACCELERATION_BODY_X: return answer(m_vBodyAcceleration.x, kFeetPerSecondSquared);
    case SIMVAR_ACCELERATION_BODY_Y: return answer(m_vBodyAcceleration.y, kFeetPerSecondSquared);
    case SIMVAR_ACCELERATION_BODY_Z: return answer(m_vBodyAcceleration.z, kFeetPerSecondSquared);
    case SIMVAR_ROTATION_VELOCITY_BODY_X: return answer(m_vBodyRotationVelocity.x, kRadiansPerSecond);
    case SIMVAR_ROTATION_VELOCITY_BODY_Y: return answer(m_vBodyRotationVelocity.y, kRadiansPerSecond);
    case SIMVAR_ROTATION_VELOCITY_BODY_Z: return answer(m_vBodyRotationVelocity.z, kRadiansPerSecond);
    case SIMVAR_PLANE_LATITUDE: return answer(m_Latitude.radians, kRadians);
    case SIMVAR_PLANE_LONGITUDE: return answer(m_Longitude.radians, kRadians);
    case SIMVAR_PLANE_ALTITUDE: return answer(m_dAltitudeFeet, kFeet);
    case SIMVAR_PLANE_ALT_ABOVE_GROUND: return answer(m_dAltitudeAboveGround, kFeet);
    case SIMVAR_PLANE_PITCH_DEGREES: return answer(m_Pitch.radians, kRadians);
    case SIMVAR_PLANE_BANK_DEGREES: return answer(m_Bank.radians, kRadians);
    case SIMVAR_PLANE_HEADING_DEGREES_MAGNETIC:
      return answer(AddAngle2PI(m_Heading.radians, -m_World.GetMagneticVariation()), kRadians);
    case SIMVAR_PLANE_HEADING_DEGREES_TRUE: return answer(AddAngle2PI(m_Heading.radians, 0.0), kRadians);
    case SIMVAR_PRESSURE_ALTITUDE: {
      double seaLevel = weather.seaLevelPressureMb;
      if (seaLevel < 1.0) seaLevel = kStandardPressureMb;
      return answer(m_dAltitudeFeet * 0.3048 + (kStandardPressureMb - seaLevel) * kMetresPerMillibar, kMeters);
    }
    case SIMVAR_MAGVAR: return answer(m_World.GetMagneticVariation(), kRadians);
    case SIMVAR_GROUND_ALTITUDE: return answer(m_World.m_Surface.GetSurfaceAltitude(), kFeet);
    case SIMVAR_SIM_ON_GROUND: return answer(m_bOnGround, kEnum);
    case SIMVAR_SIM_SHOULD_SET_ON_GROUND: return answer(m_bShouldSetOnGround, kEnum);
    // The droppable-object system counts its objects; without one there are none.
    case SIMVAR_DROPPABLE_OBJECTS_COUNT:
      return answer(droppable_set_exists(m_pDroppableObjectSystem, index)
                        ? m_pDroppableObjectSystem->GetObjectCount(index)
                        : 0.0,
                    kNumber);
    case SIMVAR_SYSTEMS_AVAILABLE:
    case SIMVAR_INSTRUMENTS_AVAILABLE:
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "%s is not supported", simvar_name_get(id, 0));
      return answer(0.0, kMask);
    case SIMVAR_AMBIENT_DENSITY: return answer(m_World.m_Weather.m_dDensity, kSlugsPerCubicFoot);
    case SIMVAR_AMBIENT_TEMPERATURE: return answer(weather.degcTemperature, kCelsius);
    case SIMVAR_AMBIENT_PRESSURE:
    case SIMVAR_BAROMETER_PRESSURE:
      return answer(weather.ambientPressureMb, kMillibars);
    case SIMVAR_AMBIENT_WIND_VELOCITY:
      return answer(static_cast<float>(weather.windSpeedMetresPerSecond * FEET_PER_METER), kFeetPerSecond);
    case SIMVAR_AMBIENT_WIND_DIRECTION: return answer(weather.windDirectionDegrees, kDegrees);
    case SIMVAR_AMBIENT_WIND_X: return answer(m_World.m_Weather.m_vWind.x, kFeetPerSecond);
    case SIMVAR_AMBIENT_WIND_Y: return answer(m_World.m_Weather.m_vWind.y, kFeetPerSecond);
    case SIMVAR_AMBIENT_WIND_Z: return answer(m_World.m_Weather.m_vWind.z, kFeetPerSecond);
    case SIMVAR_AMBIENT_PRECIP_STATE:
      return answer(weather.precipitationFirst ? 4 : weather.precipitationSecond ? 8 : 2, kFlags);
    case SIMVAR_AMBIENT_IN_CLOUD: return answer(weather.inCloud, kEnum);
    case SIMVAR_AMBIENT_VISIBILITY: return answer(weather.visibilityMetres, kMeters);
    case SIMVAR_SEA_LEVEL_PRESSURE: return answer(weather.seaLevelPressureMb, kMillibars);
    case SIMVAR_REALISM: return answer(m_RealismSettings.m_fGeneralRealism, kNumber);
    case SIMVAR_REALISM_CRASH_WITH_OTHERS: return answer(m_RealismSettings.m_nCrashWithOthers, kEnum);
    case SIMVAR_REALISM_CRASH_DETECTION: return answer(m_RealismSettings.m_nCrashDetection, kEnum);
    case SIMVAR_VISUAL_MODEL_RADIUS: {
      std::int32_t metres = 0;
      if (!m_pAcontain || !m_pAcontain->GetVisualModelParam(VISUAL_MODEL_PARAM_RADIUS, &metres, sizeof metres))
        metres = 0;
      return answer(metres, kMeters);
    }
    case SIMVAR_SIMULATED_RADIUS: return answer(m_fSimulatedRadius, kFeet);
    case SIMVAR_IS_USER_SIM: return answer(IsUser(), kEnum);
    case SIMVAR_CONTROLLABLE: return answer(1.0, kEnum);
    case SIMVAR_SIM_DISABLED: return answer(m_bSimDisabled, kEnum);
    case SIMVAR_SURFACE_TYPE: return answer(m_World.m_Surface.GetSurfaceType(), kEnum);
    case SIMVAR_SURFACE_CONDITION: return answer(m_World.m_Surface.GetSurfaceCondition(), kEnum);
    case SIMVAR_IS_SLEW_ACTIVE: return answer(m_bSlewActive, kEnum);
    case SIMVAR_IS_SLEW_ALLOWED: return answer(m_bSlewProhibited ? 0 : 1, kEnum);
    case SIMVAR_USER_INPUT_ENABLED: return answer(m_bUserInputEnabled, kEnum);
    case SIMVAR_STATIC_CG_TO_GROUND: return answer(m_pConstants ? m_pConstants->m_fStaticCgHeight : 0.0f, kFeet);
    case SIMVAR_STATIC_PITCH: return answer(m_pConstants ? m_pConstants->m_fStaticPitch : 0.0f, kRadians);
    case SIMVAR_CRASH_SEQUENCE: return answer(m_pCrashSystem ? m_pCrashSystem->m_nCrashSequence : 0, kEnum);
    case SIMVAR_CRASH_FLAG: return answer(m_pCrashSystem ? m_pCrashSystem->m_nCrashFlag : 0, kEnum);
    case SIMVAR_IS_LATITUDE_LONGITUDE_FREEZE_ON: return answer(latlonFrozen, kEnum);
    case SIMVAR_IS_ALTITUDE_FREEZE_ON: return answer(m_pFreeze && m_pFreeze->altitude, kEnum);
    case SIMVAR_IS_ATTITUDE_FREEZE_ON: return answer(m_pFreeze && m_pFreeze->attitude, kEnum);
    default: break;
  }
  const SimVarChain& chain = g_SimVarChain;
  if (m_pRadioSystem && chain.RadioNumberGet && chain.RadioNumberGet(m_pRadioSystem, id, units, value, index) == 0)
    return 0;
  if (IsUser() && GpsVarGet(this, id, value, units) == 0) return 0;
  if (m_pSystemManager && chain.SystemsNumberGet &&
      chain.SystemsNumberGet(m_pSystemManager, id, units, value, index) == 0)
    return 0;
  *value = 0.0;
  return -1;
}

// --- record, vector and text reads -------------------------------------------------------

int ModuleSim::ModuleVarGet(int id, void* record, int index) {
  check_id(id);
  if (!record) {
    // Nothing to write into: a caller's fault, answered as unanswered.
    report("pVar");
    return -1;
  }
  switch (id) {
    case SIMVAR_STRUCT_LATLONALT: put(record, *GetLatLonAlt()); return 0;
    case SIMVAR_STRUCT_LATLONALTPBH: put(record, *GetLatLonAltPBH()); return 0;
    case SIMVAR_STRUCT_PBH32: put(record, *GetPBH32()); return 0;
    case SIMVAR_STRUCT_SURFACE_RELATIVE_VELOCITY: put(record, m_vSurfaceRelativeVelocity); return 0;
    case SIMVAR_STRUCT_WORLDVELOCITY: put(record, m_vWorldVelocity); return 0;
    case SIMVAR_STRUCT_WORLD_ROTATION_VELOCITY: put(record, m_vWorldRotationVelocity); return 0;
    case SIMVAR_STRUCT_BODY_VELOCITY: put(record, m_vBodyVelocity); return 0;
    case SIMVAR_STRUCT_BODY_ROTATION_VELOCITY: put(record, m_vBodyRotationVelocity); return 0;
    case SIMVAR_STRUCT_BODY_ROTATION_ACCELERATION: put(record, m_vBodyRotationAcceleration); return 0;
    case SIMVAR_STRUCT_EYEPOINT_DYNAMIC_ANGLE:
      report_vector_form_once(id);
      if (m_pEyepointData) put_floats(record, m_pEyepointData->angle);
      return 0;
    case SIMVAR_STRUCT_EYEPOINT_DYNAMIC_OFFSET:
      report_vector_form_once(id);
      if (m_pEyepointData) put_floats(record, m_pEyepointData->offset);
      return 0;
    case SIMVAR_EYEPOINT_POSITION:
      report_vector_form_once(id);
      if (m_pConstants) put_floats(record, m_pConstants->m_vEyepoint);
      return 0;
    default: break;
  }
  const SimVarChain& chain = g_SimVarChain;
  if (m_pRadioSystem && chain.RadioRecordGet && chain.RadioRecordGet(m_pRadioSystem, id, record, index) == 0)
    return 0;
  if (m_pSystemManager && chain.SystemsRecordGet && chain.SystemsRecordGet(m_pSystemManager, id, record, index) == 0)
    return 0;
  return -1;
}

int ModuleSim::ModuleVarGet(int id, int units, XYZF64* value) {
  check_id(id);
  if (!value) return -1;
  const float* source = nullptr;
  XYZF64 v{};
  int native = -1;
  switch (id) {
    case SIMVAR_STRUCT_AMBIENT_WIND:
      v = m_World.m_Weather.m_vWind;
      native = kFeetPerSecond;
      break;
    case SIMVAR_STRUCT_EYEPOINT_DYNAMIC_ANGLE:
      if (!m_pEyepointData) return 0;
      source = m_pEyepointData->angle;
      native = kRadians;
      break;
    case SIMVAR_STRUCT_EYEPOINT_DYNAMIC_OFFSET:
      if (!m_pEyepointData) return 0;
      source = m_pEyepointData->offset;
      native = kFeet;
      break;
    case SIMVAR_EYEPOINT_POSITION:
      if (!m_pConstants) return 0;
      source = m_pConstants->m_vEyepoint;
      native = kFeet;
      break;
    default:
      return -1;
  }
  if (source) v = {source[0], source[1], source[2]};
  if (units != native) {
    double components[3] = {v.x, v.y, v.z};
    ConvertUnitsVector64(components, units, native);
    v = {components[0], components[1], components[2]};
  }
  *value = v;
  return 0;
}

int ModuleSim::ModuleVarGet(int id, char* text, int size, int index) {
  if (id == SIMVAR_NONE) {
    report("invalid simvar");
    return -1;
  }
  if (!text || size <= 0) return -1;
  switch (id) {
    case SIMVAR_DROPPABLE_OBJECTS_TYPE:
    case SIMVAR_DROPPABLE_OBJECTS_UI_NAME:
      // Named by the droppable-object system; without one (or past its last
      // set, where the flight save stops) the text is empty.
      text[0] = '\0';
      if (!droppable_set_exists(m_pDroppableObjectSystem, index)) return 0;
      if (id == SIMVAR_DROPPABLE_OBJECTS_TYPE)
        m_pDroppableObjectSystem->GetObjectType(text, size, index);
      else
        m_pDroppableObjectSystem->GetObjectUIName(text, size, index);
      return 0;
    case SIMVAR_TITLE:
      string_copy_n(text, m_pConstants ? m_pConstants->m_szTitle : "", size);
      return 0;
    case SIMVAR_CATEGORY:
      GetCategoryName(text, size);
      return 0;
    default: break;
  }
  const SimVarChain& chain = g_SimVarChain;
  if (m_pRadioSystem && chain.RadioTextGet && chain.RadioTextGet(m_pRadioSystem, id, text, size, index) == 0)
    return 0;
  if (IsUser() && GpsVarGet(this, id, text, size) == 0) return 0;
  if (m_pSystemManager && chain.SystemsTextGet && chain.SystemsTextGet(m_pSystemManager, id, text, size, index) == 0)
    return 0;
  return -1;
}

// --- number write ---------------------------------------------------------------------------

int ModuleSim::ModuleVarSet(int id, int units, double value, int index) {
  if (!id_in_range(id)) {
    report("simvar_id > SIMVAR_NONE && simvar_id < NUM_SIMVAR");
    if (id == SIMVAR_NONE) {
      report("SIMVAR_NONE is an invalid simvar token");
      return -1;
    }
  }
  const int native = set_native_unit(id);
  if (native != kNotAnswered) {
    if (native >= 0 && units != native) value = units_convert(value, native, units);
    // A NaN or an infinity (given, or reached by the conversion) would reach
    // the position, the packed forms and every reader of the object.
    if (!std::isfinite(value)) {
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Sim1: refusing a non-finite value for %s", simvar_name_get(id, 0));
      return E_INVALIDARG;
    }
  }
  const float now = static_cast<float>(g_SimScheduler.GetSimTime().GetSeconds());
  auto init_transform = [this] {
    if (m_pBodyWorldTransform) m_pBodyWorldTransform->Init(this);
  };
  switch (id) {
    case SIMVAR_PLANE_LATITUDE: SetLatitudeRadians(value); return 0;
    case SIMVAR_PLANE_LONGITUDE: SetLongitudeRadians(value); return 0;
    case SIMVAR_PLANE_ALTITUDE: SetAltitudeFeet(value); return 0;
    case SIMVAR_PLANE_ALT_ABOVE_GROUND: SetAltitudeFeet(m_World.m_Surface.GetSurfaceAltitude() + value); return 0;
    case SIMVAR_PLANE_PITCH_DEGREES:
      SetPitchRadians(value);
      init_transform();
      return 0;
    case SIMVAR_PLANE_BANK_DEGREES:
      SetBankRadians(value);
      init_transform();
      return 0;
    case SIMVAR_PLANE_HEADING_DEGREES_MAGNETIC:
      SetHeadingRadians(AddAngle2PI(value, m_World.GetMagneticVariation()));
      init_transform();
      return 0;
    case SIMVAR_PLANE_HEADING_DEGREES_TRUE:
      SetHeadingRadians(value);
      init_transform();
      return 0;
    case SIMVAR_VELOCITY_BODY_X: m_vBodyVelocity.x = value; return 0;
    case SIMVAR_VELOCITY_BODY_Y: m_vBodyVelocity.y = value; return 0;
    case SIMVAR_VELOCITY_BODY_Z: m_vBodyVelocity.z = value; return 0;
    case SIMVAR_VELOCITY_WORLD_X:
    case SIMVAR_VELOCITY_WORLD_Y:
    case SIMVAR_VELOCITY_WORLD_Z:
      if (id == SIMVAR_VELOCITY_WORLD_X)
        m_vWorldVelocity.x = value;
      else if (id == SIMVAR_VELOCITY_WORLD_Y)
        m_vWorldVelocity.y = value;
      else
        m_vWorldVelocity.z = value;
      m_dGroundVelocity = std::sqrt(m_vWorldVelocity.x * m_vWorldVelocity.x + m_vWorldVelocity.z * m_vWorldVelocity.z);
      return 0;
    case SIMVAR_ACCELERATION_BODY_X: m_vBodyAcceleration.x = value; return 0;
    case SIMVAR_ACCELERATION_BODY_Y: m_vBodyAcceleration.y = value; return 0;
    case SIMVAR_ACCELERATION_BODY_Z: m_vBodyAcceleration.z = value; return 0;
    case SIMVAR_ROTATION_VELOCITY_BODY_X: m_vBodyRotationVelocity.x = value; return 0;
    case SIMVAR_ROTATION_VELOCITY_BODY_Y: m_vBodyRotationVelocity.y = value; return 0;
    case SIMVAR_ROTATION_VELOCITY_BODY_Z: m_vBodyRotationVelocity.z = value; return 0;
    case SIMVAR_SIM_DISABLED: {
      const bool disable = value != 0.0;
      if (m_bSimDisabled && !disable) {
        if (m_pSimScheduleInfo->AddToSimGroup() != 0)
          report("m_pSimScheduleInfo->AddToSimGroup() == 0x00000000");
        if (m_bOnGround) PlaceOnGround(0);
        m_bSimDisabled = 0;
        m_fEnableTime = now;
      } else if (!m_bSimDisabled && disable) {
        if (m_pSimScheduleInfo->RemoveFromSimGroup() != 0)
          report("m_pSimScheduleInfo->RemoveFromSimGroup() == 0x00000000");
        m_fDisableTime = now;
        m_bSimDisabled = 1;
      }
      return 0;
    }
    case SIMVAR_ARTIFICIAL_GROUND_ELEVATION:
      if (IsUser()) report("Only AI should utilize this");
      if (value != kNoArtificialElevation) {
        m_World.m_Surface.SetArtificialSurface(1, value);
      } else if (m_World.m_Surface.IsSurfaceInfoArtificial()) {
        m_World.m_Surface.SetArtificialSurface(0, kNoArtificialElevation);
        m_World.Update(0.0);
        if (m_World.m_Surface.IsSurfaceInfoValid()) {
          const double cgHeight = m_pConstants ? m_pConstants->m_fStaticCgHeight : 0.0;
          if (m_bOnGround || m_dAltitudeFeet - m_World.m_Surface.GetSurfaceAltitude() <= cgHeight)
            PlaceOnGround(m_dSurfaceRelativeGroundSpeed < 0.0001 ? 1 : 0);
        } else {
          report("No Real or Artificial Surface Info");
        }
      }
      return 0;
    case SIMVAR_SURFACE_INFO_VALID:
      if (value != 0.0) report("this should never set surface_info valid to True");
      m_World.Update(0.0);
      return 0;
    case SIMVAR_IS_SLEW_ALLOWED: {
      const int prohibited = value == 0.0 ? 1 : 0;
      // Slew goes off before the prohibition is recorded: leaving slew with
      // the prohibition already set is refused.
      if (!m_pSlewSystem || (prohibited && m_bSlewActive)) SetSlewModeActive(0);
      m_bSlewProhibited = prohibited;
      return 0;
    }
    case SIMVAR_USER_INPUT_ENABLED:
      SetUserInputSim(value != 0.0 ? this : UserSimGet());
      return 0;
    case SIMVAR_CRASH_FLAG: {
      if (units != kEnum) report("eUnitsIn == UNITS_ENUM");
      int flag = static_cast<int>(value);
      if (value < 0.0 || value > 20.0) {
        report("invalid crash flag");
        flag = 0;
      }
      if (m_pCrashSystem) m_pCrashSystem->SetCrashFlag(flag, 0);
      return 0;
    }
    case SIMVAR_IS_LATITUDE_LONGITUDE_FREEZE_ON:
      if (m_pFreeze) m_pFreeze->latlon = value != 0.0;
      return 0;
    case SIMVAR_IS_ALTITUDE_FREEZE_ON:
      if (m_pFreeze) m_pFreeze->altitude = value != 0.0;
      return 0;
    case SIMVAR_IS_ATTITUDE_FREEZE_ON:
      if (m_pFreeze) m_pFreeze->attitude = value != 0.0;
      return 0;
    default: break;
  }
  const SimVarChain& chain = g_SimVarChain;
  if (m_pRadioSystem && chain.RadioNumberSet && chain.RadioNumberSet(m_pRadioSystem, id, units, value, index) == 0)
    return 0;
  if (m_pSystemManager && chain.SystemsNumberSet &&
      chain.SystemsNumberSet(m_pSystemManager, id, units, value, index) == 0)
    return 0;
  return -1;
}

// --- record write ----------------------------------------------------------------------------

namespace {

bool record_all_finite(const XYZF64& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

int ModuleSim::ModuleVarSet(int id, const void* record, int index) {
  check_id(id);
  switch (id) {
    case SIMVAR_STRUCT_DAMAGEVISIBLE:
      report("SIMVAR_STRUCT_DAMAGEVISIBLE is obsolete!");
      return 0;
    case SIMVAR_CONTROLLABLE: {
      static bool told = false;
      if (!told) {
        told = true;
        report("who is trying to set this?");
      }
      return 0;
    }
    case SIMVAR_DROPPABLE_OBJECTS_TYPE:
    case SIMVAR_STRUCT_WORLDVELOCITY:
    case SIMVAR_STRUCT_WORLD_ROTATION_VELOCITY:
    case SIMVAR_STRUCT_BODY_VELOCITY:
    case SIMVAR_STRUCT_BODY_ROTATION_VELOCITY:
    case SIMVAR_STRUCT_REALISM_VARS:
      if (!record) {
        report("pVar");
        return 0;
      }
      break;
    default: break;
  }
  switch (id) {
    case SIMVAR_DROPPABLE_OBJECTS_TYPE:
      if (!static_cast<const char*>(record)[0]) {
        report("invalid droppable object type");
        return -1;
      }
      if (index < 0) report("index >= 0");
      if (!m_pDroppableObjectSystem) m_pDroppableObjectSystem = new CDroppableObjectSystem(this);
      m_pDroppableObjectSystem->AddObjects(static_cast<const char*>(record), index < 0 ? 0 : index);
      return 0;
    case SIMVAR_STRUCT_WORLDVELOCITY:
    case SIMVAR_STRUCT_WORLD_ROTATION_VELOCITY:
    case SIMVAR_STRUCT_BODY_VELOCITY:
    case SIMVAR_STRUCT_BODY_ROTATION_VELOCITY: {
      const XYZF64 in = take<XYZF64>(record);
      if (!record_all_finite(in)) {
        OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Sim1: refusing a non-finite value for %s", simvar_name_get(id, 0));
        return E_INVALIDARG;
      }
      if (id == SIMVAR_STRUCT_WORLDVELOCITY) {
        m_vWorldVelocity = in;
        m_dGroundVelocity = std::sqrt(in.x * in.x + in.z * in.z);
        if (m_pBodyWorldTransform)
          m_pBodyWorldTransform->rotate_vector_world_axis_to_body_axis(&m_vBodyVelocity, &m_vWorldVelocity);
        else
          rotate_vector_world_axis_to_body_axis(&m_vBodyVelocity, &m_vWorldVelocity, m_World.m_Surface.m_matBodyToSurface);
        m_vBodyRotationVelocity = {};
      } else if (id == SIMVAR_STRUCT_WORLD_ROTATION_VELOCITY) {
        m_vWorldRotationVelocity = in;
        WorldToBodyRotationalVelocity(&m_vBodyRotationVelocity, &in, m_Pitch.cosine, m_Pitch.sine, m_Bank.cosine,
                                      m_Bank.sine);
      } else if (id == SIMVAR_STRUCT_BODY_VELOCITY) {
        m_vBodyVelocity = in;
      } else {
        m_vBodyRotationVelocity = in;
        BodyToWorldRotationalVelocity(&m_vWorldRotationVelocity, &in, m_Pitch.cosine, m_Pitch.sine, m_Bank.cosine,
                                      m_Bank.sine);
      }
      return 0;
    }
    case SIMVAR_STRUCT_REALISM_VARS:
      m_RealismSettings.SetUserGenericRealismSettings(static_cast<const REALISM_VARS*>(record));
      return 0;
    default: break;
  }
  const SimVarChain& chain = g_SimVarChain;
  if (m_pRadioSystem && chain.RadioRecordSet && chain.RadioRecordSet(m_pRadioSystem, id, record, index) == 0)
    return 0;
  if (m_pSystemManager && chain.SystemsRecordSet && chain.SystemsRecordSet(m_pSystemManager, id, record, index) == 0)
    return 0;
  return -1;
}

// --- the user's realism choices -----------------------------------------------------------------

void GenericRealismSettings::SetUserGenericRealismSettings(const REALISM_VARS* source) {
  if (!m_pOwner || !m_pOwner->IsUser()) {
    report("shouldn't be initializing AI realism settings here");
    return;
  }
  const REALISM_VARS r = source ? take<REALISM_VARS>(source) : g_GlobalRealism;
  if (!(r.General >= 0 && r.General <= 1.0)) report("pRealism->GenRealismSc >= 0 && pRealism->GenRealismSc <= 1.0");
  if (!(r.CrashTolerance >= 0 && r.CrashTolerance <= 1.0))
    report("pRealism->CrashToleranceSc >= 0 && pRealism->CrashToleranceSc <= 1.0");
  if (r.CrashDetection != 0 && r.CrashDetection != 1)
    report("pRealism->bCrashDetection == TRUE || pRealism->bCrashDetection == FALSE");
  if (r.CrashWithDyn != 0 && r.CrashWithDyn != 1)
    report("pRealism->fCrashWithDynamic == TRUE || pRealism->fCrashWithDynamic == FALSE");
  m_fGeneralRealism = static_cast<float>(r.General);
  m_fCrashTolerance = static_cast<float>(r.CrashTolerance);
  m_nCrashDetection = r.CrashDetection;
  m_nCrashWithOthers = r.CrashWithDyn;
}
