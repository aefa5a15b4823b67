#include "core/src/g2d/texturemanager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/api/artassetreload.h"
#include "core/src/api/chain/chain.h"
#include "core/src/g2d/d3d10/d3d10texture.h"
#include "core/src/g2d/displaydevicemanager.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/g2dbasedevice.h"
#include "core/src/platform/win/message.h"
#include "core/src/scenery/frontend/startup.h"
#include "core/src/scenery/frontend/texturedirs.h"
#include "core/src/shell/execstate_iface.h"
#include "tests/core/src/g2d/texture_fixture.h"
#include "tests/core/src/scenery/frontend/frontend_fixture.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"
#include "tests/support/settings_file.h"

namespace {

using ozv_test::ExpectReports;
using ozv_test::FakeTextureFile;
using ozv_test::FakeTextureFrontEnd;
using ozv_test::ReportCapture;
using ozv_test::TestTexture;
using ozv_test::TestTextureManager;

using TextureManagerTest = ozv_test::TextureManagerFixture;
using ozv_test::NoDevices;

TEST_F(TextureManagerTest, LoadsSearchTheDirectoriesLastFirstAndPassTheParameters) {
  DWORD ids[3];
  for (int i = 0; i < 3; ++i) {
    ids[i] = add_texture_directory((folder.program() + "\\" + static_cast<char>('A' + i)).c_str(), -1);
    ASSERT_NE(ids[i], 0u);
  }
  FakeTextureFrontEnd::files["wall.bmp"] = FakeTextureFile{};
  CTexture* t = g_pTextureManager->CreateTexture();
  ASSERT_EQ(t->LoadTexture(ids, 3, "wall.bmp", 2, 512, TEXTURE_LOAD_SYNCHRONOUS, nullptr, nullptr), 0);
  ASSERT_EQ(FakeTextureFrontEnd::searched.size(), 1u);
  EXPECT_EQ(FakeTextureFrontEnd::searched[0], (std::vector<std::uint32_t>{ids[2], ids[1], ids[0]}));
  EXPECT_EQ(FakeTextureFrontEnd::parameters[0], (std::vector<std::uint32_t>{2, 512, 512, 0xFFFFFFFF}));
  EXPECT_TRUE(t->IsValid());
  EXPECT_EQ(t->GetStatus(), TEXTURE_STATUS_LOAD | TEXTURE_STATUS_LOADED | TEXTURE_STATUS_VALID);
  EXPECT_STREQ(t->GetResolvedPath(), "C:\\Textures\\wall.bmp");
  EXPECT_EQ(t->GetRefCount(), 1u);

  // Reload issues the same request again.
  const int listed = art_asset_reload_list_get()->Count();
  t->Reload();
  fe_process_all_requests_impl(500, 0);
  ASSERT_EQ(FakeTextureFrontEnd::searched.size(), 2u);
  EXPECT_EQ(FakeTextureFrontEnd::searched[1], FakeTextureFrontEnd::searched[0]);
  EXPECT_EQ(art_asset_reload_list_get()->Count(), listed);
  EXPECT_TRUE(t->IsValid());
  t->Release();
  for (DWORD id : ids) fe_release_texture_directory(id);
}

TEST_F(TextureManagerTest, CompletionFlagsBecomeTextureFlags) {
  struct Case {
    std::uint32_t requestFlags;
    std::uint8_t marker;
    std::uint32_t len;
    DWORD expected;  // within the mask
    DWORD mask;
    const char* report;
  };
  const DWORD kMask = TEXTURE_FLAG_ALPHA_MASK | TEXTURE_FLAG_CUBE | TEXTURE_FLAG_VOLUME | TEXTURE_FLAG_MARKED;
  const Case cases[] = {
      {FE_TEXTURE_NO_ALPHA, 0, 64, TEXTURE_FLAG_ALPHA_NONE, kMask, nullptr},
      {FE_TEXTURE_COLORKEY, 1, 64, TEXTURE_FLAG_ALPHA_COLORKEY | TEXTURE_FLAG_MARKED, kMask, nullptr},
      {FE_TEXTURE_ALPHA, 0, 64, TEXTURE_FLAG_ALPHA_ALPHA, kMask, nullptr},
      {FE_TEXTURE_NO_ALPHA | FE_TEXTURE_CUBE, 0, 64 * 6, TEXTURE_FLAG_ALPHA_NONE | TEXTURE_FLAG_CUBE, kMask, nullptr},
      {FE_TEXTURE_ALPHA | FE_TEXTURE_VOLUME, 0, 64, TEXTURE_FLAG_ALPHA_ALPHA | TEXTURE_FLAG_VOLUME, kMask, nullptr},
      {FE_TEXTURE_NO_ALPHA | FE_TEXTURE_ALPHA, 0, 64, 0, 0, "illegal flags in texture load callback"},
      {FE_TEXTURE_NO_ALPHA, 0, 100, TEXTURE_FLAG_ALPHA_NONE, kMask,
       "Computed size of texture 'C:\\Textures\\t.dds' (64 bytes) does not match size in header (100 bytes)"},
  };
  for (const Case& c : cases) {
    FakeTextureFile file;
    file.flags = c.requestFlags;
    file.marker = c.marker;
    file.len = c.len;
    FakeTextureFrontEnd::files["t.dds"] = file;
    CTexture* t = g_pTextureManager->CreateTexture();
    const DWORD zero = 0;
    {
      ReportCapture capture;
      ASSERT_EQ(t->LoadTexture(&zero, 1, "t.dds", 0, 0, TEXTURE_LOAD_SYNCHRONOUS, nullptr, nullptr), 0);
      if (c.report) {
        EXPECT_TRUE(capture.contains(c.report)) << c.report;
      }
    }
    EXPECT_EQ(t->GetFlags() & c.mask, c.expected) << c.requestFlags;
    t->Release();
  }
}

TEST_F(TextureManagerTest, SynchronousLoadOfAMissingFileFailsAndAlertsWhenAsked) {
  ozv_test::ScopedSettingsFile alerts("[SCENERY]\nShowMissingTextureAlert=1\n");
  application_main_window_set(nullptr);  // the alert goes to this thread's queue
  CTexture* t = g_pTextureManager->CreateTexture();
  const DWORD zero = 0;
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Texture gone.dds failed to load (FE_REQUEST_STATUS==13)"}});
    EXPECT_EQ(t->LoadTexture(&zero, 1, "gone.dds", 0, 0, TEXTURE_LOAD_SYNCHRONOUS, nullptr, nullptr), -1);
  }
  EXPECT_EQ(t->GetRefCount(), 1u);
  EXPECT_EQ(t->GetStatus() & (TEXTURE_STATUS_INVALID | TEXTURE_STATUS_LOAD_FAILED),
            TEXTURE_STATUS_INVALID | TEXTURE_STATUS_LOAD_FAILED);
  MSG msg{};
  ASSERT_TRUE(plat::win::PeekMessageA(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(FE_COMMAND_ALERT));
  auto* record = reinterpret_cast<FE_ALERT_RECORD*>(msg.lParam);
  EXPECT_EQ(record->type, 2u);
  EXPECT_EQ(record->second, 1u);
  EXPECT_STREQ(record->text, "Failed to load texture: gone.dds");
  void* block = record;
  memory_free(&block);
  t->Release();

  // Silent requests neither report nor alert.
  FakeTextureFrontEnd::silent = true;
  t = g_pTextureManager->CreateTexture();
  EXPECT_EQ(t->LoadTexture(&zero, 1, "gone.dds", 0, 0, TEXTURE_LOAD_SYNCHRONOUS, nullptr, nullptr), -1);
  EXPECT_FALSE(plat::win::PeekMessageA(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  t->Release();
}

TEST_F(TextureManagerTest, LoadedHandlesAreSharedAndFreedByTheirLastUser) {
  FakeTextureFrontEnd::files["a.bmp"] = FakeTextureFile{};
  CAssociation* first = g2d_texture_load("a.bmp", nullptr, 0, 0, 1, 0);
  CAssociation* second = g2d_texture_load("a.bmp", nullptr, 0, 0, 1, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->GetRefCount(), 3u);
  EXPECT_EQ(first->m_uAge, TEXTURE_AGE_EXEMPT);
  EXPECT_EQ(g2d_texture_get_status(first) & TEXTURE_STATUS_VALID, TEXTURE_STATUS_VALID);
  g2d_texture_free(first, 0);
  EXPECT_EQ(static_cast<size_t>(Entries()), 1u);
  g2d_texture_free(second, 0);  // exempt: the table's reference goes too
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(g_pTextureManager->GetTextureCount(), 0);

  // A load that must be valid gives nothing for a missing file; its entry
  // stays, held by the table alone, until it ages out or is flushed.
  {
    ReportCapture capture;
    EXPECT_EQ(g2d_texture_load("none.bmp", nullptr, 0, 0, 1, 0), nullptr);
  }
  EXPECT_EQ(Entries(), 1);
  g2d_texture_flush_unused();
  EXPECT_EQ(Entries(), 0);

  // TEXTURE_FREE_NOW while another holds the handle frees nothing.
  CAssociation* held = g2d_texture_load("a.bmp", nullptr, 0, 0, 1, 0);
  g2d_texture_addref(held);
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "TEXTURE_FREE_NOW used but reference count is still greater than one"}});
    g2d_texture_free(held, TEXTURE_FREE_NOW);
  }
  EXPECT_EQ(Entries(), 1);
  g2d_texture_free(held, TEXTURE_FREE_NOW);
  EXPECT_EQ(Entries(), 0);
}

TEST_F(TextureManagerTest, CreatedHandlesGoWithTheirLastUser) {
  IMAGE_EX image;
  image.img.format = IMG_32_BIT;
  image.img.dim = IPOINT{256, 256};
  CAssociation* handle = g2d_texture_create_ex(&image, nullptr, 0, 0, TEXTURE_CREATE_MIPMAP);
  ASSERT_NE(handle, nullptr);

  // Only a texture with a device copy is handed out.
  IMAGE_EX locked;
  EXPECT_EQ(g2d_texture_lock(handle, &locked, 0, 0), nullptr);
  CMaterial* material = handle->GetMaterial();
  auto* texture = static_cast<TestTexture*>(material->GetTexture());
  material->Release();
  texture->PretendOnDevice(0);
  // Level 20 of a texture holding levels 0-8 locks level 8.
  void* pixels = g2d_texture_lock(handle, &locked, 20, 0);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(locked.img.dim.x, 1);
  EXPECT_EQ(locked.img.dim.y, 1);
  texture->Unlock(0);
  texture->ReleaseDeviceTexture(0);
  texture->Release();

  // A created entry is its users' alone: it goes with its last one, also
  // when the last but one frees it "now".
  g2d_texture_addref(handle);
  g2d_texture_free(handle, TEXTURE_FREE_NOW);
  EXPECT_EQ(Entries(), 1);
  g2d_texture_free(handle, 0);
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(g2d_texture_get_status(nullptr), TEXTURE_STATUS_INVALID);
  EXPECT_EQ(g2d_texture_get_device_count(nullptr), 0u);
}

TEST_F(TextureManagerTest, ChainsDriveUpdatesAgeingAndTheShutdownBlock) {
  EXPECT_NE(g_G2dServices.TextureManagerBeginFrame, nullptr);
  EXPECT_NE(g_G2dServices.TextureManagerFreeDeviceTextures, nullptr);
  for (std::uint32_t i = 0; i < TEXTURE_ADAPTERS; ++i) g_G2D.textureRequest[i] = 0;
  chain_broadcast(21, 0, nullptr);
  for (DWORD pending : g_pTextureManager->m_uBeginFramePending) EXPECT_EQ(pending, 1u);
  // The devices' BeginScene reads its own copy of the flag.
  for (std::uint32_t i = 0; i < TEXTURE_ADAPTERS; ++i) EXPECT_EQ(g_G2D.textureRequest[i], 1u);
  for (std::uint32_t i = 0; i < TEXTURE_ADAPTERS; ++i) g_G2D.textureRequest[i] = 0;

  FakeTextureFrontEnd::files["a.bmp"] = FakeTextureFile{};
  CAssociation* held = g2d_texture_load("a.bmp", nullptr, 0, 0, 1, 0);
  ASSERT_NE(held, nullptr);
  chain_broadcast(CHAIN_MESSAGE, 55, nullptr);
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "g2d_texture_load called after application shutdown"}});
    EXPECT_EQ(g2d_texture_load("a.bmp", nullptr, 0, 0, 1, 0), nullptr);
  }
  g2d_texture_free(held, 0);  // frees still work
  EXPECT_EQ(Entries(), 0);
}

TEST_F(TextureManagerTest, ALoadStillUnderWayFinishesBeforeTheManagerEnds) {
  FakeTextureFrontEnd::files["late.bmp"] = FakeTextureFile{};
  const DWORD zero = 0;
  static int completions;
  completions = 0;
  CTexture* t = g_pTextureManager->CreateTexture();
  ASSERT_EQ(t->LoadTexture(&zero, 1, "late.bmp", 0, 0, 0, [](void*) { ++completions; }, nullptr), 0);
  t->Release();  // only the request holds it now
  EXPECT_EQ(completions, 0);
  // Nothing pumped the completions: ending the manager runs this one first,
  // and the texture goes with its last reference, not by force.
  g2d_deinit_texture_manager();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(g_pTextureManager, nullptr);
}

TEST(TextureManagerStartup, CallsBeforeStartUpAnswerNothing) {
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "g2d_texture_load called before module_init"}});
    EXPECT_EQ(g2d_texture_load("a.bmp", nullptr, 0, 0, 0, 0), nullptr);
  }
  IMAGE_EX image;
  EXPECT_EQ(g2d_texture_create_ex(&image, "x", 0, 0, 0), nullptr);
  g2d_texture_free(nullptr, 0);
  // Without a replacement start-up makes the Direct3D back end's manager.
  ozv_test::ScopedSettingsFile settings;
  TScopedServices<G2dServices> none(g_G2dServices, {});
  NoDevices devices;
  g_pDisplayDeviceManager = &devices;
  g2d_init_texture_manager();
  EXPECT_NE(dynamic_cast<D3D10TextureManager*>(g_pTextureManager), nullptr);
  g2d_deinit_texture_manager();
  EXPECT_EQ(g_pTextureManager, nullptr);
  g_pDisplayDeviceManager = nullptr;
}

}  // namespace
