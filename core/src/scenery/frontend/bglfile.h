// The scenery file container: headers of both file generations, the
// section and subsection tables of the newer one (plain or scrambled), the
// content bits and QMID level masks they give, and the bounds rectangles of
// the older one. The program and the scenery tools share these layouts.
#pragma once

#include <cstdint>

#include "core/src/api/files/filebgl.h"
#include "core/src/libraries/qmid/qmid.h"

struct IStream;

// The constant every writer of scrambled section tables must share.
constexpr std::uint32_t BGL_SECTION_TABLE_KEY = 0x5A17C3E9;
// Newer files below this format version are not used.
constexpr std::uint32_t BGL_VERSION_MIN = 0x08051803;

// Newer generation: a 56-byte header, then the section table.
constexpr std::uint32_t BGL_NEWGEN_HEADER_SIZE = 56;
constexpr std::uint32_t BGL_NEWGEN_OFF_STAMP = 8;
constexpr std::uint32_t BGL_NEWGEN_OFF_VERSION = 16;
constexpr std::uint32_t BGL_NEWGEN_OFF_SECTION_COUNT = 20;
constexpr std::uint32_t BGL_NEWGEN_OFF_CELLS = 24;
constexpr std::uint32_t BGL_NEWGEN_CELL_COUNT = 8;
constexpr std::uint32_t BGL_SECTION_RECORD_SIZE = 20;
constexpr std::uint32_t BGL_SUBSECTION_SIZE_32 = 16;
constexpr std::uint32_t BGL_SUBSECTION_SIZE_64 = 20;
// Index flags of a section record: low byte the index kind, this bit for
// 20-byte subsection records with 64-bit keys.
constexpr std::uint32_t BGL_INDEX_KIND_MASK = 0xFF;
constexpr std::uint32_t BGL_INDEX_WIDE_KEYS = 0x10000;
constexpr std::uint32_t BGL_INDEX_QMID = 1;
constexpr std::uint32_t BGL_INDEX_QMID_2 = 2;
constexpr std::uint32_t BGL_INDEX_GUID = 5;
constexpr std::uint64_t BGL_CONTENT_NEWGEN = 0x800;

// Older generation: the fields of its header the front end reads.
constexpr std::uint32_t BGL_OLDGEN_HEADER_SHORT = 128;
constexpr std::uint32_t BGL_OLDGEN_HEADER_READ = 168;
constexpr std::uint32_t BGL_OLDGEN_OFF_NORTH = 0x02;
constexpr std::uint32_t BGL_OLDGEN_OFF_SOUTH = 0x06;
constexpr std::uint32_t BGL_OLDGEN_OFF_EAST = 0x0A;
constexpr std::uint32_t BGL_OLDGEN_OFF_WEST = 0x0E;
constexpr std::uint32_t BGL_OLDGEN_OFF_VOR_TABLE = 0x12;
constexpr std::uint32_t BGL_OLDGEN_OFF_VOR_LOW = 0x16;
constexpr std::uint32_t BGL_OLDGEN_OFF_VOR_HIGH = 0x18;
constexpr std::uint32_t BGL_OLDGEN_OFF_INDEXED_DATA = 0x2E;
constexpr std::uint32_t BGL_OLDGEN_OFF_MARKED_0x32 = 0x32;
constexpr std::uint32_t BGL_OLDGEN_OFF_TERRAIN = 0x36;
constexpr std::uint32_t BGL_OLDGEN_OFF_OBJECTS = 0x3A;
constexpr std::uint32_t BGL_OLDGEN_OFF_LIBRARY = 0x3E;
constexpr std::uint32_t BGL_OLDGEN_OFF_NAMES = 0x42;
constexpr std::uint32_t BGL_OLDGEN_OFF_NDB = 0x4E;
constexpr std::uint32_t BGL_OLDGEN_OFF_LIBRARY_LOW = 0x56;
constexpr std::uint32_t BGL_OLDGEN_OFF_LIBRARY_HIGH = 0x5E;
constexpr std::uint32_t BGL_OLDGEN_OFF_MISC = 0x66;
constexpr std::uint32_t BGL_OLDGEN_OFF_MAGVAR = 0x6E;
constexpr std::uint32_t BGL_OLDGEN_OFF_EXCLUSIONS = 0x72;
constexpr std::uint32_t BGL_OLDGEN_OFF_EXTENDED = 0x76;
constexpr std::uint32_t BGL_OLDGEN_OFF_FLAGS = 0x7A;

// One table offset of the older header and the content bit it sets.
struct BGL_OLDGEN_TABLE {
  std::uint32_t offset;
  std::uint64_t content;
  bool extended_only;
};
inline constexpr BGL_OLDGEN_TABLE BGL_OLDGEN_TABLES[] = {
    {BGL_OLDGEN_OFF_VOR_TABLE, 0x40, false},        {BGL_OLDGEN_OFF_INDEXED_DATA, 0x400, true},
    {BGL_OLDGEN_OFF_MARKED_0x32, 0x100, true},      {BGL_OLDGEN_OFF_TERRAIN, 0x20, true},
    {BGL_OLDGEN_OFF_OBJECTS, 0x1, false},           {BGL_OLDGEN_OFF_LIBRARY, 0x2, false},
    {BGL_OLDGEN_OFF_NAMES, 0x200, false},           {BGL_OLDGEN_OFF_NDB, 0x80, false},
    {BGL_OLDGEN_OFF_MISC, 0x8, false},              {BGL_OLDGEN_OFF_MAGVAR, 0x10, false},
    {BGL_OLDGEN_OFF_EXCLUSIONS, 0x1000000, false},
};

// North, south (signed metres), east, west (32-bit angles).
struct BGL_BOUNDS {
  std::int32_t north;
  std::int32_t south;
  std::uint32_t east;
  std::uint32_t west;
  friend constexpr bool operator==(const BGL_BOUNDS&, const BGL_BOUNDS&) = default;
};
inline constexpr BGL_BOUNDS BGL_BOUNDS_WORLD = {10485760, -10485760, 0xFFFFFFFFu, 0};

constexpr int BGL_LEVEL_MASK_SLOTS = 12;

// What one scan of a file's header and tables tells the file list.
struct BGL_FILE_INFO {
  bool new_generation = false;
  // False: the file stays listed but gives no content, cells or levels.
  bool usable = false;
  std::uint64_t content = 0;
  std::uint32_t level_masks[BGL_LEVEL_MASK_SLOTS] = {};
  // Newer files: the bounding cells (up to 8, ending at the first 0).
  PACKED_QMID_PARENTS cells;
  // Older files.
  BGL_BOUNDS bounds = {};
  bool extended_header = false;
  std::uint32_t vor_low_frequency_hz = 0;
  std::uint32_t vor_channel_count = 0;
  std::uint64_t library_key_low = 0;
  std::uint64_t library_key_high = 0;
  std::uint32_t table_offsets[std::size(BGL_OLDGEN_TABLES)] = {};
};

// The slot of a section type's QMID level mask (0 for types without one).
int level_mask_slot(std::uint32_t sectionType);
// The content bit of a section type; 0 for a type the front end does not know.
std::uint64_t bgl_section_content_bit(std::uint32_t sectionType);

// Undoes (or, being its own inverse, applies) the scramble of a section
// table of `count` 20-byte records held as file bytes; only for
// BGL_MAGIC_NEWGEN_SCRAMBLED.
void bgl_section_table_unscramble(std::uint32_t magic, std::uint32_t stamp, std::uint32_t count, void* table);

// Reads up to `size` bytes at the absolute `offset`; the bytes not read are
// zeroed, never left stale. The count read (short at the end of the file,
// 0 after a failure, which is reported).
std::uint32_t file_read_at(IStream* stream, void* buffer, std::uint32_t size, std::uint64_t offset);

// Scans a file's header and tables with positioned reads. Returns `usable`:
// false for a file without sections, too old, or whose header or tables do
// not fit in it (each reported with `path`); the file then gives nothing.
bool bgl_read_file_header(IStream* stream, const char* path, BGL_FILE_INFO* info);

bool bounds_overlap(const BGL_BOUNDS& area, const BGL_BOUNDS& query);
void UnionBounds(BGL_BOUNDS* accumulator, const BGL_BOUNDS& add);
