// COM transceivers, the transponder and the audio panel. The user's COM
// changes are announced on the user-radio chain; the audio panel turns the
// pilot's selections into morse-ident and marker-tone sound events.
#include <cstdint>

#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/api/units.h"
#include "core/src/controls/eventids.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/radiosystem.h"
#include "core/src/sim1/common/radiounits.h"
#include "core/src/sim1/common/simvars.h"

namespace {

using namespace radio_units;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

constexpr std::uint32_t kComLow = 118000000;
constexpr std::uint32_t kComTop = 137000000;

void announce(DWORD code, std::uint32_t data) {
  chain_broadcast(CHAIN_USER_RADIO, code, reinterpret_cast<void*>(static_cast<std::uintptr_t>(data)));
}

DWORD as_com1(DWORD e) {
  switch (e) {
    case KEY_COM2_RADIO_WHOLE_DEC: return KEY_COM_RADIO_WHOLE_DEC;
    case KEY_COM2_RADIO_WHOLE_INC: return KEY_COM_RADIO_WHOLE_INC;
    case KEY_COM2_RADIO_FRACT_DEC: return KEY_COM_RADIO_FRACT_DEC;
    case KEY_COM2_RADIO_FRACT_INC: return KEY_COM_RADIO_FRACT_INC;
    case KEY_COM2_RADIO_FRACT_DEC_CARRY: return KEY_COM_RADIO_FRACT_DEC_CARRY;
    case KEY_COM2_RADIO_FRACT_INC_CARRY: return KEY_COM_RADIO_FRACT_INC_CARRY;
    case KEY_COM2_RADIO_SET: return KEY_COM_RADIO_SET;
    case KEY_COM2_STBY_RADIO_SET: return KEY_COM_STBY_RADIO_SET;
    case KEY_COM2_RADIO_SWAP: return KEY_COM_STBY_RADIO_SWAP;
    case KEY_COM2_TEST_TOGGLE: return KEY_COM1_TEST_TOGGLE;
    default: return e;
  }
}

}  // namespace

// --- COM ---

int RECEIVER_COM::SetAvailable(int flag) {
  m_nStatusCountdown = 0;
  return RECEIVER::SetAvailable(flag);
}

void RECEIVER_COM::announce_active() {
  if (!m_bIsUser || m_uActive == m_uNotifiedActive) return;
  m_uNotifiedActive = m_uActive;
  announce(m_uIndex == 2 ? 3 : 1, m_uActive);
}

void RECEIVER_COM::announce_standby() {
  if (!m_bIsUser || m_uStandby == m_uNotifiedStandby) return;
  m_uNotifiedStandby = m_uStandby;
  announce(m_uIndex == 2 ? 4 : 2, m_uActive);
}

int RECEIVER_COM::event_processor(DWORD event, DWORD value) {
  const DWORD e = as_com1(event);
  if (e == KEY_COM_RADIO_SET || e == KEY_COM_STBY_RADIO_SET) {
    frequency_set(event, value);
    return 1;
  }
  if (e == KEY_COM1_TEST_TOGGLE) {
    m_bTest = !m_bTest;
    return 1;
  }
  if (!Working()) return 1;
  switch (e) {
    case KEY_COM_STBY_RADIO_SWAP: {
      const std::uint32_t t = m_uActive;
      m_uActive = m_uStandby;
      m_uStandby = t;
      announce_active();
      announce_standby();
      return 1;
    }
    case KEY_COM_RADIO_WHOLE_DEC:
    case KEY_COM_RADIO_WHOLE_INC:
    case KEY_COM_RADIO_FRACT_DEC:
    case KEY_COM_RADIO_FRACT_INC:
    case KEY_COM_RADIO_FRACT_DEC_CARRY:
    case KEY_COM_RADIO_FRACT_INC_CARRY: frequency_change(event); return 1;
    default: report("Unhandled event passed to RECEIVER_COM::event_processor"); return 1;
  }
}

void RECEIVER_COM::frequency_set(DWORD event, DWORD value) {
  const DWORD e = as_com1(event);
  if (e != KEY_COM_RADIO_SET && e != KEY_COM_STBY_RADIO_SET) {
    report("Unhandled event passed to RECEIVER_COM::frequency_set");
    return;
  }
  if (value & 0xFFFF0000u) report("Radio set not passed BCD16");
  const double hz = units_convert(value, kHz, kBcd16);
  if (!(hz >= kComLow && hz < kComTop)) {
    report("Set COM frequency must be 118.000 to 136.9??Mhz");
    return;
  }
  if (e == KEY_COM_RADIO_SET) {
    m_uActive = static_cast<std::uint32_t>(hz);
    announce_active();
  } else {
    m_uStandby = static_cast<std::uint32_t>(hz);
    announce_standby();
  }
}

void RECEIVER_COM::frequency_change(DWORD event) {
  std::int64_t f = m_bHasStandby ? m_uStandby : m_uActive;
  const std::int64_t s = m_uChannelSpacing;
  switch (as_com1(event)) {
    case KEY_COM_RADIO_WHOLE_DEC: f -= 1000000; break;
    case KEY_COM_RADIO_WHOLE_INC: f += 1000000; break;
    case KEY_COM_RADIO_FRACT_DEC: f = f % 1000000 == 0 ? f + 1000000 - s : f - s; break;
    case KEY_COM_RADIO_FRACT_INC:
      f += s;
      if (f % 1000000 == 0) f -= 1000000;
      break;
    case KEY_COM_RADIO_FRACT_DEC_CARRY: f -= s; break;
    case KEY_COM_RADIO_FRACT_INC_CARRY: f += s; break;
    default: report("Unhandled event passes to RECEIVER_COM::frequency_change"); return;
  }
  if (f >= kComTop)
    f -= 19000000;
  else if (f < kComLow)
    f += 19000000;
  if (m_bHasStandby) {
    m_uStandby = static_cast<std::uint32_t>(f);
    announce_standby();
  } else {
    m_uActive = static_cast<std::uint32_t>(f);
    announce_active();
  }
}

void RECEIVER_COM::status_update() {
  if (m_nStatusCountdown-- > 0) return;
  m_nStatusCountdown = 12;
  std::int32_t status = 0;
  if (!m_bAvailable)
    status = 1;
  else if (!m_pRadioSystem || !m_pRadioSystem->AvionicsPowered())
    status = 2;
  else if (FailureState() != 0)
    status = 3;
  if (status == m_nStatus) return;
  m_nStatus = status;
  if (m_bIsUser) announce(m_uIndex == 2 ? 9 : 8, static_cast<std::uint32_t>(status));
}

int RECEIVER_COM::varget(int id, int* units, double* value) {
  auto put = [&](double v, int u) {
    *units = u;
    *value = v;
    return 0;
  };
  switch (id) {
    case SIMVAR_COM_AVAILABLE: return put(m_bAvailable, kBool);
    case SIMVAR_COM_ACTIVE_FREQUENCY: return put(m_uActive, kHz);
    case SIMVAR_COM_STANDBY_FREQUENCY: return put(m_uStandby, kHz);
    case SIMVAR_COM_STATUS: return put(m_nStatus, kBool);
    case SIMVAR_COM_TEST: return put(m_bTest, kBool);
    default: report("Unhandled event passed to RECEIVER_COM::varget"); return -1;
  }
}

// --- transponder ---

void RECEIVER_TRANSPONDER::code_change(DWORD event, DWORD value) {
  std::uint32_t c = m_uCode;
  auto digit_up = [&](std::uint32_t unit) { c += unit; };
  auto digit_down = [&](std::uint32_t unit, int shift) {
    if ((c >> shift) & 0x7)
      c -= unit;
    else
      c += 7 * unit;
  };
  switch (event) {
    case KEY_XPNDR_1000_INC: digit_up(0x1000); break;
    case KEY_XPNDR_100_INC: digit_up(0x100); break;
    case KEY_XPNDR_10_INC: digit_up(0x10); break;
    case KEY_XPNDR_1_INC: digit_up(0x1); break;
    case KEY_XPNDR_1000_DEC: digit_down(0x1000, 12); break;
    case KEY_XPNDR_100_DEC: digit_down(0x100, 8); break;
    case KEY_XPNDR_10_DEC: digit_down(0x10, 4); break;
    case KEY_XPNDR_1_DEC: digit_down(0x1, 0); break;
    case KEY_XPNDR_INC_CARRY:
      c += 1;
      for (int shift = 0; shift < 16; shift += 4)
        if (c & (0x8u << shift)) c += 0x8u << shift;
      break;
    case KEY_XPNDR_DEC_CARRY:
      c -= 1;
      for (int shift = 0; shift < 12; shift += 4)
        if (c & (0x8u << shift)) c -= 0x8u << shift;
      if (c & 0x8000u) c = 0x7777;
      break;
    case KEY_XPNDR_SET:
      if (value & ~0x7777u) report("Invalid BCO passed to set the transponder");
      c = value;
      break;
    default: report("Unhandled event passes to RECEIVER_TRANSPONDER::frequency_change"); return;
  }
  m_uCode = c & 0x7777u;
}

// --- audio panel ---

RECEIVER_AUDIO_PANEL::RECEIVER_AUDIO_PANEL() : RECEIVER(RECEIVER_TYPE_AUDIO_PANEL, 0) {
  for (std::uint32_t i = 0; i < 6; ++i) m_Slots[i] = {i, 0, nullptr};
}

int RECEIVER_AUDIO_PANEL::event_processor(DWORD event, DWORD value) {
  struct IdentEvents {
    std::uint32_t disable, enable, toggle, set;
    std::uint32_t RECEIVER_AUDIO_PANEL::*flag;
  };
  static const IdentEvents kIdents[] = {
      {KEY_RADIO_VOR1_IDENT_DISABLE, KEY_RADIO_VOR1_IDENT_ENABLE, KEY_RADIO_VOR1_IDENT_TOGGLE,
       KEY_RADIO_VOR1_IDENT_SET, &RECEIVER_AUDIO_PANEL::m_bVor1Ident},
      {KEY_RADIO_VOR2_IDENT_DISABLE, KEY_RADIO_VOR2_IDENT_ENABLE, KEY_RADIO_VOR2_IDENT_TOGGLE,
       KEY_RADIO_VOR2_IDENT_SET, &RECEIVER_AUDIO_PANEL::m_bVor2Ident},
      {KEY_RADIO_DME1_IDENT_DISABLE, KEY_RADIO_DME1_IDENT_ENABLE, KEY_RADIO_DME1_IDENT_TOGGLE,
       KEY_RADIO_DME1_IDENT_SET, &RECEIVER_AUDIO_PANEL::m_bDme1Ident},
      {KEY_RADIO_DME2_IDENT_DISABLE, KEY_RADIO_DME2_IDENT_ENABLE, KEY_RADIO_DME2_IDENT_TOGGLE,
       KEY_RADIO_DME2_IDENT_SET, &RECEIVER_AUDIO_PANEL::m_bDme2Ident},
      {KEY_RADIO_ADF_IDENT_DISABLE, KEY_RADIO_ADF_IDENT_ENABLE, KEY_RADIO_ADF_IDENT_TOGGLE, KEY_RADIO_ADF_IDENT_SET,
       &RECEIVER_AUDIO_PANEL::m_bAdf1Ident},
      {KEY_RADIO_ADF2_IDENT_DISABLE, KEY_RADIO_ADF2_IDENT_ENABLE, KEY_RADIO_ADF2_IDENT_TOGGLE,
       KEY_RADIO_ADF2_IDENT_SET, &RECEIVER_AUDIO_PANEL::m_bAdf2Ident},
      {KEY_RADIO_SELECTED_DME_IDENT_DISABLE, KEY_RADIO_SELECTED_DME_IDENT_ENABLE,
       KEY_RADIO_SELECTED_DME_IDENT_TOGGLE, KEY_RADIO_SELECTED_DME_IDENT_SET,
       &RECEIVER_AUDIO_PANEL::m_bSelectedDmeIdent},
  };
  for (const IdentEvents& i : kIdents) {
    std::uint32_t& flag = this->*i.flag;
    if (event == i.disable) return flag = 0, 1;
    if (event == i.enable) return flag = 1, 1;
    if (event == i.toggle) return flag = !flag, 1;
    if (event == i.set) return flag = value != 0, 1;
  }
  switch (event) {
    case KEY_COM1_TRANSMIT_SELECT: {
      const std::uint32_t was1 = m_bCom1Transmit, was2 = m_bCom2Transmit;
      m_bCom1Transmit = 1;
      m_bCom2Transmit = 0;
      if (m_bIsUser) {
        if (!was1) announce(5, 1);
        if (was2) announce(6, 0);
      }
      return 1;
    }
    case KEY_COM2_TRANSMIT_SELECT: {
      const std::uint32_t was1 = m_bCom1Transmit, was2 = m_bCom2Transmit;
      m_bCom2Transmit = 1;
      m_bCom1Transmit = 0;
      if (m_bIsUser) {
        if (!was2) announce(6, 1);
        if (was1) announce(5, 0);
      }
      return 1;
    }
    case KEY_COM_RECEIVE_ALL_TOGGLE:
      m_bReceiveAll = !m_bReceiveAll;
      if (m_bIsUser) announce(7, m_bReceiveAll);
      return 1;
    case KEY_COM_RECEIVE_ALL_SET: {
      const std::uint32_t on = value != 0;
      const bool changed = on != m_bReceiveAll;
      m_bReceiveAll = on;
      if (m_bIsUser && changed) announce(7, value);
      return 1;
    }
    case KEY_MARKER_SOUND_TOGGLE: m_bMarkerSound = !m_bMarkerSound; return 1;
    case KEY_MARKER_SOUND_SET: m_bMarkerSound = value != 0; return 1;
    default: report("Missing key processor in RECEIVER_AUDIO_PANEL::event_processor"); return 1;
  }
}

int RECEIVER_AUDIO_PANEL::varget(int id, int* units, double* value, int index) {
  auto put = [&](double v) {
    *units = kBool;
    *value = v;
    return 0;
  };
  switch (id) {
    case SIMVAR_COM_TRANSMIT:
      if (index == 1) return put(m_bCom1Transmit);
      if (index == 2) return put(m_bCom2Transmit);
      return 0;
    case SIMVAR_COM_RECEIVE_ALL:
    case SIMVAR_COM_RECIEVE_ALL: return put(m_bReceiveAll);
    case SIMVAR_NAV_SOUND:
      if (index == 1) return put(m_bVor1Ident);
      if (index == 2) return put(m_bVor2Ident);
      return 0;
    case SIMVAR_DME_SOUND:
      if (m_bSelectedDmeIdent) return put(1);
      if (index == 0 || index == 1) return put(m_bDme1Ident);
      if (index == 2) return put(m_bDme2Ident);
      return put(0);
    case SIMVAR_ADF_SOUND:
      if (index == 0 || index == 1) return put(m_bAdf1Ident);
      if (index == 2) return put(m_bAdf2Ident);
      return 0;
    case SIMVAR_MARKER_SOUND: return put(m_bMarkerSound);
    default: report("Missing case in RECEIVER_AUDIO_PANEL::varget"); return -1;
  }
}

void RECEIVER_AUDIO_PANEL::status_update() {
  if (m_nStatusCountdown-- > 0) return;
  m_nStatusCountdown = 6;
  if (!m_pSim || !m_pRadioSystem) return;
  auto read = [&](int id, int unit, int index) {
    double v = 0.0;
    return m_pSim->VarGet(id, unit, &v, index) == 0 ? v : 0.0;
  };
  // Marker tone: 4 outer, 2 middle, 1 inner, 0 none.
  std::uint32_t code = 0;
  if (m_pRadioSystem->MarkerPowered() && (m_bMarkerSound || !m_bAvailable)) {
    const int state = static_cast<int>(read(SIMVAR_MARKER_BEACON_STATE, kBool, 0));
    code = state == 1 ? 4 : state == 2 ? 2 : state == 3 ? 1 : 0;
  }
  if (code != m_uLastMarkerTone) {
    int tone = code & 4 ? 0 : code & 2 ? 1 : code & 1 ? 2 : 3;
    m_pSim->TriggerSound(RADIO_SOUND_MARKER, &tone);
    m_uLastMarkerTone = code;
  }
  const double selected = read(SIMVAR_SELECTED_DME, kNumber, 0);
  const bool dme1 = m_bDme1Ident || (m_bSelectedDmeIdent && selected == 1.0);
  const bool dme2 = m_bDme2Ident || (m_bSelectedDmeIdent && selected == 2.0);
  const bool all = !m_bAvailable;
  auto nav_on = [&](bool listen, int hasId, int index) {
    return (listen || all) && read(hasId, kBool, index) != 0.0 && read(SIMVAR_NAV_SIGNAL, kNumber, index) != 0.0;
  };
  for (int slot : {0, 2, 1, 3, 4, 5}) {
    bool on = false;
    switch (slot) {
      case 0: on = nav_on(m_bVor1Ident, SIMVAR_NAV_HAS_NAV, 1); break;
      case 2: on = nav_on(dme1, SIMVAR_NAV_HAS_DME, 1); break;
      case 1: on = nav_on(m_bVor2Ident, SIMVAR_NAV_HAS_NAV, 2); break;
      case 3: on = nav_on(dme2, SIMVAR_NAV_HAS_DME, 2); break;
      case 4: on = (m_bAdf1Ident || all) && read(SIMVAR_ADF_SIGNAL, kNumber, 1) != 0.0; break;
      default: on = (m_bAdf2Ident || all) && read(SIMVAR_ADF_SIGNAL, kNumber, 2) != 0.0; break;
    }
    m_Slots[slot].on = on ? 1 : 0;
    m_pSim->TriggerSound(RADIO_SOUND_MORSE, &m_Slots[slot]);
  }
}
