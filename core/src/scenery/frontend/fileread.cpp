#include "core/src/scenery/frontend/fileread.h"

#include <string>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/cabfile.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/platform/com/stream.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/filelist.h"
#include "core/src/scenery/frontend/startup.h"

namespace {

std::uint32_t ReadInto(FE_REQUEST_FILE_READ_RECORD* r, IStream* stream) {
  STATSTG stat{};
  // A file of 4 GiB or more has no size that fits the request.
  if (stream->Stat(&stat, STATFLAG_NONAME) != S_OK || stat.cbSize.QuadPart > 0xFFFFFFFFull)
    return FE_STATE_READ_FAILED;
  const DWORD size = static_cast<DWORD>(stat.cbSize.QuadPart);
  if (r->start_offset >= size) return FE_STATE_PAST_END;
  DWORD length = size - r->start_offset;
  if (r->max_length != 0 && r->max_length <= length) length = r->max_length;
  // A caller's buffer of no stated length would take the whole file,
  // whatever its room: refused.
  if (r->buffer && r->max_length == 0) return FE_STATE_FAILED;
  LARGE_INTEGER move{};
  move.QuadPart = r->start_offset;
  if (stream->Seek(move, STREAM_SEEK_SET, nullptr) != S_OK) return FE_STATE_READ_FAILED;
  bool allocated = false;
  if (!r->buffer) {
    memory_alloc_new(MEMORY_KIND_DEFAULT, length ? length : 1, &r->buffer, 0);
    allocated = true;
  }
  ULONG read = 0;
  if (stream->Read(r->buffer, length, &read) != S_OK || read != length) {
    if (allocated) memory_free(&r->buffer);
    return FE_STATE_READ_FAILED;
  }
  r->bytes_read = read;
  return FE_STATE_DONE;
}

}  // namespace

int cache_file_open(IStream** out, const char* name, int type, int mode) {
  OZV_ASSERT_MSG(mode == OPEN_READ || mode == OPEN_READ_RANDOM || mode == OPEN_READ_SEQUENTIAL,
                 "mode == OPEN_READ || mode == OPEN_READ_RANDOM || mode == OPEN_READ_SEQUENTIAL");
  if (out) *out = nullptr;
  if (!out || !name || !*name) return CACHE_OPEN_FAILED;
  std::string qualified;
  if (!file_qualify(name, type, qualified)) return CACHE_OPEN_FAILED;
  const bool found = file_get_attributes(qualified.c_str()) != INVALID_FILE_ATTRIBUTES ||
                     CabFile::GetFileAttributes(qualified.c_str()) != INVALID_FILE_ATTRIBUTES;
  // A file found nowhere may come from its volume or remote folder.
  if (!found) {
    const int loaded = cache_file_load(name, type);
    if (loaded != CACHE_OPEN_OK) return loaded;
  }
  if (file_open(out, name, type, mode, nullptr) != 0 || !*out) {
    fe_alert(FE_STRING_OPEN_FAILED, name, 2);
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "This should never happen");
    return CACHE_OPEN_FAILED;
  }
  return CACHE_OPEN_OK;
}

int cache_file_open_abort(IStream** out, const char* name) {
  if (fe_initialising()) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "This function was not intended to be called during init");
  if (cache_file_open(out, name, TYPE_BGL, OPEN_READ) == CACHE_OPEN_OK) return CACHE_OPEN_OK;
  OZV_REPORT(DEBUGR_LEVEL_ERROR, "Cache file open failed");
  application_fatal_error(2926, name);
}

void cache_file_read(FE_REQUEST* request, int) {
  auto* r = static_cast<FE_REQUEST_FILE_READ_RECORD*>(request);
  OZV_ASSERT_MSG(r->file_name[0] != '\0', "*prequest->filename != '\\0'");
  IStream* stream = nullptr;
  if (r->file_name[0] == '\0' ||
      cache_file_open(&stream, r->file_name, static_cast<int>(r->open_mode), OPEN_READ_SEQUENTIAL) != CACHE_OPEN_OK) {
    r->state = FE_STATE_OPEN_FAILED;
  } else {
    r->state = ReadInto(r, stream);
    stream->Release();
  }
  callback_add(reinterpret_cast<FE_CALLBACK>(r->completion), r);
}
