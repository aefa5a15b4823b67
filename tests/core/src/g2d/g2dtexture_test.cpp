#include "core/src/g2d/g2dtexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/api/util.h"
#include "core/src/g2d/g2dstates.h"
#include "core/src/g2d/texturemanager.h"
#include "tests/core/src/g2d/texture_fixture.h"
#include "tests/support/null_g2d.h"
#include "tests/support/report_capture.h"
#include "tests/support/settings_file.h"

namespace {

using ozv_test::ExpectReports;

// A device that records what the texture objects ask of it.
class BindingDevice : public ozv_test::NullG2D {
 public:
  struct Use {
    std::string name;
    std::vector<std::uint32_t> paths;
    std::uint32_t fallback, stage;
    std::uint32_t* hint;
  };
  std::vector<Use> uses;
  std::vector<std::pair<std::uint32_t, std::uintptr_t>> states;
  int useAnswer = 0;
  int TextureUse(const char* name, const std::uint32_t* paths, std::uint32_t count, std::uint32_t fallback,
                 std::uint32_t stage, std::uint32_t* hint) override {
    uses.push_back({name, std::vector<std::uint32_t>(paths, paths + count), fallback, stage, hint});
    return useAnswer;
  }
  void SetState(std::uint32_t kind, std::uintptr_t arg) override { states.push_back({kind, arg}); }
};

// The hash needs the utilities' CRC table, built at their start-up.
class G2DTexture : public ::testing::Test {
 protected:
  void SetUp() override { module_init_UTIL(); }
  ozv_test::ScopedSettingsFile settings;
};

struct Description {
  const char* name;
  std::vector<std::uint32_t> paths;
  std::uint32_t fallback;
};

std::uint32_t HashOf(const Description& d) {
  auto* t = new CG2DTexture;
  t->SetTextureName(d.name);
  if (!d.paths.empty()) t->SetTextureSearchPaths(d.paths.data(), static_cast<std::uint32_t>(d.paths.size()));
  t->SetFallbackRGBA(d.fallback);
  const std::uint32_t hash = t->GetHash();
  t->Release();
  return hash;
}

TEST_F(G2DTexture, ANewTextureIsAnEmptyDescriptionWithTheDefaultFallback) {
  const std::int32_t live = g_cG2DTextures;
  auto* t = new CG2DTexture;
  EXPECT_EQ(g_cG2DTextures, live + 1);
  EXPECT_EQ(t->GetFallbackRGBA(), 0xFFFF8080u);
  EXPECT_STREQ(t->GetTextureName(), "");
  const std::uint32_t* paths = nullptr;
  std::uint32_t count = 7;
  t->GetTextureSearchPaths(&paths, &count);
  EXPECT_EQ(count, 0u);
  EXPECT_NE(paths, nullptr);
  // The CRC-32 of no characters is 0: the hash is the fallback colour.
  EXPECT_EQ(t->GetHash(), 0xFFFF8080u);
  EXPECT_EQ(t->Reserved(), 0u);
  EXPECT_EQ(t->Release(), 0u);
  EXPECT_EQ(g_cG2DTextures, live);
}

TEST_F(G2DTexture, TheHashFollowsTheNameCrcThePathsAndTheFallback) {
  // The standard CRC-32 check value (zlib's): "123456789" gives CBF43926.
  EXPECT_EQ(HashOf({"123456789", {}, 0}), 0xCBF43926u);
  const Description base{"wall.bmp", {1, 2, 3, 4, 5, 6}, 0xFF112233};
  struct Case {
    const char* what;
    Description other;
    std::uint32_t difference;  // hash(other) ^ hash(base)
  };
  const Case cases[] = {
      {"the same description", base, 0},
      {"paths 0 and 1 exchanged", {"wall.bmp", {2, 1, 3, 4, 5, 6}, 0xFF112233}, 0},
      {"the fifth path enters shifted by 4", {"wall.bmp", {1, 2, 3, 4, 5 ^ 0x9, 6}, 0xFF112233}, 0x9u << 4},
      {"the fourth path is not shifted", {"wall.bmp", {1, 2, 3, 4 ^ 0x9, 5, 6}, 0xFF112233}, 0x9u},
      {"the fallback colour", {"wall.bmp", {1, 2, 3, 4, 5, 6}, 0xFF112233 ^ 0x100}, 0x100},
  };
  for (const Case& c : cases) EXPECT_EQ(HashOf(c.other) ^ HashOf(base), c.difference) << c.what;
  EXPECT_NE(HashOf({"wall.bmp", {1, 2, 3, 5, 4, 6}, 0xFF112233}), HashOf(base)) << "the fourth and fifth exchanged";
}

TEST_F(G2DTexture, SettersInvalidateTheCachedHashAndTheNameTotalFollowsTheNames) {
  const std::int64_t names = g_cbG2DTextureNames;
  auto* t = new CG2DTexture;
  t->SetTextureName("abc");
  EXPECT_EQ(g_cbG2DTextureNames, names + 3);
  const std::uint32_t first = t->GetHash();
  t->SetTextureName("abcdef");
  EXPECT_EQ(g_cbG2DTextureNames, names + 6);
  EXPECT_NE(t->GetHash(), first);
  const std::uint32_t second = t->GetHash();
  const std::uint32_t path = 5;
  t->SetTextureSearchPaths(&path, 1);
  EXPECT_EQ(t->GetHash(), second ^ 1 ^ 5);
  t->Release();
  EXPECT_EQ(g_cbG2DTextureNames, names);
}

TEST_F(G2DTexture, PathCountsTheArrayCannotHoldAreRefusedAndTheOldPathsKept) {
  auto* t = new CG2DTexture;
  const std::uint32_t kept[2] = {7, 8};
  ASSERT_TRUE(t->SetTextureSearchPaths(kept, 2));
  std::vector<std::uint32_t> many(17, 3);
  struct Case {
    const std::uint32_t* paths;
    std::uint32_t count;
    const char* report;
  };
  const Case cases[] = {{many.data(), 17, "uPathCount <= LENGTHOF( m_pPathEntries )"},
                        {many.data(), 0, "uPathCount != 0"},
                        {nullptr, 2, "pPaths != NULL"}};
  for (const Case& c : cases) {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, c.report}});
    EXPECT_FALSE(t->SetTextureSearchPaths(c.paths, c.count)) << c.report;
  }
  const std::uint32_t* paths = nullptr;
  std::uint32_t count = 0;
  t->GetTextureSearchPaths(&paths, &count);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(paths[0], 7u);
  EXPECT_EQ(paths[1], 8u);
  EXPECT_TRUE(t->SetTextureSearchPaths(many.data(), 16));
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "pszTexture != NULL"}});
    EXPECT_FALSE(t->SetTextureName(nullptr));
  }
  t->Release();
}

TEST_F(G2DTexture, InterfacesOtherThanItsOwnAreRefused) {
  auto* t = new CG2DTexture;
  auto* w = new G2DTextureHandleWrapper(std::uint32_t{9});
  const IID other = {0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
  for (IG2DTexture* object : {static_cast<IG2DTexture*>(t), static_cast<IG2DTexture*>(w)}) {
    void* out = &out;
    EXPECT_EQ(object->QueryInterface(other, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(object->QueryInterface(IID_IG2DTexture, nullptr), E_POINTER);
    for (const IID* id : {&IID_IG2DTexture, &IID_IUnknown}) {
      EXPECT_EQ(object->QueryInterface(*id, &out), S_OK);
      EXPECT_EQ(out, object);
      EXPECT_EQ(object->Release(), 1u);
    }
    EXPECT_EQ(object->Release(), 0u);
  }
}

TEST_F(G2DTexture, BindingGoesThroughTextureUseWithTheDescriptionAndTheHint) {
  BindingDevice device;
  auto* t = new CG2DTexture;
  t->SetTextureName("panel.bmp");
  const std::uint32_t paths[3] = {4, 5, 6};
  t->SetTextureSearchPaths(paths, 3);
  t->SetFallbackRGBA(0x80FFFFFF);
  EXPECT_TRUE(t->PrepareToRender(&device, G2DSTATE_TEXTURE1));
  device.useAnswer = -1;
  EXPECT_FALSE(t->PrepareToRender(&device, G2DSTATE_TEXTURE1));
  ASSERT_EQ(device.uses.size(), 2u);
  EXPECT_EQ(device.uses[0].name, "panel.bmp");
  EXPECT_EQ(device.uses[0].paths, (std::vector<std::uint32_t>{4, 5, 6}));
  EXPECT_EQ(device.uses[0].fallback, 0x80FFFFFFu);
  EXPECT_EQ(device.uses[0].stage, G2DSTATE_TEXTURE1);
  EXPECT_NE(device.uses[0].hint, nullptr);
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "pRenderer != NULL"}});
    EXPECT_FALSE(t->PrepareToRender(nullptr, G2DSTATE_TEXTURE0));
  }
  t->Release();
}

TEST_F(G2DTexture, WrappersSetTheirStageAndRefuseEverythingElse) {
  BindingDevice device;
  auto* target = new G2DTextureHandleWrapper(std::uint32_t{0x55});
  EXPECT_TRUE(target->PrepareToRender(&device, G2DSTATE_TEXTURE7));
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "Invalid parameter"}, {DEBUGR_LEVEL_ASSERT, "Invalid parameter"}});
    EXPECT_FALSE(target->PrepareToRender(&device, G2DSTATE_TEXTURE_SHADOWMAP));
    EXPECT_FALSE(target->PrepareToRender(nullptr, G2DSTATE_TEXTURE0));
  }
  ASSERT_EQ(device.states.size(), 1u);
  EXPECT_EQ(device.states[0].first, 127u);
  EXPECT_EQ(device.states[0].second, 0x55u);

  const char* kNot = "Not implemented for textures created from a G2DTEXTURE handle";
  ExpectReports expect(std::vector<ozv_test::ExpectedReport>(7, {DEBUGR_LEVEL_ASSERT, kNot}));
  const std::uint32_t path = 1;
  EXPECT_FALSE(target->SetTextureSearchPaths(&path, 1));
  EXPECT_FALSE(target->SetTextureName("x"));
  target->SetFallbackRGBA(1);
  const std::uint32_t* paths = &path;
  std::uint32_t count = 99;
  target->GetTextureSearchPaths(&paths, &count);
  EXPECT_EQ(paths, &path);
  EXPECT_EQ(count, 99u);
  EXPECT_EQ(target->GetTextureName(), nullptr);
  EXPECT_EQ(target->GetFallbackRGBA(), 0u);
  EXPECT_EQ(target->GetHash(), 0u);
  EXPECT_EQ(target->Release(), 0u);
}

using G2DTextureHandles = ozv_test::TextureManagerFixture;

TEST_F(G2DTextureHandles, TheLastReleaseOfAHandleWrapperFreesTheHandleOnce) {
  IMAGE_EX image;
  image.img.format = IMG_32_BIT;
  image.img.dim = IPOINT{16, 16};
  CAssociation* handle = g2d_texture_create_ex(&image, nullptr, 0, 0, 0);
  ASSERT_NE(handle, nullptr);
  g2d_texture_addref(handle);  // the wrapper's, taken by its creator
  const ULONG before = handle->GetRefCount();
  auto* w = new G2DTextureHandleWrapper(handle);
  BindingDevice device;
  EXPECT_TRUE(w->PrepareToRender(&device, G2DSTATE_TEXTURE0));
  ASSERT_EQ(device.states.size(), 1u);
  EXPECT_EQ(device.states[0].first, G2DSTATE_TEXTURE0);
  EXPECT_EQ(device.states[0].second, reinterpret_cast<std::uintptr_t>(static_cast<G2DTextureHandle*>(handle)));
  w->AddRef();
  EXPECT_EQ(w->Release(), 1u);
  EXPECT_EQ(handle->GetRefCount(), before);
  EXPECT_EQ(w->Release(), 0u);
  EXPECT_EQ(handle->GetRefCount(), before - 1);
  g2d_texture_free(handle, 0);
}

}  // namespace
