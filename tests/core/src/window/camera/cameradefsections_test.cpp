#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/include/tservicetable.h"
#include "core/src/dialogs/dialogs_services.h"
#include "tests/core/src/window/camera/camera_fixture.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace {

using camera_test::CameraTest;
constexpr double kPi = 3.14159265358979323846;

// One file holding every case; each section names its own.
const char kSections[] = R"([CameraDefinition.0]
Guid=0000000100000000000000000000000

[CameraDefinition.1]
Title=World
Guid={00000002-0000-0000-0000-000000000000}
Origin=WorldObject
Track=FlyBy
Category=Outside

[CameraDefinition.2]
Title=Flat1
Guid={00000003-0000-0000-0000-000000000000}
Origin=Center
Track=Flat Chase
Category=Outside
ChaseDistance=3500
ChaseTime=200
ChaseDistanceAdjustRate=20

[CameraDefinition.3]
Title=Flat2
Guid={00000004-0000-0000-0000-000000000000}
Origin=Center
Track=flatchase
Category=Outside
ChaseDistanceAdjustRate=300

[CameraDefinition.4]
Title=Unknown
Guid={00000005-0000-0000-0000-000000000000}
Origin=Center
Track=Sideways
Category=Outside
HotKeySelect=-2

[CameraDefinition.5]
Title=VC
Guid={00000006-0000-0000-0000-000000000000}
Origin=Virtual Cockpit
Track=None
ShowPanel=TRUE
PitchPanRate=50
Category=Cockpit

[CameraDefinition.6]
Title=Pit
Guid={00000007-0000-0000-0000-000000000000}
Origin=Cockpit
Track=None
ShowPanel=FALSE
SnapPbhAdjust=Swivel
PitchPanRate=50
Category=Cockpit
HotKeySelect=0

[CameraDefinition.7]
Title=Ortho
Guid={00000008-0000-0000-0000-000000000000}
Origin=Center
SnapPbhAdjust=Orthogonal
PanPbhAdjust=None
InitialPbh=10,20,30
Category=Outside

[CameraDefinition.8]
Title=Ortho2
Guid={00000009-0000-0000-0000-000000000000}
Origin=Center
Track=Track
SnapPbhAdjust=Orthogonal
PanPbhAdjust=None
InitialPbh=10,0,0
Category=Outside
Zoom=2
InitialZoom=2

[CameraDefinition.9]
Title=Towers
Guid={0000000A-0000-0000-0000-000000000000}
Origin=Tower
Track=Track
InstancedBased=TRUE
Category=Tower
InstanceLatitude.0=N47 27.0
InstanceLongitude.0=W122 18.0
InstanceAltitude.0=120
InstanceTitle.0=KSEA
InstanceLatitude.1=N47 32.0
InstanceLongitude.1=W122 18.0
InstanceAltitude.1=10
InstanceTitle.1=
InstanceLatitude.3=N48 0.0
InstanceLongitude.3=W122 0.0
InstanceAltitude.3=10
InstanceTitle.3=KPAE

[CameraDefinition.10]
Title=FixedCam
Guid={0000000B-0000-0000-0000-000000000000}
Origin=Fixed
Track=Track
Category=Scenery
FixedLatitude=N47 27.0
FixedLongitude=W122 18.0

[CameraDefinition.11]
Title=Uncategorised
Guid={0000000C-0000-0000-0000-000000000000}
Origin=Center
Track=None
XYZRate=2

[Other]
Title=Not a camera
)";

TEST_F(CameraTest, SectionsApplyTheirKeysInOrderAndDropOnlyWhatCannotStand) {
  ozv_test::TempFolder folder;
  const std::string path = folder.program() + "\\cameras.cfg";
  {
    std::FILE* f = std::fopen((folder.path() / "cameras.cfg").c_str(), "wb");
    std::fputs(kSections, f);
    std::fclose(f);
  }
  static std::vector<std::string> alerts;
  alerts.clear();
  TScopedServices<DialogsServices> dialogs{g_DialogsServices};
  g_DialogsServices.VeVovoZuduv = [](const char* text, int) {
    alerts.emplace_back(text);
    return 0;
  };
  int created = 0;
  {
    ozv_test::ExpectReports expect{
        {DEBUGR_LEVEL_ASSERT, "Camera Definitions must have a name"},
        {DEBUGR_LEVEL_ASSERT, "GUID must be 32 hex digits"},
        {DEBUGR_LEVEL_ASSERT, "Bad config Origin Value; File = " + path + ", Section = CameraDefinition.1"},
        {DEBUGR_LEVEL_ASSERT, "Bad time passed in"},
        {DEBUGR_LEVEL_ASSERT, "New chase distance change rate is > maximum"},
        {DEBUGR_LEVEL_ASSERT, "Unsupported Track"},
        {DEBUGR_LEVEL_ASSERT, "SetHotKeyAssociation: Hot key index out-of-range!"},
        {DEBUGR_LEVEL_ASSERT, "invalid keyword (Zoom) in section (CameraDefinition.8)"},
        {DEBUGR_LEVEL_ASSERT, "Empty title passed to CCameraDefinition::AddInstance"},
        {DEBUGR_LEVEL_ASSERT, "Did not find Altitude after finding Latitude & Longitude"},
        {DEBUGR_LEVEL_ASSERT, "Did not get a FixedLat/Lon/Alt"},
    };
    created = system->LoadCameraDefinitions(path.c_str(), 0, CAMERA_SOURCE_GLOBAL);
    EXPECT_EQ(expect.count(DEBUGR_LEVEL_ASSERT, "invalid keyword"), 1);
  }
  EXPECT_EQ(created, 10);
  EXPECT_EQ(system->FindByGuid(camera_test::guid(0)), nullptr);
  const auto find = [&](const char* title) -> CCameraDefinition* {
    for (int i = 0; i < system->Count(); ++i)
      if (system->At(i)->title == title) return system->At(i);
    ADD_FAILURE() << title;
    return nullptr;
  };
  EXPECT_EQ(find("World")->origin, CAMERA_ORIGIN_NONE);
  EXPECT_EQ(find("Flat1")->track, 5);
  EXPECT_EQ(find("Flat2")->track, 5);
  EXPECT_EQ(find("Unknown")->track, CAMERA_TRACK_NONE);
  EXPECT_FLOAT_EQ(find("Flat1")->chaseDistance, 37.5f);
  EXPECT_FLOAT_EQ(find("Flat1")->chaseTime, 10.0f);
  EXPECT_FLOAT_EQ(find("Flat1")->chaseDistanceRate, 20.0f);
  EXPECT_FLOAT_EQ(find("Flat2")->chaseDistanceRate, 5.0f);
  EXPECT_EQ(find("VC")->showPanel, 0);
  EXPECT_EQ(find("Pit")->showPanel, 1);
  EXPECT_NEAR(find("VC")->pitchPanRate, 10 * kPi / 180, 1e-6);
  EXPECT_NEAR(find("Pit")->pitchPanRate, 50 * kPi / 180, 1e-6);
  const CCameraDefinition* ortho = find("Ortho");
  EXPECT_EQ(ortho->panPbhAdjust, CAMERA_PBH_ORTHOGONAL);
  EXPECT_EQ(ortho->initialPbh.m_fPitch, 0.0f);  // no track: InitialPbh is not read
  EXPECT_NEAR(find("Ortho2")->initialPbh.m_fPitch, 10 * kPi / 180, 1e-6);
  EXPECT_FLOAT_EQ(find("Ortho2")->initialZoom, 2.0f);
  const CCameraDefinition* towers = find("Towers");
  ASSERT_TRUE(towers->IsInstanceBased());
  ASSERT_EQ(towers->instances->size(), 1u);
  EXPECT_EQ(towers->instances->front().title, "KSEA");
  EXPECT_NEAR(towers->instances->front().position->m_dLat, (47.45) * kPi / 180, 1e-9);
  EXPECT_EQ(find("Uncategorised")->category, CAMERA_CATEGORY_CUSTOM);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "No category: " + path + " [CameraDefinition.11]");
  EXPECT_EQ(system->HotKey(1), nullptr);
  // Menus: Outside has several cameras, the towers' instance shows itself.
  EXPECT_EQ(system->Menus().FindCategory(CAMERA_CATEGORY_TOWER)->entries.size(), 1u);
  purge_reader(path.c_str());
}

TEST_F(CameraTest, ALongListOfSectionNamesLosesNoCamera) {
  ozv_test::TempFolder folder;
  const std::string path = folder.program() + "\\long.cfg";
  std::string text;
  constexpr int kSectionsCount = 400;
  const std::string padding(60, 'x');
  for (int i = 0; i < kSectionsCount; ++i) {
    char guid[64];
    std::snprintf(guid, sizeof guid, "{%08X-0000-0000-0000-000000000001}", i + 1);
    text += "[CameraDefinition." + padding + std::to_string(i) + "]\nTitle=Camera " + std::to_string(i) +
            "\nGuid=" + guid + "\nOrigin=Center\nTrack=None\nCategory=Custom\n";
  }
  ASSERT_GT(text.size(), 20000u);
  std::FILE* f = std::fopen((folder.path() / "long.cfg").c_str(), "wb");
  std::fputs(text.c_str(), f);
  std::fclose(f);
  const std::string shipped = std::string(OZV_SOURCE_DIR) + "/content/Cameras.cfg";
  struct Case {
    std::string file;
    int created;
  } cases[] = {{path, kSectionsCount}, {shipped, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(system->LoadCameraDefinitions(c.file.c_str(), 0, CAMERA_SOURCE_GLOBAL), c.created) << c.file;
    purge_reader(c.file.c_str());
  }
  EXPECT_EQ(window_guid_to_viewmode(system->At(kSectionsCount + 2)->guid), 4);  // Spot
  EXPECT_NE(system->HotKey(5), nullptr);
}

}  // namespace
