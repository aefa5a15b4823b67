#include "core/src/platform/steam/steamid.h"

#include <gtest/gtest.h>

namespace {

using plat::steam::MakeSteamId;

TEST(SteamIdTest, ValidityFollowsTypeUniverseAndPerTypeRules) {
  const struct {
    std::uint32_t account, instance, type, universe;
    bool valid;
  } cases[] = {
      {5, 1, 1, 1, true},        // individual
      {5, 4, 1, 4, true},        // individual, highest instance and universe
      {5, 5, 1, 1, false},       // individual, instance over 4
      {0, 1, 1, 1, false},       // individual without account
      {5, 0, 7, 1, true},        // clan
      {5, 1, 7, 1, false},       // clan with an instance
      {0, 0, 7, 1, false},       // clan without account
      {9, 77, 3, 1, true},       // game server, any instance
      {0, 0, 3, 1, false},       // game server without account
      {0, 0, 4, 1, true},        // other types need nothing more
      {0, 0, 10, 1, true},       // highest type
      {5, 1, 0, 1, false},       // type 0
      {5, 1, 11, 1, false},      // type 11
      {5, 1, 1, 0, false},       // universe 0
      {5, 1, 1, 5, false},       // universe 5
  };
  for (const auto& c : cases) {
    const auto id = MakeSteamId(c.account, c.instance, c.type, c.universe);
    EXPECT_EQ(id.IsValid(), c.valid) << std::hex << id.ToUint64();
    EXPECT_EQ(id.AccountNumber(), c.account);
    EXPECT_EQ(id.Instance(), c.instance);
    EXPECT_EQ(id.AccountType(), c.type);
    EXPECT_EQ(id.Universe(), c.universe);
  }
  EXPECT_FALSE(plat::steam::SteamId(0).IsValid());
}

}  // namespace
