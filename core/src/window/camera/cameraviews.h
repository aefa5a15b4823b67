// The live cameras of the 3-D views: one camera view per definition or
// instance in each view's camera system, kept in eight category lists; the
// chase state of the chase cameras; the camera system that turns the current
// camera into the view's eye, attitude and view matrix each frame. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/latlonalt.h"
#include "core/src/include/tmemorypool.h"
#include "core/src/libraries/math/matrix.h"
#include "core/src/window/camera/cameradefinition.h"
#include "core/src/window/camera/viewmouse.h"
#include "core/src/window/cameraviewsystem_iface.h"

class CCameraView;
class CCameraViewSystem;
struct CONTROLS_ACTION_RECORD;

constexpr int CAMERA_TRACK_TRACK = 2;
constexpr int CAMERA_TRACK_FLAT_CHASE = 5;
constexpr int CAMERA_TRACK_FLAT_CHASE_LOCKED = 6;
constexpr int CAMERA_TRACK_FIXED_CHASE = 7;
constexpr int CAMERA_TARGET_ALL = 2;
constexpr int CAMERA_TARGET_USER = 3;
constexpr int CAMERA_TARGET_CONTAINER = 4;
constexpr int CAMERA_CATEGORIES = 8;
constexpr int CAMERA_DELAY_ATTEMPTS = 30;
// The visual-model parameters the cameras read and write.
constexpr int VISUAL_PARAM_RADIUS = 1;
constexpr int VISUAL_PARAM_POSITION = 3;
constexpr int VISUAL_PARAM_FLAGS = 6;

// Where the cameras take their time and frame number; tests inject theirs.
struct CAMERA_TIME {
  double (*frameTime)() = nullptr;      // seconds of the frame
  double (*simStep)() = nullptr;        // simulated seconds of the frame
  std::uint32_t (*frameCounter)() = nullptr;
  bool (*fasterThanRealTime)() = nullptr;
  double (*realTime)() = nullptr;       // seconds of real time, for key runs
};
CAMERA_TIME& camera_time();
double camera_frame_time();
double camera_sim_step();
std::uint32_t camera_frame_counter();
bool camera_faster_than_real_time();
double camera_real_time();

// What the camera code keeps program-wide.
struct CAMERA_GLOBALS {
  std::vector<CCameraView*> views;  // every live camera view
  GUID startCamera{};
  std::string startTitle, startSecondary;
  bool userHasVirtualCockpit = false;
  XYZF64 referenceEyeOffset{};
  float userChaseParameter = 50.0f;
  bool viewLinking = false;
  AWIND* lastLinkedWindow = nullptr;
  CCameraDefinition* linkedDefinition = nullptr;
  CPitchBankHeading linkedDirection{}, linkedDelta{};
  std::uint32_t userVisualFlags = 0;
  int allowBelowGround = 0;  // the debug window edits it
  bool propagating = false;
  int cameraChanged[4] = {};
  bool visualModelRequired = false;
  CLatLonAlt towerOffset{};
  CPitchBankHeading viewDirections[24]{};
  double changeTime = 4.0;
  // The panel and HUD state of the views with panels (0 when none is kept).
  int (*panelHudState)() = nullptr;
};
CAMERA_GLOBALS& camera_globals();
// Fills the view-direction table with its defaults.
void camera_view_directions_default();
void AddNewCameraToList(CCameraView* camera);
void DeleteCameraFromList(CCameraView* camera);

// A position in the packed form, latitude fraction kept.
LATLONALT camera_latlonalt(const CLatLonAlt& position);

// The top-down map's altitude for a zoom, metres.
double zoom_to_map_altitude(double zoom);

class CCameraChase {
  OZV_MEMORY_POOL(CCameraChase, 300, 21);

 public:
  explicit CCameraChase(CCameraView* view);
  void Update();
  static bool DistanceBoundsCheck(float meters);
  static bool AltitudeBoundsCheck(float meters);
  bool SetAltitudeInMeters(float meters);

  CCameraView* view;
  CLatLonAlt chasePosition{};
  XYZF64 velocity{}, dynamicOffset{}, lastTarget{};
  int samplesUsed = 0;
  int ringPosition = 0;
  XYZF64 displacementRing[60]{};
  double timeRing[60]{};
  float distance;
  float altitude;
  float lastUserParameter = 0.0f;
  float cachedDistance = 0.0f, cachedAltitude = 0.0f;
  float horizontalDistance = 100.0f;
};

class CCameraView {
  OZV_MEMORY_POOL(CCameraView, 600, 21);

 public:
  CCameraView();
  void Init(CCameraViewSystem* system, CCameraDefinition* definition, int cameraId, const CLatLonAlt* position,
            std::uint32_t targetId);
  // Unregisters, frees the chase state and the definition, gives the view back.
  void Release();
  std::uint32_t GetTargetId() const;
  void SetZoom(float zoom, int smooth);
  float GetChaseDistanceInMeters();
  float GetChaseAltitudeInMeters();
  int ComputeCameraView(int skip);
  void ApplyZoomToMatrix(MATRIXF32* matrix);
  bool transitionRunning() const { return transitionTime != 0.0f; }
  // A forwarded view event: zoom, snap, pan, eyepoint, chase distance and
  // the free cameras' axes.
  void KeypressProcess(CONTROLS_ACTION_RECORD* event);
  void SetViewDirection(int index);
  void AdjustViewBias(int direction);
  void SetAdjustablePitchBankHeading(int axis, std::int32_t value);
  bool IsFreeCamera() const;

  void* simulation = nullptr;  // the user's ISim of this computation
  CCameraViewSystem* owner = nullptr;
  CCameraDefinition* definition = nullptr;  // counted
  CCameraChase* chase = nullptr;
  std::uint8_t selected = 1;
  std::uint8_t firstFrame = 1;
  std::uint8_t freePan = 0;
  float trackBlendTime = 0.0f;
  CPitchBankHeading blendDelta{};
  float zoom = 1.0f;
  float zoomTarget = 1.0f;
  std::uint32_t targetId = 0;
  CLatLonAlt target{};
  CLatLonAlt eye{};
  XYZF64 eyeRates{};
  CLatLonAlt flyByPoint{};
  CLatLonAlt eyeReference{};
  CLatLonAlt transitionEye{};
  CLatLonAlt transitionSource{};
  float transitionTime = 0.0f;
  bool transitionOffset = false;  // the eye holds this frame's slide offset
  CPitchBankHeading attitude{};
  CPitchBankHeading viewDirection{};
  float eyepointOffset[3] = {0, 0, 0};
  MATRIXF32 viewMatrix{};
  int cameraId = 0;
  std::uint32_t nextGroundCheck = 0;
  std::uint16_t headSignature = 0;
  std::uint32_t stalledSamples = 0;

 private:
  ~CCameraView() = default;
  void SmoothZoomStep(double dt);
  void ApplyHeadTracking();
  void ApplyEyepointOffsets(const CPitchBankHeading& aircraft);
  void TrackTarget();
  void KeepAboveGround();
  void StepFlyBy(const CPitchBankHeading& aircraft);
  void StepTransition(double dt);
  bool OriginStep(const CLatLonAlt& aircraft, const CPitchBankHeading& aircraftPbh);

  CPitchBankHeading m_targetAttitude{};

  bool Orthogonal() const;
  void SnapTo(int entry);
  void SnapForward();
  void SnapRear();
  double PanScale() const;
  void PanPitch(int sign);
  void PanHeading(int sign);
  void DirectionAction(int action, int adjust);
  float EyepointStep() const;
  void ChaseDistanceStep(int sign);
  void ZoomStep(bool up);
};

class CCameraList {
 public:
  CCameraList(int category, const char* title);
  ~CCameraList();
  CCameraList(const CCameraList&) = delete;
  CCameraList& operator=(const CCameraList&) = delete;

  CCameraView* Add(CCameraViewSystem* system, CCameraDefinition* definition, int cameraId,
                   const CLatLonAlt* position, std::uint32_t targetId);
  bool Remove(int cameraId);
  bool SelectByGuid(const GUID& guid);
  bool SelectById(int cameraId);
  CCameraView* FindById(int cameraId);
  CCameraView* FindByTarget(std::uint32_t objectId);
  bool NextPrevious(bool forward);
  CCameraView* Current() {
    return current >= 0 && current < static_cast<int>(views.size()) ? views[static_cast<std::size_t>(current)] : nullptr;
  }

  std::uint32_t flags = 1;
  int category;
  std::string title;
  int current = 0;
  std::vector<CCameraView*> views;
};

class CCameraCategoryList {
 public:
  CCameraCategoryList();
  CCameraView* AddCamera(CCameraViewSystem* system, CCameraDefinition* definition, int cameraId,
                         const CLatLonAlt* position, std::uint32_t targetId);
  void RemoveCamera(int cameraId);
  bool SelectByGuid(const GUID& guid);
  bool SelectById(int cameraId);
  CCameraView* FindById(int cameraId);
  CCameraView* FindByGuid(const GUID& guid);
  CCameraView* NextPreviousCategory(bool forward);
  CCameraView* Current();

  CCameraViewSystem* owner = nullptr;
  int current = 0;
  std::vector<std::unique_ptr<CCameraList>> lists;
};

struct CDelayLoad {
  GUID guid{};
  std::string title;
  std::unique_ptr<std::string> secondary;
  int attemptsLeft = CAMERA_DELAY_ATTEMPTS;
  // True when done (selected or given up).
  bool AttemptToSelect(CCameraViewSystem* system);
};

class CCameraViewSystem final : public ICameraViewSystem {
 public:
  explicit CCameraViewSystem(AWIND* window);
  ~CCameraViewSystem();

  // ---- slots ----
  void Release() override { delete this; }
  int IsCockpitView() override;
  int IsCockpitViewStraight() override;
  int IsVirtualCockpitView() override;
  bool IsOrthogonalView() override;
  int GetShowWeather() override;
  void GetEyeLatLonAlt(LATLONALT* out) override;
  void GetEyeLatLonAltDegrees(LLAF64* out) override;
  void GetTargetLatLonAltDegrees(LLAF64* out) override;
  double GetEyeAltitude() override { return eye.m_dAlt; }
  int GetClipMode() override;
  void GetPitchBankHeadingDegrees(PBHF32* out) override;
  void GetViewDirectionDegrees(PBHF32* out) override;
  void GetXYZMeters(XYZF32* out) override;
  float GetChaseDistanceInMeters() override;
  float GetChaseAltitudeInMeters() override;
  std::uint32_t GetTargetId() override;
  float GetZoom() override;
  int GetShowLensFlare() override;
  const GUID* GetCameraGuid() override;
  void GetViewMatrix(MATRIXF32* matrix) override { *matrix = viewMatrix; }
  const XYZF64* GetEyeVelocity() override { return &eyeVelocity; }
  int SelectCameraByGuid(const GUID& guid) override;
  int SetEyeLatLonAltDegrees(const LLAF64* eye) override;
  int SetTargetLatLonAltDegrees(const LLAF64* target) override;
  void SetPitchBankHeadingDegrees(const PBHF32* pbh) override;
  void SetBiasPitchBankHeadingDegrees(const PBHF32* pbh) override;
  void SetXYZMeters(float x, float y, float z) override;
  bool SetChaseDistanceInMeters(float meters) override;
  bool SetChaseAltitudeInMeters(float meters) override;
  void SetZoom(float zoom) override;
  int HitTestBegin(int, int) override {
    if (mouse) mouse->hit_test_begin();
    return 0;
  }
  int HitTestEnd() override {
    if (mouse) mouse->hit_test_end();
    return 0;
  }
  int ContextMenuInit(std::uint32_t menu) override;
  void SetParameters(std::uint32_t first, std::uint32_t second) override {
    parameters[0] = first;
    parameters[1] = second;
  }
  void GetParameters(std::uint32_t* first, std::uint32_t* second) override {
    if (first) *first = parameters[0];
    if (second) *second = parameters[1];
  }

  // ---- the render step ----
  void ComputeCameraView(AWIND* window, int flags) override;
  void SetRendering(bool on) override { rendering = on; }
  bool GetCurrentDefinition(CAMERA_DEFINITION_INFO* out) override;
  void GetEye(CAMERA_EYE* out) override;
  void GetViewEye(CAMERA_EYE* out) override;
  void SetViewEye(const CAMERA_EYE* in) override;
  void GetEyeOffsets(XYZF64* viewOffset, XYZF64* referenceOffset) override;
  void ComputeMirror(float planeAltitude, CAMERA_EYE* eye, MATRIXF32* matrix, float clipPlane[4]) override;
  void ComputeShadowLight(const LATLONALT* centre, float radius, MATRIXF32* matrix, float* range,
                          float* shadowRadius) override;
  void SetCheckMarks() override;
  int SelectCameraById(int id) override;
  int CurrentCameraId() override { return lists.Current() ? lists.Current()->cameraId : 0; }
  void SimObjectLoad() override;
  void AddCamera(CCameraDefinition* definition, int id, const CLatLonAlt* position, std::uint32_t objectId) override;
  void RemoveCamera(int id) override;

  // ---- further operations ----
  void AddCameraDefinition(CCameraDefinition* definition);
  CCameraView* GetCurrentCameraView() { return lists.Current(); }
  void CameraViewChanged();
  int SetViewMode(int mode);
  int SelectCameraByGuidAndTitle(const GUID& guid, const char* title, const char* secondary);
  void CockpitViewReset(const GUID& guid, bool reset);
  void SetGenModel(CCameraView* view);
  double GetGroundElevation(const CLatLonAlt& at, std::uint32_t nextFrame);
  const MATRIXF32& GetReflectionView(float plane, CLatLonAlt* eyeOut, CPitchBankHeading* pbhOut, float clip[4]);
  void SetEyePosition(const CLatLonAlt& newEye);
  void ResetChangeTime(CCameraView* view);
  void SetZoomForGuid(const GUID& guid, float zoom);
  // A view event of the key-press chain: handled here or passed on to the
  // current camera.
  void KeypressProcess(CONTROLS_ACTION_RECORD* event);
  // Notes a view event for the hold time of its run of repeats.
  void KeyRunNote();

  int constructing = 1;
  AWIND* window;
  CCameraCategoryList lists;
  CLatLonAlt eye{};
  XYZF64 eyeVelocity{};
  CPitchBankHeading attitude{};
  float changeTime = 4.0f;
  std::uint8_t cameraComputed = 0;
  std::uint8_t reflectionComputed = 0;
  std::uint8_t shadowComputed = 0;
  std::uint8_t previousTransition = 0, transition = 0;
  std::uint8_t panelsAllowed = 1;
  std::uint8_t rendering = 0;
  const MATRIXF32* biasMatrix = nullptr;
  MATRIXF32 viewMatrix{};
  MATRIXF32 reflectionMatrix{};
  MATRIXF32 shadowMatrix{};
  std::uint32_t groundFrame = 0;
  double groundElevation = 0.0;
  bool groundQueried = false;
  int currentId = 0, previousId = 0;
  std::uint32_t parameters[2] = {0, 0};
  std::unique_ptr<CDelayLoad> pending;
  std::unique_ptr<VIEW_MOUSE_DATA> mouse;
  // The run of repeated view events: its start, its last event and the
  // time it has been held.
  bool keyRunActive = false;
  double keyRunStart = 0.0, keyLastEventTime = 0.0, keyHoldTime = 0.0;

 private:
  bool refuseWhileRendering(const char* message);
};

// The camera systems' install: the view services' camera entries, the
// window services' camera context menu and the model viewer's camera slot.
void camera_views_install();
// Makes the camera system of a 3-D view.
ICameraViewSystem* camera_view_system_create(AWIND* window);
// Once per frame before the windows draw: view linking.
void camera_update_links();
