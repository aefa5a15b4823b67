#include "core/src/window/viewrender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/src/api/chain/chain.h"
#include "core/src/containers/containers_services.h"
#include "core/src/g3d/g3d_iface.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/sim1/common/sim1_services.h"
#include "core/src/window/windowmodule.h"
#include "tests/core/src/window/view_fixture.h"
#include "tests/support/report_capture.h"
#include "tests/support/sim_double.h"

namespace {

using namespace view_test;

std::vector<std::string> g_log;

template <int N>
void log_chain_n(DWORD, void*) {
  g_log.push_back(std::to_string(N));
}

LRESULT logging_child_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 102) g_log.push_back("present");
  return awin_test::child_proc(hwnd, msg, wp, lp);
}

int recording_draw(std::uint32_t code, AWIND* window, std::uintptr_t, RECT*) {
  if (code == SERVICE_DRAW) g_log.push_back(std::string("draw ") + window->title);
  return 0;
}

// A device that offers shadow maps and refuses the first render targets it
// is asked for.
class TargetG2D : public awin_test::RecordingG2D {
 public:
  int refusals = 0;
  struct Made {
    int size, format;
  };
  std::vector<Made> made;
  int IsShadowMappingEnabled() override { return 1; }
  HRESULT CreateRenderTarget(int w, int, int format, const char* name, HRENDERTARGET* t) override {
    made.push_back(Made{w, format});
    if (refusals > 0) {
      --refusals;
      return 3;
    }
    return RecordingG2D::CreateRenderTarget(w, w, format, name, t);
  }
  HRESULT ValidateRenderTarget(HRENDERTARGET) override { return 0; }
};

double g_force = 1.0;
std::uint32_t g_frame = 0;
class GForceSim : public ozv_test::SimDouble {
 public:
  int VarGet(int id, int units, double* value, int) override {
    if (id != 692 || units != 148) return -1;
    *value = g_force;
    return 0;
  }
};
GForceSim g_sim;

class RenderTest : public ViewTest {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &logging_child_proc;
    wc.lpszClassName = APP_WINDOW_CLASS;
    // A view test that ran earlier registered the class with its own procedure.
    plat::win::UnregisterClassA(APP_WINDOW_CLASS, nullptr);
    plat::win::RegisterClassA(&wc);
    ViewTest::SetUp();
    g_log.clear();
    shell->MainWindowRendersContinuously = [] { return true; };
    sim1->UserSimGet = [] { return static_cast<ISim*>(&g_sim); };
    view_render_state() = VIEW_RENDER_STATE{};
  }
  void TearDown() override {
    view_render_frame_clock_set(nullptr, nullptr);
    ViewTest::TearDown();
  }
  // A locked view drawing on a device that makes render targets.
  AWIND* target_view() {
    AWIND* view = open_view();
    view->pAppDevice = &targetDevice;
    view->window_flags |= WF_LOCKED;
    return view;
  }

  TargetG2D targetG2d;
  awin_test::RecordingDevice targetDevice{nullptr, 0, W, H, &targetG2d};
  TScopedServices<ContainersServices> containers{g_ContainersServices};
  TScopedServices<G3dServices> g3d{g_G3dServices};
  TScopedServices<Sim1Services> sim1{g_Sim1Services};
};

TEST_F(RenderTest, EveryVisibleWindowIsDrawnAndPresentedBetweenTheFrameChains) {
  const int chains[] = {17, 18, 19, 20, 21, 22};
  void (*handlers[])(DWORD, void*) = {&log_chain_n<17>, &log_chain_n<18>, &log_chain_n<19>,
                                      &log_chain_n<20>, &log_chain_n<21>, &log_chain_n<22>};
  for (int i = 0; i < 6; ++i) chain_insert(chains[i], handlers[i]);
  AWIND* back = open_view();
  AWIND* front = open_view();
  AWIND* hidden = open_view();
  back->title = const_cast<char*>("back");
  front->title = const_cast<char*>("front");
  for (AWIND* w : {back, front, hidden}) {
    w->service_function = &recording_draw;
    plat::win::ShowWindow(w->pWndData->child, SW_SHOWNORMAL);
  }
  hidden->window_flags &= ~WF_VISIBLE;
  g_log.clear();
  views_render_frame(1);
  for (int i = 0; i < 6; ++i) chain_delete(chains[i], handlers[i]);
  back->title = front->title = nullptr;
  const std::vector<std::string> expected = {"21", "17", "draw back",  "18", "19", "present", "20",
                                             "17", "draw front", "18", "19", "present", "20", "22"};
  EXPECT_EQ(g_log, expected);
}

TEST_F(RenderTest, Gen3dEndsQuietlyForZeroSizedAndNestedCalls) {
  struct Case {
    IPOINT size;
    bool nested;
    bool drawn;
  } cases[] = {{{400, 0}, false, false}, {{0, 300}, false, false}, {{400, 300}, true, false}, {{400, 300}, false, true}};
  AWIND* view = open_view();
  view->window_flags |= WF_LOCKED;
  for (const Case& c : cases) {
    view->offscreen.dim = c.size;
    view_render_state().inGen3d = c.nested;
    const int computes = camera(view)->computes;
    {
      ozv_test::ReportCapture capture;
      gen3d(SERVICE_DRAW, view, 0, nullptr);
      EXPECT_EQ(capture.contains("Trying to render a 0 sized 3D window"), c.size.x == 0 || c.size.y == 0);
    }
    EXPECT_FALSE(camera(view)->rendering);
    EXPECT_EQ(camera(view)->computes > computes, c.drawn);
    EXPECT_EQ(view_render_state().inGen3d, c.nested);  // released unless it was held before
    view_render_state().inGen3d = false;
  }
  view->window_flags &= ~WF_LOCKED;
}

TEST_F(RenderTest, Gen3dWithoutCameraSystemReportsIt) {
  AWIND* view = open_view();
  view->pCameraSystem->Release();
  view->pCameraSystem = nullptr;
  view->window_flags |= WF_LOCKED;
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ASSERT, "3D window is missing a camera system"}};
  gen3d(SERVICE_DRAW, view, 0, nullptr);
  view->window_flags &= ~WF_LOCKED;
}

TEST_F(RenderTest, AViewCameraSetOnAViewWithoutAreaDrawsNothing) {
  AWIND* view = open_view();
  const LATLONALT eye{};
  const PBH32 attitude{};
  struct Case {
    XYWH rect;
    bool set;
  } cases[] = {{{0, 0, 400, 0}, false}, {{0, 0, 0, 300}, false}, {{0, 0, 400, 300}, true}};
  for (const Case& c : cases) {
    view->ViewRect = c.rect;
    g_EyePosition.lla.alt = 7;
    window_view_camera_set(view, &eye, &attitude, 1.0f);
    EXPECT_EQ(g_EyePosition.lla.alt == 0, c.set) << c.rect.size_x << "x" << c.rect.size_y;
  }
}

TEST_F(RenderTest, TheReflectionRequestIsClearedEveryFrame) {
  AWIND* view = target_view();
  for (bool orthogonal : {false, true}) {
    camera(view)->definition.snapPbhAdjust = orthogonal ? CAMERA_SNAP_ORTHOGONAL : 0;
    view->bDoReflectionRender = 1;
    gen3d(SERVICE_DRAW, view, 0, nullptr);
    EXPECT_EQ(view->bDoReflectionRender, 0);
    EXPECT_EQ(view->reflection_pass, 0);
  }
  ASSERT_FALSE(targetG2d.made.empty());
  EXPECT_EQ(targetG2d.made[0].size, REFLECTION_TARGET_SIZE);
  EXPECT_EQ(targetG2d.made[0].format, REFLECTION_TARGET_FORMAT);
  view->window_flags &= ~WF_LOCKED;
}

TEST_F(RenderTest, TheShadowMapTakesTheSetSizeAndDepthAndRetries2048) {
  containers->UserCockpitShadowGet = [](int* interior, int* shadow) {
    *interior = 0;
    *shadow = 0;
    return true;
  };
  g3d->ShadowSwitchGet = [] { return 1; };
  struct Case {
    int size, depth, refusals;
    std::vector<TargetG2D::Made> made;
  } cases[] = {
      {4096, 32, 0, {{4096, 15}}},
      {4096, 16, 0, {{4096, 16}}},
      {1024, 32, 1, {{1024, 15}, {2048, 15}}},
      {4096, 16, 1, {{4096, 16}, {2048, 15}}},
      {4096, 16, 2, {{4096, 16}, {2048, 15}}},
  };
  for (const Case& c : cases) {
    AWIND* view = target_view();
    window_settings().vcShadowMapSize = c.size;
    window_settings().vcShadowMapBitDepth = c.depth;
    targetG2d.made.clear();
    targetG2d.refusals = c.refusals;
    gen3d(SERVICE_DRAW, view, 0, nullptr);
    ASSERT_EQ(targetG2d.made.size(), c.made.size()) << c.size << " " << c.depth;
    for (size_t i = 0; i < c.made.size(); ++i) {
      EXPECT_EQ(targetG2d.made[i].size, c.made[i].size);
      EXPECT_EQ(targetG2d.made[i].format, c.made[i].format);
    }
    EXPECT_EQ(view->hShadowMap != nullptr, c.refusals < 2);
    EXPECT_EQ(view->shadow_pass, 0);
    view->window_flags &= ~WF_LOCKED;
    view_window_close_internal(view, 1);
  }
  window_settings() = WINDOW_SETTINGS{};
}

// ---- g-effects -------------------------------------------------------------

TEST_F(RenderTest, SteadyGRaisesBlackoutOrRedoutAtTheirRatesAndTintsTheView) {
  view_render_frame_clock_set([] { return g_frame; }, [] { return 0.1; });
  const int savedGEffect = g_GlobalRealism.GEffect;
  g_GlobalRealism.GEffect = 1;
  AWIND* view = open_view();
  struct Step {
    double g;
    int frames;  // of 0.1 s
    float blackout, redout;
    int alpha;  // truncated, so within one of 255 x level
    bool red;
  } steps[] = {
      {6.0, 20, 0.0f, -1.0f, 0, false},    // +0.5 per second from -1
      {6.0, 10, 0.5f, -1.0f, 127, false},  // black, alpha 255 x 0.5
      {6.0, 10, 1.0f, -1.0f, 255, false},
      {6.0, 20, 1.5f, -1.0f, 255, false},  // the ceiling
      {-4.0, 10, -0.5f, -0.3f, 0, false},  // -2 per second down; redout +0.7 per second
      {-4.0, 10, -1.0f, 0.4f, 102, true},  // red, alpha 255 x 0.4
      {-4.0, 20, -1.0f, 1.5f, 255, true},
  };
  std::uint32_t tint = 0;
  for (const Step& s : steps) {
    g_force = s.g;
    for (int i = 0; i < s.frames; ++i) {
      ++g_frame;
      tint = calc_sun_glare_and_g_effects(view);
    }
    EXPECT_NEAR(view_render_state().blackout, s.blackout, 1e-4) << s.g;
    EXPECT_NEAR(view_render_state().redout, s.redout, 1e-4) << s.g;
    EXPECT_NEAR(static_cast<int>(tint >> 24), s.alpha, 1) << s.g;
    EXPECT_EQ(tint & 0x00FFFFFFu, s.red ? 0x00FF0000u : 0u) << s.g;
  }
  // The same frame again, or a paused one, leaves the levels alone.
  const float redout = view_render_state().redout;
  g_force = 6.0;
  calc_sun_glare_and_g_effects(view);
  g_bExecPaused = 1;
  ++g_frame;
  calc_sun_glare_and_g_effects(view);
  g_bExecPaused = 0;
  EXPECT_EQ(view_render_state().redout, redout);
  // Outside the cockpit: no tint, the levels kept.
  camera(view)->definition.category = 3;
  ++g_frame;
  EXPECT_EQ(calc_sun_glare_and_g_effects(view), 0u);
  EXPECT_EQ(view_render_state().redout, redout);
  // Flight loads and resets start the levels again.
  for (DWORD code : {39u, 40u, 130u}) {
    view_render_state().blackout = view_render_state().redout = 0.7f;
    views_message_handler(code, nullptr);
    EXPECT_EQ(view_render_state().blackout, -1.0f) << code;
    EXPECT_EQ(view_render_state().redout, -1.0f) << code;
  }
  g_GlobalRealism.GEffect = savedGEffect;
}

TEST_F(RenderTest, TheVisibilityReachesAtLeastTheHorizonAndTheLimitBoundsIt) {
  AWIND* view = open_view();
  struct Case {
    double altitude;
    float limit;
    bool orthogonal;
    double expected;
  } cases[] = {
      {0.0, 1e10f, false, HORIZON_MIN_METERS},
      {10000.9, 1e10f, false, std::sqrt(std::pow(10000.0 + 6367390.12, 2) - std::pow(6367390.12, 2))},
      {10000.0, 50000.0f, false, 50000.0},
      {10000.0, 50000.0f, true, 1e10},
  };
  for (const Case& c : cases) {
    camera(view)->eye.alt = c.altitude;
    camera(view)->orthogonal = c.orthogonal;
    view->visibility_limit = c.limit;
    view_visibility_update(view);
    EXPECT_NEAR(view->visibility_distance, c.expected, c.expected * 1e-6) << c.altitude;
  }
}

}  // namespace
