// The QMID loader over one file with any section, subsection, reference and
// GUID tables, plain or scrambled, for any requested keys and GUIDs: nothing
// is read or allocated outside the file, and every item owns what it says.
// Input: data type (4 bytes), key count (1), keys (8 each), GUID count (1),
// GUIDs (16 each), then the file.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/src/include/lebytes.h"
#include "core/src/scenery/frontend/bglfile.h"
#include "core/src/scenery/frontend/qmidloader.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"
#include "tests/core/src/api/files/test_streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  std::size_t at = 0;
  auto take = [&](std::size_t n) -> const uint8_t* {
    if (size - at < n) return nullptr;
    const uint8_t* p = data + at;
    at += n;
    return p;
  };
  const uint8_t* type = take(4);
  const uint8_t* keyCount = take(1);
  if (!type || !keyCount) return 0;
  std::vector<std::uint64_t> keys(*keyCount % 17);
  for (std::uint64_t& k : keys) {
    const uint8_t* p = take(8);
    if (!p) return 0;
    k = LeLoad<std::uint64_t>(p);
  }
  std::sort(keys.begin(), keys.end());
  const uint8_t* guidCount = take(1);
  if (!guidCount) return 0;
  std::vector<GUID> guids(*guidCount % 9);
  for (GUID& g : guids) {
    const uint8_t* p = take(16);
    if (!p) return 0;
    std::memcpy(&g, p, 16);
  }
  std::sort(guids.begin(), guids.end(), [](const GUID& a, const GUID& b) { return std::memcmp(&a, &b, 16) < 0; });
  const std::string file(reinterpret_cast<const char*>(data + at), size - at);
  if (file.size() < BGL_NEWGEN_HEADER_SIZE) return 0;

  FE_REQUEST_QMID_RECORD r{};
  r.type = guids.empty() ? FE_REQUEST_QMID_DATA : FE_REQUEST_GUID_DATA;
  r.data_type = LeLoad<std::uint32_t>(type);
  r.keys = keys.data();
  r.cell_count = static_cast<std::uint32_t>(keys.size());
  r.guids = guids.data();
  r.guid_count = static_cast<std::uint32_t>(guids.size());
  ozv_test::BytesStream* s = ozv_test::BytesStream::over(file);
  const auto* head = reinterpret_cast<const unsigned char*>(file.data());
  const QMID_LOADER_FILE f = {s,
                              file.size(),
                              LeLoad<std::uint32_t>(head),
                              LeLoad<std::uint32_t>(head + BGL_NEWGEN_OFF_STAMP),
                              std::min<std::uint32_t>(LeLoad<std::uint32_t>(head + BGL_NEWGEN_OFF_SECTION_COUNT), 64),
                              1,
                              1,
                              0};
  {
    QMID_LOADER loader(&r);
    loader.BeginWalk();
    loader.process_file(f);
    for (const QMID_DATA_ITEM& d : loader.DataItems())
      fuzz_check(d.offset + std::uint64_t{d.size} <= file.size() || d.offset == 0);
    for (const QMID_INDIRECT_ITEM& d : loader.IndirectItems())
      fuzz_check(d.data && d.offset + std::uint64_t{d.size} <= file.size());
    for (const QMID_GUID_ITEM& g : loader.GuidItems()) fuzz_check(g.data && g.offset + std::uint64_t{g.size} <= file.size());
  }
  s->Release();
  return 0;
}
