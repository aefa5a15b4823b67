// What a texture request's completion saw, recorded by the completion the
// texture reader tests give their requests; and reading a file's bytes
// through the staged reader on a stream that completes reads at once.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "core/src/api/apimem.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/textureload.h"
#include "tests/core/src/api/files/test_streams.h"
#include "tests/core/src/scenery/frontend/texture_files.h"

namespace ozv_test {

struct TextureOutcome {
  int calls = 0;
  std::uint32_t state = 0;
  std::uint16_t format = 0;
  std::int32_t width = 0, height = 0, pitch = 0;
  std::uint32_t first = 0, last = 0, fullLast = 0;
  std::uint32_t flags = 0;
  std::uint32_t paletteCount = 0, palette1 = 0;
  std::uint32_t directoryId = 0;
  std::uint8_t otherUsed = 0;
  std::string foundPath;
  std::string pixels;
  bool heapBlock = false;  // the pixels came in a block of the program heap
};

inline TextureOutcome g_textureOutcome;

// The completion: records, takes the pixels over and frees them.
inline void texture_outcome_take(FE_REQUEST* request) {
  auto* r = static_cast<FE_REQUEST_TEXTURE_RECORD*>(request);
  TextureOutcome& o = g_textureOutcome;
  ++o.calls;
  o.state = r->state;
  o.format = r->image.img.format;
  o.width = r->image.img.dim.x;
  o.height = r->image.img.dim.y;
  o.pitch = r->image.img.pitch;
  o.first = r->first_mip;
  o.last = r->last_mip;
  o.fullLast = r->full_last_mip;
  o.flags = r->flags;
  o.paletteCount = r->palette_count;
  o.palette1 = r->palette[1];
  o.directoryId = r->directory_id;
  o.otherUsed = r->other_extension_used;
  o.foundPath = r->found_path;
  o.pixels.clear();
  o.heapBlock = false;
  if (r->image.img.image) {
    const auto* header = reinterpret_cast<const MemBlockHeader*>(static_cast<const char*>(r->image.img.image) - 16);
    o.heapBlock = header->m_tag == g_MemBlockHeaderTag && header->length == r->image.img.len;
    o.pixels.assign(static_cast<const char*>(r->image.img.image), r->image.img.len);
    memory_free(&r->image.img.image);
  }
  fe_request_complete(r);
}

// Reads `file` through the staged reader; the request must finish exactly
// once and hand its load object and stream back.
inline TextureOutcome texture_load_bytes(const std::string& file, const std::array<std::uint32_t, 4>& load) {
  g_textureOutcome = TextureOutcome{};
  const int objects = texture_load_objects_in_use();
  const int streams = g_liveStreams.load();
  TextureLoadStreamStart(BytesStream::over(file), texture_request(load.data(), &texture_outcome_take));
  fe_process_pending_callbacks();
  EXPECT_EQ(g_textureOutcome.calls, 1);
  EXPECT_EQ(texture_load_objects_in_use(), objects);
  EXPECT_EQ(g_liveStreams.load(), streams);
  return g_textureOutcome;
}

}  // namespace ozv_test
