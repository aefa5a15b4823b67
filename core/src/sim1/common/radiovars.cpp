// The radio system's variables: which receiver answers which id and index,
// the HSI readings from NAV 1 and ADF 1 or the GPS, and the writes.
#include <cmath>
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/units.h"
#include "core/src/controls/eventids.h"
#include "core/src/gps/gps_iface.h"
#include "core/src/libraries/math/angles.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/radio_services.h"
#include "core/src/sim1/common/radiosystem.h"
#include "core/src/sim1/common/radiounits.h"
#include "core/src/sim1/common/simvarchain.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/sim1/common/system.h"

namespace {

using namespace radio_units;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

bool unit_index(int index) { return index == 1 || index == 2; }

bool g_hsiReported[10] = {};
void hsi_index_check(int id, int index) {
  if (index <= 1) return;
  const int slot = id - SIMVAR_HSI_CDI_NEEDLE;
  if (slot < 0 || slot >= 10 || g_hsiReported[slot]) return;
  g_hsiReported[slot] = true;
  report("This HSI Simvar is only intended to be used for the primary nav display, i.e. index=1");
}

int answer(int* units, double* value, double v, int u) {
  *units = u;
  *value = v;
  return 0;
}

// The receiver's failure state for the partial-panel variables, or -1.
int failure_answer(RECEIVER* r, int* units, double* value) {
  if (!r || !r->m_pSystem) return -1;
  return answer(units, value, r->FailureState(), kBool);
}

}  // namespace

int RadioSystem::hsi_varget(int id, int* units, double* value, int index) {
  hsi_index_check(id, index);
  if (m_bGpsDrivesNav1) {
    CGPS_Engine* gps = g_GpsServices.GpsEngineGet ? g_GpsServices.GpsEngineGet() : nullptr;
    const GPS_DATA* d = gps ? &gps->m_NavData : nullptr;
    const bool valid = d && (d->flags & GPS_DATA_FLAG_VALID);
    switch (id) {
      case SIMVAR_HSI_CDI_NEEDLE: {
        if (!d) return answer(units, value, 127, kNumber);
        double x = d->crossTrackError;
        if (!(x >= -9260.0)) x = x < 0 ? -9260.0 : (std::isnan(x) ? 0.0 : x);
        if (x > 9260.0) x = 9260.0;
        return answer(units, value, x * 0.013714902807775377, kNumber);
      }
      case SIMVAR_HSI_GSI_NEEDLE: return answer(units, value, 0, kNumber);
      case SIMVAR_HSI_CDI_NEEDLE_VALID: return answer(units, value, valid, kBool);
      case SIMVAR_HSI_GSI_NEEDLE_VALID: return answer(units, value, 0, kBool);
      case SIMVAR_HSI_TF_FLAGS: return answer(units, value, valid ? 1 : 0, kBool);
      case SIMVAR_HSI_BEARING: return answer(units, value, d ? d->bearing : 0.0, kRadians);
      case SIMVAR_HSI_BEARING_VALID: return answer(units, value, valid, kBool);
      case SIMVAR_HSI_HAS_LOCALIZER: return answer(units, value, 0, kBool);
      case SIMVAR_HSI_SPEED: return answer(units, value, d ? d->groundSpeed * 1.9438444924406046 : 0.0, kKnots);
      case SIMVAR_HSI_DISTANCE:
        return answer(units, value, valid ? d->distance * 3.280839895013123 * 0.0001645367385856751 : -1.0,
                      kNauticalMiles);
      default: return -1;
    }
  }
  auto nav = [&](int navId) {
    auto* r = static_cast<RECEIVER_NAV*>(find_receiver(RECEIVER_TYPE_NAV, 1));
    return r ? r->varget(navId, units, value) : -1;
  };
  auto adf_signal = [&]() {
    auto* adf = static_cast<RECEIVER_ADF*>(find_receiver(RECEIVER_TYPE_ADF, 1));
    int u = 0;
    double s = 0.0;
    if (!adf || adf->varget(SIMVAR_ADF_SIGNAL, &u, &s) != 0) return 0.0;
    if (u != kNumber) report("The base units of SIMVAR_ADF_SIGNAL has been changed");
    return s;
  };
  switch (id) {
    case SIMVAR_HSI_CDI_NEEDLE: return nav(SIMVAR_NAV_CDI);
    case SIMVAR_HSI_GSI_NEEDLE: return nav(SIMVAR_NAV_GSI);
    case SIMVAR_HSI_CDI_NEEDLE_VALID: return nav(SIMVAR_NAV_HAS_NAV);
    case SIMVAR_HSI_GSI_NEEDLE_VALID: return nav(SIMVAR_NAV_GS_FLAG);
    case SIMVAR_HSI_TF_FLAGS: return nav(SIMVAR_NAV_TOFROM);
    case SIMVAR_HSI_HAS_LOCALIZER: return nav(SIMVAR_NAV_HAS_LOCALIZER);
    case SIMVAR_HSI_SPEED: return nav(SIMVAR_NAV_DMESPEED);
    case SIMVAR_HSI_DISTANCE: return nav(SIMVAR_NAV_DME);
    case SIMVAR_HSI_BEARING_VALID: return answer(units, value, adf_signal() > 0.0 ? 1 : 0, kBool);
    case SIMVAR_HSI_BEARING: {
      if (!(adf_signal() > 0.0)) return answer(units, value, 0.0, kRadians);
      auto* adf = static_cast<RECEIVER_ADF*>(find_receiver(RECEIVER_TYPE_ADF, 1));
      int u = 0;
      double radial = 0.0;
      adf->varget(SIMVAR_ADF_RADIAL, &u, &radial);
      if (u != kDegrees) report("The base units of SIMVAR_ADF_RADIAL has been changed");
      double b = AddAngle2PI(radial * 0.017453292519943295, m_pSim ? m_pSim->GetHeadingRadians() : 0.0);
      b = AddAngle2PI(b, m_pSim ? -m_pSim->m_World.GetMagneticVariation() : 0.0);
      return answer(units, value, b, kRadians);
    }
    default: return -1;
  }
}

int RadioSystem::radio_varget(int id, int* units, double* value, int index) {
  if (!units || !value) return -1;
  switch (id) {
    case SIMVAR_AVIONICS_MASTER_SWITCH: return answer(units, value, m_bAvionicsMaster, kBool);
    case SIMVAR_GPS_DRIVES_NAV1: return answer(units, value, m_bGpsDrivesNav1, kBool);
    case SIMVAR_PARTIAL_PANEL_ADF:
      return unit_index(index) ? failure_answer(find_receiver(RECEIVER_TYPE_ADF, index), units, value) : -1;
    case SIMVAR_PARTIAL_PANEL_COMM:
      return unit_index(index) ? failure_answer(find_receiver(RECEIVER_TYPE_COM, index), units, value) : -1;
    case SIMVAR_PARTIAL_PANEL_NAV:
      return unit_index(index) ? failure_answer(find_receiver(RECEIVER_TYPE_NAV, index), units, value) : -1;
    case SIMVAR_PARTIAL_PANEL_TRANSPONDER:
      return failure_answer(find_receiver(RECEIVER_TYPE_TRANSPONDER, index), units, value);
    case SIMVAR_RADIOS_AVAILABLE:
      report("RADIOS AVAILABLE is not supported");
      return answer(units, value, 0, kFlags);
    case SIMVAR_COM_TRANSMIT:
    case SIMVAR_COM_RECEIVE_ALL:
    case SIMVAR_COM_RECIEVE_ALL:
    case SIMVAR_NAV_SOUND:
    case SIMVAR_DME_SOUND:
    case SIMVAR_ADF_SOUND:
    case SIMVAR_MARKER_SOUND: {
      auto* panel = static_cast<RECEIVER_AUDIO_PANEL*>(create_receiver(RECEIVER_TYPE_AUDIO_PANEL, 0));
      return panel ? panel->varget(id, units, value, index) : -1;
    }
    case SIMVAR_COM_AVAILABLE:
    case SIMVAR_COM_ACTIVE_FREQUENCY:
    case SIMVAR_COM_STANDBY_FREQUENCY:
    case SIMVAR_COM_STATUS:
    case SIMVAR_COM_TEST: {
      if (!unit_index(index)) return -1;
      auto* com = static_cast<RECEIVER_COM*>(create_receiver(RECEIVER_TYPE_COM, index));
      return com ? com->varget(id, units, value) : -1;
    }
    case SIMVAR_TRANSPONDER_AVAILABLE: {
      RECEIVER* t = find_receiver(RECEIVER_TYPE_TRANSPONDER, index);
      return t ? answer(units, value, t->m_bAvailable, kBool) : -1;
    }
    case SIMVAR_TRANSPONDER_CODE: {
      if (index != 1) return -1;
      auto* t = static_cast<RECEIVER_TRANSPONDER*>(find_receiver(RECEIVER_TYPE_TRANSPONDER, 1));
      return t ? answer(units, value, t->m_uCode, kBco16) : -1;
    }
    case SIMVAR_ADF_AVAILABLE:
    case SIMVAR_ADF_FREQUENCY:
    case SIMVAR_ADF_EXT_FREQUENCY:
    case SIMVAR_ADF_ACTIVE_FREQUENCY:
    case SIMVAR_ADF_STANDBY_FREQUENCY:
    case SIMVAR_ADF_SIGNAL:
    case SIMVAR_ADF_RADIAL: {
      if (!unit_index(index)) return -1;
      auto* adf = static_cast<RECEIVER_ADF*>(find_receiver(RECEIVER_TYPE_ADF, index));
      return adf ? adf->varget(id, units, value) : -1;
    }
    case SIMVAR_MARKER_BEACON_STATE:
    case SIMVAR_INNER_MARKER:
    case SIMVAR_MIDDLE_MARKER:
    case SIMVAR_OUTER_MARKER: {
      auto* marker = static_cast<RECEIVER_MARKER*>(create_receiver(RECEIVER_TYPE_MARKER, 0));
      return marker ? marker->varget(id, units, value) : -1;
    }
    case SIMVAR_SELECTED_DME:
      if (m_uDmeSelected != 1 && m_uDmeSelected != 2) report("how did m_uDmeSelected become not 1 or 2?");
      return answer(units, value, m_uDmeSelected, kNumber);
    default: break;
  }
  if ((id >= SIMVAR_NAV_AVAILABLE && id <= SIMVAR_NAV_SIGNAL) || (id >= SIMVAR_NAV_CODES && id <= SIMVAR_NAV_DMESPEED) ||
      id == SIMVAR_NAV_RAW_GLIDE_SLOPE) {
    if (!unit_index(index)) return -1;
    auto* nav = static_cast<RECEIVER_NAV*>(find_receiver(RECEIVER_TYPE_NAV, index));
    return nav ? nav->varget(id, units, value) : -1;
  }
  if (id >= SIMVAR_HSI_CDI_NEEDLE && id <= SIMVAR_HSI_DISTANCE) return hsi_varget(id, units, value, index);
  return -1;
}

int RadioSystem::radio_varget(int id, char* text, int size, int index) {
  if (!text || size <= 0) {
    report("Buffer passed to RadioSystem::radio_varget is NULL");
    return -1;
  }
  text[0] = '\0';
  switch (id) {
    case SIMVAR_ADF_IDENT:
    case SIMVAR_ADF_NAME: {
      auto* adf = unit_index(index) ? static_cast<RECEIVER_ADF*>(find_receiver(RECEIVER_TYPE_ADF, index)) : nullptr;
      if (!adf) {
        report("RadioSystem::radio_varget_string fail to get receiver");
        return -1;
      }
      return id == SIMVAR_ADF_IDENT ? adf->ident_get(text, size) : adf->name_get(text, size);
    }
    case SIMVAR_NAV_IDENT:
    case SIMVAR_NAV_NAME: {
      auto* nav = unit_index(index) ? static_cast<RECEIVER_NAV*>(find_receiver(RECEIVER_TYPE_NAV, index)) : nullptr;
      if (!nav) {
        report("RadioSystem::radio_varget_string fail to get receiver");
        return -1;
      }
      return id == SIMVAR_NAV_IDENT ? nav->ident_get(text, size) : nav->name_get(text, size);
    }
    case SIMVAR_HSI_STATION_IDENT: {
      if (m_bGpsDrivesNav1) {
        CGPS_Engine* gps = g_GpsServices.GpsEngineGet ? g_GpsServices.GpsEngineGet() : nullptr;
        if (gps && (gps->m_NavData.flags & GPS_DATA_FLAG_VALID)) string_copy_n(text, gps->m_NavData.ident, size);
        return 0;
      }
      if (index > 1) {
        static bool reported = false;
        if (!reported) {
          reported = true;
          report("This HSI Simvar is only intended to be used for the primary nav display, i.e. index=1");
        }
      }
      auto* nav = static_cast<RECEIVER_NAV*>(find_receiver(RECEIVER_TYPE_NAV, 1));
      return nav ? nav->ident_get(text, size) : -1;
    }
    default: return -1;
  }
}

int RadioSystem::radio_varget(int id, void* record, int index) {
  if (!record) {
    report("pStruc");
    return -1;
  }
  switch (id) {
    case SIMVAR_ADF_LATLONALT: {
      if (!unit_index(index)) {
        report("RadioSystem::VarGetStruc (ADF1) fail to get receiver");
        return 0;
      }
      auto* adf = static_cast<RECEIVER_ADF*>(find_receiver(RECEIVER_TYPE_ADF, index));
      if (!adf) {
        std::memset(record, 0, sizeof(LATLONALT));
        return -1;
      }
      return adf->latlonalt_get(static_cast<LATLONALT*>(record));
    }
    case SIMVAR_NAV_VOR_LATLONALT:
    case SIMVAR_NAV_GS_LATLONALT:
    case SIMVAR_NAV_DME_LATLONALT:
    case SIMVAR_NAV_VOR_LLAF64:
    case SIMVAR_NAV_GS_LLAF64: {
      auto* nav = unit_index(index) ? static_cast<RECEIVER_NAV*>(find_receiver(RECEIVER_TYPE_NAV, index)) : nullptr;
      if (!nav) {
        report("RadioSystem::VarGetStruc (NAV) fail to get receiver");
        return -1;
      }
      return nav->record_get(id, record);
    }
    case SIMVAR_INNER_MARKER_LATLONALT:
    case SIMVAR_MIDDLE_MARKER_LATLONALT:
    case SIMVAR_OUTER_MARKER_LATLONALT: {
      auto* marker = static_cast<RECEIVER_MARKER*>(find_receiver(RECEIVER_TYPE_MARKER, 0));
      return marker ? marker->latlonalt_get(id, static_cast<LATLONALT*>(record)) : -1;
    }
    default: return -1;
  }
}

int RadioSystem::radio_varset(int id, int units, double value, int index) {
  switch (id) {
    case SIMVAR_PARTIAL_PANEL_ADF:
    case SIMVAR_PARTIAL_PANEL_COMM:
    case SIMVAR_PARTIAL_PANEL_NAV:
    case SIMVAR_PARTIAL_PANEL_TRANSPONDER: {
      const std::uint32_t type = id == SIMVAR_PARTIAL_PANEL_ADF    ? RECEIVER_TYPE_ADF
                                 : id == SIMVAR_PARTIAL_PANEL_COMM ? RECEIVER_TYPE_COM
                                 : id == SIMVAR_PARTIAL_PANEL_NAV  ? RECEIVER_TYPE_NAV
                                                                   : RECEIVER_TYPE_TRANSPONDER;
      if (type != RECEIVER_TYPE_TRANSPONDER && !unit_index(index)) return 0;
      RECEIVER* r = find_receiver(type, static_cast<std::uint32_t>(index));
      if (r && r->m_pSystem) r->m_pSystem->SetPartialPanelState(to_int(units_convert(value, kBool, units)));
      return 0;
    }
    case SIMVAR_COM_ACTIVE_FREQUENCY:
    case SIMVAR_COM_STANDBY_FREQUENCY: {
      if (!unit_index(index)) return 0;
      auto* com = static_cast<RECEIVER_COM*>(create_receiver(RECEIVER_TYPE_COM, index));
      const DWORD bcd = to_u32(units_convert(value, kBcd16, units));
      if (com)
        com->frequency_set(id == SIMVAR_COM_ACTIVE_FREQUENCY ? (index == 1 ? KEY_COM_RADIO_SET : KEY_COM2_RADIO_SET)
                                                             : (index == 1 ? KEY_COM_STBY_RADIO_SET
                                                                           : KEY_COM2_STBY_RADIO_SET),
                           bcd);
      return 0;
    }
    case SIMVAR_NAV_ACTIVE_FREQUENCY:
    case SIMVAR_NAV_STANDBY_FREQUENCY: {
      if (!unit_index(index)) return 0;
      auto* nav = static_cast<RECEIVER_NAV*>(find_receiver(RECEIVER_TYPE_NAV, index));
      const DWORD bcd = to_u32(units_convert(value, kBcd16, units));
      if (nav)
        nav->event_processor(id == SIMVAR_NAV_ACTIVE_FREQUENCY ? (index == 1 ? KEY_NAV1_RADIO_SET : KEY_NAV2_RADIO_SET)
                                                               : (index == 1 ? KEY_NAV1_STBY_SET : KEY_NAV2_STBY_SET),
                             bcd);
      return 0;
    }
    case SIMVAR_NAV_OBS: {
      if (!unit_index(index)) return 0;
      auto* nav = static_cast<RECEIVER_NAV*>(find_receiver(RECEIVER_TYPE_NAV, index));
      if (nav) nav->set_obs(to_u32(units_convert(value, kDegrees, units)));
      return 0;
    }
    default: return -1;
  }
}

int RadioSystem::radio_varset_struc(int id, const int* value) {
  if (id >= SIMVAR_INNER_MARKER && id <= SIMVAR_OUTER_MARKER) {
    auto* marker = static_cast<RECEIVER_MARKER*>(create_receiver(RECEIVER_TYPE_MARKER, 0));
    return marker ? marker->varset(id, value) : -1;
  }
  if (id == SIMVAR_MARKER_BEACON_STATE) report("Missing Audio Panel getvar");
  return -1;
}

// --- the tables ---

void radio_services_install() {
  SimVarChain& c = g_SimVarChain;
  c.RadioNumberGet = [](RadioSystem* r, int id, int* units, double* value, int index) {
    return r->radio_varget(id, units, value, index);
  };
  c.RadioRecordGet = [](RadioSystem* r, int id, void* record, int index) { return r->radio_varget(id, record, index); };
  c.RadioTextGet = [](RadioSystem* r, int id, char* text, int size, int index) {
    return r->radio_varget(id, text, size, index);
  };
  c.RadioNumberSet = [](RadioSystem* r, int id, int units, double value, int index) {
    return r->radio_varset(id, units, value, index);
  };
  c.RadioRecordSet = [](RadioSystem* r, int id, const void* record, int) {
    return r->radio_varset_struc(id, static_cast<const int*>(record));
  };
  g_RadioServices.FlightSave = [](ModuleSim* sim, int index) { radio_flight_save(nullptr, sim, index); };
  g_RadioServices.FlightLoad = [](ModuleSim* sim, FlightFileInfo* flight, int index) {
    radio_flight_load(flight, sim, index);
  };
  g_RadioServices.FrontendReset = &radio_system_frontend_reset;
  g_RadioServices.NodeListFree = &radio_saved_state_free;
}

void radio_services_remove() {
  SimVarChain& c = g_SimVarChain;
  c.RadioNumberGet = nullptr;
  c.RadioRecordGet = nullptr;
  c.RadioTextGet = nullptr;
  c.RadioNumberSet = nullptr;
  c.RadioRecordSet = nullptr;
  g_RadioServices = {};
}
