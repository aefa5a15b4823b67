#include "core/src/scenery/frontend/qmidrequest.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/processors.h"

namespace {

OZV_DBG_OBJ(0);

// Larger lists would not fit one heap block.
constexpr std::uint32_t kMaxCells = 0x7FFFFFFFu / sizeof(std::uint64_t);

// Level, then v, then u, as signed differences.
int CompareCells(const QMID& a, const QMID& b) {
  if (a.GetLevel() != b.GetLevel()) return a.GetLevel() < b.GetLevel() ? -1 : 1;
  if (a.GetAdjV() != b.GetAdjV()) return a.GetAdjV() < b.GetAdjV() ? -1 : 1;
  if (a.GetAdjU() != b.GetAdjU()) return a.GetAdjU() < b.GetAdjU() ? -1 : 1;
  return 0;
}

template <typename T>
T* Allocate(std::uint32_t count) {
  void* block = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(count * sizeof(T)), &block, 1);
  return static_cast<T*>(block);
}

void CompleteRecord(FE_REQUEST* record) { fe_request_complete(record); }

}  // namespace

void CopyAndSortQmidRequestList(FE_REQUEST_QMID_RECORD* record, const QMID* cells, std::uint32_t count) {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nCopyAndSortQmidRequestList:  %d", static_cast<int>(count));
  if (count == 0 || count > kMaxCells) return;
  auto* keys = Allocate<std::uint64_t>(count);
  auto* sorted = Allocate<QMID>(count);
  for (std::uint32_t i = 0; i < count; ++i) sorted[i] = QMID(-1, -1, -1);
  std::uint32_t distinct = 0;
  std::uint32_t mask = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const QMID& cell = cells[i];
    mask |= 1u << (static_cast<std::uint32_t>(cell.GetLevel()) & 31u);
    std::uint32_t low = 0, high = distinct;
    bool found = false;
    while (low < high) {
      const std::uint32_t mid = low + (high - low) / 2;
      const int c = CompareCells(cell, sorted[mid]);
      if (c == 0) {
        found = true;
        break;
      }
      if (c < 0) high = mid;
      else low = mid + 1;
    }
    if (found) continue;
    std::memmove(&sorted[low + 1], &sorted[low], (distinct - low) * sizeof(QMID));
    sorted[low] = cell;
    keys[distinct++] = TPACKEDQMID<std::uint64_t>::FromQmid(cell);
  }
  std::sort(keys, keys + distinct);
  record->cells = sorted;
  record->keys = keys;
  record->cell_count = distinct;
  record->level_mask = mask;
}

void CopyAndSortQmidRequestGuids(FE_REQUEST_QMID_RECORD* record, const GUID* guids, std::uint32_t count) {
  if (!guids || count == 0 || count > kMaxCells) return;
  std::vector<GUID> sorted(guids, guids + count);
  std::sort(sorted.begin(), sorted.end(),
            [](const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; });
  GUID* owned = Allocate<GUID>(count);
  std::uint32_t kept = 0;
  for (const GUID& g : sorted) {
    if (kept > 0 && std::memcmp(&owned[kept - 1], &g, sizeof(GUID)) == 0) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Duplicate GUID in a QMID request");
      continue;
    }
    owned[kept++] = g;
  }
  if (record->guids) memory_free_ptr(record->guids);
  record->guids = owned;
  record->guid_count = kept;
}

int build_qmid_request(std::uint32_t dataType, const QMID* cells, std::uint32_t count, std::uint32_t orderFlag,
                       FE_QMID_ITEM_CALLBACK itemCallback, FE_COMPLETION completion, void* userData, DWORD* outId,
                       FE_REQUEST_QMID_RECORD** outRecord) {
  OZV_ASSERT_MSG(outRecord != nullptr, "ppRequest != NULL");
  OZV_ASSERT_MSG(completion != nullptr, "pCompletionCallback");
  if (outId) *outId = 0;
  if (!outRecord) return 0;
  *outRecord = nullptr;
  // Without a completion nobody would free the record: it frees itself.
  if (!completion) completion = &CompleteRecord;

  // A cell a key cannot hold would shift by a negative or too wide amount.
  std::vector<QMID> valid;
  if (cells && count <= kMaxCells) {
    valid.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
      if (cells[i].IsValid()) valid.push_back(cells[i]);
  }
  if (valid.size() != count) {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "QMID request: %u of %u cells are outside the grid and left out",
                 static_cast<unsigned>(count - valid.size()), static_cast<unsigned>(count));
  }

  const std::uint32_t type = dataType == FE_QMID_DATA_TYPE_GUID ? FE_REQUEST_GUID_DATA : FE_REQUEST_QMID_DATA;
  auto* record = static_cast<FE_REQUEST_QMID_RECORD*>(
      fe_request_make(sizeof(FE_REQUEST_QMID_RECORD), type, completion, userData));
  record->data_type = dataType;
  record->cell_count = static_cast<std::uint32_t>(valid.size());
  record->order_flag = orderFlag;
  record->item_callback = itemCallback;
  if (outId) *outId = record->id;
  *outRecord = record;
  if (valid.empty()) {
    // Nothing to load: the completion runs on the next pump.
    QmidParents none(FE_QMID_PARENT_MAX_LEVEL);
    none.ToPacked(&record->parents);
    callback_add(reinterpret_cast<FE_CALLBACK>(record->completion), record);
    return 0;
  }
  CopyAndSortQmidRequestList(record, valid.data(), record->cell_count);
  QmidParents parents(FE_QMID_PARENT_MAX_LEVEL);
  if (record->cells) parents.GenerateParents(record->cells, record->cell_count);
  parents.ToPacked(&record->parents);
  return 1;
}

DWORD fe_get_qmid_data_request_ex(std::uint32_t dataType, const QMID* cells, std::uint32_t count,
                                  std::uint32_t orderFlag, FE_QMID_ITEM_CALLBACK itemCallback,
                                  FE_COMPLETION completion, void* userData) {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nfe_get_qmid_data_request_ex");
  DWORD id = 0;
  FE_REQUEST_QMID_RECORD* record = nullptr;
  if (build_qmid_request(dataType, cells, count, orderFlag, itemCallback, completion, userData, &id, &record))
    CWorkItemFrontEnd::Submit(record, g_FeProcessors.qmid);
  return id;
}

void fe_qmid_request_free(FE_REQUEST_QMID_RECORD* r) {
  if (r->cells) memory_free_ptr(r->cells);
  if (r->keys) memory_free_ptr(r->keys);
  r->cell_count = 0;
  if (r->guids) {
    r->guid_count = 0;
    memory_free_ptr(r->guids);
  }
  for (FE_QMID_RESULT_LIST& list : r->results) {
    auto* bytes = static_cast<unsigned char*>(list.elements);
    if (bytes && list.element_size >= sizeof(FE_QMID_RESULT_HEADER)) {
      for (std::uint32_t i = 0; i < list.count; ++i) {
        auto* header = reinterpret_cast<FE_QMID_RESULT_HEADER*>(bytes + std::size_t{i} * list.element_size);
        if (header->buffer) memory_free(&header->buffer);
      }
    }
    if (list.elements) memory_free(&list.elements);
    list.count = 0;
  }
}
