// The container's events, its variables by GUID and the path of key events
// into its simulation.
#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/containers/aircraftcontainer.h"
#include "core/src/containers/containers_services.h"
#include "core/src/controls/controls.h"
#include "core/src/controls/eventids.h"
#include "core/src/multiplayer/multi.h"
#include "core/src/multiplayer/sessiondesc_iface.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simvars.h"

namespace {

constexpr int UNIT_BOOL = 143;
// The multiplayer module's request to hand a shared aircraft over.
constexpr int KEY_TRANSFER_CONTROL = 0x1016D;

// Key-event classes: 1 passes on from a normal aircraft, 4 from a shared
// aircraft's master, 8 makes a slave hand the event to the master.
constexpr int CLASS_NORMAL = 1;
constexpr int CLASS_MASTER = 4;
constexpr int CLASS_SLAVE = 8;

constexpr std::uint32_t kClass13[] = {
    KEY_SPOILERS_ARM_TOGGLE, KEY_TOGGLE_BEACON_LIGHTS, KEY_TOGGLE_TAXI_LIGHTS, KEY_TOGGLE_MASTER_BATTERY,
    KEY_TOGGLE_MASTER_ALTERNATOR, KEY_TOGGLE_CABIN_LIGHTS, KEY_AVIONICS_MASTER_SET, KEY_SMOKE_TOGGLE,
    KEY_STROBES_TOGGLE, KEY_COM_RADIO, KEY_SPOILERS_TOGGLE, KEY_FLAPS_UP, KEY_FLAPS_1, KEY_FLAPS_2, KEY_FLAPS_3,
    KEY_FLAPS_DOWN, KEY_COM_RADIO_WHOLE_DEC, KEY_COM_RADIO_WHOLE_INC, KEY_COM_RADIO_FRACT_DEC,
    KEY_COM_RADIO_FRACT_INC, KEY_XPNDR_1000_INC, KEY_XPNDR_100_INC, KEY_XPNDR_10_INC, KEY_XPNDR_1_INC,
    KEY_FLAPS_SET, KEY_GEAR_SET, KEY_COM_RADIO_SET, KEY_XPNDR_SET, KEY_PANEL_LIGHTS_TOGGLE,
    KEY_LANDING_LIGHTS_TOGGLE, KEY_FLAPS_INCR, KEY_FLAPS_DECR, KEY_SPOILERS_SET, KEY_PITOT_HEAT_TOGGLE,
    KEY_MAGNETO1_RIGHT, KEY_MAGNETO1_LEFT, KEY_MAGNETO2_RIGHT, KEY_MAGNETO2_LEFT, KEY_MAGNETO3_RIGHT,
    KEY_MAGNETO3_LEFT, KEY_MAGNETO4_RIGHT, KEY_MAGNETO4_LEFT, KEY_SMOKE_ON, KEY_SMOKE_OFF, KEY_SMOKE_SET,
    KEY_STROBES_ON, KEY_STROBES_OFF, KEY_STROBES_SET, KEY_PANEL_LIGHTS_ON, KEY_PANEL_LIGHTS_OFF,
    KEY_PANEL_LIGHTS_SET, KEY_LANDING_LIGHTS_ON, KEY_LANDING_LIGHTS_OFF, KEY_LANDING_LIGHTS_SET, KEY_SPOILERS_ON,
    KEY_SPOILERS_OFF, KEY_SPOILERS_ARM_ON, KEY_SPOILERS_ARM_OFF, KEY_SPOILERS_ARM_SET, KEY_GEAR_UP, KEY_GEAR_DOWN,
    KEY_TOGGLE_AVIONICS_MASTER, KEY_TOGGLE_ALTERNATE_STATIC, KEY_TOGGLE_ELECT_FUEL_PUMP1,
    KEY_TOGGLE_ELECT_FUEL_PUMP2, KEY_TOGGLE_ELECT_FUEL_PUMP3, KEY_TOGGLE_ELECT_FUEL_PUMP4, KEY_TOGGLE_ALTERNATOR1,
    KEY_TOGGLE_ALTERNATOR2, KEY_TOGGLE_ALTERNATOR3, KEY_TOGGLE_ALTERNATOR4, KEY_COM_STBY_RADIO_SET,
    KEY_COM_STBY_RADIO_SWAP, KEY_TOGGLE_LOGO_LIGHTS, KEY_TOGGLE_RECOGNITION_LIGHTS, KEY_TOGGLE_WING_LIGHTS,
    KEY_TOGGLE_NAV_LIGHTS, KEY_AXIS_SPOILER_SET, KEY_TOGGLE_AIRCRAFT_EXIT, KEY_COM_RADIO_FRACT_DEC_CARRY,
    KEY_COM_RADIO_FRACT_INC_CARRY, KEY_COM2_RADIO_WHOLE_DEC, KEY_COM2_RADIO_WHOLE_INC, KEY_COM2_RADIO_FRACT_DEC,
    KEY_COM2_RADIO_FRACT_DEC_CARRY, KEY_COM2_RADIO_FRACT_INC, KEY_COM2_RADIO_FRACT_INC_CARRY, KEY_COM2_RADIO_SET,
    KEY_COM2_STBY_RADIO_SET, KEY_COM2_RADIO_SWAP, KEY_XPNDR_1000_DEC, KEY_XPNDR_100_DEC, KEY_XPNDR_10_DEC,
    KEY_XPNDR_1_DEC, KEY_XPNDR_DEC_CARRY, KEY_XPNDR_INC_CARRY, KEY_COM1_TRANSMIT_SELECT, KEY_COM2_TRANSMIT_SELECT,
    KEY_COM_RECEIVE_ALL_TOGGLE, KEY_COM_RECEIVE_ALL_SET, KEY_TOGGLE_FUEL_VALVE_ENG1, KEY_TOGGLE_FUEL_VALVE_ENG2,
    KEY_TOGGLE_FUEL_VALVE_ENG3, KEY_TOGGLE_FUEL_VALVE_ENG4};

constexpr std::uint32_t kSlewMovement[] = {
    KEY_SLEW_ALTIT_UP_FAST, KEY_SLEW_ALTIT_UP_SLOW, KEY_SLEW_ALTIT_FREEZE, KEY_SLEW_ALTIT_DN_SLOW,
    KEY_SLEW_ALTIT_DN_FAST, KEY_SLEW_ALTIT_PLUS, KEY_SLEW_ALTIT_MINUS, KEY_SLEW_PITCH_DN_FAST,
    KEY_SLEW_PITCH_DN_SLOW, KEY_SLEW_PITCH_FREEZE, KEY_SLEW_PITCH_UP_SLOW, KEY_SLEW_PITCH_UP_FAST,
    KEY_SLEW_PITCH_PLUS, KEY_SLEW_PITCH_MINUS, KEY_SLEW_BANK_MINUS, KEY_SLEW_AHEAD_PLUS, KEY_SLEW_BANK_PLUS,
    KEY_SLEW_LEFT, KEY_SLEW_FREEZE, KEY_SLEW_RIGHT, KEY_SLEW_HEADING_MINUS, KEY_SLEW_AHEAD_MINUS,
    KEY_SLEW_HEADING_PLUS, KEY_AXIS_SLEW_AHEAD_SET, KEY_AXIS_SLEW_SIDEWAYS_SET, KEY_AXIS_SLEW_HEADING_SET,
    KEY_AXIS_SLEW_ALT_SET, KEY_AXIS_SLEW_BANK_SET, KEY_AXIS_SLEW_PITCH_SET};

template <std::size_t N>
bool listed(const std::uint32_t (&list)[N], std::uint32_t event) {
  for (std::uint32_t e : list)
    if (e == event) return true;
  return false;
}

bool in_session() { return g_pMulti && g_pMulti->InSession(); }

bool session_allows_slew() {
  return g_MultiplayerServices.MultiSessionDescFlagsGet &&
         (g_MultiplayerServices.MultiSessionDescFlagsGet() & SESSION_FLAG_ALLOW_SLEW) != 0;
}

void report(const char* message) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, message); }

// The container's own variables: the two texts with their length limits,
// and the colour. They never reach the getter list; a form that does not
// fit the variable's type answers -1.
bool own_variable(REFGUID guid) {
  return guid == VAR_TailNumber || guid == VAR_TailNumberFont || guid == VAR_TailNumberColor;
}

}  // namespace

// --- events --------------------------------------------------------------------

int CAircraftContainer::RegisterEvent(const GUID* eventId) { return m_events.RegisterEvent(eventId); }
int CAircraftContainer::UnregisterEvent(const GUID* eventId) { return m_events.UnregisterEvent(eventId); }

bool CAircraftContainer::RegisterEventHandler(const GUID* eventId, IEventHandler* handler, std::uint32_t value) {
  if (!m_events.Find(eventId)) m_events.RegisterEvent(eventId);
  return m_events.RegisterEventHandler(eventId, handler, value);
}

bool CAircraftContainer::UnregisterEventHandler(const GUID* eventId, IEventHandler* handler) {
  return m_events.UnregisterEventHandler(eventId, handler);
}

bool CAircraftContainer::FireEvent(const GUID* eventId, IEventParams* params) {
  return m_events.FireEvent(eventId, params);
}

// --- variables -------------------------------------------------------------------

int CAircraftContainer::AddVarGetter(IVarGet* getter) {
  if (!getter) {
    report("pVarGet != NULL");
    return -1;
  }
  for (int i = 0; i < m_aGetters.GetCount(); ++i)
    if (m_aGetters[i] == getter) return -1;
  m_aGetters.PushBack(getter);
  return 0;
}

int CAircraftContainer::GetInteger(REFGUID guid, int* value) {
  if (!value) {
    report("pVar != NULL");
    return -1;
  }
  if (guid == VAR_TailNumberColor) {
    *value = static_cast<int>(m_dwTailNumberColor);
    return 0;
  }
  if (own_variable(guid)) return -1;
  for (int i = 0; i < m_aGetters.GetCount(); ++i) {
    const int r = m_aGetters[i]->GetInteger(guid, value);
    if (r != -1) return r;
  }
  return -1;
}

int CAircraftContainer::GetRecord(REFGUID guid, void* record, int index) {
  if (!record) {
    report("pStruc != NULL");
    return -1;
  }
  if (guid == VAR_TailNumberColor) {
    std::memcpy(record, &m_dwTailNumberColor, sizeof m_dwTailNumberColor);
    return 0;
  }
  if (own_variable(guid)) return -1;
  for (int i = 0; i < m_aGetters.GetCount(); ++i) {
    const int r = m_aGetters[i]->GetRecord(guid, record, index);
    if (r != -1) return r;
  }
  return -1;
}

int CAircraftContainer::GetText(REFGUID guid, char* text, int size, int index) {
  if (!text) {
    report("pszBuffer != NULL");
    return -1;
  }
  if (size <= 0) {
    report("uBufferLength != 0");
    return -1;
  }
  const char* own = guid == VAR_TailNumber ? m_szTailNumber : guid == VAR_TailNumberFont ? m_szTailNumberFont : nullptr;
  if (own) {
    const std::size_t length = std::strlen(own);
    if (length + 1 > static_cast<std::size_t>(size)) return -1;
    std::memcpy(text, own, length + 1);
    return 0;
  }
  if (own_variable(guid)) return -1;
  for (int i = 0; i < m_aGetters.GetCount(); ++i) {
    const int r = m_aGetters[i]->GetText(guid, text, size, index);
    if (r != -1) return r;
  }
  return -1;
}

int CAircraftContainer::GetNumber(REFGUID guid, int units, double* value, int index) {
  if (!value) {
    report("var_dest != NULL");
    return -1;
  }
  if (own_variable(guid)) return -1;
  for (int i = 0; i < m_aGetters.GetCount(); ++i) {
    const int r = m_aGetters[i]->GetNumber(guid, units, value, index);
    if (r != -1) return r;
  }
  return -1;
}

int CAircraftContainer::SetRecord(REFGUID guid, const void* record, int index) {
  if (!record) {
    report("pVar != NULL");
    return -1;
  }
  if (guid == VAR_TailNumberColor) {
    std::memcpy(&m_dwTailNumberColor, record, sizeof m_dwTailNumberColor);
    return 0;
  }
  if (own_variable(guid)) return -1;
  for (int i = 0; i < m_aGetters.GetCount(); ++i) {
    const int r = m_aGetters[i]->SetRecord(guid, record, index);
    if (r != -1) return r;
  }
  return -1;
}

int CAircraftContainer::SetStruct(REFGUID guid, const void* record, int index) {
  if (!record) {
    report("pVar != NULL");
    return -1;
  }
  if (guid == VAR_TailNumberColor) return SetRecord(guid, record, index);
  if (own_variable(guid)) return -1;
  for (int i = 0; i < m_aGetters.GetCount(); ++i) {
    const int r = m_aGetters[i]->SetStruct(guid, record, index);
    if (r != -1) return r;
  }
  return -1;
}

int CAircraftContainer::SetString(REFGUID guid, const void* record, int index) {
  if (!record) {
    report("pVar != NULL");
    return -1;
  }
  const char* text = static_cast<const char*>(record);
  char* own = nullptr;
  std::size_t limit = 0;
  if (guid == VAR_TailNumber) {
    own = m_szTailNumber;
    limit = TAIL_NUMBER_MAX_LENGTH;
  } else if (guid == VAR_TailNumberFont) {
    own = m_szTailNumberFont;
    limit = TAIL_FONT_MAX_LENGTH;
  }
  if (own) {
    // Too long is refused whole: the stored text stays as it was.
    std::size_t length = 0;
    while (length <= limit && text[length]) ++length;
    if (length > limit) {
      report("String too long!");
      return -1;
    }
    std::memcpy(own, text, length + 1);
    return 0;
  }
  if (own_variable(guid)) return -1;
  for (int i = 0; i < m_aGetters.GetCount(); ++i) {
    const int r = m_aGetters[i]->SetString(guid, record, index);
    if (r != -1) return r;
  }
  return -1;
}

int CAircraftContainer::SetNumber(REFGUID guid, int units, double value, int index) {
  if (own_variable(guid)) return -1;
  for (int i = 0; i < m_aGetters.GetCount(); ++i) {
    const int r = m_aGetters[i]->SetNumber(guid, units, value, index);
    if (r != -1) return r;
  }
  return -1;
}

// --- key events ----------------------------------------------------------------

bool CAircraftContainer::TryKeyEvent(int event, DWORD data, DWORD data2, int* result) {
  if (!m_bForward || !m_pSim) return false;
  const int r = OnKeyEventProcess(event, data, data2);
  if (result) *result = r;
  return true;
}

void CAircraftContainer::SendKeyEvent(int messageId, int event, DWORD data, DWORD data2) {
  // Outside a multiplayer game there is nobody to tell.
  if (!in_session()) return;
  if (g_ContainersServices.NetSendKeyEvent)
    g_ContainersServices.NetSendKeyEvent(this, messageId, event, data, data2, controls_key_hold_duration());
}

int CAircraftContainer::OnKeyEventProcess(int event, DWORD data, DWORD data2) {
  if (!m_pSim) {
    report("m_pSim");
    return 0;
  }
  const auto e = static_cast<std::uint32_t>(event);
  if (e == KEY_PAUSE_TOGGLE || e == KEY_PAUSE_ON || e == KEY_PAUSE_OFF || e == KEY_PAUSE_SET) return 0;
  double locked = 0.0;
  if (m_pSim->VarGet(SIMVAR_FLIGHT_CONTROLS_LOCKED, UNIT_BOOL, &locked, 0) == 0 && locked != 0.0) return 0;

  int keyClass = CLASS_MASTER | CLASS_SLAVE;
  if (e == KEY_GEAR_TOGGLE) {
    double handle = 0.0;
    m_pSim->VarGet(SIMVAR_GEAR_HANDLE_POSITION, UNIT_BOOL, &handle, 0);
    event = static_cast<int>(handle > 0.5 ? KEY_GEAR_UP : KEY_GEAR_DOWN);
    keyClass = CLASS_NORMAL | CLASS_MASTER | CLASS_SLAVE;
  } else if (listed(kClass13, e)) {
    keyClass = CLASS_NORMAL | CLASS_MASTER | CLASS_SLAVE;
  } else if (e == KEY_ELEV_DOWN || e == KEY_ELEV_UP || e == KEY_AILERONS_LEFT || e == KEY_AILERONS_RIGHT) {
    keyClass = CLASS_MASTER;
  } else if (e == KEY_AXIS_ELEVATOR_SET || e == KEY_AXIS_AILERONS_SET || e == KEY_AXIS_RUDDER_SET) {
    keyClass = 0;
  } else if (e == KEY_AXIS_THROTTLE_SET) {
    keyClass = m_bHelicopter ? CLASS_MASTER : 0;
  } else if (listed(kSlewMovement, e)) {
    if (m_iNetMode == WOBJ_NET_MODE_SLAVE) return 1;
    keyClass = 0;
  } else if (e == KEY_SLEW_TOGGLE || e == KEY_SLEW_OFF || e == KEY_SLEW_ON || e == KEY_SLEW_RESET ||
             e == KEY_SLEW_SET) {
    if (in_session() && (!session_allows_slew() || m_iNetMode == WOBJ_NET_MODE_SLAVE)) return 1;
  } else if (event == KEY_TRANSFER_CONTROL) {
    return 0;
  }
  if (m_bDeserializing) keyClass = 0;

  switch (m_iNetMode) {
    case WOBJ_NET_MODE_NORMAL:
    case WOBJ_NET_MODE_MASTER: {
      m_bForward = false;
      const int result = m_pSim->EventProcess(event, data, data2);
      m_bForward = true;
      const int modeBit = m_iNetMode == WOBJ_NET_MODE_NORMAL ? CLASS_NORMAL : CLASS_MASTER;
      if (result != 0 && (keyClass & modeBit))
        SendKeyEvent((keyClass & CLASS_NORMAL) ? MSG_NORMAL_STATE_UPDATE : MSG_MASTER_STATE_UPDATE, event, data,
                     data2);
      return result;
    }
    case WOBJ_NET_MODE_REMOTE: return 0;
    case WOBJ_NET_MODE_SLAVE:
      if (keyClass & CLASS_SLAVE) SendKeyEvent(MSG_SLAVE_STATE_UPDATE, event, data, data2);
      return 0;
    default: report("0"); return 0;
  }
}
