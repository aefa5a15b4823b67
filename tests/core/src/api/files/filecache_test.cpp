#include "core/src/api/files/filecache.h"

#include <gtest/gtest.h>

#include <string>

#include "core/src/api/clock.h"
#include "core/src/api/files/memstream.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

class FileCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { FileCacheFlush(); }
  void TearDown() override { FileCacheFlush(); }
  // A memory stream whose only reference goes to the cache.
  static bool add(const std::string& path, const std::string& bytes, IStream** keep = nullptr) {
    IStream* s = MemStream_Create(static_cast<DWORD>(bytes.size()), 0, nullptr, static_cast<DWORD>(bytes.size()),
                                  nullptr, 0);
    ULONG n = 0;
    s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &n);
    const bool added = FileCacheAdd(path.c_str(), s);
    if (keep) {
      *keep = s;
    } else {
      s->Release();
    }
    return added;
  }
  static DWORD now() { return static_cast<DWORD>(clock_milliseconds_get()); }
};

TEST_F(FileCacheTest, HitsAreClonesWithTheirOwnPosition) {
  ASSERT_TRUE(add("scenery\\a.bgl", "abcdef"));
  IStream* one = nullptr;
  IStream* two = nullptr;
  ASSERT_TRUE(FileCacheGet("SCENERY\\A.BGL", &one));
  ASSERT_TRUE(FileCacheGet("scenery\\.\\a.bgl", &two));
  char c[3];
  ULONG n = 0;
  one->Read(c, 3, &n);
  two->Read(c, 1, &n);
  EXPECT_EQ(c[0], 'a');
  one->Release();
  two->Release();
  EXPECT_FALSE(FileCacheGet("scenery\\b.bgl", nullptr));
}

TEST_F(FileCacheTest, AddingAPathTwiceKeepsOneEntry) {
  EXPECT_TRUE(add("x.bgl", "1"));
  EXPECT_FALSE(add("X.BGL", "2"));
  EXPECT_EQ(FileCacheCount(), 1);
}

TEST_F(FileCacheTest, BadArgumentsAreReported) {
  ReportCapture reports;
  EXPECT_FALSE(FileCacheAdd("", nullptr));
  EXPECT_FALSE(FileCacheAdd(nullptr, nullptr));
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Bad data passed to FileCacheAdd"), 2);
}

TEST_F(FileCacheTest, TrimDropsEntriesPastTheFifthAndOldOnesUnlessStillUsed) {
  IStream* held = nullptr;
  ASSERT_TRUE(add("f0.bgl", "0", &held));  // still used elsewhere
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(add("f" + std::to_string(i) + ".bgl", "x"));
  EXPECT_EQ(FileCacheCount(), 6);
  FileCacheTrim(now());
  // f0 stands sixth but is held; f1 is fifth.
  EXPECT_EQ(FileCacheCount(), 6);
  held->Release();
  FileCacheTrim(now());
  EXPECT_EQ(FileCacheCount(), 5);
  EXPECT_FALSE(FileCacheGet("f0.bgl", nullptr));

  // Six minutes later every unused entry goes, the first one too.
  ASSERT_TRUE(FileCacheGet("f1.bgl", &held));
  FileCacheTrim(now() + 6 * 60 * 1000);
  EXPECT_EQ(FileCacheCount(), 1);
  EXPECT_TRUE(FileCacheGet("f1.bgl", nullptr));
  held->Release();
}

}  // namespace
