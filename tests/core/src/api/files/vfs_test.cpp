#include "core/src/api/files/vfs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/api/artassetreload.h"
#include "core/src/api/files/filepath.h"
#include "tests/core/src/api/file_fixture.h"

namespace {

using ozv_test::program_path;
using ozv_test::TempFolder;
using VFS::FileInfo;
using VFS::FileInfoList;

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string read(IStream* s) {
  char buf[64];
  ULONG n = 0;
  s->Read(buf, sizeof buf, &n);
  return std::string(buf, n);
}

std::vector<std::string> paths(const FileInfoList& list) {
  std::vector<std::string> out;
  for (const FileInfo& e : list) out.push_back(e.m_path);
  return out;
}

// Two folder sources "a" and "b" under one temporary folder.
class VfsTest : public ::testing::Test {
 protected:
  VfsTest() : a(program_path(t, "A").c_str(), 1), b(program_path(t, "B").c_str(), 2) {
    t.mkdir("A");
    t.mkdir("B");
    stack.AddSource(&a);
    stack.AddSource(&b);
  }
  TempFolder t;
  VFS::FileSourceFS a, b;
  VFS::FileSourceStack stack;
};

TEST_F(VfsTest, PathsUnderARootBecomeRelativeToIt) {
  struct Case {
    std::string path;
    bool under;
    std::string relative;
  } cases[] = {
      {program_path(t, "B\\x\\Y.bgl"), true, "x\\y.bgl"},
      {program_path(t, "b"), true, ""},
      {program_path(t, "A\\.\\s\\..\\z.bgl"), true, "z.bgl"},
      {program_path(t, "C\\z.bgl"), false, lower(program_path(t, "C\\z.bgl"))},
      // A root's text inside the path, or a longer name, is not the root.
      {program_path(t, "C") + "\\" + program_path(t, "B\\x.bgl").substr(1), false, ""},
      {program_path(t, "Bc\\d.bgl"), false, lower(program_path(t, "Bc\\d.bgl"))},
      {program_path(t, "A\\..\\C\\z.bgl"), false, lower(program_path(t, "C\\z.bgl"))},
  };
  for (const Case& c : cases) {
    std::string rel;
    EXPECT_EQ(stack.MakeRelative(c.path.c_str(), rel), c.under) << c.path;
    if (!c.relative.empty() || c.under) {
      EXPECT_EQ(rel, c.relative) << c.path;
    }
  }
}

TEST_F(VfsTest, TheFirstSourceThatHasTheFileAnswers) {
  t.write("A/x/y.bgl", "from a");
  t.write("B/x/y.bgl", "from b");
  t.write("B/x/only_b.bgl", "b only");
  bool noBuffer = true;
  IStream* s = stack.CreateStream(program_path(t, "B\\X\\Y.BGL").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr, &noBuffer);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(noBuffer);
  EXPECT_EQ(read(s), "from a");
  s->Release();
  s = stack.CreateStream(program_path(t, "A\\x\\only_b.bgl").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(read(s), "b only");
  s->Release();
  EXPECT_EQ(stack.CreateStream(program_path(t, "C\\x\\y.bgl").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                               nullptr, nullptr),
            nullptr);
  // Folders are not opened, and nothing is created.
  EXPECT_EQ(stack.CreateStream(program_path(t, "A\\x").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr,
                               nullptr),
            nullptr);
  EXPECT_EQ(stack.CreateStream(program_path(t, "A\\new.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                               nullptr, nullptr),
            nullptr);
  EXPECT_FALSE(std::filesystem::exists(t.path() / "A" / "new.txt"));
}

TEST_F(VfsTest, ListingsMergeOnePathPerNameAndFoldersWin) {
  t.write("A/x/y.bgl", "a");
  t.write("B/x/y.bgl", "b");
  t.write("A/x/d", "file in a");
  t.mkdir("B/x/d");
  t.write("B/x/Z.bgl", "b");
  FileInfoList list;
  ASSERT_TRUE(stack.FindFiles(program_path(t, "A\\x").c_str(), list, VFS::FIND_ALL));
  ASSERT_EQ(paths(list), (std::vector<std::string>{"x\\d", "x\\y.bgl", "x\\Z.bgl"}));
  EXPECT_TRUE(list[0].IsDir());
  EXPECT_EQ(list[0].m_pSource, &b);
  EXPECT_EQ(list[1].m_pSource, &a);
  EXPECT_EQ(list[2].GetName(), "Z.bgl");
}

TEST_F(VfsTest, PatternsSelectItemsOfOneFolder) {
  for (const char* n : {"A/x/b.bgl", "A/x/C.BGL", "A/x/a.bgl", "A/x/t.txt", "A/x/sub.d/in.bgl"}) t.write(n, "x");
  t.mkdir("A/empty");
  struct Case {
    const char* pattern;
    bool ran;
    std::vector<std::string> paths;
  } cases[] = {
      {"x\\*.bgl", true, {"x\\a.bgl", "x\\b.bgl", "x\\C.BGL"}},
      {"x\\b.bgl", true, {"x\\b.bgl"}},
      {"x", true, {"x\\a.bgl", "x\\b.bgl", "x\\C.BGL", "x\\sub.d", "x\\t.txt"}},
      {"x\\sub.d", true, {"x\\sub.d\\in.bgl"}},
      {"x\\*.*", true, {"x\\a.bgl", "x\\b.bgl", "x\\C.BGL", "x\\sub.d", "x\\t.txt"}},
      {"empty\\*.bgl", true, {}},
      {"missing\\*.bgl", false, {}},
      {"..\\B", false, {}},
  };
  for (const Case& c : cases) {
    FileInfoList list;
    EXPECT_EQ(a.FindFiles(c.pattern, list, VFS::FIND_ALL), c.ran) << c.pattern;
    EXPECT_EQ(paths(list), c.paths) << c.pattern;
  }
  FileInfoList folders;
  EXPECT_TRUE(a.FindFiles("x", folders, VFS::FIND_FOLDERS));
  EXPECT_EQ(paths(folders), std::vector<std::string>{"x\\sub.d"});
}

TEST_F(VfsTest, FolderSourceNeverReachesPastItsRoot) {
  t.write("secret.txt", "no");
  EXPECT_EQ(a.GetFileInfo("..\\secret.txt").m_kind, FileInfo::KIND_MISSING);
  EXPECT_EQ(a.FileAttributes("x\\..\\..\\secret.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(a.CreateStream("..\\secret.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr, nullptr), nullptr);
}

TEST_F(VfsTest, EntriesSizesAndAttributesComeFromTheSources) {
  t.write("B/f.dat", "12345");
  EXPECT_EQ(stack.GetFileInfo(program_path(t, "A\\f.dat").c_str()).m_kind, FileInfo::KIND_FILE);
  EXPECT_EQ(stack.GetFileInfo(program_path(t, "A").c_str()).m_kind, FileInfo::KIND_FOLDER);
  EXPECT_EQ(stack.GetFileInfo(program_path(t, "C\\f.dat").c_str()).m_kind, FileInfo::KIND_MISSING);
  EXPECT_EQ(stack.GetFileSize("f.dat"), 5u);
  EXPECT_EQ(stack.GetFileSize("none.dat"), 0u);
  // Outside every root the file system answers directly.
  t.write("C/z.bgl", "z");
  EXPECT_NE(stack.FileAttributes(program_path(t, "C\\z.bgl").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(stack.FileAttributes(program_path(t, "C\\none").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(VfsTest, WalksReportOneFolderBeforeItsSubFolders) {
  for (const char* n : {"A/w/f1", "A/w/s1/g1", "A/w/s1/g2", "A/w/s2/h1", "A/w/s1/deep/k"}) t.write(n, "x");
  struct Case {
    DWORD flags;
    std::vector<std::string> paths;
  } cases[] = {
      {8, {"w\\f1", "w\\s1\\g1", "w\\s1\\g2", "w\\s2\\h1", "w\\s1\\deep\\k"}},
      {9,
       {"w\\f1", "w\\s1", "w\\s2", "w\\s1\\deep", "w\\s1\\g1", "w\\s1\\g2", "w\\s2\\h1", "w\\s1\\deep\\k"}},
      {0, {"w\\f1"}},
      {1 | 4, {"w\\s1", "w\\s2"}},
  };
  for (const Case& c : cases) {
    VFS::FolderWalker walk(&a, "w", c.flags);
    std::vector<std::string> got;
    while (!walk.m_results.empty()) {
      got.push_back(walk.m_results.front().m_path);
      walk.m_results.pop_front();
      if (walk.m_results.empty()) walk.Next();
    }
    EXPECT_EQ(got, c.paths) << c.flags;
  }
  VFS::FolderWalker none(&a, "w\\f1", 9);
  EXPECT_TRUE(none.m_results.empty());
}

// A source that records when it is deleted.
class TracingSource : public VFS::FileSourceFS {
 public:
  TracingSource(const char* root, std::vector<int>* deleted, int id)
      : FileSourceFS(root, id), m_deleted(deleted) {}
  ~TracingSource() override { m_deleted->push_back(Value()); }

 private:
  std::vector<int>* m_deleted;
};

TEST(VfsGlobalTest, RealPathsAndShutdownGoThroughTheProgramsStack) {
  TempFolder t;
  t.write("Content/Scenery/World.BGL", "w");
  std::vector<int> deleted;
  VFS::FileSourceStack& stack = VFS::GetFileSourceStack();
  stack.AddSource(new TracingSource(program_path(t, "Content").c_str(), &deleted, 1));
  stack.AddSource(new TracingSource(program_path(t, "Other").c_str(), &deleted, 2));
  std::string real;
  EXPECT_TRUE(VFS::GetRealPath(program_path(t, "content\\scenery\\world.bgl").c_str(), real));
  EXPECT_EQ(real, program_path(t, "Content\\Scenery\\World.BGL"));
  char buf[MAX_PATH];
  vfs_path_resolver_install();
  EXPECT_TRUE(file_path_resolve(buf, program_path(t, "CONTENT\\scenery\\world.bgl").c_str(), sizeof buf));
  EXPECT_EQ(std::string(buf), real);
  EXPECT_FALSE(VFS::GetRealPath(program_path(t, "content\\none.bgl").c_str(), real));
  EXPECT_EQ(real, program_path(t, "content\\none.bgl"));
  EXPECT_NE(file_get_attributes(program_path(t, "content\\scenery").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  IStream* s = vfs_file_open(program_path(t, "content\\scenery\\world.bgl").c_str(), nullptr, 0, nullptr);
  ASSERT_NE(s, nullptr);
  s->Release();

  art_asset_reload_list_get();
  file_system_shutdown();
  EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
  EXPECT_EQ(stack.SourceCount(), 0);
}

}  // namespace
