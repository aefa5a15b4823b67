// Newer scenery files built byte by byte for the loader's tests, the fuzz
// target's seeds and the benchmark: one section with its subsection table,
// the reference table after it, and the data blocks after that.
#pragma once

#include <cstdint>
#include <vector>

#include "core/src/api/files/filebgl.h"
#include "core/src/include/lebytes.h"
#include "core/src/scenery/frontend/bglfile.h"

namespace ozv_test {

struct QmidSub {
  std::uint64_t key;
  std::uint32_t e0;
  std::uint32_t e1;  // kinds 1 and 5: offset into `data`; kind 2: first reference
  std::uint32_t e2;
};
struct QmidRef {
  std::uint32_t offset;  // into `data`
  std::uint32_t size;
};

struct QmidFileLayout {
  bool scrambled = false;
  std::uint32_t stamp = 0x00C0FFEE;
  std::uint32_t type = 101;
  std::uint32_t kind = BGL_INDEX_QMID;
  bool wide = false;
  std::uint32_t cell = 0;  // packed 32-bit bounding cell
  std::vector<QmidSub> subs;
  std::vector<QmidRef> refs;
  std::vector<unsigned char> data;  // a GUID table's offsets are into `data` too
};

inline std::vector<unsigned char> qmid_file(const QmidFileLayout& s) {
  const std::uint32_t recordSize = s.wide ? BGL_SUBSECTION_SIZE_64 : BGL_SUBSECTION_SIZE_32;
  const std::uint32_t tableAt = BGL_NEWGEN_HEADER_SIZE + BGL_SECTION_RECORD_SIZE;
  const std::uint32_t tableBytes = static_cast<std::uint32_t>(s.subs.size() * recordSize + s.refs.size() * 8);
  const std::uint32_t dataAt = tableAt + tableBytes;
  std::vector<unsigned char> out(dataAt);
  LeStore<std::uint32_t>(&out[0], s.scrambled ? BGL_MAGIC_NEWGEN_SCRAMBLED : BGL_MAGIC_NEWGEN_PLAIN);
  LeStore<std::uint32_t>(&out[BGL_NEWGEN_OFF_STAMP], s.stamp);
  LeStore<std::uint32_t>(&out[BGL_NEWGEN_OFF_VERSION], BGL_VERSION_MIN);
  LeStore<std::uint32_t>(&out[BGL_NEWGEN_OFF_SECTION_COUNT], 1);
  LeStore<std::uint32_t>(&out[BGL_NEWGEN_OFF_CELLS], s.cell);
  unsigned char* section = &out[BGL_NEWGEN_HEADER_SIZE];
  LeStore<std::uint32_t>(section, s.type);
  LeStore<std::uint32_t>(section + 4, s.kind | (s.wide ? BGL_INDEX_WIDE_KEYS : 0));
  LeStore<std::uint32_t>(section + 8, static_cast<std::uint32_t>(s.subs.size()));
  LeStore<std::uint32_t>(section + 12, tableAt);
  LeStore<std::uint32_t>(section + 16, tableBytes);
  unsigned char* r = &out[tableAt];
  for (const QmidSub& sub : s.subs) {
    if (s.wide) {
      LeStore<std::uint64_t>(r, sub.key);
    } else {
      LeStore<std::uint32_t>(r, static_cast<std::uint32_t>(sub.key));
    }
    unsigned char* e = r + (s.wide ? 8 : 4);
    LeStore<std::uint32_t>(e, sub.e0);
    LeStore<std::uint32_t>(e + 4, s.kind == BGL_INDEX_QMID_2 ? sub.e1 : sub.e1 + dataAt);
    LeStore<std::uint32_t>(e + 8, sub.e2);
    r += recordSize;
  }
  for (const QmidRef& ref : s.refs) {
    LeStore<std::uint32_t>(r, ref.offset + dataAt);
    LeStore<std::uint32_t>(r + 4, ref.size);
    r += 8;
  }
  out.insert(out.end(), s.data.begin(), s.data.end());
  bgl_section_table_unscramble(LeLoad<std::uint32_t>(&out[0]), s.stamp, 1, &out[BGL_NEWGEN_HEADER_SIZE]);
  return out;
}

}  // namespace ozv_test
