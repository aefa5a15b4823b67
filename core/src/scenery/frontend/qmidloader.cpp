#include "core/src/scenery/frontend/qmidloader.h"

#include <algorithm>
#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/com/stream.h"
#include "core/src/scenery/frontend/activelist.h"
#include "core/src/scenery/frontend/bglfile.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/filehandlecache.h"

namespace {

constexpr std::uint32_t kIndexTooLarge = 7499999;
constexpr std::uint32_t kDataTooLarge = 600000;
constexpr std::uint32_t kIndirectTooLarge = 256000;
constexpr std::uint32_t kGuidCountTooLarge = 2500;
constexpr std::uint32_t kGuidObjectTooLarge = 1000000;
constexpr std::uint32_t kGuidRecord = 24;
constexpr std::uint32_t kReferenceRecord = 8;
constexpr const char* kUnknownFile = "-UNKOWN-";

void* Allocate(std::uint32_t size) {
  void* block = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, size ? size : 1, &block, 0);
  return block;
}

bool Inside(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
  return offset <= fileSize && size <= fileSize - offset;
}

template <typename T>
void* ToList(std::vector<T>& items) {
  if (items.empty()) return nullptr;
  void* block = Allocate(static_cast<std::uint32_t>(items.size() * sizeof(T)));
  if (block) std::memcpy(block, items.data(), items.size() * sizeof(T));
  items.clear();
  return block;
}

template <typename T>
void FreeItems(std::vector<T>& items) {
  for (T& item : items)
    if (item.data) memory_free(&item.data);
  items.clear();
}

void CountReport(std::size_t count, std::size_t limit, const char* text) {
  if (count == limit) OZV_REPORT(DEBUGR_LEVEL_ERROR, text);
}

}  // namespace

// --- QmidIndex -------------------------------------------------------------

std::uint32_t QmidIndex::RecordSize() const { return m_wide ? BGL_SUBSECTION_SIZE_64 : BGL_SUBSECTION_SIZE_32; }

bool QmidIndex::Read(IStream* stream, std::uint64_t fileSize, const unsigned char* section) {
  const std::uint32_t flags = LeLoad<std::uint32_t>(section + 4);
  const std::uint32_t count = LeLoad<std::uint32_t>(section + 8);
  const std::uint32_t offset = LeLoad<std::uint32_t>(section + 12);
  const std::uint32_t bytes = LeLoad<std::uint32_t>(section + 16);
  m_count = 0;
  m_bytes = 0;
  m_wide = (flags & BGL_INDEX_WIDE_KEYS) != 0;
  if (bytes > kIndexTooLarge)
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Too many QMID in one layer, might be bad data, get a developer to look");
  // A table that does not fit the file, or records that do not fit the
  // table, are skipped rather than read past.
  if (!Inside(offset, bytes, fileSize) || std::uint64_t{count} * RecordSize() > bytes) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "QmidIndex::Read: subsection table outside the file");
    return false;
  }
  if (m_buffer.size() < bytes) m_buffer.resize(bytes);
  if (file_read_at(stream, m_buffer.data(), bytes, offset) != bytes) return false;
  m_bytes = bytes;
  m_count = count;
  return true;
}

bool QmidIndex::GetIndexEntry(std::uint32_t position, QMID_INDEX_ENTRY* out) const {
  if (position >= m_count) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "QmidIndex::GetIndexEntry: position out of bounds");
    return false;
  }
  if (!out) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "QmidIndex::GetIndexEntry: bad params");
    return false;
  }
  const unsigned char* r = m_buffer.data() + std::size_t{position} * RecordSize();
  const std::uint32_t keyBytes = m_wide ? 8 : 4;
  out->key = m_wide ? LeLoad<std::uint64_t>(r) : LeLoad<std::uint32_t>(r);
  out->e0 = LeLoad<std::uint32_t>(r + keyBytes);
  out->e1 = LeLoad<std::uint32_t>(r + keyBytes + 4);
  out->e2 = LeLoad<std::uint32_t>(r + keyBytes + 8);
  return true;
}

int QmidIndex::FindFirstNotBelow(std::uint64_t key) const {
  if (m_count == 0) return -1;
  std::uint32_t low = 0, high = m_count;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    const unsigned char* r = m_buffer.data() + std::size_t{mid} * RecordSize();
    const std::uint64_t at = m_wide ? LeLoad<std::uint64_t>(r) : LeLoad<std::uint32_t>(r);
    if (at < key) low = mid + 1;
    else high = mid;
  }
  return low < m_count ? static_cast<int>(low) : -1;
}

const unsigned char* QmidIndex::Tail(std::uint32_t* size) const {
  const std::uint32_t used = m_count * RecordSize();
  *size = m_bytes - used;
  return m_buffer.data() + used;
}

// --- QMID_LOADER -----------------------------------------------------------

QMID_LOADER::QMID_LOADER(FE_REQUEST_QMID_RECORD* request) : m_request(request) {}

QMID_LOADER::~QMID_LOADER() {
  FreeItems(m_data);
  FreeItems(m_indirect);
  FreeItems(m_guids);
}

void QMID_LOADER::BeginWalk() {
  m_wanted.assign(m_request->cell_count, 1);
  m_wantedCount = m_request->cell_count;
}

std::uint32_t QMID_LOADER::NextWanted(std::uint32_t k) const {
  while (k < m_wanted.size() && !m_wanted[k]) ++k;
  return k;
}

void* QMID_LOADER::ReadBlock(const QMID_LOADER_FILE& file, std::uint32_t offset, std::uint32_t size) {
  void* block = Allocate(size);
  if (block && size && file_read_at(file.stream, block, size, offset) != size) {
    memory_free(&block);
    return nullptr;
  }
  return block;
}

void QMID_LOADER::process() {
  FE_REQUEST_QMID_RECORD* r = m_request;
  update_filelist_common(nullptr, &r->parents, r->type, r->data_type, r->level_mask);
  BeginWalk();
  {
    FileListReadLock read;
    const std::uint32_t count = file_list_count();
    const std::uint32_t* order = file_list_order();
    const int slot = level_mask_slot(r->data_type);
    for (std::uint32_t n = 0; n < count && (m_wantedCount > 0 || r->type == FE_REQUEST_GUID_DATA); ++n) {
      const FILE_LIST_ENTRY& e = file_list_slot(order[r->order_flag == 1 ? n : count - 1 - n]);
      if (e.section_count == 0) continue;
      if (r->type == FE_REQUEST_QMID_DATA && (e.info.level_masks[slot] & r->level_mask) == 0) continue;
      if (!PACKED_QMID_PARENTS::Overlaps(e.info.cells, r->parents)) continue;
      IStream* stream = fe_file_handle_cache().Open(e);
      if (!stream) {
        OZV_REPORT(DEBUGR_LEVEL_ERROR, "Unable to open BGL file");
        continue;
      }
      const QMID_LOADER_FILE file = {stream, e.file_size, e.magic, e.stamp, e.section_count, e.layer, e.file_id,
                                     static_cast<std::uint32_t>(e.texture_directory_id)};
      process_file(file);
      stream->Release();
    }
  }
  m_wanted.clear();
  // Old-generation navaids (data types 19, 23 and 24) join here once their
  // scans are in the program.
  HandOver();
}

void QMID_LOADER::process_file(const QMID_LOADER_FILE& file) {
  FE_REQUEST_QMID_RECORD* r = m_request;
  const std::uint64_t tableBytes = std::uint64_t{file.section_count} * BGL_SECTION_RECORD_SIZE;
  if (!Inside(BGL_NEWGEN_HEADER_SIZE, tableBytes, file.size)) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Too many layers one file, might be bad data, get a developer to look");
    return;
  }
  if (m_sections.size() < tableBytes) m_sections.resize(tableBytes + 10 * BGL_SECTION_RECORD_SIZE);
  const auto bytes = static_cast<std::uint32_t>(tableBytes);
  if (file_read_at(file.stream, m_sections.data(), bytes, BGL_NEWGEN_HEADER_SIZE) != bytes) return;
  bgl_section_table_unscramble(file.magic, file.stamp, file.section_count, m_sections.data());
  const unsigned char* section = nullptr;
  for (std::uint32_t i = 0; i < file.section_count && !section; ++i)
    if (LeLoad<std::uint32_t>(&m_sections[std::size_t{i} * BGL_SECTION_RECORD_SIZE]) == r->data_type)
      section = &m_sections[std::size_t{i} * BGL_SECTION_RECORD_SIZE];
  if (!section) return;
  if (!m_index.Read(file.stream, file.size, section)) return;
  const std::uint32_t kind = LeLoad<std::uint32_t>(section + 4) & BGL_INDEX_KIND_MASK;
  if (kind == BGL_INDEX_GUID) {
    ProcessGuidIndex(file);
    return;
  }
  if (r->cell_count == 0 || !r->keys) return;
  int found = m_index.FindFirstNotBelow(r->keys[0]);
  if (found < 0) return;
  auto pos = static_cast<std::uint32_t>(found);
  std::uint32_t k = NextWanted(0);
  const std::size_t firstIndirect = m_indirect.size();
  std::uint32_t tailSize = 0;
  const unsigned char* tail = m_index.Tail(&tailSize);
  while (pos < m_index.Count() && m_wantedCount > 0 && k < r->cell_count) {
    QMID_INDEX_ENTRY entry{};
    if (!m_index.GetIndexEntry(pos, &entry)) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "internal error");
      break;
    }
    if (r->keys[k] > entry.key) {
      ++pos;
      continue;
    }
    if (r->keys[k] < entry.key) {
      k = NextWanted(k + 1);
      continue;
    }
    const QMID cell = TPACKEDQMID<std::uint64_t>::ToQmid(entry.key);
    QMID_DATA_ITEM item{};
    item.row = static_cast<std::uint32_t>(cell.GetAdjV());
    item.column = static_cast<std::uint32_t>(cell.GetAdjU());
    item.level = static_cast<std::uint32_t>(cell.GetLevel());
    item.layer = file.layer;
    item.file_id = file.file_id;
    bool keep = true;
    if (kind == BGL_INDEX_QMID && r->item_callback) {
      QMID_ITEM_INFO info = {r, entry.key, static_cast<std::uint32_t>(file.layer), file.file_id,
                             file.texture_directory_id, file.stream, entry.e1, entry.e2};
      const std::uint32_t answer = r->item_callback(&info);
      if (answer == 1 && m_wanted[k]) {
        m_wanted[k] = 0;
        --m_wantedCount;
      } else if (answer == 2) {
        m_wantedCount = 0;
      }
    } else if (kind == BGL_INDEX_QMID) {
      if (entry.e2 >= kDataTooLarge)
        OZV_REPORT(DEBUGR_LEVEL_ERROR, "Qmid data buffer request too large, might be bad data, get a developer to look");
      // Data outside the file is never allocated for.
      if (!Inside(entry.e1, entry.e2, file.size)) {
        OZV_REPORT(DEBUGR_LEVEL_ERROR, "Qmid data outside the file: cell skipped");
        keep = false;
      } else {
        item.offset = entry.e1;
        item.size = entry.e2;
        item.data = ReadBlock(file, entry.e1, entry.e2);
        keep = item.data != nullptr;
      }
    } else if (kind == BGL_INDEX_QMID_2) {
      if (entry.e0 >= kIndirectTooLarge)
        OZV_REPORT(DEBUGR_LEVEL_ERROR,
                   "Indirect Qmid data buffer request too large, might be bad data, get a developer to look");
      const std::uint64_t references = tailSize / kReferenceRecord;
      if (std::uint64_t{entry.e1} + entry.e0 > references) {
        OZV_REPORT(DEBUGR_LEVEL_ERROR, "Indirect Qmid references outside the reference table: cell skipped");
        keep = false;
      } else {
        item.size = entry.e0;
        auto* offsets = static_cast<std::uint32_t*>(Allocate(entry.e0 * 4));
        item.data = offsets;
        for (std::uint32_t i = 0; offsets && i < entry.e0; ++i) {
          const unsigned char* ref = tail + (std::size_t{entry.e1} + i) * kReferenceRecord;
          offsets[i] = LeLoad<std::uint32_t>(ref);
          m_indirect.push_back({nullptr, LeLoad<std::uint32_t>(ref + 4), file.layer, file.file_id, offsets[i]});
          CountReport(m_indirect.size(), 10000,
                      "Too many Indirect QMID in one layer, might be bad data, get a developer to look");
        }
      }
    } else {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "QMID object type not supportted in QMID_LOADER::process_file");
    }
    if (keep) {
      m_data.push_back(item);
      CountReport(m_data.size(), 10000, "Too many QMID in one layer, might be bad data, get a developer to look");
    }
    ++pos;
    k = NextWanted(k + 1);
  }
  ReadIndirectBlocks(file, firstIndirect);
}

void QMID_LOADER::ReadIndirectBlocks(const QMID_LOADER_FILE& file, std::size_t first) {
  auto begin = m_indirect.begin() + static_cast<std::ptrdiff_t>(first);
  std::sort(begin, m_indirect.end(),
            [](const QMID_INDIRECT_ITEM& a, const QMID_INDIRECT_ITEM& b) { return a.offset > b.offset; });
  // One block per distinct offset, read once.
  m_indirect.erase(std::unique(begin, m_indirect.end(),
                               [](const QMID_INDIRECT_ITEM& a, const QMID_INDIRECT_ITEM& b) {
                                 return a.offset == b.offset;
                               }),
                   m_indirect.end());
  for (std::size_t i = first; i < m_indirect.size();) {
    QMID_INDIRECT_ITEM& item = m_indirect[i];
    if (item.size >= kIndirectTooLarge)
      OZV_REPORT(DEBUGR_LEVEL_ERROR,
                 "Indirect Qmid data block request too large, might be bad data, get a developer to look");
    if (Inside(item.offset, item.size, file.size) && (item.data = ReadBlock(file, item.offset, item.size))) {
      ++i;
    } else {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Indirect Qmid block outside the file: skipped");
      m_indirect.erase(m_indirect.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void QMID_LOADER::ProcessGuidIndex(const QMID_LOADER_FILE& file) {
  QMID_INDEX_ENTRY entry{};
  if (m_index.Count() == 0) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "empty GUID index?");
    return;
  }
  m_index.GetIndexEntry(0, &entry);
  if (entry.e0 >= kGuidCountTooLarge)
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Too many model GUIDs in one file, might be bad data, get a developer to look");
  const std::uint64_t tableBytes = std::uint64_t{entry.e0} * kGuidRecord;
  if (!Inside(entry.e1, tableBytes, file.size)) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "GUID table outside the file: skipped");
    return;
  }
  std::vector<unsigned char> table(static_cast<std::size_t>(tableBytes));
  if (!table.empty() && file_read_at(file.stream, table.data(), static_cast<std::uint32_t>(tableBytes), entry.e1) !=
                            tableBytes)
    return;
  const FE_REQUEST_QMID_RECORD* r = m_request;
  std::uint32_t i = 0, j = 0;
  while (i < entry.e0 && j < r->guid_count && r->guids) {
    const unsigned char* rec = &table[std::size_t{i} * kGuidRecord];
    const int order = std::memcmp(&r->guids[j], rec, 16);
    if (order < 0) {
      ++j;
      continue;
    }
    if (order > 0) {
      ++i;
      continue;
    }
    QMID_GUID_ITEM item{};
    std::memcpy(&item.guid, rec, 16);
    item.size = LeLoad<std::uint32_t>(rec + 16 + 4);
    const std::uint64_t offset = std::uint64_t{entry.e1} + LeLoad<std::uint32_t>(rec + 16);
    item.layer = file.layer;
    item.file_id = file.file_id;
    item.texture_directory_id = file.texture_directory_id;
    item.file_name = kUnknownFile;
    for (std::uint32_t s = 0; s < file_list_max(); ++s)
      if (file_list_slot(s).file_status == FILE_STATUS_IN_LIST && file_list_slot(s).file_id == file.file_id)
        item.file_name = file_list_slot(s).path;
    if (item.size >= kGuidObjectTooLarge)
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Guid Object too large, might be bad data, get a developer to look");
    if (offset <= 0xFFFFFFFFu && Inside(offset, item.size, file.size)) {
      item.offset = static_cast<std::uint32_t>(offset);
      item.data = ReadBlock(file, item.offset, item.size);
      if (item.data) {
        m_guids.push_back(item);
        CountReport(m_guids.size(), 1000, "Too many GUIDs, might be bad data, get a developer to look");
      }
    } else {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Guid Object outside the file: skipped");
    }
    ++i;
  }
}

void QMID_LOADER::HandOver() {
  FE_QMID_RESULT_LIST* lists = m_request->results;
  lists[0] = {static_cast<std::uint32_t>(m_data.size()), sizeof(QMID_DATA_ITEM), nullptr};
  lists[0].elements = ToList(m_data);
  lists[1] = {static_cast<std::uint32_t>(m_indirect.size()), sizeof(QMID_INDIRECT_ITEM), nullptr};
  lists[1].elements = ToList(m_indirect);
  lists[2] = {static_cast<std::uint32_t>(m_guids.size()), sizeof(QMID_GUID_ITEM), nullptr};
  lists[2].elements = ToList(m_guids);
}

void qmid_load_process(FE_REQUEST* request, int /*unused*/) {
  auto* record = static_cast<FE_REQUEST_QMID_RECORD*>(request);
  {
    QMID_LOADER loader(record);
    loader.process();
  }
  record->state = FE_STATE_DONE;
  callback_add(reinterpret_cast<FE_CALLBACK>(record->completion), record);
}
