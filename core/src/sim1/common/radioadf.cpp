// ADF and marker-beacon receivers: ADF tuning in its several digit forms,
// the NDB choice and needle, and the three marker beams.
#include <cmath>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/units.h"
#include "core/src/controls/controls_services.h"
#include "core/src/controls/eventids.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/radiosystem.h"
#include "core/src/sim1/common/radiounits.h"
#include "core/src/sim1/common/simvars.h"

namespace {

using namespace radio_units;

constexpr float kOverhead = 3.0e38f;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

constexpr double kDeg = 57.29577951308232;
constexpr std::int64_t kAdfLow = 100000;
constexpr std::int64_t kAdfHigh = 1799900;
constexpr float kNear = 7409.895264f;

// ADF 2's events as ADF 1's.
DWORD as_adf1(DWORD e) {
  switch (e) {
    case KEY_ADF2_100_INC: return KEY_ADF_100_INC;
    case KEY_ADF2_10_INC: return KEY_ADF_10_INC;
    case KEY_ADF2_1_INC: return KEY_ADF_1_INC;
    case KEY_ADF2_100_DEC: return KEY_ADF_100_DEC;
    case KEY_ADF2_10_DEC: return KEY_ADF_10_DEC;
    case KEY_ADF2_1_DEC: return KEY_ADF_1_DEC;
    case KEY_ADF2_RADIO_TENTHS_INC: return KEY_ADF1_RADIO_TENTHS_INC;
    case KEY_ADF2_RADIO_TENTHS_DEC: return KEY_ADF1_RADIO_TENTHS_DEC;
    case KEY_ADF2_FRACT_INC_CARRY: return KEY_ADF_FRACT_INC_CARRY;
    case KEY_ADF2_FRACT_DEC_CARRY: return KEY_ADF_FRACT_DEC_CARRY;
    case KEY_ADF2_WHOLE_INC: return KEY_ADF1_WHOLE_INC;
    case KEY_ADF2_WHOLE_DEC: return KEY_ADF1_WHOLE_DEC;
    case KEY_ADF2_COMPLETE_SET: return KEY_ADF_COMPLETE_SET;
    case KEY_ADF2_RADIO_SWAP: return KEY_ADF1_RADIO_SWAP;
    default: return e;
  }
}

double adf_hz(std::uint32_t bcd32) { return units_convert(bcd32, kHz, kAdfBcd32); }

std::int64_t knob_step() {
  const float hold = g_ControlsServices.KeyHoldTime ? g_ControlsServices.KeyHoldTime() : 0.0f;
  return hold > 2.0f ? 100000 : hold > 1.0f ? 10000 : 1000;
}

}  // namespace

// --- ADF ---

RECEIVER_ADF::RECEIVER_ADF(std::uint32_t index, RECEIVER_AUDIO_PANEL* panel)
    : RECEIVER(RECEIVER_TYPE_ADF, index), m_nEvalCountdown(static_cast<std::int32_t>(index)) {
  if (panel) panel->m_Slots[index == 2 ? 5 : 4].ident = m_szIdent;
}

void RECEIVER_ADF::drop_station() {
  m_spStation = nullptr;
  m_uPendingRequest = 0;
  m_szIdent[0] = '\0';
  m_SearchPosition.lat = 95.0;
  m_bSearchedOnce = 0;
}

int RECEIVER_ADF::event_processor(DWORD event, DWORD value) {
  const DWORD e = as_adf1(event);
  if (e == KEY_ADF_COMPLETE_SET) {
    const double hz = adf_hz(value);
    if (!(hz >= kAdfLow && hz <= kAdfHigh)) {
      report("ADF frequency out of range");
      return 1;
    }
    (m_bHasStandby ? m_uStandby : m_uActive) = static_cast<std::uint32_t>(hz);
    return 1;
  }
  if (!Working()) return 1;
  switch (e) {
    case KEY_ADF_OUTSIDE_SOURCE:
      m_uOutsideSource = value;
      m_bSearchedOnce = 0;
      m_fSignal = 0.0f;
      m_spStation = nullptr;
      m_szIdent[0] = '\0';
      return 1;
    case KEY_ADF_NEEDLE_SET:
      if (m_uOutsideSource) {
        m_fSignal = 1.0f;
        m_fBearing = static_cast<float>(value * 360.0 / 4294967296.0);
      }
      return 1;
    case KEY_ADF1_RADIO_SWAP: {
      const std::uint32_t t = m_uActive;
      m_uActive = m_uStandby;
      m_uStandby = t;
      return 1;
    }
    case KEY_ADF_100_INC:
    case KEY_ADF_10_INC:
    case KEY_ADF_1_INC:
    case KEY_ADF1_RADIO_TENTHS_INC:
    case KEY_ADF_100_DEC:
    case KEY_ADF_10_DEC:
    case KEY_ADF_1_DEC:
    case KEY_ADF1_RADIO_TENTHS_DEC:
    case KEY_ADF_FRACT_INC_CARRY:
    case KEY_ADF_FRACT_DEC_CARRY:
    case KEY_ADF1_WHOLE_INC:
    case KEY_ADF1_WHOLE_DEC:
    case KEY_ADF_SET:
    case KEY_ADF_EXTENDED_SET:
    case KEY_ADF_LOWRANGE_SET:
    case KEY_ADF_HIGHRANGE_SET: frequency_change(event, value); return 1;
    default: report("Unhandled event passes to RECEIVER_ADF::event_processor"); return 1;
  }
}

void RECEIVER_ADF::frequency_change(DWORD event, DWORD value) {
  std::uint32_t& target = m_bHasStandby ? m_uStandby : m_uActive;
  std::int64_t f = target;
  switch (as_adf1(event)) {
    case KEY_ADF_100_INC: f += 100000; break;
    case KEY_ADF_10_INC:
      f += 10000;
      if (f % 100000 < 10000) f -= 100000;
      break;
    case KEY_ADF_1_INC:
      f += 1000;
      if (f % 10000 < 1000) f -= 10000;
      break;
    case KEY_ADF1_RADIO_TENTHS_INC:
      f += 100;
      if (f % 1000 < 100) f -= 1000;
      break;
    case KEY_ADF_100_DEC: f -= 100000; break;
    case KEY_ADF_10_DEC: f = f % 100000 < 10000 ? f + 90000 : f - 10000; break;
    case KEY_ADF_1_DEC: f = f % 10000 < 1000 ? f + 9000 : f - 1000; break;
    case KEY_ADF1_RADIO_TENTHS_DEC: f = f % 1000 < 100 ? f + 900 : f - 100; break;
    case KEY_ADF_FRACT_INC_CARRY: f += 100; break;
    case KEY_ADF_FRACT_DEC_CARRY: f -= 100; break;
    case KEY_ADF1_WHOLE_INC: f += knob_step(); break;
    case KEY_ADF1_WHOLE_DEC: f -= knob_step(); break;
    case KEY_ADF_SET: {
      if (value > 0xFFFF) report("uData <= 0xffff");
      const auto c = static_cast<std::int64_t>(adf_hz(static_cast<std::uint32_t>(value << 16)));
      f = (f / 1000000) * 1000000 + c + f % 1000;
      break;
    }
    case KEY_ADF_EXTENDED_SET:
      f = ((static_cast<std::int64_t>(value >> 8)) * 1000 + (m_uActive / 1000) % 1000) * 1000 +
          static_cast<std::int64_t>(value & 0xF) * 100;
      break;
    case KEY_ADF_LOWRANGE_SET:
      if (value < 0x1000) return;
      f = std::llround(adf_hz((value & 0xFFFFu) << 12));
      break;
    case KEY_ADF_HIGHRANGE_SET:
      if (value >= 0x7000) return;
      f = std::llround(adf_hz((value | 0x10000u) << 12));
      break;
    default: report("Unhandled event passes to RECEIVER_ADF::frequency_change"); return;
  }
  if (f > kAdfHigh) {
    f -= 1700000;
    if (f < kAdfLow) f += 100000;
  } else if (f < kAdfLow) {
    f += 1700000;
    if (f > kAdfHigh) f -= 100000;
  }
  // One wrap brings every knob step back into the band; a set value of
  // any bits may still lie outside it and is not taken.
  if (f < kAdfLow || f > kAdfHigh) {
    report("ADF frequency out of range");
    return;
  }
  target = static_cast<std::uint32_t>(f);
}

int RECEIVER_ADF::update() {
  if (!m_bAvailable || !Working()) {
    m_fSignal = 0.0f;
    return 0;
  }
  if (m_uActive != m_uTuned) {
    m_uTuned = m_uActive;
    m_fSignal = 0.0f;
    m_nEvalCountdown = 0;
    m_nRetuneHoldOff = 6;
    m_bSearchedOnce = 0;
    m_spStation = nullptr;
    m_szIdent[0] = '\0';
    return 0;
  }
  if (m_nRetuneHoldOff > 0) return 0;
  if (m_nEvalCountdown > 0) return m_spStation ? 1 : 0;
  LLAF64 aircraft = AircraftPosition();
  float moved = 0.0f;
  llaf64_distance_vector(&moved, nullptr, nullptr, &aircraft, &m_SearchPosition);
  if ((moved > 3704.947632f || !m_bSearchedOnce) && m_uPendingRequest == 0) {
    m_uPendingRequest = m_pRadioSystem ? m_pRadioSystem->StationSearch(FACILITY_TYPE_NDB, &aircraft, 215815.0) : 0;
    m_SearchPosition = aircraft;
  }
  m_nEvalCountdown = 6;
  const FacilityNdb* st = m_spStation.Get();
  if (!st) return 0;
  XYZF64 v{};
  float l = 0.0f;
  llaf64_distance_vector(&l, nullptr, &v, &aircraft, &st->position);
  // A range or distance of 0 would divide by zero: not received.
  m_fSignal = st->range > 0.0f && l > 0.0f ? st->range / l : 0.0f;
  if (!std::isfinite(m_fSignal)) m_fSignal = 0.0f;
  if (m_fSignal >= 1.0f && l > kNear) {
    const double ground = GroundAltitude();
    const double hs = st->position.alt - ground;
    const double ha = aircraft.alt - ground;
    const double x = hs < 0.0 ? ha : hs + ha;
    if (!(x / (l - kNear) >= 0.001745)) m_fSignal = 0.0f;
  }
  if (m_fSignal >= 1.0f) {
    m_fBearing = static_cast<float>(std::atan2(v.x, v.z) * kDeg);
    return 1;
  }
  m_fSignal = 0.0f;
  return 0;
}

void RECEIVER_ADF::new_station_list(const FacilityStationList* list) {
  const LLAF64 aircraft = AircraftPosition();
  float best = 0.0f;
  FacilityNdb* chosen = nullptr;
  if (list) {
    for (int i = 0; i < list->ndbs.GetCount(); ++i) {
      const TFacilityCacheItem<FacilityNdb>& item = list->ndbs.At(i);
      for (int j = 0; j < item.m_Stations.GetCount(); ++j) {
        FacilityNdb* st = item.m_Stations.At(j).Get();
        if (!st || st->frequency != m_uTuned || !radio_station_valid(st)) continue;
        float l = 0.0f;
        llaf64_distance_vector(&l, nullptr, nullptr, &aircraft, &st->position);
        // Right over a station it scores highest, without a division by 0.
        const float score = l > 0.0f ? st->range / l : st->range > 0.0f ? kOverhead : 0.0f;
        if (score > best) {
          best = score;
          chosen = st;
        }
      }
    }
  }
  m_spStation = chosen;
  m_uPendingRequest = 0;
  m_bSearchedOnce = 1;
  string_copy_n(m_szIdent, chosen ? chosen->ident : "", sizeof m_szIdent);
}

int RECEIVER_ADF::varget(int id, int* units, double* value) {
  auto put = [&](double v, int u) {
    *units = u;
    *value = v;
    return 0;
  };
  const auto bcd = static_cast<std::uint32_t>(units_convert(m_uActive, kAdfBcd32, kHz));
  switch (id) {
    case SIMVAR_ADF_AVAILABLE: return put(m_bAvailable, kBool);
    case SIMVAR_ADF_FREQUENCY: return put((bcd >> 16) & 0xFFF, kBcd16);
    case SIMVAR_ADF_EXT_FREQUENCY: return put((((bcd >> 28) & 0xF) << 8) | ((bcd >> 12) & 0xF), kBcd16);
    case SIMVAR_ADF_ACTIVE_FREQUENCY: return put(m_uActive, kHz);
    case SIMVAR_ADF_STANDBY_FREQUENCY: return put(m_uStandby, kHz);
    case SIMVAR_ADF_SIGNAL:
      update();
      return put(m_fSignal * 256.0, kNumber);
    case SIMVAR_ADF_RADIAL: {
      if (!update() || m_fSignal == 0.0f) return put(90.0, kDegrees);
      if (m_uOutsideSource) return put(m_fBearing, kDegrees);
      const PBH32* pbh = m_pSim ? m_pSim->GetPBH32() : nullptr;
      const double heading = pbh ? static_cast<std::uint32_t>(pbh->heading) * (360.0 / 4294967296.0) : 0.0;
      return put(limit_float32_180(static_cast<float>(m_fBearing - heading - 180.0)), kDegrees);
    }
    default: report("Unhandled event passed to RECEIVER_ADF::varget"); return -1;
  }
}

int RECEIVER_ADF::ident_get(char* text, int size) {
  if (!update() || !m_spStation) return -1;
  return radio_units::station_ident_copy(m_spStation->ident, text, size);
}

int RECEIVER_ADF::name_get(char* text, int size) {
  if (!update() || !m_spStation) return -1;
  return radio_units::station_name_copy(m_spStation->name, text, size);
}

int RECEIVER_ADF::latlonalt_get(LATLONALT* record) {
  if (update() && m_spStation)
    LLAF64_to_LATLONALT(&m_spStation->position, record);
  else
    std::memset(record, 0, sizeof *record);
  return 0;
}

// --- marker ---

void RECEIVER_MARKER::drop_stations() {
  m_bInner = m_bMiddle = m_bOuter = 0;
  m_spInner = nullptr;
  m_spMiddle = nullptr;
  m_spOuter = nullptr;
  m_uPendingRequest = 0;
  m_SearchPosition.lat = 95.0;
}

int RECEIVER_MARKER::in_beam(const LLAF64* aircraft, const FacilityMarker* marker) {
  if (!marker || !aircraft) return 0;
  XYZF64 v{};
  float b = 0.0f;
  llaf64_distance_vector(&b, nullptr, &v, aircraft, &marker->position);
  double a = aircraft->alt - marker->position.alt;
  if (!(a >= 0.0 && a <= 3048.0 && b <= 914.4f)) return 0;
  if (b < 75.0f && a < 60.0) return 1;
  if (a > 365.76) a = 365.76;
  const float angle = limit_float32_180(static_cast<float>(std::atan2(v.x, v.z) * kDeg) - marker->heading + 90.0f);
  const double k = std::fabs(std::cos(angle / kDeg));
  return b < (k * 330.0 + 400.0) * a / 305.0 ? 1 : 0;
}

void RECEIVER_MARKER::update() {
  if (!m_bAvailable || !m_pRadioSystem || !m_pRadioSystem->MarkerPowered()) {
    m_bInner = m_bMiddle = m_bOuter = 0;
    return;
  }
  LLAF64 aircraft = AircraftPosition();
  if (!(aircraft.alt - GroundAltitude() <= 3048.0)) {
    m_bInner = m_bMiddle = m_bOuter = 0;
    return;
  }
  float moved = 0.0f;
  llaf64_distance_vector(&moved, nullptr, nullptr, &aircraft, &m_SearchPosition);
  if (moved > 600.0f && m_uPendingRequest == 0) {
    m_uPendingRequest = m_pRadioSystem->StationSearch(FACILITY_TYPE_MARKER, &aircraft, 16000.0);
    m_SearchPosition = aircraft;
  }
  float sinceEval = 0.0f;
  llaf64_distance_vector(&sinceEval, nullptr, nullptr, &aircraft, &m_EvalPosition);
  if (sinceEval > 150.0f) {
    m_EvalPosition = aircraft;
    m_bInner = static_cast<std::uint32_t>(in_beam(&aircraft, m_spInner.Get()));
    m_bMiddle = static_cast<std::uint32_t>(in_beam(&aircraft, m_spMiddle.Get()));
    m_bOuter = static_cast<std::uint32_t>(in_beam(&aircraft, m_spOuter.Get()));
  }
}

void RECEIVER_MARKER::new_station_list(const FacilityStationList* list) {
  m_spInner = nullptr;
  m_spMiddle = nullptr;
  m_spOuter = nullptr;
  const LLAF64 aircraft = AircraftPosition();
  float best[3] = {50000.0f, 50000.0f, 50000.0f};
  TSmartPtr<FacilityMarker>* slots[3] = {&m_spInner, &m_spMiddle, &m_spOuter};
  if (list) {
    for (int i = 0; i < list->markers.GetCount(); ++i) {
      const TFacilityCacheItem<FacilityMarker>& item = list->markers.At(i);
      for (int j = 0; j < item.m_Stations.GetCount(); ++j) {
        FacilityMarker* m = item.m_Stations.At(j).Get();
        if (!radio_station_valid(m)) continue;
        float l = 0.0f;
        llaf64_distance_vector(&l, nullptr, nullptr, &aircraft, &m->position);
        if (!(l <= 4000.0f)) continue;
        if (m->kind == 3) continue;
        if (m->kind < 0 || m->kind > 3) {
          report("Bad Marker Type in RECEIVER_MARKER::new_station_list");
          continue;
        }
        if (l < best[m->kind]) {
          best[m->kind] = l;
          *slots[m->kind] = m;
        }
      }
    }
  }
  m_uPendingRequest = 0;
  m_EvalPosition.lat = 95.0;
}

int RECEIVER_MARKER::varget(int id, int* units, double* value) {
  update();
  auto put = [&](double v) {
    *units = kBool;
    *value = v;
    return 0;
  };
  switch (id) {
    case SIMVAR_MARKER_BEACON_STATE: return put(m_bInner ? 3 : m_bMiddle ? 2 : m_bOuter ? 1 : 0);
    case SIMVAR_INNER_MARKER: return put(m_bInner);
    case SIMVAR_MIDDLE_MARKER: return put(m_bMiddle);
    case SIMVAR_OUTER_MARKER: return put(m_bOuter);
    default: report("Missing Audio Panel getvar"); return -1;
  }
}

int RECEIVER_MARKER::varset(int id, const int* value) {
  const std::uint32_t on = value && *value != 0 ? 1 : 0;
  switch (id) {
    case SIMVAR_INNER_MARKER: m_bInner = on; return 0;
    case SIMVAR_MIDDLE_MARKER: m_bMiddle = on; return 0;
    case SIMVAR_OUTER_MARKER: m_bOuter = on; return 0;
    default: report("Missing Audio Panel getvar"); return -1;
  }
}

int RECEIVER_MARKER::latlonalt_get(int id, LATLONALT* record) {
  update();
  const FacilityMarker* m = id == SIMVAR_INNER_MARKER_LATLONALT    ? m_spInner.Get()
                            : id == SIMVAR_MIDDLE_MARKER_LATLONALT ? m_spMiddle.Get()
                                                                   : m_spOuter.Get();
  if (m) LLAF64_to_LATLONALT(&m->position, record);
  return 0;
}
