// Any bytes as what reaches the radios from outside: the first byte chooses.
// 0: the rest is [Radios] values, one per line. 1: the rest is a saved
// flight's text whose [Avionics.0] (and [Avionics], [Systems]) sections are
// loaded. 2: the rest is key events (one byte picks the event, four give the
// value). 3: the rest builds station records handed to the receivers, which
// are then read. Every frequency, code and OBS stays in its band and every
// reading is a number.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/controls/eventids.h"
#include "core/src/flight/flight_services.h"
#include "core/src/include/lebytes.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/radiosystem.h"
#include "core/src/sim1/common/simvars.h"
#include "fuzz/fuzz_quiet.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string& flight_path() {
  static std::string path = "/tmp/ozv_radios_fuzz_" + std::to_string(::getpid()) + ".txt";
  return path;
}

constexpr std::uint32_t kEvents[] = {
    KEY_COM_RADIO_SET, KEY_COM_STBY_RADIO_SET, KEY_COM2_RADIO_SET, KEY_COM_RADIO_FRACT_INC, KEY_COM_RADIO_FRACT_DEC,
    KEY_COM_RADIO_WHOLE_INC, KEY_COM_RADIO_WHOLE_DEC, KEY_COM_RADIO_FRACT_INC_CARRY, KEY_COM_RADIO_FRACT_DEC_CARRY,
    KEY_COM_STBY_RADIO_SWAP, KEY_NAV1_RADIO_SET, KEY_NAV1_STBY_SET, KEY_NAV2_RADIO_SET, KEY_NAV1_RADIO_FRACT_INC,
    KEY_NAV1_RADIO_FRACT_DEC, KEY_NAV1_RADIO_WHOLE_INC, KEY_NAV1_RADIO_WHOLE_DEC, KEY_NAV1_RADIO_FRACT_INC_CARRY,
    KEY_NAV1_RADIO_FRACT_DEC_CARRY, KEY_NAV1_RADIO_SWAP, KEY_VOR1_SET, KEY_VOR1_OBI_INC, KEY_VOR1_OBI_DEC,
    KEY_VOR1_OBI_FAST_INC, KEY_VOR1_OBI_FAST_DEC, KEY_ADF_COMPLETE_SET, KEY_ADF2_COMPLETE_SET, KEY_ADF_SET,
    KEY_ADF_EXTENDED_SET, KEY_ADF_LOWRANGE_SET, KEY_ADF_HIGHRANGE_SET, KEY_ADF_100_INC, KEY_ADF_10_DEC, KEY_ADF_1_INC,
    KEY_ADF1_RADIO_TENTHS_DEC, KEY_ADF_FRACT_INC_CARRY, KEY_ADF1_WHOLE_DEC, KEY_ADF1_RADIO_SWAP,
    KEY_ADF_OUTSIDE_SOURCE, KEY_ADF_NEEDLE_SET, KEY_XPNDR_SET, KEY_XPNDR_INC_CARRY, KEY_XPNDR_DEC_CARRY,
    KEY_XPNDR_1000_INC, KEY_XPNDR_1_DEC, KEY_DME_SELECT, KEY_TOGGLE_DME, KEY_COM_RECEIVE_ALL_SET,
    KEY_COM2_TRANSMIT_SELECT, KEY_MARKER_SOUND_SET, KEY_AVIONICS_MASTER_SET, KEY_RADIO_RESET_STATION_LISTS,
};

void check_bands(RadioSystem& radios) {
  check(radios.m_uDmeSelected == 1 || radios.m_uDmeSelected == 2);
  for (RECEIVER* r = radios.m_pReceiverList; r; r = r->m_pNext) {
    switch (r->m_uType) {
      case RECEIVER_TYPE_COM: {
        auto* c = static_cast<RECEIVER_COM*>(r);
        for (std::uint32_t f : {c->m_uActive, c->m_uStandby}) check(f >= 118000000 && f < 137000000);
        break;
      }
      case RECEIVER_TYPE_NAV: {
        auto* n = static_cast<RECEIVER_NAV*>(r);
        for (std::uint32_t f : {n->m_uActive, n->m_uStandby}) check(f >= 108000000 && f <= 117950000);
        check(n->m_nObs >= 0 && n->m_nObs <= 360);
        break;
      }
      case RECEIVER_TYPE_ADF: {
        auto* a = static_cast<RECEIVER_ADF*>(r);
        for (std::uint32_t f : {a->m_uActive, a->m_uStandby}) check(f >= 100000 && f <= 1799900);
        break;
      }
      case RECEIVER_TYPE_TRANSPONDER: {
        const std::uint32_t code = static_cast<RECEIVER_TRANSPONDER*>(r)->m_uCode;
        check(code == (code & 0x7777));
        break;
      }
      default: break;
    }
  }
}

// Every numeric radio variable of both units reads as a number.
void check_readings(RadioSystem& radios) {
  for (int id = SIMVAR_PARTIAL_PANEL_ADF; id <= SIMVAR_NAV_RAW_GLIDE_SLOPE; ++id) {
    for (int index : {0, 1, 2}) {
      int units = -1;
      double value = 0.0;
      if (radios.radio_varget(id, &units, &value, index) == 0) check(std::isfinite(value));
    }
  }
}

double take_double(LeReader& in) {
  std::uint64_t bits = 0;
  in.Read(&bits);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

void feed_stations(RadioSystem& radios, LeReader& in) {
  FacilityStationList list;
  TFacilityCacheItem<FacilityVor> vors;
  TFacilityCacheItem<FacilityNdb> ndbs;
  TFacilityCacheItem<FacilityMarker> markers;
  while (in.Remaining() >= 8) {
    std::uint8_t kind = 0;
    in.Read(&kind);
    const double lat = take_double(in), lon = take_double(in), alt = take_double(in);
    std::uint32_t word = 0;
    float range = 0.0f;
    in.Read(&word);
    in.Read(&range);
    if (kind % 3 == 0) {
      TSmartPtr<FacilityVor> v = new FacilityVor;
      v->position = v->dmePosition = v->glideSlopePosition = {lat, lon, alt};
      v->type = static_cast<std::int32_t>(word & 0x7);
      v->flags = word >> 8;
      v->range = range;
      v->frequency = 110500000;
      v->localizerWidth = range;
      v->glideSlopeAngle = static_cast<float>(alt);
      std::memset(v->ident, 'V', sizeof v->ident);  // no terminator
      std::memset(v->name, 'N', sizeof v->name);
      vors.m_Stations.PushBack(v);
    } else if (kind % 3 == 1) {
      TSmartPtr<FacilityNdb> n = new FacilityNdb;
      n->position = {lat, lon, alt};
      n->range = range;
      n->frequency = 890000;
      std::memset(n->ident, 'B', sizeof n->ident);
      ndbs.m_Stations.PushBack(n);
    } else {
      TSmartPtr<FacilityMarker> m = new FacilityMarker;
      m->position = {lat, lon, alt};
      m->kind = static_cast<std::int32_t>(word % 6) - 1;
      m->heading = range;
      markers.m_Stations.PushBack(m);
    }
  }
  list.vors.PushBack(vors);
  list.ndbs.PushBack(ndbs);
  list.markers.PushBack(markers);
  for (RECEIVER* r = radios.m_pReceiverList; r; r = r->m_pNext) {
    if (r->m_uType == RECEIVER_TYPE_NAV) {
      auto* n = static_cast<RECEIVER_NAV*>(r);
      n->m_uTuned = n->m_uActive;
      n->new_station_list(&list);
      n->m_nRetuneHoldOff = n->m_nEvalCountdown = 0;
    } else if (r->m_uType == RECEIVER_TYPE_ADF) {
      auto* a = static_cast<RECEIVER_ADF*>(r);
      a->m_uTuned = a->m_uActive;
      a->new_station_list(&list);
      a->m_nRetuneHoldOff = a->m_nEvalCountdown = 0;
    } else if (r->m_uType == RECEIVER_TYPE_MARKER) {
      static_cast<RECEIVER_MARKER*>(r)->new_station_list(&list);
    }
  }
  char text[40];
  for (std::uint32_t index : {1u, 2u}) {
    radios.radio_varget(SIMVAR_NAV_IDENT, text, sizeof text, static_cast<int>(index));
    check(std::strlen(text) < sizeof text);
    radios.radio_varget(SIMVAR_NAV_NAME, text, sizeof text, static_cast<int>(index));
    check(std::strlen(text) < 32);
    radios.radio_varget(SIMVAR_ADF_IDENT, text, sizeof text, static_cast<int>(index));
    check(std::strlen(text) < 6);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size == 0 || size > 1 << 13) return 0;
  const std::uint8_t* rest = data + 1;
  const std::size_t length = size - 1;

  if (data[0] % 4 == 0) {
    const std::string text(reinterpret_cast<const char*>(rest), length);
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      std::uint32_t values[3] = {7, 7, 7};
      const int n = radio_config_values(line.c_str(), values, 3);
      check(n >= 0 && n <= 3);
      for (int i = n; i < 3; ++i) check(values[i] == 7);
      start = end + 1;
    }
    return 0;
  }

  ModuleSim sim(nullptr, "Airplane", 1);
  sim.m_pRadioSystem = new RadioSystem(&sim);
  RadioSystem& radios = *sim.m_pRadioSystem;
  radios.Init();
  radios.create_receiver(RECEIVER_TYPE_NAV, 2);
  radios.create_receiver(RECEIVER_TYPE_COM, 2);
  radios.m_bAvionicsMaster = 1;
  radios.m_afCircuit[0] = radios.m_afCircuit[1] = -1.0f;
  sim.SetLatitudeRadians(0.8);
  sim.SetLongitudeRadians(-2.1);
  sim.SetAltitudeFeet(3000);

  if (data[0] % 4 == 1) {
    const std::string& path = flight_path();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
      std::fwrite(rest, 1, length, f);
      std::fclose(f);
      purge_reader(path.c_str());
      g_FlightServices.ItemsRead = [](const char* section, CONFIG_ITEM* items, void* base, FlightFileInfo*) {
        return config_table_read(section, items, base, flight_path().c_str(), TYPE_NONE);
      };
      radio_flight_load(nullptr, &sim, 0);
      g_FlightServices.ItemsRead = nullptr;
      purge_reader(path.c_str());
      ::unlink(path.c_str());
    }
  } else if (data[0] % 4 == 2) {
    LeReader in(rest, length);
    while (in.Remaining() >= 5) {
      std::uint8_t pick = 0;
      std::uint32_t value = 0;
      in.Read(&pick);
      in.Read(&value);
      radios.event_processor(kEvents[pick % (sizeof kEvents / sizeof kEvents[0])], value);
      check_bands(radios);
    }
  } else {
    LeReader in(rest, length);
    feed_stations(radios, in);
  }
  check_bands(radios);
  check_readings(radios);
  delete sim.m_pRadioSystem;
  sim.m_pRadioSystem = nullptr;
  radio_saved_state_free();
  return 0;
}
