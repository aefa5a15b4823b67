#include "core/src/multiplayer/netconnection.h"

#include "core/src/api/debugr.h"

NetConnection::NetConnection(std::uint64_t address, std::uint64_t peerSteamId, NetConnectionProxy* proxy)
    : m_address(address), m_peerSteamId(peerSteamId), m_pProxy(proxy) {}

void NetConnection::Disconnect(std::uint32_t reason) {
  if (m_pProxy) m_pProxy->DisconnectFromServer();
  m_peerSteamId = 0;
  m_dwDisconnectReason = reason;
  // A reason of 0 would leave the connection looking connected.
  OZV_ASSERT_MSG(!IsConnected(), "!IsConnected()");
}
