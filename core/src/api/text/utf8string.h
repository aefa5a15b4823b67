// UTF8String: UTF-8 text built from 8-bit (Latin-1) or UTF-16 text, or taken
// as it is, kept in a Buffer with one zero byte after it; and an iterator
// that decodes its code points.
#pragma once

#include <cstdint>

#include "core/src/api/buffer.h"

class UTF8String {
 public:
  // Source formats.
  static constexpr int SOURCE_ANSI = 0;  // each byte a code point 0..255
  static constexpr int SOURCE_UTF8 = 1;

  UTF8String() = default;
  UTF8String(const char* text, int sourceFormat);
  UTF8String(const WCHAR* text, int count);

  void ConstructFromAnsi(const char* bytes, int count);
  void ConstructFromWide(const WCHAR* units, int count);

  // The bytes and their count without the terminating zero; "" when empty.
  const char* GetData() const { return m_buffer.m_pData ? reinterpret_cast<const char*>(m_buffer.m_pData) : ""; }
  std::uint32_t GetLength() const {
    return m_buffer.m_cbLength ? static_cast<std::uint32_t>(m_buffer.m_cbLength - 1) : 0;
  }

  class Iterator {
   public:
    Iterator(const BYTE* data, std::uint32_t size) : m_pData(data), m_size(size) {}
    Iterator& operator++();
    std::uint32_t operator*() const;
    // The code point at *position; the position moves past its sequence.
    std::uint32_t Decode(std::uint32_t* position) const;
    std::uint32_t Offset() const { return m_offset; }
    // At the terminating zero.
    bool AtEnd() const { return m_size == 0 || m_offset + 1 >= m_size; }

   private:
    std::uint32_t m_offset = 0;
    const BYTE* m_pData;
    std::uint32_t m_size;  // with the terminating zero
  };

  Iterator Begin() const {
    return Iterator(m_buffer.m_pData, static_cast<std::uint32_t>(m_buffer.m_cbLength));
  }

 private:
  void ConstructFromUtf8(const char* bytes, std::uint32_t count);
  bool Reserve(std::uint64_t bytes);
  void Finish();

  Buffer m_buffer;
};

// The number of code points in [begin, end).
int utf8_character_count(const char* begin, const char* end);

// The code point of the sequence at data[0] within `size` bytes and its
// length. A sequence that is cut short, has a byte that does not continue
// it, is longer than needed, or names a surrogate or a value above
// U+10FFFF is not decoded: its first byte stands alone, as a stray
// continuation byte does.
std::uint32_t utf8_decode(const BYTE* data, std::uint32_t size, std::uint32_t* length);
