// Doubles for the texture tests: a texture and manager of no back end (a
// device copy is a mark the test sets), the material manager's handles as a
// plain name table, and an in-memory texture processor for the front end.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/g2d/texturemanager.h"
#include "core/src/include/tservicetable.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/processors.h"
#include "core/src/scenery/frontend/requests.h"
#include "core/src/scenery/frontend/texturedirs.h"

namespace ozv_test {

class TestTexture : public CTexture {
 public:
  using CTexture::CTexture;
  std::uint32_t GetDeviceBitsPerTexel(std::uint32_t) override { return 0; }
  bool IsOnDevice(std::uint32_t adapter) override {
    return adapter < TEXTURE_ADAPTERS && m_uCurrentMip[adapter] != MIP_UNDEFINED;
  }
  void AdjustDeviceSize(IG2D*, std::uint32_t*, std::uint32_t*) override {}
  // Marks a device copy on an adapter, as the device-copy code would.
  void PretendOnDevice(std::uint32_t adapter) {
    m_uCurrentMip[adapter] = 0;
    ++m_dwDeviceTextureCnt;
    ++g_uDeviceTextureActiveCount[adapter];
  }
};

class TestTextureManager : public CTextureManager {
 public:
  ~TestTextureManager() override { FreeAllTextures(); }
  CTexture* CreateTexture() override {
    auto* t = new TestTexture(this);
    AddTexture(t);
    return t;
  }
};

// An image block on the private heap, as the front end hands one over.
inline IMAGE_EX heap_image(DWORD format, int width, int height, std::uint32_t len, int depth = 1) {
  void* block = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, len ? len : 1, &block, 1);
  IMAGE_EX image;
  image.img.format = static_cast<std::uint16_t>(format);
  image.img.dim = IPOINT{width, height};
  image.img.pitch = static_cast<std::int32_t>(static_cast<std::uint64_t>(width) * g2d_bpp(format) / 8);
  image.img.len = len;
  image.img.image = block;
  image.depth = depth;
  return image;
}

// What the in-memory texture processor answers for a name.
struct FakeTextureFile {
  DWORD format = IMG_32_BIT;
  int width = 4;
  int height = 4;
  std::uint32_t len = 64;
  std::uint32_t firstMip = 0;
  std::uint32_t lastMip = 0;
  std::uint32_t flags = FE_TEXTURE_NO_ALPHA;
  std::uint8_t marker = 0;
  std::string foundPath;
};

// The texture processor: answers names in `files`, records the search
// path's directory ids of every request, fails the rest as not found.
struct FakeTextureFrontEnd {
  static inline std::map<std::string, FakeTextureFile> files;
  static inline std::vector<std::vector<std::uint32_t>> searched;
  static inline std::vector<std::vector<std::uint32_t>> parameters;
  static inline bool silent = false;

  TScopedServices<FeProcessors> scope{g_FeProcessors, FeProcessors{}};

  FakeTextureFrontEnd() {
    files.clear();
    searched.clear();
    parameters.clear();
    silent = false;
    g_FeProcessors.texture = &Process;
  }

  static void Process(FE_REQUEST* request, int) {
    auto* r = reinterpret_cast<FE_REQUEST_TEXTURE_RECORD*>(request);
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < r->search_path->GetDirectoryCount(); ++i) {
      std::uint32_t id = 0;
      r->search_path->GetDirectoryID(i, &id);
      ids.push_back(id);
    }
    searched.push_back(ids);
    parameters.push_back({r->load[0], r->load[1], r->load[2], r->load[3]});
    r->silent = silent ? 1 : 0;
    auto it = files.find(r->file_name);
    if (it == files.end()) {
      request->state = FE_STATE_NOT_FOUND;
      callback_add(reinterpret_cast<FE_CALLBACK>(request->completion), request);
      return;
    }
    const FakeTextureFile& f = it->second;
    r->image = heap_image(f.format, f.width, f.height, f.len);
    r->first_mip = f.firstMip;
    r->last_mip = f.lastMip;
    r->flags = f.flags;
    r->marker = f.marker;
    std::snprintf(r->found_path, sizeof r->found_path, "%s",
                  f.foundPath.empty() ? (std::string("C:\\Textures\\") + r->file_name).c_str() : f.foundPath.c_str());
    request->state = FE_STATE_DONE;
    callback_add(reinterpret_cast<FE_CALLBACK>(request->completion), request);
  }
};

}  // namespace ozv_test
