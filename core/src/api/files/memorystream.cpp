#include "core/src/api/files/memorystream.h"

#include <cstring>
#include <new>

#include "core/src/api/apimem.h"
#include "core/src/platform/com/com.h"
#include "core/src/platform/sys/interlocked.h"
#include "core/src/platform/sys/sync.h"

namespace {

constexpr ULONG kTransferBlock = 65536;
constexpr ULONGLONG kMaxPosition = 0xFFFFFFFFu;

class MemoryStreamImpl final : public IMemoryStream {
 public:
  MemoryStreamImpl() {
    plat::com::ModuleLock();
    plat::sys::InitializeCriticalSection(&m_critsec);
  }
  virtual ~MemoryStreamImpl() {
    if (m_pBuffer) memory_free(reinterpret_cast<void**>(&m_pBuffer));
    plat::sys::DeleteCriticalSection(&m_critsec);
    plat::com::ModuleUnlock();
  }
  MemoryStreamImpl(const MemoryStreamImpl&) = delete;
  MemoryStreamImpl& operator=(const MemoryStreamImpl&) = delete;

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IMemoryStream || riid == IID_IStream || riid == IID_ISequentialStream ||
        riid == IID_IUnknown) {
      *object = static_cast<IMemoryStream*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  ULONG AddRef() override { return static_cast<ULONG>(plat::sys::InterlockedIncrement(&m_dwRef)); }

  ULONG Release() override {
    const LONG left = plat::sys::InterlockedDecrement(&m_dwRef);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    if (read) *read = 0;
    if (!buffer) return E_INVALIDARG;
    // A position past the size (after a seek) has nothing to read.
    const ULONG available = m_uiPosition < m_uiSize ? m_uiSize - m_uiPosition : 0;
    const ULONG n = count < available ? count : available;
    if (n > 0) std::memcpy(buffer, m_pBuffer + m_uiPosition, n);
    m_uiPosition += n;
    if (read) *read = n;
    return n == count ? S_OK : S_FALSE;
  }

  HRESULT Write(const void* data, ULONG count, ULONG* written) override {
    if (written) *written = 0;
    if (!data) return E_INVALIDARG;
    // The end is computed in 64 bits: a write past 4 GiB must fail, not
    // wrap around into the start of the buffer.
    const ULONGLONG end = static_cast<ULONGLONG>(m_uiPosition) + count;
    if (end > kMaxPosition || !MakeRoom(end)) return E_FAIL;
    if (count > 0) std::memcpy(m_pBuffer + m_uiPosition, data, count);
    m_uiPosition = static_cast<ULONG>(end);
    if (m_uiPosition > m_uiSize) m_uiSize = m_uiPosition;
    if (written) *written = count;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    ULONGLONG base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = m_uiPosition; break;
      case STREAM_SEEK_END: base = m_uiSize; break;
      default: return STG_E_INVALIDFUNCTION;
    }
    // Negative results wrap to above 0xFFFFFFFF and are refused with them.
    const ULONGLONG target = base + static_cast<ULONGLONG>(move.QuadPart);
    if (target > kMaxPosition || !MakeRoom(target)) return E_FAIL;
    m_uiPosition = static_cast<ULONG>(target);
    if (newPosition) newPosition->QuadPart = target;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER newSize) override {
    if (newSize.QuadPart > kMaxPosition || !MakeRoom(newSize.QuadPart)) return E_FAIL;
    m_uiSize = static_cast<ULONG>(newSize.QuadPart);
    return S_OK;
  }

  HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                 ULARGE_INTEGER* written) override {
    if (read) read->QuadPart = 0;
    if (written) written->QuadPart = 0;
    if (!target) return E_INVALIDARG;
    target->AddRef();
    if (target == static_cast<IStream*>(this)) {
      target->Release();
      return S_OK;
    }
    void* block = nullptr;
    if (memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, kTransferBlock, &block, 0) != 0 || !block) {
      target->Release();
      return E_OUTOFMEMORY;
    }
    HRESULT hr = S_OK;
    ULONGLONG remaining = count.QuadPart;
    while (remaining > 0) {
      const ULONG chunk = remaining < kTransferBlock ? static_cast<ULONG>(remaining) : kTransferBlock;
      ULONG got = 0;
      hr = Read(block, chunk, &got);
      if (FAILED(hr)) break;
      ULONG put = 0;
      const HRESULT wrote = target->Write(block, got, &put);
      if (FAILED(wrote)) {
        hr = wrote;
        break;
      }
      if (put < got) {
        hr = E_FAIL;
        break;
      }
      remaining -= got;
      if (read) read->QuadPart += got;
      if (written) written->QuadPart += put;
      if (hr == S_FALSE) break;
    }
    memory_free(&block);
    target->Release();
    return hr;
  }

  HRESULT Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }

  HRESULT Stat(STATSTG* statistics, DWORD) override {
    if (!statistics) return E_INVALIDARG;
    std::memset(statistics, 0, sizeof *statistics);
    statistics->type = STGTY_STREAM;
    statistics->cbSize.QuadPart = m_uiSize;
    return S_OK;
  }

  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

  HRESULT GetBuffer(void** buffer, DWORD* size) override {
    if (buffer) *buffer = nullptr;
    if (size) *size = 0;
    if (!buffer || !size) return E_INVALIDARG;
    *buffer = m_pBuffer;
    *size = m_uiSize;
    return S_OK;
  }

 private:
  // Grows the buffer to hold `needed` bytes: doubling, at least 4096, else
  // exactly what is needed. A heap failure ends the process (kind 1).
  bool MakeRoom(ULONGLONG needed) {
    if (m_uiCapacity >= needed) return true;
    ULONGLONG capacity = 2 * static_cast<ULONGLONG>(m_uiCapacity);
    if (capacity < needed) capacity = needed <= 4096 ? 4096 : needed;
    // Doubling past what one block can hold falls back to the need itself;
    // a need beyond that is refused rather than ending the process.
    if (capacity > MEMORY_MAX_REQUEST) capacity = needed;
    if (capacity > MEMORY_MAX_REQUEST || capacity < m_uiSize) return false;
    void* block = nullptr;
    if (memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(capacity), &block, 0) != 0 ||
        !block) {
      return false;
    }
    if (m_pBuffer) {
      memory_copy(block, m_pBuffer, m_uiSize);
      memory_free(reinterpret_cast<void**>(&m_pBuffer));
    }
    m_pBuffer = static_cast<BYTE*>(block);
    m_uiCapacity = static_cast<ULONG>(capacity);
    return true;
  }

  std::atomic<LONG> m_dwRef{0};
  // Part of the object's threading model; the stream operations do not take
  // it: one stream is used by one thread at a time.
  plat::sys::CRITICAL_SECTION m_critsec;
  BYTE* m_pBuffer = nullptr;
  ULONG m_uiCapacity = 0;
  ULONG m_uiSize = 0;
  ULONG m_uiPosition = 0;
};

}  // namespace

HRESULT memory_stream_create(IMemoryStream** stream) {
  auto* object = new (std::nothrow) MemoryStreamImpl();
  if (!object) return E_FAIL;
  // Hold the object across the request so that a refused request frees it.
  object->AddRef();
  const HRESULT hr = object->QueryInterface(IID_IMemoryStream, reinterpret_cast<void**>(stream));
  object->Release();
  return hr;
}
