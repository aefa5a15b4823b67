#include "core/src/window/camera/cameraflight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/text/asciibinary.h"
#include "tests/core/src/window/camera/cameraviews_fixture.h"
#include "tests/core/src/window/ini_keys.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace {

using namespace camview_test;
using ozv_test::ExpectReports;

constexpr double kDeg = kPi / 180.0;

std::string guid_text(const GUID& g) {
  char text[40] = {};
  Util_Get_Formatted_String_From_Guid(text, sizeof text, &g);
  return text;
}

class CameraFlightTest : public CameraViewTest {
 protected:
  void SetUp() override {
    CameraViewTest::SetUp();
    view_test::flight_file() = folder.program() + "\\cameras.txt";
    std::snprintf(info.path, sizeof info.path, "%s", view_test::flight_file().c_str());
    camera_view_directions_default();
    outside = define("Outside A", 50);
    chase = define("Chase B", 51, [](CCameraDefinition* d) { d->SetTrack(CAMERA_TRACK_FLAT_CHASE); });
  }
  void TearDown() override {
    purge_reader(view_test::flight_file().c_str());
    CameraViewTest::TearDown();
  }
  void write_flight(const std::string& text) {
    purge_reader(view_test::flight_file().c_str());
    folder.write("cameras.txt", text);
  }
  std::string saved_text() {
    config_flush(view_test::flight_file().c_str());
    std::ifstream in(folder.path() / "cameras.txt");
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    std::erase(text, '\r');
    return text;
  }
  // A definition under one of the built-in GUIDs.
  CCameraDefinition* builtin(const char* title, const GUID& g, bool chaseTrack = false) {
    CCameraDefinition* d = defs->Add(title, g);
    d->SetCategory(CAMERA_CATEGORY_OUTSIDE);
    d->SetOrigin(CAMERA_ORIGIN_CENTER);
    d->SetTrack(chaseTrack ? CAMERA_TRACK_FLAT_CHASE : CAMERA_TRACK_NONE);
    d->zoomTable = defs->DefaultZoomTable();
    window_announce_camera(d, d->id, nullptr, INVALID_OBJECT_ID);
    return d;
  }
  CCameraView* view_of(CCameraViewSystem* s, const CCameraDefinition* d) { return s->lists.FindByGuid(d->guid); }

  ozv_test::TempFolder folder;
  FlightFileInfo info{};
  CCameraDefinition* outside = nullptr;
  CCameraDefinition* chase = nullptr;
};

TEST_F(CameraFlightTest, SavingWritesTheShownCameraAndOneNumberedSectionPerDefinition) {
  CCameraDefinition* tower = define("Tower T", 52, [](CCameraDefinition* d) {
    d->SetCategory(CAMERA_CATEGORY_TOWER);
    d->MakeInstanceBased();
  });
  const int ksea = defs->AddCameraInstance(tower->guid, "KSEA", nullptr, INVALID_OBJECT_ID);
  const int kbfi = defs->AddCameraInstance(tower->guid, "KBFI", nullptr, INVALID_OBJECT_ID);
  defs->AddDelayedInstanceCameras();
  AWIND* view = open_view();
  ASSERT_NE(view, nullptr);
  CCameraViewSystem* s = system(view);
  struct Case {
    const char* name;
    int camera;
    const char* secondary;  // of the shown instance, null: none
    bool linked;
    const char* instance1;
    const char* instance2;
    const char* linkedKey;
  } cases[] = {
      {"a tower instance with both titles, linked", ksea, "Seattle", true, "KSEA", "Seattle", "True"},
      {"a tower instance without a secondary title", kbfi, nullptr, false, "KBFI", "", ""},
      {"a plain definition", outside->id, nullptr, false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.secondary) tower->FindInstance(c.camera)->SetTitle(1, c.secondary);
    ASSERT_TRUE(s->SelectCameraById(c.camera));
    CAMERA_GLOBALS& g = camera_globals();
    g.viewLinking = c.linked;
    g.linkedDefinition = tower;
    g.lastLinkedWindow = nullptr;
    view_of(s, outside)->SetZoom(2.0f, 0);
    const PBHF32 turned{10.0f, 30.0f, 20.0f};
    view_of(s, outside)->viewDirection.SetFromDegrees(&turned);
    write_flight("");
    camera_state_write(view, 0, &info);
    const std::string text = saved_text();
    const view_test::IniKeys saved(folder.path() / "cameras.txt");
    const CCameraDefinition* shown = s->GetCurrentCameraView()->definition;
    EXPECT_EQ(saved.get("Window.1", "CurrentCamera"), guid_text(shown->guid));
    EXPECT_EQ(saved.get("Window.1", "Instance1"), c.instance1);
    EXPECT_EQ(saved.get("Window.1", "Instance2"), c.instance2);
    EXPECT_EQ(saved.get("Window.1", "Linked"), c.linkedKey);
    EXPECT_EQ(saved.get("Window.1", "Guid"), "");
    // Outside and chase in the outside list, then both tower instances in one section.
    const CCameraDefinition* order[] = {outside, chase, tower};
    for (int m = 1; m <= 3; ++m) {
      const std::string section = "Camera.1." + std::to_string(m);
      EXPECT_EQ(saved.get(section.c_str(), "Guid"), guid_text(order[m - 1]->guid)) << section;
      EXPECT_NE(text.find("[" + section + "]\nGuid="), std::string::npos) << section;
    }
    EXPECT_EQ(saved.get("Camera.1.4", "Guid"), "");
    EXPECT_DOUBLE_EQ(std::atof(saved.get("Camera.1.1", "Zoom").c_str()), 2.0);
    EXPECT_NE(saved.get("Camera.1.1", "Rotation"), "");
    EXPECT_EQ(saved.get("Camera.1.1", "ChaseDistance"), "");
    EXPECT_NE(saved.get("Camera.1.2", "ChaseDistance"), "");
    EXPECT_EQ(saved.get("Camera.1.2", "Rotation"), "");
  }
}

TEST_F(CameraFlightTest, SavedCamerasReadBack) {
  AWIND* view = open_view();
  CCameraViewSystem* s = system(view);
  ASSERT_TRUE(s->SelectCameraByGuid(chase->guid));
  CCameraView* a = view_of(s, outside);
  CCameraView* b = view_of(s, chase);
  a->SetZoom(2.0f, 0);
  a->eyepointOffset[0] = 1.5f;
  a->eyepointOffset[2] = -0.25f;
  const PBHF32 turned{10.0f, 30.0f, 20.0f};
  a->viewDirection.SetFromDegrees(&turned);
  b->viewDirection = CPitchBankHeading{};
  b->viewDirection.SetHeadingDegrees(45.0);
  b->chase->distance = 120.0f;
  b->chase->altitude = 7.0f;
  write_flight("");
  camera_state_write(view, 0, &info);
  purge_reader(view_test::flight_file().c_str());

  s->SelectCameraByGuid(outside->guid);
  a->SetZoom(1.0f, 0);
  a->eyepointOffset[0] = a->eyepointOffset[2] = 0.0f;
  a->viewDirection = b->viewDirection = CPitchBankHeading{};
  b->chase->distance = b->chase->altitude = 1.0f;
  camera_state_read(view, 0, &info);
  EXPECT_EQ(s->GetCurrentCameraView(), b);
  EXPECT_FLOAT_EQ(a->zoom, 2.0f);
  EXPECT_FLOAT_EQ(a->eyepointOffset[0], 1.5f);
  EXPECT_FLOAT_EQ(a->eyepointOffset[2], -0.25f);
  EXPECT_NEAR(a->viewDirection.m_fPitch, 10 * kDeg, 1e-5);
  EXPECT_NEAR(a->viewDirection.m_fHeading, 20 * kDeg, 1e-5);
  EXPECT_NEAR(a->viewDirection.m_fBank, 30 * kDeg, 1e-5);
  EXPECT_NEAR(b->viewDirection.m_fHeading, 45 * kDeg, 1e-5);
  EXPECT_FLOAT_EQ(b->chase->distance, 120.0f);
  EXPECT_FLOAT_EQ(b->chase->altitude, 7.0f);
}

TEST_F(CameraFlightTest, LoadingRestoresWhatTheSectionsHold) {
  CCameraDefinition* cockpit = builtin("Cockpit", GUID_CameraCockpit);
  CCameraDefinition* spot = builtin("Spot", GUID_CameraSpot, true);
  CCameraDefinition* map = builtin("Map", GUID_CameraMap);
  AWIND* view = open_view();
  CCameraViewSystem* s = system(view);
  const std::string a = guid_text(outside->guid), b = guid_text(chase->guid);
  struct Case {
    const char* name;
    std::string flight;
    const char* report;
    const CCameraDefinition* current;
    float outsideZoom, chaseZoom, mapZoom, spotDistance;
    PBHF32 outsideDegrees;  // pitch, bank, heading
    bool pending, linking;
  } cases[] = {
      {"sections 1 and 3 without 2 restore the first only",
       "[Window.1]\nCurrentCamera=" + b + "\n[Camera.1.1]\nGuid=" + a + "\nZoom=2\n[Camera.1.3]\nGuid=" + b +
           "\nZoom=3\n",
       nullptr, chase, 2.0f, 1.0f, 1.0f, 1.0f, {}, false, false},
      {"rotation is pitch, heading, bank",
       "[Window.1]\nCurrentCamera=" + a + "\n[Camera.1.1]\nGuid=" + a + "\nRotation=10, 20, 30\n", nullptr,
       outside, 1.0f, 1.0f, 1.0f, 1.0f, {10.0f, 30.0f, 20.0f}, false, false},
      {"a camera GUID no view has skips its section",
       "[Window.1]\nCurrentCamera=" + a + "\n[Camera.1.1]\nGuid={00000099-0001-0002-0304-05060708090A}\nZoom=4\n"
       "[Camera.1.2]\nGuid=" + a + "\nZoom=3\n",
       nullptr, outside, 3.0f, 1.0f, 1.0f, 1.0f, {}, false, false},
      {"a short camera GUID skips its section",
       "[Window.1]\nCurrentCamera=" + a + "\n[Camera.1.1]\nGuid={1234}\n[Camera.1.2]\nGuid=" + a + "\nZoom=3\n",
       "Empty Guid in CCameraLoadSave::GetFlightGuid", outside, 3.0f, 1.0f, 1.0f, 1.0f, {}, false, false},
      {"a zoom that is not a number is left alone",
       "[Window.1]\nCurrentCamera=" + a + "\n[Camera.1.1]\nGuid=" + a + "\nZoom=nan\nRotation=1,nan,2\n", nullptr,
       outside, 1.0f, 1.0f, 1.0f, 1.0f, {}, false, false},
      {"Linked turns view linking on", "[Window.1]\nCurrentCamera=" + a + "\nLinked=True\n", nullptr, outside, 1.0f,
       1.0f, 1.0f, 1.0f, {}, false, true},
      {"an instance title waits for the instance",
       "[Window.1]\nCurrentCamera=" + b + "\nInstance1=KSEA\nInstance2=Seattle\n", nullptr, outside, 1.0f, 1.0f,
       1.0f, 1.0f, {}, true, false},
      {"Instance2 without Instance1 selects by GUID", "[Window.1]\nCurrentCamera=" + b + "\nInstance2=Seattle\n",
       nullptr, chase, 1.0f, 1.0f, 1.0f, 1.0f, {}, false, false},
      {"an empty CurrentCamera takes the older keys",
       "[Window.1]\nCurrentCamera=\nViewMode=Spot\nMapZoom=2\nSpotDistance=100\nViewDir=Rear\n",
       "Empty Guid in CCameraLoadSave::GetFlightGuid", cockpit, 1.0f, 1.0f, 14.6f, 30.48f, {}, false, false},
      {"no CurrentCamera and no ViewMode change nothing", "[Window.1]\nMapZoom=2\n", nullptr, outside, 1.0f, 1.0f,
       1.0f, 1.0f, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s->pending.reset();
    ASSERT_TRUE(s->SelectCameraByGuid(outside->guid));
    camera_globals().viewLinking = false;
    for (CCameraDefinition* d : {outside, chase, map, spot, cockpit}) {
      CCameraView* v = view_of(s, d);
      v->SetZoom(1.0f, 0);
      v->viewDirection = CPitchBankHeading{};
      if (v->chase) v->chase->distance = 1.0f;
    }
    write_flight(c.flight);
    {
      ExpectReports expect(c.report ? std::vector<ozv_test::ExpectedReport>{{DEBUGR_LEVEL_ASSERT, c.report}}
                                    : std::vector<ozv_test::ExpectedReport>{});
      camera_state_read(view, 0, &info);
    }
    if (c.pending) {
      ASSERT_NE(s->pending, nullptr);
      EXPECT_EQ(s->pending->title, "KSEA");
      EXPECT_EQ(camera_globals().startTitle, "KSEA");
      EXPECT_EQ(camera_globals().startSecondary, "Seattle");
      EXPECT_TRUE(camera_globals().startCamera == chase->guid);
    } else {
      EXPECT_EQ(s->pending, nullptr);
      EXPECT_EQ(s->GetCurrentCameraView()->definition, c.current);
    }
    EXPECT_FLOAT_EQ(view_of(s, outside)->zoom, c.outsideZoom);
    EXPECT_FLOAT_EQ(view_of(s, chase)->zoom, c.chaseZoom);
    EXPECT_NEAR(view_of(s, map)->zoom, c.mapZoom, 1e-5);
    EXPECT_NEAR(view_of(s, spot)->chase->distance, c.spotDistance, 1e-4);
    const CPitchBankHeading& d = view_of(s, outside)->viewDirection;
    EXPECT_NEAR(d.m_fPitch, c.outsideDegrees.pitch * kDeg, 1e-5);
    EXPECT_NEAR(d.m_fBank, c.outsideDegrees.bank * kDeg, 1e-5);
    EXPECT_NEAR(d.m_fHeading, c.outsideDegrees.heading * kDeg, 1e-5);
    EXPECT_EQ(camera_globals().viewLinking, c.linking);
    // The older ViewDir turns the cockpit camera to the rear.
    const CPitchBankHeading& rear = camera_globals().viewDirections[4];
    EXPECT_EQ(view_of(s, cockpit)->viewDirection.m_fHeading == rear.m_fHeading, c.current == cockpit);
  }
}

TEST_F(CameraFlightTest, WithoutTheUserAircraftNothingIsRestored) {
  AWIND* view = open_view();
  CCameraViewSystem* s = system(view);
  ASSERT_TRUE(s->SelectCameraByGuid(outside->guid));
  write_flight("[Window.1]\nCurrentCamera=" + guid_text(chase->guid) + "\n");
  user() = nullptr;
  ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "Did not get ptr to user's aircraft sim"}};
  camera_state_read(view, 0, &info);
  EXPECT_EQ(s->GetCurrentCameraView()->definition, outside);
}

}  // namespace
