// One connection's data-packet receive: the input is a run of packets, each
// a u16 little-endian length and that many bytes, fed in order to one
// assembler. Any lengths, fields, orders and repeats are read within their
// bytes, delivered messages lie inside what was received, and the held
// packets stay under the connection's limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/src/multiplayer/packetassembler.h"
#include "fuzz/fuzz_quiet.h"

namespace {

void Consume(void* context, NetIn* in) {
  if (in->m_pCurr > in->m_pEnd || in->m_pBegin != in->m_pCurr) std::abort();
  // Touch every byte so a range past the buffer shows.
  std::uint32_t sum = 0;
  for (const std::uint8_t* p = in->m_pCurr; p < in->m_pEnd; ++p) sum += *p;
  *static_cast<std::uint32_t*>(context) += sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  PacketAssembler assembler;
  std::uint32_t sum = 0;
  std::size_t at = 0;
  while (at + 2 <= size) {
    std::size_t length = data[at] | data[at + 1] << 8;
    at += 2;
    if (length > size - at) length = size - at;
    // Each packet in a block of its own size, as the platform hands it over.
    auto packet = std::make_unique<std::uint8_t[]>(length ? length : 1);
    std::memcpy(packet.get(), data + at, length);
    ReceiveDataPacket(assembler, packet.get(), static_cast<std::uint32_t>(length), &Consume, &sum);
    if (assembler.GetHeldBytes() > kAssemblerMaxHeldBytes) std::abort();
    at += length;
  }
  return 0;
}
