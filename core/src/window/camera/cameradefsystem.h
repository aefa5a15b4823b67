// The registry of camera definitions: creates and removes them, hands out
// ids, keeps the instances other threads asked for until the next frame,
// maps the ten camera hot keys and announces every camera to the menus.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/src/include/tsmartptr.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/window/camera/cameradefinition.h"
#include "core/src/window/camera/cameramenus.h"

// Add statuses.
constexpr int CREATE_CAMERA_STATUS_OK = 0;
constexpr int CREATE_CAMERA_STATUS_BAD = 1;
constexpr int CREATE_CAMERA_STATUS_TITLE = 2;
constexpr int CREATE_CAMERA_STATUS_GUID_NULL = 3;
constexpr int CREATE_CAMERA_STATUS_DUPLICATE_TITLE = 4;
constexpr int CREATE_CAMERA_STATUS_DUPLICATE_GUID = 5;

constexpr int CAMERA_HOT_KEYS = 10;

// The built-in cameras other code addresses by GUID, and their view modes.
constexpr int VIEW_MODE_INVALID = 0;
extern const GUID GUID_CameraCockpit;
extern const GUID GUID_CameraVirtualCockpit;
extern const GUID GUID_CameraTower;
extern const GUID GUID_CameraSpot;
extern const GUID GUID_CameraMap;

struct CCameraInstanceDelay {
  GUID guid{};
  std::string title;
  int id = 0;
  std::unique_ptr<LLAF64> position;  // degrees and metres
  OBJID objectId = INVALID_OBJECT_ID;
};

struct CCreateCameraTemplate {
  const char* category = nullptr;
  const char* origin = nullptr;
  const char* snapPbhAdjust = nullptr;
  const char* panPbhAdjust = nullptr;
  const char* track = nullptr;
  const char* targetCategory = nullptr;
  const char* showAxis = nullptr;
  const char* title = nullptr;
  GUID guid{};
  float initialZoom = 1.0f;
  float smoothZoomTime = 5.0f;
  float pitchPanRate = 10.0f;
  float headingPanRate = 30.0f;
  float panAcceleratorTime = 5.0f;
  float xyzRate = 0.25f;
  float xyzAcceleratorTime = 0.0f;
  float zoomPanScalar = 0.0f;
  BYTE showWeather = 0;
  BYTE allowZoom = 0;
  BYTE xyzAdjust = 0;
  BYTE transition = 0;
  BYTE cycleHidden = 0;
  BYTE hiddenFromMenus = 0;
  BYTE showPanel = 0;
  BYTE momentumEffect = 0;
  BYTE showLensFlare = 0;
  BYTE instanceBased = 0;
  float chaseDistance = 37.5f;
  float chaseAltitude = 0.8f;
  float chaseHeading = 45.0f;
  const LLAF64* fixedPosition = nullptr;  // degrees and metres
  const float* bias = nullptr;            // x, y, z
  const PBHF32* initialPbh = nullptr;     // degrees
  IUnknown* positionObject = nullptr;
  CAMERA_UPDATE_CALLBACK beforeUpdate = nullptr;
  CAMERA_UPDATE_CALLBACK afterUpdate = nullptr;
};

class CCameraDefinitionSystem {
 public:
  CCameraDefinitionSystem();
  ~CCameraDefinitionSystem();
  CCameraDefinitionSystem(const CCameraDefinitionSystem&) = delete;
  CCameraDefinitionSystem& operator=(const CCameraDefinitionSystem&) = delete;

  CCameraDefinition* Add(const char* title, const GUID& guid, int* status = nullptr);
  bool Remove(const GUID& guid);
  void RemoveBySource(int source);
  // The caller holds the lock.
  CCameraDefinition* FindByGuid(const GUID& guid);
  int FindInstanceId(const GUID& guid, const char* title, const char* secondary);
  int AddCameraInstance(const GUID& guid, const char* title, const LLAF64* position, OBJID objectId);
  void AddDelayedInstanceCameras();
  bool DeleteCameraInstance(const GUID& guid, int instanceId);
  void SetHotKeyAssociation(CCameraDefinition* definition, int hotKey);
  int GetHotKeyAssociation(ICameraViewSystem* system, int hotKey);
  CCameraDefinition* HotKey(int hotKey) const {
    return hotKey >= 1 && hotKey <= CAMERA_HOT_KEYS ? m_hotKeys[hotKey - 1] : nullptr;
  }
  void AddDefaultCockpit();
  int CreateCameraFromTemplate(const CCreateCameraTemplate* camera, int source);

  // Section loading; the number created from the file.
  int LoadCameraDefinitions(const char* path, int folder, int source);
  int LoadCameraFromConfig(const char* path, int folder, const char* section, int source);
  bool ReadLLA(const char* section, const char* prefix, const char* suffix, const char* path, int folder,
               double out[3]);
  void ValidateSectionKeywords(const char* path, int folder, const char* section);

  int NextId() { return ++m_nextId; }
  CZoomTable* DefaultZoomTable() { return &m_defaultZoom; }
  CCameraMenuSystem& Menus() { return m_menus; }
  int Count() const { return static_cast<int>(m_definitions.size()); }
  CCameraDefinition* At(int i) const { return m_definitions[static_cast<std::size_t>(i)].Get(); }
  int PendingCount() const { return static_cast<int>(m_pending.size()); }
  plat::sys::CRITICAL_SECTION* Lock() { return &m_lock; }

 private:
  void RemoveAt(std::size_t index);

  std::vector<CCameraInstanceDelay> m_pending;
  CCameraMenuSystem m_menus;
  std::vector<TSmartPtr<CCameraDefinition>> m_definitions;
  CZoomTable m_defaultZoom;
  int m_nextId = 0;
  CCameraDefinition* m_hotKeys[CAMERA_HOT_KEYS] = {};
  plat::sys::CRITICAL_SECTION m_lock;
};

inline CCameraDefinitionSystem* g_pCameraDefinitionSystem = nullptr;

// The C interface of other subsystems.
void window_announce_camera(CCameraDefinition* definition, int id, const CLatLonAlt* position, OBJID objectId);
void window_withdraw_camera(CCameraDefinition* definition, int id);
bool window_create_camera_definition(const CCreateCameraTemplate* camera);
bool window_delete_camera_definition(const GUID& guid);
int window_add_camera_instance(const GUID& guid, const char* title, const LLAF64* position);
int window_add_camera_instance_by_id(const GUID& guid, const char* title, OBJID objectId);
bool window_delete_camera_instance(const GUID& guid, int instanceId);
int window_guid_to_viewmode(const GUID& guid);

// Creates and deletes the one definition system; fills the view services'
// camera definition entries.
bool camera_definition_system_create();
void camera_definition_system_delete();
void camera_definitions_install();
