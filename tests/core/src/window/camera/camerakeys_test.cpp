#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/src/controls/controls_iface.h"
#include "tests/core/src/window/camera/cameraviews_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using namespace camview_test;
using ozv_test::ExpectReports;

double& real_now() {
  static double t = 0.0;
  return t;
}

class CameraKeysTest : public CameraViewTest {
 protected:
  void SetUp() override {
    CameraViewTest::SetUp();
    real_now() = 100.0;
    camera_time().realTime = [] { return real_now(); };
    camera_view_directions_default();
  }

  // A camera view of a fresh definition shaped by `fill`.
  template <class Fill>
  CCameraView* camera(Fill fill) {
    ++next;
    const std::string title = "Keys " + std::to_string(next);
    CCameraDefinition* d = define(title.c_str(), next, fill);
    CCameraViewSystem* s = loose_system(&window);
    EXPECT_TRUE(s->SelectCameraByGuid(d->guid));
    return s->GetCurrentCameraView();
  }
  CCameraView* camera() { return camera([](CCameraDefinition*) {}); }

  // Sends one event as the system forwards it: the run is noted first.
  static std::uint64_t send(CCameraView* v, std::uint32_t id, std::uint64_t value = 0) {
    CONTROLS_ACTION_RECORD e{id, 0, 0, value, nullptr, nullptr, nullptr};
    v->owner->KeyRunNote();
    v->KeypressProcess(&e);
    return e.data;
  }
  static bool same(const CPitchBankHeading& a, const CPitchBankHeading& b) {
    return std::fabs(a.m_fPitch - b.m_fPitch) < 1e-5f && std::fabs(a.m_fBank - b.m_fBank) < 1e-5f &&
           std::fabs(a.m_fHeading - b.m_fHeading) < 1e-5f;
  }
  static const CPitchBankHeading& entry(int i) { return camera_globals().viewDirections[i]; }

  AWIND window{};
  std::uint32_t next = 40;
};

void chase_track(CCameraDefinition* d) { d->SetTrack(CAMERA_TRACK_FLAT_CHASE); }

TEST_F(CameraKeysTest, ZoomStepsGoToTheNeighbouringTableStepAndStopAtTheEnds) {
  CCameraView* v = camera([](CCameraDefinition* d) {
    auto* table = new CZoomTable;
    for (float s : {0.5f, 1.0f, 2.0f, 4.0f}) table->Add(s);
    d->zoomTable = table;
  });
  struct Case {
    float target;
    std::uint32_t event;
    float expected;
  } cases[] = {
      {4.0f, KEY_ZOOM_OUT, 4.0f}, {0.5f, KEY_ZOOM_IN, 0.5f},   {1.5f, KEY_ZOOM_IN, 1.0f},
      {1.5f, KEY_ZOOM_OUT, 2.0f}, {1.5f, KEY_ZOOM_MINUS, 1.0f}, {1.5f, KEY_ZOOM_PLUS, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    v->zoomTarget = c.target;
    send(v, c.event);
    EXPECT_FLOAT_EQ(v->zoomTarget, c.expected);
  }
}

TEST_F(CameraKeysTest, SnapsPickTheirTableEntryAndChaseCamerasLookBack) {
  CCameraView* plain = camera([](CCameraDefinition* d) { d->SetSnapPbhAdjust(CAMERA_PBH_ORDINAL); });
  CCameraView* chase = camera([](CCameraDefinition* d) {
    d->SetSnapPbhAdjust(CAMERA_PBH_ORDINAL);
    chase_track(d);
  });
  ASSERT_NE(chase->chase, nullptr);
  struct Case {
    std::uint32_t event;
    std::uint64_t value;
    int plainEntry, chaseEntry;
  } cases[] = {
      {KEY_SNAP_VIEW, 22, 0, 4},  {KEY_SNAP_VIEW, 23, 1, 3},   {KEY_SNAP_VIEW, 337, 7, 5},
      {KEY_SNAP_VIEW, 338, 0, 4}, {KEY_SNAP_VIEW, 180, 4, 0},  {KEY_VIEW_DOWN, 0, 8, 8},
      {KEY_VIEW_REAR_LEFT, 0, 5, 7}, {KEY_VIEW_AUX_02, 0, 20, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.event << " " << c.value);
    send(plain, c.event, c.value);
    send(chase, c.event, c.value);
    EXPECT_TRUE(same(plain->viewDirection, entry(c.plainEntry)));
    EXPECT_TRUE(same(chase->viewDirection, entry(c.chaseEntry)));
  }
}

TEST_F(CameraKeysTest, OrthogonalCamerasAndOddPanValuesKeepTheDirection) {
  CCameraView* ortho = camera([](CCameraDefinition* d) { d->SetSnapPbhAdjust(CAMERA_PBH_ORTHOGONAL); });
  CCameraView* swivel = camera([](CCameraDefinition* d) { d->SetPanPbhAdjust(CAMERA_PBH_SWIVEL); });
  send(ortho, KEY_SNAP_VIEW, 90);
  send(ortho, KEY_VIEW_DOWN);
  ortho->SetViewDirection(3);
  EXPECT_TRUE(same(ortho->viewDirection, CPitchBankHeading{}));
  send(swivel, KEY_PAN_VIEW, 44);
  EXPECT_TRUE(same(swivel->viewDirection, CPitchBankHeading{}));
}

TEST_F(CameraKeysTest, PanStepsGrowWithTheHoldTimeOfTheirRun) {
  test_clock().frame = 0.1;
  CCameraView* v = camera([](CCameraDefinition* d) {
    d->SetPanPbhAdjust(CAMERA_PBH_SWIVEL);
    d->panAcceleratorTime = 1.0f;
    d->headingPanRate = 1.0f;
  });
  send(v, KEY_PAN_RIGHT);
  EXPECT_FLOAT_EQ(v->viewDirection.m_fHeading, 0.0f);  // held for no time yet
  real_now() += 0.2;
  send(v, KEY_PAN_RIGHT);
  EXPECT_NEAR(v->viewDirection.m_fHeading, 0.1 * 0.2, 1e-5);
  real_now() += 5.0;  // a long gap starts a new run
  send(v, KEY_PAN_LEFT);
  EXPECT_NEAR(v->viewDirection.m_fHeading, 0.1 * 0.2, 1e-5);
}

TEST_F(CameraKeysTest, EyepointStepsStopAtOneHundredMetres) {
  test_clock().frame = 1.0;
  CCameraView* v = camera([](CCameraDefinition* d) {
    d->xyzAdjust = 1;
    d->xyzRate = 0.5f;
    d->xyzAcceleratorTime = 0.0f;
  });
  struct Case {
    std::uint32_t event;
    int axis;
    float start, expected;
  } cases[] = {
      {KEY_EYEPOINT_UP, 1, 99.9f, 100.0f},       {KEY_EYEPOINT_DOWN, 1, -99.9f, -100.0f},
      {KEY_EYEPOINT_RIGHT, 0, 1.0f, 1.5f},       {KEY_EYEPOINT_LEFT, 0, 1.0f, 0.5f},
      {KEY_EYEPOINT_FORWARD, 2, 1.0f, 1.5f},     {KEY_EYEPOINT_BACK, 2, 1.0f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    v->eyepointOffset[c.axis] = c.start;
    send(v, c.event);
    EXPECT_FLOAT_EQ(v->eyepointOffset[c.axis], c.expected);
  }
  send(v, KEY_EYEPOINT_RESET);
  for (float o : v->eyepointOffset) EXPECT_EQ(o, 0.0f);
}

TEST_F(CameraKeysTest, AChaseDistanceBeyondItsBoundIsRefused) {
  test_clock().frame = 1.0;
  CCameraView* v = camera([](CCameraDefinition* d) {
    chase_track(d);
    d->panAcceleratorTime = 0.0f;
    d->chaseDistanceRate = 10.0f;
  });
  ASSERT_NE(v->chase, nullptr);
  v->chase->distance = 2995.0f;
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "maximum distance"}});
    send(v, KEY_VIEW_CHASE_DISTANCE_ADD);
  }
  EXPECT_FLOAT_EQ(v->chase->distance, 2995.0f);
  send(v, KEY_VIEW_CHASE_DISTANCE_SUB);
  EXPECT_FLOAT_EQ(v->chase->distance, 2985.0f);
}

TEST_F(CameraKeysTest, FreeCamerasTakeTheStickOnlyFromAnXInputPad) {
  static std::uint32_t flag = 0;
  controls->JoystickCameraFlag = [] { return flag; };
  CCameraDefinition* d = defs->Add("Free", GUID{0x9e936eec, 0x3302, 0x41cf, {0x83, 0xb8, 0x17, 0x9f, 0x89, 0x2c, 0x0e, 0xfd}});
  ASSERT_NE(d, nullptr);
  d->SetCategory(CAMERA_CATEGORY_OUTSIDE);
  d->SetOrigin(CAMERA_ORIGIN_CENTER);
  d->SetTrack(CAMERA_TRACK_NONE);
  window_announce_camera(d, d->id, nullptr, INVALID_OBJECT_ID);
  CCameraViewSystem* s = loose_system(&window);
  ASSERT_TRUE(s->SelectCameraByGuid(d->guid));
  CCameraView* v = s->GetCurrentCameraView();
  ASSERT_TRUE(v->IsFreeCamera());
  struct Case {
    std::uint32_t flagValue, event;
    double x, y, z;
    std::uint64_t valueAfter;
  } cases[] = {
      {0, KEY_AXIS_ELEVATOR_SET, 0, 0, 0, 16383},
      {1, KEY_AXIS_ELEVATOR_SET, 0, 0, 40, 0},
      {1, KEY_AXIS_AILERONS_SET, -40, 0, 40, 0},
      {1, KEY_AXIS_RUDDER_SET, -40, 20, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    flag = c.flagValue;
    EXPECT_EQ(send(v, c.event, 16383), c.valueAfter);
    EXPECT_DOUBLE_EQ(v->eyeRates.x, c.x);
    EXPECT_DOUBLE_EQ(v->eyeRates.y, c.y);
    EXPECT_DOUBLE_EQ(v->eyeRates.z, c.z);
  }
  flag = 0;
}

TEST_F(CameraKeysTest, ControllerAxesSetTheDirectionOfSwivelCameras) {
  CCameraView* v = camera([](CCameraDefinition* d) { d->SetPanPbhAdjust(CAMERA_PBH_SWIVEL); });
  send(v, KEY_AXIS_PAN_HEADING, 8192);  // half way right: -90 degrees heading
  EXPECT_NEAR(v->viewDirection.m_fHeading, -kPi / 2, 1e-4);
  send(v, KEY_AXIS_PAN_PITCH, static_cast<std::uint32_t>(-8192));
  EXPECT_NEAR(v->viewDirection.m_fPitch, -kPi / 4, 1e-4);
}

TEST_F(CameraKeysTest, RefusedRequestsReportAndChangeNothing) {
  CCameraView* v = camera();
  ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "does not support this key event"},
                        {DEBUGR_LEVEL_ASSERT, "does not support this VIEW_MODE"},
                        {DEBUGR_LEVEL_ASSERT, "Bad direction passed"},
                        {DEBUGR_LEVEL_ASSERT, "obsolete Keycode"}});
  send(v, KEY_GEAR_TOGGLE);
  v->SetViewDirection(24);
  v->AdjustViewBias(7);
  send(v, 65784, 99);
  EXPECT_TRUE(same(v->viewDirection, CPitchBankHeading{}));
}

}  // namespace
