#include "core/src/window/camera/cameraviews.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/src/api/chain/chain.h"
#include "core/src/window/viewrender.h"
#include "core/src/window/views.h"
#include "core/src/window/windowmodule.h"
#include "tests/core/src/window/camera/cameraviews_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using namespace camview_test;
using ozv_test::ExpectReports;
using ozv_test::ReportCapture;

class CameraSystemTest : public CameraViewTest {
 protected:
  void SetUp() override {
    CameraViewTest::SetUp();
    window.offscreen.dim = IPOINT{400, 300};
  }
  CCameraDefinition* builtin(const char* title, const GUID& guid, int origin) {
    CCameraDefinition* d = defs->Add(title, guid);
    d->SetCategory(CAMERA_CATEGORY_OUTSIDE);
    d->SetOrigin(origin);
    d->SetTrack(CAMERA_TRACK_NONE);
    window_announce_camera(d, d->id, nullptr, INVALID_OBJECT_ID);
    return d;
  }
  AWIND window{};
};

TEST_F(CameraSystemTest, ViewModesSelectTheBuiltInCameras) {
  builtin("Cockpit", GUID_CameraCockpit, CAMERA_ORIGIN_COCKPIT);
  builtin("VC", GUID_CameraVirtualCockpit, CAMERA_ORIGIN_VIRTUAL_COCKPIT);
  builtin("Tower", GUID_CameraTower, CAMERA_ORIGIN_TOWER);
  builtin("Spot", GUID_CameraSpot, CAMERA_ORIGIN_CENTER);
  builtin("Map", GUID_CameraMap, CAMERA_ORIGIN_CENTER);
  CCameraViewSystem* s = loose_system(&window);
  frame(s);  // no camera yet: the first qualifying category's
  ASSERT_NE(s->GetCameraGuid(), nullptr);
  struct Case {
    int mode;
    bool virtualCockpit;
    int result;
    const GUID* guid;  // null: refused
  } cases[] = {
      {1, false, 0, &GUID_CameraCockpit},       {2, true, 1, &GUID_CameraVirtualCockpit},
      {3, false, 1, &GUID_CameraTower},         {4, false, 1, &GUID_CameraSpot},
      {5, false, 1, &GUID_CameraMap},           {1, false, 1, &GUID_CameraCockpit},
      {2, false, 0, nullptr},             {0, true, 0, nullptr},
      {6, true, 0, nullptr},
  };
  for (const Case& c : cases) {
    camera_globals().userHasVirtualCockpit = c.virtualCockpit;
    const GUID before = *s->GetCameraGuid();
    if (c.guid) {
      EXPECT_EQ(s->SetViewMode(c.mode), c.result) << c.mode;
      EXPECT_EQ(*s->GetCameraGuid(), *c.guid) << c.mode;
    } else {
      ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "Cannot find camera to match a VIEW_MODE"}};
      EXPECT_EQ(s->SetViewMode(c.mode), 0);
      EXPECT_EQ(*s->GetCameraGuid(), before);
    }
  }
}

TEST_F(CameraSystemTest, SettersAndCameraChangesAreRefusedWhileRendering) {
  CCameraDefinition* d = define("Chase", 1, [](CCameraDefinition* d) {
    d->SetTrack(CAMERA_TRACK_FLAT_CHASE);
    d->SetTargetCategory(CAMERA_TARGET_FIXED);
  });
  CCameraViewSystem* s = loose_system(&window);
  ASSERT_TRUE(s->SelectCameraByGuid(d->guid));
  const LLAF64 lla{10, 20, 30};
  const PBHF32 pbh{1, 2, 3};
  struct Case {
    const char* message;
    std::function<int()> call;
  } cases[] = {
      {"Cannot SetZoom while it is rendering", [&] { return (s->SetZoom(2.0f), 0); }},
      {"Cannot SetXYZMeters while it is rendering", [&] { return (s->SetXYZMeters(1, 2, 3), 0); }},
      {"Cannot SetEyeLatLonAltDegrees while it is rendering", [&] { return s->SetEyeLatLonAltDegrees(&lla); }},
      {"Cannot SetTargetLatLonAltDegrees while it is rendering", [&] { return s->SetTargetLatLonAltDegrees(&lla); }},
      {"Cannot SetPitchBankHeadingDegrees while it is rendering",
       [&] { return (s->SetPitchBankHeadingDegrees(&pbh), 0); }},
      {"Cannot SetPitchBankHeadingDegrees while it is rendering",
       [&] { return (s->SetBiasPitchBankHeadingDegrees(&pbh), 0); }},
      {"Cannot Chase Distance while it is rendering", [&] { return int{s->SetChaseDistanceInMeters(10)}; }},
      {"Cannot Chase Altitude while it is rendering", [&] { return int{s->SetChaseAltitudeInMeters(10)}; }},
      {"Cannot change the camera while it is rendering", [&] { return s->SelectCameraByGuid(d->guid); }},
      {"Cannot change the camera while it is rendering", [&] { return s->SelectCameraById(d->id); }},
  };
  CCameraView* v = s->GetCurrentCameraView();
  const CLatLonAlt eye = v->eye;
  const float zoom = v->zoom;
  s->SetRendering(true);
  for (const Case& c : cases) {
    ExpectReports expect{{DEBUGR_LEVEL_ASSERT, c.message}};
    EXPECT_EQ(c.call(), 0) << c.message;
  }
  s->SetRendering(false);
  EXPECT_EQ(v->eye.m_dLat, eye.m_dLat);
  EXPECT_EQ(v->zoom, zoom);
  EXPECT_EQ(v->eyepointOffset[0], 0.0f);
  EXPECT_TRUE(s->SetChaseDistanceInMeters(60.0f));
  EXPECT_EQ(s->GetChaseDistanceInMeters(), 60.0f);
  EXPECT_EQ(s->SetTargetLatLonAltDegrees(&lla), 1);
}

TEST_F(CameraSystemTest, ADelayedSelectionByTitleFallsBackToTheDefinitionOnTheThirtiethFrame) {
  CCameraDefinition* plain = define("Plain", 1);
  CCameraDefinition* towers = define("Towers", 2, [](CCameraDefinition* d) { d->MakeInstanceBased(); });
  const LLAF64 klax{34, -118, 40};
  const int other = defs->AddCameraInstance(towers->guid, "KLAX", &klax, INVALID_OBJECT_ID);
  defs->AddDelayedInstanceCameras();
  struct Case {
    int addAtFrame;  // 0: never
    int selectedAtFrame;
    bool instance;
  } cases[] = {{0, 30, false}, {5, 5, true}};
  for (const Case& c : cases) {
    CCameraViewSystem* s = system(open_view());  // on the list: instances reach it
    ASSERT_TRUE(s->SelectCameraByGuid(plain->guid));
    ASSERT_EQ(s->SelectCameraByGuidAndTitle(towers->guid, "KSEA", nullptr), 1);
    int instanceId = 0;
    int selectedAt = 0;
    ReportCapture capture;
    for (int f = 1; f <= 31 && !selectedAt; ++f) {
      if (f == c.addAtFrame) {
        const LLAF64 at{47, -122, 100};
        instanceId = defs->AddCameraInstance(towers->guid, "KSEA", &at, INVALID_OBJECT_ID);
        defs->AddDelayedInstanceCameras();
      }
      frame(s);
      if (*s->GetCameraGuid() == towers->guid) selectedAt = f;
    }
    EXPECT_EQ(selectedAt, c.selectedAtFrame);
    EXPECT_EQ(capture.contains("Did not find instance camera to load."), !c.instance);
    EXPECT_EQ(s->GetCurrentCameraView()->cameraId, c.instance ? instanceId : other);
    EXPECT_EQ(s->pending, nullptr);
  }
}

TEST_F(CameraSystemTest, TheReflectionEyeIsMirroredInThePlane) {
  define("Camera", 1);
  CCameraViewSystem* s = loose_system(&window);
  sim.pitch = 0.2;
  frame(s);
  struct Case {
    float plane;
    double altitude;
  } cases[] = {{10.0f, -980.0}, {0.0f, -1000.0}, {1500.0f, 2000.0}};
  for (const Case& c : cases) {
    CLatLonAlt eye;
    CPitchBankHeading pbh;
    float clip[4];
    s->reflectionComputed = 0;
    const MATRIXF32& m = s->GetReflectionView(c.plane, &eye, &pbh, clip);
    EXPECT_DOUBLE_EQ(eye.m_dAlt, c.altitude);
    EXPECT_FLOAT_EQ(pbh.m_fPitch, -s->attitude.m_fPitch);
    EXPECT_FLOAT_EQ(clip[1], -1.0f);
    EXPECT_FLOAT_EQ(clip[3], static_cast<float>(1000.0 - c.plane));
    EXPECT_TRUE(std::isfinite(m._11 + m._22 + m._33));
  }
}

// ---- views on the window list -------------------------------------------------------

int g_changes353 = 0;
int g_changes42 = 0;
void count_message(DWORD code, void*) {
  if (code == 353) ++g_changes353;
}
void count_state(DWORD code, void*) {
  if (code == 3) ++g_changes42;
}

TEST_F(CameraSystemTest, OneChangeBroadcastsOnceAndLinkedViewsFollowWithoutRecursion) {
  CCameraDefinition* a = define("A", 1);
  CCameraDefinition* b = define("B", 2);
  AWIND* main = open_view();
  AWIND* other = open_view();
  ASSERT_TRUE(main && other);
  chain_insert(CHAIN_MESSAGE, &count_message);
  chain_insert(42, &count_state);
  struct Case {
    bool linking;
    int broadcasts;
    bool otherFollows;
  } cases[] = {{false, 1, false}, {true, 2, true}};
  for (const Case& c : cases) {
    system(main)->SelectCameraByGuid(a->guid);
    system(other)->SelectCameraByGuid(a->guid);
    camera_globals().viewLinking = c.linking;
    camera_globals().lastLinkedWindow = c.linking ? other : nullptr;
    g_changes353 = g_changes42 = 0;
    EXPECT_EQ(system(main)->SelectCameraByGuid(b->guid), 1);
    EXPECT_EQ(g_changes353, c.broadcasts);
    EXPECT_EQ(g_changes42, c.broadcasts);
    EXPECT_EQ(*system(other)->GetCameraGuid() == b->guid, c.otherFollows);
    EXPECT_FALSE(camera_globals().propagating);
  }
  chain_delete(CHAIN_MESSAGE, &count_message);
  chain_delete(42, &count_state);
}

TEST_F(CameraSystemTest, AnExtendedCockpitViewDrawnBeforeTheMainViewGetsAZeroMatrix) {
  define("Camera", 1);
  AWIND* main = open_view(400, 300);
  AWIND* side = open_view(300, 300);
  ASSERT_EQ(window_get_main_view(), main);
  side->window_exflags |= WF_EX_EXTENDED_COCKPIT;
  frame(system(side));
  const MATRIXF32& m = system(side)->viewMatrix;
  EXPECT_EQ(m._11, 0.0f);
  EXPECT_EQ(m._22, 0.0f);
  EXPECT_EQ(m._44, 1.0f);
  EXPECT_FALSE(system(side)->cameraComputed);

  frame(system(main));
  system(side)->ComputeCameraView(side, 0);
  EXPECT_TRUE(system(side)->cameraComputed);
  // The main view's 4:3 scaling comes off and the square view's goes on.
  EXPECT_NEAR(system(side)->viewMatrix._11, system(main)->viewMatrix._11 * (400.0 / 300.0), 1e-5);
  EXPECT_NEAR(system(side)->viewMatrix._22, system(main)->viewMatrix._22, 1e-5);
}

TEST_F(CameraSystemTest, SetGenModelMarksTheUserModelByTheCameraOrigin) {
  static std::uint32_t flags = 0;
  static int dummy = 0;
  containers->UserContainerGet = [] { return reinterpret_cast<CAircraftContainer*>(&dummy); };
  containers->UserVisualModelParamGet = [](int param, void* data, int) {
    if (param != VISUAL_PARAM_FLAGS) return false;
    *static_cast<std::uint32_t*>(data) = flags;
    return true;
  };
  containers->UserVisualModelParamSet = [](int param, const void* data, int) {
    if (param == VISUAL_PARAM_FLAGS) flags = *static_cast<const std::uint32_t*>(data);
    return true;
  };
  camera_globals().userHasVirtualCockpit = true;
  struct Case {
    int origin;
    float headingDegrees;
    int seeSelf;
    std::uint32_t set;
  } cases[] = {
      {CAMERA_ORIGIN_COCKPIT, 0, 1, 0x11},      {CAMERA_ORIGIN_COCKPIT, 44.9f, 1, 0x11},
      {CAMERA_ORIGIN_COCKPIT, 45, 1, 0x21},     {CAMERA_ORIGIN_COCKPIT, -45, 1, 0x21},
      {CAMERA_ORIGIN_VIRTUAL_COCKPIT, 0, 1, 0x01}, {CAMERA_ORIGIN_CENTER, 0, 1, 0x02},
      {CAMERA_ORIGIN_CENTER, 0, 0, 0x00},
  };
  std::uint32_t n = 10;
  for (const Case& c : cases) {
    ++n;
    CCameraDefinition* d = define(("Gen " + std::to_string(n)).c_str(), n,
                                  [&](CCameraDefinition* d) { d->SetOrigin(c.origin); });
    window_settings().seeSelf = c.seeSelf;
    CCameraViewSystem* s = loose_system(&window);
    ASSERT_TRUE(s->SelectCameraByGuid(d->guid));
    flags = 0xFFFFFF00u | 0x3Bu;  // stale bits of the last camera
    const PBHF32 direction{0, 0, c.headingDegrees};
    s->GetCurrentCameraView()->viewDirection.SetFromDegrees(&direction);
    s->SetGenModel(s->GetCurrentCameraView());
    EXPECT_EQ(flags & 0x3Bu, c.set) << c.origin << " at " << c.headingDegrees;
    EXPECT_EQ(flags & 0xFFFFFF00u, 0xFFFFFF00u);
    EXPECT_EQ(camera_globals().userVisualFlags, flags);
  }
  window_settings().seeSelf = 1;
}

TEST_F(CameraSystemTest, AnnouncedAndWithdrawnCamerasReachEveryView) {
  AWIND* view = open_view();
  CCameraDefinition* d = define("Late", 1, [](CCameraDefinition* d) { d->MakeInstanceBased(); });
  EXPECT_EQ(system(view)->lists.FindById(d->id), nullptr) << "an instance-based definition has no camera of its own";
  const LLAF64 at{47, -122, 100};
  const int id = defs->AddCameraInstance(d->guid, "KSEA", &at, INVALID_OBJECT_ID);
  defs->AddDelayedInstanceCameras();
  CCameraView* v = system(view)->lists.FindById(id);
  ASSERT_NE(v, nullptr);
  EXPECT_NEAR(v->eye.m_dAlt, 100.0, 1e-9);
  defs->DeleteCameraInstance(d->guid, id);
  EXPECT_EQ(system(view)->lists.FindById(id), nullptr);
}

// ---- lists ------------------------------------------------------------------------------

class CameraListTest : public CameraSystemTest {};

TEST_F(CameraListTest, RemovingTheOnlyViewOfTheCurrentCategoryMovesOn) {
  struct Case {
    bool cockpitEmpty;
    int expected;
  } cases[] = {{false, CAMERA_CATEGORY_COCKPIT}, {true, CAMERA_CATEGORY_SCENERY}};
  std::uint32_t n = 0;
  for (const Case& c : cases) {
    CCameraDefinition* cockpit = nullptr;
    const auto make = [&](const char* title, int category) {
      ++n;
      return define((title + std::to_string(n)).c_str(), 100 + n,
                    [category](CCameraDefinition* d) { d->SetCategory(category); });
    };
    if (!c.cockpitEmpty) cockpit = make("Cockpit ", CAMERA_CATEGORY_COCKPIT);
    CCameraDefinition* scenery = make("Scenery ", CAMERA_CATEGORY_SCENERY);
    CCameraDefinition* tower = make("Tower ", CAMERA_CATEGORY_TOWER);
    CCameraViewSystem* s = system(open_view());
    ASSERT_TRUE(s->SelectCameraByGuid(tower->guid));
    EXPECT_EQ(s->lists.current, CAMERA_CATEGORY_TOWER);
    defs->Remove(tower->guid);
    EXPECT_EQ(s->lists.current, c.expected);
    ReportCapture emptied;  // the last camera gone leaves nothing to move to
    defs->Remove(scenery->guid);
    if (cockpit) defs->Remove(cockpit->guid);
  }
}

TEST_F(CameraListTest, RemovalKeepsTheCurrentViewAndCyclingSkipsWhatItMust) {
  CCameraList list(CAMERA_CATEGORY_CUSTOM, "Custom");
  CCameraDefinition* d = define("Listed", 1);
  CCameraDefinition* hidden = define("Hidden", 2, [](CCameraDefinition* d) { d->cycleHidden = 1; });
  for (int id = 1; id <= 4; ++id) list.Add(nullptr, id == 3 ? hidden : d, id, nullptr, 0);
  list.current = 3;  // id 4
  EXPECT_TRUE(list.Remove(1));
  EXPECT_EQ(list.Current()->cameraId, 4) << "removing below the current index keeps the current view";
  EXPECT_TRUE(list.NextPrevious(true));
  EXPECT_EQ(list.Current()->cameraId, 2) << "wraps around";
  EXPECT_TRUE(list.NextPrevious(true));
  EXPECT_EQ(list.Current()->cameraId, 4) << "a hidden camera of another definition is skipped";
  EXPECT_TRUE(list.Remove(4));
  EXPECT_EQ(list.current, 0);
  EXPECT_TRUE(list.Remove(3));
  EXPECT_FALSE(list.NextPrevious(true)) << "one view cannot cycle";
  EXPECT_TRUE(list.Remove(2));
  EXPECT_FALSE(list.NextPrevious(false));
}

TEST_F(CameraListTest, AHideRadiusSkipsFixedCamerasBeyondIt) {
  const double nm = 6077.67 * 0.3048;
  CCameraList list(CAMERA_CATEGORY_SCENERY, "Scenery");
  CCameraDefinition* d = define("Fixed", 1, [](CCameraDefinition* d) {
    d->SetOrigin(CAMERA_ORIGIN_FIXED);
    d->SetCycleHideRadius(10.0f);
  });
  struct Case {
    double milesNorth;
    bool reachable;
  } cases[] = {{0.0, true}, {9.9, true}, {10.1, false}, {3.0, true}};
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const CLatLonAlt at = moved(sim.Position(), 0, 0, cases[i].milesNorth * nm);
    list.Add(nullptr, d, static_cast<int>(i + 1), &at, 0);
  }
  std::vector<int> visited;
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(list.NextPrevious(true));
    visited.push_back(list.Current()->cameraId);
  }
  EXPECT_EQ(visited, (std::vector<int>{2, 4, 1, 2}));
}

TEST_F(CameraListTest, ACategoryOutsideTheListsLandsInCustom) {
  CCameraDefinition* d = define("Odd", 1);
  CCameraCategoryList lists;
  for (int category : {-1, 8, 1000}) {
    d->category = category;
    CCameraView* v = lists.AddCamera(nullptr, d, 10 + category, nullptr, 0);
    EXPECT_EQ(lists.lists[CAMERA_CATEGORY_CUSTOM]->FindById(10 + category), v) << category;
  }
  d->category = CAMERA_CATEGORY_OUTSIDE;
}

TEST_F(CameraListTest, CyclingCategoriesWithNothingQualifyingReportsAndStays) {
  CCameraCategoryList lists;
  lists.current = 3;
  ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "Cannot find a valid new camera NextPreviousCategory"}};
  EXPECT_EQ(lists.NextPreviousCategory(true), nullptr);
  EXPECT_EQ(lists.current, 3);
}

}  // namespace

namespace {

TEST_F(CameraSystemTest, NewViewOpensAViewThatComputesTheChosenCameraEveryFrame) {
  define("First", 1);
  CCameraDefinition* chosen = define("Chosen", 2, [](CCameraDefinition* d) { d->SetOrigin(CAMERA_ORIGIN_PILOT); });
  AWIND* main = open_view();
  ASSERT_NE(main, nullptr);
  const CCameraMenuEntry* entry = nullptr;
  for (const CCameraMenuCategory& c : defs->Menus().Categories())
    for (const CCameraMenuEntry& e : c.entries)
      if (e.id == chosen->id) entry = &e;
  ASSERT_NE(entry, nullptr);
  CCameraMenuSystem::MenuNewCallBack(static_cast<UINT>(entry->newId));
  WINDOW_SNAPSHOT views;
  window_snapshot(&views, WINDOW_LIST_VIEWS);
  ASSERT_EQ(views.count, 2);
  AWIND* opened = views.windows[0] == main ? views.windows[1] : views.windows[0];
  ASSERT_NE(system(opened), nullptr);
  EXPECT_EQ(system(opened)->GetCurrentCameraView()->cameraId, chosen->id);
  for (int f = 0; f < 2; ++f) {
    sim.lat += 0.001;
    g_EyePosition = LATLONALTPBH{};
    frame(system(opened));
    const LATLONALT expected = camera_latlonalt(sim.Position());
    EXPECT_EQ(g_EyePosition.lla.lat, expected.lat);
    EXPECT_EQ(g_EyePosition.lla.lon, expected.lon);
  }
}

TEST_F(CameraSystemTest, TheModelViewersCameraSlotSelectsByGuidText) {
  TScopedServices<WindowServices> windows{g_WindowServices};
  camera_views_install();
  define("First", 1);
  CCameraDefinition* wanted = define("Wanted", 0xAB);
  AWIND* view = open_view();
  g_WindowServices.ViewCameraDefinitionSet(view, "{000000AB-0001-0002-0304-05060708090A}");
  EXPECT_EQ(*system(view)->GetCameraGuid(), wanted->guid);
  ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "Bad camera definition GUID"}};
  g_WindowServices.ViewCameraDefinitionSet(view, "{not a guid}");
  EXPECT_EQ(*system(view)->GetCameraGuid(), wanted->guid);
}

}  // namespace

#include "core/src/api/window/menubar.h"
#include "tests/core/src/api/window/xui_menu_double.h"

namespace {

class CameraContextMenuTest : public CameraSystemTest {
 protected:
  void SetUp() override {
    CameraSystemTest::SetUp();
    menu_bar_reset_for_tests();
    xui.Install();
    hostWindow = plat::win::CreateWindowExA(0, "AwinTestTop", "Host", WS_CHILD, 0, 0, W, H,
                                            main.hwnd, nullptr, nullptr, nullptr);
    host = new CXuiMenuWindow(MENU_HOST_MAIN, nullptr, hostWindow, main.hwnd, xui.NewRoot(W, H));
    XuiMainMenu_HostSet(host);
  }
  void TearDown() override {
    if (XuiMainMenu_GetHostWindow()) XuiMenu_DestroyHostWindow(XuiMainMenu_GetHostWindow());
    menu_bar_reset_for_tests();
    CameraSystemTest::TearDown();
  }
  xui_double::Xui xui;
  HWND hostWindow = nullptr;
  CXuiMenuWindow* host = nullptr;
};

TEST_F(CameraContextMenuTest, TheContextMenuListsTheCamerasWithTheCurrentOneChecked) {
  define("Spot", 1);
  define("Chase", 2);
  CCameraDefinition* vc = define("Inside", 3, [](CCameraDefinition* d) {
    d->SetCategory(CAMERA_CATEGORY_COCKPIT);
    d->SetOrigin(CAMERA_ORIGIN_VIRTUAL_COCKPIT);
  });
  AWIND* view = open_view();
  CCameraViewSystem* s = system(view);
  const HXUIOBJ menu = xui_menu_create(view);
  xui_menu_append(view, menu, 0, 99, "stale");
  ASSERT_TRUE(s->SelectCameraByGuid(camera_test::guid(2)));
  EXPECT_EQ(s->ContextMenuInit(menu), 8);
  EXPECT_EQ(xui.Texts(menu), (std::vector<std::string>{"Inside", "Outside"}));
  const xui_double::Item* inside = xui.At(menu, 0);
  EXPECT_FALSE(inside->enabled) << "no virtual cockpit on this aircraft";
  const xui_double::Item* outside = xui.At(menu, 1);
  EXPECT_TRUE(outside->checked);
  ASSERT_NE(outside->sub, 0u);
  EXPECT_EQ(xui.Texts(outside->sub), (std::vector<std::string>{"Spot", "Chase"}));
  EXPECT_FALSE(xui.At(outside->sub, 0)->checked);
  EXPECT_TRUE(xui.At(outside->sub, 1)->checked);
  EXPECT_NE(xui.At(outside->sub, 1)->data, nullptr) << "the item carries the change callback";
  (void)vc;
}

}  // namespace

namespace {

TEST_F(CameraSystemTest, ACameraThatCannotBeShownFallsBackToTheCockpitList) {
  CCameraDefinition* cockpit = define("Cockpit", 1, [](CCameraDefinition* d) {
    d->SetCategory(CAMERA_CATEGORY_COCKPIT);
    d->SetOrigin(CAMERA_ORIGIN_COCKPIT);
  });
  CCameraDefinition* vc = define("Inside", 2, [](CCameraDefinition* d) { d->SetOrigin(CAMERA_ORIGIN_VIRTUAL_COCKPIT); });
  CCameraDefinition* tower = define("Tower", 3, [](CCameraDefinition* d) {
    d->SetCategory(CAMERA_CATEGORY_TOWER);
    d->SetOrigin(CAMERA_ORIGIN_TOWER);
  });
  struct Case {
    CCameraDefinition* selected;
    bool virtualCockpit;
    bool towerKnown;
    CCameraDefinition* shown;
  } cases[] = {
      {vc, true, false, vc},       {vc, false, false, cockpit},  // the aircraft lost its virtual cockpit
      {tower, false, true, tower}, {tower, false, false, cockpit},
  };
  for (const Case& c : cases) {
    CCameraViewSystem* s = loose_system(&window);
    camera_globals().userHasVirtualCockpit = true;
    ASSERT_TRUE(s->SelectCameraByGuid(c.selected->guid));
    camera_globals().userHasVirtualCockpit = c.virtualCockpit;
    world().tower = c.towerKnown;
    world().towerDegrees = LLAF64{10, 20, 30};
    frame(s);
    EXPECT_EQ(*s->GetCameraGuid(), c.shown->guid) << c.selected->title;
    EXPECT_TRUE(s->cameraComputed);
  }
}

}  // namespace

namespace {

TEST_F(CameraSystemTest, TheGraphicsDeviceReadsTheViewsZoomAndTheViewModeWord) {
  TScopedServices<WindowServices> windows{g_WindowServices};
  camera_views_install();
  define("Camera", 1);
  AWIND* view = open_view();
  frame(system(view));
  system(view)->SetZoom(2.0f);
  float zoom = 0.0f;
  ASSERT_TRUE(g_G2dServices.CameraZoom(view, &zoom));
  EXPECT_EQ(zoom, system(view)->GetZoom());
  EXPECT_FALSE(g_G2dServices.CameraZoom(nullptr, &zoom));
  camera_globals().userVisualFlags = 0x11;
  EXPECT_EQ(g_G2dServices.CameraViewMode(), 0x11u);
}

}  // namespace
