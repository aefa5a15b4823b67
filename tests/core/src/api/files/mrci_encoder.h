// Test-side MRCI encoder: hand-built token streams and a greedy compressor,
// so the decoder is checked against blocks whose contents are known.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ozv_test {

class MrciWriter {
 public:
  explicit MrciWriter(bool mrci2) : m_two(mrci2) {
    m_bytes = mrci2 ? std::vector<std::uint8_t>{'J', 'M', 0, 0} : std::vector<std::uint8_t>{'D', 'S', 0, 0};
  }

  // A field of n bits, first bit its least significant.
  MrciWriter& bits(std::uint32_t value, int n) {
    for (int i = 0; i < n; ++i) bit((value >> i) & 1u);
    return *this;
  }
  MrciWriter& bit(std::uint32_t b) {
    if (m_used == 0) m_bytes.push_back(0);
    if (b) m_bytes.back() = static_cast<std::uint8_t>(m_bytes.back() | (1u << m_used));
    m_used = (m_used + 1) & 7;
    return *this;
  }

  MrciWriter& literal(std::uint8_t b) {
    if (m_two) {
      if (b < 0x80) bit(0);
      else bit(1).bit(1);
    } else {
      bits(b < 0x80 ? 2 : 1, 2);
    }
    return bits(b & 0x7F, 7);
  }

  // The offset code alone (4415 is the block marker).
  MrciWriter& offset(std::uint32_t off) {
    if (m_two) {
      bit(1).bit(0);
      if (off < 64) return bit(0).bits(off, 6);
      bit(1);
      if (off < 320) return bit(0).bits(off - 64, 8);
      return bit(1).bits(off - 320, 12);
    }
    if (off < 64) return bits(0, 2).bits(off, 6);
    bits(3, 2);
    if (off < 320) return bit(0).bits(off - 64, 8);
    return bit(1).bits(off - 320, 12);
  }

  // A length code for `length` (2 .. 65536): k zeros, a one, then k bits.
  MrciWriter& length(std::uint32_t length) {
    if (length == 2) return bit(1);
    int k = 1;
    while ((1u << (k + 1)) < length) ++k;
    for (int i = 0; i < k; ++i) bit(0);
    bit(1);
    return bits(length - (1u << k) - 1, k);
  }

  // A match copying `count` bytes (MRCI2 codes one fewer).
  MrciWriter& match(std::uint32_t off, std::uint32_t count) {
    offset(off);
    return length(m_two ? count - 1 : count);
  }

  std::vector<std::uint8_t> block() const { return m_bytes; }
  // Bytes after the last token are padding the decoder must not need.
  std::string text() const { return std::string(m_bytes.begin(), m_bytes.end()); }

 private:
  bool m_two;
  std::vector<std::uint8_t> m_bytes;
  int m_used = 0;
};

// Greedy compressor: the longest earlier match within reach, else a literal.
inline std::vector<std::uint8_t> mrci_compress(const std::vector<std::uint8_t>& data, bool mrci2) {
  MrciWriter w(mrci2);
  const std::uint32_t minCount = mrci2 ? 3 : 2;
  const std::uint32_t maxCount = mrci2 ? 65537 : 65536;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::uint32_t bestLen = 0, bestOff = 0;
    std::size_t reach = pos < 4414 ? pos : 4414;
    for (std::size_t off = 1; off <= reach; ++off) {
      std::uint32_t n = 0;
      while (pos + n < data.size() && n < maxCount && data[pos + n] == data[pos + n - off]) ++n;
      if (n > bestLen) {
        bestLen = n;
        bestOff = static_cast<std::uint32_t>(off);
      }
    }
    if (bestLen >= minCount) {
      w.match(bestOff, bestLen);
      pos += bestLen;
    } else {
      w.literal(data[pos++]);
    }
  }
  return w.block();
}

}  // namespace ozv_test
