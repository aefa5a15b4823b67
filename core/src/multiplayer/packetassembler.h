// Putting messages of two or more data packets together again, per
// connection, and the receive step of one data packet. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/src/libraries/netmsg/netin.h"
#include "core/src/multiplayer/transportpackets.h"

// Incomplete messages of one connection may hold this much; past it the
// oldest are dropped.
constexpr std::size_t kAssemblerMaxHeldBytes = 16u * 1024 * 1024;

class PacketAssembler {
 public:
  PacketAssembler() = default;
  ~PacketAssembler();
  PacketAssembler(const PacketAssembler&) = delete;
  PacketAssembler& operator=(const PacketAssembler&) = delete;

  // Takes the record. False when it was dropped: a count unlike the one of
  // its message's packets, an index at or past the count, or an index
  // already held (the first copy stays).
  bool addPacket(VidOduzAdOzav_o* pPkt);
  bool isFullyReceived(std::uint32_t dwMsgID) const;
  // A new reader over the message put together (the caller deletes the
  // reader; the buffer stays here); null when the message is not complete.
  NetIn* pConstructFormedMessage(std::uint32_t dwMsgID);
  void removeProcessedMessage(std::uint32_t dwMsgID);
  void removeMessage(std::uint32_t dwMsgID);

  // Packet records held now, in bytes, and the messages they belong to.
  std::size_t GetHeldBytes() const { return m_heldBytes; }
  std::size_t GetMessageCount() const { return messages_.size(); }

 private:
  struct Message {
    std::vector<std::unique_ptr<VidOduzAdOzav_o>> pkts;
    // Order of first arrival: the oldest is dropped first.
    std::uint64_t arrival = 0;
  };
  struct Formed {
    std::uint8_t* buffer = nullptr;
    std::uint32_t length = 0;
  };
  void DropOldestBut(std::uint32_t keepId);

  std::map<std::uint32_t, Message> messages_;
  std::map<std::uint32_t, Formed> formedMessages_;
  std::uint64_t m_nextArrival = 0;
  std::size_t m_heldBytes = 0;
};

// Handles the message; the reader is freed after the call returns.
using NetMessageConsumer = void (*)(void* context, NetIn* in);

enum class DataPacketResult { Dropped, Held, Delivered };

// One received data packet of a connection: a single-packet message goes to
// the consumer in place; the last missing packet of a longer one delivers
// the whole message, in index order, and frees its packets. A packet whose
// header does not hold is reported and dropped.
DataPacketResult ReceiveDataPacket(PacketAssembler& assembler, const std::uint8_t* bytes, std::uint32_t length,
                                   NetMessageConsumer consume, void* context);
