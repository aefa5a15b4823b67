// Little-endian bytes: the one place that packs values into the byte layout
// of files, packets and shared blocks and unpacks them again, whatever the
// machine's byte order. LeReader and LeWriter walk a buffer of known size and
// refuse any access that does not fit; LeLoad and LeStore are for code that
// has already checked its bounds (a header it has measured).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace lebytes_detail {

// The unsigned integer of a value's size.
template <std::size_t N>
struct BitsOf;
template <>
struct BitsOf<1> { using type = std::uint8_t; };
template <>
struct BitsOf<2> { using type = std::uint16_t; };
template <>
struct BitsOf<4> { using type = std::uint32_t; };
template <>
struct BitsOf<8> { using type = std::uint64_t; };
template <typename T>
using Bits = typename BitsOf<sizeof(T)>::type;

// Numbers and enumerations of 1, 2, 4 or 8 bytes; bool has no fixed layout.
template <typename T>
inline constexpr bool kPackable =
    (std::is_arithmetic_v<T> || std::is_enum_v<T>) && !std::is_same_v<T, bool> &&
    (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);

}  // namespace lebytes_detail

// The value whose little-endian bytes start at p.
template <typename T>
T LeLoad(const void* p) {
  static_assert(lebytes_detail::kPackable<T>);
  using B = lebytes_detail::Bits<T>;
  const auto* b = static_cast<const unsigned char*>(p);
  B bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) bits = static_cast<B>(bits | static_cast<B>(B{b[i]} << (8 * i)));
  return std::bit_cast<T>(bits);
}

// Writes the little-endian bytes of v at p.
template <typename T>
void LeStore(void* p, T v) {
  static_assert(lebytes_detail::kPackable<T>);
  using B = lebytes_detail::Bits<T>;
  const B bits = std::bit_cast<B>(v);
  auto* b = static_cast<unsigned char*>(p);
  for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// Reads values in order from `size` bytes. A read that does not fit leaves
// its output untouched, returns false and fails every later read, so a
// caller may read a whole record and check Ok() once.
class LeReader {
 public:
  LeReader(const void* data, std::size_t size)
      : m_data(static_cast<const unsigned char*>(data)), m_size(data ? size : 0) {}

  template <typename T>
  bool Read(T* value) {
    if (!Fits(sizeof(T))) return false;
    *value = LeLoad<T>(m_data + m_offset);
    m_offset += sizeof(T);
    return true;
  }
  bool ReadBytes(void* out, std::size_t count) {
    if (!Fits(count)) return false;
    if (count) std::memcpy(out, m_data + m_offset, count);
    m_offset += count;
    return true;
  }
  bool Skip(std::size_t count) {
    if (!Fits(count)) return false;
    m_offset += count;
    return true;
  }
  // A value at a fixed offset from the start; the position does not move.
  template <typename T>
  bool ReadAt(std::size_t offset, T* value) const {
    if (offset > m_size || sizeof(T) > m_size - offset) return false;
    *value = LeLoad<T>(m_data + offset);
    return true;
  }

  bool Ok() const { return !m_failed; }
  std::size_t Offset() const { return m_offset; }
  std::size_t Remaining() const { return m_size - m_offset; }

 private:
  bool Fits(std::size_t count) {
    if (m_failed || count > m_size - m_offset) m_failed = true;
    return !m_failed;
  }

  const unsigned char* m_data;
  std::size_t m_size;
  std::size_t m_offset = 0;
  bool m_failed = false;
};

// Writes values in order into `capacity` bytes; a write that does not fit
// writes nothing, returns false and fails every later write.
class LeWriter {
 public:
  LeWriter(void* data, std::size_t capacity)
      : m_data(static_cast<unsigned char*>(data)), m_capacity(data ? capacity : 0) {}

  template <typename T>
  bool Write(T value) {
    if (!Fits(sizeof(T))) return false;
    LeStore(m_data + m_offset, value);
    m_offset += sizeof(T);
    return true;
  }
  bool WriteBytes(const void* bytes, std::size_t count) {
    if (!Fits(count)) return false;
    if (count) std::memcpy(m_data + m_offset, bytes, count);
    m_offset += count;
    return true;
  }
  // A value at a fixed offset from the start; the position does not move.
  template <typename T>
  bool WriteAt(std::size_t offset, T value) {
    if (offset > m_capacity || sizeof(T) > m_capacity - offset) return false;
    LeStore(m_data + offset, value);
    return true;
  }

  bool Ok() const { return !m_failed; }
  std::size_t Offset() const { return m_offset; }

 private:
  bool Fits(std::size_t count) {
    if (m_failed || count > m_capacity - m_offset) m_failed = true;
    return !m_failed;
  }

  unsigned char* m_data;
  std::size_t m_capacity;
  std::size_t m_offset = 0;
  bool m_failed = false;
};
