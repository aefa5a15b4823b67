#include "core/src/api/files/apifile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/api/files/cabfile.h"
#include "core/src/api/files/filecache.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/files/memstream.h"
#include "core/src/platform/sys/apc.h"
#include "core/src/platform/sys/sync.h"
#include "tests/core/src/api/file_fixture.h"
#include "tests/core/src/api/files/mrci_encoder.h"
#include "tests/core/src/api/files/test_streams.h"
#include "tests/core/src/platform/cab/cab_writer.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::CabWriter;
using ozv_test::program_path;
using ozv_test::read_all;
using ozv_test::ReportCapture;
using ozv_test::TempFolder;

std::string read_stream(IStream* s) {
  std::string out;
  char buf[4096];
  ULONG n = 0;
  while (SUCCEEDED(s->Read(buf, sizeof buf, &n)) && n > 0) out.append(buf, n);
  return out;
}

ULONGLONG position(IStream* s) {
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  ULARGE_INTEGER at{};
  s->Seek(zero, STREAM_SEEK_CUR, &at);
  return at.QuadPart;
}

std::string compressed_bgl(const std::string& payload) {
  std::string file(128, '\0');
  for (int i = 0; i < 128; ++i) file[i] = static_cast<char>(i * 7);
  CabWriter::set32(file, 0, 0x01020304);
  CabWriter::set32(file, 118, 0);
  CabWriter::set32(file, 122, 0x80000001);
  CabWriter::put32(file, 0xABCDEF01);
  CabWriter::put32(file, static_cast<DWORD>(payload.size()));
  file.append(12, '\0');
  std::vector<std::uint8_t> data(payload.begin(), payload.end());
  std::vector<std::uint8_t> block = ozv_test::mrci_compress(data, true);
  file.append(block.begin(), block.end());
  return file;
}

class FileApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_api_services_install();
    cab_file_init();
    FileCacheFlush();
  }
  void TearDown() override {
    FileCacheFlush();
    cab_file_deinit();
  }
  std::string p(const std::string& name) const { return program_path(t, name); }
  TempFolder t;
};

TEST_F(FileApiTest, ReadKindsFallBackToCabinetsExceptForCabinets) {
  t.write("pack.CAB", CabWriter::build({{"X.TXT", "text in cab"}, {"X.CAB", "inner cab"}}));
  IStream* s = nullptr;
  EXPECT_EQ(file_open(&s, p("pack\\x").c_str(), TYPE_CAB, OPEN_READ, nullptr), -1);
  EXPECT_EQ(s, nullptr);
  ASSERT_EQ(file_open(&s, p("pack\\x").c_str(), TYPE_TXT, OPEN_READ, nullptr), 0);
  EXPECT_EQ(read_stream(s), "text in cab");
  s->Release();
  // Writes never look into cabinets.
  EXPECT_EQ(file_open(&s, p("pack\\x").c_str(), TYPE_TXT, OPEN_WRITE, nullptr), -1);
  EXPECT_EQ(file_exist(p("pack\\x").c_str(), TYPE_TXT), ERR_NONE);
  EXPECT_EQ(file_exist(p("pack\\y").c_str(), TYPE_TXT), -1);
}

TEST_F(FileApiTest, OpenKindsReadWriteAndAppend) {
  t.write("f.txt", "0123456789");
  struct Case {
    int kind;
    bool opens;
    const char* write;
    const char* after;  // the file once the stream is gone
  } cases[] = {
      {OPEN_READ, true, nullptr, "0123456789"},
      {OPEN_READ_RANDOM, true, nullptr, "0123456789"},
      {OPEN_READ_SEQUENTIAL, true, nullptr, "0123456789"},
      {OPEN_READ_UNBUFFERED, true, nullptr, "0123456789"},
      {OPEN_READ_OVERLAPPED, true, nullptr, "0123456789"},
      {OPEN_READ_WRITE, true, "ab", "ab23456789"},
      {OPEN_WRITE, true, "XY", "XY23456789"},
      {OPEN_APPEND, true, "++", "XY23456789++"},
      {8, false, nullptr, "XY23456789++"},
      {-1, false, nullptr, "XY23456789++"},
  };
  for (const Case& c : cases) {
    IStream* s = nullptr;
    ASSERT_EQ(file_open(&s, p("f").c_str(), TYPE_TXT, c.kind, nullptr), c.opens ? 0 : -1) << c.kind;
    if (!s) continue;
    if (c.write) {
      ULONG n = 0;
      EXPECT_EQ(s->Write(c.write, 2, &n), S_OK) << c.kind;
    } else {
      EXPECT_EQ(position(s), 0u) << c.kind;
      EXPECT_EQ(read_stream(s).substr(0, 10), "0123456789") << c.kind;
      ULONG n = 0;
      EXPECT_TRUE(FAILED(s->Write("z", 1, &n))) << c.kind;
    }
    s->Release();
    EXPECT_EQ(read_all(t.path() / "f.txt"), c.after) << c.kind;
  }
}

TEST_F(FileApiTest, AppendCreatesAMissingFileAtPositionZero) {
  IStream* s = nullptr;
  ASSERT_EQ(file_open(&s, p("log").c_str(), TYPE_TXT, OPEN_APPEND, nullptr), 0);
  EXPECT_EQ(position(s), 0u);
  ULONG n = 0;
  s->Write("one", 3, &n);
  s->Release();
  ASSERT_EQ(file_open(&s, p("log").c_str(), TYPE_TXT, OPEN_APPEND, nullptr), 0);
  EXPECT_EQ(position(s), 3u);
  s->Release();
}

TEST_F(FileApiTest, EmptyFilesOpenWithAWarning) {
  t.write("empty.txt", "");
  ReportCapture reports;
  IStream* s = nullptr;
  ASSERT_EQ(file_open(&s, p("empty.txt").c_str(), TYPE_TXT, OPEN_READ, nullptr), 0);
  EXPECT_TRUE(reports.contains("WARNING: zero length file:"));
  char c;
  ULONG n = 1;
  EXPECT_EQ(s->Read(&c, 1, &n), MEMSTREAM_AT_END);
  s->Release();
  EXPECT_EQ(file_open(&s, p("missing").c_str(), TYPE_TXT, OPEN_READ, nullptr), -1);
}

TEST_F(FileApiTest, SceneryFilesAreCachedOnlyWhenUnpackedOrExtracted) {
  const std::string plain(300, 'p');
  t.write("plain.bgl", plain);
  std::string payload;
  for (int i = 0; i < 2000; ++i) payload += static_cast<char>("airport runway taxiway "[i % 23] + (i % 97 == 0));
  t.write("zip.bgl", compressed_bgl(payload));
  t.write("world.CAB", CabWriter::build({{"INCAB.BGL", "cabinet scenery"}}));
  struct Case {
    const char* name;
    int cachedAfter;
    std::size_t size;
  } cases[] = {{"plain", 0, 300}, {"zip", 1, 128 + 2000}, {"world\\incab", 2, 15}};
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {
      IStream* s = nullptr;
      ASSERT_EQ(file_open(&s, p(c.name).c_str(), TYPE_BGL, OPEN_READ, nullptr), 0) << c.name;
      EXPECT_EQ(position(s), 0u) << c.name;
      EXPECT_EQ(read_stream(s).size(), c.size) << c.name;
      s->Release();
      EXPECT_EQ(FileCacheCount(), c.cachedAfter) << c.name;
    }
  }
}

TEST_F(FileApiTest, SearchesSkipDotsAndReportFoldersAsTypeMinusTwo) {
  t.write("s/a.bgl", "aa");
  t.write("s/B.TXT", "b");
  t.mkdir("s/sub");
  FILE_SEARCH* search = nullptr;
  ASSERT_EQ(file_find_open(&search, p("s").c_str(), nullptr, TYPE_ALL), 0);
  std::set<std::string> seen;
  FILE_FIND_ENTRY e;
  while (file_find_next(search, &e) == 0) {
    seen.insert(e.file_name);
    if (std::string(e.file_name) == "sub") {
      EXPECT_EQ(e.file_type, TYPE_FOLDER);
    }
    if (std::string(e.file_name) == "a") {
      EXPECT_EQ(e.file_type, TYPE_BGL);
      EXPECT_EQ(e.size_low, 2u);
      EXPECT_EQ(e.writable, 1u);
      EXPECT_GE(e.utc_time[0], 2020);
    }
  }
  EXPECT_EQ(seen, (std::set<std::string>{"a", "B", "sub"}));
  EXPECT_EQ(file_find_close(&search), 0);
  EXPECT_EQ(search, nullptr);

  ASSERT_EQ(file_find_open(&search, p("s").c_str(), "*", TYPE_BGL), 0);
  ASSERT_EQ(file_find_next(search, &e), 0);
  EXPECT_STREQ(e.file_name, "a");
  EXPECT_EQ(file_find_next(search, &e), -1);
  file_find_close(&search);
  EXPECT_EQ(file_find_open(&search, p("none").c_str(), nullptr, TYPE_ALL), -1);
}

TEST_F(FileApiTest, SearchesReachThroughTheVirtualFileSystemAndCabinets) {
  t.write("content/scenery/one.bgl", "1");
  t.write("content/scenery/Two.bgl", "22");
  t.write("content/scenery/three.txt", "3");
  auto* source = new VFS::FileSourceFS(p("content").c_str(), 0);
  VFS::GetFileSourceStack().AddSource(source);
  FILE_SEARCH* search = nullptr;
  ASSERT_EQ(file_find_open(&search, p("content\\scenery").c_str(), "*", TYPE_BGL), 0);
  std::vector<std::string> names;
  FILE_FIND_ENTRY e;
  while (file_find_next(search, &e) == 0) {
    names.push_back(e.file_name);
    EXPECT_EQ(e.writable, 0u);  // read-only through the virtual file system
  }
  file_find_close(&search);
  VFS::GetFileSourceStack().RemoveSource(source);
  delete source;
  EXPECT_EQ(names, (std::vector<std::string>{"one", "Two"}));

  t.write("tex.CAB", CabWriter::build({{"A.BMP", "a"}, {"B.BMP", "bb"}, {"C.DDS", "c"}}));
  ASSERT_EQ(file_find_open(&search, p("tex").c_str(), "*", TYPE_BMP), 0);
  names.clear();
  while (file_find_next(search, &e) == 0) names.push_back(e.file_name);
  file_find_close(&search);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
}

TEST_F(FileApiTest, CopyExtractsFromCabinetsAndFailedCopiesKeepTheTarget) {
  t.write("pack.CAB", CabWriter::build({{"DATA.TXT", "packed data"}}));
  t.write("plain.txt", "plain data");
  EXPECT_EQ(file_copy(p("out1").c_str(), TYPE_TXT, p("pack\\data").c_str(), TYPE_TXT, nullptr), 0);
  EXPECT_EQ(read_all(t.path() / "out1.TXT"), "packed data");
  EXPECT_EQ(file_copy(p("out2.txt").c_str(), 0, p("plain.txt").c_str(), 0, nullptr), 0);
  EXPECT_EQ(read_all(t.path() / "out2.txt"), "plain data");
  EXPECT_NE(file_copy(p("out2.txt").c_str(), 0, p("nothing.txt").c_str(), 0, nullptr), 0);
  EXPECT_EQ(read_all(t.path() / "out2.txt"), "plain data");
}

TEST_F(FileApiTest, ReplaceKeepsTheReadOnlyFlagAndTheOldFileOnFailure) {
  t.write("state.BIN", "old");
  t.write("state.tmp.BIN", "new");
  ASSERT_EQ(file_set_attributes(ATTR_READONLY, p("state.BIN").c_str()), 0);
  EXPECT_EQ(file_replace(p("state").c_str(), nullptr, p("state.tmp").c_str(), nullptr), 0);
  EXPECT_EQ(read_all(t.path() / "state.BIN"), "new");
  EXPECT_FALSE(std::filesystem::exists(t.path() / "state.tmp.BIN"));
  DWORD flags = 0;
  ASSERT_EQ(file_attributes_get(&flags, 0, p("state.BIN").c_str()), 0);
  EXPECT_TRUE(flags & ATTR_READONLY);

  ReportCapture reports;
  EXPECT_EQ(file_replace(p("state").c_str(), nullptr, p("missing.tmp").c_str(), nullptr), -1);
  EXPECT_TRUE(reports.contains("Failed to rename temp file"));
  EXPECT_EQ(read_all(t.path() / "state.BIN"), "new");
  ASSERT_EQ(file_attributes_get(&flags, 0, p("state.BIN").c_str()), 0);
  EXPECT_TRUE(flags & ATTR_READONLY);
}

TEST_F(FileApiTest, AttributesDeleteAndRename) {
  t.write("a.txt", "a");
  t.mkdir("dir");
  DWORD flags = 0;
  EXPECT_EQ(file_attributes_get(&flags, TYPE_FOLDER, p("dir").c_str()), 0);
  EXPECT_TRUE(flags & ATTR_FOLDER);
  EXPECT_EQ(file_attributes_get(&flags, TYPE_FOLDER, p("a.txt").c_str()), -1);
  EXPECT_EQ(file_rename(p("b").c_str(), TYPE_TXT, p("a.txt").c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(t.path() / "b.TXT"));
  EXPECT_EQ(file_delete(p("b").c_str(), TYPE_TXT), 0);
  EXPECT_EQ(file_delete(p("b").c_str(), TYPE_TXT), -1);

  t.write("pack.CAB", CabWriter::build({{"IN.TXT", "x"}}));
  ReportCapture reports;
  EXPECT_EQ(file_delete(p("pack\\in").c_str(), TYPE_TXT), -1);
  EXPECT_EQ(file_set_attributes(ATTR_NORMAL, p("pack\\in.txt").c_str()), -1);
  EXPECT_TRUE(reports.contains("attempt to delete file in a CAB"));
  EXPECT_TRUE(reports.contains("attempt to set attributes in a CAB"));
  EXPECT_EQ(file_attributes_get(&flags, TYPE_TXT, p("pack\\in").c_str()), 0);
  EXPECT_TRUE(flags & ATTR_READONLY);
}

TEST_F(FileApiTest, WholeFilesLoadWithATerminatingZero) {
  t.write("zero.txt", "");
  t.write("text.txt", "hello");
  struct Case {
    const char* name;
    DWORD size;
  } cases[] = {{"zero.txt", 0}, {"text.txt", 5}};
  for (const Case& c : cases) {
    void* data = nullptr;
    DWORD size = 99;
    ASSERT_EQ(file_load_raw_file(p(c.name).c_str(), &data, &size), 0);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(static_cast<char*>(data)[size], '\0');
    memory_free(&data);
    Buffer b;
    ASSERT_EQ(file_load_raw_file_to_buffer(p(c.name).c_str(), b), 0);
    EXPECT_EQ(b.m_cbLength, c.size);
  }
  ReportCapture reports;
  void* data = nullptr;
  DWORD size = 0;
  EXPECT_EQ(file_load_raw_file(p("none.txt").c_str(), &data, &size), -1);
  EXPECT_TRUE(reports.contains("Failed to open file on disk:"));
  EXPECT_TRUE(reports.contains("Failed to load file:"));
  Buffer b;
  b.Alloc(8);
  EXPECT_EQ(file_load_raw_file_to_buffer(p("none.txt").c_str(), b), -1);
  EXPECT_EQ(b.m_pData, nullptr);
  EXPECT_EQ(b.m_cbCapacity, 0u);
  EXPECT_EQ(file_write_resource(p("res.bin").c_str(), 1, 2), -1);
  EXPECT_FALSE(std::filesystem::exists(t.path() / "res.bin"));
}

TEST_F(FileApiTest, SizeAndPositionHelpers) {
  t.write("s.txt", "123456");
  IStream* s = nullptr;
  ASSERT_EQ(file_open(&s, p("s.txt").c_str(), 0, OPEN_READ, nullptr), 0);
  char c[2];
  ULONG n = 0;
  s->Read(c, 2, &n);
  DWORD size = 0, at = 0;
  EXPECT_EQ(file_size_get(s, &size), 0);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(file_position_get(s, &at), 0);
  EXPECT_EQ(at, 2u);
  EXPECT_EQ(file_size_get(s, nullptr), -1);
  s->Release();
}

struct ReadDone {
  DWORD error = 99;
  DWORD bytes = 0;
  int calls = 0;
};
ReadDone g_read;
void on_read(DWORD error, DWORD bytes, OVERLAPPED*) {
  g_read.error = error;
  g_read.bytes = bytes;
  ++g_read.calls;
}

TEST_F(FileApiTest, AsynchronousReadsCompleteLaterOrAtOnce) {
  t.write("tex.dds", "DDS data here");
  IStream* s = nullptr;
  ASSERT_EQ(file_open(&s, p("tex.dds").c_str(), 0, OPEN_READ_OVERLAPPED, nullptr), 0);
  char buf[8] = {};
  OVERLAPPED o{};
  o.Offset = 4;
  g_read = ReadDone{};
  ASSERT_EQ(file_read_ex(s, buf, 4, &o, on_read), 0);
  EXPECT_EQ(plat::sys::SleepEx(10000, TRUE), plat::sys::WAIT_IO_COMPLETION);
  EXPECT_EQ(g_read.calls, 1);
  EXPECT_EQ(std::string(buf, 4), "data");
  s->Release();

  ozv_test::BytesStream* plain = ozv_test::BytesStream::over("0123456789");
  g_read = ReadDone{};
  o.Offset = 7;
  ASSERT_EQ(file_read_ex(plain, buf, 8, &o, on_read), 0);
  EXPECT_EQ(g_read.calls, 1);
  EXPECT_EQ(g_read.error, 0u);
  EXPECT_EQ(g_read.bytes, 3u);
  plain->Release();
}

TEST_F(FileApiTest, MappingsAndTheirLeakReport) {
  t.write("m.bin", "mapped");
  t.mkdir("d");
  void* view = nullptr;
  DWORD size = 0;
  ASSERT_EQ(file_memory_map(p("m.bin").c_str(), &view, &size), 0);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(std::memcmp(view, "mapped", 6), 0);
  EXPECT_TRUE(plat::sys::UnmapViewOfFile(view));
  ReportCapture reports;
  EXPECT_EQ(file_memory_map(p("d").c_str(), &view, &size), -1);
  EXPECT_TRUE(reports.contains("attempt to memory map a directory"));

  int a = 0, b = 0;
  file_memory_map_register(&a, "a.bin", 10, "x.cpp", 1);
  file_memory_map_register(&b, "b.bin", 20, "y.cpp", 2);
  file_memory_unmap(&a);
  reports.clear();
  file_memory_map_report_leaks();
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_TRACE, "MMap Leak of 20 bytes"), 1);
  EXPECT_FALSE(reports.contains("a.bin"));
}

TEST_F(FileApiTest, CreatedFilesReplaceTheOldOnesWhole) {
  t.write("c.txt", "old");
  IStream* s = nullptr;
  ASSERT_EQ(file_create(&s, p("c").c_str(), TYPE_TXT, nullptr), 0);
  ULONG n = 0;
  s->Write("new!", 4, &n);
  EXPECT_EQ(read_all(t.path() / "c.txt"), "old");
  s->Release();
  // Names match without case: the file keeps its spelling.
  EXPECT_EQ(read_all(t.path() / "c.txt"), "new!");
}

}  // namespace
