#include "core/src/window/camera/cameraviews.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "core/src/platform/input/headtracker.h"
#include "tests/core/src/window/camera/cameraviews_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using namespace camview_test;
using ozv_test::ExpectReports;
using ozv_test::ReportCapture;

// A position object a WorldObject camera can hold.
class PositionObject final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  ULONG refs = 0;
};

class CameraViewComputeTest : public CameraViewTest {
 protected:
  void SetUp() override {
    CameraViewTest::SetUp();
    window.offscreen.dim = IPOINT{400, 300};
  }
  AWIND window{};
};

TEST_F(CameraViewComputeTest, EveryOriginPlacesTheEyeWhereItsSourceIs) {
  const CLatLonAlt aircraft = sim.Position();
  const CLatLonAlt fixed = moved(aircraft, 0, 50, 1000);
  const CLatLonAlt object = moved(aircraft, 300, 20, 0);
  world().tower = true;
  const CLatLonAlt tower = moved(aircraft, -500, 30, 0);
  world().towerDegrees = LLAF64{tower.m_dLat * 180 / kPi, tower.m_dLon * 180 / kPi, tower.m_dAlt};
  static LATLONALTPBH placement{};
  placement.lla = camera_latlonalt(object);
  placement.pbh = PBH32{0, 0, 0x40000000};  // facing east
  scenery->PositionObjectPlacementGet = [](IUnknown*, LATLONALTPBH* out) {
    *out = placement;
    return true;
  };
  camera_globals().userHasVirtualCockpit = true;
  static PositionObject holder;  // outlives the loose systems' references

  struct Case {
    int origin;
    CLatLonAlt eye;
    float heading;
  } cases[] = {
      {CAMERA_ORIGIN_COCKPIT, aircraft, 0.3f},         {CAMERA_ORIGIN_VIRTUAL_COCKPIT, aircraft, 0.3f},
      {CAMERA_ORIGIN_CENTER, aircraft, 0.3f},          {CAMERA_ORIGIN_PILOT, aircraft, 0.3f},
      {CAMERA_ORIGIN_TOWER, tower, 0.0f},              {CAMERA_ORIGIN_FIXED, fixed, 0.0f},
      {CAMERA_ORIGIN_WORLD_OBJECT, object, static_cast<float>(kPi / 2)},
  };
  std::uint32_t n = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin);
    CCameraDefinition* d = define("Camera", ++n, [&](CCameraDefinition* d) {
      d->SetOrigin(c.origin);
      if (c.origin == CAMERA_ORIGIN_FIXED) d->SetFixedPosition(LLAF64{fixed.m_dLat * 180 / kPi,
                                                                      fixed.m_dLon * 180 / kPi, fixed.m_dAlt});
      if (c.origin == CAMERA_ORIGIN_WORLD_OBJECT) d->SetPositionObject(&holder);
    });
    CCameraViewSystem* s = loose_system(&window);
    ASSERT_TRUE(s->SelectCameraByGuid(d->guid));
    frame(s);
    EXPECT_LT(distance(s->eye, c.eye), 0.01);
    EXPECT_NEAR(s->attitude.m_fHeading, c.heading, 1e-4);
    defs->Remove(d->guid);
  }
}

TEST_F(CameraViewComputeTest, EveryTrackPlacesAndTurnsTheEyeAsItsKindSays) {
  const CLatLonAlt aircraft = sim.Position();
  const CLatLonAlt fixed = moved(aircraft, 0, 0, 1000);
  struct Case {
    int track;
    double eyeFromAircraft;  // metres
    bool facesAircraft;
  } cases[] = {
      {1, 1000, false}, {2, 1000, true}, {3, 1000, true}, {4, 37.5, true},
      {5, 200, true},   {6, 200, true},  {7, 200, true},  {8, 200, true},
  };
  std::uint32_t n = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    CCameraDefinition* d = define("Tracked", ++n, [&](CCameraDefinition* d) {
      d->SetOrigin(c.track == 4 ? CAMERA_ORIGIN_CENTER : CAMERA_ORIGIN_FIXED);
      d->SetFixedPosition(LLAF64{fixed.m_dLat * 180 / kPi, fixed.m_dLon * 180 / kPi, fixed.m_dAlt});
      d->SetTrack(c.track);
      d->chaseAltitude = 0.0f;
    });
    CCameraViewSystem* s = loose_system(&window);
    ASSERT_TRUE(s->SelectCameraByGuid(d->guid));
    frame(s);
    EXPECT_NEAR(distance(s->eye, aircraft), c.eyeFromAircraft, 0.05);
    if (c.facesAircraft) {
      const XYZF64 to = offset(s->eye, aircraft);
      EXPECT_NEAR(s->attitude.m_fHeading, std::atan2(to.x, to.z), 1e-3);
    } else {
      EXPECT_EQ(s->attitude.m_fHeading, 0.0f);
    }
    EXPECT_TRUE(std::isfinite(s->viewMatrix._11));
    defs->Remove(d->guid);
  }
}

TEST_F(CameraViewComputeTest, ZoomStaysWithinTheTableAndTheMinimum) {
  CZoomTable empty, steps;
  for (float z : {0.5f, 1.0f, 2.0f, 4.0f}) steps.Add(z);
  struct Case {
    CZoomTable* table;
    float minimum;
    float request;
    float expected;
  } cases[] = {
      {&empty, 0.0f, 3.0f, 1.0f}, {&empty, 0.0f, 0.2f, 1.0f}, {&steps, 0.0f, 8.0f, 4.0f},
      {&steps, 0.0f, 0.1f, 0.5f}, {&steps, 0.3f, 0.1f, 0.5f}, {&steps, 1.5f, 1.0f, 1.5f},
  };
  CCameraDefinition* d = define("Zoomed", 50);
  CCameraViewSystem* s = loose_system(&window);
  ASSERT_TRUE(s->SelectCameraByGuid(d->guid));
  for (const Case& c : cases) {
    d->zoomTable = c.table;
    d->minZoom = c.minimum;
    s->SetZoom(c.request);
    EXPECT_EQ(s->GetZoom(), c.expected) << c.request;
  }
  d->zoomTable = defs->DefaultZoomTable();
}

TEST_F(CameraViewComputeTest, GroundClearanceLiftsTheEyeAndSpacesTheNextCheck) {
  world().ground = 100.0;
  struct Case {
    double above;
    double altitude;
    std::uint32_t nextCheckAfter;
    int allowBelowGround;  // the debug switch: the ground is 500 m down
  } cases[] = {{0.49, 100.5, 1, 0}, {0.5, 100.5, 0, 0}, {100.5, 200.5, 5, 0}, {-30.0, 100.5, 1, 0}, {-30.0, 70.0, 0, 1}};
  std::uint32_t n = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.above);
    camera_globals().allowBelowGround = c.allowBelowGround;
    const CLatLonAlt at = moved(sim.Position(), 0, 100.0 + c.above - sim.alt, 0);
    CCameraDefinition* d = define("Ground", ++n, [&](CCameraDefinition* d) {
      d->SetOrigin(CAMERA_ORIGIN_FIXED);
      d->SetFixedPosition(LLAF64{at.m_dLat * 180 / kPi, at.m_dLon * 180 / kPi, at.m_dAlt});
    });
    CCameraViewSystem* s = loose_system(&window);
    ASSERT_TRUE(s->SelectCameraByGuid(d->guid));
    frame(s);
    EXPECT_NEAR(s->eye.m_dAlt, c.altitude, 1e-6);
    if (!c.allowBelowGround) {
      EXPECT_EQ(s->GetCurrentCameraView()->nextGroundCheck, test_clock().counter + c.nextCheckAfter);
    }
    // Before the check is due the cache answers without a query.
    const int queries = world().groundQueries;
    if (c.nextCheckAfter > 1) {
      frame(s);
      EXPECT_EQ(world().groundQueries, queries);
    }
    defs->Remove(d->guid);
  }
}

TEST_F(CameraViewComputeTest, AFlyByPointStaysUntilTheAircraftIsBeyondItsReach) {
  CCameraDefinition* d = define("FlyBy", 70, [](CCameraDefinition* d) {
    d->SetTrack(CAMERA_TRACK_FLY_BY);
    d->chaseDistance = 100.0f;
  });
  CCameraViewSystem* s = loose_system(&window);
  ASSERT_TRUE(s->SelectCameraByGuid(d->guid));
  frame(s);
  CCameraView* v = s->GetCurrentCameraView();
  const CLatLonAlt point = v->flyByPoint;
  struct Case {
    double factor;  // of sqrt(1.5) x c
    bool stays;
  } cases[] = {{0.999, true}, {1.001, false}};
  for (const Case& c : cases) {
    v->flyByPoint = point;
    const CLatLonAlt away = moved(point, 0, 0, -std::sqrt(1.5) * 100.0 * c.factor);
    sim.lat = away.m_dLat;
    sim.lon = away.m_dLon;
    sim.alt = point.m_dAlt;
    frame(s);
    EXPECT_EQ(distance(v->flyByPoint, point) < 1e-6, c.stays) << c.factor;
  }
}

TEST_F(CameraViewComputeTest, ATransitionSlidesFromThePreviousCameraOverOneSecond) {
  const CLatLonAlt aircraft = sim.Position();
  const CLatLonAlt north = moved(aircraft, 0, 0, 400);
  const CLatLonAlt east = moved(aircraft, 400, 0, 0);
  const auto fixed_at = [](const CLatLonAlt& p) {
    return [p](CCameraDefinition* d) {
      d->SetOrigin(CAMERA_ORIGIN_FIXED);
      d->SetFixedPosition(LLAF64{p.m_dLat * 180 / kPi, p.m_dLon * 180 / kPi, p.m_dAlt});
      d->SetTrack(CAMERA_TRACK_TRACK);
      d->transition = 1;
    };
  };
  struct Case {
    bool removePrevious;
  } cases[] = {{false}, {true}};
  std::uint32_t n = 80;
  for (const Case& c : cases) {
    CCameraDefinition* a = define("From", ++n, fixed_at(north));
    CCameraDefinition* b = define("To", ++n, fixed_at(east));
    CCameraViewSystem* s = loose_system(&window);
    test_clock().frame = 0.5;
    ASSERT_TRUE(s->SelectCameraByGuid(a->guid));
    frame(s);
    frame(s);
    const float fromHeading = s->attitude.m_fHeading;
    ASSERT_TRUE(s->SelectCameraByGuid(b->guid));
    if (c.removePrevious) defs->Remove(a->guid);
    frame(s);
    EXPECT_LT(distance(s->eye, north), 0.01) << "the slide starts at the old eye";
    if (c.removePrevious) {
      EXPECT_NE(s->attitude.m_fHeading, fromHeading);
    }
    frame(s);
    const CLatLonAlt middle = moved(aircraft, 200, 0, 200);
    EXPECT_LT(distance(s->eye, middle), 0.5) << "half way after half a second";
    frame(s);
    EXPECT_LT(distance(s->eye, east), 0.01);
    defs->Remove(b->guid);
    if (!c.removePrevious) defs->Remove(a->guid);
  }
}

TEST_F(CameraViewComputeTest, HeadTrackerSamplesStopAfterThirtyOneRepeats) {
  static plat::input::HEADTRACKER_DATA sample{};
  controls->HeadTrackerGetData = [](plat::input::HEADTRACKER_DATA* out) {
    *out = sample;
    return 0;
  };
  CCameraDefinition* d = define("Swivel", 90, [](CCameraDefinition* d) { d->SetSnapPbhAdjust(CAMERA_PBH_SWIVEL); });
  CCameraViewSystem* s = loose_system(&window);
  ASSERT_TRUE(s->SelectCameraByGuid(d->guid));
  CCameraView* v = s->GetCurrentCameraView();
  sample = plat::input::HEADTRACKER_DATA{};
  sample.frame = 7;
  sample.yaw = 8191.5f;
  frame(s);  // a new signature
  for (int repeat = 1; repeat <= 32; ++repeat) {
    v->viewDirection = CPitchBankHeading{};
    frame(s);
    const bool applied = v->viewDirection.m_fHeading != 0.0f;
    EXPECT_EQ(applied, repeat <= 31) << repeat;
  }
  sample.frame = 8;
  frame(s);
  EXPECT_NEAR(v->viewDirection.m_fHeading, -kPi / 2, 1e-4);
}

TEST(CameraMapAltitude, ZoomGivesTheTableAltitude) {
  struct Case {
    double zoom;
    double altitude;
  } cases[] = {{0.1, 33554431}, {0.31, 33554431}, {1.0, 4194303},   {1.25, 3145727},
               {512, 5.2},      {600, 5.2},       {384, 31},         {std::nan(""), 33554431}};
  for (const Case& c : cases) EXPECT_NEAR(zoom_to_map_altitude(c.zoom), c.altitude, 1e-6) << c.zoom;
}

TEST_F(CameraViewComputeTest, TheZoomScalesTheMatrixByTheSurfaceAspectAndAMinimisedSurfaceNot) {
  CCameraDefinition* d = define("Aspect", 95);
  CCameraViewSystem* s = loose_system(&window);
  ASSERT_TRUE(s->SelectCameraByGuid(d->guid));
  struct Case {
    int width, height;
    float x, y;
  } cases[] = {{400, 200, 3.3125f / 2, 3.3125f}, {200, 400, 3.3125f, 3.3125f / 2}, {0, 300, 1, 1}, {400, 0, 1, 1}};
  for (const Case& c : cases) {
    window.offscreen.dim = IPOINT{c.width, c.height};
    MATRIXF32 m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    s->GetCurrentCameraView()->ApplyZoomToMatrix(&m);
    EXPECT_FLOAT_EQ(m._11, c.x) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(m._22, c.y) << c.width << "x" << c.height;
    EXPECT_EQ(m._44, 1.0f);
  }
}

// ---- chase -------------------------------------------------------------------------

class ChaseTest : public CameraViewComputeTest {
 protected:
  CCameraView* chase_view(int track, float distance, float altitude) {
    const std::string title = "Chase " + std::to_string(++n);
    CCameraDefinition* d = define(title.c_str(), n, [&](CCameraDefinition* d) {
      d->SetTrack(track);
      d->chaseDistance = distance;
      d->chaseAltitude = altitude;
    });
    s = loose_system(&window);
    EXPECT_TRUE(s->SelectCameraByGuid(d->guid));
    return s->GetCurrentCameraView();
  }
  std::uint32_t n = 100;
  CCameraViewSystem* s = nullptr;
};

TEST_F(ChaseTest, TheUserAircraftsFirstUpdateTakesFourTimesItsParameter) {
  CCameraView* v = chase_view(CAMERA_TRACK_FLAT_CHASE_LOCKED, 30.0f, 0.0f);
  frame(s);
  EXPECT_EQ(v->chase->distance, 200.0f);
  v->chase->distance = 80.0f;  // the distance keys
  frame(s);
  EXPECT_EQ(v->chase->distance, 80.0f);
  camera_globals().userChaseParameter = 10.0f;
  frame(s);
  EXPECT_EQ(v->chase->distance, 40.0f);
}

TEST_F(ChaseTest, AltitudeIsClampedBelowTheDistance) {
  struct Case {
    float distance, altitude, clamped, horizontal;
  } cases[] = {{0.005f, 1.0f, 0.005f, 0.0f},
               {10.0f, 10.0f, 9.99f, std::sqrt(100.0f - 9.99f * 9.99f)},
               {10.0f, -12.0f, -9.99f, std::sqrt(100.0f - 9.99f * 9.99f)},
               {50.0f, 30.0f, 30.0f, 40.0f}};
  for (const Case& c : cases) {
    CCameraView* v = chase_view(CAMERA_TRACK_FIXED_CHASE_LOCKED, 1.0f, 0.0f);
    v->chase->lastUserParameter = camera_globals().userChaseParameter;  // keep the test's distance
    v->chase->distance = c.distance;
    v->chase->altitude = c.altitude;
    frame(s);
    EXPECT_FLOAT_EQ(v->chase->altitude, c.clamped) << c.distance << "/" << c.altitude;
    EXPECT_NEAR(v->chase->horizontalDistance, c.horizontal, 1e-4) << c.distance << "/" << c.altitude;
  }
}

TEST_F(ChaseTest, LockedTracksNeverLagAndUnlockedOnesDo) {
  struct Case {
    int track;
    bool lags;
  } cases[] = {{CAMERA_TRACK_FLAT_CHASE_LOCKED, false}, {CAMERA_TRACK_FIXED_CHASE_LOCKED, false},
               {CAMERA_TRACK_FLAT_CHASE, true},         {CAMERA_TRACK_FIXED_CHASE, true}};
  for (const Case& c : cases) {
    sim = UserSim{};
    CCameraView* v = chase_view(c.track, 50.0f, 0.0f);
    double worst = 0.0;
    for (int i = 0; i < 30; ++i) {
      sim.lat += 30.0 / LAT_RADIUS_METERS;  // 30 m north each frame
      frame(s);
      worst = std::max(worst, std::fabs(distance(s->eye, sim.Position()) - 200.0));
    }
    EXPECT_EQ(worst > 0.5, c.lags) << c.track << " off by " << worst;
    (void)v;
  }
}

TEST_F(ChaseTest, TheLagWindowCoversAtLeastATenthOfASecond) {
  struct Case {
    double paused, step, frameTime;
    int frames;
    int samplesUsed;
    double timeInRing0;
  } cases[] = {
      {0, 0.2, 0.2, 5, 1, 0.2},
      {0, 0.001, 0.001, 60, 59, 0.001},
      {1, 0.0, 0.05, 3, 1, 0.05},  // paused: the frame time
  };
  for (const Case& c : cases) {
    CCameraView* v = chase_view(CAMERA_TRACK_FLAT_CHASE, 50.0f, 0.0f);
    g_bExecPaused = static_cast<int>(c.paused);
    test_clock().step = c.step;
    test_clock().frame = c.frameTime;
    frame(s);  // the first frame after a switch takes the plain path
    for (int i = 0; i < c.frames; ++i) {
      sim.lat += 1.0 / LAT_RADIUS_METERS;
      frame(s);
    }
    EXPECT_EQ(v->chase->samplesUsed, c.samplesUsed) << c.step;
    EXPECT_DOUBLE_EQ(v->chase->timeRing[0], c.timeInRing0) << c.step;
    g_bExecPaused = 0;
  }
}

TEST_F(ChaseTest, BoundsChecksReportAndRefuse) {
  struct Case {
    bool distance;
    float value;
    bool ok;
    const char* text;
  } cases[] = {{true, -1.0f, false, "New chase distance is < minimum distance"},
               {true, 3001.0f, false, "New chase distance is > maximum distance"},
               {true, 3000.0f, true, nullptr},
               {false, -1001.0f, false, "New chase Altitude is < minimum Altitude"},
               {false, 3001.0f, false, "New chase Altitude is > maximum Altitude"},
               {false, -1000.0f, true, nullptr}};
  for (const Case& c : cases) {
    ReportCapture capture;
    EXPECT_EQ(c.distance ? CCameraChase::DistanceBoundsCheck(c.value) : CCameraChase::AltitudeBoundsCheck(c.value),
              c.ok);
    if (c.text) {
      EXPECT_TRUE(capture.contains(c.text)) << c.text;
    } else {
      EXPECT_EQ(capture.assertions(), 0);
    }
  }
}

}  // namespace

namespace {

// Random definitions, zooms, eye offsets and aircraft positions (poles and
// the date line among them) keep every camera's eye, attitude and matrix
// finite and normalised.
TEST_F(CameraViewComputeTest, RandomCamerasKeepEyeAttitudeAndMatrixFiniteAndNormalised) {
  std::mt19937 random(67);
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  world().tower = true;
  world().towerDegrees = LLAF64{89.9, 179.9, 50};
  world().ground = 10.0;
  camera_globals().userHasVirtualCockpit = true;
  const double edges[] = {kPi / 2, -kPi / 2, kPi, -kPi, 0.0};
  ReportCapture reports;  // range reports are expected on the way
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    CCameraDefinition* d = define(("Random " + std::to_string(i)).c_str(), 1000 + static_cast<std::uint32_t>(i),
                                  [&](CCameraDefinition* d) {
                                    d->SetOrigin(pick(1, 7));
                                    d->SetTrack(pick(1, 8));
                                    d->SetSnapPbhAdjust(pick(1, 4));
                                    d->SetTargetCategory(pick(1, 5));
                                    d->SetBiasXyz(static_cast<float>(uniform(-100, 100)),
                                                  static_cast<float>(uniform(-100, 100)),
                                                  static_cast<float>(uniform(-100, 100)));
                                    d->transition = static_cast<BYTE>(pick(0, 1));
                                    d->chaseDistance = static_cast<float>(uniform(0, 3000));
                                    d->chaseAltitude = static_cast<float>(uniform(-1000, 3000));
                                    d->SetFixedPosition(LLAF64{uniform(-90, 90), uniform(-180, 180), uniform(-10, 9000)});
                                  });
    sim.lat = pick(0, 3) == 0 ? edges[pick(0, 1)] : uniform(-kPi / 2, kPi / 2);
    sim.lon = pick(0, 3) == 0 ? edges[pick(2, 4)] : uniform(-kPi, kPi);
    sim.alt = uniform(-100, 20000);
    sim.pitch = uniform(-kPi / 2, kPi / 2);
    sim.bank = uniform(-kPi, kPi);
    sim.heading = uniform(-kPi, kPi);
    sim.speed = uniform(0, 300);
    CCameraViewSystem* s = loose_system(&window);
    ASSERT_TRUE(s->SelectCameraByGuid(d->guid));
    s->SetZoom(static_cast<float>(uniform(-10, 100)));
    s->SetXYZMeters(static_cast<float>(uniform(-100, 100)), static_cast<float>(uniform(-100, 100)),
                    static_cast<float>(uniform(-100, 100)));
    for (int f = 0; f < 3; ++f) frame(s);
    EXPECT_TRUE(std::isfinite(s->eye.m_dLat) && std::isfinite(s->eye.m_dLon) && std::isfinite(s->eye.m_dAlt));
    EXPECT_LE(std::fabs(s->eye.m_dLat), kPi / 2 + 1e-9);
    EXPECT_LE(std::fabs(s->eye.m_dLon), kPi + 1e-9);
    EXPECT_LE(std::fabs(s->attitude.m_fPitch), static_cast<float>(kPi / 2) + 1e-5f);
    EXPECT_LE(std::fabs(s->attitude.m_fBank), static_cast<float>(kPi) + 1e-5f);
    EXPECT_LE(std::fabs(s->attitude.m_fHeading), static_cast<float>(kPi) + 1e-5f);
    const float* m = &s->viewMatrix._11;
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(std::isfinite(m[k])) << k;
    defs->Remove(d->guid);
    s->Release();
    loose.pop_back();
  }
}

}  // namespace

namespace {

TEST_F(CameraViewComputeTest, APositionThatIsNotANumberNeverReachesTheEyePoint) {
  struct Case {
    double lat, lon, alt;
    bool reported;  // else the ground clearance already lifts it
  } cases[] = {{std::nan(""), 0.1, 10, true}, {0.1, INFINITY, 10, true}, {0.1, 0.2, -INFINITY, false}};
  std::uint32_t n = 200;
  for (const Case& c : cases) {
    ++n;
    CCameraDefinition* d = define(("Broken " + std::to_string(n)).c_str(), n, [&](CCameraDefinition* d) {
      d->SetOrigin(CAMERA_ORIGIN_FIXED);
      d->fixedPosition = std::make_unique<CLatLonAlt>();
      d->fixedPosition->m_dLat = c.lat;
      d->fixedPosition->m_dLon = c.lon;
      d->fixedPosition->m_dAlt = c.alt;
    });
    CCameraViewSystem* s = loose_system(&window);
    ASSERT_TRUE(s->SelectCameraByGuid(d->guid));
    ReportCapture reports;
    frame(s);
    EXPECT_EQ(reports.contains("The camera's eye is not a number"), c.reported);
    EXPECT_TRUE(std::isfinite(s->eye.m_dLat) && std::isfinite(s->eye.m_dLon) && std::isfinite(s->eye.m_dAlt))
        << s->eye.m_dLat << " " << s->eye.m_dLon << " " << s->eye.m_dAlt;
    defs->Remove(d->guid);
  }
}

}  // namespace
