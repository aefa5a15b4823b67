// The reader record of one received message: the range it covers and the
// position of the next read. Its reads come with the message writer.
#pragma once

#include <cstdint>

struct NetIn {
  // First byte of the range; kept for the owner, the reads do not use it.
  const std::uint8_t* m_pBegin = nullptr;
  const std::uint8_t* m_pCurr = nullptr;
  // One past the last readable byte.
  const std::uint8_t* m_pEnd = nullptr;
};
