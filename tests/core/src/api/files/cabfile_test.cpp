#include "core/src/api/files/cabfile.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/files/memstream.h"
#include "tests/core/src/api/files/test_streams.h"
#include "tests/core/src/platform/cab/cab_writer.h"
#include "tests/core/src/platform/cab/mszip_fixtures.h"
#include "tests/support/report_capture.h"

using ozv_test::BytesStream;
using ozv_test::CabEntry;
using ozv_test::CabLayout;
using ozv_test::CabWriter;

namespace {

// A file system in memory behind the cabinet module's services.
struct FakeFiles {
  std::map<std::string, std::shared_ptr<std::string>> files;
  std::map<std::string, bool> folders;
  std::vector<std::string> attributeQueries;
  int opens = 0;
  LONGLONG now = 1000;

  static std::string key(const char* path) {
    std::string k = path;
    for (char& c : k) c = static_cast<char>(c == '/' ? '\\' : std::toupper(static_cast<unsigned char>(c)));
    return k;
  }
};
FakeFiles* g_fs = nullptr;

DWORD fake_attributes(const char* path) {
  g_fs->attributeQueries.push_back(path);
  std::string k = FakeFiles::key(path);
  if (g_fs->folders.count(k)) return FILE_ATTRIBUTE_DIRECTORY;
  if (g_fs->files.count(k)) return FILE_ATTRIBUTE_ARCHIVE;
  return INVALID_FILE_ATTRIBUTES;
}
int fake_qualify(char* buffer, int size, const char* name, int) {
  if (std::strlen(name) >= static_cast<std::size_t>(size)) return -1;
  std::strcpy(buffer, name);
  return 0;
}
LONGLONG fake_clock() { return g_fs->now; }
int fake_open(IStream** out, const char* name, int type, int kind, void*) {
  EXPECT_EQ(type, 52);
  EXPECT_EQ(kind, 0);
  auto it = g_fs->files.find(FakeFiles::key(name));
  if (it == g_fs->files.end()) return -1;
  ++g_fs->opens;
  *out = new BytesStream(it->second);
  return 0;
}

class CabFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fs = &fs;
    CAB_FILE_SERVICES services{fake_attributes, fake_qualify, fake_clock, fake_open, MemStream_Create};
    cab_file_services_set(&services);
    cab_file_init();
    streamsBefore = ozv_test::g_liveStreams.load();
  }
  void TearDown() override {
    cab_file_deinit();
    cab_file_services_set(nullptr);
    EXPECT_EQ(ozv_test::g_liveStreams.load(), streamsBefore) << "streams left alive";
    g_fs = nullptr;
  }
  void file(const std::string& path, const std::string& bytes) {
    fs.files[FakeFiles::key(path.c_str())] = std::make_shared<std::string>(bytes);
  }
  void folder(const std::string& path) { fs.folders[FakeFiles::key(path.c_str())] = true; }

  FakeFiles fs;
  int streamsBefore = 0;
};

std::string textures() {
  return CabWriter::build({{"TEXTURE\\X.BMP", "bmp x"},
                           {"texture\\y.bmp", "bmp y"},
                           {"texture\\z.dds", "dds z"},
                           {"ROOT.TXT", "root!"},
                           {"other\\w.bmp", "w"}});
}

}  // namespace

TEST_F(CabFileTest, SplitsPathsIntoCabinetAndInnerName) {
  file("a\\b.CAB", textures());
  folder("a");
  folder("f.cab");
  file("f.cab\\g.CAB", textures());
  struct Case {
    const char* path;
    bool ok;
    const char* cabinet;
    const char* inner;
  } cases[] = {
      {"a\\b.cab\\c\\d.bgl", true, "a\\b.CAB", "c\\d.bgl"},
      {"a\\b.cab", true, "a\\b.CAB", ""},
      {"a\\b\\c.bgl", true, "a\\b.CAB", "c.bgl"},
      {"a\\b", true, "a\\b.CAB", ""},
      {"a\\x\\c.bgl", false, "", ""},
      {"nosep.bgl", false, "", ""},
      {"f.cab\\g.cab\\h.txt", true, "f.cab\\g.CAB", "h.txt"},
  };
  for (const Case& c : cases) {
    char cabinet[MAX_PATH], inner[MAX_PATH];
    bool ok = cab_file_split_path(c.path, cabinet, MAX_PATH, inner);
    EXPECT_EQ(ok, c.ok) << c.path;
    EXPECT_STREQ(cabinet, c.cabinet) << c.path;
    EXPECT_STREQ(inner, c.inner) << c.path;
  }
}

TEST_F(CabFileTest, MissingCabinetComponentFailsAtOnce) {
  char cabinet[MAX_PATH], inner[MAX_PATH];
  EXPECT_FALSE(cab_file_split_path("a\\b.cab\\c\\d.bgl", cabinet, MAX_PATH, inner));
  EXPECT_EQ(fs.attributeQueries, (std::vector<std::string>{"a\\b.CAB"}));
}

TEST_F(CabFileTest, OverlongPathsAreRefused) {
  std::string longPath = "a\\" + std::string(300, 'x') + ".cab\\y";
  char cabinet[MAX_PATH], inner[MAX_PATH];
  EXPECT_FALSE(cab_file_split_path(longPath.c_str(), cabinet, MAX_PATH, inner));
}

TEST_F(CabFileTest, FindsFilesAndFoldersInsideTheCabinet) {
  file("s\\tex.CAB", textures());
  char inner[MAX_PATH];
  CabFile* c = cab_file_get("s\\tex.cab", inner);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->FileCount(), 5);
  struct Case {
    const char* name;
    DWORD attributes;
    bool found;
  } cases[] = {
      {"texture\\x.bmp", 0x81, true}, {"TEXTURE\\X.BMP", 0x81, true}, {"texture", 0x11, true},
      {"tex", 0xFFFFFFFF, false},     {"texture\\x.bm", 0xFFFFFFFF, false}, {"root.txt", 0x81, true},
      {"texture\\x.bmp", 0x81, true},  // again, from the one-entry cache
      {"", 0xFFFFFFFF, false},
  };
  for (const Case& k : cases) {
    DWORD attributes = 0;
    BYTE* entry = c->FindFile(k.name, &attributes);
    EXPECT_EQ(attributes, k.attributes) << k.name;
    EXPECT_EQ(entry != nullptr, k.found) << k.name;
  }
  EXPECT_EQ(CabFile::GetFileAttributes("s\\tex.cab\\texture"), 0x11u);
  EXPECT_EQ(CabFile::GetFileAttributes("s\\tex"), 0x11u);
  EXPECT_EQ(CabFile::GetFileAttributes("s\\tex\\root.txt"), 0x81u);
  EXPECT_EQ(CabFile::GetFileAttributes("s\\tex\\none.txt"), 0xFFFFFFFFu);
}

TEST_F(CabFileTest, SearchesListOneFolderByExtension) {
  file("s\\tex.CAB", textures());
  char inner[MAX_PATH];
  CabFile* c = cab_file_get("s\\tex.cab", inner);
  ASSERT_NE(c, nullptr);
  struct Case {
    const char* pattern;
    std::vector<std::u16string> names;
  } cases[] = {
      {"texture\\*.bmp", {u"TEXTURE\\X.BMP", u"TEXTURE\\Y.BMP"}},
      {"texture\\*.*", {u"TEXTURE\\X.BMP", u"TEXTURE\\Y.BMP", u"TEXTURE\\Z.DDS"}},
      {"*.*", {u"ROOT.TXT"}},
      {"nothing\\*.*", {}},
  };
  for (const Case& k : cases) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data{};
    data.cAlternateFileName[0] = u'Q';
    HANDLE h = c->FindFirstFileW(k.pattern, &data);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        names.push_back(data.cFileName);
        EXPECT_EQ(data.dwFileAttributes, 0x81u);
        EXPECT_EQ(data.nFileSizeLow, 5u);
        EXPECT_EQ(data.cAlternateFileName[0], u'Q');
        EXPECT_NE(data.ftCreationTime.dwHighDateTime, 0u);
        EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, 0u);
      } while (c->FindNextFileW(h, &data));
      EXPECT_TRUE(c->FindClose(h));
    }
    EXPECT_EQ(names, k.names) << k.pattern;
  }
}

TEST_F(CabFileTest, AWildCardNameIsRequired) {
  file("s\\tex.CAB", textures());
  char inner[MAX_PATH];
  CabFile* c = cab_file_get("s\\tex.cab", inner);
  ASSERT_NE(c, nullptr);
  ozv_test::ReportCapture reports;
  WIN32_FIND_DATAW data{};
  HANDLE h = c->FindFirstFileW("texture\\x*.bmp", &data);
  EXPECT_TRUE(reports.contains("Invalid wild card for CAB file"));
  if (h != INVALID_HANDLE_VALUE) c->FindClose(h);
}

TEST_F(CabFileTest, ExtractsEntriesIntoMemoryStreams) {
  std::string big(100000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i % 253);
  file("s\\data.CAB", CabWriter::build({{"A.TXT", "alpha"}, {"DIR\\BIG.BIN", big}, {"EMPTY.TXT", ""}}));
  file("s\\zip.CAB", std::string(reinterpret_cast<const char*>(ozv_test::kMszipOneCab), sizeof ozv_test::kMszipOneCab));
  struct Case {
    const char* path;
    std::string contents;
  } cases[] = {
      {"s\\data.cab\\a.txt", "alpha"},
      {"s\\data.cab\\dir\\big.bin", big},
      {"s\\data\\empty.txt", ""},
      {"s\\zip\\hello.txt", ozv_test::mszip_hello_text()},
  };
  for (const Case& k : cases) {
    IStream* s = CabFile::OpenFile(k.path);
    ASSERT_NE(s, nullptr) << k.path;
    EXPECT_TRUE(ozv_test::read_all(s) == k.contents) << k.path;
    s->Release();
  }
  EXPECT_EQ(CabFile::OpenFile("s\\data.cab\\dir"), nullptr);  // a folder
  EXPECT_EQ(CabFile::OpenFile("s\\data\\missing.txt"), nullptr);
}

TEST_F(CabFileTest, HeaderIsUnchangedByExtraction) {
  file("s\\data.CAB", CabWriter::build({{"A.TXT", "alpha"}, {"B.TXT", "beta"}}));
  char inner[MAX_PATH];
  CabFile* c = cab_file_get("s\\data\\b.txt", inner);
  ASSERT_NE(c, nullptr);
  DWORD size = CabFileGetHeaderSize(c->Header());
  std::string before(reinterpret_cast<const char*>(c->Header()), size);
  IStream* s = c->OpenFile("b.txt", nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(ozv_test::read_all(s), "beta");
  s->Release();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c->Header()), size), before);
}

TEST_F(CabFileTest, ExtractionIntoCallersStreamKeepsItsReferences) {
  std::string good = CabWriter::build({{"A.TXT", std::string(300, 'a')}});
  std::string bad = good;
  bad.resize(bad.size() - 100);  // data cut short
  file("s\\good.CAB", good);
  file("s\\bad.CAB", bad);
  struct Case {
    const char* cabinet;
    const char* inner;
    bool ok;
  } cases[] = {{"s\\good", "a.txt", true}, {"s\\bad", "a.txt", false}, {"s\\good", "nope.txt", false}};
  for (const Case& k : cases) {
    char inner[MAX_PATH];
    CabFile* c = cab_file_get(k.cabinet, inner);
    ASSERT_NE(c, nullptr);
    auto* out = BytesStream::over("");
    IStream* r = c->OpenFile(k.inner, out);
    EXPECT_EQ(r != nullptr, k.ok) << k.cabinet;
    EXPECT_EQ(out->refs(), 1u) << k.cabinet;
    if (k.ok) {
      EXPECT_EQ(r, out);
      EXPECT_EQ(out->position(), 0);
      EXPECT_EQ(out->bytes(), std::string(300, 'a'));
    }
    out->Release();
  }
}

TEST_F(CabFileTest, RefusesCabinetsItCannotServe) {
  std::string good = CabWriter::build({{"A.TXT", "alpha"}});
  auto with = [&](std::size_t at, std::uint32_t v, int width) {
    std::string s = good;
    if (width == 2) CabWriter::set16(s, at, static_cast<std::uint16_t>(v));
    else CabWriter::set32(s, at, v);
    return s;
  };
  CabLayout dataReserve;
  dataReserve.reserve = true;
  dataReserve.cbCFData = 4;
  CabLayout folderReserve;
  folderReserve.reserve = true;
  folderReserve.cbCFFolder = 4;
  CabLayout nextCabinet;
  nextCabinet.flags = 2;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"data reserve", CabWriter::build({{"A.TXT", "a"}}, dataReserve)},
      {"folder reserve", CabWriter::build({{"A.TXT", "a"}}, folderReserve)},
      {"next cabinet flag", CabWriter::build({{"A.TXT", "a"}}, nextCabinet)},
      {"no files", CabWriter::build({})},
      {"wrong signature", "MSCX" + good.substr(4)},
      {"truncated header", good.substr(0, 30)},
      {"header size past the end", with(36, 0x7FFFFFF0, 4)},
      {"header size inside the folders", with(36, 20, 4)},
      {"huge file count", with(28, 0xFFFF, 2)},
      {"files offset past the header", with(16, 0x10000, 4)},
      {"files not straight after the folders", with(16, 45, 4)},
      {"name without terminator", [&] {
         std::string s = good;
         s[s.find("A.TXT") + 5] = 'X';
         return s;
       }()},
      {"parent folder in a name", CabWriter::build({{"..\\A.TXT", "a"}})},
      {"rooted name", CabWriter::build({{"\\A.TXT", "a"}})},
      {"forward slash", CabWriter::build({{"x/A.TXT", "a"}})},
      {"empty component", CabWriter::build({{"x\\\\A.TXT", "a"}})},
      {"folder index out of range", with(44 + 8, 7, 2)},
      {"entry larger than its folder's blocks", with(44, 0x7FFFFFF0, 4)},
      {"entry offset past its folder's blocks", with(44 + 4, 40000, 4)},
  };
  int n = 0;
  for (const Case& k : cases) {
    std::string path = "r\\c" + std::to_string(n++);
    file(path + ".CAB", k.bytes);
    ozv_test::ReportCapture reports;
    char inner[MAX_PATH];
    CabFile* c = cab_file_get(path.c_str(), inner);
    ASSERT_NE(c, nullptr) << k.name;
    EXPECT_EQ(c->FileCount(), 0) << k.name;
    EXPECT_TRUE(reports.contains("did not find any files in '" + path + ".CAB'")) << k.name;
    EXPECT_EQ(CabFile::GetFileAttributes((path + "\\a.txt").c_str()), 0xFFFFFFFFu) << k.name;
    EXPECT_EQ(CabFile::OpenFile((path + "\\a.txt").c_str()), nullptr) << k.name;
  }
}

TEST_F(CabFileTest, HeaderReserveIsSkipped) {
  CabLayout layout;
  layout.reserve = true;
  layout.cbCFHeader = 20;
  file("s\\res.CAB", CabWriter::build({{"A.TXT", "alpha"}, {"B.TXT", "beta"}}, layout));
  IStream* s = CabFile::OpenFile("s\\res\\b.txt");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(ozv_test::read_all(s), "beta");
  s->Release();
}

TEST_F(CabFileTest, ReportsCodeModulesButKeepsThem) {
  file("s\\code.CAB", CabWriter::build({{"X.DLL", "d"}, {"Y.gau", "g"}, {"Z.TXT", "t"}}));
  ozv_test::ReportCapture reports;
  char inner[MAX_PATH];
  CabFile* c = cab_file_get("s\\code", inner);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "found invalid file in CAB"), 2);
  EXPECT_TRUE(reports.contains("FILE:X.DLL"));
  EXPECT_EQ(c->FileCount(), 3);
}

TEST_F(CabFileTest, OneFolderPerFileIsAsserted) {
  CabLayout shared;
  shared.oneFolder = true;
  file("s\\one.CAB", CabWriter::build({{"A.TXT", "alpha"}, {"B.TXT", "beta"}}, shared));
  ozv_test::ReportCapture reports;
  IStream* s = CabFile::OpenFile("s\\one\\b.txt");
  EXPECT_TRUE(reports.contains("cFiles == cFolders"));
  // The entry is still served: the folder holds it after A.TXT.
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(ozv_test::read_all(s), "beta");
  s->Release();
}

TEST_F(CabFileTest, ListKeepsMostRecentFirstAndTrimsOldOnes) {
  file("s\\a.CAB", textures());
  file("s\\b.CAB", textures());
  char inner[MAX_PATH];
  fs.now = 1000;
  CabFile* a = cab_file_get("s\\a", inner);
  fs.now = 2000;
  CabFile* b = cab_file_get("s\\b", inner);
  EXPECT_EQ(cab_file_get("S\\A", inner), a);  // found again without regard to case
  EXPECT_EQ(fs.opens, 4);  // header and time stamp of each, once
  fs.now = 2000 + 299000;
  cab_file_trim(fs.now);  // both were last used at 2000: kept
  EXPECT_EQ(cab_file_get("s\\b", inner), b);  // b's use is now fresh
  cab_file_trim(2000 + 300001);  // only a is older than five minutes
  EXPECT_EQ(fs.opens, 4);
  cab_file_get("s\\a", inner);
  EXPECT_EQ(fs.opens, 6);  // a was released and loads again
}

TEST_F(CabFileTest, TrimKeepsAtMostAThousandCabinets) {
  file("s\\a.CAB", textures());
  char inner[MAX_PATH];
  std::vector<std::string> names;
  for (int i = 0; i < 1002; ++i) {
    names.push_back("s\\c" + std::to_string(i));
    file(names.back() + ".CAB", textures());
    ASSERT_NE(cab_file_get(names.back().c_str(), inner), nullptr);
  }
  int opens = fs.opens;
  cab_file_trim(fs.now);
  cab_file_get(names[1001].c_str(), inner);  // the newest stays
  EXPECT_EQ(fs.opens, opens);
  cab_file_get(names[0].c_str(), inner);  // the oldest went
  EXPECT_EQ(fs.opens, opens + 2);
}

TEST_F(CabFileTest, WithoutServicesNoPathLeadsIntoACabinet) {
  file("s\\a.CAB", textures());
  cab_file_services_set(nullptr);
  char inner[MAX_PATH];
  EXPECT_EQ(cab_file_get("s\\a\\root.txt", inner), nullptr);
  EXPECT_EQ(CabFile::OpenFile("s\\a\\root.txt"), nullptr);
}
