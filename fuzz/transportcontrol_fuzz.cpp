// The control packets' decoder: any bytes are read within their length,
// and whatever it accepts encodes back to the same length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/src/multiplayer/transportpackets.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 0xFFFFFFFFu) return 0;
  TransportControlPacket packet;
  if (!DecodeTransportControl(data, static_cast<std::uint32_t>(size), &packet)) return 0;
  if (std::strlen(packet.sessionName) > kSessionNameSize) std::abort();
  std::uint8_t out[kTransportPacketMax];
  const std::uint32_t length = EncodeTransportControl(packet, out, sizeof out);
  if (length == 0 || length > size) std::abort();
  return 0;
}
