// A packet sink that records what the transport sends, and cutting a
// message into the packets a peer would receive.
#pragma once

#include <cstdint>
#include <vector>

#include "core/src/multiplayer/transportpackets.h"
#include "core/src/platform/steam/steamid.h"

namespace multiplayer_test {

struct SentPacket {
  std::uint64_t peer;
  std::vector<std::uint8_t> bytes;
  int sendType;
  int channel;
};

class RecordingSink : public IPacketSink {
 public:
  bool SendP2PPacket(std::uint64_t peer, const void* data, std::uint32_t length, int sendType,
                     int channel) override {
    const auto* p = static_cast<const std::uint8_t*>(data);
    sent.push_back({peer, std::vector<std::uint8_t>(p, p + length), sendType, channel});
    return true;
  }
  std::vector<SentPacket> sent;
};

// A valid individual account.
inline const std::uint64_t kPeer = plat::steam::MakeSteamId(1234, 1, 1, 1).ToUint64();

inline std::vector<std::uint8_t> MessageBytes(std::uint32_t length, std::uint32_t seed = 1) {
  std::vector<std::uint8_t> bytes(length);
  for (std::uint32_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(seed * 131 + i * 7 + (i >> 8));
  return bytes;
}

// The data packets of one message as the cutter sends them.
inline std::vector<std::vector<std::uint8_t>> CutMessage(const std::vector<std::uint8_t>& message, std::uint32_t id,
                                                        TransportMsgKind kind = TransportMsgKind::ClientData) {
  RecordingSink sink;
  std::uint32_t counter = id;
  SendCutMessage(sink, kPeer, kind, counter, message.data(), static_cast<std::uint32_t>(message.size()), true);
  std::vector<std::vector<std::uint8_t>> packets;
  for (SentPacket& p : sink.sent) packets.push_back(std::move(p.bytes));
  return packets;
}

}  // namespace multiplayer_test
