#include "core/src/g2d/d3d10/d3d10perfevent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/d3d_device.h"
#include "tests/support/report_capture.h"

namespace {

class D3D10PerfEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    D3D10PerfEvent::resetPerfEvents();
    plat::d3d::d3d_test_hooks().annotations.clear();
  }
  void TearDown() override {
    // The GL debug-group stack must end where it began.
    while (plat::d3d::d3d_test_hooks().annotations.size() % 2 != 0) D3D10PerfEvent::manuallyEndEvent(ctx);
    D3D10PerfEvent::resetPerfEvents();
  }
  ID3D11DeviceContext* ctx = ozv_test::d3d_shared().context;
  const std::vector<std::string>& log() { return plat::d3d::d3d_test_hooks().annotations; }
};

TEST_F(D3D10PerfEventTest, NestedScopedEventsEndInReverseOrderAndLeaveTheStackAsBefore) {
  D3D10PerfEvent::manuallyStartEvent(ctx, "Scene");
  {
    D3D10PerfEvent pass(ctx, "RenderPass");
    {
      D3D10PerfEvent inner(ctx, "Shadow");
      EXPECT_EQ(g_perfEventStack, (std::vector<std::string>{"Scene", "RenderPass", "Shadow"}));
    }
    EXPECT_EQ(g_perfEventStack.back(), "RenderPass");
  }
  EXPECT_EQ(g_perfEventStack, std::vector<std::string>{"Scene"});
  D3D10PerfEvent::manuallyEndEvent(ctx);
  EXPECT_TRUE(g_perfEventStack.empty());
  EXPECT_EQ(log(), (std::vector<std::string>{"+Scene", "+RenderPass", "+Shadow", "-", "-", "-"}));
  EXPECT_GE(g_perfEventStack.capacity(), 64u);
}

TEST_F(D3D10PerfEventTest, UnbalancedEndsPopNothingAndASceneStartEmptiesTheStack) {
  D3D10PerfEvent::manuallyEndEvent(ctx);  // nothing open: no pop, no report
  EXPECT_TRUE(g_perfEventStack.empty());
  D3D10PerfEvent::manuallyStartEvent(ctx, "Scene");
  D3D10PerfEvent::manuallyStartEvent(ctx, "RenderPass");
  D3D10PerfEvent::resetPerfEvents();
  EXPECT_TRUE(g_perfEventStack.empty());
  D3D10PerfEvent::manuallyEndEvent(ctx);
  D3D10PerfEvent::manuallyEndEvent(ctx);
  EXPECT_EQ(log(), (std::vector<std::string>{"+Scene", "+RenderPass", "-", "-"}));
}

TEST_F(D3D10PerfEventTest, AContextWithoutAnnotationsAssertsAndDoesNothing) {
  ozv_test::ReportCapture reports;
  plat::d3d::d3d_test_hooks().noAnnotationInterface = true;
  {
    D3D10PerfEvent event(ctx, "Scene");
    D3D10PerfEvent::manuallyStartEvent(ctx, "Other");
    D3D10PerfEvent::manuallyEndEvent(ctx);
  }
  plat::d3d::d3d_test_hooks().noAnnotationInterface = false;
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "SUCCEEDED(hr)"), 3);
  EXPECT_TRUE(g_perfEventStack.empty());
  EXPECT_TRUE(log().empty());
}

}  // namespace
