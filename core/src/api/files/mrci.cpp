#include "core/src/api/files/mrci.h"

#include "core/src/api/debugr.h"

namespace {

constexpr int kHeaderBytes = 4;
// The largest long offset marks a block boundary: no bytes, no length.
constexpr std::uint32_t kBlockMarker = 4415;
constexpr int kMaxLengthBits = 15;

// Result of a token that decoding cannot go on from.
constexpr int kInvalid = -1;

}  // namespace

void CMRCICode::Reset(const std::uint8_t* src, std::uint32_t count) {
  m_bits = 0;
  m_bitCount = 0;
  m_next = src;
  m_remaining = count;
}

bool CMRCICode::ReadBit(std::uint32_t* bit) {
  if (m_bitCount == 0) {
    if (m_remaining == 0) return false;
    m_bits = *m_next++;
    --m_remaining;
    m_bitCount = 8;
  }
  *bit = m_bits & 1u;
  m_bits >>= 1;
  --m_bitCount;
  return true;
}

bool CMRCICode::ReadBits(int count, std::uint32_t* value) {
  std::uint32_t v = 0;
  for (int i = 0; i < count; ++i) {
    std::uint32_t bit;
    if (!ReadBit(&bit)) return false;
    v |= bit << i;
  }
  *value = v;
  return true;
}

int CMRCICode::Decompress(Scheme scheme, const std::uint8_t* src, int srcLength, std::uint8_t* dst,
                          int dstSize) {
  Reset(nullptr, 0);
  if (!src || srcLength <= kHeaderBytes) return kInvalid;
  const bool one = scheme == Scheme::Mrci1;
  if (one ? (src[0] != 'D' || src[1] != 'S') : (src[0] != 'J' || src[1] != 'M')) return kInvalid;
  // A negative size read as unsigned would let the loop write without end.
  if (dstSize < 0 || (dstSize > 0 && !dst)) return kInvalid;
  Reset(src + kHeaderBytes, static_cast<std::uint32_t>(srcLength - kHeaderBytes));

  const std::uint32_t size = static_cast<std::uint32_t>(dstSize);
  std::uint32_t written = 0;
  while (written < size) {
    std::uint32_t offset = 0;
    bool literal = false;
    std::uint32_t value = 0;
    if (one) {
      std::uint32_t p;
      if (!ReadBits(2, &p)) return kInvalid;
      if (p == 2 || p == 1) {
        if (!ReadBits(7, &value)) return kInvalid;
        if (p == 1) value |= 0x80;
        literal = true;
      } else if (p == 0) {
        if (!ReadBits(6, &offset)) return kInvalid;
      } else {
        std::uint32_t bit;
        if (!ReadBit(&bit)) return kInvalid;
        if (bit == 0) {
          if (!ReadBits(8, &offset)) return kInvalid;
          offset += 64;
        } else {
          if (!ReadBits(12, &offset)) return kInvalid;
          offset += 320;
        }
      }
    } else {
      std::uint32_t bit;
      if (!ReadBit(&bit)) return kInvalid;
      if (bit == 0) {
        if (!ReadBits(7, &value)) return kInvalid;
        literal = true;
      } else {
        if (!ReadBit(&bit)) return kInvalid;
        if (bit == 1) {
          if (!ReadBits(7, &value)) return kInvalid;
          value |= 0x80;
          literal = true;
        } else {
          if (!ReadBit(&bit)) return kInvalid;
          if (bit == 0) {
            if (!ReadBits(6, &offset)) return kInvalid;
          } else {
            if (!ReadBit(&bit)) return kInvalid;
            if (bit == 0) {
              if (!ReadBits(8, &offset)) return kInvalid;
              offset += 64;
            } else {
              if (!ReadBits(12, &offset)) return kInvalid;
              offset += 320;
            }
          }
        }
      }
    }

    if (literal) {
      dst[written++] = static_cast<std::uint8_t>(value);
      continue;
    }
    if (offset == kBlockMarker) continue;

    int zeros = 0;
    for (;;) {
      std::uint32_t bit;
      if (!ReadBit(&bit)) return kInvalid;
      if (bit) break;
      if (++zeros > kMaxLengthBits) {
        int length = zeros;
        OZV_ASSERT(length <= 15);
        return 0;
      }
    }
    std::uint32_t cb = 2;
    if (zeros > 0) {
      std::uint32_t low;
      if (!ReadBits(zeros, &low)) return kInvalid;
      cb = low + (1u << zeros) + 1;
    }
    if (!one) ++cb;
    OZV_ASSERT(cb != 0);

    // Valid data never reaches before the output or past its end; such a
    // block is refused rather than read or written outside the buffer.
    if (offset == 0 || offset > written || cb > size - written) return kInvalid;
    const std::uint8_t* from = dst + (written - offset);
    for (std::uint32_t i = 0; i < cb; ++i) dst[written + i] = from[i];
    written += cb;
  }
  return static_cast<int>(written);
}

int CMRCICode::Mrci1Decompress(const std::uint8_t* src, int srcLength, std::uint8_t* dst, int dstSize) {
  return Decompress(Scheme::Mrci1, src, srcLength, dst, dstSize);
}

int CMRCICode::Mrci2Decompress(const std::uint8_t* src, int srcLength, std::uint8_t* dst, int dstSize) {
  return Decompress(Scheme::Mrci2, src, srcLength, dst, dstSize);
}

int mrci1_decompress(const std::uint8_t* src, int srcLength, std::uint8_t* dst, int dstSize) {
  CMRCICode code;
  return code.Mrci1Decompress(src, srcLength, dst, dstSize);
}

int mrci2_decompress(const std::uint8_t* src, int srcLength, std::uint8_t* dst, int dstSize) {
  CMRCICode code;
  return code.Mrci2Decompress(src, srcLength, dst, dstSize);
}
