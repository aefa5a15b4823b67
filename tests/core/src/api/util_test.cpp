#include "core/src/api/util.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/resstring.h"
#include "core/src/platform/com/com.h"
#include "tests/core/src/api/file_fixture.h"
#include "tests/support/report_capture.h"
#include "tests/support/settings_file.h"

namespace {

using ozv_test::program_path;
using ozv_test::ReportCapture;
using ozv_test::TempFolder;

std::uint32_t lcg(std::uint32_t s) { return s * 214013u + 2531011u; }

}  // namespace

TEST(UtilRandomTest, IntegersComeFromTwoGeneratorSteps) {
  random_seeds_set(12345, 0.5);
  const std::uint32_t s1 = lcg(12345), s2 = lcg(s1);
  EXPECT_EQ(GetRandomNumber(0, 65536), static_cast<int>(s2 >> 16));
  const std::uint32_t s3 = lcg(s2), s4 = lcg(s3);
  EXPECT_EQ(GetRandomNumber(-10, 10), -10 + static_cast<int>(((s3 & 0xFFFF0000u) | (s4 >> 16)) % 20u));
  // The whole int range is one span.
  random_seeds_set(12345, 0.5);
  EXPECT_EQ(GetRandomNumber(INT32_MIN, INT32_MAX),
            static_cast<int>(0x80000000u + (((s1 & 0xFFFF0000u) | (s2 >> 16)) % 0xFFFFFFFFu)));
}

TEST(UtilRandomTest, AnEmptyRangeGivesItsMinimumWithoutAStep) {
  ReportCapture reports;
  random_seeds_set(777, 0.5);
  EXPECT_EQ(GetRandomNumber(5, 5), 5);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT), 0);
  EXPECT_EQ(GetRandomNumber(5, 4), 5);
  EXPECT_TRUE(reports.contains("GetRandomNumber MaxValue[4] < MinValue[5]"));
  // Neither call moved the generator.
  const std::uint32_t s1 = lcg(777), s2 = lcg(s1);
  EXPECT_EQ(GetRandomNumber(0, 65536), static_cast<int>(s2 >> 16));
}

TEST(UtilRandomTest, FractionsStayInTheUnitIntervalAndZeroIsAFixedPoint) {
  random_seeds_set(1, 1.0 / 12345.0);
  for (int i = 0; i < 1000; ++i) {
    const double f = GetRandomFraction();
    ASSERT_GE(f, 0.0);
    ASSERT_LT(f, 1.0);
    const double g = GetRandomNumberFloat(10.0, -10.0);
    ASSERT_GE(g, -10.0);
    ASSERT_LE(g, 10.0);
  }
  random_seeds_set(1, 0.0);
  EXPECT_EQ(GetRandomFraction(), 0.0);
  EXPECT_EQ(GetRandomFraction(), 0.0);
}

TEST(UtilRandomTest, PermutationsAreOneSingleCycle) {
  for (int seed : {0, 1, 99, -5}) {
    int* two = random_permutation_create(2, seed);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two[0], 1);
    EXPECT_EQ(two[1], 0);
    memory_free_ptr(two);
    int* one = random_permutation_create(1, seed);
    EXPECT_EQ(one[0], 0);
    memory_free_ptr(one);
  }
  for (int count : {3, 10, 257}) {
    int* p = random_permutation_create(count, 4242);
    ASSERT_NE(p, nullptr);
    int steps = 0, at = 0;
    do {
      at = p[at];
      ++steps;
    } while (at != 0 && steps <= count);
    EXPECT_EQ(steps, count) << count;
    memory_free_ptr(p);
  }
  EXPECT_EQ(random_permutation_create(0, 1), nullptr);
  EXPECT_EQ(random_permutation_create(-3, 1), nullptr);
}

TEST(UtilCrcTest, EqualsZlibOnAnyBuffer) {
  ozv_test::ScopedSettingsFile settings;  // the start-up reads the settings
  module_init_UTIL();
  EXPECT_EQ(crc32_start("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(crc32_start("", 0), 0u);
  std::mt19937 rng(99);
  std::vector<unsigned char> data(70000);
  for (unsigned char& b : data) b = static_cast<unsigned char>(rng());
  for (int length : {1, 2, 3, 7, 64, 255, 4096, 65537, 70000}) {
    const uLong expected = crc32(crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(length));
    EXPECT_EQ(crc32_start(data.data(), length), static_cast<std::uint32_t>(expected)) << length;
  }
}

namespace {

struct Node : ListElement {
  explicit Node(int v, int* deleted = nullptr) : value(v), deletedCount(deleted) {}
  ~Node() override {
    if (deletedCount) ++*deletedCount;
  }
  int value;
  int* deletedCount;
};

std::vector<int> forward(const List& l) {
  std::vector<int> v;
  for (ListElement* e = l._pFirst; e; e = e->_pNext) v.push_back(static_cast<Node*>(e)->value);
  return v;
}
std::vector<int> backward(const List& l) {
  std::vector<int> v;
  for (ListElement* e = l._pLast; e; e = e->_pPrev) v.insert(v.begin(), static_cast<Node*>(e)->value);
  return v;
}

}  // namespace

TEST(UtilListTest, InsertAddAndInsertAfterKeepBothDirections) {
  Node a(1), b(2), c(3), d(4);
  List l;
  l.Add(&b);
  l.Insert(&a);
  l.InsertAfter(&d, &b);  // after the last: becomes the last
  l.InsertAfter(&c, &b);
  EXPECT_EQ(forward(l), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(backward(l), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(l._nElements, 4);
  EXPECT_EQ(l._pLast, &d);
  Node e(0);
  l.InsertAfter(&e, nullptr);
  EXPECT_EQ(l._pFirst, &e);

  EXPECT_EQ(l.UnhookFromList(&c), 1);
  EXPECT_EQ(l.UnhookFromList(&e), 1);
  EXPECT_EQ(l.UnhookFromList(&d), 1);
  EXPECT_EQ(forward(l), (std::vector<int>{1, 2}));
  EXPECT_EQ(backward(l), (std::vector<int>{1, 2}));
  EXPECT_EQ(c._pNext, nullptr);
  EXPECT_EQ(c._pPrev, nullptr);
}

TEST(UtilListTest, UnhookingTheOnlyElementEmptiesTheList) {
  Node a(1);
  List l;
  l.Add(&a);
  EXPECT_EQ(l.UnhookFromList(&a), 1);
  EXPECT_EQ(l._pFirst, nullptr);
  EXPECT_EQ(l._pLast, nullptr);
  EXPECT_EQ(l._nElements, 0);
  ReportCapture reports;
  EXPECT_EQ(l.UnhookFromList(&a), 0);  // empty list
  EXPECT_TRUE(reports.contains("_nElements>0") || reports.contains("_nElements > 0"));
  EXPECT_EQ(l.UnhookFromList(nullptr), 0);
}

TEST(UtilListTest, NullElementsAreRefusedAndDeleteAllDeletesEveryElement) {
  ReportCapture reports;
  List l;
  l.Insert(nullptr);
  l.Add(nullptr);
  l.InsertAfter(nullptr, nullptr);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Unexpected NULL Pointer"), 3);
  EXPECT_EQ(l._nElements, 0);
  int deleted = 0;
  for (int i = 0; i < 5; ++i) l.Add(new Node(i, &deleted));
  l.DeleteAll();
  EXPECT_EQ(deleted, 5);
  EXPECT_EQ(l._pFirst, nullptr);
  EXPECT_EQ(l._nElements, 0);
}

TEST(UtilMorseTest, CodesAreSeparatedByOneBlank) {
  struct Case {
    const char* text;
    const char* morse;
  } cases[] = {
      {"SEA", "... . .-"},
      {"sea", "... . .-"},
      {"K7", "-.- --..."},
      {"A B", ".-   -..."},
      {"(X)", "-.--. -..- -.--.-"},
      {"?/:", "..--.. -..-. ---..."},
      {"", ""},
  };
  for (const Case& c : cases) {
    char buf[64];
    EXPECT_EQ(ascii_to_morse(c.text, buf, sizeof buf), 0) << c.text;
    EXPECT_STREQ(buf, c.morse) << c.text;
  }
}

TEST(UtilMorseTest, TextsThatDoNotFitOrHaveNoCodeFail) {
  ReportCapture reports;
  char buf[20];
  EXPECT_EQ(ascii_to_morse("SEA", buf, 3), -1);
  EXPECT_TRUE(reports.contains("buffer too small\n"));
  EXPECT_EQ(ascii_to_morse("SEA", buf, 9), 0);  // exactly fits
  EXPECT_EQ(ascii_to_morse("SEA", buf, 8), -1);
  EXPECT_STREQ(buf, "... .");
  EXPECT_EQ(ascii_to_morse("S#A", buf, sizeof buf), -1);
  EXPECT_STREQ(buf, "...");
  EXPECT_TRUE(reports.contains("unknown character\n"));
  EXPECT_TRUE(reports.contains("output buffer too small\n"));
  EXPECT_EQ(ascii_to_morse("A\tB", buf, sizeof buf), 0);
  EXPECT_STREQ(buf, ".-     -...");
  EXPECT_TRUE(reports.contains("who is using this?"));
}

TEST(UtilCircleTest, AFullCircleOfFourEndsWhereItStarted) {
  TVector<float> s, c;
  circle_table_build(s, c, 4, false);
  const float es[] = {0, 1, 0, -1, 0}, ec[] = {1, 0, -1, 0, 1};
  ASSERT_EQ(s.GetCount(), 5);
  ASSERT_EQ(c.GetCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(s[i], es[i], 1e-6f);
    EXPECT_NEAR(c[i], ec[i], 1e-6f);
  }
  TVector<float> hs, hc;
  circle_table_build(hs, hc, -2, true);  // a half circle the other way round
  ASSERT_EQ(hs.GetCount(), 3);
  EXPECT_NEAR(hs[1], -1.0f, 1e-6f);
  EXPECT_EQ(hc[2], -1.0f);
  TVector<float> zs, zc;
  circle_table_build(zs, zc, 0, false);
  EXPECT_EQ(zs.GetCount(), 2);
}

TEST(UtilBuildStringTest, PartsAndStringIdsAreJoined) {
  static const RESOURCE_STRING kStrings[] = {{4242, "from id"}};
  static const RESOURCE_STRING_MODULE kModule = {kStrings, 1};
  resource_string_table_add(&kModule);
  char* s = build_string("a", reinterpret_cast<const char*>(std::uintptr_t{4242}), nullptr, "d", 0);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "a from id d");
  memory_free_ptr(s);
  s = build_string("a", "b", "c", nullptr, 1);
  EXPECT_STREQ(s, "a\nb\nc");
  memory_free_ptr(s);
  resource_string_table_remove(&kModule);
  ReportCapture reports;
  EXPECT_EQ(build_string(nullptr, "b", nullptr, nullptr, 0), nullptr);
}

TEST(UtilBstrTest, TextBecomesAWideStringOfItsLength) {
  BSTR b = string_to_bstr("Z\xC3\xA9!");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(plat::com::SysStringLen(b), 3u);
  EXPECT_EQ(b[1], u'\u00E9');
  EXPECT_EQ(b[3], 0);
  plat::com::SysFreeString(b);
  EXPECT_EQ(string_to_bstr(""), nullptr);
  EXPECT_EQ(string_to_bstr(nullptr), nullptr);
}

namespace {

const GUID kService = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
const GUID kOther = {9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};

struct FakeWorld : IServiceProvider {
  int refs = 1;
  bool provides = true;
  GUID lastService{};
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (riid == IID_IServiceProvider && provides) {
      *out = static_cast<IServiceProvider*>(this);
      AddRef();
      return S_OK;
    }
    if (riid == kService) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT QueryService(REFGUID service, REFIID, void** out) override {
    lastService = service;
    *out = nullptr;
    return E_NOTIMPL;
  }
};

}  // namespace

TEST(UtilWorldServiceTest, TheWorldItselfAnswersItsOwnInterfaceElseItsProvider) {
  FakeWorld world;
  void* out = nullptr;
  EXPECT_EQ(world_query_service(&world, kService, kService, &out), S_OK);
  EXPECT_EQ(out, &world);
  world.Release();
  EXPECT_EQ(world_query_service(&world, kOther, kService, &out), E_NOTIMPL);
  EXPECT_EQ(world.lastService, kOther);
  EXPECT_EQ(world.refs, 1);  // the provider was released
  world.provides = false;
  EXPECT_EQ(world_query_service(&world, kOther, kService, &out), E_NOINTERFACE);
  EXPECT_EQ(world_query_service(nullptr, kOther, kService, &out), E_POINTER);
}

namespace {

std::set<std::string> found_paths() {
  std::set<std::string> paths;
  TABLE* t = directory_enumerate_table();
  for (int i = 0; i < t->Count; ++i) paths.insert(static_cast<FOUND_FILE*>(table_entry(t, i))->path);
  return paths;
}

}  // namespace

TEST(UtilDirectoryTest, FindsMatchesInEveryFolderButHiddenOnes) {
  TempFolder t;
  t.write("a.txt", "x");
  t.write("b.cfg", "x");
  t.write("sub/c.txt", "x");
  t.write("sub/deeper/d.txt", "x");
  t.write(".hidden/e.txt", "x");
  const std::string root = t.program();
  table_free(directory_enumerate_table());
  directory_enumerate_recursive(root.c_str(), "*", TYPE_TXT, 1, 0);
  EXPECT_EQ(found_paths(), (std::set<std::string>{root + "\\a", root + "\\sub\\c", root + "\\sub\\deeper\\d"}));
  auto* first = static_cast<FOUND_FILE*>(table_entry(directory_enumerate_table(), 0));
  EXPECT_EQ(first->find.file_type, TYPE_TXT);
  table_free(directory_enumerate_table());

  directory_enumerate_recursive((root + "\\").c_str(), "*", TYPE_ALL, 0, 1);
  const std::set<std::string> flat = found_paths();
  EXPECT_TRUE(flat.count(root + "\\sub"));
  EXPECT_TRUE(flat.count(root + "\\b"));
  EXPECT_FALSE(flat.count(root + "\\sub\\c"));
  table_free(directory_enumerate_table());
}

TEST(UtilDirectoryTest, LinksBackToAFolderOnThePathAreNotFollowed) {
  TempFolder t;
  t.write("top/f.txt", "x");
  t.write("top/inner/g.txt", "x");
  std::error_code ec;
  std::filesystem::create_directory_symlink(t.path() / "top", t.path() / "top/inner/loop", ec);
  ASSERT_FALSE(ec);
  const std::string top = program_path(t, "top");
  table_free(directory_enumerate_table());
  directory_enumerate_recursive(top.c_str(), "*", TYPE_TXT, 1, 0);
  EXPECT_EQ(found_paths(), (std::set<std::string>{top + "\\f", top + "\\inner\\g"}));
  table_free(directory_enumerate_table());
}
