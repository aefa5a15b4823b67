// Peers of the platform's networking are named by 64-bit ids: account
// number in bits 0-31, instance in bits 32-51, account type in bits 52-55,
// universe in bits 56-63.
#pragma once

#include <cstdint>

namespace plat::steam {

// Account types the validity rule looks at.
constexpr std::uint32_t kAccountTypeIndividual = 1;
constexpr std::uint32_t kAccountTypeGameServer = 3;
constexpr std::uint32_t kAccountTypeClan = 7;

class SteamId {
 public:
  constexpr SteamId() = default;
  constexpr explicit SteamId(std::uint64_t id) : m_id(id) {}

  constexpr std::uint64_t ToUint64() const { return m_id; }
  constexpr std::uint32_t AccountNumber() const { return static_cast<std::uint32_t>(m_id); }
  constexpr std::uint32_t Instance() const { return static_cast<std::uint32_t>(m_id >> 32) & 0xFFFFF; }
  constexpr std::uint32_t AccountType() const { return static_cast<std::uint32_t>(m_id >> 52) & 0xF; }
  constexpr std::uint32_t Universe() const { return static_cast<std::uint32_t>(m_id >> 56); }

  // Whether a packet may go to this id: type 1-10, universe 1-4, and the
  // type's own rule for individual, clan and game-server accounts.
  bool IsValid() const;

 private:
  std::uint64_t m_id = 0;
};

// An id from its four parts (parts wider than their field are cut).
constexpr SteamId MakeSteamId(std::uint32_t account, std::uint32_t instance, std::uint32_t type, std::uint32_t universe) {
  return SteamId(static_cast<std::uint64_t>(account) | (static_cast<std::uint64_t>(instance & 0xFFFFF) << 32) |
                  (static_cast<std::uint64_t>(type & 0xF) << 52) | (static_cast<std::uint64_t>(universe & 0xFF) << 56));
}

// Send types of a peer-to-peer packet.
constexpr int kP2PSendUnreliable = 0;
constexpr int kP2PSendReliable = 2;

}  // namespace plat::steam
