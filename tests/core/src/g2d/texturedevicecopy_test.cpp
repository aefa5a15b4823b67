#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "core/src/g2d/texturemanager.h"
#include "core/src/scenery/bglstate_iface.h"
#include "tests/core/src/g2d/texture_doubles.h"
#include "tests/support/null_g2d.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ExpectReports;
using ozv_test::heap_image;

class AdapterDevice : public ozv_test::NullG2D {
 public:
  explicit AdapterDevice(std::uint32_t adapter) : adapter_(adapter) {}
  std::uint32_t GetDeviceIndex() override { return adapter_; }

 private:
  std::uint32_t adapter_;
};

// A device texture that records what the device-copy code asks of it; the
// creation answers come from a queue (empty: the base's success).
class RecordingTexture : public CTexture {
 public:
  RecordingTexture(CTextureManager* manager, std::vector<std::pair<RecordingTexture*, DWORD>>* creations)
      : CTexture(manager), creations_(creations) {}
  std::uint32_t GetDeviceBitsPerTexel(std::uint32_t) override { return 32; }
  bool IsOnDevice(std::uint32_t adapter) override {
    return adapter < TEXTURE_ADAPTERS && m_uCurrentMip[adapter] != MIP_UNDEFINED;
  }
  void AdjustDeviceSize(IG2D*, std::uint32_t*, std::uint32_t*) override {}
  int CreateDeviceTexture(IG2D* device, std::uint32_t mip, std::uint32_t reduction) override {
    creations_->push_back({this, mip});
    int result = 0;
    if (!createResults.empty()) {
      result = createResults.front();
      createResults.pop_front();
    }
    return result == 0 ? CTexture::CreateDeviceTexture(device, mip, reduction) : result;
  }
  int LoadDeviceTexture(IG2D* device) override {
    ++loads;
    return CTexture::LoadDeviceTexture(device);
  }

  std::deque<int> createResults;
  int loads = 0;

 private:
  std::vector<std::pair<RecordingTexture*, DWORD>>* creations_;
};

class RecordingManager : public CTextureManager {
 public:
  ~RecordingManager() override { FreeAllTextures(); }
  CTexture* CreateTexture() override {
    auto* t = new RecordingTexture(this, &creations);
    AddTexture(t);
    return t;
  }
  std::vector<std::pair<RecordingTexture*, DWORD>> creations;
};

constexpr std::uint32_t kAdapter = 1;

class DeviceCopyTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearCounters(); }
  void TearDown() override {
    manager.FreeAllDeviceTextures(kAdapter);
    ClearCounters();
  }
  static void ClearCounters() {
    for (DWORD* c : {g_uDeviceTextureActiveAlloc, g_uDeviceTextureActiveCount, g_uDeviceTextureActiveNeeded,
                     g_uDeviceTextureCreatedBytes, g_uDeviceTextureUploadedBytes, g_uDeviceTextureMaxCount,
                     g_uDeviceTextureMaxAlloc})
      std::fill(c, c + TEXTURE_ADAPTERS, 0u);
  }

  // A 32-bit texture of size x size holding levels 0 to `coarsest`.
  RecordingTexture* Make(int size, DWORD coarsest, DWORD flags) {
    auto* t = static_cast<RecordingTexture*>(manager.CreateTexture());
    const std::uint64_t bytes = CbCalculateTextureSize(IMG_32_BIT, size, size, 1, coarsest, 0, false, false);
    IMAGE_EX image = heap_image(IMG_32_BIT, size, size, static_cast<std::uint32_t>(bytes));
    EXPECT_EQ(t->InitTexture(&image, nullptr, 0, coarsest, 0, flags), 0);
    return t;
  }
  void Frame(std::initializer_list<std::pair<RecordingTexture*, DWORD>> requests) {
    for (auto [t, mip] : requests) t->DeviceRequest(&device, mip, false);
    manager.BeginFrame(&device);
  }

  RecordingManager manager;
  AdapterDevice device{kAdapter};
};

TEST_F(DeviceCopyTest, RequestsMakeACopyAtTheLevelTheImageAndFlagsAllow) {
  struct Case {
    const char* what;
    int size;
    DWORD coarsest;
    DWORD flags;
    std::vector<DWORD> requests;
    DWORD level;
    bool counted;
  };
  const Case cases[] = {
      {"chain of levels 0-3 asked at 5", 64, 3, TEXTURE_FLAG_HASMIPMAP, {5}, 3, true},
      {"no chain, mipmaps used, asked at 9", 256, 0, TEXTURE_FLAG_USEMIPMAP, {9}, 8, true},
      {"two requests in one frame", 16, 4, TEXTURE_FLAG_HASMIPMAP, {3, 1}, 1, true},
      {"no mipmaps at all", 16, 0, 0, {3}, 0, true},
      {"uploads left out of the total", 16, 0, TEXTURE_FLAG_NO_UPLOAD_TOTAL, {0}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingTexture* t = Make(c.size, c.coarsest, c.flags);
    for (DWORD mip : c.requests) t->DeviceRequest(&device, mip, false);
    manager.BeginFrame(&device);
    EXPECT_EQ(t->m_uCurrentMip[kAdapter], c.level);
    const DWORD side = static_cast<DWORD>(c.size) >> c.level;
    EXPECT_EQ(g_uDeviceTextureActiveAlloc[kAdapter], side * side * 4);
    EXPECT_EQ(g_uDeviceTextureCreatedBytes[kAdapter], side * side * 4);
    EXPECT_EQ(g_uDeviceTextureUploadedBytes[kAdapter], c.counted ? side * side * 4 : 0u);
    EXPECT_EQ(g_uDeviceTextureActiveCount[kAdapter], 1u);
    EXPECT_EQ(t->m_uMaxRequestedMip[kAdapter], MIP_UNDEFINED);
    // The next frame confirms the copy without making or uploading it again.
    const int loads = t->loads;
    Frame({{t, c.requests.back()}});
    EXPECT_EQ(t->loads, loads);
    EXPECT_EQ(g_uDeviceTextureCreatedBytes[kAdapter], 0u);
    manager.FreeAllDeviceTextures(kAdapter);
  }
}

TEST_F(DeviceCopyTest, ACoarserRequestKeepsAFinerCopyUnlessItMustBeUploadedAgain) {
  for (bool dirty : {false, true}) {
    SCOPED_TRACE(dirty);
    RecordingTexture* t = Make(16, 4, TEXTURE_FLAG_HASMIPMAP);
    Frame({{t, 1}});
    ASSERT_EQ(t->m_uCurrentMip[kAdapter], 1u);
    if (dirty) t->MarkDeviceCopiesDirty();
    manager.creations.clear();
    Frame({{t, 3}});
    EXPECT_EQ(t->m_uCurrentMip[kAdapter], dirty ? 3u : 1u);
    EXPECT_EQ(manager.creations.size(), dirty ? 1u : 0u);
    EXPECT_EQ(t->m_dwDeviceFlags[kAdapter] & TEXTURE_DEVICE_DIRTY, 0u);
    EXPECT_EQ(g_uDeviceTextureActiveCount[kAdapter], 1u);
    manager.FreeAllDeviceTextures(kAdapter);
  }
}

TEST_F(DeviceCopyTest, FailedCreationsFallBackOnceExceptForAnUnsupportedFormat) {
  struct Case {
    std::deque<int> results;
    std::size_t attempts;
    bool copy;
    const char* report;
  };
  const Case cases[] = {
      {{3}, 1, false, nullptr},
      {{-1}, 2, true, nullptr},
      {{-1, -1}, 2, false, "Failed creating new texture!"},
  };
  for (const Case& c : cases) {
    RecordingTexture* t = Make(16, 0, 0);
    t->createResults = c.results;
    manager.creations.clear();
    {
      std::vector<ozv_test::ExpectedReport> expected;
      if (c.report) expected.push_back({DEBUGR_LEVEL_ASSERT, c.report});
      ExpectReports expect(expected);
      Frame({{t, 0}});
    }
    EXPECT_EQ(manager.creations.size(), c.attempts);
    EXPECT_EQ(t->IsOnDevice(kAdapter), c.copy);
    EXPECT_EQ(g_uDeviceTextureActiveCount[kAdapter], c.copy ? 1u : 0u);
    manager.FreeAllDeviceTextures(kAdapter);
  }
}

TEST_F(DeviceCopyTest, SecondPassMakesMissingCopiesThenGrowingOnesThenFinerRequestsFirst) {
  RecordingTexture* growing = Make(16, 4, TEXTURE_FLAG_HASMIPMAP);
  RecordingTexture* shrinking = Make(16, 4, TEXTURE_FLAG_HASMIPMAP);
  RecordingTexture* newCoarse = Make(16, 4, TEXTURE_FLAG_HASMIPMAP);
  RecordingTexture* newFine = Make(16, 4, TEXTURE_FLAG_HASMIPMAP);
  Frame({{growing, 3}, {shrinking, 0}});
  shrinking->MarkDeviceCopiesDirty();
  manager.creations.clear();
  Frame({{shrinking, 2}, {growing, 1}, {newCoarse, 2}, {newFine, 0}});
  const std::vector<std::pair<RecordingTexture*, DWORD>> order = {
      {newFine, 0}, {newCoarse, 2}, {growing, 1}, {shrinking, 2}};
  EXPECT_EQ(manager.creations, order);
}

TEST_F(DeviceCopyTest, FreeingAnAdaptersCopiesClearsItsCountersAndMaxima) {
  RecordingTexture* a = Make(16, 0, 0);
  RecordingTexture* b = Make(8, 0, 0);
  Frame({{a, 0}, {b, 0}});
  EXPECT_EQ(g_uDeviceTextureMaxCount[kAdapter], 2u);
  EXPECT_EQ(g_uDeviceTextureMaxAlloc[kAdapter], 16u * 16 * 4 + 8 * 8 * 4);
  manager.FreeAllDeviceTextures(kAdapter);
  for (DWORD* c : {g_uDeviceTextureActiveAlloc, g_uDeviceTextureActiveCount, g_uDeviceTextureActiveNeeded,
                   g_uDeviceTextureMaxCount, g_uDeviceTextureMaxAlloc})
    EXPECT_EQ(c[kAdapter], 0u);
  EXPECT_FALSE(a->IsOnAnyDevice());
  EXPECT_FALSE(b->IsOnAnyDevice());
}

TEST_F(DeviceCopyTest, AnAdapterOutOfRangeIsReportedAndTouchesNothing) {
  RecordingTexture* t = Make(16, 0, 0);
  Frame({{t, 0}});
  {
    ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "adapter 4 out of range"}, {DEBUGR_LEVEL_ASSERT, "adapter 4 out of range"}});
    t->ReleaseDeviceTexture(TEXTURE_ADAPTERS);
    manager.FreeAllDeviceTextures(TEXTURE_ADAPTERS);
  }
  EXPECT_TRUE(t->IsOnDevice(kAdapter));
  EXPECT_EQ(g_uDeviceTextureActiveCount[kAdapter], 1u);
}

TEST_F(DeviceCopyTest, AnImmediateRequestMakesAndUploadsTheCopyAtOnce) {
  RecordingTexture* t = Make(16, 4, TEXTURE_FLAG_HASMIPMAP);
  t->DeviceRequest(&device, 2, true);
  EXPECT_EQ(t->m_uCurrentMip[kAdapter], 2u);
  EXPECT_EQ(t->m_dwDeviceFlags[kAdapter] & TEXTURE_DEVICE_DIRTY, 0u);
  // The request stays for the frame step.
  EXPECT_EQ(t->m_uMaxRequestedMip[kAdapter], 2u);
  t->MarkDeviceCopiesDirty();
  const int loads = t->loads;
  t->DeviceRequest(&device, 2, true);
  EXPECT_EQ(t->loads, loads + 1);
}

// Random requests, releases, recreations and changed texels over 50
// textures; every frame the counters must equal the copies' sums and every
// copy must sit at the level a model of the rules predicts.
TEST_F(DeviceCopyTest, RandomRequestsKeepTheCountersAndLevelsTrue) {
  constexpr int kTextures = 50;
  std::vector<RecordingTexture*> textures;
  std::vector<DWORD> model(kTextures, MIP_UNDEFINED);
  for (int i = 0; i < kTextures; ++i) textures.push_back(Make(16, 4, TEXTURE_FLAG_HASMIPMAP));
  std::mt19937 random(77);
  for (int frame = 0; frame < 200; ++frame) {
    std::vector<DWORD> request(kTextures, MIP_UNDEFINED);
    for (int i = 0; i < kTextures; ++i) {
      RecordingTexture* t = textures[i];
      switch (random() % 8) {
        case 0: t->ReleaseDeviceTexture(kAdapter); model[i] = MIP_UNDEFINED; break;
        case 1: t->m_dwFlags |= TEXTURE_FLAG_RECREATE; break;
        case 2: t->MarkDeviceCopiesDirty(); break;
        default: break;
      }
      for (int n = random() % 3; n-- > 0;) {
        const DWORD mip = random() % 6;
        t->DeviceRequest(&device, mip, false);
        request[i] = std::min(request[i], mip);
      }
    }
    std::vector<bool> dirty(kTextures);
    for (int i = 0; i < kTextures; ++i) {
      RecordingTexture* t = textures[i];
      if (t->m_dwFlags & TEXTURE_FLAG_RECREATE) model[i] = MIP_UNDEFINED;
      dirty[i] = (t->m_dwFlags & TEXTURE_FLAG_RECREATE) == 0 && (t->m_dwDeviceFlags[kAdapter] & TEXTURE_DEVICE_DIRTY);
    }
    manager.BeginFrame(&device);
    DWORD alloc = 0, count = 0, copies = 0;
    for (int i = 0; i < kTextures; ++i) {
      RecordingTexture* t = textures[i];
      if (request[i] != MIP_UNDEFINED) {
        const DWORD r = std::min<DWORD>(request[i], 4);
        if (model[i] == MIP_UNDEFINED || model[i] > r || dirty[i]) model[i] = r;
      }
      ASSERT_EQ(t->m_uCurrentMip[kAdapter], model[i]) << "frame " << frame << " texture " << i;
      alloc += t->m_uAlloc[kAdapter];
      count += t->IsOnDevice(kAdapter) ? 1 : 0;
      copies += t->m_dwDeviceTextureCnt;
    }
    ASSERT_EQ(g_uDeviceTextureActiveAlloc[kAdapter], alloc);
    ASSERT_EQ(g_uDeviceTextureActiveNeeded[kAdapter], alloc);
    ASSERT_EQ(g_uDeviceTextureActiveCount[kAdapter], count);
    ASSERT_EQ(copies, count);
  }
}

TEST_F(DeviceCopyTest, PaletteTexturesFollowTheDrawingStatesColourKeyWhenAskedFor) {
  std::uint32_t opaque[256];
  std::fill(opaque, opaque + 256, 0xFF102030u);
  struct Case {
    const char* what;
    DWORD format;
    bool ownPalette;
    DWORD keyBefore;  // set through an earlier request, 0 for none
    std::uint16_t key;
    DWORD colorkey;
    DWORD alpha;
  };
  const Case cases[] = {
      {"default palette takes the key", IMG_8_BIT_INDEXED, false, 0, 0x1234, 0x1234, TEXTURE_FLAG_ALPHA_COLORKEY},
      {"default palette drops a key for none", IMG_8_BIT_INDEXED, false, 0x1234, 0, 0, TEXTURE_FLAG_ALPHA_NONE},
      {"own opaque palette takes a key", IMG_8_BIT_INDEXED, true, 0, 0x0777, 0x0777, TEXTURE_FLAG_ALPHA_COLORKEY},
      {"own palette keeps its key without one", IMG_8_BIT_INDEXED, true, 0x0777, 0, 0x0777,
       TEXTURE_FLAG_ALPHA_COLORKEY},
      {"no palette, no key", IMG_32_BIT, false, 0, 0x1234, 0, TEXTURE_FLAG_ALPHA_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* t = static_cast<RecordingTexture*>(manager.CreateTexture());
    const std::uint32_t bytes = c.format == IMG_32_BIT ? 1024 : 256;
    IMAGE_EX image = heap_image(c.format, 16, 16, bytes);
    ASSERT_EQ(t->InitTexture(&image, c.ownPalette ? opaque : nullptr, c.ownPalette ? 256 : 0, 0, 0, 0), 0);
    if (c.keyBefore) {
      g_uBglColorKey = static_cast<std::uint16_t>(c.keyBefore);
      t->DeviceRequest(&device, 0, false);
    }
    g_uBglColorKey = c.key;
    t->DeviceRequest(&device, 0, false);
    g_uBglColorKey = 0;
    EXPECT_EQ(t->GetColorkey(), c.colorkey);
    EXPECT_EQ(t->GetFlags() & TEXTURE_FLAG_ALPHA_MASK, c.alpha);
    t->Release();
  }
}

}  // namespace
