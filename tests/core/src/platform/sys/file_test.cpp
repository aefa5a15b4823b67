#include "core/src/platform/sys/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/src/platform/sys/apc.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/textconv.h"

namespace fs = std::filesystem;
using namespace plat::sys;

namespace {

std::u16string W(const std::string& s) {
  std::u16string out(s.size() + 1, u'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, out.data(), static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
  return out;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("ozv_file_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    // Read-only files go with their folder, which stays writable.
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  std::string path(const std::string& name) const { return (m_dir / name).string(); }
  HANDLE open(const std::string& name, DWORD access, DWORD disposition, DWORD flags = 0) {
    return CreateFileW(W(path(name)).c_str(), access, 0, nullptr, disposition, flags, nullptr);
  }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
  }
  fs::path m_dir;
};

TEST_F(FileTest, OpenFailuresGiveTheSystemsErrors) {
  put(m_dir / "there", "x");
  fs::create_directory(m_dir / "folder");
  struct Case {
    const char* name;
    DWORD access;
    DWORD disposition;
    DWORD error;
  } cases[] = {
      {"missing", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
      {"nofolder/x", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {"nofolder/x", GENERIC_WRITE, OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
      {"there", GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
      {"folder", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {"missing", GENERIC_READ, 0, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(open(c.name, c.access, c.disposition), INVALID_HANDLE_VALUE) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

TEST_F(FileTest, WritesReplaceTheFileWholeAtClose) {
  put(m_dir / "f.txt", "old contents");
  HANDLE w = open("f.txt", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  ASSERT_NE(w, INVALID_HANDLE_VALUE);
  char buf[32] = {};
  DWORD n = 0;
  ASSERT_TRUE(ReadFile(w, buf, 3, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "old");
  ASSERT_TRUE(WriteFile(w, "NEW", 3, &n, nullptr));
  // Until the handle closes, readers see the old file.
  EXPECT_EQ(slurp(m_dir / "f.txt"), "old contents");
  EXPECT_EQ(entries(), 2u);
  EXPECT_TRUE(CloseHandle(w));
  EXPECT_EQ(slurp(m_dir / "f.txt"), "oldNEWntents");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FileTest, AHandleThatWroteNothingLeavesTheFileAlone) {
  put(m_dir / "f.txt", "same");
  const auto before = fs::last_write_time(m_dir / "f.txt");
  HANDLE w = open("f.txt", GENERIC_WRITE, OPEN_EXISTING);
  ASSERT_NE(w, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(w));
  EXPECT_EQ(fs::last_write_time(m_dir / "f.txt"), before);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FileTest, CreateAlwaysTruncatesEvenWithoutWrites) {
  put(m_dir / "f.txt", "something");
  HANDLE w = open("f.txt", GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(w, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(CloseHandle(w));
  EXPECT_EQ(fs::file_size(m_dir / "f.txt"), 0u);
}

TEST_F(FileTest, AReadOnlyTargetIsRefusedNotReplaced) {
  put(m_dir / "ro.txt", "keep");
  fs::permissions(m_dir / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
  for (DWORD disposition : {OPEN_EXISTING, CREATE_ALWAYS, TRUNCATE_EXISTING, OPEN_ALWAYS}) {
    EXPECT_EQ(open("ro.txt", GENERIC_WRITE, disposition), INVALID_HANDLE_VALUE) << disposition;
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(slurp(m_dir / "ro.txt"), "keep");
  EXPECT_EQ(entries(), 1u);
  EXPECT_TRUE(GetFileAttributesW(W(path("ro.txt")).c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFileW(W(path("ro.txt")).c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FileTest, AppendOnlyHandlesWriteAtTheEndStraightAway) {
  put(m_dir / "log.txt", "one\n");
  HANDLE a = open("log.txt", FILE_APPEND_DATA, OPEN_ALWAYS);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  EXPECT_EQ(SetFilePointer(a, 0, nullptr, FILE_BEGIN), 0u);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(a, "two\n", 4, &n, nullptr));
  EXPECT_EQ(slurp(m_dir / "log.txt"), "one\ntwo\n");
  EXPECT_TRUE(CloseHandle(a));
}

TEST_F(FileTest, FilePointerMovesAndRefusesNegativeAndFar) {
  put(m_dir / "f", std::string(100, 'x'));
  HANDLE h = open("f", GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 99u);
  EXPECT_EQ(SetFilePointer(h, -200, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  LONG high = 1;
  EXPECT_EQ(SetFilePointer(h, 5, &high, FILE_BEGIN), 5u);
  EXPECT_EQ(high, 1);
  high = 0;
  EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_CURRENT), 5u);
  EXPECT_EQ(high, 1);
  // A position past 4 GiB needs the high half.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  DWORD sizeHigh = 9;
  EXPECT_EQ(GetFileSize(h, &sizeHigh), 100u);
  EXPECT_EQ(sizeHigh, 0u);
  EXPECT_TRUE(CloseHandle(h));
}

TEST_F(FileTest, FileTimeCountsFrom1601) {
  const FILETIME t = FileTimeFromUnix(0, 0);
  EXPECT_EQ((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime, 116444736000000000ull);
  const FILETIME u = FileTimeFromUnix(1, 150);
  EXPECT_EQ((static_cast<ULONGLONG>(u.dwHighDateTime) << 32) | u.dwLowDateTime, 116444736010000001ull);
}

TEST(FileTimeFields, CalendarFieldsConvertBothWaysAndImpossibleDatesAreRefused) {
  struct Case {
    SYSTEMTIME fields;
    bool ok;
    ULONGLONG ticks;
  };
  const Case cases[] = {
      {{1601, 1, 0, 1, 0, 0, 0, 0}, true, 0},
      {{1970, 1, 0, 1, 0, 0, 0, 0}, true, FILETIME_UNIX_EPOCH},
      {{2000, 2, 0, 29, 23, 59, 59, 999}, true, 125963423999990000ull},
      {{30827, 12, 0, 31, 23, 59, 59, 999}, true, 0x7FFF35F4F06C58F0ull},
      {{1900, 2, 0, 29, 0, 0, 0, 0}, false, 0},  // a century is no leap year
      {{1600, 12, 0, 31, 0, 0, 0, 0}, false, 0},
      {{30828, 1, 0, 1, 0, 0, 0, 0}, false, 0},
      {{2000, 13, 0, 1, 0, 0, 0, 0}, false, 0},
      {{2000, 4, 0, 31, 0, 0, 0, 0}, false, 0},
      {{2000, 1, 0, 1, 24, 0, 0, 0}, false, 0},
      {{2000, 1, 0, 1, 0, 0, 60, 0}, false, 0},
      {{2000, 1, 0, 1, 0, 0, 0, 1000}, false, 0},
  };
  for (const Case& c : cases) {
    FILETIME t = {7, 7};
    ASSERT_EQ(SystemTimeToFileTime(&c.fields, &t) != FALSE, c.ok) << c.fields.wYear << "-" << c.fields.wMonth;
    if (!c.ok) {
      EXPECT_EQ(t.dwLowDateTime, 7u);  // untouched
      continue;
    }
    EXPECT_EQ((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime, c.ticks) << c.fields.wYear;
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&t, &back));
    EXPECT_EQ(back.wYear, c.fields.wYear);
    EXPECT_EQ(back.wMonth, c.fields.wMonth);
    EXPECT_EQ(back.wDay, c.fields.wDay);
    EXPECT_EQ(back.wSecond, c.fields.wSecond);
    EXPECT_EQ(back.wMilliseconds, c.fields.wMilliseconds);
  }
}

TEST_F(FileTest, MappingShowsTheWholeFileAndRefusesEmptyFiles) {
  put(m_dir / "m", "mapped bytes");
  put(m_dir / "empty", "");
  HANDLE h = open("m", GENERIC_READ, OPEN_EXISTING);
  HANDLE mapping = CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(CreateFileMappingW(h, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(CloseHandle(mapping));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(std::memcmp(view, "mapped bytes", 12), 0);
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_FALSE(UnmapViewOfFile(view));

  HANDLE e = open("empty", GENERIC_READ, OPEN_EXISTING);
  EXPECT_EQ(CreateFileMappingW(e, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
  CloseHandle(e);
}

TEST_F(FileTest, SearchesMatchWildcardsWithoutCaseAndListDots) {
  for (const char* n : {"A.BGL", "b.bgl", "c.txt", "noext"}) put(m_dir / n, "x");
  fs::create_directory(m_dir / "Sub");
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*.bgl", {"A.BGL", "b.bgl"}},
      {"*", {".", "..", "A.BGL", "Sub", "b.bgl", "c.txt", "noext"}},
      {"noext.*", {"noext"}},
      {"?.txt", {"c.txt"}},
      {"sub", {"Sub"}},
  };
  for (const Case& c : cases) {
    WIN32_FIND_DATAW d;
    HANDLE s = FindFirstFileW(W(path(c.pattern)).c_str(), &d);
    ASSERT_NE(s, INVALID_HANDLE_VALUE) << c.pattern;
    std::vector<std::string> got;
    do {
      char name[MAX_PATH * 3];
      WideCharToMultiByte(CP_UTF8, 0, d.cFileName, -1, name, sizeof name, nullptr, nullptr);
      got.push_back(name);
      if (got.back() == "Sub") {
        EXPECT_TRUE(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
      }
    } while (FindNextFileW(s, &d));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(s));
    EXPECT_EQ(got, c.names) << c.pattern;
  }
  WIN32_FIND_DATAW d;
  EXPECT_EQ(FindFirstFileW(W(path("*.wav")).c_str(), &d), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileW(W(path("none/*")).c_str(), &d), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileTest, MoveRefusesAnExistingTarget) {
  put(m_dir / "a", "a");
  put(m_dir / "b", "b");
  EXPECT_FALSE(MoveFileW(W(path("a")).c_str(), W(path("b")).c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileW(W(path("a")).c_str(), W(path("c")).c_str()));
  EXPECT_EQ(slurp(m_dir / "c"), "a");
}

TEST_F(FileTest, ReadOnlyAttributeIsSetAndCleared) {
  put(m_dir / "f", "x");
  const std::u16string p = W(path("f"));
  ASSERT_TRUE(SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(GetFileAttributesW(p.c_str()) & FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(GetFileAttributesW(p.c_str()) & FILE_ATTRIBUTE_READONLY);
}

struct Completion {
  DWORD error = 99;
  DWORD bytes = 0;
  int calls = 0;
  std::thread::id thread;
};
Completion g_completion;

void on_complete(DWORD error, DWORD bytes, OVERLAPPED*) {
  g_completion.error = error;
  g_completion.bytes = bytes;
  g_completion.thread = std::this_thread::get_id();
  ++g_completion.calls;
}

TEST_F(FileTest, AsynchronousReadCompletesInTheIssuersAlertableWait) {
  put(m_dir / "f", "0123456789");
  HANDLE h = open("f", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[8] = {};
  OVERLAPPED o{};
  o.Offset = 6;
  g_completion = Completion{};
  ASSERT_TRUE(ReadFileEx(h, buf, 8, &o, on_complete));
  EXPECT_TRUE(CloseHandle(h));  // the request keeps its own descriptor
  ASSERT_EQ(SleepEx(10000, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(g_completion.calls, 1);
  EXPECT_EQ(g_completion.error, 0u);
  EXPECT_EQ(g_completion.bytes, 4u);
  EXPECT_EQ(g_completion.thread, std::this_thread::get_id());
  EXPECT_EQ(std::string(buf, 4), "6789");

  // Past the end: the end-of-file error, delivered in a wait on an event.
  HANDLE h2 = open("f", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
  o = OVERLAPPED{};
  o.Offset = 10;
  ASSERT_TRUE(ReadFileEx(h2, buf, 8, &o, on_complete));
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObjectEx(event, 5000, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(g_completion.calls, 2);
  EXPECT_EQ(g_completion.error, ERROR_HANDLE_EOF);
  CloseHandle(event);
  CloseHandle(h2);
}

TEST_F(FileTest, AsynchronousReadNeedsAnOverlappedHandle) {
  put(m_dir / "f", "x");
  HANDLE h = open("f", GENERIC_READ, OPEN_EXISTING);
  char buf[1];
  OVERLAPPED o{};
  EXPECT_FALSE(ReadFileEx(h, buf, 1, &o, on_complete));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(h);
}

void count_call(ULONG_PTR p) { ++*reinterpret_cast<int*>(p); }

TEST(ApcTest, QueuedCallsRunOnlyInAlertableWaits) {
  int calls = 0;
  EXPECT_EQ(QueueUserAPCToSelf(count_call, reinterpret_cast<ULONG_PTR>(&calls)), 1u);
  EXPECT_EQ(SleepEx(0, FALSE), 0u);
  EXPECT_EQ(calls, 0);
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObjectEx(event, 0, FALSE), WAIT_TIMEOUT);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(WaitForSingleObjectEx(event, 0, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(SleepEx(0, TRUE), 0u);
  CloseHandle(event);
}

TEST(ApcTest, ACallFromAnotherThreadEndsAnAlertableWait) {
  int calls = 0;
  ApcQueueRef me = ApcQueueOfCurrentThread();
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  // Whether the call lands before or during the wait, the wait ends with it.
  std::thread poster([&] { ApcQueuePost(me, count_call, reinterpret_cast<ULONG_PTR>(&calls)); });
  EXPECT_EQ(WaitForSingleObjectEx(event, 10000, TRUE), WAIT_IO_COMPLETION);
  poster.join();
  EXPECT_EQ(calls, 1);
  CloseHandle(event);
}

}  // namespace
