// QMID request records from cells of any level and sign: cells outside the
// grid are left out, the rest come out distinct and sorted with sorted
// keys, covered by at most eight parents no deeper than level 15.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/src/include/lebytes.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/qmidrequest.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

namespace {

void Complete(FE_REQUEST* request) { fe_request_complete(request); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  static const bool started = [] {
    fe_requests_start();
    return true;
  }();
  (void)started;
  std::vector<QMID> cells;
  for (size_t at = 0; at + 12 <= size && cells.size() < 4096; at += 12) {
    // Small levels most of the time, so that cells meet and repeat.
    const auto level = LeLoad<std::int32_t>(data + at + 8);
    cells.emplace_back(LeLoad<std::int32_t>(data + at), LeLoad<std::int32_t>(data + at + 4),
                       (level & 0x40) ? level : (level & 31));
  }
  DWORD id = 0;
  FE_REQUEST_QMID_RECORD* r = nullptr;
  const int built = build_qmid_request(size % 2 ? 43 : 1, cells.data(), static_cast<std::uint32_t>(cells.size()), 0,
                                       nullptr, &Complete, nullptr, &id, &r);
  fuzz_check(id != 0 && r != nullptr);
  if (!built) {
    fe_process_pending_callbacks();
    return 0;
  }
  fuzz_check(r->cell_count > 0 && r->cell_count <= cells.size());
  for (std::uint32_t i = 0; i < r->cell_count; ++i) {
    const QMID& c = r->cells[i];
    fuzz_check(c.IsValid());
    if (i > 0) {
      const QMID& p = r->cells[i - 1];
      const bool sameRow = p.GetLevel() == c.GetLevel() && p.GetAdjV() == c.GetAdjV();
      const bool ascending = p.GetLevel() < c.GetLevel() ||
                             (p.GetLevel() == c.GetLevel() && p.GetAdjV() < c.GetAdjV()) ||
                             (sameRow && p.GetAdjU() < c.GetAdjU());
      fuzz_check(ascending && r->keys[i - 1] < r->keys[i]);
    }
    fuzz_check((r->level_mask & (1u << c.GetLevel())) != 0);
  }
  fuzz_check(r->parents.count >= 1 && r->parents.count <= 8);
  for (std::uint32_t i = 0; i < r->cell_count; ++i) {
    bool covered = false;
    for (std::uint32_t j = 0; j < r->parents.count; ++j) {
      const QMID parent = TPACKEDQMID<std::uint32_t>::ToQmid(r->parents.cells[j]);
      fuzz_check(parent.GetLevel() <= 15);
      covered = covered || parent.IsRelated(r->cells[i]);
    }
    fuzz_check(covered);
  }
  fe_request_complete(r);
  return 0;
}
