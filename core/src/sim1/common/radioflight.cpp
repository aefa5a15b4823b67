// The [Avionics.N] section of a flight: written from the object's radio
// variables, read back as the key events a pilot would give, so every check
// of the receivers applies to what a file holds.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/src/api/apimem.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/api/units.h"
#include "core/src/controls/eventids.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/radiosystem.h"
#include "core/src/sim1/common/radiounits.h"
#include "core/src/sim1/common/simutil.h"
#include "core/src/sim1/common/simvars.h"

namespace {

using namespace radio_units;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

enum class Kind { Com, Nav, Obs, Transponder, Adf, Dme, Transmit, Bool, Avionics };

struct AvionicsKey {
  const char* key;
  const char* meaning;
  Kind kind;
  int variable;
  int index;
  std::uint32_t event;
};

constexpr AvionicsKey kKeys[] = {
    {"Comm1Active", "COM1 Active", Kind::Com, SIMVAR_COM_ACTIVE_FREQUENCY, 1, KEY_COM_RADIO_SET},
    {"Comm1Standby", "COM1 Standby", Kind::Com, SIMVAR_COM_STANDBY_FREQUENCY, 1, KEY_COM_STBY_RADIO_SET},
    {"Comm2Active", "COM2 Active", Kind::Com, SIMVAR_COM_ACTIVE_FREQUENCY, 2, KEY_COM2_RADIO_SET},
    {"Comm2Standby", "COM2 Standby", Kind::Com, SIMVAR_COM_STANDBY_FREQUENCY, 2, KEY_COM2_STBY_RADIO_SET},
    {"Nav1Active", "NAV1 Active", Kind::Nav, SIMVAR_NAV_ACTIVE_FREQUENCY, 1, KEY_NAV1_RADIO_SET},
    {"Nav1Standby", "NAV1 Standby", Kind::Nav, SIMVAR_NAV_STANDBY_FREQUENCY, 1, KEY_NAV1_STBY_SET},
    {"OBS1", "OBS1", Kind::Obs, SIMVAR_NAV_OBS, 1, KEY_VOR1_SET},
    {"Nav2Active", "NAV2 Active", Kind::Nav, SIMVAR_NAV_ACTIVE_FREQUENCY, 2, KEY_NAV2_RADIO_SET},
    {"Nav2Standby", "NAV2 Standby", Kind::Nav, SIMVAR_NAV_STANDBY_FREQUENCY, 2, KEY_NAV2_STBY_SET},
    {"OBS2", "OBS2", Kind::Obs, SIMVAR_NAV_OBS, 2, KEY_VOR2_SET},
    {"Transponder", "Transponder", Kind::Transponder, SIMVAR_TRANSPONDER_CODE, 1, KEY_XPNDR_SET},
    {"ADFActive", "ADF Active", Kind::Adf, SIMVAR_ADF_ACTIVE_FREQUENCY, 1, KEY_ADF_COMPLETE_SET},
    {"ADF2Active", "ADF2 Active", Kind::Adf, SIMVAR_ADF_ACTIVE_FREQUENCY, 2, KEY_ADF2_COMPLETE_SET},
    {"DMESelected", "DME Selected", Kind::Dme, SIMVAR_SELECTED_DME, 0, KEY_DME_SELECT},
    {"ComTransmit", "COM Transmit", Kind::Transmit, SIMVAR_COM_TRANSMIT, 2, KEY_COM1_TRANSMIT_SELECT},
    {"ComReceiveBoth", "COM Receive Both", Kind::Bool, SIMVAR_COM_RECEIVE_ALL, 0, KEY_COM_RECEIVE_ALL_SET},
    {"AudioNav1Listen", "Audio NAV1 Listen", Kind::Bool, SIMVAR_NAV_SOUND, 1, KEY_RADIO_VOR1_IDENT_SET},
    {"AudioNav2Listen", "Audio NAV2 Listen", Kind::Bool, SIMVAR_NAV_SOUND, 2, KEY_RADIO_VOR2_IDENT_SET},
    {"AudioMarkerListen", "Audio Marker Listen", Kind::Bool, SIMVAR_MARKER_SOUND, 0, KEY_MARKER_SOUND_SET},
    {"AudioDmeListen", "Audio DME Listen", Kind::Bool, SIMVAR_DME_SOUND, 0, KEY_RADIO_DME1_IDENT_SET},
    {"AudioAdfListen", "Audio ADF Listen", Kind::Bool, SIMVAR_ADF_SOUND, 0, KEY_RADIO_ADF_IDENT_SET},
    {"AudioAdf2Listen", "Audio ADF2 Listen", Kind::Bool, SIMVAR_ADF_SOUND, 2, KEY_RADIO_ADF2_IDENT_SET},
    {"AvionicsSwitch", "Avionics Switch", Kind::Avionics, SIMVAR_AVIONICS_MASTER_SWITCH, 1, KEY_AVIONICS_MASTER_SET},
};

constexpr double kAdfLowKhz = 100.0;
constexpr double kAdfHighKhz = 1799.9;

int unit_of(Kind k) {
  switch (k) {
    case Kind::Com:
    case Kind::Nav: return kBcd16;
    case Kind::Obs: return kDegrees;
    case Kind::Transponder: return kBco16;
    case Kind::Adf: return kKHz;
    case Kind::Dme: return kNumber;
    default: return kBool;
  }
}

// Reads one key; true when the section had it.
bool read_item(FlightFileInfo* flight, const char* section, const char* key, void* var, std::uint32_t type,
               std::int32_t numberType) {
  CONFIG_ITEM items[2] = {};
  items[0].keyword = key;
  items[0].var = config_item_var(var);
  items[0].base = CONFIG_BASE_ABSOLUTE;
  items[0].type = type;
  items[0].var_type_data.number_type = numberType;
  if (flight_items_read(section, items, nullptr, flight) != 0) return false;
  return items[0].status == 1;
}

void send(ModuleSim* sim, std::uint32_t event, std::uint32_t value) {
  sim->EventProcess(static_cast<int>(event), value, 0);
}

}  // namespace

void radio_flight_save(FlightFileInfo*, ModuleSim* sim, int index) {
  // Lines go into the flight being saved; the descriptor itself is not
  // needed to write them.
  if (!sim) {
    report("Radio system flight save call without an Sim");
    return;
  }
  char* section = construct_indexed_string_name("Avionics", index);
  if (!section) {
    report("Bad string");
    return;
  }
  for (const AvionicsKey& k : kKeys) {
    double v = 0.0;
    if (sim->VarGet(k.variable, unit_of(k.kind), &v, k.index) != 0) continue;
    int written = -1;
    CONFIG_VAR_TYPE_DATA arg{};
    switch (k.kind) {
      case Kind::Com:
      case Kind::Nav:
      case Kind::Transponder: {
        const auto code = static_cast<std::uint16_t>(to_u32(v));
        arg.number_type = k.kind == Kind::Com   ? NUMBER_TYPE_COM_FREQ
                          : k.kind == Kind::Nav ? NUMBER_TYPE_NAV_FREQ
                                                : NUMBER_TYPE_TRANSPONDER;
        written = flight_write(section, k.key, &code, CONFIG_ITEM_TYPE_NUMBER, arg);
        break;
      }
      case Kind::Obs: {
        std::int32_t obs = to_int(v);
        if (obs == 0) obs = 360;
        written = flight_write(section, k.key, &obs, CONFIG_ITEM_TYPE_INT32, arg);
        break;
      }
      case Kind::Dme: {
        const std::int32_t n = to_int(v);
        written = flight_write(section, k.key, &n, CONFIG_ITEM_TYPE_INT32, arg);
        break;
      }
      case Kind::Transmit: {
        const std::int32_t n = v != 0.0 ? 2 : 1;
        written = flight_write(section, k.key, &n, CONFIG_ITEM_TYPE_INT32, arg);
        break;
      }
      case Kind::Adf:
        written = flight_write(section, k.key, &v, CONFIG_ITEM_TYPE_DOUBLE, arg);
        break;
      default: {
        const std::int32_t b = v != 0.0 ? 1 : 0;
        written = flight_write(section, k.key, &b, CONFIG_ITEM_TYPE_BOOL32, arg);
        break;
      }
    }
    if (written != 0) report((std::string("Radio system flight save did not write ") + k.meaning).c_str());
  }
  memory_free_ptr(section);
}

int radio_flight_load_items(FlightFileInfo* flight, ModuleSim* sim, const char* section) {
  if (!sim) {
    report("Radio system flight load call without an Sim");
    return -1;
  }
  if (!section) {
    report("Bad string");
    return -1;
  }
  int result = -1;
  for (const AvionicsKey& k : kKeys) {
    switch (k.kind) {
      case Kind::Com:
      case Kind::Nav:
      case Kind::Transponder: {
        // A text the form refuses leaves this value, which every check refuses.
        std::uint16_t code = 0xFFFF;
        const int form = k.kind == Kind::Com   ? NUMBER_TYPE_COM_FREQ
                         : k.kind == Kind::Nav ? NUMBER_TYPE_NAV_FREQ
                                               : NUMBER_TYPE_TRANSPONDER;
        if (!read_item(flight, section, k.key, &code, CONFIG_ITEM_TYPE_NUMBER, form)) break;
        if (k.kind == Kind::Com) {
          // 118.000 to 136.975 MHz: a saved 136.xxx comes back too.
          if (code < 0x1800 || code > 0x3697) {
            report("Bad COM frequency from flight file");
            break;
          }
        } else if (k.kind == Kind::Nav) {
          if (code < 0x0800 || code > 0x1797) {
            report("Bad NAV frequency from flight file");
            break;
          }
        } else if (code != (code & 0x7777)) {
          report("g_bcd16Frequency == (g_bcd16Frequency & 0x7777)");
          break;
        }
        send(sim, k.event, code);
        break;
      }
      case Kind::Obs: {
        std::int32_t obs = -1;
        if (!read_item(flight, section, k.key, &obs, CONFIG_ITEM_TYPE_INT32, 0)) break;
        if (obs < 0 || obs > 360) {
          report("Bad OBS1 value from flight");
          break;
        }
        send(sim, k.event, static_cast<std::uint32_t>(obs));
        break;
      }
      case Kind::Adf: {
        double khz = std::nan("");
        if (!read_item(flight, section, k.key, &khz, CONFIG_ITEM_TYPE_DOUBLE, 0)) break;
        if (!(khz >= kAdfLowKhz && khz <= kAdfHighKhz)) {
          report("g_float64 >= ADF_LIMIT_KHZ_LOW && g_float64 <= ADF_LIMIT_KHZ_HIGH");
          break;
        }
        send(sim, k.event, to_u32(units_convert(khz, kAdfBcd32, kKHz)));
        break;
      }
      case Kind::Dme: {
        std::int32_t n = 1;
        if (!read_item(flight, section, k.key, &n, CONFIG_ITEM_TYPE_INT32, 0)) break;
        send(sim, k.event, n == 2 ? 2u : 1u);
        break;
      }
      case Kind::Transmit: {
        std::int32_t n = 1;
        if (!read_item(flight, section, k.key, &n, CONFIG_ITEM_TYPE_INT32, 0)) break;
        send(sim, n == 2 ? KEY_COM2_TRANSMIT_SELECT : KEY_COM1_TRANSMIT_SELECT, 0);
        break;
      }
      case Kind::Bool: {
        std::int32_t b = 0;
        if (!read_item(flight, section, k.key, &b, CONFIG_ITEM_TYPE_BOOL32, 0)) break;
        send(sim, k.event, b != 0 ? 1u : 0u);
        break;
      }
      case Kind::Avionics: {
        std::int32_t b = 0;
        for (const char* where : {section, "Systems.0", "Systems"}) {
          if (!read_item(flight, where, k.key, &b, CONFIG_ITEM_TYPE_BOOL32, 0)) continue;
          send(sim, k.event, b != 0 ? 1u : 0u);
          result = 0;
          break;
        }
        break;
      }
    }
  }
  return result;
}

void radio_flight_load(FlightFileInfo* flight, ModuleSim* sim, int index) {
  char* section = construct_indexed_string_name("Avionics", index);
  if (!section) {
    report("Bad string");
    return;
  }
  const int result = radio_flight_load_items(flight, sim, section);
  memory_free_ptr(section);
  if (index == 0 && result != 0) radio_flight_load_items(flight, sim, "Avionics");
}
