#include "core/src/propsys/guidlib.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/src/api/files/filefolders.h"
#include "core/src/api/unittestmanager.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace {

constexpr char kNotEnough[] = "did not have enough characters";
constexpr char kTooMany[] = "has too many characters";
constexpr char kBadChar[] = "Bad char in CGuid::StringHexToBinary";

GUID FourWords(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) {
  GUID g{};
  const std::uint32_t words[4] = {w0, w1, w2, w3};
  auto* bytes = reinterpret_cast<std::uint8_t*>(&g);
  for (int i = 0; i < 4; ++i)
    for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<std::uint8_t>(words[i] >> (8 * b));
  return g;
}

std::u16string u16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TEST(CGuidTest, FourPrefixedWordsFillDataFieldsWordByWord) {
  CGuid g;
  g.SetFromBadString("0x12345678, 0x12345678, 0x12345678, 0x12345678");
  EXPECT_EQ(g.Data1, 0x12345678u);
  EXPECT_EQ(g.Data2, 0x5678u);
  EXPECT_EQ(g.Data3, 0x1234u);
  const std::uint8_t data4[8] = {0x78, 0x56, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(std::memcmp(g.Data4, data4, 8), 0);
}

TEST(CGuidTest, StandardTextDoesNotGiveTheSameGuidBack) {
  CGuid g;
  g.SetFromBadString("DFD821E6-BB11-41BA-927C-E0E81C000922");
  EXPECT_EQ(g.Data1, 0xDFD821E6u);
  EXPECT_EQ(g.Data2, 0x41BAu);
  EXPECT_EQ(g.Data3, 0xBB11u);
  const std::uint8_t data4[8] = {0xE8, 0xE0, 0x7C, 0x92, 0x22, 0x09, 0x00, 0x1C};
  EXPECT_EQ(std::memcmp(g.Data4, data4, 8), 0);
}

TEST(CGuidTest, TextFormsAndTheirDiagnostics) {
  const GUID full = FourWords(0x0123ABCD, 0x4567EF01, 0x89ABCDEF, 0xFEDCBA98);
  const GUID prior = FourWords(0x11111111, 0x22222222, 0x33333333, 0x44444444);
  struct Case {
    const char* text;
    GUID expected;
    int badChars;
    int tooMany;
    int notEnough;
  } cases[] = {
      {"0123ABCD4567EF0189ABCDEFFEDCBA98", full, 0, 0, 0},
      {"0x0123ABCD, 0X4567ef01,0x89abcdef , 0xFEDCBA98", full, 0, 0, 0},
      {"0123_ABCD-4567 EF01,89ABCDEFFEDCBA98", full, 0, 0, 0},
      // The closing brace is still unread when the fourth word completes.
      {"{0123ABCD4567EF0189ABCDEFFEDCBA98}", full, 1, 1, 0},
      {"0123ABCD4567EF0189ABCDEFFEDCBA981", full, 0, 1, 0},
      // The incomplete fourth word is dropped; the old one stays.
      {"0123ABCD4567EF0189ABCDEFFEDCBA9", FourWords(0x0123ABCD, 0x4567EF01, 0x89ABCDEF, 0x44444444), 0, 0, 1},
      {"0123ABCD", FourWords(0x0123ABCD, 0x22222222, 0x33333333, 0x44444444), 0, 0, 1},
      {"", prior, 0, 0, 1},
      {"0123ABCD4567EF01g89ABCDEFFEDCBA98", full, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ozv_test::ReportCapture reports;
    CGuid g(prior);
    g.SetFromBadString(c.text);
    EXPECT_EQ(std::memcmp(&g, &c.expected, sizeof(GUID)), 0);
    EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, kBadChar), c.badChars);
    EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, kTooMany), c.tooMany);
    EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, kNotEnough), c.notEnough);
  }
}

class GuidLibTest : public ::testing::Test {
 protected:
  std::u16string file(const std::string& name, const std::string& bytes) {
    folder.write(name, bytes);
    return u16(folder.program() + "\\" + name);
  }
  ozv_test::TempFolder folder;
  std::unique_ptr<GUIDLib> lib{CreateGUIDLib()};
};

TEST_F(GuidLibTest, LoadsTypedEntriesWhateverTheNesting) {
  ASSERT_TRUE(lib);
  const std::u16string path = file("lib.xml",
                                   "<Root><Entry Name='loose' Value='1,2,3,4'/>"
                                   "<GUID Name='untyped' Value='0x00000001 0x00000002 0x00000003 0x00000004'/>"
                                   "<Group><GUIDType Name='foo'/>"
                                   "<Deep><GUID Name='bar' Value='12345678123456781234567812345678'/></Deep></Group>"
                                   "<GUIDType Name='other'/><GUID Name='x' Value='0000000A0000000B0000000C0000000D'/>"
                                   "<GUIDType Name='foo'/><GUID Name='baz' Value='0000000A0000000B0000000C0000000D'/>"
                                   "<guid Name='case' Value='0000000E0000000E0000000E0000000E'/>"
                                   "<GUIDType Name='R&amp;D'/>"
                                   "<GUID Name='&lt;a &#38; b&gt;' Value='00000005000000060000000700000008'/>"
                                   "</Root>");
  ASSERT_TRUE(lib->LoadLibraryA(path.c_str()));
  EXPECT_STREQ(lib->Lookup("foo", FourWords(0x12345678, 0x12345678, 0x12345678, 0x12345678)), "bar");
  // Two GUIDType elements of one name share their entries.
  EXPECT_STREQ(lib->Lookup("foo", FourWords(0xA, 0xB, 0xC, 0xD)), "baz");
  EXPECT_STREQ(lib->Lookup("other", FourWords(0xA, 0xB, 0xC, 0xD)), "x");
  EXPECT_STREQ(lib->Lookup("", FourWords(1, 2, 3, 4)), "untyped");
  // Names are read as plain text, references resolved.
  EXPECT_STREQ(lib->Lookup("R&D", FourWords(5, 6, 7, 8)), "<a & b>");
  // Element names compare case-sensitively.
  EXPECT_STREQ(lib->Lookup("foo", FourWords(0xE, 0xE, 0xE, 0xE)), "");
}

TEST_F(GuidLibTest, UnknownPairReadsEmptyAndStaysEmpty) {
  const GUID g = FourWords(9, 9, 9, 9);
  EXPECT_STREQ(lib->Lookup("nothing", g), "");
  EXPECT_STREQ(lib->Lookup("nothing", g), "");
}

TEST_F(GuidLibTest, LaterFilesAddAndReplaceNames) {
  ozv_test::ReportCapture reports;
  // Incomplete words are dropped, so "00000001 2 3 4" is the GUID 1,0,0,0.
  ASSERT_TRUE(lib->LoadLibraryA(file("a.xml",
                                     "<L><GUIDType Name='t'/><GUID Name='one' Value='00000001 2 3 4'/>"
                                     "<GUID Name='two' Value='00000002000000000000000000000000'/></L>")
                                    .c_str()));
  ASSERT_TRUE(lib->LoadLibraryA(
      file("b.xml", "<L><GUIDType Name='t'/><GUID Name='uno' Value='0x1,0x0,0x0,0x0'/></L>").c_str()));
  EXPECT_STREQ(lib->Lookup("t", FourWords(1, 0, 0, 0)), "one");
  ASSERT_TRUE(lib->LoadLibraryA(
      file("c.xml", "<L><GUIDType Name='t'/><GUID Name='uno' Value='00000001000000000000000000000000'/></L>").c_str()));
  EXPECT_STREQ(lib->Lookup("t", FourWords(1, 0, 0, 0)), "uno");
  EXPECT_STREQ(lib->Lookup("t", FourWords(2, 0, 0, 0)), "two");
  lib->Clear();
  EXPECT_STREQ(lib->Lookup("t", FourWords(1, 0, 0, 0)), "");
}

TEST_F(GuidLibTest, EntryWithoutNameOrValueEndsTheLoadKeepingEarlierEntries) {
  struct Case {
    const char* missing;
    const char* element;
  } cases[] = {
      {"Name attribute missing", "<GUID Value='00000002000000020000000200000002'/>"},
      {"Name attribute missing", "<GUID Name='' Value='00000002000000020000000200000002'/>"},
      {"Value attribute missing", "<GUID Name='late'/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    ozv_test::ReportCapture reports;
    lib->Clear();
    const std::string xml = std::string("<L><GUIDType Name='t'/><GUID Name='early' Value='00000001000000010000000100000001'/>") +
                            c.element + "<GUID Name='after' Value='00000003000000030000000300000003'/></L>";
    EXPECT_FALSE(lib->LoadLibraryA(file("bad.xml", xml).c_str()));
    EXPECT_TRUE(reports.contains(c.missing));
    EXPECT_TRUE(reports.contains("GUIDLib : Could not parse URL."));
    EXPECT_STREQ(lib->Lookup("t", FourWords(1, 1, 1, 1)), "early");
    EXPECT_STREQ(lib->Lookup("t", FourWords(3, 3, 3, 3)), "");
  }
}

TEST_F(GuidLibTest, MissingOrDamagedFileFails) {
  ozv_test::ReportCapture reports;
  EXPECT_FALSE(lib->LoadLibraryA(u16(folder.program() + "\\absent.xml").c_str()));
  EXPECT_FALSE(lib->LoadLibraryA(file("damaged.xml", "<L><GUIDType Name='t'></L>").c_str()));
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "GUIDLib : Could not parse URL."), 2);
}

}  // namespace

namespace {

// The self-test as the unit-test manager runs it from the command line,
// with the program's folder in a temporary folder.
class GuidLibSelfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(m_savedAppPath, szAppPath, sizeof m_savedAppPath);
    std::snprintf(szAppPath, sizeof szAppPath, "%s", folder.program().c_str());
    unit_test_manager_destroy();
    unittest_hooks_set([](UINT code) { s_exitCode = static_cast<int>(code); }, [] { return DWORD{0}; });
    s_exitCode = -1;
  }
  void TearDown() override {
    unit_test_manager_destroy();
    unittest_hooks_set(nullptr, nullptr);
    std::memcpy(szAppPath, m_savedAppPath, sizeof m_savedAppPath);
  }
  int run(const std::string& data) {
    if (!data.empty()) folder.write("testdata/ozv/guidlib/guidlib_test.xml", data);
    UnitTestManager* manager = GetUnitTestManager();
    manager->AddTestList("ozv,guidlib");
    manager->RunTests();
    return s_exitCode;
  }
  ozv_test::TempFolder folder;
  char m_savedAppPath[MAX_PATH];
  static inline int s_exitCode = -1;
};

TEST_F(GuidLibSelfTest, PassesWithItsTestData) {
  EXPECT_EQ(run("<GUIDLib><GUIDType Name='foo'>"
                "<GUID Name='bar' Value='0x12345678,0x12345678,0x12345678,0x12345678'/>"
                "</GUIDType></GUIDLib>"),
            0);
}

TEST_F(GuidLibSelfTest, FailsOnAnotherNameOrWithoutItsData) {
  EXPECT_EQ(run("<L><GUIDType Name='foo'/><GUID Name='baz' Value='12345678123456781234567812345678'/></L>"), 4);
  unit_test_manager_destroy();
  ozv_test::ReportCapture reports;
  std::filesystem::remove_all(folder.path() / "testdata");
  EXPECT_EQ(run(""), 4);
  EXPECT_TRUE(reports.contains("GUIDLib : Could not parse URL."));
}

}  // namespace
