#include "core/src/containers/aircraftcontainer.h"

#include <cmath>
#include <cstring>

#include "core/src/ai_player/objectai_iface.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/containers/configkeys.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/window/view_services.h"

namespace {

// Unit 143 of the unit table: a boolean; 50: a plain number.
constexpr int UNIT_BOOL = 143;
constexpr int UNIT_NUMBER = 50;

// Items of the package's entry that the container reads and writes beyond
// those the key table names.
constexpr int ITEM_ATC_ID_COLOR = 19;
constexpr int ITEM_ATC_ID_FONT = 20;
constexpr int ITEM_UI_MANUFACTURER = 29;
constexpr int ITEM_UI_TYPE = 30;
constexpr int ITEM_UI_TYPEROLE = 36;

const GUID* const kRenderEvents[] = {&PrepareToRenderEventID, &DrawBeginEventID, &DrawEndEventID};

void report(const char* message) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, message); }

// The slot of the multiplayer-title block that answers an item, or -1.
int multiplayer_title_slot(int kind) {
  switch (kind) {
    case ITEM_TITLE: return 0;
    case ITEM_UI_MANUFACTURER: return 1;
    case ITEM_UI_TYPE: return 2;
    case ITEM_UI_TYPEROLE: return 3;
    default: return -1;
  }
}

// The colour as a 32-bit unsigned number, its base taken from the prefix
// (0x hexadecimal, leading 0 octal, else decimal); a value past 32 bits
// saturates and a negative one wraps, as the C library's unsigned reader
// does with a 32-bit result.
DWORD parse_colour(const char* text) {
  long long value = 0;
  bool overflow = false;
  text_scan_integer(text, 0, &value, &overflow);
  if (overflow || value > 0xFFFFFFFFll || value < -0xFFFFFFFFll) return 0xFFFFFFFFu;
  return static_cast<DWORD>(value);
}

}  // namespace

OnPrepareToRenderEventHandler& container_prepare_handler() {
  static OnPrepareToRenderEventHandler handler;
  return handler;
}

void OnPrepareToRenderEventHandler::Handler(IEventParams* params) {
  if (!params) return;
  IRenderEventParams* render = nullptr;
  if (FAILED(params->QueryInterface(IID_IRenderEventParams, reinterpret_cast<void**>(&render))) || !render) return;
  IG2D* device = render->GetG2D();
  if (!device) report("pIG2D != NULL");
  if (ISimWorldObject* object = render->GetRenderedObject()) object->PreRender(device);
  render->Release();
}

CAircraftContainer::CAircraftContainer() {
  SetStateFlags(true, CONTAINER_FLAG_AUTHORITY);
  for (const GUID* id : kRenderEvents) m_events.RegisterEvent(id);
  m_events.RegisterEventHandler(&PrepareToRenderEventID, &container_prepare_handler(), 0);
}

CAircraftContainer::~CAircraftContainer() {
  m_bDestroying = true;
  m_events.UnregisterEventHandler(&PrepareToRenderEventID, &container_prepare_handler());
  for (const GUID* id : kRenderEvents) m_events.UnregisterEvent(id);
  Shutdown();
  if (m_pSim) report("m_pSim == NULL");
  if (m_pObjectAI) report("m_pObjectAI == NULL");
  DeleteCameraInstance();
  delete[] m_pMultiplayerTitle;
  m_pMultiplayerTitle = nullptr;
  if (m_pObjectAI) {
    m_pObjectAI->Release();
    m_pObjectAI = nullptr;
  }
  m_pFileInfo = nullptr;
  m_events.DestroyAll();
}

// --- IUnknown ------------------------------------------------------------------

HRESULT CAircraftContainer::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid == IID_IUnknown || riid == IID_ISimUnknown || riid == IID_ISimSystemObject ||
      riid == IID_ISimWorldObject || riid == IID_IZivAzotainer || riid == IID_IAircraftContainer)
    *object = static_cast<IAircraftContainer*>(this);
  else if (riid == IID_ISerializable)
    *object = &m_serializable;
  else if (riid == IID_IServiceProvider)
    *object = static_cast<IServiceProvider*>(&m_services);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG CAircraftContainer::AddRef() { return static_cast<ULONG>(++m_cRef); }

ULONG CAircraftContainer::Release() {
  const LONG left = --m_cRef;
  if (left < 0) {
    // Released once too often (only reachable while the object is being
    // destroyed): the caller's fault, reported; never a second destruction.
    m_cRef = 0;
    report("m_cRef >= 0");
    return 0;
  }
  if (left == 0 && !m_bDestroying) delete this;
  return static_cast<ULONG>(left);
}

HRESULT CAircraftContainer::SerializablePart::QueryInterface(REFIID riid, void** object) {
  return m_pOwner->QueryInterface(riid, object);
}
ULONG CAircraftContainer::SerializablePart::AddRef() { return m_pOwner->AddRef(); }
ULONG CAircraftContainer::SerializablePart::Release() { return m_pOwner->Release(); }
bool CAircraftContainer::SerializablePart::SupportsInterface(REFIID iid) { return m_pOwner->SupportsInterface(iid); }
ULONG CAircraftContainer::SerializablePart::GetRefCount() { return m_pOwner->GetRefCount(); }
HRESULT CAircraftContainer::SerializablePart::Serialize(FlightFileInfo* store, ISimPropertySet** set) {
  return m_pOwner->Serialize(store, set);
}
HRESULT CAircraftContainer::SerializablePart::Init(ISimPropertySet* set, FlightFileInfo* store) {
  return m_pOwner->Init(set, store);
}

HRESULT CAircraftContainer::ServicePart::QueryInterface(REFIID riid, void** object) {
  return m_pOwner->QueryInterface(riid, object);
}
ULONG CAircraftContainer::ServicePart::AddRef() { return m_pOwner->AddRef(); }
ULONG CAircraftContainer::ServicePart::Release() { return m_pOwner->Release(); }
HRESULT CAircraftContainer::ServicePart::QueryService(REFGUID service, REFIID riid, void** object) {
  return m_pOwner->QueryService(service, riid, object);
}

// The model instance and the visual model answer first for their own
// services once a model is loaded; no container has one yet, so those
// services (and the simulation's without a simulation) take the general
// path: the object itself, then the simulation.
HRESULT CAircraftContainer::QueryService(REFGUID service, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (service == SID_Simulation && m_pSim) return m_pSim->QueryService(riid, object);
  HRESULT hr = QueryInterface(riid, object);
  if (SUCCEEDED(hr)) return hr;
  if (m_pSim) hr = m_pSim->QueryService(riid, object);
  return hr;
}

// --- world object ---------------------------------------------------------------

bool CAircraftContainer::SupportsInterface(REFIID iid) {
  return iid == IID_ISimUnknown || iid == IID_ISimSystemObject || iid == IID_ISimWorldObject ||
         iid == IID_IZivAzotainer || iid == IID_IAircraftContainer || iid == IID_ISerializable ||
         iid == IID_IServiceProvider;
}

OBJID* CAircraftContainer::GetID(OBJID* out) {
  *out = m_id;
  return out;
}

OBJID* CAircraftContainer::GetContainerId(OBJID* out) {
  *out = m_id;
  return out;
}

void CAircraftContainer::GetGUID(GUID* out) const {
  if (out) *out = m_guid;
}

void CAircraftContainer::GetClassGUID(GUID* out) const {
  if (out) *out = CLSID_CAircraftContainer;
}

void CAircraftContainer::SetStateFlags(bool set, DWORD bits) {
  if (set)
    m_dwStateFlags |= bits;
  else
    m_dwStateFlags &= ~bits;
}

void CAircraftContainer::Activate(bool on) {
  if (on == m_bActive) return;
  if (!m_pSim) {
    // Nothing to enable or disable: the flag alone changes.
    report("m_pSim");
  } else if (m_pSim->VarSet(SIMVAR_SIM_DISABLED, UNIT_BOOL, on ? 0.0 : 1.0, 0) != 0) {
    report("m_pSim->VarSet(SIMVAR_SIM_DISABLED, 143, dSimDisable) == 0x00000000");
  }
  m_bActive = on;
}

// Without a simulation (or when it cannot answer) the visual model's
// parameters 3, 4 and 5 stand in; without a model the position is zero
// rather than whatever the caller's record held.
bool CAircraftContainer::GetLLA(LATLONALT* out) {
  if (!m_pSim || m_pSim->VarGet(SIMVAR_STRUCT_LATLONALT, out, 0) != 0) {
    if (!GetVisualModelParam(3, out, sizeof *out)) *out = LATLONALT{};
  }
  return true;
}

bool CAircraftContainer::GetPBH(PBH32* out) {
  if (!m_pSim || m_pSim->VarGet(SIMVAR_STRUCT_PBH32, out, 0) != 0) {
    if (!GetVisualModelParam(4, out, sizeof *out)) *out = PBH32{};
  }
  return true;
}

bool CAircraftContainer::GetLatLonAltPBH(LATLONALTPBH* out) {
  if (!m_pSim || m_pSim->VarGet(SIMVAR_STRUCT_LATLONALTPBH, out, 0) != 0) {
    if (!GetVisualModelParam(5, out, sizeof *out)) *out = LATLONALTPBH{};
  }
  return true;
}

// Drawing comes with the visual model; a container without one has nothing
// to prepare or draw.
bool CAircraftContainer::IsRenderable() { return false; }
bool CAircraftContainer::PreRender(IG2D*) { return false; }

// --- simulation and pilot ----------------------------------------------------

void CAircraftContainer::SetSim(ModuleSim* sim) {
  IObjectAI* pilot = GetAIPilot();
  if (pilot) SetAIPilot(nullptr);
  m_pSim = sim;
  m_bHelicopter = sim && sim->IsSimCategory("Helicopter") != 0;
  if (pilot) {
    SetAIPilot(pilot);
    pilot->Release();
  }
}

IObjectAI* CAircraftContainer::GetAIPilot() {
  if (m_pObjectAI) m_pObjectAI->AddRef();
  return m_pObjectAI;
}

void CAircraftContainer::SetAIPilot(IObjectAI* pilot) {
  if (m_pObjectAI) m_pObjectAI->AttachToContainer(nullptr);
  if (pilot) pilot->AddRef();
  if (m_pObjectAI) m_pObjectAI->Release();
  m_pObjectAI = pilot;
  if (pilot) pilot->AttachToContainer(this);
}

DWORD CAircraftContainer::GetEngineClassMask() {
  DWORD mask = 1;
  if (!m_pSim) return mask;
  double type = 0.0;
  if (m_pSim->VarGet(SIMVAR_ENGINE_TYPE, UNIT_BOOL, &type, 0) != 0) return mask;
  // Compared as a number: a NaN or huge type is no type and adds nothing.
  if (type == 0.0) mask |= 2;
  if (type == 1.0 || type == 3.0 || type == 5.0) mask |= 4;
  m_dwEngineClassMask = mask;
  return mask;
}

int CAircraftContainer::GetNumEngines() {
  if (!m_pSim) return 0;
  double count = 0.0;
  if (m_pSim->VarGet(SIMVAR_NUMBER_OF_ENGINES, UNIT_NUMBER, &count, 0) != 0) return 0;
  if (!(count >= 0.0 && count <= 4.0)) {
    report("dNumEngines >= 0 && dNumEngines <= 4");
    // A NaN count has no place in the range: none.
    count = count > 4.0 ? 4.0 : 0.0;
  }
  return static_cast<int>(count);
}

// --- package texts -------------------------------------------------------------

int CAircraftContainer::GetCfgString(int kind, char* buffer, int size, int keyIndex) {
  if (!buffer || size <= 0) return 0;
  const int slot = multiplayer_title_slot(kind);
  if (m_pMultiplayerTitle && slot >= 0) {
    string_copy_n(buffer, m_pMultiplayerTitle + slot * MULTIPLAYER_TITLE_SLOT, size);
    return 1;
  }
  if (!m_pFileInfo) return 0;
  char value[260] = {};
  config_key_get(m_pFileInfo->GetRoot(), m_pFileInfo->GetFolder(), static_cast<int>(m_pFileInfo->GetIndex()), kind,
                 keyIndex, value, sizeof value);
  if (!value[0]) return 0;
  string_copy_n(buffer, value, size);
  return 1;
}

bool CAircraftContainer::SetCfgValue(int kind, const char* text) {
  if (!text) text = "";
  if (m_pFileInfo)
    config_key_set(m_pFileInfo->GetRoot(), m_pFileInfo->GetFolder(), static_cast<int>(m_pFileInfo->GetIndex()), kind,
                   text);
  // The tail number drawn on the model follows its keys.
  switch (kind) {
    case ITEM_ATC_ID: {
      char enable[16] = "1";
      GetCfgString(ITEM_ATC_ID_ENABLE, enable, sizeof enable, 0);
      string_copy_n(m_szTailNumber, enable[0] == '0' ? "" : text, sizeof m_szTailNumber);
      break;
    }
    case ITEM_ATC_ID_ENABLE:
      if (text[0] == '0') {
        m_szTailNumber[0] = '\0';
      } else {
        char id[sizeof m_szTailNumber] = {};
        GetCfgString(ITEM_ATC_ID, id, sizeof id, 0);
        string_copy_n(m_szTailNumber, id, sizeof m_szTailNumber);
      }
      break;
    case ITEM_ATC_ID_COLOR: m_dwTailNumberColor = parse_colour(text); break;
    case ITEM_ATC_ID_FONT: string_copy_n(m_szTailNumberFont, text, sizeof m_szTailNumberFont); break;
    default: break;
  }
  return true;
}

const char* CAircraftContainer::GetFileTitle() { return m_pFileInfo ? m_pFileInfo->GetTitle() : nullptr; }

const char* CAircraftContainer::GetContainerTitle() {
  if (!m_pFileInfo) {
    report("Null file info pointer");
    return nullptr;
  }
  return m_pFileInfo->GetTitle();
}

std::uint32_t CAircraftContainer::GetParkingTypes(const std::int32_t** types) {
  if (types) *types = m_pFileInfo ? m_pFileInfo->GetParkingTypes() : nullptr;
  return m_pFileInfo ? m_pFileInfo->GetParkingTypeCount() : 0;
}

std::uint32_t CAircraftContainer::GetParkingCodes(const PARKING_CODE** codes) {
  if (codes) *codes = m_pFileInfo ? m_pFileInfo->GetParkingCodes() : nullptr;
  return m_pFileInfo ? m_pFileInfo->GetParkingCodeCount() : 0;
}

bool CAircraftContainer::GetExtraSlots(std::uint64_t** slots, int* count) {
  if (slots) *slots = m_extraSlots;
  if (count) *count = CONTAINER_EXTRA_SLOTS;
  return true;
}

void CAircraftContainer::SetPlayerNameText(const char* name) {
  string_copy_n(m_szPlayerName, name ? name : "", sizeof m_szPlayerName);
}

// --- clone, shutdown, camera instance ------------------------------------------

IAircraftContainer* CAircraftContainer::Clone() {
  // A clone shares the visual model; there is none to share yet.
  report("Container to clone does not have a visual model");
  return nullptr;
}

void CAircraftContainer::Shutdown() {
  if (!m_bClone) {
    SetAIPilot(nullptr);
    if (m_pSim) {
      ModuleSim* sim = m_pSim;
      SetSim(nullptr);
      SimDestroy(sim);
    }
  }
}

void CAircraftContainer::DeleteCameraInstance() {
  if (m_iCameraInstance == 0) return;
  if (!g_ViewServices.CameraInstanceDelete) report("g_pCameraDefinitionSystem");
  else
    g_ViewServices.CameraInstanceDelete(m_iCameraInstance);
  m_iCameraInstance = 0;
}

void CAircraftContainer::SetMultiplayerTitle(char* block) {
  if (m_pMultiplayerTitle) report("m_pMultiplayerTitle==NULL");
  // The same block handed in again stays; another one replaces it.
  if (block != m_pMultiplayerTitle) delete[] m_pMultiplayerTitle;
  m_pMultiplayerTitle = block;
  if (block) {
    // The texts come from another computer: one that does not end inside
    // its slot is dropped whole rather than read past or cut.
    for (int slot = 0; slot < 4; ++slot) {
      char* text = block + slot * MULTIPLAYER_TITLE_SLOT;
      if (!std::memchr(text, 0, MULTIPLAYER_TITLE_SLOT)) {
        report("Multiplayer title text without its terminator");
        text[0] = '\0';
      }
    }
  }
  DeleteCameraInstance();
  if (m_id == INVALID_OBJECT_ID || !m_szPlayerName[0]) return;
  if (!g_ViewServices.CameraInstanceAdd) {
    report("NO Camera system to add too");
    return;
  }
  m_iCameraInstance = g_ViewServices.CameraInstanceAdd(m_szPlayerName, m_id);
}
