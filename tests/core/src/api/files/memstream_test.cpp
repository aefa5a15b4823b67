#include "core/src/api/files/memstream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/api/buffer.h"
#include "core/src/api/files/filebgl.h"
#include "tests/core/src/api/files/test_streams.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::BytesStream;
using ozv_test::ReportCapture;

std::string pattern_bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 251);
  return s;
}

// A parent that remembers where and how much each read asked for.
class LoggingParent : public BytesStream {
 public:
  using BytesStream::BytesStream;
  static LoggingParent* over(const std::string& bytes) {
    return new LoggingParent(std::make_shared<std::string>(bytes));
  }
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    reads.push_back({position(), count});
    return BytesStream::Read(buffer, count, read);
  }
  struct Request {
    LONGLONG at;
    ULONG count;
  };
  std::vector<Request> reads;
};

LARGE_INTEGER dist(LONGLONG v) {
  LARGE_INTEGER l;
  l.QuadPart = v;
  return l;
}

HRESULT seek(IStream* s, LONGLONG v, DWORD origin, ULONGLONG* at = nullptr) {
  ULARGE_INTEGER p{};
  const HRESULT hr = s->Seek(dist(v), origin, &p);
  if (at) *at = p.QuadPart;
  return hr;
}

ULONG refs(IUnknown* u) {
  u->AddRef();
  return u->Release();
}

TEST(MemStreamTest, WindowReturnsItsRangeThenTheEndStatus) {
  const std::string bytes = pattern_bytes(1000);
  BytesStream* parent = BytesStream::over(bytes);
  IStream* s = MemStream_Create(10, 0, nullptr, 0, parent, 100);
  ASSERT_NE(s, nullptr);
  char out[32];
  ULONG n = 0;
  EXPECT_EQ(s->Read(out, sizeof out, &n), S_OK);
  EXPECT_EQ(std::string(out, n), bytes.substr(100, 10));
  EXPECT_EQ(s->Read(out, sizeof out, &n), MEMSTREAM_AT_END);
  EXPECT_EQ(n, 0u);
  s->Release();
  EXPECT_EQ(parent->Release(), 0u);
}

TEST(MemStreamTest, LargeReadsGoStraightToTheParentSmallOnesRefillAligned) {
  const std::string bytes = pattern_bytes(20000);
  LoggingParent* parent = LoggingParent::over(bytes);
  IStream* s = MemStream_Create(MEMSTREAM_SIZE_DERIVED, 0, nullptr, 0, parent, 0);
  std::vector<char> out(10000);
  ULONG n = 0;
  ASSERT_EQ(seek(s, 5000, STREAM_SEEK_SET), S_OK);
  parent->reads.clear();
  EXPECT_EQ(s->Read(out.data(), 10000, &n), S_OK);
  EXPECT_EQ(n, 10000u);
  EXPECT_EQ(std::string(out.data(), n), bytes.substr(5000, 10000));
  ASSERT_EQ(parent->reads.size(), 1u);
  EXPECT_EQ(parent->reads[0].at, 5000);
  EXPECT_EQ(parent->reads[0].count, 10000u);

  ASSERT_EQ(seek(s, 9000, STREAM_SEEK_SET), S_OK);
  parent->reads.clear();
  EXPECT_EQ(s->Read(out.data(), 100, &n), S_OK);
  EXPECT_EQ(std::string(out.data(), n), bytes.substr(9000, 100));
  ASSERT_EQ(parent->reads.size(), 1u);
  EXPECT_EQ(parent->reads[0].at, 8192);
  EXPECT_EQ(parent->reads[0].count, 4096u);
  // Served from the buffer now.
  EXPECT_EQ(s->Read(out.data(), 100, &n), S_OK);
  EXPECT_EQ(parent->reads.size(), 1u);
  s->Release();
  parent->Release();
}

TEST(MemStreamTest, UnbufferedStreamShowsItsMemoryInFrontOfTheParent) {
  const std::string bytes = pattern_bytes(100);
  LoggingParent* parent = LoggingParent::over(bytes);
  char head[4] = {'H', 'E', 'A', 'D'};
  IStream* s = MemStream_Create(100, FILE_FLAG_NO_BUFFERING, head, 4, parent, 0);
  char out[10];
  ULONG n = 0;
  EXPECT_EQ(s->Read(out, 10, &n), S_OK);
  EXPECT_EQ(std::string(out, n), "HEAD" + bytes.substr(4, 6));
  ASSERT_EQ(parent->reads.size(), 1u);
  EXPECT_EQ(parent->reads[0].count, 6u);
  s->Release();
  parent->Release();
}

TEST(MemStreamTest, ParentShorterThanTheWindowEndsTheRead) {
  BytesStream* parent = BytesStream::over(pattern_bytes(50));
  IStream* s = MemStream_Create(100, 0, nullptr, 0, parent, 0);
  char out[100];
  ULONG n = 0;
  EXPECT_EQ(s->Read(out, 100, &n), S_OK);
  EXPECT_EQ(n, 50u);
  EXPECT_EQ(s->Read(out, 100, &n), S_OK);
  EXPECT_EQ(n, 0u);
  s->Release();
  parent->Release();
}

TEST(MemStreamTest, DerivedWindowPastTheParentsEndIsEmpty) {
  BytesStream* parent = BytesStream::over(pattern_bytes(50));
  IStream* s = MemStream_Create(MEMSTREAM_SIZE_DERIVED, 0, nullptr, 0, parent, 80);
  char out[4];
  ULONG n = 7;
  EXPECT_EQ(s->Read(out, 4, &n), MEMSTREAM_AT_END);
  EXPECT_EQ(n, 0u);
  s->Release();
  parent->Release();
}

TEST(MemStreamTest, ParentFailurePassesBackAndKeepsThePosition) {
  BytesStream* parent = BytesStream::over(pattern_bytes(50));
  parent->failReads = true;
  IStream* s = MemStream_Create(MEMSTREAM_SIZE_DERIVED, 0, nullptr, 0, parent, 0);
  char out[4];
  ULONG n = 7;
  EXPECT_EQ(s->Read(out, 4, &n), E_FAIL);
  EXPECT_EQ(n, 0u);
  ULONGLONG at = 9;
  EXPECT_EQ(seek(s, 0, STREAM_SEEK_CUR, &at), S_OK);
  EXPECT_EQ(at, 0u);
  s->Release();
  parent->Release();
}

TEST(MemStreamTest, WritesStopAtTheAllocation) {
  IStream* s = MemStream_Create(16, 0, nullptr, 16, nullptr, 0);
  const char data[20] = "abcdefghijklmnopqrs";
  ULONG n = 0;
  EXPECT_EQ(s->Write(data, 20, &n), S_OK);
  EXPECT_EQ(n, 16u);
  EXPECT_EQ(s->Write(data, 1, &n), E_FAIL);
  EXPECT_EQ(n, 0u);
  ASSERT_EQ(seek(s, 0, STREAM_SEEK_SET), S_OK);
  char out[20];
  EXPECT_EQ(s->Read(out, 20, &n), S_OK);
  EXPECT_EQ(std::string(out, n), std::string(data, 16));
  s->Release();
}

TEST(MemStreamTest, ReadOnlyStreamsAndWindowsRefuseWrites) {
  char mem[8] = {};
  BytesStream* parent = BytesStream::over("abc");
  IStream* streams[] = {MemStream_Create(8, FILE_ATTRIBUTE_READONLY, mem, 8, nullptr, 0),
                        MemStream_Create(MEMSTREAM_SIZE_DERIVED, 0, nullptr, 0, parent, 0)};
  for (IStream* s : streams) {
    ULONG n = 5;
    EXPECT_EQ(s->Write("x", 1, &n), E_FAIL);
    EXPECT_EQ(n, 0u);
    s->Release();
  }
  parent->Release();
}

TEST(MemStreamTest, SeeksStayInsideTheStream) {
  char mem[100] = {};
  IStream* s = MemStream_Create(100, 0, mem, 100, nullptr, 0);
  struct Case {
    LONGLONG distance;
    DWORD origin;
    HRESULT result;
    ULONGLONG position;  // where the stream is afterwards
  } cases[] = {
      {100, STREAM_SEEK_SET, S_OK, 100},  {101, STREAM_SEEK_SET, E_FAIL, 100}, {-5, STREAM_SEEK_SET, S_OK, 0},
      {-1, STREAM_SEEK_END, S_OK, 99},    {-200, STREAM_SEEK_CUR, S_OK, 0},    {10, STREAM_SEEK_CUR, S_OK, 10},
      {0x100000005ll, STREAM_SEEK_SET, S_OK, 5},
  };
  for (const Case& c : cases) {
    ULONGLONG at = 0;
    EXPECT_EQ(seek(s, c.distance, c.origin, &at), c.result) << c.distance;
    EXPECT_EQ(seek(s, 0, STREAM_SEEK_CUR, &at), S_OK);
    EXPECT_EQ(at, c.position) << c.distance;
  }
  ReportCapture reports;
  EXPECT_EQ(seek(s, 0, 7), E_FAIL);
  EXPECT_TRUE(reports.contains("Illegal fileposition"));
  s->Release();
}

TEST(MemStreamTest, CloneOfPartlyFilledMemoryIsRefused) {
  IStream* s = MemStream_Create(16, 0, nullptr, 16, nullptr, 0);
  ULONG n = 0;
  s->Write("abc", 3, &n);
  ReportCapture reports;
  IStream* clone = reinterpret_cast<IStream*>(1);
  EXPECT_EQ(s->Clone(&clone), E_NOTIMPL);
  EXPECT_EQ(clone, nullptr);
  EXPECT_TRUE(reports.contains("E_NOTIMPL"));
  EXPECT_EQ(s->Clone(nullptr), STG_E_INVALIDPOINTER);
  s->Release();
}

TEST(MemStreamTest, CloneSharesTheMemoryAndKeepsItAlive) {
  void* block = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, 6, &block, 0);
  std::memcpy(block, "shared", 6);
  IStream* s = MemStream_Create(6, FILE_FLAG_DELETE_ON_CLOSE, block, 6, nullptr, 0);
  ASSERT_EQ(seek(s, 3, STREAM_SEEK_SET), S_OK);
  IStream* clone = nullptr;
  ASSERT_EQ(s->Clone(&clone), S_OK);
  EXPECT_EQ(s->Release(), 1u);  // the clone holds the original
  char out[8];
  ULONG n = 0;
  EXPECT_EQ(clone->Read(out, 8, &n), S_OK);
  EXPECT_EQ(std::string(out, n), "shared");
  EXPECT_EQ(clone->Write("x", 1, &n), E_FAIL);
  EXPECT_EQ(clone->Release(), 0u);
}

TEST(MemStreamTest, StatReportsModeAndValidBytes) {
  char mem[8] = {};
  IStream* ro = MemStream_Create(20, FILE_ATTRIBUTE_READONLY, mem, 8, nullptr, 0);
  IStream* rw = MemStream_Create(32, 0, nullptr, 32, nullptr, 0);
  ULONG n = 0;
  rw->Write("12345", 5, &n);
  struct Case {
    IStream* s;
    DWORD mode;
    ULONGLONG size;
  } cases[] = {{ro, STGM_READ, 8}, {rw, STGM_READWRITE, 5}};
  for (const Case& c : cases) {
    STATSTG st;
    std::memset(&st, 0xAB, sizeof st);
    EXPECT_EQ(c.s->Stat(&st, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(st.type, STGTY_LOCKBYTES);
    EXPECT_EQ(st.grfMode, c.mode);
    EXPECT_EQ(st.cbSize.QuadPart, c.size);
    EXPECT_EQ(st.pwcsName, nullptr);
    c.s->Release();
  }
}

TEST(MemStreamTest, WindowStatTakesTheParentsRecordWithItsOwnSize) {
  BytesStream* parent = BytesStream::over(pattern_bytes(300));
  IStream* s = MemStream_Create(10, 0, nullptr, 0, parent, 5);
  STATSTG st{};
  EXPECT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(st.type, STGTY_STREAM);
  EXPECT_EQ(st.cbSize.QuadPart, 10u);
  EXPECT_EQ(st.mtime.dwLowDateTime, 0x12345678u);
  s->Release();
  parent->Release();
}

TEST(MemStreamTest, MappingAddsAReferenceThatUnmappingDrops) {
  char mem[4] = {'a', 'b', 'c', 'd'};
  IStream* s = MemStream_Create(4, 0, mem, 4, nullptr, 0);
  IStreamEx* ex = nullptr;
  ASSERT_EQ(s->QueryInterface(IID_IStreamEx, reinterpret_cast<void**>(&ex)), S_OK);
  ex->Release();
  void* data = nullptr;
  DWORD size = 0;
  EXPECT_EQ(ex->MemoryMap(&data, &size), S_OK);
  EXPECT_EQ(data, mem);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(refs(s), 2u);
  EXPECT_EQ(ex->UnmapMemory(mem + 1), E_FAIL);
  EXPECT_EQ(ex->UnmapMemory(data), S_OK);
  EXPECT_EQ(refs(s), 1u);
  ReportCapture reports;
  EXPECT_EQ(ex->MemoryMap(nullptr, nullptr), STG_E_INVALIDPOINTER);
  EXPECT_EQ(reports.assertions(), 1);
  s->Release();
}

TEST(MemStreamTest, WindowOverAPlainStreamOffersNoExtensions) {
  BytesStream* parent = BytesStream::over("abc");
  IStream* s = MemStream_Create(MEMSTREAM_SIZE_DERIVED, 0, nullptr, 0, parent, 0);
  void* ex = nullptr;
  EXPECT_EQ(s->QueryInterface(IID_IStreamEx, &ex), E_NOINTERFACE);
  EXPECT_EQ(s->QueryInterface(IID_ISequentialStream, &ex), S_OK);
  static_cast<IUnknown*>(ex)->Release();
  // The class is still reachable for callers that hold one.
  auto* m = static_cast<MemStream*>(s);
  OVERLAPPED o{};
  char buf[2];
  EXPECT_EQ(m->ReadEx(buf, 2, &o, nullptr), E_NOINTERFACE);
  void* data = nullptr;
  EXPECT_EQ(m->MemoryMap(&data, nullptr), E_NOTIMPL);
  EXPECT_EQ(m->WriteEx(buf, 2, &o, nullptr), E_NOTIMPL);
  s->Release();
  parent->Release();
}

TEST(MemStreamTest, UnknownFlagsAndEmptyGivenBuffersAreReported) {
  ReportCapture reports;
  char mem[4] = {};
  IStream* a = MemStream_Create(4, 0x1000, mem, 4, nullptr, 0);
  IStream* b = MemStream_Create(4, 0, nullptr, 0xFFFFFFFF, nullptr, 0);
  EXPECT_EQ(reports.assertions(), 2);
  ULONG n = 0;
  EXPECT_EQ(b->Write("x", 1, &n), E_FAIL);  // it got no memory
  a->Release();
  b->Release();
}

TEST(MemStreamTest, CopyToEndsWithMediumFullWhenTheTargetIsFull) {
  char src[10] = "123456789";
  IStream* s = MemStream_Create(10, 0, src, 10, nullptr, 0);
  IStream* small = MemStream_Create(4, 0, nullptr, 4, nullptr, 0);
  ULARGE_INTEGER count, read{}, written{};
  count.QuadPart = 10;
  EXPECT_EQ(s->CopyTo(small, count, &read, &written), STG_E_MEDIUMFULL);
  EXPECT_EQ(read.QuadPart, 10u);
  EXPECT_EQ(written.QuadPart, 4u);
  EXPECT_EQ(s->CopyTo(nullptr, count, nullptr, nullptr), STG_E_INVALIDPOINTER);
  s->Release();
  small->Release();
}

TEST(MemStreamTest, PlainSceneryFileIsNotDecompressed) {
  BytesStream* file = BytesStream::over(pattern_bytes(300));
  EXPECT_EQ(file_decompress_bgl(file, "x.bgl"), nullptr);
  EXPECT_EQ(file->position(), 0);
  file->Release();
}

TEST(BufferTest, CopyTakesTheWholeCapacityAndStartsEmpty) {
  Buffer a;
  ASSERT_TRUE(a.Alloc(32));
  for (int i = 0; i < 32; ++i) a.m_pData[i] = static_cast<BYTE>(i);
  a.m_cbLength = 10;
  Buffer b;
  b = a;
  EXPECT_EQ(b.m_cbCapacity, 32u);
  EXPECT_EQ(b.m_cbLength, 0u);
  ASSERT_NE(b.m_pData, a.m_pData);
  EXPECT_EQ(std::memcmp(b.m_pData, a.m_pData, 32), 0);
  Buffer empty;
  Buffer c(empty);
  EXPECT_EQ(c.m_pData, nullptr);
  EXPECT_EQ(c.m_cbCapacity, 0u);
}

TEST(BufferTest, WritesThatDoNotFitAreRefused) {
  Buffer a;
  ASSERT_TRUE(a.Alloc(4));
  ReportCapture reports;
  EXPECT_TRUE(a.Write("abc", 3));
  EXPECT_FALSE(a.Write("de", 2));
  EXPECT_TRUE(reports.contains("Buffer out of bounds"));
  EXPECT_EQ(a.m_cbLength, 3u);
  EXPECT_FALSE(a.Alloc(0x100000000ull));
  EXPECT_TRUE(reports.contains("Out of memory"));
  EXPECT_EQ(a.m_cbCapacity, 4u);
}

}  // namespace
