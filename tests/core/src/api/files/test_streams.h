// A file-like stream over bytes for tests of modules that read files
// through streams, with a count of the streams alive.
#pragma once

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "core/src/platform/com/stream.h"

namespace ozv_test {

// Streams alive now, to show leaks and double releases.
inline std::atomic<int> g_liveStreams{0};

class StreamBase : public IStream {
 public:
  StreamBase() { ++g_liveStreams; }
  virtual ~StreamBase() { --g_liveStreams; }
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    ULONG r = --m_refs;
    if (r == 0) delete this;
    return r;
  }
  ULONG refs() const { return m_refs; }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    LONGLONG base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? m_pos : size();
    if (base + move.QuadPart < 0) return STG_E_INVALIDFUNCTION;
    m_pos = base + move.QuadPart;
    if (position) position->QuadPart = static_cast<ULONGLONG>(m_pos);
    return S_OK;
  }
  HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }
  LONGLONG position() const { return m_pos; }

 protected:
  virtual LONGLONG size() const = 0;
  LONGLONG m_pos = 0;

 private:
  ULONG m_refs = 1;
};

// A file: shared bytes, readable and writable, with a last-write time.
class BytesStream : public StreamBase {
 public:
  explicit BytesStream(std::shared_ptr<std::string> bytes, FILETIME mtime = {0x12345678, 0x01D00000})
      : m_bytes(std::move(bytes)), m_mtime(mtime) {}
  static BytesStream* over(const std::string& bytes) {
    return new BytesStream(std::make_shared<std::string>(bytes));
  }
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    if (failReads) {
      if (read) *read = 0;
      return E_FAIL;
    }
    LONGLONG left = size() - m_pos;
    ULONG n = left <= 0 ? 0 : (static_cast<LONGLONG>(count) < left ? count : static_cast<ULONG>(left));
    if (n) std::memcpy(buffer, m_bytes->data() + m_pos, n);
    m_pos += n;
    if (read) *read = n;
    return S_OK;
  }
  HRESULT Write(const void* data, ULONG count, ULONG* written) override {
    if (static_cast<LONGLONG>(m_bytes->size()) < m_pos + count) m_bytes->resize(static_cast<std::size_t>(m_pos + count));
    std::memcpy(m_bytes->data() + m_pos, data, count);
    m_pos += count;
    if (written) *written = count;
    return S_OK;
  }
  HRESULT Stat(STATSTG* s, DWORD) override {
    std::memset(s, 0, sizeof *s);
    s->type = STGTY_STREAM;
    s->cbSize.QuadPart = m_bytes->size();
    s->mtime = m_mtime;
    return S_OK;
  }
  const std::string& bytes() const { return *m_bytes; }
  bool failReads = false;

 protected:
  LONGLONG size() const override { return static_cast<LONGLONG>(m_bytes->size()); }

 private:
  std::shared_ptr<std::string> m_bytes;
  FILETIME m_mtime;
};

// Everything a stream delivers from its position to its end.
inline std::string read_all(IStream* s) {
  std::string out;
  char chunk[4096];
  for (;;) {
    ULONG got = 0;
    if (FAILED(s->Read(chunk, sizeof chunk, &got)) || got == 0) break;
    out.append(chunk, got);
  }
  return out;
}

}  // namespace ozv_test
