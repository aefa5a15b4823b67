// Decoder of MRCI-compressed blocks: a 4-byte header ("DS" for MRCI1, "JM"
// for MRCI2, two bytes unread) and an LZ77 bit stream read from each byte's
// least significant bit upward. There is no compressor.
#pragma once

#include <cstdint>

// One decoder per call, on the caller's stack, so threads decode at once.
class CMRCICode {
 public:
  int Mrci1Decompress(const std::uint8_t* src, int srcLength, std::uint8_t* dst, int dstSize);
  int Mrci2Decompress(const std::uint8_t* src, int srcLength, std::uint8_t* dst, int dstSize);

  // Both fail when a new byte is needed and none is left.
  bool ReadBit(std::uint32_t* bit);
  bool ReadBits(int count, std::uint32_t* value);

 private:
  enum class Scheme { Mrci1, Mrci2 };
  int Decompress(Scheme scheme, const std::uint8_t* src, int srcLength, std::uint8_t* dst,
                 int dstSize);
  void Reset(const std::uint8_t* src, std::uint32_t count);

  std::uint32_t m_bits = 0;       // the current byte's bits not yet read
  std::uint32_t m_bitCount = 0;
  const std::uint8_t* m_next = nullptr;
  std::uint32_t m_remaining = 0;  // input bytes not yet loaded
};

// Bytes written to dst; -1 for a block that is not valid (wrong signature,
// too short, input exhausted, a match outside the output); 0 when a length
// code has more than 15 leading zeros.
int mrci1_decompress(const std::uint8_t* src, int srcLength, std::uint8_t* dst, int dstSize);
int mrci2_decompress(const std::uint8_t* src, int srcLength, std::uint8_t* dst, int dstSize);
