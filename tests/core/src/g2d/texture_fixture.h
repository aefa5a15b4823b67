// The texture module started for one test: the in-memory front end, a
// default texture folder and the test texture manager as the back end's.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "core/src/g2d/displaydevicemanager.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/texturemanager.h"
#include "core/src/scenery/frontend/texturedirs.h"
#include "tests/core/src/g2d/texture_doubles.h"
#include "tests/core/src/scenery/frontend/frontend_fixture.h"
#include "tests/core/temp_folder.h"
#include "tests/support/display_device_double.h"
#include "tests/support/settings_file.h"

namespace ozv_test {

// A manager whose list is empty.
class NoDevices : public DisplayDeviceManagerDouble {};

inline TestTextureManager* g_made = nullptr;

// The texture module started over the in-memory front end, with the test
// texture manager as the back end's.
class TextureManagerFixture : public FrontEndFixture {
 protected:
  void SetUp() override {
    FrontEndFixture::SetUp();
    fe_texture_directories_ensure();
    // Directory id 0: the default texture folder.
    ASSERT_EQ(add_texture_directory(folder.program().c_str(), 0), 0u);
    for (const char* sub : {"A", "B", "C"}) std::filesystem::create_directories(folder.path() / sub);
    g_pDisplayDeviceManager = &devices;
    g2d->TextureManagerCreate = [] () -> CTextureManager* { return g_made = new TestTextureManager; };
    g2d_init_texture_manager();
    ASSERT_EQ(g_pTextureManager, g_made);
    ASSERT_NE(g_pMaterialManager, nullptr);
    producers = g_pMaterialManager->EntryCount();
  }
  void TearDown() override {
    g2d_deinit_texture_manager();
    EXPECT_EQ(g_pTextureManager, nullptr);
    g_bBlockTextureCreate = false;
    g_pDisplayDeviceManager = nullptr;
    fe_texture_directories_free();
    FrontEndFixture::TearDown();
  }

  // The entries besides the two producers.
  int Entries() { return g_pMaterialManager->EntryCount() - producers; }

  int producers = 0;
  ScopedSettingsFile settings;
  TempFolder folder;
  NoDevices devices;
  TScopedServices<G2dServices> g2d{g_G2dServices};
  FakeTextureFrontEnd frontEnd;
};

}  // namespace ozv_test
