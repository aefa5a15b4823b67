#include "core/src/multiplayer/packetassembler.h"

#include <algorithm>
#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"

PacketAssembler::~PacketAssembler() {
  // Incomplete messages are dropped with their connection.
  while (!messages_.empty()) removeMessage(messages_.begin()->first);
  while (!formedMessages_.empty()) removeMessage(formedMessages_.begin()->first);
}

bool PacketAssembler::addPacket(VidOduzAdOzav_o* pPkt) {
  std::unique_ptr<VidOduzAdOzav_o> pkt(pPkt);
  const std::uint32_t id = pkt->GetMessageID();
  const std::uint16_t index = pkt->GetPacketIndex();
  const std::uint16_t count = pkt->GetNumPackets();
  if (count == 0 || index >= count) {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "PacketAssembler: packet %u of %u for message %u dropped", index, count, id);
    return false;
  }
  auto found = messages_.find(id);
  if (found != messages_.end()) {
    std::vector<std::unique_ptr<VidOduzAdOzav_o>>& pkts = found->second.pkts;
    if (pkts.front()->GetNumPackets() != count) {
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "PacketAssembler: message %u counts %u packets, one says %u: dropped", id,
                   pkts.front()->GetNumPackets(), count);
      return false;
    }
    const auto at = std::lower_bound(pkts.begin(), pkts.end(), index,
                                     [](const auto& p, std::uint16_t i) { return p->GetPacketIndex() < i; });
    if (at != pkts.end() && (*at)->GetPacketIndex() == index) {
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "PacketAssembler: packet %u of message %u repeated: dropped", index, id);
      return false;
    }
  }
  if (m_heldBytes + sizeof(VidOduzAdOzav_o) > kAssemblerMaxHeldBytes) DropOldestBut(id);
  if (found == messages_.end()) {
    found = messages_.emplace(id, Message{}).first;
    found->second.pkts.reserve(count);
    found->second.arrival = m_nextArrival++;
  }
  std::vector<std::unique_ptr<VidOduzAdOzav_o>>& pkts = found->second.pkts;
  const auto at = std::upper_bound(pkts.begin(), pkts.end(), index,
                                   [](std::uint16_t i, const auto& p) { return i < p->GetPacketIndex(); });
  pkts.insert(at, std::move(pkt));
  m_heldBytes += sizeof(VidOduzAdOzav_o);
  return true;
}

void PacketAssembler::DropOldestBut(std::uint32_t keepId) {
  while (m_heldBytes + sizeof(VidOduzAdOzav_o) > kAssemblerMaxHeldBytes) {
    auto oldest = messages_.end();
    for (auto it = messages_.begin(); it != messages_.end(); ++it) {
      // A formed message is in its consumer's hands.
      if (it->first == keepId || formedMessages_.count(it->first)) continue;
      if (oldest == messages_.end() || it->second.arrival < oldest->second.arrival) oldest = it;
    }
    if (oldest == messages_.end()) return;
    const std::uint32_t id = oldest->first;
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR,
                 "PacketAssembler: incomplete messages over %u bytes: message %u (%u of %u packets) dropped",
                 static_cast<unsigned>(kAssemblerMaxHeldBytes), id, static_cast<unsigned>(oldest->second.pkts.size()),
                 oldest->second.pkts.front()->GetNumPackets());
    removeMessage(id);
  }
}

bool PacketAssembler::isFullyReceived(std::uint32_t dwMsgID) const {
  const auto found = messages_.find(dwMsgID);
  if (found == messages_.end()) return false;
  const auto& pkts = found->second.pkts;
  OZV_ASSERT_MSG(pkts.size() > 0, "pkts.size()>0");
  return !pkts.empty() && pkts.size() == pkts.front()->GetNumPackets();
}

NetIn* PacketAssembler::pConstructFormedMessage(std::uint32_t dwMsgID) {
  const bool complete = isFullyReceived(dwMsgID);
  OZV_ASSERT_MSG(complete, "isFullyReceived(dwMsgID)");
  if (!complete) return nullptr;
  const auto& pkts = messages_.find(dwMsgID)->second.pkts;
  const auto formed = formedMessages_.find(dwMsgID);
  OZV_ASSERT_MSG(formed == formedMessages_.end(), "formedMessages_.find(dwMsgID)==formedMessages_.end()");
  // Formed twice: the buffer already holds the message.
  if (formed != formedMessages_.end()) {
    const std::uint8_t* b = formed->second.buffer;
    return new NetIn{b, b, b + formed->second.length};
  }
  std::uint32_t total = 0;
  for (std::size_t i = 0; i < pkts.size(); ++i) {
    const VidOduzAdOzav_o* pPkt = pkts[i].get();
    OZV_ASSERT_MSG(pPkt->GetMessageID() == dwMsgID, "pPkt->GetMessageID()==dwMsgID");
    OZV_ASSERT_MSG(pPkt->GetPacketIndex() == i, "pPkt->GetPacketIndex()==i");
    OZV_ASSERT_MSG(pPkt->GetNumPackets() == pkts.size(), "pPkt->GetNumPackets()==pkts.size()");
    total += std::min<std::uint32_t>(pPkt->GetPayloadLength(), kDataPacketMaxPayload);
  }
  void* block = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, total, &block, 0);
  auto* buffer = static_cast<std::uint8_t*>(block);
  std::uint8_t* at = buffer;
  for (const auto& pPkt : pkts) {
    const std::uint32_t n = std::min<std::uint32_t>(pPkt->GetPayloadLength(), kDataPacketMaxPayload);
    std::memcpy(at, pPkt->GetPayload(), n);
    at += n;
  }
  formedMessages_.emplace(dwMsgID, Formed{buffer, total});
  return new NetIn{buffer, buffer, buffer + total};
}

void PacketAssembler::removeProcessedMessage(std::uint32_t dwMsgID) {
  OZV_ASSERT_MSG(isFullyReceived(dwMsgID), "isFullyReceived(dwMsgID)");
  OZV_ASSERT_MSG(formedMessages_.count(dwMsgID) != 0, "formedMessages_.find(dwMsgID)!=formedMessages_.end()");
  removeMessage(dwMsgID);
}

void PacketAssembler::removeMessage(std::uint32_t dwMsgID) {
  const auto found = messages_.find(dwMsgID);
  if (found != messages_.end()) {
    for (const auto& pPkt : found->second.pkts)
      OZV_ASSERT_MSG(pPkt->GetMessageID() == dwMsgID, "pPkt->GetMessageID()==dwMsgID");
    m_heldBytes -= found->second.pkts.size() * sizeof(VidOduzAdOzav_o);
    messages_.erase(found);
  }
  const auto formed = formedMessages_.find(dwMsgID);
  if (formed != formedMessages_.end()) {
    void* block = formed->second.buffer;
    memory_free(&block);
    formedMessages_.erase(formed);
  }
}

DataPacketResult ReceiveDataPacket(PacketAssembler& assembler, const std::uint8_t* bytes, std::uint32_t length,
                                   NetMessageConsumer consume, void* context) {
  DataPacketHeader header;
  if (const char* why = DecodeDataPacketHeader(bytes, length, &header)) {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "data packet of %u bytes dropped: %s", length, why);
    return DataPacketResult::Dropped;
  }
  if (header.count < 2) {
    // Delivered in place: nothing is copied.
    const std::uint8_t* payload = bytes + kDataPacketHeaderSize;
    auto* in = new NetIn{payload, payload, payload + header.payloadLength};
    consume(context, in);
    delete in;
    return DataPacketResult::Delivered;
  }
  auto* pkt = new VidOduzAdOzav_o;
  std::memcpy(pkt->m_bytes, bytes, length);
  if (!assembler.addPacket(pkt)) return DataPacketResult::Dropped;
  if (!assembler.isFullyReceived(header.messageId)) return DataPacketResult::Held;
  NetIn* in = assembler.pConstructFormedMessage(header.messageId);
  if (in) consume(context, in);
  delete in;
  assembler.removeProcessedMessage(header.messageId);
  return DataPacketResult::Delivered;
}
