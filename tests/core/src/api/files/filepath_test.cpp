#include "core/src/api/files/filepath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/languagestrings.h"
#include "core/src/platform/shell/paths.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace {

std::string qualify(const char* name, int type) {
  char buf[260];
  if (file_path_qualify(buf, sizeof buf, name, type) != 0) return "<fail>";
  return buf;
}

}  // namespace

TEST(FilePath, QualifyAddsTheExtensionUnlessTheNameHasIt) {
  struct Case {
    const char* name;
    int type;
    const char* result;
  } cases[] = {
      {"scenery\\a", TYPE_BGL, "scenery\\a.BGL"},
      {"scenery\\a.bgl", TYPE_BGL, "scenery\\a.bgl"},
      {".bgl", TYPE_BGL, ".bgl.BGL"},  // not longer than the extension
      {"x", TYPE_ALL, "x"},
      {"x", TYPE_FOLDER, "x"},
      {"\\x\\y", TYPE_NONE, "x\\y"},
      {"\\\\srv\\share\\y", TYPE_NONE, "\\\\srv\\share\\y"},
      {"a\\.\\b\\..\\c", TYPE_NONE, "a\\c"},
      {"\\..\\a", TYPE_NONE, "a"},
      {"..\\sound\\x", TYPE_NONE, "..\\sound\\x"},
      {"\\\\srv\\share\\..\\y", TYPE_NONE, "\\\\srv\\share\\y"},
      {"C:\\a\\..\\b", TYPE_NONE, "C:\\b"},
  };
  for (const Case& c : cases) EXPECT_EQ(qualify(c.name, c.type), c.result) << c.name;
}

TEST(FilePath, QualifyRefusesWhatDoesNotFit) {
  ozv_test::ReportCapture reports;
  EXPECT_EQ(qualify(std::string(259, 'a').c_str(), TYPE_NONE), std::string(259, 'a'));
  EXPECT_EQ(qualify(std::string(260, 'a').c_str(), TYPE_NONE), "<fail>");
  EXPECT_TRUE(reports.contains("Failed to canonicalize into output buffer!"));
  EXPECT_EQ(qualify(std::string(257, 'a').c_str(), TYPE_BGL), "<fail>");
  EXPECT_TRUE(reports.contains("Failed to append extension to filename"));
  EXPECT_TRUE(reports.contains("Failed to generate file name:\n("));
  char small[100];
  EXPECT_EQ(file_path_qualify(small, sizeof small, "a", TYPE_NONE), -1);
  EXPECT_TRUE(reports.contains("Output buffer too small for canonicalization!"));
  EXPECT_EQ(file_path_qualify(small, 260, nullptr, TYPE_NONE), -1);
}

TEST(FilePath, DoubledBackslashInsideANameIsReportedButReturned) {
  ozv_test::ReportCapture reports;
  char buf[260];
  EXPECT_EQ(Real_GenerateFileName(buf, sizeof buf, "a\\\\b", TYPE_TXT), 0);
  EXPECT_STREQ(buf, "a\\\\b.TXT");
  EXPECT_TRUE(reports.contains("Invalid file name: 'a\\\\b.TXT'"));
  reports.clear();
  EXPECT_EQ(Real_GenerateFileName(buf, sizeof buf, "\\\\srv\\x", TYPE_TXT), 0);
  EXPECT_EQ(reports.assertions(), 0);
}

TEST(FilePath, SplitGivesDriveOrServerFolderNameAndType) {
  file_types_free();
  struct Case {
    const char* path;
    const char* drive;
    const char* folder;
    const char* name;
    int type;
  } cases[] = {
      {"\\\\srv\\share\\dir\\f.txt", "\\\\srv", "\\share\\dir\\", "f", TYPE_TXT},
      {"C:\\dir\\f.bgl", "C:", "\\dir\\", "f", TYPE_BGL},
      {"dir/sub/f.tar.xml", "", "dir/sub/", "f.tar", TYPE_XML},
      {"noext", "", "", "noext", -7},
      {"dir.d\\noext", "", "dir.d\\", "noext", -7},
      {"f.abc", "", "", "f", 73},
  };
  for (const Case& c : cases) {
    char d[260], f[260], n[260];
    int type = -7;
    ASSERT_EQ(file_path_split(c.path, d, sizeof d, f, sizeof f, n, sizeof n, &type), 0) << c.path;
    EXPECT_STREQ(d, c.drive) << c.path;
    EXPECT_STREQ(f, c.folder) << c.path;
    EXPECT_STREQ(n, c.name) << c.path;
    EXPECT_EQ(type, c.type) << c.path;
  }
  file_types_free();
  char n[4];
  EXPECT_EQ(file_path_split("abcdef", nullptr, 0, nullptr, 0, n, sizeof n, nullptr), -1);
  EXPECT_EQ(file_path_split(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr), -1);
}

TEST(FilePath, MakeJoinsPartsWithSingleBackslashes) {
  struct Case {
    const char* drive;
    const char* folder;
    const char* name;
    const char* result;
  } cases[] = {
      {"C", "dir", "f.txt", "C:\\dir\\f.txt"},
      {"C:\\", "\\dir\\", "f.txt", "C:\\dir\\f.txt"},
      {"", "dir\\", "\\f.txt", "dir\\f.txt"},
      {"", "", "f.txt", "f.txt"},
      {nullptr, "dir", nullptr, "dir"},
      {"", "dir", "\\\\srv\\share\\f", "\\\\srv\\share\\f"},  // absolute: resolved or kept
      {"", "dir", "D:\\x", "D:\\x"},
  };
  for (const Case& c : cases) {
    char buf[260];
    ASSERT_EQ(file_path_make(buf, c.drive, c.folder, c.name, sizeof buf), 0) << c.result;
    EXPECT_STREQ(buf, c.result);
  }
  char small[4];
  EXPECT_EQ(file_path_make(small, "", "dir", "file", sizeof small), -1);
  EXPECT_EQ(file_path_make(nullptr, "", "dir", "file", 10), -1);
  char buf[260];
  EXPECT_EQ(file_path_make(buf, "", std::string(200, 'd').c_str(), std::string(100, 'n').c_str(), sizeof buf), -1);
}

TEST(FilePath, MakeTakesFolderAndNameAsStringIds) {
  language_strings_free();
  const char data[] = "Z z\nA Sound\nB bell.wav\n";
  language_strings().ParseStringTableText(data, sizeof data - 1);
  char buf[260];
  EXPECT_EQ(file_path_make(buf, "", reinterpret_cast<const char*>(1), reinterpret_cast<const char*>(2), sizeof buf), 0);
  EXPECT_STREQ(buf, "Sound\\bell.wav");
  language_strings_free();
}

TEST(FilePath, NormalizeGivesTheLengthOfTheFullPath) {
  ozv_test::TempFolder folder(true);
  std::string cwd;
  ASSERT_TRUE(plat::shell::current_directory(cwd));
  int length = 0;
  EXPECT_EQ(file_path_normalize("sub\\name.x", TYPE_BGL, &length), 0);
  // The current folder, the folder and the name with the type's extension,
  // the leading backslash dropped as qualification does.
  EXPECT_EQ(length, static_cast<int>((cwd + "\\sub\\name.BGL").size()) - 1);
  EXPECT_EQ(file_path_normalize("C:\\a\\b", TYPE_BGL, &length), 0);
  EXPECT_EQ(length, 10);
  ozv_test::ReportCapture reports;
  EXPECT_EQ(file_path_normalize(std::string(300, 'a').c_str(), TYPE_NONE, &length), -1);
  EXPECT_EQ(length, -1);
}

TEST(FilePath, ValidateRefusesOrReplacesReservedCharacters) {
  char colon[] = "a:b";
  EXPECT_EQ(file_name_validate(colon, 3, 0), -1);
  EXPECT_STREQ(colon, "a:b");
  EXPECT_EQ(file_name_validate(colon, 3, 1), 0);
  EXPECT_STREQ(colon, "a b");
  char all[] = "\"*/:<>?\\|";
  EXPECT_EQ(file_name_validate(all, 9, 1), 0);
  EXPECT_STREQ(all, "         ");
  char late[] = "ok?";
  EXPECT_EQ(file_name_validate(late, 2, 0), 0);  // beyond the count
  char empty[] = "";
  EXPECT_EQ(file_name_validate(empty, 5, 1), -1);
}

TEST(FilePath, JoinAndStrictJoin) {
  struct Case {
    const char* first;
    const char* second;
    const char* joined;
    const char* strict;  // null: throws
  } cases[] = {
      {"a", "b", "a\\b", "a\\b"},
      {"a\\", "b", "a\\\\b", "a\\b"},
      {"", "b", "b", "b"},
      {"a", "", "a", "a"},
      {"a", "\\b", "\\b", nullptr},
      {"\\", "\\b", "\\b", "\\b"},
  };
  for (const Case& c : cases) {
    std::string out;
    path_join(out, c.first, c.second);
    EXPECT_EQ(out, c.joined) << c.first << " + " << c.second;
    if (c.strict) {
      path_join_strict(out, c.first, c.second);
      EXPECT_EQ(out, c.strict) << c.first << " + " << c.second;
    } else {
      try {
        path_join_strict(out, c.first, c.second);
        ADD_FAILURE() << "no exception";
      } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), c.second);
      }
    }
  }
}

TEST(FilePath, FixCaseTakesTheSpellingOnDisk) {
  ozv_test::TempFolder folder;
  folder.write("Scenery/World/Objects.BGL", "x");
  plat::shell::path_cache_clear();
  const std::string base = folder.program();
  std::string out;
  path_fix_case(out, base + "\\scenery\\WORLD\\objects.bgl");
  EXPECT_EQ(out, base + "\\Scenery\\World\\Objects.BGL");
  path_fix_case(out, base + "/scenery/missing/x");
  EXPECT_EQ(out, base + "\\Scenery\\missing\\x");
  path_fix_case(out, "c:\\Windows");
  EXPECT_EQ(out, "C:\\Windows");
  path_fix_case(out, "\\\\srv\\share\\x");
  EXPECT_EQ(out, "\\\\srv\\share\\x");
}

TEST(FilePath, NaturalOrderKeepsNumbersByValueAndIgnoresCase) {
  struct Case {
    const char* a;
    const char* b;
    int order;  // -1 a first, 0 equivalent, 1 b first
  } cases[] = {
      {"file2", "file10", -1}, {"10", "abc", -1},  {"", "", 0},         {"", "a", -1},
      {"a", "", 1},            {"Ab", "ab", 0},    {"Ab", "ac", -1},    {"file007", "file7", 0},
      {"x9y", "x10a", -1},     {"a1", "ab", -1},   {"99999999999999999999999", "100000000000000000000000", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name_less_natural(c.a, c.b), c.order < 0) << c.a << " < " << c.b;
    EXPECT_EQ(name_less_natural(c.b, c.a), c.order > 0) << c.b << " < " << c.a;
  }
}

TEST(FilePath, NaturalOrderIsAStrictWeakOrder) {
  // Names whose first letters differ only in case used to be equal while the
  // rest decided between others: a sort could then run off its range.
  const std::vector<std::string> names = {"", "a", "A", "Ab", "ab", "ac", "AC", "b", "file1", "File2", "file10",
                                          "FILE010", "1", "01", "2", "10", "x1y", "x01y", "x1Y", "_", "~"};
  auto lt = [](const std::string& a, const std::string& b) { return name_less_natural(a, b); };
  for (const auto& a : names) {
    EXPECT_FALSE(lt(a, a)) << a;
    for (const auto& b : names) {
      if (lt(a, b)) {
        EXPECT_FALSE(lt(b, a)) << a << " " << b;
      }
      for (const auto& c : names) {
        if (lt(a, b) && lt(b, c)) {
          EXPECT_TRUE(lt(a, c)) << a << " " << b << " " << c;
        }
        const bool eqAB = !lt(a, b) && !lt(b, a), eqBC = !lt(b, c) && !lt(c, b);
        if (eqAB && eqBC) {
          EXPECT_TRUE(!lt(a, c) && !lt(c, a)) << a << " " << b << " " << c;
        }
      }
    }
  }
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end(), lt);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), lt));
}

TEST(FilePath, ResolveCopiesServerPathsAndKeepsUnresolvedOnes) {
  char buf[260];
  EXPECT_TRUE(file_path_resolve(buf, "\\\\srv\\x", sizeof buf));
  EXPECT_STREQ(buf, "\\\\srv\\x");
  EXPECT_FALSE(file_path_resolve(buf, "C:\\x", sizeof buf));
  EXPECT_STREQ(buf, "C:\\x");

  file_path_resolver_set([](const char* path, std::string& real) {
    real = std::string("\\root\\") + path;
    return true;
  });
  EXPECT_TRUE(file_path_resolve(buf, "a\\b", sizeof buf));
  EXPECT_STREQ(buf, "\\root\\a\\b");
  file_path_resolver_set(nullptr);
}
