// The runtime object behind every vehicle in the world: identity, state
// flags and position for the registry, and the binding of the vehicle's
// file information, simulation, AI pilot, sound set, events, variables and
// key events. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/src/containers/containerfileinfo.h"
#include "core/src/containers/serializable_iface.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/include/tmemorypool.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/include/tvector.h"
#include "core/src/propsys/objectevent.h"
#include "core/src/scenery/world/objecteventlist.h"
#include "core/src/sim1/common/cvarget.h"

class IObjectAI;
class CAircraftContainer;

// {261FAF12-9648-414F-B5F4-C8AAB50EA081}
inline constexpr IID IID_IZivAzotainer = {
    0x261FAF12, 0x9648, 0x414F, {0xB5, 0xF4, 0xC8, 0xAA, 0xB5, 0x0E, 0xA0, 0x81}};
// {1F976AA0-B7A9-41FB-BBF0-FA34ED6B34F4}
inline constexpr IID IID_IAircraftContainer = {
    0x1F976AA0, 0xB7A9, 0x41FB, {0xBB, 0xF0, 0xFA, 0x34, 0xED, 0x6B, 0x34, 0xF4}};
// {6A5A9D3B-7EB1-42FD-B899-AE253EF48894}
inline constexpr GUID CLSID_CAircraftContainer = {
    0x6A5A9D3B, 0x7EB1, 0x42FD, {0xB8, 0x99, 0xAE, 0x25, 0x3E, 0xF4, 0x88, 0x94}};

// Services a container answers through IServiceProvider.
// {0F54F15B-42F9-4E68-8118-9B1B5046EAE4}
inline constexpr GUID SID_ModelInstance = {
    0x0F54F15B, 0x42F9, 0x4E68, {0x81, 0x18, 0x9B, 0x1B, 0x50, 0x46, 0xEA, 0xE4}};
// {9A3191A8-7774-4AE3-8AEC-0666BD7DF8FF}
inline constexpr GUID SID_Simulation = {
    0x9A3191A8, 0x7774, 0x4AE3, {0x8A, 0xEC, 0x06, 0x66, 0xBD, 0x7D, 0xF8, 0xFF}};

// The set class of a container's mission properties.
// {592738FE-C0B1-44A0-840E-7B2575F9D5B8}
inline constexpr GUID SSID_ContainerObject = {
    0x592738FE, 0xC0B1, 0x44A0, {0x84, 0x0E, 0x7B, 0x25, 0x75, 0xF9, 0xD5, 0xB8}};

// The render events of every container.
// {A8125D50-56B4-4BE5-95D9-53888BBB9543}
inline constexpr GUID DrawBeginEventID = {
    0xA8125D50, 0x56B4, 0x4BE5, {0x95, 0xD9, 0x53, 0x88, 0x8B, 0xBB, 0x95, 0x43}};
// {6C05D5A0-9869-4E70-88E5-40C1DF359753}
inline constexpr GUID DrawEndEventID = {
    0x6C05D5A0, 0x9869, 0x4E70, {0x88, 0xE5, 0x40, 0xC1, 0xDF, 0x35, 0x97, 0x53}};

// The container's own variables.
// {D3CA64D1-DAC2-408A-9E0D-001CD88B294D}
inline constexpr GUID VAR_TailNumber = {
    0xD3CA64D1, 0xDAC2, 0x408A, {0x9E, 0x0D, 0x00, 0x1C, 0xD8, 0x8B, 0x29, 0x4D}};
// {52216C6F-DE96-459F-8FA6-167905B6E580}
inline constexpr GUID VAR_TailNumberFont = {
    0x52216C6F, 0xDE96, 0x459F, {0x8F, 0xA6, 0x16, 0x79, 0x05, 0xB6, 0xE5, 0x80}};
// {562F1662-3452-40C6-8D19-5023DB2FA38B}
inline constexpr GUID VAR_TailNumberColor = {
    0x562F1662, 0x3452, 0x40C6, {0x8D, 0x19, 0x50, 0x23, 0xDB, 0x2F, 0xA3, 0x8B}};

// State flags.
constexpr DWORD CONTAINER_FLAG_USER = 1;
constexpr DWORD CONTAINER_FLAG_2 = 2;
constexpr DWORD CONTAINER_FLAG_REMOTE = 4;
constexpr DWORD CONTAINER_FLAG_AUTHORITY = 8;

// Network modes.
constexpr int WOBJ_NET_MODE_NORMAL = 0;
constexpr int WOBJ_NET_MODE_REMOTE = 1;
constexpr int WOBJ_NET_MODE_MASTER = 2;
constexpr int WOBJ_NET_MODE_SLAVE = 3;

constexpr int TAIL_NUMBER_MAX_LENGTH = 10;
constexpr int TAIL_FONT_MAX_LENGTH = 38;

// Message ids of the key events passed on in a multiplayer game.
constexpr int MSG_NORMAL_STATE_UPDATE = 522;
constexpr int MSG_MASTER_STATE_UPDATE = 523;
constexpr int MSG_SLAVE_STATE_UPDATE = 524;

// The texts of a multiplayer player's aircraft: title, ui_manufacturer,
// ui_type, ui_typerole, 256 bytes each with the terminator. The block is
// made with new char[MULTIPLAYER_TITLE_SIZE].
constexpr int MULTIPLAYER_TITLE_SLOT = 256;
constexpr int MULTIPLAYER_TITLE_SIZE = 1040;

constexpr int CONTAINER_EXTRA_SLOTS = 10;

// What other subsystems call of an aircraft container beyond IZivAzotainer.
class IAircraftContainer : public IZivAzotainer {
 public:
  virtual void SetSim(ModuleSim* sim) = 0;
  // The pilot with one added reference, or null.
  virtual IObjectAI* GetAIPilot() = 0;
  virtual void SetAIPilot(IObjectAI* pilot) = 0;
  virtual bool SetCfgValue(int kind, const char* text) = 0;
  virtual const char* GetFileTitle() = 0;
  virtual const char* GetContainerTitle() = 0;
  virtual std::uint32_t GetParkingTypes(const std::int32_t** types) = 0;
  virtual std::uint32_t GetParkingCodes(const PARKING_CODE** codes) = 0;
  virtual bool GetExtraSlots(std::uint64_t** slots, int* count) = 0;
  virtual bool HasVirtualCockpit() = 0;
  virtual const char* GetPlayerName() = 0;
  // A copy that shares the model and the file information, or null.
  virtual IAircraftContainer* Clone() = 0;
  virtual CAircraftContainer* GetSelf() = 0;
  // False when the container does not take the event (no simulation, or it
  // feeds its simulation itself); else the event's result in `result`.
  virtual bool TryKeyEvent(int event, DWORD data, DWORD data2, int* result) = 0;
  virtual int GetWorldObjectNetMode() = 0;
  // Takes ownership of a MULTIPLAYER_TITLE_SIZE block (or null); a text
  // without its terminator inside its slot is dropped.
  virtual void SetMultiplayerTitle(char* block) = 0;
  virtual const char* GetMultiplayerTitle() = 0;
  virtual int GetSimKindValue() = 0;
  virtual void Shutdown() = 0;

 protected:
  ~IAircraftContainer() = default;
};

class CAircraftContainer final : public IAircraftContainer, public IVarGet {
  OZV_MEMORY_POOL(CAircraftContainer, 64, 21);

 public:
  CAircraftContainer();
  CAircraftContainer(const CAircraftContainer&) = delete;
  CAircraftContainer& operator=(const CAircraftContainer&) = delete;

  // IUnknown, through every interface of the object.
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  ULONG GetRefCount() const { return static_cast<ULONG>(m_cRef.load()); }
  void GetClassGUID(GUID* out) const;
  const char* GetClassName() const { return "CAircraftContainer"; }

  // ISimSystemObject / ISimWorldObject.
  bool SupportsInterface(REFIID iid) override;
  OBJID* GetID(OBJID* out) override;
  void SetID(OBJID id) override { m_id = id; }
  bool IsObjectType(ClassId classId) override { return classId == SIM_WORLD_OBJECT_TYPE_CONTAINER; }
  ClassId GetClassId() override { return SIM_WORLD_OBJECT_TYPE_CONTAINER; }
  void Activate(bool on) override;
  bool IsActive() override { return m_bActive; }
  bool IsUser() override { return HasAnyStateFlag(CONTAINER_FLAG_USER); }
  bool GetLLA(LATLONALT* out) override;
  bool IsRenderable() override;
  bool PreRender(IG2D* renderer) override;
  void GetGUID(GUID* out) const;
  void SetGUID(const GUID& guid) { m_guid = guid; }
  void SetStateFlags(bool set, DWORD bits);
  bool HasAnyStateFlag(DWORD bits) const { return (m_dwStateFlags & bits) != 0; }
  bool HasAllStateFlags(DWORD bits) const { return (m_dwStateFlags & bits) == bits; }
  DWORD GetStateFlags() const { return m_dwStateFlags; }
  // The attitude and the position with attitude, with the visual-model
  // fallback when there is no simulation.
  bool GetPBH(PBH32* out);
  bool GetLatLonAltPBH(LATLONALTPBH* out);
  // 0 when appended, -1 when the getter is listed already.
  int AddVarGetter(IVarGet* getter);

  // ISimEventHost.
  int RegisterEvent(const GUID* eventId) override;
  int UnregisterEvent(const GUID* eventId) override;
  bool RegisterEventHandler(const GUID* eventId, IEventHandler* handler, std::uint32_t value) override;
  bool UnregisterEventHandler(const GUID* eventId, IEventHandler* handler) override;
  bool FireEvent(const GUID* eventId, IEventParams* params) override;

  // IZivAzotainer.
  ModuleSim* GetSim() override { return m_pSim; }
  int GetNetMode() override { return m_iNetMode; }
  int GetCfgString(int kind, char* buffer, int size, int keyIndex) override;
  ISimSound* GetSoundSet() override { return nullptr; }
  // No visual model is loaded yet: no parameter answers.
  int GetVisualModelParam(int, void*, int) override { return 0; }
  HRESULT QueryService(REFGUID service, REFIID riid, void** object) override;
  OBJID* GetContainerId(OBJID* out) override;
  void AddVarGet(IVarGet* varGet) override { AddVarGetter(varGet); }

  // IAircraftContainer.
  void SetSim(ModuleSim* sim) override;
  IObjectAI* GetAIPilot() override;
  void SetAIPilot(IObjectAI* pilot) override;
  bool SetCfgValue(int kind, const char* text) override;
  const char* GetFileTitle() override;
  const char* GetContainerTitle() override;
  std::uint32_t GetParkingTypes(const std::int32_t** types) override;
  std::uint32_t GetParkingCodes(const PARKING_CODE** codes) override;
  bool GetExtraSlots(std::uint64_t** slots, int* count) override;
  bool HasVirtualCockpit() override { return false; }
  const char* GetPlayerName() override { return m_szPlayerName; }
  IAircraftContainer* Clone() override;
  CAircraftContainer* GetSelf() override { return this; }
  bool TryKeyEvent(int event, DWORD data, DWORD data2, int* result) override;
  int GetWorldObjectNetMode() override { return m_iNetMode; }
  void SetMultiplayerTitle(char* block) override;
  const char* GetMultiplayerTitle() override { return m_pMultiplayerTitle; }
  int GetSimKindValue() override { return m_iSimKindValue; }
  void Shutdown() override;

  // ISerializable (reached through QueryInterface).
  HRESULT Serialize(FlightFileInfo* store, ISimPropertySet** set);
  HRESULT Init(ISimPropertySet* set, FlightFileInfo* store);

  // IVarGet: the tail-number variables, then the getter list.
  int GetInteger(REFGUID guid, int* value) override;
  int GetRecord(REFGUID guid, void* record, int index) override;
  int GetText(REFGUID guid, char* text, int size, int index) override;
  int GetNumber(REFGUID guid, int units, double* value, int index) override;
  int SetRecord(REFGUID guid, const void* record, int index) override;
  int SetStruct(REFGUID guid, const void* record, int index) override;
  int SetString(REFGUID guid, const void* record, int index) override;
  int SetNumber(REFGUID guid, int units, double value, int index) override;

  // The simulation's result of a key event, or 0 when it was not handled
  // here; passes it on in a multiplayer game as its class says.
  int OnKeyEventProcess(int event, DWORD data, DWORD data2);

  // Creation: the file information, the kind value the simulation gave,
  // the player's name.
  void SetFileInfo(CContainerFileInfo* info) { m_pFileInfo = info; }
  CContainerFileInfo* GetFileInfo() const { return m_pFileInfo.Get(); }
  void SetSimKindValue(int value) { m_iSimKindValue = value; }
  void SetPlayerNameText(const char* name);
  // The network mode alone; what a change of mode sends and resets belongs
  // to the network state.
  void SetNetModeValue(int mode) { m_iNetMode = mode; }
  void SetDeserializing(bool on) { m_bDeserializing = on; }
  int GetMissionInteger() const { return m_iMissionInteger; }
  int GetCameraInstance() const { return m_iCameraInstance; }
  bool IsHelicopter() const { return m_bHelicopter; }
  bool IsClone() const { return m_bClone != 0; }
  // 1, plus 2 for piston engines, plus 4 for turbines.
  DWORD GetEngineClassMask();
  DWORD GetStoredEngineClassMask() const { return m_dwEngineClassMask; }
  int GetNumEngines();
  double GetPropAnimRatio() const { return m_dPropAnimRatio; }

 private:
  ~CAircraftContainer();
  void DeleteCameraInstance();
  // Sends a key event to the other computers of a multiplayer game.
  void SendKeyEvent(int messageId, int event, DWORD data, DWORD data2);

  // The secondary interfaces forward to the object.
  struct SerializablePart final : ISerializable {
    explicit SerializablePart(CAircraftContainer* owner) : m_pOwner(owner) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    bool SupportsInterface(REFIID iid) override;
    ULONG GetRefCount() override;
    HRESULT Serialize(FlightFileInfo* store, ISimPropertySet** set) override;
    HRESULT Init(ISimPropertySet* set, FlightFileInfo* store) override;
    CAircraftContainer* m_pOwner;
  } m_serializable{this};
  struct ServicePart final : IServiceProvider {
    explicit ServicePart(CAircraftContainer* owner) : m_pOwner(owner) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT QueryService(REFGUID service, REFIID riid, void** object) override;
    CAircraftContainer* m_pOwner;
  } m_services{this};

  TVector<IVarGet*> m_aGetters;
  OBJID m_id = INVALID_OBJECT_ID;
  GUID m_guid{};
  bool m_bActive = true;
  std::atomic<LONG> m_cRef{1};
  // Set while the destructor runs: a holder that takes and drops a
  // reference then must not start a second destruction.
  bool m_bDestroying = false;
  ObjectEventList m_events;
  DWORD m_dwStateFlags = 0;
  TSmartPtr<CContainerFileInfo> m_pFileInfo;
  ModuleSim* m_pSim = nullptr;
  IObjectAI* m_pObjectAI = nullptr;
  DWORD m_dwEngineClassMask = 0;
  int m_bClone = 0;
  double m_dPropAnimRatio = 0.0;
  char m_szPlayerName[64] = {};
  std::uint64_t m_extraSlots[CONTAINER_EXTRA_SLOTS] = {};
  char* m_pMultiplayerTitle = nullptr;
  int m_iSimKindValue = 0;
  int m_iNetMode = WOBJ_NET_MODE_NORMAL;
  bool m_bForward = true;
  bool m_bDeserializing = false;
  int m_iCameraInstance = 0;
  bool m_bHelicopter = false;
  int m_iMissionInteger = 0;
  char m_szTailNumber[12] = {};
  char m_szTailNumberFont[40] = {};
  DWORD m_dwTailNumberColor = 0xFFFF0000;
};

// The one handler object every container attaches to its prepare-to-render
// event: it hands the device to the object's own preparation.
class OnPrepareToRenderEventHandler final : public IEventHandler {
 public:
  void Handler(IEventParams* params) override;
};
OnPrepareToRenderEventHandler& container_prepare_handler();
