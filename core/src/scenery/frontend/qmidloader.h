// The QMID loader: the background processor of cell-data and GUID requests.
// It walks the active file list by layer, looks the requested cells (or
// GUIDs) up in the section of the requested type of every newer file that
// can hold them, and hands three result lists to the request: data items
// per cell, shared (indirect) blocks, and objects by GUID.
#pragma once

#include <cstdint>
#include <vector>

#include "core/src/scenery/frontend/qmidrequest.h"

struct IStream;

// Each item starts with the block it owns (FE_QMID_RESULT_HEADER).
struct QMID_DATA_ITEM {
  void* data;          // kind 1: the cell's bytes; kind 2: the references' offsets (u32 each)
  std::uint32_t size;  // kind 1: bytes; kind 2: the number of references
  std::uint32_t row;
  std::uint32_t column;
  std::uint32_t level;
  std::int32_t layer;
  std::uint32_t file_id;
  std::uint32_t offset;
};

struct QMID_INDIRECT_ITEM {
  void* data;
  std::uint32_t size;
  std::int32_t layer;
  std::uint32_t file_id;
  std::uint32_t offset;
};

struct QMID_GUID_ITEM {
  void* data;
  std::uint32_t size;
  GUID guid;
  std::int32_t layer;
  std::uint32_t file_id;
  std::uint32_t texture_directory_id;
  std::uint32_t offset;
  const char* file_name;  // not owned
};

struct QMID_ITEM_INFO {
  FE_REQUEST_QMID_RECORD* request;
  std::uint64_t key;
  std::uint32_t layer;
  std::uint32_t file_id;
  std::uint32_t texture_directory_id;
  IStream* stream;
  std::uint32_t offset;
  std::uint32_t size;
};

// Widened subsection record.
struct QMID_INDEX_ENTRY {
  std::uint64_t key;
  std::uint32_t e0;
  std::uint32_t e1;
  std::uint32_t e2;
};

// One section's subsection table as stored (plus, for shared blocks, the
// reference table after it). The buffer is reused and only grows.
class QmidIndex {
 public:
  // The section record's fields: flags, subsection count, table offset and
  // byte size. False (reported) for a table that does not fit the file.
  bool Read(IStream* stream, std::uint64_t fileSize, const unsigned char* sectionRecord);
  bool GetIndexEntry(std::uint32_t position, QMID_INDEX_ENTRY* out) const;
  // The first position whose key is not below `key`, or -1.
  int FindFirstNotBelow(std::uint64_t key) const;
  std::uint32_t Count() const { return m_count; }
  bool Wide() const { return m_wide; }
  // The bytes after the subsection records (the reference table).
  const unsigned char* Tail(std::uint32_t* size) const;

 private:
  std::uint32_t RecordSize() const;
  bool m_wide = false;
  std::uint32_t m_count = 0;
  std::uint32_t m_bytes = 0;
  std::vector<unsigned char> m_buffer;
};

// What the loader knows of the file it reads.
struct QMID_LOADER_FILE {
  IStream* stream;
  std::uint64_t size;
  std::uint32_t magic;
  std::uint32_t stamp;
  std::uint32_t section_count;
  std::int32_t layer;
  std::uint32_t file_id;
  std::uint32_t texture_directory_id;
};

class QMID_LOADER {
 public:
  explicit QMID_LOADER(FE_REQUEST_QMID_RECORD* request);
  ~QMID_LOADER();
  QMID_LOADER(const QMID_LOADER&) = delete;
  QMID_LOADER& operator=(const QMID_LOADER&) = delete;

  void process();
  // One file; the wanted flags must be set up (BeginWalk).
  void process_file(const QMID_LOADER_FILE& file);
  void BeginWalk();
  // Gives the request the three lists; the loader is empty afterwards.
  void HandOver();

  std::uint32_t WantedCount() const { return m_wantedCount; }
  const std::vector<QMID_DATA_ITEM>& DataItems() const { return m_data; }
  const std::vector<QMID_INDIRECT_ITEM>& IndirectItems() const { return m_indirect; }
  const std::vector<QMID_GUID_ITEM>& GuidItems() const { return m_guids; }

 private:
  void ProcessGuidIndex(const QMID_LOADER_FILE& file);
  void ReadIndirectBlocks(const QMID_LOADER_FILE& file, std::size_t first);
  std::uint32_t NextWanted(std::uint32_t k) const;
  void* ReadBlock(const QMID_LOADER_FILE& file, std::uint32_t offset, std::uint32_t size);

  FE_REQUEST_QMID_RECORD* m_request;
  std::vector<unsigned char> m_sections;
  QmidIndex m_index;
  std::vector<std::uint8_t> m_wanted;
  std::uint32_t m_wantedCount = 0;
  std::vector<QMID_DATA_ITEM> m_data;
  std::vector<QMID_INDIRECT_ITEM> m_indirect;
  std::vector<QMID_GUID_ITEM> m_guids;
};

// The processor of QMID and GUID requests.
void qmid_load_process(FE_REQUEST* request, int unused);
