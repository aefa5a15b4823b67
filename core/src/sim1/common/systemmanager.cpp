// The system manager: registration, stepping, variables, listeners and the
// multiplayer failure block. Arming and random failures are in
// systemfailures.cpp.
#include "core/src/sim1/common/systemmanager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/src/api/debugr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/api/units.h"
#include "core/src/containers/containers_services.h"
#include "core/src/dialogs/alert_iface.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sim1/common/simvarchain.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/sim1/common/systemmanager_services.h"

// {29CB6D81-F925-448B-AE0A-E496E8217BC3}
const GUID GUID_SYSTEM_PARTIAL_PANEL_AIRSPEED = {
    0x29CB6D81, 0xF925, 0x448B, {0xAE, 0x0A, 0xE4, 0x96, 0xE8, 0x21, 0x7B, 0xC3}};
// {6F5AE20F-C75B-4C5E-A45A-02DF04AE01A0}
const GUID GUID_SYSTEM_PARTIAL_PANEL_ALTIMETER = {
    0x6F5AE20F, 0xC75B, 0x4C5E, {0xA4, 0x5A, 0x02, 0xDF, 0x04, 0xAE, 0x01, 0xA0}};
// {05CDC0F3-266C-43AE-B92B-A50816ECDB23}
const GUID GUID_SYSTEM_PARTIAL_PANEL_ATTITUDE = {
    0x05CDC0F3, 0x266C, 0x43AE, {0xB9, 0x2B, 0xA5, 0x08, 0x16, 0xEC, 0xDB, 0x23}};
// {91C84CDD-8BF1-4AE0-B46B-D2702DA4D460}
const GUID GUID_SYSTEM_PARTIAL_PANEL_COMPASS = {
    0x91C84CDD, 0x8BF1, 0x4AE0, {0xB4, 0x6B, 0xD2, 0x70, 0x2D, 0xA4, 0xD4, 0x60}};
// {E50DE840-B3C3-434A-81B1-D50060EF7D23}
const GUID GUID_SYSTEM_PARTIAL_PANEL_FUEL_INDICATOR = {
    0xE50DE840, 0xB3C3, 0x434A, {0x81, 0xB1, 0xD5, 0x00, 0x60, 0xEF, 0x7D, 0x23}};
// {1B0C7C5D-917E-460D-BCEB-6A60EDE60B59}
const GUID GUID_SYSTEM_PARTIAL_PANEL_HEADING = {
    0x1B0C7C5D, 0x917E, 0x460D, {0xBC, 0xEB, 0x6A, 0x60, 0xED, 0xE6, 0x0B, 0x59}};
// {1E8477B8-60D4-4A65-AC06-0D81AA4A1A57}
const GUID GUID_SYSTEM_PARTIAL_PANEL_VERTICAL_VELOCITY = {
    0x1E8477B8, 0x60D4, 0x4A65, {0xAC, 0x06, 0x0D, 0x81, 0xAA, 0x4A, 0x1A, 0x57}};
// {29C7A761-FD37-4A9F-B060-7041F1AE0561}
const GUID GUID_SYSTEM_PARTIAL_PANEL_TURN_COORDINATOR = {
    0x29C7A761, 0xFD37, 0x4A9F, {0xB0, 0x60, 0x70, 0x41, 0xF1, 0xAE, 0x05, 0x61}};

namespace {

constexpr int kUnitEnum = 143;
constexpr int kUnitCount = 158;
constexpr UINT kMissingResourceText = 1080;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

const GUID* partial_panel_guid(int id) {
  switch (id) {
    case SIMVAR_PARTIAL_PANEL_AIRSPEED: return &GUID_SYSTEM_PARTIAL_PANEL_AIRSPEED;
    case SIMVAR_PARTIAL_PANEL_ALTIMETER: return &GUID_SYSTEM_PARTIAL_PANEL_ALTIMETER;
    case SIMVAR_PARTIAL_PANEL_ATTITUDE: return &GUID_SYSTEM_PARTIAL_PANEL_ATTITUDE;
    case SIMVAR_PARTIAL_PANEL_COMPASS: return &GUID_SYSTEM_PARTIAL_PANEL_COMPASS;
    case SIMVAR_PARTIAL_PANEL_FUEL_INDICATOR: return &GUID_SYSTEM_PARTIAL_PANEL_FUEL_INDICATOR;
    case SIMVAR_PARTIAL_PANEL_HEADING: return &GUID_SYSTEM_PARTIAL_PANEL_HEADING;
    case SIMVAR_PARTIAL_PANEL_VERTICAL_VELOCITY: return &GUID_SYSTEM_PARTIAL_PANEL_VERTICAL_VELOCITY;
    case SIMVAR_PARTIAL_PANEL_TURN_COORDINATOR: return &GUID_SYSTEM_PARTIAL_PANEL_TURN_COORDINATOR;
    default: return nullptr;
  }
}

bool same_guid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

SystemManager::SystemManager(ModuleSim* sim) : m_pSim(sim) {}

SystemManager::~SystemManager() {
  for (auto& s : m_Systems)
    if (!s) report("Shouldn't have a null vector member");
  m_Systems.clear();
  for (std::size_t i = 0; i < m_CopiedSystems.size(); ++i) report("m_CopiedSystems function - needed?");
  m_CopiedSystems.clear();
  if (m_bInScheduleGroup && m_spGroup && !m_spGroup->RemoveItem(&m_SystemManagerCallback))
    report("GetSystemFailureSimGroup()->RemoveItem(&m_SystemManagerCallback)");
}

void SystemManager::Init() {
  if (!m_pSim) {
    report("m_pSim");
    return;
  }
  if (!m_pSim->IsUser() || m_bInScheduleGroup) return;
  m_SystemManagerCallback.Set(this, &SystemManager::Simulate);
  TSmartPtr<ISimScheduleGroup> group = GetSystemFailureSimGroup();
  m_bInScheduleGroup = group && group->AddItem(&m_SystemManagerCallback, false);
  if (m_bInScheduleGroup)
    m_spGroup = group;
  else
    report("Couldn't add SystemManager to Sim Group");
}

// --- registration --------------------------------------------------------------------------------

ISystem* SystemManager::GetSystem(int index) {
  // A position past the list is the caller's fault; it gets no system.
  if (index < 0 || index >= GetSystemCount()) {
    report("SystemManager::GetSystem index out of range");
    return nullptr;
  }
  return m_Systems[static_cast<std::size_t>(index)].get();
}

ISystem* SystemManager::GetCopiedSystem(int index) {
  report("m_CopiedSystems function - needed?");
  if (index < 0 || index >= static_cast<int>(m_CopiedSystems.size())) {
    report("SystemManager::GetCopiedSystem index out of range");
    return nullptr;
  }
  return m_CopiedSystems[static_cast<std::size_t>(index)].get();
}

ISystem* SystemManager::FindSystem(const GUID& guid, int subIndex) {
  for (auto& s : m_Systems) {
    if (!s) continue;
    GUID g{};
    s->GetGUID(&g);
    if (s->GetSubIndex() == subIndex && same_guid(g, guid)) return s.get();
  }
  return nullptr;
}

ISystem* SystemManager::FindCopiedSystem(const GUID& guid, int subIndex) {
  for (auto& s : m_CopiedSystems) {
    if (!s) continue;
    GUID g{};
    s->GetGUID(&g);
    if (s->GetSubIndex() == subIndex && same_guid(g, guid)) return s.get();
  }
  return nullptr;
}

void SystemManager::SetSystemCovered(const GUID& guid, bool covered, int subIndex) {
  if (ISystem* s = FindSystem(guid, subIndex)) s->SetCovered(covered);
}

void SystemManager::ToggleSystemFailure(const GUID& guid, int subIndex) {
  if (ISystem* s = FindSystem(guid, subIndex)) s->SetHealth(s->GetHealth() < 1.0f ? 1.0f : 0.0f, nullptr);
}

System* SystemManager::SystemFactory(ModuleSim* sim, const GUID& guid, const char* name, int category, int subIndex) {
  System* s = category == 0 || category == 2 ? new (std::nothrow) CGaugeSystem(sim, guid, name, category, subIndex)
                                             : new (std::nothrow) System(sim, guid, name, category, subIndex);
  if (!s) report("Bad System Create");
  return s;
}

ISystem* SystemManager::RegisterSystem(const GUID& guid, int category, const char* name, int subIndex) {
  if (ISystem* existing = FindSystem(guid, subIndex)) return existing;
  GUID id = guid;
  char copiedName[SYSTEM_NAME_SIZE];
  if (ISystem* copied = FindCopiedSystem(guid, subIndex)) {
    report("there should be no copied systems");
    copied->GetGUID(&id);
    category = copied->GetCategory();
    subIndex = copied->GetSubIndex();
    std::strncpy(copiedName, copied->GetName(), sizeof copiedName - 1);
    copiedName[sizeof copiedName - 1] = '\0';
    name = copiedName;
  }
  System* created = SystemFactory(m_pSim, id, name, category, subIndex);
  if (!created) {
    report("Bad System Registration!");
    return nullptr;
  }
  m_Systems.emplace_back(created);
  return created;
}

ISystem* SystemManager::RegisterSystem(const GUID& guid, int category, UINT stringId, int subIndex) {
  char text[256] = "";
  if (resource_string_get(stringId, text, sizeof text) <= 0) {
    report("Missing Resource");
    char alert[256] = "";
    if (resource_string_get(kMissingResourceText, alert, sizeof alert) > 0) VeVovoZuduv(alert, 1);
    return nullptr;
  }
  return RegisterSystem(guid, category, static_cast<const char*>(text), subIndex);
}

void SystemManager::CopyCleanUp() {
  if (m_bCopyCleanUp) report("m_bCopyCleanUp == false");
  for (auto& s : m_CopiedSystems) {
    report("m_CopiedSystems function - needed?");
    if (!s) report("Shouldn't have a null vector member");
  }
  m_CopiedSystems.clear();
  m_bCopyCleanUp = true;
}

// --- stepping and listeners ----------------------------------------------------------------------

void SystemManager::Simulate(double dt) {
  AdvanceFailureClock(static_cast<float>(dt));
  if (!m_bCopyCleanUp) CopyCleanUp();
  if (!m_pSim || !m_pSim->IsUser()) {
    report("System Manager is NYI for non-player objects");
    return;
  }
  const auto send = g_ContainersServices.OnSystemChangeFailureState;
  // By position: a listener told of a change may register another system.
  for (std::size_t i = 0; i < m_Systems.size(); ++i) {
    System* s = m_Systems[i].get();
    if (!s) {
      report("Shouldn't have a null vector member");
      continue;
    }
    s->Update(dt, m_fFailureClock);
    // Without a container service the change waits (net mode 0 sends nothing).
    if (s->IsDirty() && send && m_pSim->GetContainer()) send(m_pSim->GetContainer(), s);
  }
}

HRESULT SystemManager::AddEventSink(ISystemEventSink* sink) {
  if (!sink) return E_POINTER;
  m_EventSinks.push_back(sink);
  return 0;
}

HRESULT SystemManager::RemoveEventSink(ISystemEventSink* sink) {
  if (!sink) return E_POINTER;
  auto it = std::find(m_EventSinks.begin(), m_EventSinks.end(), sink);
  if (it == m_EventSinks.end()) return 1;
  m_EventSinks.erase(it);
  return 0;
}

void SystemManager::NotifyEventSinks(ISystem* system, int code) {
  // A listener may add or remove listeners while it hears.
  const std::vector<ISystemEventSink*> sinks = m_EventSinks;
  for (ISystemEventSink* sink : sinks) sink->OnSystemEvent(system, code);
}

// --- variables -----------------------------------------------------------------------------------

int SystemManager::VarGet(int id, int* units, double* value, int index) {
  const GUID* guid = partial_panel_guid(id);
  if (!guid) return -1;
  if (units) *units = kUnitEnum;
  ISystem* s = FindSystem(*guid, index >= 1 ? index - 1 : 0);
  if (value) *value = s ? static_cast<double>(s->GetPartialPanelState()) : 0.0;
  return 0;
}

int SystemManager::VarSet(int id, int units, double value, int index) {
  if (!(id > SIMVAR_NONE && id < NUM_SIMVAR)) report("simvar_id > SIMVAR_NONE && simvar_id < NUM_SIMVAR");
  if (const GUID* guid = partial_panel_guid(id)) {
    if (units != kUnitEnum && units >= 0 && units < kUnitCount) value = units_convert(value, kUnitEnum, units);
    ISystem* s = FindSystem(*guid, index);
    if (!s) return -1;
    // The state is a small integer: anything else reads as working.
    const int state = std::isfinite(value) && std::fabs(value) < 2147483647.0 ? static_cast<int>(value) : 0;
    s->SetPartialPanelState(state);
    return 0;
  }
  if (id != SIMVAR_APPLY_HEAT_TO_SYSTEMS) return -1;
  const bool heat = value != 0.0;  // NaN counts as heat
  for (auto& s : m_Systems) {
    if (!s) continue;
    for (auto& b : s->Behaviors()) {
      if (!b || b->m_nKind != BEHAVIOR_KIND_HEAT) continue;
      if (heat && b->m_fLevel > 0.0f)
        b->m_fLevel = std::clamp(b->m_fLevel - b->m_fHeatStep, 0.0f, 1.0f);
      else if (!heat && b->m_fLevel < 1.0f)
        b->m_fLevel = std::clamp(b->m_fLevel + b->m_fRecoveryStep, 0.0f, 1.0f);
    }
  }
  return 0;
}

// --- multiplayer block ---------------------------------------------------------------------------

bool SystemManager::WriteFailureState(LeWriter& out) {
  const std::size_t start = out.Offset();
  out.Write(m_fFailureClock);
  for (int c = 0; c < SYSTEM_CATEGORY_COUNT; ++c) {
    out.Write(m_RandomFailureEnabled[c]);
    out.Write(m_RandomFailureCount[c]);
    out.Write(m_RandomFailureFromTime[c]);
    out.Write(m_RandomFailureToTime[c]);
  }
  out.Write(static_cast<std::uint16_t>(0));
  for (auto& s : m_Systems) {
    if (!s) continue;
    GUID g{};
    s->GetGUID(&g);
    std::uint8_t bytes[16];
    system_guid_to_bytes(g, bytes);
    out.WriteBytes(bytes, sizeof bytes);
    out.Write(static_cast<std::int32_t>(s->GetSubIndex()));
    s->WriteState(out);
  }
  if (!out.Ok()) return false;
  const std::size_t length = out.Offset() - start - FAILURE_STATE_HEADER_SIZE;
  if (length >= 0xFFFF) {
    report("(m_nDataSize - offset) < 0x0ffff");
    return false;
  }
  return out.WriteAt(start + FAILURE_STATE_HEADER_SIZE - 2, static_cast<std::uint16_t>(length));
}

bool SystemManager::ReadFailureState(LeReader& in) {
  float clock = 0.0f;
  std::uint8_t enabled[SYSTEM_CATEGORY_COUNT];
  std::int32_t count[SYSTEM_CATEGORY_COUNT], from[SYSTEM_CATEGORY_COUNT], to[SYSTEM_CATEGORY_COUNT];
  std::uint16_t length = 0;
  in.Read(&clock);
  for (int c = 0; c < SYSTEM_CATEGORY_COUNT; ++c) {
    in.Read(&enabled[c]);
    in.Read(&count[c]);
    in.Read(&from[c]);
    in.Read(&to[c]);
  }
  in.Read(&length);
  // The fixed part applies whole or not at all.
  if (!in.Ok()) return false;
  if (!std::isfinite(clock)) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "A failure clock that is not a number is refused");
    return false;
  }
  m_fFailureClock = clock;
  for (int c = 0; c < SYSTEM_CATEGORY_COUNT; ++c) {
    m_RandomFailureEnabled[c] = enabled[c] != 0 ? 1 : 0;
    m_RandomFailureCount[c] = count[c];
    m_RandomFailureFromTime[c] = from[c];
    m_RandomFailureToTime[c] = to[c];
  }
  const std::size_t end = in.Offset() + length;
  if (in.Remaining() < length) return false;
  while (in.Offset() < end) {
    std::uint8_t bytes[16];
    std::int32_t subIndex = 0;
    if (!in.ReadBytes(bytes, sizeof bytes) || !in.Read(&subIndex) || in.Offset() > end) return false;
    ISystem* s = FindSystem(system_guid_from_bytes(bytes), subIndex);
    if (!s) return false;
    // A record cut by the length would read into what follows the block.
    LeReader record = in;
    if (!s->ReadState(record) || record.Offset() > end) return false;
    in.Skip(record.Offset() - in.Offset());
  }
  return true;
}

// --- the object base's tables --------------------------------------------------------------------

namespace {

int services_count(SystemManager* m) { return m->GetSystemCount(); }

bool services_state_get(SystemManager* m, int k, SYSTEM_FAILURE_STATE* out) {
  if (k < 0 || k >= m->GetSystemCount() || !out) return false;
  ISystem* s = m->m_Systems[static_cast<std::size_t>(k)].get();
  if (!s) return false;
  GUID g{};
  s->GetGUID(&g);
  system_guid_to_bytes(g, out->id);
  out->subIndex = s->GetSubIndex();
  out->health = s->GetHealth();
  out->armed = s->IsArmed() ? 1 : 0;
  out->armedFromTime = s->GetArmedFailureFromTime();
  out->armedToTime = s->GetArmedFailureToTime();
  return true;
}

void* services_find(SystemManager* m, const std::uint8_t* id, int subIndex) {
  return m->FindSystem(system_guid_from_bytes(id), subIndex);
}

void services_health_set(void* system, float health, int armed) {
  auto* s = static_cast<ISystem*>(system);
  s->SetHealth(health, nullptr);
  s->SetArmed(armed != 0);
}

void services_times_set(void* system, int from, int to, int failureTime) {
  auto* s = static_cast<ISystem*>(system);
  s->SetArmedFailureFromTime(from);
  s->SetArmedFailureToTime(to);
  s->SetFailureTime(failureTime);
}

int chain_number_get(SystemManager* m, int id, int* units, double* value, int index) {
  return m->VarGet(id, units, value, index);
}
int chain_record_get(SystemManager* m, int id, void* record, int index) { return m->VarGet(id, record, index); }
int chain_text_get(SystemManager* m, int id, char* text, int size, int index) {
  return m->VarGet(id, text, size, index);
}
int chain_number_set(SystemManager* m, int id, int units, double value, int index) {
  return m->VarSet(id, units, value, index);
}
int chain_record_set(SystemManager* m, int id, const void* record, int index) {
  return m->VarSet(id, record, index);
}

}  // namespace

void system_manager_services_install() {
  SystemManagerServices& s = g_SystemManagerServices;
  s.SystemCount = &services_count;
  s.SystemStateGet = &services_state_get;
  s.SystemFind = &services_find;
  s.SystemHealthSet = &services_health_set;
  s.SystemArmedTimesSet = &services_times_set;
  SimVarChain& c = g_SimVarChain;
  c.SystemsNumberGet = &chain_number_get;
  c.SystemsRecordGet = &chain_record_get;
  c.SystemsTextGet = &chain_text_get;
  c.SystemsNumberSet = &chain_number_set;
  c.SystemsRecordSet = &chain_record_set;
}

void system_manager_services_remove() {
  g_SystemManagerServices = {};
  SimVarChain& c = g_SimVarChain;
  c.SystemsNumberGet = nullptr;
  c.SystemsRecordGet = nullptr;
  c.SystemsTextGet = nullptr;
  c.SystemsNumberSet = nullptr;
  c.SystemsRecordSet = nullptr;
}
