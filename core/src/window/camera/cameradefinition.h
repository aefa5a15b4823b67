// Camera definitions: what kind of camera a 3-D view can show, with every
// setting checked against its range, the zoom steps it may take and, for
// instance-based definitions, the list of its instances.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/latlonalt.h"
#include "core/src/include/tmemorypool.h"
#include "core/src/platform/com/comtypes.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/scenery/simworldobject_iface.h"
#include "core/src/window/cameraviewsystem_iface.h"

struct AWIND;
class ICameraViewSystem;
class CCameraDefinitionSystem;
struct CCameraInstanceDelay;

constexpr int CAMERA_SOURCE_GLOBAL = 1;
constexpr int CAMERA_SOURCE_TEMPLATE = 2;
constexpr int CAMERA_SOURCE_FLIGHT = 3;
constexpr int CAMERA_SOURCE_AIRCRAFT = 4;

constexpr int CAMERA_ORIGIN_NONE = 0;
constexpr int CAMERA_ORIGIN_CENTER = 3;
constexpr int CAMERA_ORIGIN_PILOT = 4;
constexpr int CAMERA_ORIGIN_TOWER = 5;
constexpr int CAMERA_ORIGIN_FIXED = 6;
constexpr int CAMERA_ORIGIN_WORLD_OBJECT = 7;

constexpr int CAMERA_CATEGORY_OUTSIDE = 1;
constexpr int CAMERA_CATEGORY_TOWER = 2;
constexpr int CAMERA_CATEGORY_AIRCRAFT = 3;
constexpr int CAMERA_CATEGORY_AIR_TRAFFIC = 4;
constexpr int CAMERA_CATEGORY_MULTIPLAYER = 5;
constexpr int CAMERA_CATEGORY_SCENERY = 6;
constexpr int CAMERA_CATEGORY_CUSTOM = 7;

constexpr int CAMERA_TRACK_NONE = 1;
constexpr int CAMERA_TRACK_TRACK_BANK = 3;
constexpr int CAMERA_TRACK_FLY_BY = 4;
constexpr int CAMERA_TRACK_FIXED_CHASE_LOCKED = 8;

constexpr int CAMERA_TARGET_NONE = 1;
constexpr int CAMERA_TARGET_FIXED = 5;

constexpr int CAMERA_PBH_NONE = 1;
constexpr int CAMERA_PBH_ORDINAL = 2;
constexpr int CAMERA_PBH_SWIVEL = 3;
constexpr int CAMERA_PBH_ORTHOGONAL = 4;

constexpr int CAMERA_AXIS_OFF = 1;
constexpr int CAMERA_AXIS_FRONT_ONLY = 2;
constexpr int CAMERA_AXIS_ON = 3;

// One row of a keyword table; a table ends with {-1, nullptr}.
struct CAMERA_KEYWORD {
  int value;
  const char* keyword;
};
extern const CAMERA_KEYWORD g_CameraOriginKeywords[];
extern const CAMERA_KEYWORD g_CameraCategoryKeywords[];
extern const CAMERA_KEYWORD g_CameraTrackKeywords[];
extern const CAMERA_KEYWORD g_CameraTargetKeywords[];
extern const CAMERA_KEYWORD g_CameraClipKeywords[];
extern const CAMERA_KEYWORD g_CameraPbhAdjustKeywords[];
extern const CAMERA_KEYWORD g_CameraShowAxisKeywords[];

// The value of a keyword (without case), or -1 when no row has it.
int camera_keyword_value(const CAMERA_KEYWORD* table, const char* word);
// The first keyword of a value, "None" when no row has it.
const char* camera_keyword_name(const CAMERA_KEYWORD* table, int value);

// Allowed zoom steps, ascending, no duplicates.
class CZoomTable {
 public:
  CZoomTable() = default;
  ~CZoomTable() { delete[] m_steps; }
  CZoomTable(const CZoomTable&) = delete;
  CZoomTable& operator=(const CZoomTable&) = delete;

  bool Add(float step);
  bool Reallocate(int capacity, int gap);
  float First() const { return m_count ? m_steps[0] : 1.0f; }
  float Last() const { return m_count ? m_steps[m_count - 1] : 1.0f; }
  int Count() const { return m_count; }
  int Capacity() const { return m_capacity; }
  float Step(int i) const { return m_steps[i]; }
  void Free();

 private:
  int m_count = 0;
  int m_capacity = 0;
  float* m_steps = nullptr;
};

class CCameraInstance {
 public:
  // Slot 0 the title, 1 the secondary title.
  bool SetTitle(int slot, const char* text);
  // Degrees and metres; null leaves the instance without a position.
  void SetPosition(const LLAF64* degrees);

  std::string title;
  std::string secondary;
  bool hasSecondary = false;
  std::unique_ptr<CLatLonAlt> position;
  int id = 0;
  OBJID objectId = INVALID_OBJECT_ID;
};

using CAMERA_UPDATE_CALLBACK = void (*)(AWIND* window, ICameraViewSystem* system);

class CCameraDefinition {
  OZV_MEMORY_POOL(CCameraDefinition, 30, 21);

 public:
  CCameraDefinition(CCameraDefinitionSystem* system, const char* title, const GUID& guid, int id);
  virtual ~CCameraDefinition();
  CCameraDefinition(const CCameraDefinition&) = delete;
  CCameraDefinition& operator=(const CCameraDefinition&) = delete;

  LONG AddRef() { return ++m_cRef; }
  LONG Release() {
    const LONG n = --m_cRef;
    if (n == 0) delete this;
    return n;
  }

  bool SetName(const char* name);
  void SetSource(int source);
  bool SetCategory(int category);
  bool SetOrigin(int origin);
  bool VerifyPbhAdjust(int* field, int value);
  bool SetSnapPbhAdjust(int value) { return VerifyPbhAdjust(&snapPbhAdjust, value); }
  bool SetPanPbhAdjust(int value) { return VerifyPbhAdjust(&panPbhAdjust, value); }
  bool SetTrack(int track);
  bool SetTargetCategory(int category);
  bool SetClipMode(int mode);
  bool SetShowAxis(int mode);
  bool SetMinZoom(float zoom);
  bool SetZoom(float zoom);
  bool SetSmoothZoomTime(float seconds);
  bool SetPitchPanRate(float degreesPerSecond);
  bool SetHeadingPanRate(float degreesPerSecond);
  bool SetPanAcceleratorTime(float seconds);
  bool SetXyzRate(float rate);
  bool SetXyzAcceleratorTime(float seconds);
  bool SetZoomPanScalar(float scalar);
  bool SetBiasXyz(float x, float y, float z);
  bool SetChaseHeading(float degrees);
  bool SetChaseTime(float time);
  bool SetChaseDistanceRate(float rate);
  bool SetChaseDistance(float distance);
  bool SetChaseAltitude(float altitude);
  // Reports out of range and stores all the same.
  void SetCycleHideRadius(float nauticalMiles);
  void MakeInstanceBased();
  bool IsInstanceBased() const { return instances != nullptr; }
  // Fixed position from degrees and metres, normalised.
  void SetFixedPosition(const LLAF64& degrees);
  void SetPositionObject(IUnknown* object);

  // Appends and announces the instance of a pending request.
  void AddInstanceDelay(const CCameraInstanceDelay& pending);
  CCameraInstance* FindInstance(int instanceId);
  bool RemoveInstance(int instanceId);
  // The menu text for a definition id or instance id: false when there is
  // none; `secondary` is null without a second part.
  bool GetTitle(int id, const char** text, const char** secondary) const;

  std::atomic<LONG> m_cRef{0};
  CCameraDefinitionSystem* system;
  std::string title;
  bool hasTitle = false;
  std::string subtitle;
  bool hasSubtitle = false;
  std::string description;
  GUID guid;
  CZoomTable* zoomTable;
  BYTE allowZoom = 0;
  BYTE showWeather = 0;
  BYTE xyzAdjust = 0;
  BYTE transition = 0;
  BYTE cycleHidden = 0;
  BYTE hiddenFromMenus = 0;
  BYTE showPanel = 0;
  BYTE momentumEffect = 0;
  BYTE showLensFlare = 0;
  BYTE snapPbhReturn = 1;
  BYTE panPbhReturn = 0;
  BYTE noSortTitle = 0;
  int source = 0;
  int category = CAMERA_CATEGORY_CUSTOM;
  int origin = CAMERA_ORIGIN_NONE;
  int snapPbhAdjust = 0;
  int panPbhAdjust = 0;
  int track = 0;
  int targetCategory = CAMERA_TARGET_NONE;
  int clipMode = 0;
  int showAxis = CAMERA_AXIS_OFF;
  float initialZoom = 1.0f;
  float minZoom = 0.0f;
  float smoothZoomTime = 5.0f;
  float bias[3] = {0, 0, 0};
  CPitchBankHeading initialPbh;
  float pitchPanRate;
  float headingPanRate;
  float panAcceleratorTime = 5.0f;
  float zoomPanScalar = 0.0f;
  float xyzRate = 0.25f;
  float xyzAcceleratorTime = 0.0f;
  double cycleHideRadius = 0.0;
  float chaseDistance = 37.5f;
  float chaseAltitude = 0.8f;
  float chaseHeading;
  float chaseTime = 10.0f;
  float chaseDistanceRate = 5.0f;
  int id;
  std::unique_ptr<CLatLonAlt> fixedPosition;
  std::unique_ptr<std::vector<CCameraInstance>> instances;
  IUnknown* positionObject = nullptr;
  CAMERA_UPDATE_CALLBACK beforeUpdate = nullptr;
  CAMERA_UPDATE_CALLBACK afterUpdate = nullptr;
};
