#include "core/src/api/files/filestream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/src/platform/com/com.h"
#include "core/src/platform/sys/apc.h"
#include "core/src/platform/sys/sync.h"
#include "tests/core/src/api/file_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;
using ozv_test::TempFolder;
using ozv_test::program_path;
using ozv_test::read_all;

FileStream* open(const TempFolder& t, const char* name, DWORD access, DWORD disposition = OPEN_EXISTING,
                 DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return file_stream_create(program_path(t, name).c_str(), access, FILE_SHARE_READ, nullptr, disposition, flags, nullptr);
}

ULONGLONG position(IStream* s) {
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  ULARGE_INTEGER at{};
  EXPECT_EQ(s->Seek(zero, STREAM_SEEK_CUR, &at), S_OK);
  return at.QuadPart;
}

ULONG refs(IUnknown* u) {
  u->AddRef();
  return u->Release();
}

TEST(FileStreamTest, MissingFileIsSilentOnlyWhenAnExistingFileWasWanted) {
  TempFolder t;
  ReportCapture reports;
  EXPECT_EQ(open(t, "missing.txt", GENERIC_READ), nullptr);
  EXPECT_EQ(reports.reports().size(), 0u);
  EXPECT_EQ(open(t, "nofolder\\new.txt", GENERIC_WRITE, OPEN_ALWAYS), nullptr);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ERRORBOX), 1);
}

TEST(FileStreamTest, ReadsWritesAndSeeksLikeTheFile) {
  TempFolder t;
  t.write("data.bin", "0123456789");
  FileStream* s = open(t, "data.bin", GENERIC_READ);
  ASSERT_NE(s, nullptr);
  LARGE_INTEGER d;
  d.QuadPart = -1;
  ULARGE_INTEGER at{};
  ASSERT_EQ(s->Seek(d, STREAM_SEEK_END, &at), S_OK);
  EXPECT_EQ(at.QuadPart, 9u);
  char c[4] = {};
  ULONG n = 0;
  EXPECT_EQ(s->Read(c, 4, &n), S_OK);
  EXPECT_EQ(std::string(c, n), "9");
  d.QuadPart = -20;
  EXPECT_EQ(s->Seek(d, STREAM_SEEK_CUR, &at), E_FAIL);
  EXPECT_EQ(s->Write("x", 1, &n), E_FAIL);
  EXPECT_EQ(s->Release(), 0u);
}

TEST(FileStreamTest, StatGivesSizeModeTimesAndName) {
  TempFolder t;
  t.write("s.txt", "twelve bytes");
  FileStream* s = open(t, "s.txt", GENERIC_READ | GENERIC_WRITE);
  ASSERT_NE(s, nullptr);
  STATSTG st;
  ASSERT_EQ(s->Stat(&st, STATFLAG_DEFAULT), S_OK);
  EXPECT_EQ(st.type, STGTY_STREAM);
  EXPECT_EQ(st.cbSize.QuadPart, 12u);
  EXPECT_EQ(st.grfMode, STGM_READWRITE);
  const auto since1601 = (static_cast<ULONGLONG>(st.mtime.dwHighDateTime) << 32) | st.mtime.dwLowDateTime;
  EXPECT_GT(since1601, FILETIME_UNIX_EPOCH);
  ASSERT_NE(st.pwcsName, nullptr);
  const std::string name = program_path(t, "s.txt");
  EXPECT_EQ(std::u16string(st.pwcsName), std::u16string(name.begin(), name.end()));
  plat::com::CoTaskMemFree(st.pwcsName);
  s->Release();
}

TEST(FileStreamTest, CloneOpensAgainWithTheSameModeAtTheStart) {
  TempFolder t;
  t.write("c.txt", "abcdef");
  struct Case {
    DWORD access;
    DWORD mode;
  } cases[] = {{GENERIC_READ, STGM_READ}, {GENERIC_WRITE, STGM_WRITE}, {GENERIC_READ | GENERIC_WRITE, STGM_READWRITE}};
  for (const Case& c : cases) {
    FileStream* s = open(t, "c.txt", c.access);
    ASSERT_NE(s, nullptr);
    LARGE_INTEGER d;
    d.QuadPart = 3;
    s->Seek(d, STREAM_SEEK_SET, nullptr);
    IStream* clone = nullptr;
    ASSERT_EQ(s->Clone(&clone), S_OK);
    STATSTG st;
    clone->Stat(&st, STATFLAG_NONAME);
    EXPECT_EQ(st.grfMode, c.mode);
    EXPECT_EQ(position(clone), 0u);
    clone->Release();
    s->Release();
  }
  EXPECT_EQ(read_all(t.path() / "c.txt"), "abcdef");
}

TEST(FileStreamTest, MappingNeedsReadAccessAndHoldsAReference) {
  TempFolder t;
  t.write("m.bin", "mapped!");
  FileStream* w = open(t, "m.bin", GENERIC_WRITE);
  void* data = nullptr;
  DWORD size = 0;
  EXPECT_EQ(w->MemoryMap(&data, &size), E_FAIL);
  w->Release();

  FileStream* r = open(t, "m.bin", GENERIC_READ);
  ASSERT_EQ(r->MemoryMap(&data, &size), S_OK);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(std::memcmp(data, "mapped!", 7), 0);
  EXPECT_EQ(refs(r), 2u);
  EXPECT_EQ(r->UnmapMemory(data), S_OK);
  EXPECT_EQ(refs(r), 1u);
  EXPECT_EQ(r->UnmapMemory(data), E_FAIL);
  r->Release();
}

TEST(FileStreamTest, SetSizeKeepsThePositionAndFailsWithoutWriteAccess) {
  TempFolder t;
  t.write("z.bin", "0123456789");
  FileStream* s = open(t, "z.bin", GENERIC_READ | GENERIC_WRITE);
  LARGE_INTEGER d;
  d.QuadPart = 2;
  s->Seek(d, STREAM_SEEK_SET, nullptr);
  ULARGE_INTEGER size;
  size.QuadPart = 4;
  EXPECT_EQ(s->SetSize(size), S_OK);
  EXPECT_EQ(position(s), 2u);
  s->Release();
  EXPECT_EQ(read_all(t.path() / "z.bin"), "0123");
  FileStream* r = open(t, "z.bin", GENERIC_READ);
  EXPECT_EQ(r->SetSize(size), E_FAIL);
  r->Release();
}

struct Done {
  DWORD error = 99;
  DWORD bytes = 0;
};
Done g_done;
void on_done(DWORD error, DWORD bytes, OVERLAPPED*) { g_done = {error, bytes}; }

TEST(FileStreamTest, AsynchronousReadCompletesThroughTheRoutine) {
  TempFolder t;
  t.write("a.bin", "async data");
  FileStream* s = open(t, "a.bin", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
  char buf[5] = {};
  OVERLAPPED o{};
  o.Offset = 6;
  g_done = Done{};
  ASSERT_EQ(s->ReadEx(buf, 4, &o, on_done), S_OK);
  EXPECT_EQ(plat::sys::SleepEx(10000, TRUE), plat::sys::WAIT_IO_COMPLETION);
  EXPECT_EQ(g_done.error, 0u);
  EXPECT_EQ(g_done.bytes, 4u);
  EXPECT_EQ(std::string(buf, 4), "data");
  s->Release();

  FileStream* plain = open(t, "a.bin", GENERIC_READ);
  EXPECT_EQ(plain->ReadEx(buf, 4, &o, on_done), HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));
  plain->Release();
}

TEST(FileStreamTest, HandleWrapperTakesOverTheHandle) {
  EXPECT_EQ(file_stream_from_handle(INVALID_HANDLE_VALUE, "x", GENERIC_READ), nullptr);
  TempFolder t;
  t.write("h.txt", "hi");
  std::u16string wide;
  ASSERT_TRUE(file_system_path_w(program_path(t, "h.txt").c_str(), wide));
  HANDLE h = plat::sys::CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  FileStream* s = file_stream_from_handle(h, "h.txt", GENERIC_READ);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->FileName(), "h.txt");
  char c[2];
  ULONG n = 0;
  EXPECT_EQ(s->Read(c, 2, &n), S_OK);
  EXPECT_EQ(n, 2u);
  s->Release();
}

}  // namespace
