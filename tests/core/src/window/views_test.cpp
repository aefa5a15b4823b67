#include "core/src/window/views.h"

#include <gtest/gtest.h>

#include "core/src/api/chain/chain.h"
#include "core/src/window/windmgr.h"
#include "tests/core/src/window/view_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using namespace view_test;

TEST(UniCoordBoxCheck, ClampsEachFieldAndReportsOnlyRealCorrections) {
  struct Case {
    XYWH in, out;
    int result;
    const char* report;  // null: silent
  } cases[] = {
      {{8000, 0, 500, 6144}, {7692, 0, 500, 6144}, 0, "UniBox.x + UniBox.size_x is > 8192"},
      {{0, 0, 8191, 6143}, {0, 0, 8192, 6144}, 1, nullptr},
      {{-5, 10, 100, 100}, {0, 10, 100, 100}, 0, "UniBox.x is < 0"},
      {{9000, 10, 0, 100}, {8192, 10, 0, 100}, 0, "UniBox.x is > 8192"},
      {{0, 0, 9000, 100}, {0, 0, 8192, 100}, 0, "UniBox.size_x is > 8192"},
      {{0, 0, -1, 100}, {0, 0, 0, 100}, 0, "UniBox.size_x is < 0"},
      {{0, -1, 10, 10}, {0, 0, 10, 10}, 0, "UniBox.y is < 0"},
      {{0, 7000, 10, 0}, {0, 6144, 10, 0}, 0, nullptr},
      {{0, 0, 10, 7000}, {0, 0, 10, 6144}, 0, "UniBox.size_y is > 6144"},
      {{0, 6000, 10, 200}, {0, 5944, 10, 200}, 0, "UniBox.y + UniBox.size_y is > 6144"},
  };
  for (const Case& c : cases) {
    ozv_test::ReportCapture capture;
    XYWH box = c.in;
    EXPECT_EQ(UniCoordBoxCheck(&box), c.result) << c.in.x << "," << c.in.y;
    EXPECT_EQ(box.x, c.out.x);
    EXPECT_EQ(box.y, c.out.y);
    EXPECT_EQ(box.size_x, c.out.size_x);
    EXPECT_EQ(box.size_y, c.out.size_y);
    EXPECT_EQ(capture.reports().size(), c.report ? 1u : 0u);
    if (c.report) {
      EXPECT_TRUE(capture.contains(c.report));
    }
  }
}

TEST(WindowList, NamesBelow65536AreStringIdsAndTheStorageGoesWithTheLastWindow) {
  ScopedViewStrings strings;
  AWIND* byId = nullptr;
  AWIND* byText = nullptr;
  ASSERT_EQ(window_create(&byId, reinterpret_cast<const char*>(std::uintptr_t{2916}), 5), 0);
  ASSERT_EQ(window_create(&byText, "Named", 5), 0);
  ASSERT_NE(byId->title, nullptr);
  EXPECT_STREQ(byId->title, "Too many views");
  EXPECT_STREQ(byText->title, "Named");
  EXPECT_EQ(byId->opacity, 1.0f);
  EXPECT_EQ(byId->visibility_distance, 1e10f);
  AWIND stranger{};
  AWIND* strangerPtr = &stranger;
  EXPECT_EQ(window_destroy(&strangerPtr), -1);
  EXPECT_EQ(window_destroy(&byId), 0);
  EXPECT_EQ(byId, nullptr);
  EXPECT_EQ(window_destroy(&byText), 0);
  EXPECT_EQ(window_count(), 0);
  ASSERT_EQ(window_create(&byText, "Again", 5), 0);
  EXPECT_EQ(window_count(), 1);
  window_destroy(&byText);
}

// A listener of the destroy message walks the list while the module walks it.
int g_innerCount = -1;
void walk_on_destroy(DWORD code, void*) {
  if (code != WINDOW_MSG_DESTROYED) return;
  AWIND* inner[MAX_WINDOWS];
  g_innerCount = window_list_get(inner, MAX_WINDOWS, WINDOW_LIST_ALL);
}

TEST_F(ViewTest, AWalkInsideAWalkGetsItsOwnSnapshot) {
  AWIND* a = open_view();
  AWIND* b = open_view();
  ASSERT_TRUE(a && b);
  chain_insert(CHAIN_MESSAGE, &walk_on_destroy);
  view_window_close_all();
  chain_delete(CHAIN_MESSAGE, &walk_on_destroy);
  EXPECT_EQ(g_innerCount, 1);  // the second close saw the one left
  EXPECT_EQ(views_open(), 0);
}

TEST_F(ViewTest, The33rdViewIsRefusedWithTheAlertAndTheOthersStay) {
  std::vector<AWIND*> opened;
  for (int i = 0; i < MAX_VIEWS; ++i) opened.push_back(open_view());
  for (int i = 0; i < MAX_VIEWS; ++i) {
    ASSERT_NE(opened[i], nullptr);
    EXPECT_EQ(opened[i]->view_id, VIEW_ID_FIRST + i);
    EXPECT_NE(menu_tree_find(menu_root(), static_cast<UINT>(VIEW_ID_FIRST + i), nullptr, nullptr), nullptr);
    // Unsized views cascade by 128 x 96 from the number already open; the
    // first one is the main view and takes the whole screen only with
    // panels' default rectangle, which there is none of here.
    EXPECT_EQ(opened[i]->unipix.x, i * 128);
    EXPECT_EQ(opened[i]->unipix.y, i * 96);
    EXPECT_EQ(opened[i]->unipix.size_x, 2730);
  }
  EXPECT_EQ(view_window_open(WINDOW_KIND_3D_VIEW, VIEW_LAYER, -1, -1), nullptr);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "Too many views");
  EXPECT_EQ(views_open(), MAX_VIEWS);
  EXPECT_EQ(window_get_main_view(), opened[0]);
  // Closing frees the slot and its menu item; the next view takes the slot.
  view_window_close_internal(opened[5], 0);
  EXPECT_EQ(menu_tree_find(menu_root(), VIEW_ID_FIRST + 5, nullptr, nullptr), nullptr);
  AWIND* again = open_view();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->view_id, VIEW_ID_FIRST + 5);
}

TEST_F(ViewTest, TheLastViewClosesOnlyWithForce) {
  bool released = false;
  AWIND* only = open_view();
  camera(only)->released = &released;
  view_window_close_internal(only, 0);
  EXPECT_EQ(views_open(), 1);
  AWIND* next = nullptr;
  EXPECT_EQ(window_next_view(&next, only), 0);
  EXPECT_EQ(next, only);
  view_window_close_internal(only, 1);
  EXPECT_EQ(views_open(), 0);
  EXPECT_TRUE(released);
  EXPECT_EQ(window_get_main_view(), nullptr);
}

TEST_F(ViewTest, ClosingTheMainViewPromotesADockedViewWithTheOldUniBox) {
  struct Case {
    bool panelRect;
    XYWH expected;
  } cases[] = {{false, {0, 0, 4000, 3000}}, {true, {0, 0, 8192, 6144}}};
  for (const Case& c : cases) {
    panels->DefaultViewRectGet = nullptr;
    if (c.panelRect)
      panels->DefaultViewRectGet = [](XYWH* r) {
        *r = XYWH{0, 0, 100, 100};
        return true;
      };
    AWIND* main = open_view();
    AWIND* other = open_view();
    ASSERT_EQ(window_get_main_view(), main);
    main->unipix = XYWH{0, 0, 4000, 3000};
    view_window_close_internal(main, 0);
    EXPECT_EQ(window_get_main_view(), other);
    EXPECT_TRUE(other->window_flags & WF_DEFAULT_3D);
    EXPECT_EQ(other->unipix.size_x, c.expected.size_x);
    EXPECT_EQ(other->unipix.size_y, c.expected.size_y);
    EXPECT_EQ(window_get_active(), other);
    view_window_close_all();
  }
}

TEST_F(ViewTest, NextAndPreviousViewWrapAndSkipOtherWindows) {
  AWIND* a = open_view();
  AWIND* panel = nullptr;
  ASSERT_EQ(window_create(&panel, "Panel", 2), 0);
  AWIND* b = open_view();
  AWIND* got = nullptr;
  EXPECT_EQ(window_next_view(&got, a), 0);
  EXPECT_EQ(got, b);
  EXPECT_EQ(window_next_view(&got, b), 0);
  EXPECT_EQ(got, a);
  EXPECT_EQ(window_prev_view(&got, a), 0);
  EXPECT_EQ(got, b);
  EXPECT_EQ(window_next_view(&got, panel), 0);
  EXPECT_EQ(got, b);
  AWIND stranger{};
  EXPECT_EQ(window_next_view(&got, &stranger), -1);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(window_next_view(nullptr, a), -1);
  window_destroy(&panel);
}

}  // namespace
