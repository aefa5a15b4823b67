#include "core/src/platform/win/atom.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace plat::win;

TEST(Atoms, NamesAreCountedAndFoundWithoutRegardToCase) {
  ATOM a = GlobalAddAtomA("OzvAtomTest");
  ASSERT_GE(a, 0xC000);
  EXPECT_EQ(GlobalAddAtomA("ozvatomtest"), a);
  EXPECT_EQ(GlobalFindAtomA("OZVATOMTEST"), a);
  char name[64];
  EXPECT_EQ(GlobalGetAtomNameA(a, name, sizeof name), 11u);
  EXPECT_STREQ(name, "OzvAtomTest");
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomA("OzvAtomTest"), a);  // one reference left
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomA("OzvAtomTest"), 0);
  EXPECT_EQ(GlobalDeleteAtom(a), a);
}

TEST(Atoms, IntegerAtomsNeedNoTable) {
  EXPECT_EQ(GlobalAddAtomA("#123"), 123);
  EXPECT_EQ(GlobalAddAtomA(MAKEINTATOM(77)), 77);
  EXPECT_EQ(GlobalFindAtomA("#77"), 77);
  char name[8];
  EXPECT_EQ(GlobalGetAtomNameA(123, name, sizeof name), 4u);
  EXPECT_STREQ(name, "#123");
  EXPECT_GE(GlobalAddAtomA("#12ab"), 0xC000);  // not a number: an ordinary name
  EXPECT_EQ(GlobalAddAtomA(MAKEINTATOM(0)), 0);
}

TEST(Atoms, EmptyAndOverlongNamesAreRefused) {
  EXPECT_EQ(GlobalAddAtomA(""), 0);
  EXPECT_EQ(GlobalAddAtomA(std::string(256, 'x').c_str()), 0);
  EXPECT_NE(GlobalAddAtomA(std::string(255, 'y').c_str()), 0);
  EXPECT_EQ(GlobalAddAtomA(nullptr), 0);
}

TEST(Atoms, RegisteredMessagesKeepTheirNumber) {
  UINT m = RegisterWindowMessageA("OzvQueryTest");
  ASSERT_GE(m, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageA("ozvquerytest"), m);
  GlobalDeleteAtom(static_cast<ATOM>(m));
  EXPECT_EQ(RegisterWindowMessageA("OzvQueryTest"), m);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

}  // namespace
