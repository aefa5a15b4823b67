#include "core/src/multiplayer/packetassembler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/include/lebytes.h"
#include "tests/core/src/multiplayer/transport_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using multiplayer_test::CutMessage;
using multiplayer_test::MessageBytes;
using Bytes = std::vector<std::uint8_t>;

// What the consumer was handed.
struct Delivered {
  std::vector<Bytes> messages;
  std::vector<const std::uint8_t*> begins;
  static void Consume(void* context, NetIn* in) {
    auto* self = static_cast<Delivered*>(context);
    self->messages.emplace_back(in->m_pCurr, in->m_pEnd);
    self->begins.push_back(in->m_pBegin);
  }
};

DataPacketResult Receive(PacketAssembler& assembler, const Bytes& packet, Delivered& out) {
  // An exact-size copy, so a read past the packet shows.
  auto bytes = std::make_unique<std::uint8_t[]>(packet.size());
  std::memcpy(bytes.get(), packet.data(), packet.size());
  return ReceiveDataPacket(assembler, bytes.get(), static_cast<std::uint32_t>(packet.size()), &Delivered::Consume,
                           &out);
}

class AssemblerTest : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(m_reports.assertions(), 0); }
  ozv_test::ReportCapture m_reports;
  PacketAssembler m_assembler;
  Delivered m_out;
};

TEST_F(AssemblerTest, PacketsOutOfOrderDeliverOneOrderedMessageOnTheLast) {
  const Bytes message = MessageBytes(3000);
  const auto packets = CutMessage(message, 42);
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(Receive(m_assembler, packets[2], m_out), DataPacketResult::Held);
  EXPECT_EQ(Receive(m_assembler, packets[0], m_out), DataPacketResult::Held);
  EXPECT_TRUE(m_out.messages.empty());
  EXPECT_FALSE(m_assembler.isFullyReceived(42));
  EXPECT_EQ(Receive(m_assembler, packets[1], m_out), DataPacketResult::Delivered);
  ASSERT_EQ(m_out.messages.size(), 1u);
  EXPECT_EQ(m_out.messages[0], message);
  // A handled message leaves nothing behind.
  EXPECT_EQ(m_assembler.GetMessageCount(), 0u);
  EXPECT_EQ(m_assembler.GetHeldBytes(), 0u);
}

TEST_F(AssemblerTest, InterleavedMessagesAreKeptApart) {
  const Bytes a = MessageBytes(2000, 1), b = MessageBytes(2500, 2);
  const auto pa = CutMessage(a, 7), pb = CutMessage(b, 8);
  for (const Bytes* p : {&pb[1], &pa[0], &pb[2], &pa[1], &pb[0]}) Receive(m_assembler, *p, m_out);
  ASSERT_EQ(m_out.messages.size(), 2u);
  EXPECT_EQ(m_out.messages[0], a);
  EXPECT_EQ(m_out.messages[1], b);
}

TEST_F(AssemblerTest, ASinglePacketMessageIsDeliveredInPlace) {
  const Bytes message = MessageBytes(1186);
  const auto packets = CutMessage(message, 1);
  ASSERT_EQ(packets.size(), 1u);
  const Bytes& packet = packets[0];
  EXPECT_EQ(ReceiveDataPacket(m_assembler, packet.data(), static_cast<std::uint32_t>(packet.size()),
                              &Delivered::Consume, &m_out),
            DataPacketResult::Delivered);
  ASSERT_EQ(m_out.messages.size(), 1u);
  EXPECT_EQ(m_out.begins[0], packet.data() + 14);
  EXPECT_EQ(m_out.messages[0], message);
  EXPECT_EQ(m_assembler.GetMessageCount(), 0u);
}

// Packets whose header does not hold are dropped and reported; the message
// they claim to belong to is neither spoilt nor delivered with a hole.
TEST_F(AssemblerTest, PacketsWithBadHeadersAreDroppedAndReported) {
  const Bytes message = MessageBytes(3000);
  const auto good = CutMessage(message, 9);
  auto with = [&](std::size_t i, auto change) {
    Bytes p = good[i];
    change(p);
    return p;
  };
  const struct {
    const char* what;
    Bytes packet;
    const char* report;
  } cases[] = {
      {"short of its payload", with(0, [](Bytes& p) { p.pop_back(); }), "length unlike its payload"},
      {"past its payload", with(0, [](Bytes& p) { p.push_back(0); }), "length unlike its payload"},
      {"header only", Bytes(good[0].begin(), good[0].begin() + 13), "shorter than its header"},
      {"payload 0", with(0, [](Bytes& p) { p.resize(14); LeStore<std::uint16_t>(p.data() + 12, 0); }), "payload length"},
      {"payload 1187", with(0, [](Bytes& p) { p.push_back(0); LeStore<std::uint16_t>(p.data() + 12, 1187); }),
       "payload length"},
      {"count 0", with(0, [](Bytes& p) { LeStore<std::uint16_t>(p.data() + 10, 0); }), "packet count"},
      {"count 8433", with(0, [](Bytes& p) { LeStore<std::uint16_t>(p.data() + 10, 8433); }), "packet count"},
      {"index at count", with(0, [](Bytes& p) { LeStore<std::uint16_t>(p.data() + 8, 3); }), "packet index"},
      {"not a data kind", with(0, [](Bytes& p) { LeStore<std::uint32_t>(p.data(), 3); }), "not a data packet"},
      {"count unlike its message's", with(1, [](Bytes& p) { LeStore<std::uint16_t>(p.data() + 10, 4); }), "counts 3 packets"},
      {"repeat", with(0, [](Bytes& p) { p[20] ^= 0xFF; }), "repeated"},
  };
  EXPECT_EQ(Receive(m_assembler, good[0], m_out), DataPacketResult::Held);
  for (const auto& c : cases) {
    m_reports.clear();
    EXPECT_EQ(Receive(m_assembler, c.packet, m_out), DataPacketResult::Dropped) << c.what;
    EXPECT_EQ(m_reports.count(DEBUGR_LEVEL_ERROR, c.report), 1) << c.what;
  }
  m_reports.clear();
  EXPECT_EQ(Receive(m_assembler, good[1], m_out), DataPacketResult::Held);
  EXPECT_EQ(Receive(m_assembler, good[2], m_out), DataPacketResult::Delivered);
  ASSERT_EQ(m_out.messages.size(), 1u);
  EXPECT_EQ(m_out.messages[0], message);  // the first copy of the repeat was kept
}

TEST_F(AssemblerTest, IncompleteMessagesPastTheLimitDropTheOldest) {
  const std::size_t fit = kAssemblerMaxHeldBytes / sizeof(VidOduzAdOzav_o);
  const Bytes message = MessageBytes(2000);
  const auto first = CutMessage(message, 0);
  for (std::uint32_t id = 0; id < fit; ++id) {
    Bytes p = first[0];
    LeStore<std::uint32_t>(p.data() + 4, id);
    ASSERT_EQ(Receive(m_assembler, p, m_out), DataPacketResult::Held);
  }
  EXPECT_EQ(m_reports.count(DEBUGR_LEVEL_ERROR), 0);
  Bytes next = first[0];
  LeStore<std::uint32_t>(next.data() + 4, 0xABCDEF);
  EXPECT_EQ(Receive(m_assembler, next, m_out), DataPacketResult::Held);
  EXPECT_EQ(m_reports.count(DEBUGR_LEVEL_ERROR, "message 0 (1 of 2 packets) dropped"), 1);
  EXPECT_LE(m_assembler.GetHeldBytes(), kAssemblerMaxHeldBytes);
  EXPECT_EQ(m_assembler.GetMessageCount(), fit);
  // The next oldest completes (still full: the one after it makes room);
  // the oldest is gone, so its second half starts it anew.
  Bytes second = first[1];
  LeStore<std::uint32_t>(second.data() + 4, 1);
  m_reports.clear();
  EXPECT_EQ(Receive(m_assembler, second, m_out), DataPacketResult::Delivered);
  ASSERT_EQ(m_out.messages.size(), 1u);
  EXPECT_EQ(m_out.messages[0], message);
  EXPECT_EQ(m_reports.count(DEBUGR_LEVEL_ERROR, "message 2 (1 of 2 packets) dropped"), 1);
  m_reports.clear();
  EXPECT_EQ(Receive(m_assembler, first[1], m_out), DataPacketResult::Held);
  EXPECT_EQ(m_reports.count(DEBUGR_LEVEL_ERROR), 0);
}

TEST_F(AssemblerTest, FormingAMessageTwiceReusesItsBuffer) {
  const Bytes message = MessageBytes(1500);
  for (const Bytes& p : CutMessage(message, 3)) {
    auto* record = new VidOduzAdOzav_o;
    std::memcpy(record->m_bytes, p.data(), p.size());
    EXPECT_TRUE(m_assembler.addPacket(record));
  }
  NetIn* first = m_assembler.pConstructFormedMessage(3);
  NetIn* second = m_assembler.pConstructFormedMessage(3);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->m_pBegin, first->m_pBegin);
  EXPECT_EQ(Bytes(second->m_pCurr, second->m_pEnd), message);
  EXPECT_EQ(m_reports.count(DEBUGR_LEVEL_ASSERT, "formedMessages_"), 1);
  m_reports.clear();
  delete first;
  delete second;
  m_assembler.removeProcessedMessage(3);
  EXPECT_EQ(m_assembler.GetMessageCount(), 0u);
}

TEST_F(AssemblerTest, MisusedQueriesAreReportedAndHarmless) {
  EXPECT_FALSE(m_assembler.isFullyReceived(77));
  EXPECT_EQ(m_assembler.pConstructFormedMessage(77), nullptr);
  m_assembler.removeProcessedMessage(77);
  m_assembler.removeMessage(77);
  EXPECT_EQ(m_reports.assertions(), 3);
  m_reports.clear();
}

}  // namespace
