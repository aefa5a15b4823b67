#include "core/src/api/lookup3.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Lookup3, GivesThePublishedTestVectors) {
  struct Case {
    const char* text;
    std::uint32_t initval;
    std::uint32_t hash;
  } cases[] = {
      {"", 0, 0xdeadbeefu},
      {"", 0xdeadbeefu, 0xbd5b7ddeu},
      {"Four score and seven years ago", 0, 0x17770551u},
      {"Four score and seven years ago", 1, 0xcd628161u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hashlittle(c.text, std::strlen(c.text), c.initval), c.hash) << c.text << " " << c.initval;
}

TEST(Lookup3, EveryTailLengthReadsOnlyItsOwnBytes) {
  // The same bytes at different places in memory hash alike, whatever the
  // length of the last block.
  char a[40], b[41];
  for (int i = 0; i < 40; ++i) a[i] = b[i + 1] = static_cast<char>('a' + i % 26);
  for (std::size_t n = 0; n <= 40; ++n) EXPECT_EQ(hashlittle(a, n, 7), hashlittle(b + 1, n, 7)) << n;
  EXPECT_NE(hashlittle(a, 13, 0), hashlittle(a, 12, 0));
}
