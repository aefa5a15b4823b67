// The camera view's answer to the view events its system forwards: zoom
// steps, snapping and panning the view direction, eyepoint offsets, chase
// distance, controller axes and the two free cameras.
#include <algorithm>
#include <cmath>

#include "core/src/api/debugr.h"
#include "core/src/controls/controls_iface.h"
#include "core/src/controls/controls_services.h"
#include "core/src/window/camera/cameradefsystem.h"
#include "core/src/window/camera/cameraviews.h"

namespace {

OZV_DBG_OBJ(0);

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// The ids without a token.
constexpr std::uint32_t KEY_VIEW2_DIRECTION_SET = 65711;
constexpr std::uint32_t KEY_VIEW2_ZOOM_SET = 65712;
constexpr std::uint32_t KEY_MAP_ZOOM_SET = 65713;
constexpr std::uint32_t KEY_VIEW_DIRECTION_SET = 65784;

// A repeated key event arriving within this gap continues its run.
constexpr double kRunMinGap = 0.4;
constexpr double kRunFrameSlack = 0.05;

// The free cameras take controller axes as eye rates.
constexpr GUID kFreeCameraA = {0x9e936eec, 0x3302, 0x41cf, {0x83, 0xb8, 0x17, 0x9f, 0x89, 0x2c, 0x0e, 0xfd}};
constexpr GUID kFreeCameraB = {0x56139905, 0x4394, 0x4718, {0xa3, 0x5e, 0x0d, 0xc5, 0xe9, 0x84, 0xd9, 0x49}};

// Default view directions in degrees: pitch (positive looks down), bank, heading.
constexpr float kDefaultDirections[24][3] = {
    {0, 0, 0},    {0, 0, 45},    {0, 0, 90},    {0, 0, 135},  {0, 0, 180},   {0, 0, 225},
    {0, 0, 270},  {0, 0, 315},   {90, 0, 0},    {-45, 0, 0},  {-45, 0, 45},  {-45, 0, 90},
    {-45, 0, 135}, {-45, 0, 180}, {-45, 0, 225}, {-45, 0, 270}, {-45, 0, 315}, {-90, 0, 0},
    {45, 0, 45},  {45, 0, 90},   {45, 0, 135},  {45, 0, 225}, {45, 0, 270},  {45, 0, 315}};

bool controller_camera_flag() {
  return g_ControlsServices.JoystickCameraFlag && g_ControlsServices.JoystickCameraFlag() != 0;
}

std::int32_t signed_value(const CONTROLS_ACTION_RECORD* e) { return static_cast<std::int32_t>(e->data & 0xFFFFFFFFu); }

// The direction actions' snap entries for a chase camera, which looks back
// at its target.
constexpr int kChaseSnap[8] = {4, 3, 2, 1, 0, 7, 6, 5};

}  // namespace

void camera_view_directions_default() {
  CAMERA_GLOBALS& g = camera_globals();
  for (int i = 0; i < 24; ++i) {
    const PBHF32 d{kDefaultDirections[i][0], kDefaultDirections[i][1], kDefaultDirections[i][2]};
    g.viewDirections[i].SetFromDegrees(&d);
  }
}

bool CCameraView::IsFreeCamera() const {
  return definition && (definition->guid == kFreeCameraA || definition->guid == kFreeCameraB);
}

bool CCameraView::Orthogonal() const { return definition && definition->snapPbhAdjust == CAMERA_PBH_ORTHOGONAL; }

void CCameraView::SnapTo(int entry) {
  if (Orthogonal()) return;
  viewDirection = camera_globals().viewDirections[entry];
}

void CCameraView::SnapForward() { SnapTo(chase ? 4 : 0); }
void CCameraView::SnapRear() { SnapTo(chase ? 0 : 4); }

void CCameraView::SetViewDirection(int index) {
  if (Orthogonal()) return;
  if (index < 0 || index > 23) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "CCameraView::SetViewDirection does not support this VIEW_MODE!");
    return;
  }
  if (chase && index < 8) index = kChaseSnap[index];
  viewDirection = camera_globals().viewDirections[index];
}

double CCameraView::PanScale() const {
  const double hold = owner ? owner->keyHoldTime : 0.0;
  double s = definition->panAcceleratorTime != 0.0f ? hold / definition->panAcceleratorTime : 1.0;
  if (definition->zoomPanScalar != 0.0f && zoom != 0.0f) s *= definition->zoomPanScalar / zoom;
  return s;
}

void CCameraView::PanPitch(int sign) {
  const double dt = camera_frame_time();
  if (chase) {
    const float next = static_cast<float>(chase->altitude + sign * dt * definition->pitchPanRate * 64.0);
    if (CCameraChase::AltitudeBoundsCheck(next)) chase->altitude = next;
    return;
  }
  // Pan up looks up: pitch is positive looking down.
  const float step = static_cast<float>(-sign * dt * PanScale() * definition->pitchPanRate);
  viewDirection.AddPitchLimit(step);
}

void CCameraView::PanHeading(int sign) {
  const float step = static_cast<float>(sign * camera_frame_time() * PanScale() * definition->headingPanRate);
  viewDirection.AddHeading(step);
}

void CCameraView::DirectionAction(int action, int adjust) {
  if (adjust == CAMERA_PBH_ORDINAL) {
    SnapTo(chase ? kChaseSnap[action] : action);
    return;
  }
  if (adjust != CAMERA_PBH_SWIVEL) return;
  // Pitch part: +1 up, -1 down; heading part: +1 right, -1 left.
  static constexpr int kPitch[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  static constexpr int kHeading[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  if (kPitch[action]) PanPitch(kPitch[action]);
  if (kHeading[action]) PanHeading(kHeading[action]);
}

float CCameraView::EyepointStep() const {
  const double hold = owner ? owner->keyHoldTime : 0.0;
  const double step = definition->xyzRate * (definition->xyzAcceleratorTime != 0.0f
                                                 ? hold / definition->xyzAcceleratorTime
                                                 : camera_frame_time());
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "\nXyzRates %f, %f, %f", static_cast<double>(definition->xyzRate),
            static_cast<double>(definition->xyzAcceleratorTime), step);
  return static_cast<float>(step);
}

void CCameraView::AdjustViewBias(int direction) {
  if (direction == 0) {
    eyepointOffset[0] = eyepointOffset[1] = eyepointOffset[2] = 0.0f;
    return;
  }
  // direction -> axis (0 x, 1 y, 2 z) and sign
  static constexpr int kAxis[7] = {0, 2, 2, 0, 0, 1, 1};
  static constexpr int kSign[7] = {0, 1, -1, -1, 1, 1, -1};
  if (direction < 0 || direction > 6) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Bad direction passed to CCameraView::AdjustViewBias");
    return;
  }
  float& v = eyepointOffset[kAxis[direction]];
  v += kSign[direction] * EyepointStep();
  v = kSign[direction] > 0 ? std::min(v, 100.0f) : std::max(v, -100.0f);
}

void CCameraView::ChaseDistanceStep(int sign) {
  if (!chase) return;
  const float next =
      static_cast<float>(chase->distance + sign * camera_frame_time() * PanScale() * definition->chaseDistanceRate);
  if (CCameraChase::DistanceBoundsCheck(next)) chase->distance = next;
}

void CCameraView::SetAdjustablePitchBankHeading(int axis, std::int32_t value) {
  if (definition->snapPbhAdjust != CAMERA_PBH_SWIVEL && definition->panPbhAdjust != CAMERA_PBH_SWIVEL) return;
  if (axis < 1 || axis > 3) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Bad AXIS index passed to CCameraView::SetAdjustablePitchBankHeading");
    return;
  }
  const double b = std::clamp(value * 2.0 * 0.0054931640625, -180.0, 180.0);
  const double c = b / 2.0;
  if (IsFreeCamera() && controller_camera_flag()) {
    // Radians per frame from half the deflection in degrees: a slow drift.
    const float step = static_cast<float>(c * camera_frame_time() / 100.0);
    if (axis == 1) viewDirection.AddPitchLimit(step);
    if (axis == 2) viewDirection.AddBank(step);
    if (axis == 3) viewDirection.AddHeading(step);
    return;
  }
  switch (axis) {
    case 1:
      if (chase)
        chase->SetAltitudeInMeters(static_cast<float>(b * chase->distance / 180.0));
      else
        viewDirection.SetPitch(static_cast<float>(c * kDegToRad));
      break;
    case 2:
      viewDirection.SetBank(static_cast<float>(b * kDegToRad));
      break;
    default:
      viewDirection.SetHeading(static_cast<float>(-b * kDegToRad));
      break;
  }
}

void CCameraView::ZoomStep(bool up) {
  const CZoomTable* table = definition->zoomTable;
  if (!table) return;
  float best = zoomTarget;
  bool found = false;
  for (int i = 0; i < table->Count(); ++i) {
    const float s = table->Step(i);
    if (up && s > zoomTarget && (!found || s < best)) best = s, found = true;
    if (!up && s < zoomTarget && (!found || s > best)) best = s, found = true;
  }
  if (found) SetZoom(best, 1);
}

void CCameraView::KeypressProcess(CONTROLS_ACTION_RECORD* event) {
  if (!event || !definition) return;
  const std::uint64_t value = event->data;
  const int snapAdjust = definition->snapPbhAdjust;
  const int panAdjust = definition->panPbhAdjust;
  const std::uint32_t id = event->event_code;

  if (id >= KEY_VIEW_FORWARD && id <= KEY_VIEW_FORWARD_LEFT) {
    DirectionAction(static_cast<int>(id - KEY_VIEW_FORWARD), snapAdjust);
    return;
  }
  if (id >= KEY_VIEW_FORWARD_UP && id <= KEY_VIEW_UP) {
    SnapTo(9 + static_cast<int>(id - KEY_VIEW_FORWARD_UP));
    return;
  }
  if (id >= KEY_VIEW_AUX_00 && id <= KEY_VIEW_AUX_05) {
    SnapTo(18 + static_cast<int>(id - KEY_VIEW_AUX_00));
    return;
  }
  switch (id) {
    case KEY_ZOOM_1X:
      SetZoom(definition->initialZoom, 0);
      // Plus and minus zoom the 3-D view again.
      if (g_ControlsServices.SelectStateSet) g_ControlsServices.SelectStateSet(2);
      return;
    case KEY_ZOOM_IN:
    case KEY_ZOOM_MINUS:
      ZoomStep(false);
      return;
    case KEY_ZOOM_OUT:
    case KEY_ZOOM_PLUS:
      ZoomStep(true);
      return;
    case KEY_ZOOM_IN_FINE:
    case KEY_MAP_ZOOM_FINE_IN:
      SetZoom(zoomTarget * 1.0025f, 1);
      return;
    case KEY_ZOOM_OUT_FINE:
    case KEY_MAP_ZOOM_FINE_OUT:
      SetZoom(zoomTarget * 0.9975f, 1);
      return;
    case KEY_VIEW_ZOOM_SET:
    case KEY_VIEW2_ZOOM_SET:
      SetZoom(static_cast<float>(static_cast<double>(value) / 64.0), 0);
      return;
    case KEY_MAP_ZOOM_SET:
      SetZoom(static_cast<float>(value), 0);
      return;
    case KEY_PAN_UP:
      DirectionAction(0, panAdjust);
      return;
    case KEY_PAN_RIGHT:
      DirectionAction(2, panAdjust);
      return;
    case KEY_PAN_DOWN:
      DirectionAction(4, panAdjust);
      return;
    case KEY_PAN_LEFT:
      DirectionAction(6, panAdjust);
      return;
    case KEY_PAN_RIGHT_UP:
      DirectionAction(1, panAdjust);
      return;
    case KEY_PAN_RIGHT_DOWN:
      DirectionAction(3, panAdjust);
      return;
    case KEY_PAN_LEFT_DOWN:
      DirectionAction(5, panAdjust);
      return;
    case KEY_PAN_LEFT_UP:
      DirectionAction(7, panAdjust);
      return;
    case KEY_VIEW_DOWN:
      SnapTo(8);
      return;
    case KEY_VIEW1_DIRECTION_SET:
    case KEY_VIEW2_DIRECTION_SET:
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Are these key events still needed?");
      if (value == 0) SnapForward();
      if (value == 1) SnapTo(2);
      if (value == 2) SnapRear();
      if (value == 3) SnapTo(6);
      return;
    case KEY_VIEW_DIRECTION_SET:
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "KEY_VIEW_DIRECTION_SET is an obsolete Keycode");
      SetViewDirection(value > 23 ? 24 : static_cast<int>(value));
      return;
    case KEY_SNAP_VIEW: {
      // Eight sectors of 45 degrees centred on the directions.
      const int sector = value > 337 ? 0 : static_cast<int>((value + 22) / 45);
      SnapTo(chase ? kChaseSnap[sector] : sector);
      return;
    }
    case KEY_PAN_VIEW: {
      if (static_cast<std::int32_t>(value & 0xFFFFFFFFu) == -1) {
        if (!definition->panPbhReturn) return;
        if (panAdjust == CAMERA_PBH_ORDINAL)
          SnapForward();
        else if (!Orthogonal())
          viewDirection = CPitchBankHeading{};
        return;
      }
      if (value <= 315 && value % 45 == 0) DirectionAction(static_cast<int>(value / 45), panAdjust);
      return;
    }
    case KEY_VIEW_RESET:
      if (!definition->snapPbhReturn) return;
      if (snapAdjust == CAMERA_PBH_ORDINAL)
        SnapForward();
      else if (!Orthogonal())
        viewDirection = CPitchBankHeading{};
      return;
    case KEY_PAN_RESET:
    case KEY_PAN_RESET_COCKPIT:
      if (!Orthogonal()) viewDirection = CPitchBankHeading{};
      return;
    case KEY_PAN_TILT_LEFT:
    case KEY_PAN_TILT_RIGHT:
      if (panAdjust == CAMERA_PBH_SWIVEL) {
        const float step = static_cast<float>(camera_frame_time() * definition->pitchPanRate);
        viewDirection.AddBank(id == KEY_PAN_TILT_LEFT ? -step : step);
      }
      return;
    case KEY_VIEW_ALWAYS_PAN_UP:
      PanPitch(1);
      return;
    case KEY_VIEW_ALWAYS_PAN_DOWN:
      PanPitch(-1);
      return;
    case KEY_VIEW_TRACK_PAN_TOGGLE:
      if (definition->category == CAMERA_CATEGORY_TOWER &&
          (snapAdjust == CAMERA_PBH_SWIVEL || panAdjust == CAMERA_PBH_SWIVEL)) {
        freePan = freePan ? 0 : 1;
        trackBlendTime = 4.0f;
      }
      return;
    case KEY_AXIS_PAN_PITCH:
      SetAdjustablePitchBankHeading(1, signed_value(event));
      return;
    case KEY_AXIS_PAN_TILT:
      SetAdjustablePitchBankHeading(2, signed_value(event));
      return;
    case KEY_AXIS_PAN_HEADING:
      SetAdjustablePitchBankHeading(3, signed_value(event));
      return;
    case KEY_AXIS_ELEVATOR_SET:
    case KEY_AXIS_AILERONS_SET:
    case KEY_AXIS_RUDDER_SET: {
      if (!IsFreeCamera() || !controller_camera_flag()) return;
      const double v = signed_value(event) / 16383.0;
      if (id == KEY_AXIS_ELEVATOR_SET) eyeRates.z = v * 40.0;
      if (id == KEY_AXIS_AILERONS_SET) eyeRates.x = v * -40.0;
      if (id == KEY_AXIS_RUDDER_SET) eyeRates.y = v * 20.0;
      // The free camera took the stick: the aircraft must not see it.
      event->data = 0;
      return;
    }
    case KEY_EYEPOINT_UP:
      if (definition->xyzAdjust) AdjustViewBias(5);
      return;
    case KEY_EYEPOINT_DOWN:
      if (definition->xyzAdjust) AdjustViewBias(6);
      return;
    case KEY_EYEPOINT_RIGHT:
      if (definition->xyzAdjust) AdjustViewBias(4);
      return;
    case KEY_EYEPOINT_LEFT:
      if (definition->xyzAdjust) AdjustViewBias(3);
      return;
    case KEY_EYEPOINT_FORWARD:
      if (definition->xyzAdjust) AdjustViewBias(1);
      return;
    case KEY_EYEPOINT_BACK:
      if (definition->xyzAdjust) AdjustViewBias(2);
      return;
    case KEY_EYEPOINT_RESET:
      if (chase) {
        chase->altitude = 1.0f;
        chase->lastUserParameter = 0.0f;
      }
      AdjustViewBias(0);
      if (definition->category == CAMERA_CATEGORY_TOWER &&
          (snapAdjust == CAMERA_PBH_SWIVEL || panAdjust == CAMERA_PBH_SWIVEL)) {
        TrackTarget();
        viewDirection = attitude;
      } else {
        viewDirection = CPitchBankHeading{};
      }
      return;
    case KEY_VIEW_CHASE_DISTANCE_ADD:
      ChaseDistanceStep(1);
      return;
    case KEY_VIEW_CHASE_DISTANCE_SUB:
      ChaseDistanceStep(-1);
      return;
    default:
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "CCameraView does not support this key event");
      return;
  }
}

void CCameraViewSystem::KeyRunNote() {
  const double now = camera_real_time();
  const double gap = std::max(camera_frame_time() + kRunFrameSlack, kRunMinGap);
  if (!keyRunActive || now - keyLastEventTime > gap) {
    keyRunActive = true;
    keyRunStart = now;
  }
  keyLastEventTime = now;
  keyHoldTime = now - keyRunStart;
}
