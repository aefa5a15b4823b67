// The radio system: receivers from the [Radios] section, their systems,
// power, the 6 Hz tick, station searches and their answers, key events and
// variables, and the hand-over of the user's receivers to the next aircraft.
#include "core/src/sim1/common/radiosystem.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <new>

#include "core/src/api/apiapp.h"
#include "core/src/api/config/config.h"
#include "core/src/api/config/configreader.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/units.h"
#include "core/src/containers/containers_services.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/controls/eventids.h"
#include "core/src/gps/gps_iface.h"
#include "core/src/libraries/math/angles.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/scenery/simworldobject_iface.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/radio_services.h"
#include "core/src/sim1/common/radiounits.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sim1/common/simvarchain.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/sim1/common/system.h"
#include "core/src/sim1/common/systemmanager.h"

SavedRadioSystem* g_pSavedRadioSystem = nullptr;

namespace {

using namespace radio_units;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

constexpr int kCategoryRadios = 2;

// {34DB1564-8212-46EE-A3B2-CB3B3E95AC4E}
constexpr GUID kComSystem = {0x34DB1564, 0x8212, 0x46EE, {0xA3, 0xB2, 0xCB, 0x3B, 0x3E, 0x95, 0xAC, 0x4E}};
// {7B933CB2-844B-4FA6-9D06-416007ED4AF7}
constexpr GUID kNavSystem = {0x7B933CB2, 0x844B, 0x4FA6, {0x9D, 0x06, 0x41, 0x60, 0x07, 0xED, 0x4A, 0xF7}};
// {3BB95DA5-6635-4B4A-90D6-801273934018}
constexpr GUID kAdfSystem = {0x3BB95DA5, 0x6635, 0x4B4A, {0x90, 0xD6, 0x80, 0x12, 0x73, 0x93, 0x40, 0x18}};
// {A9B63412-7D74-4411-B0E8-42E32C5AD3B0}
constexpr GUID kTransponderSystem = {0xA9B63412, 0x7D74, 0x4411, {0xB0, 0xE8, 0x42, 0xE3, 0x2C, 0x5A, 0xD3, 0xB0}};

void delete_list(RECEIVER* r) {
  while (r) {
    RECEIVER* next = r->m_pNext;
    delete r;
    r = next;
  }
}

// Which receiver a key event is for.
struct EventRoute {
  std::uint32_t event;
  std::uint32_t type;
  std::uint32_t index;
};

constexpr EventRoute kRoutes[] = {
    {KEY_COM_RADIO_WHOLE_DEC, 1, 1}, {KEY_COM_RADIO_WHOLE_INC, 1, 1}, {KEY_COM_RADIO_FRACT_DEC, 1, 1},
    {KEY_COM_RADIO_FRACT_INC, 1, 1}, {KEY_COM_RADIO_FRACT_DEC_CARRY, 1, 1}, {KEY_COM_RADIO_FRACT_INC_CARRY, 1, 1},
    {KEY_COM_RADIO_SET, 1, 1}, {KEY_COM_STBY_RADIO_SET, 1, 1}, {KEY_COM_STBY_RADIO_SWAP, 1, 1},
    {KEY_COM1_TEST_TOGGLE, 1, 1},
    {KEY_COM2_RADIO_WHOLE_DEC, 1, 2}, {KEY_COM2_RADIO_WHOLE_INC, 1, 2}, {KEY_COM2_RADIO_FRACT_DEC, 1, 2},
    {KEY_COM2_RADIO_FRACT_INC, 1, 2}, {KEY_COM2_RADIO_FRACT_DEC_CARRY, 1, 2}, {KEY_COM2_RADIO_FRACT_INC_CARRY, 1, 2},
    {KEY_COM2_RADIO_SET, 1, 2}, {KEY_COM2_STBY_RADIO_SET, 1, 2}, {KEY_COM2_RADIO_SWAP, 1, 2},
    {KEY_COM2_TEST_TOGGLE, 1, 2},
    {KEY_NAV1_RADIO_WHOLE_DEC, 2, 1}, {KEY_NAV1_RADIO_WHOLE_INC, 2, 1}, {KEY_NAV1_RADIO_FRACT_DEC, 2, 1},
    {KEY_NAV1_RADIO_FRACT_INC, 2, 1}, {KEY_NAV1_RADIO_FRACT_DEC_CARRY, 2, 1}, {KEY_NAV1_RADIO_FRACT_INC_CARRY, 2, 1},
    {KEY_NAV1_RADIO_SET, 2, 1}, {KEY_NAV1_STBY_SET, 2, 1}, {KEY_NAV1_RADIO_SWAP, 2, 1}, {KEY_VOR1_OBI_DEC, 2, 1},
    {KEY_VOR1_OBI_INC, 2, 1}, {KEY_VOR1_SET, 2, 1}, {KEY_VOR1_OBI_FAST_DEC, 2, 1}, {KEY_VOR1_OBI_FAST_INC, 2, 1},
    {KEY_NAV2_RADIO_WHOLE_DEC, 2, 2}, {KEY_NAV2_RADIO_WHOLE_INC, 2, 2}, {KEY_NAV2_RADIO_FRACT_DEC, 2, 2},
    {KEY_NAV2_RADIO_FRACT_INC, 2, 2}, {KEY_NAV2_RADIO_FRACT_DEC_CARRY, 2, 2}, {KEY_NAV2_RADIO_FRACT_INC_CARRY, 2, 2},
    {KEY_NAV2_RADIO_SET, 2, 2}, {KEY_NAV2_STBY_SET, 2, 2}, {KEY_NAV2_RADIO_SWAP, 2, 2}, {KEY_VOR2_OBI_DEC, 2, 2},
    {KEY_VOR2_OBI_INC, 2, 2}, {KEY_VOR2_SET, 2, 2}, {KEY_VOR2_OBI_FAST_DEC, 2, 2}, {KEY_VOR2_OBI_FAST_INC, 2, 2},
    {KEY_ADF_100_INC, 3, 1}, {KEY_ADF_10_INC, 3, 1}, {KEY_ADF_1_INC, 3, 1}, {KEY_ADF_100_DEC, 3, 1},
    {KEY_ADF_10_DEC, 3, 1}, {KEY_ADF_1_DEC, 3, 1}, {KEY_ADF1_RADIO_TENTHS_INC, 3, 1},
    {KEY_ADF1_RADIO_TENTHS_DEC, 3, 1}, {KEY_ADF_FRACT_INC_CARRY, 3, 1}, {KEY_ADF_FRACT_DEC_CARRY, 3, 1},
    {KEY_ADF1_WHOLE_INC, 3, 1}, {KEY_ADF1_WHOLE_DEC, 3, 1}, {KEY_ADF_SET, 3, 1}, {KEY_ADF_EXTENDED_SET, 3, 1},
    {KEY_ADF_LOWRANGE_SET, 3, 1}, {KEY_ADF_HIGHRANGE_SET, 3, 1}, {KEY_ADF_COMPLETE_SET, 3, 1},
    {KEY_ADF1_RADIO_SWAP, 3, 1}, {KEY_ADF_OUTSIDE_SOURCE, 3, 1}, {KEY_ADF_NEEDLE_SET, 3, 1},
    {KEY_ADF2_100_INC, 3, 2}, {KEY_ADF2_10_INC, 3, 2}, {KEY_ADF2_1_INC, 3, 2}, {KEY_ADF2_100_DEC, 3, 2},
    {KEY_ADF2_10_DEC, 3, 2}, {KEY_ADF2_1_DEC, 3, 2}, {KEY_ADF2_RADIO_TENTHS_INC, 3, 2},
    {KEY_ADF2_RADIO_TENTHS_DEC, 3, 2}, {KEY_ADF2_FRACT_INC_CARRY, 3, 2}, {KEY_ADF2_FRACT_DEC_CARRY, 3, 2},
    {KEY_ADF2_WHOLE_INC, 3, 2}, {KEY_ADF2_WHOLE_DEC, 3, 2}, {KEY_ADF2_COMPLETE_SET, 3, 2},
    {KEY_ADF2_RADIO_SWAP, 3, 2},
    {KEY_XPNDR_1000_INC, 4, 1}, {KEY_XPNDR_100_INC, 4, 1}, {KEY_XPNDR_10_INC, 4, 1}, {KEY_XPNDR_1_INC, 4, 1},
    {KEY_XPNDR_1000_DEC, 4, 1}, {KEY_XPNDR_100_DEC, 4, 1}, {KEY_XPNDR_10_DEC, 4, 1}, {KEY_XPNDR_1_DEC, 4, 1},
    {KEY_XPNDR_INC_CARRY, 4, 1}, {KEY_XPNDR_DEC_CARRY, 4, 1}, {KEY_XPNDR_SET, 4, 1},
    {KEY_RADIO_VOR1_IDENT_DISABLE, 6, 0}, {KEY_RADIO_VOR1_IDENT_ENABLE, 6, 0}, {KEY_RADIO_VOR1_IDENT_TOGGLE, 6, 0},
    {KEY_RADIO_VOR1_IDENT_SET, 6, 0}, {KEY_RADIO_VOR2_IDENT_DISABLE, 6, 0}, {KEY_RADIO_VOR2_IDENT_ENABLE, 6, 0},
    {KEY_RADIO_VOR2_IDENT_TOGGLE, 6, 0}, {KEY_RADIO_VOR2_IDENT_SET, 6, 0}, {KEY_RADIO_DME1_IDENT_DISABLE, 6, 0},
    {KEY_RADIO_DME1_IDENT_ENABLE, 6, 0}, {KEY_RADIO_DME1_IDENT_TOGGLE, 6, 0}, {KEY_RADIO_DME1_IDENT_SET, 6, 0},
    {KEY_RADIO_DME2_IDENT_DISABLE, 6, 0}, {KEY_RADIO_DME2_IDENT_ENABLE, 6, 0}, {KEY_RADIO_DME2_IDENT_TOGGLE, 6, 0},
    {KEY_RADIO_DME2_IDENT_SET, 6, 0}, {KEY_RADIO_ADF_IDENT_DISABLE, 6, 0}, {KEY_RADIO_ADF_IDENT_ENABLE, 6, 0},
    {KEY_RADIO_ADF_IDENT_TOGGLE, 6, 0}, {KEY_RADIO_ADF_IDENT_SET, 6, 0}, {KEY_RADIO_ADF2_IDENT_DISABLE, 6, 0},
    {KEY_RADIO_ADF2_IDENT_ENABLE, 6, 0}, {KEY_RADIO_ADF2_IDENT_TOGGLE, 6, 0}, {KEY_RADIO_ADF2_IDENT_SET, 6, 0},
    {KEY_RADIO_SELECTED_DME_IDENT_ENABLE, 6, 0}, {KEY_RADIO_SELECTED_DME_IDENT_DISABLE, 6, 0},
    {KEY_RADIO_SELECTED_DME_IDENT_SET, 6, 0}, {KEY_RADIO_SELECTED_DME_IDENT_TOGGLE, 6, 0},
    {KEY_COM1_TRANSMIT_SELECT, 6, 0}, {KEY_COM2_TRANSMIT_SELECT, 6, 0}, {KEY_COM_RECEIVE_ALL_TOGGLE, 6, 0},
    {KEY_COM_RECEIVE_ALL_SET, 6, 0}, {KEY_MARKER_SOUND_TOGGLE, 6, 0}, {KEY_MARKER_SOUND_SET, 6, 0},
};

const EventRoute* route_of(DWORD event) {
  for (const EventRoute& r : kRoutes)
    if (r.event == event) return &r;
  return nullptr;
}

// --- [Radios] ---

bool is_blank_or_comma(char c) { return c == ',' || c == ' ' || c == '\t'; }

// One number as strtoul reads it in base 0, saturated at 32 bits; false
// when no digit was read.
bool read_number(const char*& p, std::uint32_t* out) {
  const char* s = p;
  while (*s == ' ' || *s == '\t') ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  unsigned base = 10;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && std::isxdigit(static_cast<unsigned char>(s[2]))) {
    base = 16;
    s += 2;
  } else if (s[0] == '0') {
    base = 8;
  }
  std::uint64_t v = 0;
  bool any = false, over = false;
  for (;; ++s) {
    unsigned d;
    const char c = *s;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      d = static_cast<unsigned>(c - 'A' + 10);
    else
      break;
    if (d >= base) break;
    any = true;
    v = v * base + d;
    if (v > 0xFFFFFFFFull) {
      over = true;
      v = 0xFFFFFFFFull;
    }
  }
  if (!any) return false;
  std::uint32_t r = static_cast<std::uint32_t>(v);
  if (negative && !over) r = 0u - r;
  *out = r;
  p = s;
  return true;
}

// A [Radios] key into `values` (defaults stay for what is missing).
void read_radios_key(CONFIG_READER* reader, const char* key, std::uint32_t* values, int count) {
  if (!reader) return;
  char text[1024] = "";
  if (reader->get_string("Radios", key, text, sizeof text) <= 0) return;
  if (radio_config_values(text, values, count) == 0) report("Radios entry without a number keeps its defaults");
}

}  // namespace

int radio_config_values(const char* text, std::uint32_t* out, int count) {
  if (!text || !out) return 0;
  const char* p = text;
  int n = 0;
  while (n < count) {
    std::uint32_t v = 0;
    if (!read_number(p, &v)) break;
    out[n++] = v;
    while (is_blank_or_comma(*p)) ++p;
  }
  return n;
}

// --- geometry ---

void llaf64_distance_vector(float* horizontal, float* slant, XYZF64* vector, const LLAF64* from, const LLAF64* to) {
  if (!from || !to) {
    report(!from ? "pLlaFrom" : "pLlaTo");
    return;
  }
  double dlon = from->lon - to->lon;
  if (dlon > 180.0)
    dlon -= 360.0;
  else if (dlon < -180.0)
    dlon += 360.0;
  const double x = std::cos(from->lat * 0.017453292519943295) * dlon * 111319.44444444444;
  const double y = from->alt - to->alt;
  const double z = (from->lat - to->lat) * 111130.55555555556;
  if (vector) *vector = {x, y, z};
  if (horizontal) *horizontal = static_cast<float>(std::sqrt(x * x + z * z));
  if (slant) *slant = static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

float limit_float32_180(float angle) {
  if (angle > 180.0f)
    angle -= 360.0f;
  else if (angle < -180.0f)
    angle += 360.0f;
  if (angle > 180.0f || angle < -180.0f) report("ANGLE limiter failed in radios");
  return angle;
}

float lookup_float_table(float x, const float* table) {
  const int count = table ? static_cast<int>(table[0]) : 0;
  if (count <= 0) return 0.0f;
  const float* pairs = table + 1;
  if (!(x > pairs[0])) return pairs[1];
  if (x > pairs[2 * (count - 1)]) return pairs[2 * (count - 1) + 1];
  int lo = 0, hi = count - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (pairs[2 * mid] == x) return pairs[2 * mid + 1];
    if (pairs[2 * mid] < x)
      lo = mid;
    else
      hi = mid;
  }
  if (pairs[2 * hi] == x) return pairs[2 * hi + 1];
  const float k0 = pairs[2 * lo], v0 = pairs[2 * lo + 1], k1 = pairs[2 * hi], v1 = pairs[2 * hi + 1];
  return v0 + (v1 - v0) * (x - k0) / (k1 - k0);
}

// --- station records ---

namespace {

bool position_valid(const LLAF64& p) {
  return std::fabs(p.lat) <= 90.0 && std::fabs(p.lon) <= 360.0 && std::fabs(p.alt) <= 100000.0;
}

bool skip(const char* why) {
  OZV_REPORT(DEBUGR_LEVEL_TRACE, why);
  return false;
}

}  // namespace

bool radio_station_valid(const FacilityVor* s) {
  if (!s) return false;
  if (!position_valid(s->position) || !position_valid(s->dmePosition) || !position_valid(s->glideSlopePosition))
    return skip("VOR record with a position off the earth skipped");
  for (float f : {s->range, s->magneticVariation, s->localizerCourse, s->localizerWidth, s->glideSlopeAngle})
    if (!std::isfinite(f)) return skip("VOR record with a value that is not a number skipped");
  return true;
}

bool radio_station_valid(const FacilityNdb* s) {
  if (!s) return false;
  if (!position_valid(s->position) || !std::isfinite(s->range))
    return skip("NDB record with a position or range that is not a number skipped");
  return true;
}

bool radio_station_valid(const FacilityMarker* s) {
  if (!s) return false;
  if (!position_valid(s->position) || !std::isfinite(s->heading))
    return skip("Marker record with a position or heading that is not a number skipped");
  return true;
}

// --- power ---

bool CElectricAvailable::IsAvailable(float* cache, ModuleSim* sim, int circuitVariable, int fallback) {
  if (circuitVariable != SIMVAR_CIRCUIT_AVIONICS_ON && circuitVariable != SIMVAR_CIRCUIT_MARKER_BEACON_ON) {
    report("unrecognized radio system circuit");
    circuitVariable = SIMVAR_CIRCUIT_AVIONICS_ON;
  }
  if (*cache < 0.0f) {
    double v = 0.0;
    if (!sim || sim->VarGet(circuitVariable, kBool, &v, 0) != 0)
      *cache = fallback ? 1.0f : 0.0f;
    else
      *cache = static_cast<float>(v);
    if (!(*cache >= 0.0f && *cache <= 1.0f)) report("*pfCircuit >= 0 && *pfCircuit <= 1.0");
  }
  return *cache > 0.0f;
}

// --- RECEIVER ---

void RECEIVER::SetOwner(ModuleSim* sim, RadioSystem* radios) {
  m_pSim = sim;
  m_pRadioSystem = radios;
  m_bIsUser = sim && sim->IsUser() ? 1 : 0;
}

int RECEIVER::FailureState() { return m_pSystem ? m_pSystem->GetPartialPanelState() : 0; }

bool RECEIVER::Working() { return m_pRadioSystem && m_pRadioSystem->AvionicsPowered() && FailureState() == 0; }

LLAF64 RECEIVER::AircraftPosition() {
  if (!m_pSim) return {};
  return {m_pSim->GetLatitudeRadians() * 57.29577951308232, m_pSim->GetLongitudeRadians() * 57.29577951308232,
          m_pSim->GetAltitudeFeet() * 0.3048};
}

double RECEIVER::GroundAltitude() {
  double v = 0.0;
  if (!m_pSim || m_pSim->VarGet(SIMVAR_GROUND_ALTITUDE, kMeters, &v, 0) != 0) return 0.0;
  return v;
}

// --- RadioSystem ---

RadioSystem::RadioSystem(ModuleSim* sim) : m_pSim(sim) {
  if (m_pSim && m_pSim->IsUser()) {
    m_RadioSystemCallback.Set(this, &RadioSystem::StatusUpdateCallback);
    TSmartPtr<ISimScheduleGroup> group = Get6HzSimGroup();
    if (group && group->AddItem(&m_RadioSystemCallback, false))
      m_bInGroup = true;
    else
      report("Get6HzSimGroup()->AddItem(&m_RadioSystemCallback)");
  }
}

RadioSystem::~RadioSystem() {
  ResetStationLists();
  if (m_pSim && m_pSim->IsUser() && !application_is_exiting()) {
    SaveRadioSystemState();
  } else {
    delete_list(m_pReceiverList);
    m_pReceiverList = nullptr;
  }
  if (m_bInGroup) {
    TSmartPtr<ISimScheduleGroup> group = Get6HzSimGroup();
    if (!group || !group->RemoveItem(&m_RadioSystemCallback))
      report("Get6HzSimGroup()->RemoveItem(&m_RadioSystemCallback)");
    m_bInGroup = false;
  }
}

void RadioSystem::SaveRadioSystemState() {
  // A list nobody took (two user objects gone without an Init between)
  // makes way for the newer one.
  radio_saved_state_free();
  g_pSavedRadioSystem = new (std::nothrow) SavedRadioSystem{m_pReceiverList, m_bAvionicsMaster};
  if (!g_pSavedRadioSystem) {
    report("g_pSavedRadioSystem");
    delete_list(m_pReceiverList);
    m_pReceiverList = nullptr;
    return;
  }
  // The object, this system and the registered systems go away with the
  // aircraft: nothing kept may point into them.
  for (RECEIVER* r = m_pReceiverList; r; r = r->m_pNext) {
    r->m_pSim = nullptr;
    r->m_pRadioSystem = nullptr;
    r->m_pSystem = nullptr;
    r->m_bIsUser = 0;
  }
  m_pReceiverList = nullptr;
}

void radio_saved_state_free() {
  if (!g_pSavedRadioSystem) return;
  delete_list(g_pSavedRadioSystem->receivers);
  delete g_pSavedRadioSystem;
  g_pSavedRadioSystem = nullptr;
}

RECEIVER* RadioSystem::find_receiver(std::uint32_t type, std::uint32_t index) {
  for (RECEIVER* r = m_pReceiverList; r; r = r->m_pNext)
    if (r->m_uType == type && r->m_uIndex == index) return r;
  return nullptr;
}

RECEIVER* RadioSystem::create_receiver(std::uint32_t type, std::uint32_t index) {
  if (type < RECEIVER_TYPE_COM || type > RECEIVER_TYPE_AUDIO_PANEL) {
    report("Bad create_receiver type");
    return nullptr;
  }
  if (RECEIVER* existing = find_receiver(type, index)) return existing;
  RECEIVER_AUDIO_PANEL* panel = nullptr;
  if (type == RECEIVER_TYPE_NAV || type == RECEIVER_TYPE_ADF)
    panel = static_cast<RECEIVER_AUDIO_PANEL*>(create_receiver(RECEIVER_TYPE_AUDIO_PANEL, 0));
  RECEIVER* r = nullptr;
  switch (type) {
    case RECEIVER_TYPE_COM: r = new (std::nothrow) RECEIVER_COM(index); break;
    case RECEIVER_TYPE_NAV: r = new (std::nothrow) RECEIVER_NAV(index, panel); break;
    case RECEIVER_TYPE_ADF: r = new (std::nothrow) RECEIVER_ADF(index, panel); break;
    case RECEIVER_TYPE_TRANSPONDER: r = new (std::nothrow) RECEIVER_TRANSPONDER(); break;
    case RECEIVER_TYPE_MARKER: r = new (std::nothrow) RECEIVER_MARKER(); break;
    default: r = new (std::nothrow) RECEIVER_AUDIO_PANEL(); break;
  }
  if (!r) {
    report("pReceiver");
    return nullptr;
  }
  r->m_pNext = m_pReceiverList;
  m_pReceiverList = r;
  r->SetOwner(m_pSim, this);
  return r;
}

void RadioSystem::Init() {
  if (m_pReceiverList) report("NULL == m_pReceiverList");
  bool taken = false;
  if (!m_pReceiverList && m_pSim && m_pSim->IsUser() && g_pSavedRadioSystem && g_pSavedRadioSystem->receivers) {
    m_pReceiverList = g_pSavedRadioSystem->receivers;
    m_bAvionicsMaster = g_pSavedRadioSystem->avionicsMaster;
    delete g_pSavedRadioSystem;
    g_pSavedRadioSystem = nullptr;
    for (RECEIVER* r = m_pReceiverList; r; r = r->m_pNext) r->SetOwner(m_pSim, this);
    taken = true;
  }
  if (!taken) {
    create_receiver(RECEIVER_TYPE_COM, 1);
    create_receiver(RECEIVER_TYPE_ADF, 1);
    create_receiver(RECEIVER_TYPE_ADF, 2);
    create_receiver(RECEIVER_TYPE_TRANSPONDER, 1);
    create_receiver(RECEIVER_TYPE_AUDIO_PANEL, 0);
  }

  CONFIG_READER* reader = nullptr;
  char path[260] = "";
  if (m_pSim) {
    if (m_pSim->GetCfgFilePath(path, sizeof path))
      reader = get_config_object(path, TYPE_CONFIG);
    else if (m_pSim->GetContainer())
      report("m_pSim->GetCfgFilePath(szConfigPath, sizeof(szConfigPath))");
  }

  auto apply = [&](std::uint32_t type, std::uint32_t index, std::uint32_t standby, std::uint32_t present) {
    RECEIVER* r = find_receiver(type, index);
    if (!r) {
      if (!present) return static_cast<RECEIVER*>(nullptr);
      r = create_receiver(type, index);
      if (!r) return r;
    }
    r->m_bHasStandby = standby;
    r->SetAvailable(static_cast<int>(present != 0));
    return r;
  };
  auto make_unavailable = [&](std::uint32_t type, std::uint32_t index) {
    if (RECEIVER* r = find_receiver(type, index)) {
      r->m_bHasStandby = 0;
      r->SetAvailable(0);
    }
  };

  std::uint32_t audio[1] = {1};
  read_radios_key(reader, "Audio.1", audio, 1);
  apply(RECEIVER_TYPE_AUDIO_PANEL, 0, 0, audio[0]);

  std::uint32_t com1[2] = {1, 0};
  read_radios_key(reader, "Com.1", com1, 2);
  apply(RECEIVER_TYPE_COM, 1, com1[1], com1[0]);
  if (com1[0]) {
    std::uint32_t com2[2] = {0, 0};
    read_radios_key(reader, "Com.2", com2, 2);
    apply(RECEIVER_TYPE_COM, 2, com2[1], com2[0]);
    if (!com2[0])
      if (auto* panel = static_cast<RECEIVER_AUDIO_PANEL*>(find_receiver(RECEIVER_TYPE_AUDIO_PANEL, 0)))
        panel->m_bCom1Transmit = 1;
  } else {
    make_unavailable(RECEIVER_TYPE_COM, 2);
  }

  std::uint32_t nav1[3] = {1, 0, 1};
  read_radios_key(reader, "Nav.1", nav1, 3);
  if (RECEIVER* r = apply(RECEIVER_TYPE_NAV, 1, nav1[1], nav1[0]); r && nav1[0])
    static_cast<RECEIVER_NAV*>(r)->m_bGlideSlopeFitted = r->m_bAvailable && nav1[2] ? 1 : 0;
  if (nav1[0]) {
    std::uint32_t nav2[3] = {0, 0, 0};
    read_radios_key(reader, "Nav.2", nav2, 3);
    if (RECEIVER* r = apply(RECEIVER_TYPE_NAV, 2, nav2[1], nav2[0]); r && nav2[0] == 1)
      static_cast<RECEIVER_NAV*>(r)->m_bGlideSlopeFitted = r->m_bAvailable && nav2[2] ? 1 : 0;
  } else {
    make_unavailable(RECEIVER_TYPE_NAV, 2);
  }

  std::uint32_t adf1[2] = {1, 0};
  read_radios_key(reader, "Adf.1", adf1, 2);
  apply(RECEIVER_TYPE_ADF, 1, adf1[1], adf1[0]);
  if (adf1[0]) {
    std::uint32_t adf2[2] = {0, 0};
    read_radios_key(reader, "Adf.2", adf2, 2);
    apply(RECEIVER_TYPE_ADF, 2, adf2[1], adf2[0]);
  } else {
    make_unavailable(RECEIVER_TYPE_ADF, 2);
  }

  std::uint32_t transponder[1] = {1};
  read_radios_key(reader, "Transponder.1", transponder, 1);
  apply(RECEIVER_TYPE_TRANSPONDER, 1, 0, transponder[0]);
  std::uint32_t marker[1] = {1};
  read_radios_key(reader, "Marker.1", marker, 1);
  apply(RECEIVER_TYPE_MARKER, 0, 0, marker[0]);

  UpdateAvailableRadios();
}

void RadioSystem::UpdateAvailableRadios() {
  SystemManager* manager = m_pSim ? m_pSim->GetSystemManager() : nullptr;
  if (!manager) return;
  for (RECEIVER* r = m_pReceiverList; r; r = r->m_pNext) {
    if (!r->m_bAvailable) {
      r->m_pSystem = nullptr;
      continue;
    }
    const GUID* guid = nullptr;
    UINT text = 0;
    int index = static_cast<int>(r->m_uIndex);
    const bool unit = r->m_uIndex == 1 || r->m_uIndex == 2;
    switch (r->m_uType) {
      case RECEIVER_TYPE_COM:
        if (!unit) report("Bad Com Unit");
        guid = &kComSystem;
        text = 1105 + r->m_uIndex;
        break;
      case RECEIVER_TYPE_NAV:
        if (!unit) report("Bad Nav Unit");
        guid = &kNavSystem;
        text = 1107 + r->m_uIndex;
        break;
      case RECEIVER_TYPE_ADF:
        if (!unit) report("Bad ADF Unit");
        guid = &kAdfSystem;
        text = 1109 + r->m_uIndex;
        break;
      case RECEIVER_TYPE_TRANSPONDER:
        guid = &kTransponderSystem;
        text = 1112;
        index = 0;
        break;
      default: continue;
    }
    if (r->m_uType != RECEIVER_TYPE_TRANSPONDER && !unit) {
      r->m_pSystem = nullptr;
      continue;
    }
    r->m_pSystem = manager->RegisterSystem(*guid, kCategoryRadios, text, index);
  }
}

bool RadioSystem::AvionicsPowered() {
  return CElectricAvailable::IsAvailable(&m_afCircuit[0], m_pSim, SIMVAR_CIRCUIT_AVIONICS_ON,
                                         static_cast<int>(m_bAvionicsMaster));
}

bool RadioSystem::MarkerPowered() {
  return CElectricAvailable::IsAvailable(&m_afCircuit[1], m_pSim, SIMVAR_CIRCUIT_MARKER_BEACON_ON,
                                         static_cast<int>(m_bAvionicsMaster));
}

void RadioSystem::StatusUpdateCallback(double dt) {
  if (std::fabs(dt - 1.0 / 6.0) > 0.0001) report("FUZZY_EQ(DeltaT, 1.0/6.0)");
  if (!m_pSim || !m_pSim->IsUser()) report("It is assumed only the user will have a radio system instantiated");
  m_afCircuit[0] = m_afCircuit[1] = -1.0f;
  for (RECEIVER* r = m_pReceiverList; r; r = r->m_pNext) {
    switch (r->m_uType) {
      case RECEIVER_TYPE_COM: static_cast<RECEIVER_COM*>(r)->status_update(); break;
      case RECEIVER_TYPE_NAV: {
        auto* nav = static_cast<RECEIVER_NAV*>(r);
        for (std::int32_t* c : {&nav->m_nRetuneHoldOff, &nav->m_nEvalCountdown, &nav->m_nDmeCountdown,
                                &nav->m_nDmeSpeedCountdown})
          if (*c > 0) --*c;
        break;
      }
      case RECEIVER_TYPE_ADF: {
        // Without a floor: both are only compared with 0, and they are
        // reset before they could wrap in any flight.
        auto* adf = static_cast<RECEIVER_ADF*>(r);
        if (adf->m_nRetuneHoldOff > -1000000) --adf->m_nRetuneHoldOff;
        if (adf->m_nEvalCountdown > -1000000) --adf->m_nEvalCountdown;
        break;
      }
      case RECEIVER_TYPE_AUDIO_PANEL: static_cast<RECEIVER_AUDIO_PANEL*>(r)->status_update(); break;
      default: break;
    }
  }
}

DWORD RadioSystem::StationSearch(int facilityType, LLAF64* position, double radius) {
  if (!m_pSim || !m_pSim->IsUser()) report("We do not yet support anything buy the user here");
  if (!g_FacilitiesServices.FacilityGetDataAroundPoint) return 0;
  const std::uint32_t user = g_ContainersServices.UserContainerIdGet ? g_ContainersServices.UserContainerIdGet() : 0;
  return g_FacilitiesServices.FacilityGetDataAroundPoint(facilityType, position, radius, &DatabaseScanCallBack,
                                                         reinterpret_cast<void*>(static_cast<std::uintptr_t>(user)));
}

void RadioSystem::DatabaseScanCallBack(DWORD requestId, void* userData, const FacilityStationList* list) {
  const std::uint32_t user = g_ContainersServices.UserContainerIdGet ? g_ContainersServices.UserContainerIdGet() : 0;
  const auto id = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(userData));
  if (id != user) report("This should be the user's id");
  IZivAzotainer* container = g_ContainersServices.ContainerByIdGet ? g_ContainersServices.ContainerByIdGet(id) : nullptr;
  if (!container) return;
  ModuleSim* sim = container->GetSim();
  if (!sim) {
    report("Should have pSim if there is a container");
    return;
  }
  RadioSystem* radios = sim->m_pRadioSystem;
  // Request id 0 is "no request": it can answer nothing.
  if (radios && requestId != 0) {
    for (RECEIVER* r = radios->m_pReceiverList; r; r = r->m_pNext) {
      switch (r->m_uType) {
        case RECEIVER_TYPE_NAV:
          if (static_cast<RECEIVER_NAV*>(r)->m_uPendingRequest != requestId) continue;
          static_cast<RECEIVER_NAV*>(r)->new_station_list(list);
          return;
        case RECEIVER_TYPE_ADF:
          if (static_cast<RECEIVER_ADF*>(r)->m_uPendingRequest != requestId) continue;
          static_cast<RECEIVER_ADF*>(r)->new_station_list(list);
          return;
        case RECEIVER_TYPE_MARKER:
          if (static_cast<RECEIVER_MARKER*>(r)->m_uPendingRequest != requestId) continue;
          static_cast<RECEIVER_MARKER*>(r)->new_station_list(list);
          return;
        default: continue;
      }
    }
  }
  if (list)
    report(
        "Facility Station list not matched in Radio System. Please ignore this assert if you've just switched or "
        "reloaded the aircraft or flight.");
}

void RadioSystem::ResetStationLists() {
  for (RECEIVER* r = m_pReceiverList; r; r = r->m_pNext) {
    if (r->m_uType == RECEIVER_TYPE_NAV) static_cast<RECEIVER_NAV*>(r)->drop_station();
    if (r->m_uType == RECEIVER_TYPE_ADF) static_cast<RECEIVER_ADF*>(r)->drop_station();
    if (r->m_uType == RECEIVER_TYPE_MARKER) static_cast<RECEIVER_MARKER*>(r)->drop_stations();
  }
}

void radio_system_frontend_reset(void*) {
  if (!g_SceneryServices.WorldForEachAircraft) {
    report("Did not get a ptr back from scenedb_get_world().");
    return;
  }
  g_SceneryServices.WorldForEachAircraft(
      [](ISimSystemObject* object, void*) {
        if (!object || !g_ContainersServices.ContainerByIdGet) return false;
        IZivAzotainer* container = g_ContainersServices.ContainerByIdGet(object_id(object));
        if (ModuleSim* sim = container ? container->GetSim() : nullptr)
          sim->EventProcess(static_cast<int>(KEY_RADIO_RESET_STATION_LISTS), 0, 0);
        return false;
      },
      nullptr);
}

// --- key events ---

int RadioSystem::event_processor(DWORD event, DWORD value) {
  switch (event) {
    case KEY_DME1_TOGGLE: m_uDmeSelected = 1; return 1;
    case KEY_DME2_TOGGLE: m_uDmeSelected = 2; return 1;
    case KEY_TOGGLE_DME:
      if (m_uDmeSelected == 1) {
        m_uDmeSelected = 2;
      } else if (m_uDmeSelected == 2) {
        m_uDmeSelected = 1;
      } else {
        report("how did m_uDmeSelected become not 1 or 2?");
        m_uDmeSelected = 1;
      }
      return 1;
    case KEY_DME_SELECT:
      if (value == 1 || value == 2) {
        m_uDmeSelected = value;
      } else {
        report("m_uDmeSelected only supports being 1 or 2");
        m_uDmeSelected = 1;
      }
      return 1;
    case KEY_TOGGLE_GPS_DRIVES_NAV1: m_bGpsDrivesNav1 = !m_bGpsDrivesNav1; return 1;
    case KEY_TOGGLE_AVIONICS_MASTER: m_bAvionicsMaster = !m_bAvionicsMaster; return 1;
    case KEY_AVIONICS_MASTER_SET: m_bAvionicsMaster = value != 0; return 1;
    case KEY_RADIO_RESET_STATION_LISTS: ResetStationLists(); return 1;
    default: break;
  }
  const EventRoute* route = route_of(event);
  if (!route) return 0;
  RECEIVER* r = create_receiver(route->type, route->index);
  if (!r) return 1;
  switch (r->m_uType) {
    case RECEIVER_TYPE_COM: static_cast<RECEIVER_COM*>(r)->event_processor(event, value); break;
    case RECEIVER_TYPE_NAV: static_cast<RECEIVER_NAV*>(r)->event_processor(event, value); break;
    case RECEIVER_TYPE_ADF: static_cast<RECEIVER_ADF*>(r)->event_processor(event, value); break;
    case RECEIVER_TYPE_TRANSPONDER: static_cast<RECEIVER_TRANSPONDER*>(r)->code_change(event, value); break;
    case RECEIVER_TYPE_AUDIO_PANEL: static_cast<RECEIVER_AUDIO_PANEL*>(r)->event_processor(event, value); break;
    default: break;
  }
  return 1;
}
