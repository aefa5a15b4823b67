// A small display-list writer for tests: records by opcode and operands,
// with offsets patched once the layout is known.
#pragma once

#include <cstdint>
#include <vector>

#include "core/src/include/lebytes.h"
#include "core/src/scenery/bgl/bglinterp.h"

namespace bgl_test {

class ListWriter {
 public:
  std::size_t at() const { return m_bytes.size(); }
  ListWriter& w16(std::uint16_t v) { put(v); return *this; }
  ListWriter& w32(std::uint32_t v) { put(v); return *this; }
  ListWriter& op(std::uint16_t code) { return w16(code); }
  // INSTANCE_CALL, which the tests' recording handler takes as a marker.
  ListWriter& mark(std::uint16_t id) {
    op(BGLOP_INSTANCE_CALL).w16(id);
    for (int i = 0; i < 3; ++i) w16(0);
    return *this;
  }
  ListWriter& eof() { return op(BGLOP_EOF); }
  ListWriter& ret() { return op(BGLOP_RETURN); }
  // A record with a 16-bit relative operand to a label set later.
  std::size_t rel16(std::uint16_t code) {
    const std::size_t record = at();
    op(code).w16(0);
    return record;
  }
  std::size_t rel32(std::uint16_t code) {
    const std::size_t record = at();
    op(code).w32(0);
    return record;
  }
  void patch16(std::size_t record, std::size_t to) {
    LeStore<std::int16_t>(&m_bytes[record + 2], static_cast<std::int16_t>(to - record));
  }
  void patch32(std::size_t record, std::size_t to) {
    LeStore<std::int32_t>(&m_bytes[record + 2], static_cast<std::int32_t>(to - record));
  }
  std::vector<std::uint8_t>& bytes() { return m_bytes; }

 private:
  template <typename T>
  void put(T v) {
    m_bytes.resize(m_bytes.size() + sizeof(T));
    LeStore<T>(&m_bytes[m_bytes.size() - sizeof(T)], v);
  }
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace bgl_test
