// Image records as the front end or a caller hands them to a texture: any
// format, size, pitch, length, palette count, mip range, cube or volume
// flags and depth, through the load completion and SetTexture; every level,
// face or slice a lock then describes starts inside the texture's block.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/g2d/texturemanager.h"
#include "core/src/include/lebytes.h"
#include "core/src/scenery/frontend/requests.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

namespace {

class FuzzTexture : public CTexture {
 public:
  using CTexture::CTexture;
  std::uint32_t GetDeviceBitsPerTexel(std::uint32_t) override { return 0; }
  bool IsOnDevice(std::uint32_t) override { return false; }
  void AdjustDeviceSize(IG2D*, std::uint32_t*, std::uint32_t*) override {}
};

class FuzzManager : public CTextureManager {
 public:
  ~FuzzManager() override { FreeAllTextures(); }
  CTexture* CreateTexture() override {
    auto* t = new FuzzTexture(this);
    AddTexture(t);
    return t;
  }
};

struct Fields {
  std::uint16_t format;
  std::uint32_t width;
  std::int32_t height;
  std::int32_t pitch;
  std::uint32_t len;
  std::uint32_t paletteCount;
  std::uint32_t firstMip, lastMip;
  std::uint32_t requestFlags;
  std::int32_t depth;
  std::uint32_t createFlags;
  std::uint32_t level, index;
};

void CheckLocks(CTexture* t, const Fields& f) {
  if (!t->IsValid()) return;
  for (std::uint32_t level : {0u, f.level % 16, t->m_uMinLoadedMip}) {
    IMAGE_EX lock;
    if (t->LockMipMap(&lock, level, 0, f.index % 8) != 0) continue;
    const auto* at = static_cast<const std::uint8_t*>(lock.img.image);
    fuzz_check(at >= t->GetBits() && at < t->GetBits() + t->GetLength());
    if (!(t->GetFlags() & TEXTURE_FLAG_VOLUME)) fuzz_check(at + lock.img.len <= t->GetBits() + t->GetLength());
    t->Unlock(0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  LeReader in(data, size);
  Fields f{};
  in.Read(&f.format);
  in.Read(&f.width);
  in.Read(&f.height);
  in.Read(&f.pitch);
  in.Read(&f.len);
  in.Read(&f.paletteCount);
  in.Read(&f.firstMip);
  in.Read(&f.lastMip);
  in.Read(&f.requestFlags);
  in.Read(&f.depth);
  in.Read(&f.createFlags);
  in.Read(&f.level);
  in.Read(&f.index);
  if (!in.Ok()) return 0;
  f.len %= 1u << 18;
  const std::uint8_t* pixels = data + in.Offset();

  FuzzManager manager;
  IMAGE_EX image;
  image.img.format = f.format;
  image.img.dim = IPOINT{static_cast<std::int32_t>(f.width), f.height};
  image.img.pitch = f.pitch;
  image.img.len = f.len;
  image.depth = f.depth;
  (void)CalculateMinMipLevel(&image);

  // The caller's block, wrapped.
  std::vector<std::uint8_t> block(f.len ? f.len : 1);
  std::memcpy(block.data(), pixels, std::min<size_t>(block.size(), in.Remaining()));
  image.img.image = block.data();
  CTexture* wrapped = manager.CreateTexture();
  wrapped->SetTexture(&image, f.createFlags);
  CheckLocks(wrapped, f);
  wrapped->Release();

  // A completed front-end request handing its block over.
  CTexture* loaded = manager.CreateTexture();
  loaded->AddRef();  // the request's
  auto* r = static_cast<FE_REQUEST_TEXTURE_RECORD*>(
      fe_request_make(sizeof(FE_REQUEST_TEXTURE_RECORD), FE_REQUEST_TEXTURE, nullptr, loaded));
  r->image = image;
  void* heap = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, f.len ? f.len : 1, &heap, 0);
  std::memcpy(heap, block.data(), f.len ? f.len : 1);
  r->image.img.image = heap;
  r->palette_count = f.paletteCount;
  for (std::uint32_t i = 0; i < 256; ++i) r->palette[i] = i * 0x01010101u;
  r->first_mip = f.firstMip;
  r->last_mip = f.lastMip;
  r->flags = f.requestFlags;
  r->silent = 1;
  CTexture::LoadTextureCallback(r);
  CheckLocks(loaded, f);
  loaded->Release();
  return 0;
}
