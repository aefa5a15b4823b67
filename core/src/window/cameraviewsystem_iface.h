// The camera system of a 3-D view as the window list and the render step
// use it. The camera code implements it; until it exists no view has one
// and the render step reports the missing camera system.
#pragma once

#include <cstdint>

#include "core/src/api/latlonalt.h"
#include "core/src/libraries/math/matrix.h"
#include "core/src/platform/com/comtypes.h"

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
  virtual void ComputeCameraView() = 0;
  // While rendering, the setters refuse.
  virtual void SetRendering(bool rendering) = 0;
  // False when the current camera has no definition.
  virtual bool GetCurrentDefinition(CAMERA_DEFINITION_INFO* out) = 0;
  virtual bool IsOrthogonalView() = 0;
  virtual void GetEye(CAMERA_EYE* eye) = 0;
  virtual void GetViewMatrix(MATRIXF32* matrix) = 0;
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
  virtual void SetZoom(float zoom) = 0;
  // Moves the camera menus' check marks to the current camera.
  virtual void SetCheckMarks() = 0;
  // Non-zero after switching to the camera of that definition.
  virtual int SelectCameraByGuid(const GUID& guid) = 0;
  virtual void SimObjectLoad() = 0;
  virtual void Release() = 0;

 protected:
  ~ICameraViewSystem() = default;
};
