// NAV receivers: tuning, OBS, station choice, and the VOR, localizer, glide
// slope and DME readings, evaluated lazily when a variable is read.
#include <cmath>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/units.h"
#include "core/src/controls/controls_services.h"
#include "core/src/controls/eventids.h"
#include "core/src/libraries/math/angles.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/radiosystem.h"
#include "core/src/sim1/common/radiounits.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/simscheduler/simscheduler.h"

namespace {

using namespace radio_units;

constexpr float kOverhead = 3.0e38f;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

constexpr double kDeg = 57.29577951308232;
constexpr std::uint32_t kNavLow = 108000000;
constexpr std::uint32_t kNavHigh = 117950000;
constexpr float kFarFromRunway = 7409.895264f;

// Share of the range received by height (metres) for the station types.
constexpr float kTableA[] = {6, 0, 0.1f, 30.48f, 0.3f, 102, 0.68f, 305, 1.0f, 6097, 1.0f, 7621, 0};
constexpr float kTableB[] = {6, 0, 0.1f, 30.48f, 0.25f, 88, 0.625f, 305, 1.0f, 12195, 1.0f, 13719, 0};
constexpr float kTableC[] = {5, 0, 0.077f, 88, 0.192f, 1511, 1.0f, 18293, 1.0f, 19817, 0};
// Localizer coverage limits by horizontal distance scaled to the range.
constexpr float kTableLocalizer[] = {7,     0,     32768, 3707,  32768, 5561,  7281, 18537,
                                     7281,  22244, 2184,  33366, 2184,  35220, 0};

const float* table_for(std::int32_t type) {
  if (type == 0 || type == 1 || type == 5) return kTableA;
  if (type == 2) return kTableB;
  return kTableC;
}

// The knob step while a key repeats: 10 past 2 s, 4 past 1 s, else 1.
int obs_step() {
  const float hold = g_ControlsServices.KeyHoldTime ? g_ControlsServices.KeyHoldTime() : 0.0f;
  return hold > 2.0f ? 10 : hold > 1.0f ? 4 : 1;
}

bool is_nav1(DWORD e) {
  return e == KEY_NAV1_RADIO_WHOLE_DEC || e == KEY_NAV1_RADIO_WHOLE_INC || e == KEY_NAV1_RADIO_FRACT_DEC ||
         e == KEY_NAV1_RADIO_FRACT_INC || e == KEY_NAV1_RADIO_FRACT_DEC_CARRY || e == KEY_NAV1_RADIO_FRACT_INC_CARRY;
}

// The NAV2 knob events as their NAV1 twins.
DWORD as_nav1(DWORD e) {
  switch (e) {
    case KEY_NAV2_RADIO_WHOLE_DEC: return KEY_NAV1_RADIO_WHOLE_DEC;
    case KEY_NAV2_RADIO_WHOLE_INC: return KEY_NAV1_RADIO_WHOLE_INC;
    case KEY_NAV2_RADIO_FRACT_DEC: return KEY_NAV1_RADIO_FRACT_DEC;
    case KEY_NAV2_RADIO_FRACT_INC: return KEY_NAV1_RADIO_FRACT_INC;
    case KEY_NAV2_RADIO_FRACT_DEC_CARRY: return KEY_NAV1_RADIO_FRACT_DEC_CARRY;
    case KEY_NAV2_RADIO_FRACT_INC_CARRY: return KEY_NAV1_RADIO_FRACT_INC_CARRY;
    default: return e;
  }
}

}  // namespace

RECEIVER_NAV::RECEIVER_NAV(std::uint32_t index, RECEIVER_AUDIO_PANEL* panel)
    : RECEIVER(RECEIVER_TYPE_NAV, index), m_nEvalCountdown(static_cast<std::int32_t>(index)) {
  m_dDmeSpeedTime = g_SimScheduler.GetSimTime().GetSeconds();
  if (panel) {
    // VOR and DME idents: slots 0 and 2 for NAV 1, 1 and 3 for NAV 2.
    const int first = index == 2 ? 1 : 0;
    panel->m_Slots[first].ident = m_szIdent;
    panel->m_Slots[first + 2].ident = m_szIdent;
  }
}

void RECEIVER_NAV::drop_station() {
  m_spStation = nullptr;
  m_uPendingRequest = 0;
  m_szIdent[0] = '\0';
  m_SearchPosition.lat = 95.0;
}

void RECEIVER_NAV::set_obs(DWORD degrees) {
  if (degrees > 360) {
    report("Bad OBS set value");
    return;
  }
  m_nObs = degrees == 360 ? 0 : static_cast<std::int32_t>(degrees);
}

int RECEIVER_NAV::event_processor(DWORD event, DWORD value) {
  switch (event) {
    case KEY_VOR1_OBI_DEC:
    case KEY_VOR2_OBI_DEC:
      m_nObs -= obs_step();
      if (m_nObs < 0) m_nObs += 360;
      return 1;
    case KEY_VOR1_OBI_INC:
    case KEY_VOR2_OBI_INC:
      m_nObs += obs_step();
      if (m_nObs > 360) m_nObs -= 360;
      return 1;
    case KEY_VOR1_OBI_FAST_DEC:
    case KEY_VOR2_OBI_FAST_DEC:
      m_nObs -= 10;
      if (m_nObs < 0) m_nObs += 360;
      return 1;
    case KEY_VOR1_OBI_FAST_INC:
    case KEY_VOR2_OBI_FAST_INC:
      m_nObs += 10;
      if (m_nObs > 360) m_nObs -= 360;
      return 1;
    case KEY_VOR1_SET:
    case KEY_VOR2_SET: set_obs(value); return 1;
    case KEY_NAV1_RADIO_SET:
    case KEY_NAV2_RADIO_SET:
    case KEY_NAV1_STBY_SET:
    case KEY_NAV2_STBY_SET: {
      if (value & 0xFFFF0000u) report("Radio set not passed BCD16");
      const double hz = units_convert(value, kHz, kBcd16);
      if (!(hz >= kNavLow && hz <= kNavHigh)) {
        report("Set NAV frequency must be 108.000 to 117.950Mhz");
        return 1;
      }
      const auto f = static_cast<std::uint32_t>(hz);
      if (event == KEY_NAV1_RADIO_SET || event == KEY_NAV2_RADIO_SET)
        m_uActive = f;
      else
        m_uStandby = f;
      return 1;
    }
    default: break;
  }
  if (!Working()) return 1;
  if (event == KEY_NAV1_RADIO_SWAP || event == KEY_NAV2_RADIO_SWAP) {
    const std::uint32_t t = m_uActive;
    m_uActive = m_uStandby;
    m_uStandby = t;
  } else if (is_nav1(as_nav1(event))) {
    frequency_change(event);
  } else {
    report("Unhandled event passed to RECEIVER_NAV::event_processor");
  }
  return 1;
}

void RECEIVER_NAV::frequency_change(DWORD event) {
  std::int64_t f = m_bHasStandby ? m_uStandby : m_uActive;
  switch (as_nav1(event)) {
    case KEY_NAV1_RADIO_WHOLE_DEC: f -= 1000000; break;
    case KEY_NAV1_RADIO_WHOLE_INC: f += 1000000; break;
    case KEY_NAV1_RADIO_FRACT_DEC:
      f -= 50000;
      if (f % 1000000 == 950000) f += 1000000;
      break;
    case KEY_NAV1_RADIO_FRACT_INC:
      f += 50000;
      if (f % 1000000 == 0) f -= 1000000;
      break;
    case KEY_NAV1_RADIO_FRACT_DEC_CARRY: f -= 50000; break;
    case KEY_NAV1_RADIO_FRACT_INC_CARRY: f += 50000; break;
    default: report("Unhandled event passed to RECEIVER_NAV::frequency_change"); return;
  }
  if (f > kNavHigh)
    f -= 10000000;
  else if (f < kNavLow)
    f += 10000000;
  // The band is 50 kHz short of the 10 MHz wrap: a frequency set off the
  // 50 kHz channels can step past either end. It stays where it was.
  if (f < kNavLow || f > kNavHigh) {
    report("NAV frequency left its band");
    return;
  }
  (m_bHasStandby ? m_uStandby : m_uActive) = static_cast<std::uint32_t>(f);
}

int RECEIVER_NAV::update() {
  auto clear_readings = [&] {
    m_fGlideSlopeReceived = 0.0f;
    m_fDmeSignal = 0.0f;
    m_fSignal = 0.0f;
  };
  if (!m_bAvailable || !Working()) {
    clear_readings();
    drop_station();
    return 0;
  }
  if (m_uActive != m_uTuned) {
    m_uTuned = m_uActive;
    clear_readings();
    m_nRetuneHoldOff = 6;
    drop_station();
    return 0;
  }
  if (m_nRetuneHoldOff > 0) return 0;
  if (m_nEvalCountdown > 0) return m_spStation ? 1 : 0;

  LLAF64 aircraft = AircraftPosition();
  float moved = 0.0f;
  llaf64_distance_vector(&moved, nullptr, nullptr, &aircraft, &m_SearchPosition);
  if (moved > 926.236908f && m_uPendingRequest == 0) {
    m_uPendingRequest = m_pRadioSystem ? m_pRadioSystem->StationSearch(FACILITY_TYPE_VOR, &aircraft, 363089.0) : 0;
    m_SearchPosition = aircraft;
  }
  m_nEvalCountdown = 2;
  const FacilityVor* st = m_spStation.Get();
  if (!st) return 0;

  float d = 0.0f, s = 0.0f;
  XYZF64 v{};
  llaf64_distance_vector(&d, &s, &v, &aircraft, &st->position);
  m_nToFrom = 0;
  m_fGlideSlopeReceived = 0.0f;
  m_fDmeSignal = 0.0f;
  m_uBackCourseFlags = 0;
  m_fSignal = 0.0f;
  float G = 0.0f;
  bool gComputed = false;

  // A range or distance of 0 would divide by zero, and the NaN passes
  // every comparison: such a station is not received.
  const bool measurable = st->range > 0.0f && d > 0.0f && std::isfinite(d);
  if (st->type == FACILITY_VOR_TYPE_LOCALIZER) {
    do {
      if (!measurable) break;
      const float c = lookup_float_table(d * 33344.527f / st->range, kTableLocalizer);
      if (c == 0.0f) break;
      float radial = static_cast<float>(std::atan2(v.x, v.z) * kDeg);
      m_fRadialError = limit_float32_180(radial - st->localizerCourse - 180.0f);
      m_fRadial = limit_float32_180(st->magneticVariation + radial);
      m_bBackCourse = std::fabs(m_fRadialError) > 90.0f ? 1 : 0;
      if (m_bBackCourse && !(st->flags & FACILITY_VOR_FLAG_BACK_COURSE)) break;
      if (m_fRadialError < -c || m_fRadialError > c) break;
      const float e = static_cast<float>(v.y) / d;
      if (e > 0.342f || e < 0.0f || (d > kFarFromRunway && e < 0.008726f)) {
        m_fDmeSignal = 1.0f;
        break;
      }
      m_uBackCourseFlags = 0x82;
      if (st->flags & FACILITY_VOR_FLAG_BACK_COURSE) m_uBackCourseFlags |= 0x01;
      if (m_bBackCourse) m_uBackCourseFlags |= 0x04;
      m_fSignal = 1.0f;
      m_fDmeSignal = 1.0f;
      m_nToFrom = 1;
      if (st->flags & FACILITY_VOR_FLAG_GLIDE_SLOPE) {
        XYZF64 g{};
        llaf64_distance_vector(nullptr, &G, &g, &aircraft, &st->glideSlopePosition);
        gComputed = true;
        if (!(G > 0.75f * st->range)) {
          const float h = limit_float32_180(static_cast<float>(std::atan2(g.x, g.z) * kDeg) - st->localizerCourse -
                                            180.0f);
          if (std::fabs(h) <= 90.0f && G > 0.0f) {
            m_fGlideSlopeAngle = static_cast<float>(std::asin(g.y / G) * kDeg);
            if (!(m_fGlideSlopeAngle > 20.0f || m_fGlideSlopeAngle < 0.0f ||
                  (d > kFarFromRunway && m_fGlideSlopeAngle < 0.5f)))
              m_fGlideSlopeReceived = 1.0f;
          }
        }
      }
    } while (false);
  } else {
    const double ground = GroundAltitude();
    const double hs = st->position.alt - ground;
    const double ha = aircraft.alt - ground;
    const double x = hs < 0.0 ? ha : hs + ha;
    float strength = measurable ? lookup_float_table(static_cast<float>(x), table_for(st->type)) * st->range / d : 0.0f;
    if (!std::isfinite(strength)) strength = 0.0f;
    m_fSignal = strength;
    m_fDmeSignal = strength;
    if (strength < 1.0f) {
      m_fSignal = 0.0f;
    } else if (st->flags & FACILITY_VOR_FLAG_COURSE) {
      m_uBackCourseFlags = 0x80;
      const float radial = st->type == 5 ? 0.0f : static_cast<float>(std::atan2(v.x, v.z) * kDeg);
      m_fRadial = limit_float32_180(st->magneticVariation + radial);
      m_fRadialError = limit_float32_180(m_fRadial - static_cast<float>(m_nObs) - 180.0f);
      const float u = v.y == 0.0 ? 1.0f : static_cast<float>(std::fabs(v.y));
      if (d / u < 0.1736f) {
        m_nToFrom = 0;
        m_fSignal = 0.0f;
      } else if (m_fRadialError > -89.9f && m_fRadialError < 89.9f) {
        m_nToFrom = 1;
      } else if (m_fRadialError > 90.1f || m_fRadialError < -90.1f) {
        m_nToFrom = 2;
      } else {
        m_nToFrom = 0;
      }
    }
  }

  // DME.
  if (m_nDmeCountdown > 0) return 1;
  m_nDmeCountdown = 12;
  if (!(st->flags & FACILITY_VOR_FLAG_DME) || m_fDmeSignal < 1.0f) {
    m_fDmeDistance = -1.0f;
    m_fDmeSpeed = -1.0f;
    return 1;
  }
  if (st->flags & FACILITY_VOR_FLAG_DME_AT_COURSE) {
    m_fDmeDistance = s;
  } else if (st->flags & FACILITY_VOR_FLAG_DME_AT_GLIDE_SLOPE) {
    m_fDmeDistance = gComputed ? G : 0.0f;
  } else {
    float dme = 0.0f;
    llaf64_distance_vector(nullptr, &dme, nullptr, &aircraft, &st->dmePosition);
    m_fDmeDistance = dme;
  }
  if (m_fDmeDistance < 0.0f || m_nDmeSpeedCountdown > 0) return 1;
  const double t = g_SimScheduler.GetSimTime().GetSeconds();
  const double elapsed = t - m_dDmeSpeedTime;
  m_dDmeSpeedTime = t;
  const std::int32_t rate = g_SimScheduler.GetSimSpeed();
  // No time passed (or a clock set back): no speed to measure this time.
  if (elapsed > 0.0 && rate > 0)
    m_fDmeSpeed = static_cast<float>((256.0 / rate) * std::fabs(m_fPrevDmeDistance - m_fDmeDistance) / elapsed);
  m_fPrevDmeDistance = m_fDmeDistance;
  m_nDmeSpeedCountdown = 48;
  return 1;
}

void RECEIVER_NAV::new_station_list(const FacilityStationList* list) {
  if (list) {
    const LLAF64 aircraft = AircraftPosition();
    float best = 0.0f;
    const FacilityVor* bestVor = nullptr;
    const FacilityVor* localizers[2] = {};
    float localizerDistance[2] = {};
    int localizerCount = 0;
    for (int i = 0; i < list->vors.GetCount(); ++i) {
      const TFacilityCacheItem<FacilityVor>& item = list->vors.At(i);
      for (int j = 0; j < item.m_Stations.GetCount(); ++j) {
        const FacilityVor* st = item.m_Stations.At(j).Get();
        if (!st || st->frequency != m_uTuned || !radio_station_valid(st)) continue;
        float l = 0.0f;
        llaf64_distance_vector(&l, nullptr, nullptr, &aircraft, &st->position);
        if (st->type != FACILITY_VOR_TYPE_LOCALIZER) {
          // Right over a station it scores highest, without a division by 0.
          const float score = l > 0.0f ? st->range / l : st->range > 0.0f ? kOverhead : 0.0f;
          if (score > best) {
            best = score;
            bestVor = st;
          }
        } else if (l <= 51869.473816f) {
          if (localizerCount < 2) {
            localizers[localizerCount] = st;
            localizerDistance[localizerCount] = l;
          }
          ++localizerCount;
        }
      }
      // The choice is made again after every cell; the last one decides.
      if (localizerCount == 0) {
        m_spStation = const_cast<FacilityVor*>(bestVor);
      } else if (localizerCount == 1) {
        m_spStation = const_cast<FacilityVor*>(localizers[0]);
      } else if (localizerCount == 2) {
        m_spStation = const_cast<FacilityVor*>(localizerDistance[1] > localizerDistance[0] ? localizers[1]
                                                                                          : localizers[0]);
      } else {
        report("Auto ILS selection with more than 2 stations");
        m_spStation = const_cast<FacilityVor*>(localizers[0]);
      }
    }
  }
  m_uPendingRequest = 0;
  if (m_spStation) string_copy_n(m_szIdent, m_spStation->ident, sizeof m_szIdent);
}

int RECEIVER_NAV::varget(int id, int* units, double* value) {
  auto put = [&](double v, int u) {
    *units = u;
    *value = v;
    return 0;
  };
  switch (id) {
    case SIMVAR_NAV_AVAILABLE: return put(m_bAvailable, kBool);
    case SIMVAR_NAV_ACTIVE_FREQUENCY: return put(m_uActive, kHz);
    case SIMVAR_NAV_STANDBY_FREQUENCY: return put(m_uStandby, kHz);
    case SIMVAR_NAV_SIGNAL: return put(m_fSignal * 256.0, kNumber);
    case SIMVAR_NAV_OBS: return put(m_nObs, kDegrees);
    default: break;
  }
  const int evaluated = update();
  const FacilityVor* st = m_spStation.Get();
  const bool ok = evaluated && st;
  const bool signal = ok && m_fSignal != 0.0f;
  const bool gs = ok && m_fGlideSlopeReceived != 0.0f;
  const std::uint32_t flags = st ? st->flags : 0;
  switch (id) {
    case SIMVAR_NAV_CODES: {
      if (!signal) return put(0, kFlags);
      std::uint32_t c = 0;
      if (flags & FACILITY_VOR_FLAG_DME) c |= 0x01;
      if (flags & 0x04) c |= 0x02;
      if (flags & 0x08) c |= 0x04;
      if (!(flags & FACILITY_VOR_FLAG_COURSE)) c |= 0x08;
      if (flags & FACILITY_VOR_FLAG_DME_AT_GLIDE_SLOPE) c |= 0x10;
      if (!(flags & FACILITY_VOR_FLAG_BACK_COURSE)) c |= 0x20;
      if (flags & FACILITY_VOR_FLAG_GLIDE_SLOPE) c |= 0x40;
      if (st->type == FACILITY_VOR_TYPE_LOCALIZER) c |= 0x80;
      return put(c, kFlags);
    }
    case SIMVAR_NAV_HAS_NAV: return put(signal && (flags & FACILITY_VOR_FLAG_COURSE) ? -1 : 0, kFlags);
    case SIMVAR_NAV_HAS_LOCALIZER: return put(signal && st->type == FACILITY_VOR_TYPE_LOCALIZER ? 1 : 0, kFlags);
    case SIMVAR_NAV_HAS_DME: return put(ok && (flags & FACILITY_VOR_FLAG_DME) ? -1 : 0, kFlags);
    case SIMVAR_NAV_HAS_GLIDE_SLOPE: return put(gs && (flags & FACILITY_VOR_FLAG_GLIDE_SLOPE) ? -1 : 0, kFlags);
    case SIMVAR_NAV_BACK_COURSE_FLAGS: return put(signal ? m_uBackCourseFlags : 0, kFlags);
    case SIMVAR_NAV_MAGVAR: return put(ok ? st->magneticVariation : 0.0f, kDegrees);
    case SIMVAR_NAV_RADIAL: return put(signal && (flags & FACILITY_VOR_FLAG_COURSE) ? m_fRadial : 0.0f, kDegrees);
    case SIMVAR_NAV_RADIAL_ERROR:
      return put(signal && (flags & FACILITY_VOR_FLAG_COURSE) ? m_fRadialError : 0.0f, kDegrees);
    case SIMVAR_NAV_LOCALIZER: return put(ok ? st->localizerCourse : 0.0f, kDegrees);
    case SIMVAR_NAV_GLIDE_SLOPE:
      return put(gs ? std::sin(st->glideSlopeAngle / kDeg) * 65536.0 * 2.0 : 0.0, kNumber);
    case SIMVAR_NAV_GLIDE_SLOPE_ERROR:
      return put(gs ? (m_fGlideSlopeAngle - st->glideSlopeAngle) / kDeg : 0.0, kRadians);
    case SIMVAR_NAV_CDI: {
      if (!signal || !(flags & FACILITY_VOR_FLAG_COURSE)) return put(0, kNumber);
      double cdi;
      if (st->type == FACILITY_VOR_TYPE_LOCALIZER) {
        double e = m_fRadialError;
        if (m_bBackCourse) e = -AddAngle180(e, 180.0);
        cdi = st->localizerWidth != 0.0f ? e * 254.0 / st->localizerWidth : 0.0;
      } else if (m_nToFrom == 1) {
        cdi = m_fRadialError * 12.7;
      } else {
        cdi = (m_fRadialError < 0.0f ? m_fRadialError + 180.0 : m_fRadialError - 180.0) * -12.7;
      }
      if (!(cdi >= -127.0)) cdi = std::isnan(cdi) ? 0.0 : -127.0;
      if (cdi > 127.0) cdi = 127.0;
      return put(cdi, kNumber);
    }
    case SIMVAR_NAV_GSI: {
      if (!gs) return put(0, kNumber);
      double v = (m_fGlideSlopeAngle - st->glideSlopeAngle) * 170.0;
      if (v < -119.0) v = -119.0;
      if (v > 119.0) v = 119.0;
      return put(v, kNumber);
    }
    case SIMVAR_NAV_TOFROM: return put(signal ? m_nToFrom : 0, kBool);
    case SIMVAR_NAV_GS_FLAG: return put(gs ? 1 : 0, kBool);
    case SIMVAR_NAV_DME:
      return put(ok && (flags & FACILITY_VOR_FLAG_DME) && m_fDmeSignal != 0.0f ? m_fDmeDistance : -1.0, kMeters);
    case SIMVAR_NAV_DMESPEED:
      return put(ok && (flags & FACILITY_VOR_FLAG_DME) && m_fDmeSignal != 0.0f ? m_fDmeSpeed : -1.0,
                 kMetersPerSecond);
    case SIMVAR_NAV_RAW_GLIDE_SLOPE: return put(gs ? st->glideSlopeAngle : 0.0f, kDegrees);
    default: report("Unhandled event passed to RECEIVER_NAV::varget"); return -1;
  }
}

int RECEIVER_NAV::ident_get(char* text, int size) {
  if (!update() || !m_spStation) return -1;
  return radio_units::station_ident_copy(m_spStation->ident, text, size);
}

int RECEIVER_NAV::name_get(char* text, int size) {
  if (!update() || !m_spStation) return -1;
  return radio_units::station_name_copy(m_spStation->name, text, size);
}

int RECEIVER_NAV::record_get(int id, void* record) {
  const int evaluated = update();
  const FacilityVor* st = m_spStation.Get();
  const LLAF64* where = nullptr;
  bool wide = false;
  if (evaluated && st) {
    switch (id) {
      case SIMVAR_NAV_VOR_LATLONALT:
        if (st->flags & FACILITY_VOR_FLAG_COURSE) where = &st->position;
        break;
      case SIMVAR_NAV_GS_LATLONALT:
        if (st->flags & FACILITY_VOR_FLAG_GLIDE_SLOPE) where = &st->glideSlopePosition;
        break;
      case SIMVAR_NAV_DME_LATLONALT:
        if (st->flags & FACILITY_VOR_FLAG_DME) where = &st->dmePosition;
        break;
      case SIMVAR_NAV_VOR_LLAF64:
        wide = true;
        if (st->flags & FACILITY_VOR_FLAG_COURSE) where = &st->position;
        break;
      case SIMVAR_NAV_GS_LLAF64:
        wide = true;
        if (st->flags & FACILITY_VOR_FLAG_GLIDE_SLOPE) where = &st->glideSlopePosition;
        break;
      default: break;
    }
  } else {
    wide = id == SIMVAR_NAV_VOR_LLAF64 || id == SIMVAR_NAV_GS_LLAF64;
  }
  if (wide) {
    *static_cast<LLAF64*>(record) = where ? *where : LLAF64{};
  } else if (where) {
    LLAF64_to_LATLONALT(where, static_cast<LATLONALT*>(record));
  } else {
    std::memset(record, 0, sizeof(LATLONALT));
  }
  return 0;
}
