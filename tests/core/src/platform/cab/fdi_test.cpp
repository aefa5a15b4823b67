#include "core/src/platform/cab/fdi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/core/src/platform/cab/cab_writer.h"
#include "tests/core/src/platform/cab/mszip_fixtures.h"

using namespace plat::cab;
using ozv_test::CabEntry;
using ozv_test::CabWriter;

namespace {

// Memory files behind the callbacks: handle n is g_files[n].
struct MemFile {
  std::string bytes;
  long pos = 0;
  bool open = false;
  bool output = false;
};

struct World {
  std::string cabinet;
  std::map<INT_PTR, MemFile> files;
  INT_PTR next = 10;
  int cabinetOpens = 0;
  int closes = 0;
  // What the notification answers for COPY_FILE: "write", "skip" or "abort".
  std::map<std::string, std::string> answer;
  std::vector<std::string> copied;
  std::map<std::string, std::string> extracted;
  std::vector<FDINOTIFICATION> closeInfo;
  std::vector<std::string> closeNames;
};
World* g = nullptr;

void* mem_alloc(ULONG cb) { return std::malloc(cb ? cb : 1); }
void mem_free(void* p) { std::free(p); }
INT_PTR mem_open(char*, int oflag, int) {
  EXPECT_EQ(oflag & _O_CREAT, 0);
  ++g->cabinetOpens;
  INT_PTR h = g->next++;
  g->files[h] = MemFile{g->cabinet, 0, true, false};
  return h;
}
UINT mem_read(INT_PTR hf, void* pv, UINT cb) {
  MemFile& f = g->files.at(hf);
  long left = static_cast<long>(f.bytes.size()) - f.pos;
  UINT n = left <= 0 ? 0 : (cb < static_cast<UINT>(left) ? cb : static_cast<UINT>(left));
  std::memcpy(pv, f.bytes.data() + f.pos, n);
  f.pos += n;
  return n;
}
UINT mem_write(INT_PTR hf, void* pv, UINT cb) {
  MemFile& f = g->files.at(hf);
  f.bytes.append(static_cast<const char*>(pv), cb);
  return cb;
}
int mem_close(INT_PTR hf) {
  ++g->closes;
  g->files.at(hf).open = false;
  return 0;
}
LONG mem_seek(INT_PTR hf, LONG dist, int type) {
  MemFile& f = g->files.at(hf);
  long base = type == 0 ? 0 : type == 1 ? f.pos : static_cast<long>(f.bytes.size());
  if (base + dist < 0) return -1;
  f.pos = base + dist;
  return f.pos;
}
INT_PTR notify(FDINOTIFICATIONTYPE type, FDINOTIFICATION* n) {
  if (type == fdintCOPY_FILE) {
    std::string name = n->psz1;
    g->copied.push_back(name);
    std::string a = g->answer.count(name) ? g->answer[name] : "write";
    if (a == "skip") return 0;
    if (a == "abort") return -1;
    INT_PTR h = g->next++;
    g->files[h] = MemFile{{}, 0, true, true};
    return h;
  }
  if (type == fdintCLOSE_FILE_INFO) {
    g->extracted[n->psz1] = g->files.at(n->hf).bytes;
    g->closeInfo.push_back(*n);
    g->closeNames.push_back(n->psz1);
    return TRUE;
  }
  return 0;
}

struct Fdi {
  ERF erf{};
  HFDI h;
  World world;
  Fdi() {
    g = &world;
    h = FDICreate(mem_alloc, mem_free, mem_open, mem_read, mem_write, mem_close, mem_seek, cpu80386, &erf);
  }
  ~Fdi() {
    FDIDestroy(h);
    g = nullptr;
  }
  BOOL copy(const std::string& cabinet) {
    world.cabinet = cabinet;
    char name[] = "X", path[] = "";
    return FDICopy(h, name, path, 0, notify, nullptr, nullptr);
  }
};

}  // namespace

TEST(Fdi, ExtractsEveryEntryOfAStoredCabinet) {
  std::string big(70000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
  std::vector<CabEntry> entries = {{"A.TXT", "alpha"}, {"DIR\\BIG.BIN", big}, {"EMPTY", ""}};
  Fdi fdi;
  ASSERT_NE(fdi.h, nullptr);
  ASSERT_TRUE(fdi.copy(CabWriter::build(entries)));
  EXPECT_EQ(fdi.world.extracted["A.TXT"], "alpha");
  EXPECT_TRUE(fdi.world.extracted["DIR\\BIG.BIN"] == big);
  EXPECT_EQ(fdi.world.extracted.count("EMPTY"), 1u);
  // Once for the directory, once for the data; every handle closed.
  EXPECT_EQ(fdi.world.cabinetOpens, 2);
  for (auto& [h, f] : fdi.world.files)
    if (!f.output) {
      EXPECT_FALSE(f.open) << h;
    }
  ASSERT_EQ(fdi.world.closeInfo.size(), 3u);
  EXPECT_EQ(fdi.world.closeInfo[0].date, entries[0].date);
  EXPECT_EQ(fdi.world.closeInfo[0].time, entries[0].time);
  EXPECT_EQ(fdi.world.closeInfo[0].attribs, 0x20);
  EXPECT_EQ(fdi.world.closeInfo[1].iFolder, 1);
}

TEST(Fdi, DecodesMszipCabinets) {
  Fdi fdi;
  std::string two(reinterpret_cast<const char*>(ozv_test::kMszipTwoCab), sizeof ozv_test::kMszipTwoCab);
  ASSERT_TRUE(fdi.copy(two));
  EXPECT_EQ(fdi.world.extracted["HELLO.TXT"], ozv_test::mszip_hello_text());
  EXPECT_EQ(fdi.world.extracted["B.DAT"], ozv_test::mszip_b_data());
}

TEST(Fdi, FollowsTheAnswersOfCopyFile) {
  std::vector<CabEntry> entries = {{"A", "1"}, {"B", "22"}, {"C", "333"}};
  {
    Fdi fdi;
    fdi.world.answer["B"] = "skip";
    ASSERT_TRUE(fdi.copy(CabWriter::build(entries)));
    EXPECT_EQ(fdi.world.closeNames, (std::vector<std::string>{"A", "C"}));
  }
  {
    Fdi fdi;
    fdi.world.answer["B"] = "abort";
    EXPECT_FALSE(fdi.copy(CabWriter::build(entries)));
    EXPECT_EQ(fdi.erf.erfOper, FDIERROR_USER_ABORT);
    EXPECT_EQ(fdi.world.copied, (std::vector<std::string>{"A", "B"}));
  }
}

TEST(Fdi, RefusesDamagedCabinets) {
  std::string good = CabWriter::build({{"A.TXT", std::string(100, 'a')}});
  struct Case {
    const char* name;
    std::string bytes;
    int oper;
    bool outputClosed;  // a handle was handed out and closed by FDICopy
  } cases[] = {
      {"not a cabinet", "MSCX" + good.substr(4), FDIERROR_NOT_A_CABINET, false},
      {"empty file", "", FDIERROR_NOT_A_CABINET, false},
      {"data cut short", good.substr(0, good.size() - 40), FDIERROR_CORRUPT_CABINET, true},
      {"block size beyond the data", [&] {
         std::string s = good;
         CabWriter::set16(s, s.size() - 100 - 4, 200);  // cbData
         return s;
       }(), FDIERROR_CORRUPT_CABINET, true},
  };
  for (const Case& c : cases) {
    Fdi fdi;
    EXPECT_FALSE(fdi.copy(c.bytes)) << c.name;
    EXPECT_TRUE(fdi.erf.fError) << c.name;
    if (c.oper != FDIERROR_CORRUPT_CABINET) {
      EXPECT_EQ(fdi.erf.erfOper, c.oper) << c.name;
    }
    EXPECT_TRUE(fdi.world.extracted.empty()) << c.name;
    for (auto& [h, f] : fdi.world.files) EXPECT_FALSE(f.open) << c.name << " handle " << h;
    if (c.outputClosed) {
      EXPECT_EQ(fdi.world.copied.size(), 1u) << c.name;
    }
  }
}
