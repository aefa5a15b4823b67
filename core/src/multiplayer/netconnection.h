// One transport connection to a peer: its message assembly, the peer's id
// and why it ended.
#pragma once

#include <cstdint>

#include "core/src/multiplayer/packetassembler.h"
#include "core/src/multiplayer/refcounter.h"

class IConnection {
 public:
  virtual bool IsConnected() = 0;
  // `reason` is never 0.
  virtual void Disconnect(std::uint32_t reason) = 0;
  // Five queries a transport connection answers with constants.
  virtual bool IsTransportOpen() = 0;
  virtual std::uint32_t GetQuery1() = 0;
  virtual std::uint32_t GetQuery2() = 0;
  virtual std::uint32_t GetQuery3() = 0;
  virtual const std::uint64_t* GetAddress() = 0;
  virtual const char* GetInfoText() = 0;
  virtual const char* GetTypeName() = 0;
  virtual const char* GetInfoText2() = 0;

 protected:
  ~IConnection() = default;
};

// Told when a connection is ended from this side (the client transport
// leaves its server).
class NetConnectionProxy {
 public:
  virtual void DisconnectFromServer() = 0;

 protected:
  ~NetConnectionProxy() = default;
};

class NetConnection final : public IConnection, public RefCounter {
 public:
  NetConnection(std::uint64_t address, std::uint64_t peerSteamId, NetConnectionProxy* proxy);

  bool IsConnected() override { return m_dwDisconnectReason == 0; }
  void Disconnect(std::uint32_t reason) override;
  bool IsTransportOpen() override { return true; }
  std::uint32_t GetQuery1() override { return 0; }
  std::uint32_t GetQuery2() override { return 0; }
  std::uint32_t GetQuery3() override { return 0; }
  const std::uint64_t* GetAddress() override { return &m_address; }
  const char* GetInfoText() override { return ""; }
  const char* GetTypeName() override { return "NetConnection"; }
  const char* GetInfoText2() override { return ""; }

  PacketAssembler& GetAssembler() { return m_assembler; }
  std::uint64_t GetPeerSteamId() const { return m_peerSteamId; }
  std::uint32_t GetDisconnectReason() const { return m_dwDisconnectReason; }

  // The host layer's context of this client; null until its join is accepted.
  void* m_pClientContext = nullptr;

 private:
  PacketAssembler m_assembler;
  // Always 0 on this transport.
  std::uint64_t m_address;
  std::uint64_t m_peerSteamId;
  NetConnectionProxy* m_pProxy;
  std::uint32_t m_dwDisconnectReason = 0;
};
