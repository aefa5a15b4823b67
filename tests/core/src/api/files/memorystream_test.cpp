#include "core/src/api/files/memorystream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/src/platform/com/com.h"

namespace {

LARGE_INTEGER at(LONGLONG v) {
  LARGE_INTEGER li;
  li.QuadPart = v;
  return li;
}
ULARGE_INTEGER size_of(ULONGLONG v) {
  ULARGE_INTEGER li;
  li.QuadPart = v;
  return li;
}

class MemoryStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_locks = plat::com::ModuleLockCount();
    ASSERT_EQ(memory_stream_create(&m_stream), S_OK);
    ASSERT_NE(m_stream, nullptr);
  }
  void TearDown() override {
    if (m_stream) {
      EXPECT_EQ(m_stream->Release(), 0u);
    }
    // The object's module lock goes with it.
    EXPECT_EQ(plat::com::ModuleLockCount(), m_locks);
  }
  void* buffer() {
    void* b = nullptr;
    DWORD n = 0;
    EXPECT_EQ(m_stream->GetBuffer(&b, &n), S_OK);
    return b;
  }
  // Writes `bytes` bytes and returns the size afterwards.
  ULONG capacity_after_write(ULONG bytes) {
    std::vector<BYTE> data(bytes, 0x5A);
    ULONG written = 0;
    EXPECT_EQ(m_stream->Write(data.data(), bytes, &written), S_OK);
    EXPECT_EQ(written, bytes);
    return size();
  }
  DWORD size() {
    void* buffer = nullptr;
    DWORD n = 0;
    EXPECT_EQ(m_stream->GetBuffer(&buffer, &n), S_OK);
    return n;
  }
  ULONGLONG position() {
    ULARGE_INTEGER p;
    EXPECT_EQ(m_stream->Seek(at(0), STREAM_SEEK_CUR, &p), S_OK);
    return p.QuadPart;
  }

  IMemoryStream* m_stream = nullptr;
  LONG m_locks = 0;
};

// Records what it is given; can be told to take fewer bytes or fail.
struct SinkStream : IStream {
  std::vector<BYTE> data;
  ULONG refs = 1;
  ULONG takeAtMost = 0xFFFFFFFF;
  HRESULT failWith = S_OK;

  HRESULT QueryInterface(REFIID, void** o) override {
    *o = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT Write(const void* p, ULONG n, ULONG* w) override {
    if (FAILED(failWith)) return failWith;
    const ULONG take = n < takeAtMost ? n : takeAtMost;
    data.insert(data.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + take);
    if (w) *w = take;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};

TEST_F(MemoryStreamTest, WrittenBytesReadBackAfterASeekToTheStart) {
  const char text[] = "flight plan";
  ULONG n = 0;
  ASSERT_EQ(m_stream->Write(text, sizeof text, &n), S_OK);
  ASSERT_EQ(m_stream->Seek(at(0), STREAM_SEEK_SET, nullptr), S_OK);
  char back[sizeof text] = {};
  EXPECT_EQ(m_stream->Read(back, sizeof back, &n), S_OK);
  EXPECT_EQ(n, sizeof text);
  EXPECT_STREQ(back, text);
}

TEST_F(MemoryStreamTest, GrowthDoublesWithA4096Floor) {
  // The buffer moves exactly when the capacity is passed (the new block is
  // taken before the old one is freed, so a move always shows).
  const struct {
    ULONG write;
    bool moves;
    DWORD size;
  } steps[] = {
      {10, true, 10},      // capacity 4096
      {4086, false, 4096},
      {1, true, 4097},     // doubled: 8192
      {4095, false, 8192},
      {1, true, 8193},     // 16384
  };
  void* last = nullptr;
  for (const auto& s : steps) {
    EXPECT_EQ(capacity_after_write(s.write), s.size);
    EXPECT_EQ(buffer() != last, s.moves) << s.size;
    last = buffer();
  }
}

TEST_F(MemoryStreamTest, ALargeFirstWriteTakesExactlyWhatItNeeds) {
  EXPECT_EQ(capacity_after_write(5000), 5000u);
  void* first = buffer();
  EXPECT_EQ(m_stream->SetSize(size_of(5000)), S_OK);
  EXPECT_EQ(buffer(), first);
  EXPECT_EQ(capacity_after_write(1), 5001u);
  EXPECT_NE(buffer(), first);
}

TEST_F(MemoryStreamTest, ContentSurvivesEveryMoveOfTheBuffer) {
  std::vector<BYTE> all;
  for (ULONG chunk : {10u, 5000u, 1u, 20000u, 3u}) {
    std::vector<BYTE> data(chunk);
    for (ULONG i = 0; i < chunk; ++i) data[i] = static_cast<BYTE>(all.size() + i);
    ULONG written = 0;
    ASSERT_EQ(m_stream->Write(data.data(), chunk, &written), S_OK);
    all.insert(all.end(), data.begin(), data.end());
  }
  void* b = nullptr;
  DWORD n = 0;
  ASSERT_EQ(m_stream->GetBuffer(&b, &n), S_OK);
  ASSERT_EQ(n, all.size());
  EXPECT_EQ(std::memcmp(b, all.data(), n), 0);
}

TEST_F(MemoryStreamTest, ReadingPastTheEndIsShortWithSFalse) {
  capacity_after_write(10);
  ASSERT_EQ(m_stream->Seek(at(7), STREAM_SEEK_SET, nullptr), S_OK);
  BYTE out[8];
  ULONG n = 99;
  EXPECT_EQ(m_stream->Read(out, 8, &n), S_FALSE);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(position(), 10u);
}

TEST_F(MemoryStreamTest, SeekingPastTheSizeReadsNothingAndWritingLeavesAGap) {
  ULARGE_INTEGER p;
  ASSERT_EQ(m_stream->Seek(at(100), STREAM_SEEK_SET, &p), S_OK);
  EXPECT_EQ(p.QuadPart, 100u);
  EXPECT_EQ(size(), 0u);
  BYTE out[4];
  ULONG n = 99;
  EXPECT_EQ(m_stream->Read(out, 4, &n), S_FALSE);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(position(), 100u);
  EXPECT_EQ(capacity_after_write(5), 105u);
}

TEST_F(MemoryStreamTest, SeekOriginsAndRefusedTargets) {
  capacity_after_write(50);
  const struct {
    LONGLONG move;
    DWORD origin;
    HRESULT result;
    ULONGLONG position;  // afterwards
  } cases[] = {
      {10, STREAM_SEEK_SET, S_OK, 10},
      {5, STREAM_SEEK_CUR, S_OK, 15},
      {-5, STREAM_SEEK_END, S_OK, 45},
      {-46, STREAM_SEEK_CUR, E_FAIL, 45},          // before the start
      {0x100000000LL, STREAM_SEEK_SET, E_FAIL, 45},  // beyond 32 bits
      {0, 3, STG_E_INVALIDFUNCTION, 45},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m_stream->Seek(at(c.move), c.origin, nullptr), c.result) << c.move;
    EXPECT_EQ(position(), c.position) << c.move;
  }
}

TEST_F(MemoryStreamTest, WritesThatWouldPass4GiBFailWithoutTouchingTheStream) {
  capacity_after_write(8);
  ASSERT_EQ(m_stream->Seek(at(0xFFFFFFF0LL), STREAM_SEEK_SET, nullptr), E_FAIL);
  ULONG n = 99;
  BYTE data[32] = {};
  // From a position near the top the end would wrap around in 32 bits.
  ASSERT_EQ(m_stream->SetSize(size_of(0x100000000ULL)), E_FAIL);
  EXPECT_EQ(size(), 8u);
  EXPECT_EQ(m_stream->Write(nullptr, 4, &n), E_INVALIDARG);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(m_stream->Write(data, 0, &n), S_OK);
}

TEST_F(MemoryStreamTest, SetSizeChangesTheSizeNotThePosition) {
  capacity_after_write(20);
  EXPECT_EQ(m_stream->SetSize(size_of(6000)), S_OK);
  EXPECT_EQ(size(), 6000u);
  EXPECT_EQ(position(), 20u);
  EXPECT_EQ(m_stream->SetSize(size_of(4)), S_OK);
  EXPECT_EQ(size(), 4u);
}

TEST_F(MemoryStreamTest, StatGivesAStreamRecordWithTheSize) {
  capacity_after_write(33);
  STATSTG st;
  std::memset(&st, 0xEE, sizeof st);
  ASSERT_EQ(m_stream->Stat(&st, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(st.type, STGTY_STREAM);
  EXPECT_EQ(st.cbSize.QuadPart, 33u);
  EXPECT_EQ(st.pwcsName, nullptr);
  EXPECT_EQ(st.grfMode, 0u);
  EXPECT_EQ(m_stream->Stat(nullptr, 0), E_INVALIDARG);
}

TEST_F(MemoryStreamTest, GetBufferWithOneNullOutputClearsTheOther) {
  capacity_after_write(3);
  void* buffer = reinterpret_cast<void*>(1);
  DWORD n = 7;
  EXPECT_EQ(m_stream->GetBuffer(&buffer, nullptr), E_INVALIDARG);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(m_stream->GetBuffer(nullptr, &n), E_INVALIDARG);
  EXPECT_EQ(n, 0u);
}

TEST_F(MemoryStreamTest, UnsupportedOperationsAndArgumentErrors) {
  IStream* clone = reinterpret_cast<IStream*>(1);
  EXPECT_EQ(m_stream->Clone(&clone), E_NOTIMPL);
  EXPECT_EQ(m_stream->Commit(STGC_DEFAULT), E_NOTIMPL);
  EXPECT_EQ(m_stream->Revert(), E_NOTIMPL);
  EXPECT_EQ(m_stream->LockRegion(size_of(0), size_of(1), 0), E_NOTIMPL);
  EXPECT_EQ(m_stream->UnlockRegion(size_of(0), size_of(1), 0), E_NOTIMPL);
  ULONG n = 5;
  EXPECT_EQ(m_stream->Read(nullptr, 1, &n), E_INVALIDARG);
  EXPECT_EQ(n, 0u);
}

TEST_F(MemoryStreamTest, AnswersItsFourInterfacesOnly) {
  const IID* yes[] = {&IID_IMemoryStream, &IID_IStream, &IID_ISequentialStream, &IID_IUnknown};
  for (const IID* iid : yes) {
    void* p = nullptr;
    ASSERT_EQ(m_stream->QueryInterface(*iid, &p), S_OK);
    EXPECT_EQ(p, static_cast<void*>(m_stream));
    m_stream->Release();
  }
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(m_stream->QueryInterface(IID_IServiceProvider, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
}

TEST_F(MemoryStreamTest, CopyToMoreThanRemainsCopiesTheRestWithSFalse) {
  std::vector<BYTE> data(70000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7);
  ULONG n = 0;
  ASSERT_EQ(m_stream->Write(data.data(), static_cast<ULONG>(data.size()), &n), S_OK);
  ASSERT_EQ(m_stream->Seek(at(1000), STREAM_SEEK_SET, nullptr), S_OK);
  SinkStream sink;
  ULARGE_INTEGER read, written;
  EXPECT_EQ(m_stream->CopyTo(&sink, size_of(100000), &read, &written), S_FALSE);
  EXPECT_EQ(read.QuadPart, 69000u);
  EXPECT_EQ(written.QuadPart, 69000u);
  ASSERT_EQ(sink.data.size(), 69000u);
  EXPECT_EQ(std::memcmp(sink.data.data(), data.data() + 1000, 69000), 0);
  EXPECT_EQ(sink.refs, 1u);  // the reference held during the copy is gone
}

TEST_F(MemoryStreamTest, CopyToStopsOnATargetThatTakesLessOrFails) {
  const struct {
    ULONG takeAtMost;
    HRESULT failWith;
    HRESULT expected;
  } cases[] = {
      {100, S_OK, E_FAIL},
      {0xFFFFFFFF, STG_E_MEDIUMFULL, STG_E_MEDIUMFULL},
  };
  capacity_after_write(500);
  for (const auto& c : cases) {
    ASSERT_EQ(m_stream->Seek(at(0), STREAM_SEEK_SET, nullptr), S_OK);
    SinkStream sink;
    sink.takeAtMost = c.takeAtMost;
    sink.failWith = c.failWith;
    ULARGE_INTEGER read, written;
    EXPECT_EQ(m_stream->CopyTo(&sink, size_of(500), &read, &written), c.expected);
    EXPECT_EQ(written.QuadPart, 0u);
    EXPECT_EQ(sink.refs, 1u);
  }
}

TEST_F(MemoryStreamTest, CopyToItselfOrToNothing) {
  capacity_after_write(10);
  ULARGE_INTEGER read = size_of(9), written = size_of(9);
  EXPECT_EQ(m_stream->CopyTo(nullptr, size_of(10), &read, &written), E_INVALIDARG);
  EXPECT_EQ(read.QuadPart, 0u);
  EXPECT_EQ(written.QuadPart, 0u);
  EXPECT_EQ(m_stream->CopyTo(m_stream, size_of(10), nullptr, nullptr), S_OK);
  EXPECT_EQ(size(), 10u);
}

TEST(MemoryStream, ARefusedRequestFreesTheNewObject) {
  const LONG locks = plat::com::ModuleLockCount();
  EXPECT_EQ(memory_stream_create(nullptr), E_POINTER);
  EXPECT_EQ(plat::com::ModuleLockCount(), locks);
}

}  // namespace
