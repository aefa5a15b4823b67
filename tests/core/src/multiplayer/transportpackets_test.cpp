#include "core/src/multiplayer/transportpackets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/core/src/multiplayer/transport_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using multiplayer_test::kPeer;
using multiplayer_test::RecordingSink;
using multiplayer_test::SentPacket;
using Bytes = std::vector<std::uint8_t>;

Bytes Encode(const TransportControlPacket& packet) {
  Bytes out(kTransportPacketMax + 8);
  out.resize(EncodeTransportControl(packet, out.data(), static_cast<std::uint32_t>(out.size())));
  return out;
}

// The first bytes as struct.pack('<I...') writes them.
Bytes Le32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(TransportPacketsTest, ControlKindsEncodeToTheirSizesAndFieldsLittleEndian) {
  static const std::uint8_t ticket[3] = {0xA1, 0xA2, 0xA3};
  const struct {
    TransportMsgKind kind;
    std::uint32_t value;
    std::uint32_t size;
    Bytes head;  // leading bytes
    int sendType;
  } cases[] = {
      {TransportMsgKind::AuthFailed, 0, 4, Le32(2), 2},
      {TransportMsgKind::AuthPassed, 7, 8, Cat(Le32(3), Le32(7)), 2},
      {TransportMsgKind::ServerExiting, 0, 4, Le32(5), 2},
      {TransportMsgKind::PingReply, 0, 4, Le32(6), 0},
      {TransportMsgKind::JoinRejected, 0x01020304, 8, Cat(Le32(8), Le32(0x01020304)), 2},
      {TransportMsgKind::ClientHello, 0, 4, Le32(501), 2},
      {TransportMsgKind::ClientAuthTicket, 3, 1040, Cat(Cat(Le32(502), Le32(3)), {0xA1, 0xA2, 0xA3, 0}), 2},
      {TransportMsgKind::ClientKeepAlive, 0, 5, Cat(Le32(503), {0}), 0},
      {TransportMsgKind::ClientLeaving, 0, 4, Le32(504), 2},
      {TransportMsgKind::ClientPing, 0, 4, Le32(505), 0},
  };
  for (const auto& c : cases) {
    TransportControlPacket packet;
    packet.kind = c.kind;
    packet.value = c.value;
    packet.ticket = ticket;
    const Bytes bytes = Encode(packet);
    const unsigned kind = static_cast<unsigned>(c.kind);
    ASSERT_EQ(bytes.size(), c.size) << kind;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.head.size()), c.head) << kind;
    EXPECT_EQ(TransportSendType(c.kind), c.sendType) << kind;
    TransportControlPacket back;
    ASSERT_TRUE(DecodeTransportControl(bytes.data(), c.size, &back)) << kind;
    EXPECT_EQ(back.kind, c.kind);
    EXPECT_EQ(back.value, c.value);
  }
}

TEST(TransportPacketsTest, ServerInfoCarriesIdSecureFlagAndABoundedName) {
  TransportControlPacket packet;
  packet.kind = TransportMsgKind::ServerInfo;
  packet.serverSteamId = 0x0110000100ABCDEFull;
  packet.secure = 1;
  const std::string longName(128, 'n');
  std::memcpy(packet.sessionName, longName.c_str(), 128);
  const Bytes bytes = Encode(packet);
  ASSERT_EQ(bytes.size(), 141u);
  EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 12), (Bytes{0xEF, 0xCD, 0xAB, 0x00, 0x01, 0x00, 0x10, 0x01}));
  EXPECT_EQ(bytes[12], 1);
  EXPECT_EQ(bytes[140], 'n');  // 128 characters: not terminated
  TransportControlPacket back;
  ASSERT_TRUE(DecodeTransportControl(bytes.data(), 141, &back));
  EXPECT_EQ(back.serverSteamId, packet.serverSteamId);
  EXPECT_EQ(back.secure, 1);
  EXPECT_EQ(std::string(back.sessionName), longName);

  std::strcpy(packet.sessionName, "Hop");
  const Bytes shortName = Encode(packet);
  EXPECT_EQ(shortName[13], 'H');
  EXPECT_EQ(shortName[16], 0);
  EXPECT_EQ(shortName[140], 0);
}

TEST(TransportPacketsTest, DecodersRefuseWrongLengthsAndKinds) {
  const struct {
    Bytes bytes;
    bool accepted;
  } cases[] = {
      {{}, false},
      {{2, 0, 0}, false},                                  // under 4 bytes
      {Le32(4), false},                                    // kind 4 unused
      {Le32(9), false},                                    // unknown
      {Le32(500), false},
      {Cat(Le32(7), Bytes(12)), false},                    // data kinds are not control packets
      {Cat(Le32(506), Bytes(12)), false},
      {Cat(Le32(1), Bytes(136)), false},                   // ServerInfo 140
      {Cat(Le32(1), Bytes(138)), false},                   // 142
      {Cat(Le32(3), Bytes(3)), false},                     // AuthPassed 7
      {Cat(Le32(8), Bytes(5)), false},                     // JoinRejected 9
      {Cat(Le32(502), Bytes(1035)), false},                // ticket 1039
      {Cat(Cat(Le32(502), Le32(1025)), Bytes(1032)), false},  // ticket length over 1024
      {Cat(Cat(Le32(502), Le32(1024)), Bytes(1032)), true},
      {Le32(503), false},                                  // keep-alive needs 5
      {Cat(Le32(504), {0}), false},                        // leaving needs exactly 4
      {Cat(Le32(2), {1, 2}), true},                        // no required length
      {Cat(Le32(6), {1}), true},
      {Cat(Le32(501), Bytes(100)), true},
      {Le32(505), true},
  };
  for (const auto& c : cases) {
    // Copied to a block of its exact size, so a read past it shows.
    auto bytes = std::make_unique<std::uint8_t[]>(c.bytes.size() + 1);
    if (!c.bytes.empty()) std::memcpy(bytes.get(), c.bytes.data(), c.bytes.size());
    TransportControlPacket out;
    EXPECT_EQ(DecodeTransportControl(bytes.get(), static_cast<std::uint32_t>(c.bytes.size()), &out), c.accepted)
        << c.bytes.size() << " bytes, kind byte " << (c.bytes.empty() ? -1 : c.bytes[0]);
  }
}

TEST(TransportPacketsTest, EncoderRefusesWhatCannotBeSent) {
  TransportControlPacket packet;
  std::uint8_t out[kTransportPacketMax];
  packet.kind = TransportMsgKind::ClientAuthTicket;
  packet.value = 1025;
  static const std::uint8_t ticket[1025] = {};
  packet.ticket = ticket;
  EXPECT_EQ(EncodeTransportControl(packet, out, sizeof out), 0u);
  for (std::uint32_t kind : {4u, 7u, 506u, 99u}) {
    packet.kind = static_cast<TransportMsgKind>(kind);
    EXPECT_EQ(EncodeTransportControl(packet, out, sizeof out), 0u) << kind;
  }
  packet.kind = TransportMsgKind::ServerInfo;
  EXPECT_EQ(EncodeTransportControl(packet, out, 140), 0u);
}

TEST(TransportPacketsTest, SendsToAnInvalidPeerAreSkippedButDirectAnswersGo) {
  const std::uint64_t invalid = plat::steam::MakeSteamId(0, 0, 1, 1).ToUint64();
  const struct {
    TransportMsgKind kind;
    std::uint64_t peer;
    bool sent;
  } cases[] = {
      {TransportMsgKind::AuthPassed, kPeer, true},     {TransportMsgKind::AuthPassed, invalid, false},
      {TransportMsgKind::ServerExiting, invalid, false}, {TransportMsgKind::ClientHello, invalid, false},
      {TransportMsgKind::ServerInfo, invalid, true},   {TransportMsgKind::AuthFailed, invalid, true},
      {TransportMsgKind::PingReply, invalid, true},
  };
  for (const auto& c : cases) {
    RecordingSink sink;
    TransportControlPacket packet;
    packet.kind = c.kind;
    EXPECT_EQ(SendTransportControl(sink, c.peer, packet), c.sent) << static_cast<unsigned>(c.kind);
    ASSERT_EQ(sink.sent.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(sink.sent[0].peer, c.peer);
      EXPECT_EQ(sink.sent[0].channel, 0);
      EXPECT_EQ(sink.sent[0].sendType, TransportSendType(c.kind));
    }
  }
}

TEST(TransportPacketsTest, MessagesAreCutInto1186BytePayloadsUnderOneId) {
  const struct {
    std::uint32_t length;
    std::vector<std::uint32_t> payloads;
  } cases[] = {
      {1, {1}}, {1186, {1186}}, {1187, {1186, 1}}, {2372, {1186, 1186}}, {3000, {1186, 1186, 628}},
  };
  for (const auto& c : cases) {
    for (bool reliable : {true, false}) {
      const Bytes message = multiplayer_test::MessageBytes(c.length);
      RecordingSink sink;
      std::uint32_t counter = kClientFirstMessageId;
      const std::uint32_t n =
          SendCutMessage(sink, kPeer, TransportMsgKind::ClientData, counter, message.data(), c.length, reliable);
      EXPECT_EQ(n, c.payloads.size());
      EXPECT_EQ(counter, kClientFirstMessageId + 1);
      ASSERT_EQ(sink.sent.size(), c.payloads.size()) << c.length;
      Bytes joined;
      for (std::size_t i = 0; i < sink.sent.size(); ++i) {
        const SentPacket& p = sink.sent[i];
        const std::uint16_t count = static_cast<std::uint16_t>(c.payloads.size());
        const Bytes head = Cat(Cat(Le32(506), Le32(kClientFirstMessageId)),
                               {std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(count), 0,
                                std::uint8_t(c.payloads[i]), std::uint8_t(c.payloads[i] >> 8)});
        ASSERT_EQ(p.bytes.size(), 14 + c.payloads[i]);
        EXPECT_EQ(Bytes(p.bytes.begin(), p.bytes.begin() + 14), head) << c.length << " packet " << i;
        EXPECT_EQ(p.sendType, reliable ? 2 : 0);
        EXPECT_EQ(p.channel, 0);
        EXPECT_EQ(p.peer, kPeer);
        joined.insert(joined.end(), p.bytes.begin() + 14, p.bytes.end());
      }
      EXPECT_EQ(joined, message);
    }
  }
}

TEST(TransportPacketsTest, EachMessageTakesTheNextIdAndTheCounterWraps) {
  const Bytes message = multiplayer_test::MessageBytes(10);
  RecordingSink sink;
  std::uint32_t counter = 0xFFFFFFFFu;
  for (int i = 0; i < 2; ++i)
    SendCutMessage(sink, kPeer, TransportMsgKind::HostData, counter, message.data(), 10, true);
  ASSERT_EQ(sink.sent.size(), 2u);
  EXPECT_EQ(Bytes(sink.sent[0].bytes.begin(), sink.sent[0].bytes.begin() + 8), Cat(Le32(7), Le32(0xFFFFFFFFu)));
  EXPECT_EQ(Bytes(sink.sent[1].bytes.begin() + 4, sink.sent[1].bytes.begin() + 8), Le32(0));
  EXPECT_EQ(counter, 1u);
  EXPECT_EQ(kHostFirstMessageId, 900000u);
  EXPECT_EQ(kClientFirstMessageId, 200000u);
}

TEST(TransportPacketsTest, UnsendableMessagesSendNothingAndKeepTheCounter) {
  const Bytes message = multiplayer_test::MessageBytes(10);
  const std::uint64_t invalid = plat::steam::MakeSteamId(5, 9, 1, 1).ToUint64();
  const struct {
    const void* data;
    std::uint32_t length;
    std::uint64_t peer;
    std::uint32_t packets;
    bool counted;
    const char* report;
  } cases[] = {
      {message.data(), 0, kPeer, 0, false, "nPackets>=1"},
      {nullptr, 10, kPeer, 0, false, "pData!=NULL"},
      // Over 65,535 packets would wrap the count; the bytes are never read.
      {message.data(), 65535u * 1186 + 1, kPeer, 0, false, "more than 65535 packets"},
      // An invalid peer: cut as usual, nothing goes out.
      {message.data(), 10, invalid, 1, true, nullptr},
  };
  for (const auto& c : cases) {
    ozv_test::ReportCapture reports;
    RecordingSink sink;
    std::uint32_t counter = 5;
    EXPECT_EQ(SendCutMessage(sink, c.peer, TransportMsgKind::ClientData, counter, c.data, c.length, true), c.packets);
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_EQ(counter, c.counted ? 6u : 5u);
    if (c.report) {
      EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, c.report), 1) << c.report;
      EXPECT_EQ(reports.assertions(), 1) << c.report;
    } else {
      EXPECT_EQ(reports.assertions(), 0);
    }
  }
}

}  // namespace
