#include "core/src/scenery/frontend/requests.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "core/src/api/apimem.h"
#include "core/src/api/chain/bkgthreadthunk.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/include/tmemorypool.h"
#include "core/src/include/tringbuffer.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/processors.h"
#include "core/src/scenery/frontend/qmidrequest.h"
#include "core/src/scenery/frontend/texturedirs.h"

using namespace plat::sys;

namespace {

std::atomic<std::uint32_t> s_requestIds{0};
std::atomic<LONG> s_outstanding{0};
HANDLE s_allDone = nullptr;
CRITICAL_SECTION s_instancesLock;
bool s_started = false;
TRingBuffer<CWorkItemFrontEnd*> s_instances(0, true);

TMemoryPool<CWorkItemFrontEnd, 256, 21>& Pool() {
  static TMemoryPool<CWorkItemFrontEnd, 256, 21> pool;
  return pool;
}

void EmptyCompletion(FE_REQUEST*) {}

void RunWorkItem(void* item, void*) {
  auto* work = static_cast<CWorkItemFrontEnd*>(item);
  work->Run();
  delete work;
}

// Completes a request that will not be processed, so its completion still
// runs and frees it.
void CompleteAtOnce(FE_REQUEST* request, std::uint32_t state) {
  request->state = state;
  callback_add(reinterpret_cast<FE_CALLBACK>(request->completion), request);
}

}  // namespace

FeProcessors g_FeProcessors;

void* CWorkItemFrontEnd::operator new(std::size_t size) { return Pool().Allocate(size); }
void CWorkItemFrontEnd::operator delete(void* block) { Pool().Deallocate(block); }

CWorkItemFrontEnd::CWorkItemFrontEnd(FE_REQUEST* request, FE_PROCESSOR process)
    : m_pRequest(request), m_pfnProcess(process) {
  if (s_outstanding.fetch_add(1) == 0 && s_allDone) ResetEvent(s_allDone);
  EnterCriticalSection(&s_instancesLock);
  s_instances.Add(this);
  LeaveCriticalSection(&s_instancesLock);
}

CWorkItemFrontEnd::~CWorkItemFrontEnd() {
  EnterCriticalSection(&s_instancesLock);
  const std::uint32_t size = s_instances.GetCount();
  OZV_ASSERT_MSG(size > 0, "ms_rbInstances.Size() > 0");
  if (size > 0 && s_instances.At(0) == this) {
    s_instances.RemoveAt(0);
  } else {
    std::uint32_t i = 1;
    while (i < size && s_instances.At(i) != this) ++i;
    OZV_ASSERT_MSG(i != size, "i != uSize");
    if (i < size) s_instances.RemoveAt(i);
  }
  LeaveCriticalSection(&s_instancesLock);
  if (s_outstanding.fetch_sub(1) == 1 && s_allDone) SetEvent(s_allDone);
}

void CWorkItemFrontEnd::Run() {
  OZV_ASSERT_MSG(m_pRequest, "m_pRequest");
  if (m_pRequest) m_pfnProcess(m_pRequest, 0);
}

void CWorkItemFrontEnd::Submit(FE_REQUEST* request, FE_PROCESSOR process) {
  OZV_ASSERT_MSG(request, "pRequest");
  if (!request) return;
  if (!process) {
    // The part that processes this type is not in the program.
    CompleteAtOnce(request, FE_STATE_FAILED);
    return;
  }
  auto* item = new CWorkItemFrontEnd(request, process);
  if (chain_insert_background_thread(&RunWorkItem, item, nullptr) != 0) {
    OZV_ASSERT_MSG(false, "chain_insert_background_thread should never fail on us.");
    delete item;
    CompleteAtOnce(request, FE_STATE_FAILED);
  }
}

void CWorkItemFrontEnd::FreeMemory() {
  EnterCriticalSection(&s_instancesLock);
  OZV_ASSERT_MSG(s_instances.GetCount() == 0, "ms_rbInstances.Size() == 0");
  s_instances.Clear();
  s_instances.SetCapacity(0);
  LeaveCriticalSection(&s_instancesLock);
}

LONG fe_outstanding_count() { return s_outstanding.load(); }
HANDLE fe_all_done_event() { return s_allDone; }
std::uint32_t fe_live_work_item_capacity() { return s_instances.GetCapacity(); }

void fe_requests_start() {
  if (s_started) return;
  s_started = true;
  InitializeCriticalSectionAndSpinCount(&s_instancesLock, 100);
  s_allDone = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  s_instances.SetCapacity(50);
  fe_callbacks_start();
}

void fe_requests_stop() {
  if (!s_started) return;
  fe_callbacks_stop();
  CWorkItemFrontEnd::FreeMemory();
  CloseHandle(s_allDone);
  s_allDone = nullptr;
  DeleteCriticalSection(&s_instancesLock);
  s_started = false;
}

FE_REQUEST* fe_request_make(std::uint32_t size, std::uint32_t type, FE_COMPLETION completion, void* userData) {
  void* block = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, size, &block, 1);
  auto* request = static_cast<FE_REQUEST*>(block);
  request->size = size;
  request->id = s_requestIds.fetch_add(1) + 1;
  request->completion = completion ? completion : &EmptyCompletion;
  request->user_data = userData;
  request->type = type;
  request->state = FE_STATE_QUEUED;
  return request;
}

void fe_request_complete(FE_REQUEST* request) {
  OZV_ASSERT_MSG(request, "pRequest");
  if (!request) return;
  if (request->type == FE_REQUEST_INDEXED_DATA) {
    auto* r = static_cast<FE_REQUEST_INDEXED_DATA_RECORD*>(request);
    if (r->results) {
      for (std::uint32_t i = 0; i < r->result_count; ++i)
        if (r->results[i].buffer) memory_free(&r->results[i].buffer);
      memory_free_ptr(r->results);
    }
  } else if (request->type == FE_REQUEST_QMID_DATA || request->type == FE_REQUEST_GUID_DATA) {
    fe_qmid_request_free(static_cast<FE_REQUEST_QMID_RECORD*>(request));
  } else if (request->type == FE_REQUEST_TEXTURE) {
    auto* r = static_cast<FE_REQUEST_TEXTURE_RECORD*>(request);
    if (r->search_path) r->search_path->Release();
    r->search_path = nullptr;
    // Pixels nobody took over.
    if (r->image.img.image) memory_free(&r->image.img.image);
  }
  void* block = request;
  memory_free(&block);
}

DWORD fe_file_read_request(const char* fileName, DWORD openMode, DWORD startOffset, DWORD maxLength, void* buffer,
                           FE_COMPLETION completion, void* userData) {
  auto* r = static_cast<FE_REQUEST_FILE_READ_RECORD*>(
      fe_request_make(sizeof(FE_REQUEST_FILE_READ_RECORD), FE_REQUEST_FILE_READ, completion, userData));
  r->open_mode = openMode;
  r->start_offset = startOffset;
  r->max_length = maxLength;
  r->buffer = buffer;
  const std::uint32_t id = r->id;
  // A name that does not fit would be cut to another file's name: refused.
  if (!fileName || std::strlen(fileName) >= sizeof r->file_name) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "fe_file_read_request: file name missing or too long");
    CompleteAtOnce(r, FE_STATE_OPEN_FAILED);
    return id;
  }
  string_copy_n(r->file_name, fileName, sizeof r->file_name);
  CWorkItemFrontEnd::Submit(r, g_FeProcessors.fileRead);
  return id;
}

DWORD fe_get_indexed_data_request(const void* pBounds, DWORD a, DWORD b, DWORD c, const DWORD* puIndexes,
                                  FE_COMPLETION completion, void* userData) {
  if (!is_primary_thread()) OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
  OZV_ASSERT_MSG(pBounds, "pBounds");
  OZV_ASSERT_MSG(puIndexes, "puIndexes");
  auto* r = static_cast<FE_REQUEST_INDEXED_DATA_RECORD*>(
      fe_request_make(sizeof(FE_REQUEST_INDEXED_DATA_RECORD), FE_REQUEST_INDEXED_DATA, completion, userData));
  if (pBounds) std::memcpy(r->bounds, pBounds, sizeof r->bounds);
  r->values[0] = b;
  r->values[1] = a;
  r->values[2] = c;
  std::uint32_t count = 0;
  if (puIndexes) {
    while (count < FE_MAX_INDEXES && puIndexes[count] != 0xFFFFFFFFu) {
      r->indexes[count] = puIndexes[count];
      ++count;
    }
    if (count < FE_MAX_INDEXES) r->indexes[count] = 0xFFFFFFFFu;
  }
  r->index_count = count;
  if (count == 0) {
    OZV_ASSERT_MSG(false, "Empty index list passed to fe_get_indexed_data_request");
    fe_request_complete(r);
    return 0;
  }
  if (count == FE_MAX_INDEXES)
    OZV_ASSERT_MSG(false, "Index list passed to fe_get_indexed_data_request too long");
  const std::uint32_t id = r->id;
  CWorkItemFrontEnd::Submit(r, g_FeProcessors.indexedData);
  return id;
}

DWORD fe_load_texture_request(IFeSearchPath* searchPath, const char* fileName, DWORD minLevel, DWORD maxWidth,
                              DWORD maxHeight, DWORD levels, FE_COMPLETION completion, void* userData,
                              std::uint8_t otherExtension) {
  if (!fileName || !*fileName) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Passed in NULL or empty filename; REQUEST ABORTED");
    return 0;
  }
  // A name that does not fit would be cut to another file's name: refused.
  if (std::strlen(fileName) >= FE_MAX_NAME) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "fe_load_texture_request: file name too long; REQUEST ABORTED");
    return 0;
  }
  if (searchPath) {
    searchPath->AddRef();
  } else {
    if (fe_create_search_path(&searchPath) != S_OK) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "fe_load_texture_request: fe_create_search_path failed");
      return 0;
    }
    searchPath->AddDirectoryByID(0);
  }
  auto* r = static_cast<FE_REQUEST_TEXTURE_RECORD*>(
      fe_request_make(sizeof(FE_REQUEST_TEXTURE_RECORD), FE_REQUEST_TEXTURE, completion, userData));
  r->load[0] = minLevel;
  r->load[1] = maxWidth;
  r->load[2] = maxHeight;
  r->load[3] = levels;
  r->search_path = searchPath;
  string_copy_n(r->file_name, fileName, sizeof r->file_name);
  r->other_extension = otherExtension;
  const std::uint32_t id = r->id;
  CWorkItemFrontEnd::Submit(r, g_FeProcessors.texture);
  return id;
}

std::uint32_t fe_magvar_angle(double degrees) {
  const double turns = std::trunc(degrees * 11930464.711111112);
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(turns));
}
