// What both ends of the transport share: the packet kinds and their
// little-endian layouts, the data packet a message travels in, and cutting a
// message into data packets. Every packet goes on channel 0.
#pragma once

#include <cstdint>

// Every transport packet begins with its kind as a u32.
enum class TransportMsgKind : std::uint32_t {
  ServerInfo = 1,
  AuthFailed = 2,
  AuthPassed = 3,
  // 4 is not used.
  ServerExiting = 5,
  PingReply = 6,
  HostData = 7,
  JoinRejected = 8,
  ClientHello = 501,
  ClientAuthTicket = 502,
  ClientKeepAlive = 503,
  ClientLeaving = 504,
  ClientPing = 505,
  ClientData = 506,
};

constexpr std::uint32_t kTransportKindSize = 4;
constexpr std::uint32_t kServerInfoSize = 141;
constexpr std::uint32_t kSessionNameSize = 128;
constexpr std::uint32_t kClientAuthTicketSize = 1040;
constexpr std::uint32_t kAuthTicketMax = 1024;
constexpr std::uint32_t kClientKeepAliveSize = 5;
constexpr std::uint32_t kTransportU32PacketSize = 8;
constexpr std::uint32_t kTransportPacketMax = kClientAuthTicketSize;

// Data packets: {kind, message id, index, count, payload length} then the payload.
constexpr std::uint32_t kDataPacketHeaderSize = 14;
// A 1200-byte packet stays inside the networking layer's 1400-byte MTU.
constexpr std::uint32_t kDataPacketMaxPayload = 1186;
constexpr std::uint32_t kDataPacketRecordSize = kDataPacketHeaderSize + kDataPacketMaxPayload;
// About 10 MB; received counts above it are refused.
constexpr std::uint32_t kMaxPacketsPerMessage = 8432;
// The count is a u16 on the wire.
constexpr std::uint32_t kMaxCutPackets = 65535;

// Where each end's message counter starts.
constexpr std::uint32_t kHostFirstMessageId = 900000;
constexpr std::uint32_t kClientFirstMessageId = 200000;

// Every transport packet goes on this channel.
constexpr int kTransportChannel = 0;

// Where packets go: the platform's peer-to-peer send.
class IPacketSink {
 public:
  virtual bool SendP2PPacket(std::uint64_t peer, const void* data, std::uint32_t length, int sendType,
                             int channel) = 0;

 protected:
  ~IPacketSink() = default;
};

// A control packet's fields (kinds other than the data kinds).
struct TransportControlPacket {
  TransportMsgKind kind = TransportMsgKind::ClientHello;
  // ServerInfo.
  std::uint64_t serverSteamId = 0;
  std::uint8_t secure = 0;
  // Up to 128 characters; always terminated after decoding.
  char sessionName[kSessionNameSize + 1] = {};
  // AuthPassed: slot index; JoinRejected: net result; ClientAuthTicket: ticket length.
  std::uint32_t value = 0;
  // ClientAuthTicket: `value` bytes (into the decoded packet's bytes).
  const std::uint8_t* ticket = nullptr;
};

// Writes the packet into `out` (room for `capacity` bytes); its length, or
// 0 for a data or unknown kind, a ticket over 1024 bytes or too little room.
std::uint32_t EncodeTransportControl(const TransportControlPacket& packet, std::uint8_t* out,
                                     std::uint32_t capacity);

// Reads a received control packet; false (and `out` unusable) for fewer than
// 4 bytes, kind 4, a data or unknown kind, a length other than the kind
// requires, or a ticket length over 1024.
bool DecodeTransportControl(const std::uint8_t* bytes, std::uint32_t length, TransportControlPacket* out);

// Reliable (2) or unreliable (0), as each control kind is sent.
int TransportSendType(TransportMsgKind kind);

// Sends one control packet to `peer`. An invalid peer id is skipped, except
// for the host's direct answers (ServerInfo, AuthFailed, PingReply) that go
// back to the sender as the platform named it. False when nothing was sent.
bool SendTransportControl(IPacketSink& sink, std::uint64_t peer, const TransportControlPacket& packet);

// A data packet's header, checked.
struct DataPacketHeader {
  TransportMsgKind kind;
  std::uint32_t messageId;
  std::uint16_t index;
  std::uint16_t count;
  std::uint16_t payloadLength;
};

// Reads and checks a received data packet's header: kind 7 or 506, payload
// 1 to 1186, exactly 14 + payload bytes, count 1 to 8432, index below count.
// Null when it holds, else why the packet is refused.
const char* DecodeDataPacketHeader(const std::uint8_t* bytes, std::uint32_t length, DataPacketHeader* out);

// A received packet of a message of two or more packets, kept whole.
struct VidOduzAdOzav_o {
  std::uint8_t m_bytes[kDataPacketRecordSize];

  std::uint32_t GetMessageID() const;
  std::uint16_t GetPacketIndex() const;
  std::uint16_t GetNumPackets() const;
  std::uint16_t GetPayloadLength() const;
  const std::uint8_t* GetPayload() const { return m_bytes + kDataPacketHeaderSize; }
};

// Cuts `length` bytes into data packets of `kind` (HostData or ClientData)
// under the next id of `counter` and sends them to `peer`, reliable or not.
// Returns the number of packets; 0, with nothing sent and the counter
// untouched, for no bytes, a null pointer or more than 65,535 packets.
std::uint32_t SendCutMessage(IPacketSink& sink, std::uint64_t peer, TransportMsgKind kind, std::uint32_t& counter,
                             const void* pData, std::uint32_t length, bool reliable);
