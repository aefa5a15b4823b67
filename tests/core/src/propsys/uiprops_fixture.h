// The window-control definitions of the program's content loaded into a
// symbol manager, with the set creators, for the tests of dialog and
// control sets.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/windowstyleids.h"
#include "tests/core/src/propsys/propsys_fixture.h"

namespace ozv_propsys_test {

class UiDefsTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path defs = std::filesystem::path(OZV_SOURCE_DIR) / "content" / "PropDefs";
    ASSERT_EQ(scope.manager->AddDefinitionFolder(defs.string().c_str()), S_OK);
    ASSERT_EQ(scope.manager->LoadDefinitionFile("propui32.xml", nullptr, nullptr, nullptr), S_OK);
    ASSERT_EQ(CPropertySetFactoryTable::Create(), S_OK);
  }
  void TearDown() override { CPropertySetFactoryTable::Destroy(); }

  ISimPropertySet* Make(const _SIMID& ssid, DWORD flags) {
    ISimPropertySet* set = nullptr;
    EXPECT_EQ(SimPropertySet_Create(&ssid, flags, nullptr, &set), S_OK);
    return set;
  }
  static LONG Bool(ISimPropertySet* set, const _SIMID& spid) {
    LONG value = -1;
    if (FAILED(SimPropertySet_GetBool(set, &spid, nullptr, 0, &value))) return -1;
    return value;
  }

  ManagerScope scope;
};

}  // namespace ozv_propsys_test
