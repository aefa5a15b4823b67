#include "core/src/platform/steam/steamid.h"

namespace plat::steam {

bool SteamId::IsValid() const {
  const std::uint32_t type = AccountType();
  if (type < 1 || type > 10) return false;
  const std::uint32_t universe = Universe();
  if (universe < 1 || universe > 4) return false;
  switch (type) {
    case kAccountTypeIndividual:
      return AccountNumber() != 0 && Instance() <= 4;
    case kAccountTypeClan:
      return AccountNumber() != 0 && Instance() == 0;
    case kAccountTypeGameServer:
      return AccountNumber() != 0;
    default:
      return true;
  }
}

}  // namespace plat::steam
