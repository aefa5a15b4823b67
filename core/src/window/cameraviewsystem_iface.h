// The camera system of a 3-D view: the operations other code (client
// programs, missions, panels) calls in slot order, then what the window list
// and the render step use each frame. Every 3-D view owns one.
#pragma once

#include <cstdint>

#include "core/src/api/latlonalt.h"
#include "core/src/libraries/math/matrix.h"
#include "core/src/platform/com/comtypes.h"

struct AWIND;
class CCameraDefinition;

// Camera definition values the view code reads.
constexpr int CAMERA_CATEGORY_COCKPIT = 0;
constexpr int CAMERA_ORIGIN_COCKPIT = 1;
constexpr int CAMERA_ORIGIN_VIRTUAL_COCKPIT = 2;
constexpr int CAMERA_SNAP_ORTHOGONAL = 4;

struct CAMERA_DEFINITION_INFO {
  int category;
  int origin;
  int snapPbhAdjust;
  XYZF64 initialOffset;  // metres, body axes
};

// The eye of a camera: latitude and longitude in radians, altitude in
// metres, attitude as 32-bit angles.
struct CAMERA_EYE {
  double lat;
  double lon;
  double alt;
  PBH32 pbh;
};

class ICameraViewSystem {
 public:
  // Slot 0 is the deleting destructor: Release.
  virtual void Release() = 0;
  virtual int IsCockpitView() = 0;
  virtual int IsCockpitViewStraight() = 0;
  virtual int IsVirtualCockpitView() = 0;
  virtual bool IsOrthogonalView() = 0;
  virtual int GetShowWeather() = 0;
  virtual void GetEyeLatLonAlt(LATLONALT* out) = 0;
  virtual void GetEyeLatLonAltDegrees(LLAF64* out) = 0;
  virtual void GetTargetLatLonAltDegrees(LLAF64* out) = 0;
  virtual double GetEyeAltitude() = 0;
  virtual int GetClipMode() = 0;
  virtual void GetPitchBankHeadingDegrees(PBHF32* out) = 0;
  virtual void GetViewDirectionDegrees(PBHF32* out) = 0;
  virtual void GetXYZMeters(XYZF32* out) = 0;
  virtual float GetChaseDistanceInMeters() = 0;
  virtual float GetChaseAltitudeInMeters() = 0;
  virtual std::uint32_t GetTargetId() = 0;
  virtual float GetZoom() = 0;
  virtual int GetShowLensFlare() = 0;
  virtual const GUID* GetCameraGuid() = 0;
  virtual void GetViewMatrix(MATRIXF32* matrix) = 0;
  virtual const XYZF64* GetEyeVelocity() = 0;
  // Non-zero after switching to the first camera of that definition.
  virtual int SelectCameraByGuid(const GUID& guid) = 0;
  virtual int SetEyeLatLonAltDegrees(const LLAF64* eye) = 0;
  virtual int SetTargetLatLonAltDegrees(const LLAF64* target) = 0;
  virtual void SetPitchBankHeadingDegrees(const PBHF32* pbh) = 0;
  virtual void SetBiasPitchBankHeadingDegrees(const PBHF32* pbh) = 0;
  virtual void SetXYZMeters(float x, float y, float z) = 0;
  virtual bool SetChaseDistanceInMeters(float meters) = 0;
  virtual bool SetChaseAltitudeInMeters(float meters) = 0;
  virtual void SetZoom(float zoom) = 0;
  virtual int HitTestBegin(int x, int y) = 0;
  virtual int HitTestEnd() = 0;
  // Fills the view's context menu (an XUI menu handle); the category count.
  virtual int ContextMenuInit(std::uint32_t menu) = 0;
  virtual void SetParameters(std::uint32_t first, std::uint32_t second) = 0;
  virtual void GetParameters(std::uint32_t* first, std::uint32_t* second) = 0;

  // ---- what the window list and the render step use ------------------------
  virtual void ComputeCameraView(AWIND* window, int flags) = 0;
  // While rendering, the setters and camera changes refuse.
  virtual void SetRendering(bool rendering) = 0;
  // False when there is no current camera.
  virtual bool GetCurrentDefinition(CAMERA_DEFINITION_INFO* out) = 0;
  virtual void GetEye(CAMERA_EYE* eye) = 0;
  // The current camera view's eye (the mirror pass overwrites it).
  virtual void GetViewEye(CAMERA_EYE* eye) = 0;
  virtual void SetViewEye(const CAMERA_EYE* eye) = 0;
  // The camera view's eye offset and the user's reference eye offset, metres.
  virtual void GetEyeOffsets(XYZF64* viewOffset, XYZF64* referenceOffset) = 0;
  // The mirrored eye, attitude, view matrix and clip plane for a water plane.
  virtual void ComputeMirror(float planeAltitude, CAMERA_EYE* eye, MATRIXF32* matrix, float clipPlane[4]) = 0;
  // The sun camera of the shadow pass for an eye and a radius.
  virtual void ComputeShadowLight(const LATLONALT* eye, float radius, MATRIXF32* matrix, float* range,
                                  float* shadowRadius) = 0;
  // Moves the camera menus' check marks to the current camera.
  virtual void SetCheckMarks() = 0;
  // Non-zero after switching to the camera with that id.
  virtual int SelectCameraById(int id) = 0;
  // The id of the current camera view (0 without one).
  virtual int CurrentCameraId() = 0;
  virtual void SimObjectLoad() = 0;
  // A definition or instance announced or withdrawn.
  virtual void AddCamera(CCameraDefinition* definition, int id, const CLatLonAlt* position, std::uint32_t objectId) = 0;
  virtual void RemoveCamera(int id) = 0;

 protected:
  ~ICameraViewSystem() = default;
};
