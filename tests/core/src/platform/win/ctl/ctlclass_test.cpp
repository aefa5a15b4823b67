#include "core/src/platform/win/ctl/ctlclass.h"

#include <gtest/gtest.h>

namespace {

using plat::win::ctl::list_key_target;

TEST(ListKeyTarget, MovesWithinTheList) {
  struct Case {
    int key;
    int current;
    int page;
    int expected;
  };
  // A list of rows 0..9.
  const Case cases[] = {
      {VK_UP, 5, 0, 4},      {VK_UP, 0, 0, 0},      {VK_UP, -1, 0, 0},      {VK_DOWN, 5, 0, 6},
      {VK_DOWN, 9, 0, 9},    {VK_DOWN, -1, 0, 0},   {VK_HOME, 5, 0, 0},     {VK_END, -1, 0, 9},
      {VK_PRIOR, 5, 3, 2},   {VK_PRIOR, 1, 3, 0},   {VK_PRIOR, -1, 3, 0},   {VK_NEXT, 5, 3, 8},
      {VK_NEXT, 8, 3, 9},    {VK_NEXT, 5, 0, -1},   {VK_PRIOR, 5, 0, -1},   {VK_RETURN, 5, 3, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(list_key_target(static_cast<WPARAM>(c.key), c.current, 9, c.page), c.expected)
        << "key " << c.key << " from " << c.current << " page " << c.page;
}

}  // namespace
