// A placed vehicle's mission property set: what the container writes of
// itself (with its simulation's state in the flight's store), and how it
// places itself again from a set.
#include <cstddef>
#include <cstring>
#include <iterator>

#include "core/src/ai_player/aiplayer_iface.h"
#include "core/src/ai_player/objectai_iface.h"
#include "core/src/api/debugr.h"
#include "core/src/api/simpropitems.h"
#include "core/src/api/text/apistr.h"
#include "core/src/containers/aircraftcontainer.h"
#include "core/src/controls/eventids.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/traffic/traffic_services.h"

namespace {

// {F7A555CD-4E08-42A4-8CF1-6B5741A28AE4}
constexpr _SIMID SPID_ObjectId = {0xF7A555CD, 0x4E08, 0x42A4, {0x8C, 0xF1, 0x6B, 0x57, 0x41, 0xA2, 0x8A, 0xE4}};
// {8AA14BE8-4886-4602-89D7-1707C0A7CD9F}
constexpr _SIMID SPID_ContainerTitle = {0x8AA14BE8, 0x4886, 0x4602, {0x89, 0xD7, 0x17, 0x07, 0xC0, 0xA7, 0xCD, 0x9F}};
// {4838BF48-6F08-4CFD-9B71-3C79206B3810}
constexpr _SIMID SPID_MissionValue = {0x4838BF48, 0x6F08, 0x4CFD, {0x9B, 0x71, 0x3C, 0x79, 0x20, 0x6B, 0x38, 0x10}};
// {1A9CA1EC-F5AE-4B16-BB6B-D2B268AC5DE5}
constexpr _SIMID SPID_Activated = {0x1A9CA1EC, 0xF5AE, 0x4B16, {0xBB, 0x6B, 0xD2, 0xB2, 0x68, 0xAC, 0x5D, 0xE5}};
// {FBEDC683-8576-4138-B70B-383231F6132A}
constexpr _SIMID SPID_Orientation = {0xFBEDC683, 0x8576, 0x4138, {0xB7, 0x0B, 0x38, 0x32, 0x31, 0xF6, 0x13, 0x2A}};
// {777C9565-1495-4210-BD96-5115519340EA}
constexpr _SIMID SPID_WorldPosition = {0x777C9565, 0x1495, 0x4210, {0xBD, 0x96, 0x51, 0x15, 0x51, 0x93, 0x40, 0xEA}};
// {1FAB9F54-4ECB-40D2-A927-2BDBA73AF5C8}
constexpr _SIMID SPID_FollowGround = {0x1FAB9F54, 0x4ECB, 0x40D2, {0xA9, 0x27, 0x2B, 0xDB, 0xA7, 0x3A, 0xF5, 0xC8}};
// {B343D2CB-EA7C-423C-9479-B447C5AF4A80}
constexpr _SIMID SPID_EnginesRunning = {0xB343D2CB, 0xEA7C, 0x423C, {0x94, 0x79, 0xB4, 0x47, 0xC5, 0xAF, 0x4A, 0x80}};
// {B382CA79-501C-471A-8827-FE80D194AEB8}
constexpr _SIMID SPID_InstanceId = {0xB382CA79, 0x501C, 0x471A, {0x88, 0x27, 0xFE, 0x80, 0xD1, 0x94, 0xAE, 0xB8}};

// Knots, as the airspeed variables are read and written here.
constexpr int UNIT_KNOTS = 84;
// Find-or-create and the set's class filled in, as mission sets are made.
constexpr DWORD kSetFlags = 34;

// What Init reads of a set when no saved state stands in for it.
struct PlacementRecord {
  PBH32 attitude;
  LATLONALT position;
  std::int32_t onGround;
  std::int32_t enginesRunning;
  std::int32_t missionValue;
  GUID instance;
};

constexpr SIMPROP_ITEM item(const _SIMID* property, std::size_t member, std::int32_t type) {
  return {nullptr, nullptr, property, nullptr, member, SIMPROP_BASE_STRUCTURE, type, 0, nullptr};
}

constexpr SIMPROP_ITEM kPlacementItems[] = {
    item(&SPID_Orientation, offsetof(PlacementRecord, attitude), SIMPROP_ITEM_TYPE_PBH),
    item(&SPID_WorldPosition, offsetof(PlacementRecord, position), SIMPROP_ITEM_TYPE_LLA),
    item(&SPID_FollowGround, offsetof(PlacementRecord, onGround), SIMPROP_ITEM_TYPE_BOOL32),
    item(&SPID_EnginesRunning, offsetof(PlacementRecord, enginesRunning), SIMPROP_ITEM_TYPE_BOOL32),
    item(&SPID_MissionValue, offsetof(PlacementRecord, missionValue), SIMPROP_ITEM_TYPE_ENUM),
    item(&SPID_InstanceId, offsetof(PlacementRecord, instance), SIMPROP_ITEM_TYPE_GUID),
};

void report(const char* message) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, message); }

// The traffic manager's part of the set; without one it is reported and
// left out.
void traffic_save(IZivAzotainer* container, ISimPropertySet* set) {
  if (!g_TrafficServices.TrafficContainerSave) {
    report("pTrafficMan");
    return;
  }
  g_TrafficServices.TrafficContainerSave(container, set);
}

HRESULT traffic_load(IZivAzotainer* container, ISimPropertySet* set) {
  if (!g_TrafficServices.TrafficContainerLoad) {
    report("pTrafficMan");
    return S_OK;
  }
  return g_TrafficServices.TrafficContainerLoad(container, set);
}

}  // namespace

HRESULT CAircraftContainer::Serialize(FlightFileInfo* store, ISimPropertySet** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const OBJID id = m_id;
  ISimPropertySet* set = nullptr;
  HRESULT hr = SimPropertySet_Create(&SSID_ContainerObject, kSetFlags, nullptr, &set);
  if (FAILED(hr)) return hr;
  if (!set) return E_POINTER;
  if (!m_pSim || m_pSim->SaveModuleSimState(store, static_cast<int>(id)) == 0) {
    set->Release();
    return E_FAIL;
  }
  const char* title = m_pFileInfo ? m_pFileInfo->GetTitle() : "";
  hr = SimPropertySet_SetULong(set, &SPID_ObjectId, nullptr, id);
  if (SUCCEEDED(hr)) hr = SimPropertySet_SetText(set, &SPID_ContainerTitle, nullptr, title);
  if (SUCCEEDED(hr)) hr = SimPropertySet_SetEnum(set, &SPID_MissionValue, nullptr, m_iMissionInteger);
  if (SUCCEEDED(hr)) hr = SimPropertySet_SetBool(set, &SPID_Activated, nullptr, m_bActive ? 1 : 0);
  if (SUCCEEDED(hr) && m_szTailNumber[0]) hr = SimPropertySet_SetText(set, &VAR_TailNumber, nullptr, m_szTailNumber);
  if (FAILED(hr)) {
    set->Release();
    return hr;
  }
  if (m_pObjectAI) m_pObjectAI->SaveToPropertySet(set);
  traffic_save(this, set);
  *out = set;
  return S_OK;
}

HRESULT CAircraftContainer::Init(ISimPropertySet* set, FlightFileInfo* store) {
  if (!m_pSim) {
    report("NULL != (m_pSim)");
    return E_FAIL;
  }
  if (!set) return E_POINTER;
  ULONG savedId = 0;
  const bool fromStore =
      store && SUCCEEDED(SimPropertySet_GetULong(set, &SPID_ObjectId, nullptr, 0, &savedId)) && savedId != 0;
  if (fromStore) {
    if (m_pSim->LoadModuleSimState(store, savedId) == 0) report("m_pSim->LoadModuleSimState(pStore, id)");
  } else {
    PlacementRecord placement{};
    placement.missionValue = m_iMissionInteger;
    placement.instance = m_guid;
    const HRESULT hr = SimPropSetItemsWorker(set, &placement, kPlacementItems,
                                             static_cast<int>(std::size(kPlacementItems)), SimPropSetItemRead, 0);
    if (FAILED(hr)) return hr;
    m_iMissionInteger = placement.missionValue;
    m_guid = placement.instance;
    m_pSim->SetPositionAttitudePacked(&placement.position, &placement.attitude, placement.onGround, 0);
    if (placement.enginesRunning) m_pSim->EventProcess(static_cast<int>(KEY_ENGINE_AUTO_START), 1, 0);
    if (!placement.onGround) {
      if (!m_pSim->IsSimCategory("Airplane") && !m_pSim->IsSimCategory("Helicopter")) {
        report("missions initializing non-aircraft in the air");
      } else {
        // Placed in the air at a safe speed with cruise power.
        double vne = 0.0;
        if (m_pSim->VarGet(SIMVAR_AIRSPEED_BARBER_POLE, UNIT_KNOTS, &vne, 0) != 0) {
          report("m_pSim->VarGet(SIMVAR_AIRSPEED_BARBER_POLE, 84, &dVne) == 0x00000000");
        } else if (m_pSim->VarSet(SIMVAR_AIRSPEED_INDICATED, UNIT_KNOTS, 0.8 * vne, 0) != 0) {
          report("m_pSim->VarSet(SIMVAR_AIRSPEED_INDICATED, 84, dKIAS) == 0x00000000");
        }
        if (m_pSim->EventProcess(static_cast<int>(KEY_THROTTLE_SET), 12288, 0) == 0)
          report("m_pSim->EventProcess((0x00010000 + 161), uround(0.75 * 16384.0))");
      }
    }
  }
  char* tail = nullptr;
  if (SUCCEEDED(SimPropertySet_GetText(set, &VAR_TailNumber, nullptr, 0, &tail)) && tail && tail[0]) {
    // Through the variable's own rule: a text that is too long is refused
    // whole and the registration stays.
    SetString(VAR_TailNumber, tail, 0);
  }
  if (g_AiPlayerServices.ObjectAINewFromPropertySet) {
    if (IObjectAI* pilot = g_AiPlayerServices.ObjectAINewFromPropertySet(set)) {
      SetAIPilot(pilot);
      const HRESULT hr = pilot->LoadFromPropertySet(set);
      pilot->Release();
      if (FAILED(hr)) return hr;
    }
  }
  return traffic_load(this, set);
}
