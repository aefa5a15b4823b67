#include "core/src/multiplayer/transportpackets.h"

#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/steam/steamid.h"

namespace {

using plat::steam::SteamId;

// The length a receiver requires of a control kind, 0 when any length of at
// least 4 bytes is taken, -1 for a kind that is not a control packet.
int RequiredLength(std::uint32_t kind) {
  switch (static_cast<TransportMsgKind>(kind)) {
    case TransportMsgKind::ServerInfo:
      return kServerInfoSize;
    case TransportMsgKind::AuthPassed:
    case TransportMsgKind::JoinRejected:
      return kTransportU32PacketSize;
    case TransportMsgKind::ClientAuthTicket:
      return kClientAuthTicketSize;
    case TransportMsgKind::ClientKeepAlive:
      return kClientKeepAliveSize;
    case TransportMsgKind::ClientLeaving:
      return kTransportKindSize;
    case TransportMsgKind::AuthFailed:
    case TransportMsgKind::ServerExiting:
    case TransportMsgKind::PingReply:
    case TransportMsgKind::ClientHello:
    case TransportMsgKind::ClientPing:
      return 0;
    default:
      return -1;
  }
}

// The length a control kind is sent with.
std::uint32_t EncodedLength(TransportMsgKind kind) {
  const int required = RequiredLength(static_cast<std::uint32_t>(kind));
  return required > 0 ? static_cast<std::uint32_t>(required) : kTransportKindSize;
}

bool Send(IPacketSink& sink, std::uint64_t peer, const void* data, std::uint32_t length, int sendType,
          bool checkPeer) {
  if (checkPeer && !SteamId(peer).IsValid()) return false;
  return sink.SendP2PPacket(peer, data, length, sendType, kTransportChannel);
}

}  // namespace

std::uint32_t EncodeTransportControl(const TransportControlPacket& packet, std::uint8_t* out,
                                     std::uint32_t capacity) {
  const std::uint32_t kind = static_cast<std::uint32_t>(packet.kind);
  if (RequiredLength(kind) < 0) return 0;
  const std::uint32_t length = EncodedLength(packet.kind);
  if (capacity < length) return 0;
  if (packet.kind == TransportMsgKind::ClientAuthTicket && (packet.value > kAuthTicketMax || (packet.value && !packet.ticket)))
    return 0;
  std::memset(out, 0, length);
  LeStore<std::uint32_t>(out, kind);
  switch (packet.kind) {
    case TransportMsgKind::ServerInfo:
      LeStore<std::uint64_t>(out + 4, packet.serverSteamId);
      out[12] = packet.secure;
      // Bounded copy: a name of 128 characters or more is not terminated.
      std::memcpy(out + 13, packet.sessionName, strnlen(packet.sessionName, kSessionNameSize));
      break;
    case TransportMsgKind::AuthPassed:
    case TransportMsgKind::JoinRejected:
      LeStore<std::uint32_t>(out + 4, packet.value);
      break;
    case TransportMsgKind::ClientAuthTicket:
      LeStore<std::uint32_t>(out + 4, packet.value);
      if (packet.value) std::memcpy(out + 8, packet.ticket, packet.value);
      break;
    default:
      // ClientKeepAlive's byte is 0; the others carry the kind only.
      break;
  }
  return length;
}

bool DecodeTransportControl(const std::uint8_t* bytes, std::uint32_t length, TransportControlPacket* out) {
  if (length < kTransportKindSize) return false;
  const std::uint32_t kind = LeLoad<std::uint32_t>(bytes);
  const int required = RequiredLength(kind);
  if (required < 0) return false;
  if (required > 0 && length != static_cast<std::uint32_t>(required)) return false;
  *out = TransportControlPacket{};
  out->kind = static_cast<TransportMsgKind>(kind);
  switch (out->kind) {
    case TransportMsgKind::ServerInfo:
      out->serverSteamId = LeLoad<std::uint64_t>(bytes + 4);
      out->secure = bytes[12];
      std::memcpy(out->sessionName, bytes + 13, kSessionNameSize);
      out->sessionName[kSessionNameSize] = '\0';
      break;
    case TransportMsgKind::AuthPassed:
    case TransportMsgKind::JoinRejected:
      out->value = LeLoad<std::uint32_t>(bytes + 4);
      break;
    case TransportMsgKind::ClientAuthTicket:
      out->value = LeLoad<std::uint32_t>(bytes + 4);
      if (out->value > kAuthTicketMax) return false;
      out->ticket = bytes + 8;
      break;
    default:
      break;
  }
  return true;
}

int TransportSendType(TransportMsgKind kind) {
  switch (kind) {
    case TransportMsgKind::PingReply:
    case TransportMsgKind::ClientKeepAlive:
    case TransportMsgKind::ClientPing:
      return plat::steam::kP2PSendUnreliable;
    default:
      return plat::steam::kP2PSendReliable;
  }
}

bool SendTransportControl(IPacketSink& sink, std::uint64_t peer, const TransportControlPacket& packet) {
  std::uint8_t bytes[kTransportPacketMax];
  const std::uint32_t length = EncodeTransportControl(packet, bytes, sizeof bytes);
  if (!length) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "transport packet of kind %u not encodable", static_cast<unsigned>(packet.kind));
    return false;
  }
  const bool directAnswer = packet.kind == TransportMsgKind::ServerInfo || packet.kind == TransportMsgKind::AuthFailed ||
                            packet.kind == TransportMsgKind::PingReply;
  return Send(sink, peer, bytes, length, TransportSendType(packet.kind), !directAnswer);
}

const char* DecodeDataPacketHeader(const std::uint8_t* bytes, std::uint32_t length, DataPacketHeader* out) {
  if (length < kDataPacketHeaderSize) return "shorter than its header";
  const std::uint32_t kind = LeLoad<std::uint32_t>(bytes);
  if (kind != static_cast<std::uint32_t>(TransportMsgKind::HostData) &&
      kind != static_cast<std::uint32_t>(TransportMsgKind::ClientData))
    return "not a data packet";
  out->kind = static_cast<TransportMsgKind>(kind);
  out->messageId = LeLoad<std::uint32_t>(bytes + 4);
  out->index = LeLoad<std::uint16_t>(bytes + 8);
  out->count = LeLoad<std::uint16_t>(bytes + 10);
  out->payloadLength = LeLoad<std::uint16_t>(bytes + 12);
  if (out->payloadLength == 0 || out->payloadLength > kDataPacketMaxPayload) return "payload length out of range";
  if (length != kDataPacketHeaderSize + out->payloadLength) return "length unlike its payload";
  if (out->count == 0 || out->count > kMaxPacketsPerMessage) return "packet count out of range";
  if (out->index >= out->count) return "packet index past the count";
  return nullptr;
}

std::uint32_t VidOduzAdOzav_o::GetMessageID() const { return LeLoad<std::uint32_t>(m_bytes + 4); }
std::uint16_t VidOduzAdOzav_o::GetPacketIndex() const { return LeLoad<std::uint16_t>(m_bytes + 8); }
std::uint16_t VidOduzAdOzav_o::GetNumPackets() const { return LeLoad<std::uint16_t>(m_bytes + 10); }
std::uint16_t VidOduzAdOzav_o::GetPayloadLength() const { return LeLoad<std::uint16_t>(m_bytes + 12); }

std::uint32_t SendCutMessage(IPacketSink& sink, std::uint64_t peer, TransportMsgKind kind, std::uint32_t& counter,
                             const void* pData, std::uint32_t length, bool reliable) {
  OZV_ASSERT(kind == TransportMsgKind::HostData || kind == TransportMsgKind::ClientData);
  OZV_ASSERT_MSG(pData != NULL, "pData!=NULL");
  const std::uint64_t nPackets = (static_cast<std::uint64_t>(length) + kDataPacketMaxPayload - 1) / kDataPacketMaxPayload;
  OZV_ASSERT_MSG(nPackets >= 1, "nPackets>=1");
  if (!pData || nPackets < 1) return 0;
  // The count is a u16 on the wire; more would wrap it.
  if (nPackets > kMaxCutPackets) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "message of %u bytes needs more than %u packets: not sent", length,
                 kMaxCutPackets);
    return 0;
  }
  const std::uint32_t id = counter++;
  const int sendType = reliable ? plat::steam::kP2PSendReliable : plat::steam::kP2PSendUnreliable;
  const bool peerValid = SteamId(peer).IsValid();
  const auto* bytes = static_cast<const std::uint8_t*>(pData);
  std::uint8_t packet[kDataPacketRecordSize];
  LeStore<std::uint32_t>(packet, static_cast<std::uint32_t>(kind));
  LeStore<std::uint32_t>(packet + 4, id);
  LeStore<std::uint16_t>(packet + 10, static_cast<std::uint16_t>(nPackets));
  std::uint32_t left = length;
  for (std::uint32_t i = 0; i < nPackets; ++i) {
    const std::uint32_t payload = left < kDataPacketMaxPayload ? left : kDataPacketMaxPayload;
    LeStore<std::uint16_t>(packet + 8, static_cast<std::uint16_t>(i));
    LeStore<std::uint16_t>(packet + 12, static_cast<std::uint16_t>(payload));
    std::memcpy(packet + kDataPacketHeaderSize, bytes, payload);
    // A send to an invalid peer is skipped without notice.
    if (peerValid) sink.SendP2PPacket(peer, packet, kDataPacketHeaderSize + payload, sendType, kTransportChannel);
    bytes += payload;
    left -= payload;
  }
  return static_cast<std::uint32_t>(nPackets);
}
