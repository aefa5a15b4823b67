#include "core/src/scenery/frontend/bglfile.h"

#include <bit>
#include <cstring>
#include <vector>

#include "core/src/api/debugr.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/com/stream.h"

namespace {

OZV_DBG_OBJ(0);

struct TypeBit {
  std::uint32_t first;
  std::uint32_t last;
  std::uint64_t bit;
};
constexpr TypeBit kTypeBits[] = {
    {3, 3, 0x1000},         {19, 19, 0x4000},          {23, 23, 0x8000},          {24, 24, 0x10000},
    {32, 32, 0x20000},      {34, 34, 0x80000},         {35, 35, 0x40000},         {37, 37, 0x100000},
    {39, 39, 0x200000},     {40, 42, 0x400000},        {43, 43, 0x800000},        {44, 44, 0x2000},
    {46, 46, 0x2000000},    {47, 47, 0x4000000},       {101, 101, 0x8000000},     {103, 103, 0x20000000},
    {104, 104, 0x40000000}, {105, 105, 0x80000000},    {106, 106, 0x100000000},   {108, 108, 0x400000000},
    {109, 109, 0x800000000}, {110, 110, 0x1000000000}, {111, 111, 0x2000000000}, {120, 131, 0x200000000},
    {140, 152, 0x10000000},
};

// No table larger than this is read: its size would not fit one read.
constexpr std::uint64_t kMaxTable = 0x7FFFFFFF;

constexpr const char* kBadFile = "BGL file is BAD and does not have any layers and needs to be fixed or removed: %s";

bool IsFullSpan(const BGL_BOUNDS& b) {
  return (b.east == 0 && b.west == 0xFFFFFFFFu) || (b.east == 0xFFFFFFFFu && b.west == 0);
}
bool IsAllZero(const BGL_BOUNDS& b) { return b.north == 0 && b.south == 0 && b.east == 0 && b.west == 0; }
bool IsWholeWorld(const BGL_BOUNDS& b) {
  return b.north >= 10001750 && b.south <= -10001750 && (IsFullSpan(b) || (b.east == 0 && b.west == 0));
}

std::uint64_t StreamSize(IStream* stream) {
  LARGE_INTEGER zero{};
  ULARGE_INTEGER end{};
  if (FAILED(stream->Seek(zero, STREAM_SEEK_END, &end))) return 0;
  return end.QuadPart;
}

bool Refuse(BGL_FILE_INFO* info, const char* path) {
  OZV_REPORT_F(DEBUGR_LEVEL_ERROR, kBadFile, path);
  const bool newGeneration = info->new_generation;
  *info = BGL_FILE_INFO{};
  info->new_generation = newGeneration;
  return false;
}

bool ReadOldHeader(const unsigned char* head, std::uint64_t fileSize, const char* path, BGL_FILE_INFO* info) {
  if (fileSize < BGL_OLDGEN_HEADER_SHORT) return Refuse(info, path);
  info->extended_header = LeLoad<std::uint32_t>(head + BGL_OLDGEN_OFF_EXTENDED) == BGL_MAGIC_OLDGEN_EXTENDED;
  if (info->extended_header && fileSize < BGL_OLDGEN_HEADER_READ) return Refuse(info, path);
  info->bounds = {LeLoad<std::int32_t>(head + BGL_OLDGEN_OFF_NORTH), LeLoad<std::int32_t>(head + BGL_OLDGEN_OFF_SOUTH),
                  LeLoad<std::uint32_t>(head + BGL_OLDGEN_OFF_EAST), LeLoad<std::uint32_t>(head + BGL_OLDGEN_OFF_WEST)};
  const std::uint32_t low = LeLoad<std::uint16_t>(head + BGL_OLDGEN_OFF_VOR_LOW);
  const std::uint32_t high = LeLoad<std::uint16_t>(head + BGL_OLDGEN_OFF_VOR_HIGH);
  info->vor_low_frequency_hz = (low + 2160) * 50000;
  // A highest channel below the lowest would wrap to some four billion.
  info->vor_channel_count = high >= low ? high - low + 1 : 0;
  info->library_key_low = LeLoad<std::uint64_t>(head + BGL_OLDGEN_OFF_LIBRARY_LOW);
  info->library_key_high = LeLoad<std::uint64_t>(head + BGL_OLDGEN_OFF_LIBRARY_HIGH);
  for (std::size_t i = 0; i < std::size(BGL_OLDGEN_TABLES); ++i) {
    const BGL_OLDGEN_TABLE& t = BGL_OLDGEN_TABLES[i];
    if (t.extended_only && !info->extended_header) continue;
    info->table_offsets[i] = LeLoad<std::uint32_t>(head + t.offset);
    if (info->table_offsets[i] != 0) info->content |= t.content;
  }
  info->usable = true;
  return true;
}

// ORs the level of every subsection key of one section into its slot.
bool ReadSubsections(IStream* stream, std::uint64_t fileSize, const unsigned char* section, BGL_FILE_INFO* info) {
  const std::uint32_t type = LeLoad<std::uint32_t>(section);
  const std::uint32_t flags = LeLoad<std::uint32_t>(section + 4);
  const std::uint32_t kind = flags & BGL_INDEX_KIND_MASK;
  if (kind != BGL_INDEX_QMID && kind != BGL_INDEX_QMID_2) return true;
  const std::uint32_t count = LeLoad<std::uint32_t>(section + 8);
  const std::uint32_t offset = LeLoad<std::uint32_t>(section + 12);
  const std::uint32_t tableSize = LeLoad<std::uint32_t>(section + 16);
  const bool wide = (flags & BGL_INDEX_WIDE_KEYS) != 0;
  const std::uint64_t recordSize = wide ? BGL_SUBSECTION_SIZE_64 : BGL_SUBSECTION_SIZE_32;
  if (count == 0) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "empty index?");
    return true;
  }
  const std::uint64_t bytes = count * recordSize;
  if (tableSize < bytes) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "invalid index size");
    return true;
  }
  if (offset + bytes > fileSize || bytes > kMaxTable) return false;
  std::vector<unsigned char> table(bytes);
  if (file_read_at(stream, table.data(), static_cast<std::uint32_t>(bytes), offset) != bytes) return false;
  std::uint32_t& mask = info->level_masks[level_mask_slot(type)];
  for (std::uint64_t at = 0; at < bytes; at += recordSize) {
    const int level = wide ? TPACKEDQMID<std::uint64_t>::Level(LeLoad<std::uint64_t>(&table[at]))
                           : TPACKEDQMID<std::uint32_t>::Level(LeLoad<std::uint32_t>(&table[at]));
    mask |= 1u << level;
  }
  return true;
}

bool ReadNewHeader(IStream* stream, const unsigned char* head, std::uint64_t fileSize, const char* path,
                   BGL_FILE_INFO* info) {
  if (fileSize < BGL_NEWGEN_HEADER_SIZE) return Refuse(info, path);
  const std::uint32_t magic = LeLoad<std::uint32_t>(head);
  const std::uint32_t count = LeLoad<std::uint32_t>(head + BGL_NEWGEN_OFF_SECTION_COUNT);
  if (count == 0) return Refuse(info, path);
  if (LeLoad<std::uint32_t>(head + BGL_NEWGEN_OFF_VERSION) < BGL_VERSION_MIN) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "This file needs to be recompiled with new version of TESSMAR");
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "BGL needs to be recompiled with new version of TESSMAR: %s", path);
    return false;
  }
  const std::uint64_t tableBytes = std::uint64_t{count} * BGL_SECTION_RECORD_SIZE;
  if (BGL_NEWGEN_HEADER_SIZE + tableBytes > fileSize || tableBytes > kMaxTable) return Refuse(info, path);
  info->content = BGL_CONTENT_NEWGEN;
  for (std::uint32_t i = 0; i < BGL_NEWGEN_CELL_COUNT; ++i) {
    const std::uint32_t cell = LeLoad<std::uint32_t>(head + BGL_NEWGEN_OFF_CELLS + 4 * i);
    if (cell == 0) break;
    info->cells.cells[info->cells.count++] = cell;
  }
  std::vector<unsigned char> table(tableBytes);
  if (file_read_at(stream, table.data(), static_cast<std::uint32_t>(tableBytes), BGL_NEWGEN_HEADER_SIZE) != tableBytes)
    return Refuse(info, path);
  bgl_section_table_unscramble(magic, LeLoad<std::uint32_t>(head + BGL_NEWGEN_OFF_STAMP), count, table.data());
  for (std::uint64_t at = 0; at < tableBytes; at += BGL_SECTION_RECORD_SIZE) {
    const std::uint32_t type = LeLoad<std::uint32_t>(&table[at]);
    const std::uint64_t bit = bgl_section_content_bit(type);
    if (bit == 0) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unsupported BGL layer type");
    info->content |= bit;
  }
  for (std::uint64_t at = 0; at < tableBytes; at += BGL_SECTION_RECORD_SIZE)
    if (!ReadSubsections(stream, fileSize, &table[at], info)) return Refuse(info, path);
  info->usable = true;
  return true;
}

}  // namespace

int level_mask_slot(std::uint32_t sectionType) {
  switch (sectionType) {
    case 101: return 1;
    case 103: return 2;
    case 104: return 3;
    case 105: return 4;
    case 106: return 5;
    case 108: return 6;
    case 109: return 7;
    case 110: return 8;
    case 111: return 9;
    default: break;
  }
  if (sectionType >= 120 && sectionType <= 131) return 10;
  if (sectionType >= 140 && sectionType <= 152) return 11;
  return 0;
}

std::uint64_t bgl_section_content_bit(std::uint32_t sectionType) {
  for (const TypeBit& t : kTypeBits)
    if (sectionType >= t.first && sectionType <= t.last) return t.bit;
  return 0;
}

void bgl_section_table_unscramble(std::uint32_t magic, std::uint32_t stamp, std::uint32_t count, void* table) {
  if (magic != BGL_MAGIC_NEWGEN_SCRAMBLED || !table) return;
  auto* bytes = static_cast<unsigned char*>(table);
  std::uint32_t key = stamp ^ BGL_SECTION_TABLE_KEY;
  const std::uint64_t words = std::uint64_t{count} * (BGL_SECTION_RECORD_SIZE / 4);
  for (std::uint64_t i = 0; i < words; ++i) {
    LeStore<std::uint32_t>(bytes + 4 * i, LeLoad<std::uint32_t>(bytes + 4 * i) ^ key);
    key = std::rotl(key, 1);
  }
}

std::uint32_t file_read_at(IStream* stream, void* buffer, std::uint32_t size, std::uint64_t offset) {
  if (size) std::memset(buffer, 0, size);
  if (!stream) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "No stream to read the scenery file from");
    return 0;
  }
  LARGE_INTEGER move{};
  move.QuadPart = static_cast<LONGLONG>(offset);
  if (offset > 0x7FFFFFFFFFFFFFFFull || FAILED(stream->Seek(move, STREAM_SEEK_SET, nullptr))) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Cannot seek in the scenery file");
    return 0;
  }
  ULONG got = 0;
  if (FAILED(stream->Read(buffer, size, &got)) || got > size) {
    if (size) std::memset(buffer, 0, size);
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Cannot read the scenery file");
    return 0;
  }
  return got;
}

bool bgl_read_file_header(IStream* stream, const char* path, BGL_FILE_INFO* info) {
  *info = BGL_FILE_INFO{};
  if (!path) path = "";
  const std::uint64_t fileSize = stream ? StreamSize(stream) : 0;
  unsigned char head[BGL_OLDGEN_HEADER_READ];
  const std::uint32_t got = file_read_at(stream, head, sizeof head, 0);
  if (got < 4) return Refuse(info, path);
  const std::uint32_t magic = LeLoad<std::uint32_t>(head);
  info->new_generation = magic == BGL_MAGIC_NEWGEN_PLAIN || magic == BGL_MAGIC_NEWGEN_SCRAMBLED;
  // The size seen through the stream bounds every table; a file that ends
  // inside its header is no file at all.
  const std::uint64_t size = fileSize < got ? got : fileSize;
  return info->new_generation ? ReadNewHeader(stream, head, size, path, info) : ReadOldHeader(head, size, path, info);
}

bool bounds_overlap(const BGL_BOUNDS& a, const BGL_BOUNDS& q) {
  const bool latitudes = a.north > q.south && a.south < q.north;
  if (latitudes && ((a.east > q.west && a.west < q.east) ||
                    (static_cast<std::int32_t>(a.east) > static_cast<std::int32_t>(q.west) &&
                     static_cast<std::int32_t>(a.west) < static_cast<std::int32_t>(q.east))))
    return true;
  if (IsAllZero(a)) return true;
  return latitudes && IsFullSpan(a);
}

void UnionBounds(BGL_BOUNDS* acc, const BGL_BOUNDS& add) {
  if (IsAllZero(*acc) || IsWholeWorld(*acc)) return;
  if (IsAllZero(add) || IsWholeWorld(add)) {
    *acc = BGL_BOUNDS_WORLD;
    return;
  }
  acc->north = acc->north > add.north ? acc->north : add.north;
  acc->south = acc->south < add.south ? acc->south : add.south;
  if (IsFullSpan(*acc)) return;
  const bool addFull = IsFullSpan(add);
  if (addFull || (add.east == 0 && add.west == 0)) {
    if (addFull) {
      OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nUnionBounds: %08X, %08X, %08X, %08X", static_cast<unsigned>(acc->north),
                static_cast<unsigned>(acc->south), acc->east, acc->west);
      OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nUnionBounds: %08X, %08X, %08X, %08X", static_cast<unsigned>(add.north),
                static_cast<unsigned>(add.south), add.east, add.west);
    }
    acc->east = 0xFFFFFFFFu;
    acc->west = 0;
  } else if (add.east == 0 && acc->west < 0x40000000u && acc->east > 0xC0000000u) {
    acc->east = 0xFFFFFFFFu;
    acc->west = acc->west < add.west ? acc->west : add.west;
  } else if (acc->west <= acc->east && add.west <= add.east) {
    acc->east = acc->east > add.east ? acc->east : add.east;
    acc->west = acc->west < add.west ? acc->west : add.west;
  } else {
    const auto ae = static_cast<std::int32_t>(acc->east), be = static_cast<std::int32_t>(add.east);
    const auto aw = static_cast<std::int32_t>(acc->west), bw = static_cast<std::int32_t>(add.west);
    acc->east = static_cast<std::uint32_t>(ae > be ? ae : be);
    acc->west = static_cast<std::uint32_t>(aw < bw ? aw : bw);
  }
}
