#include "core/src/scenery/frontend/textureload.h"

#include <cstring>
#include <string>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/apistr.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/com/stream.h"
#include "core/src/platform/sys/file.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/texturedirs.h"
#include "core/src/terrain/ptcimage_iface.h"

namespace {

OZV_DBG_OBJ(0);

void CompleteRequest(FE_REQUEST_TEXTURE_RECORD* request, std::uint32_t state) {
  request->state = state;
  callback_add(reinterpret_cast<FE_CALLBACK>(request->completion), request);
}

// The name tried in a search-path directory.
std::string Candidate(const char* directory, const char* name) {
  if (path_is_absolute(name)) {
    char resolved[MAX_PATH];
    return file_path_resolve(resolved, name, sizeof resolved) ? std::string(resolved) : std::string(name);
  }
  std::string candidate = directory;
  if (!candidate.empty() && candidate.back() != '\\') candidate += '\\';
  return candidate + name;
}

// On disk or inside a cabinet. Copies from volumes and remote folders come
// with the cached scenery file lists; until then a file found nowhere is
// not found.
bool Found(const std::string& candidate) {
  return candidate.size() < FE_MAX_NAME && file_exist(candidate.c_str(), TYPE_NONE) == ERR_NONE;
}

// The same name with the other texture extension (.BMP and .DDS); empty
// when the name has neither.
std::string OtherName(const char* name) {
  char drive[MAX_PATH], folder[MAX_PATH], base[MAX_PATH];
  int type = TYPE_NONE;
  if (file_path_split(name, drive, sizeof drive, folder, sizeof folder, base, sizeof base, &type) != 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "file_path_split failed");
    return {};
  }
  int other = TYPE_NONE;
  if (type == TYPE_BMP) other = TYPE_DDS;
  else if (type == TYPE_DDS) other = TYPE_BMP;
  else return {};
  return std::string(drive) + folder + base + get_file_extension(other);
}

bool IsFinalState(std::uint32_t state) {
  return state == FE_STATE_DONE || (state >= FE_STATE_FAILED && state <= FE_STATE_BUFFER_TOO_SMALL);
}

}  // namespace

// ---------------------------------------------------------------------------
// Finding the file

void load_texture_process(FE_REQUEST* request, int) {
  auto* r = static_cast<FE_REQUEST_TEXTURE_RECORD*>(request);
  const std::string other = r->other_extension ? OtherName(r->file_name) : std::string();
  if (!r->search_path) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Search path is NULL");
    CompleteRequest(r, FE_STATE_NOT_FOUND);
    return;
  }
  // The last directory first: later ones override earlier ones.
  for (std::uint32_t i = r->search_path->GetDirectoryCount(); i-- > 0;) {
    char directory[MAX_PATH];
    if (r->search_path->GetDirectory(i, directory, sizeof directory) != S_OK) continue;
    std::string candidate = Candidate(directory, r->file_name);
    bool otherUsed = false;
    if (!Found(candidate)) {
      if (other.empty()) continue;
      candidate = Candidate(directory, other.c_str());
      if (!Found(candidate)) continue;
      otherUsed = true;
    }
    std::uint32_t id = 0;
    r->search_path->GetDirectoryID(i, &id);
    r->directory_id = id;
    r->other_extension_used = otherUsed ? 1 : 0;
    string_copy_n(r->found_path, candidate.c_str(), sizeof r->found_path);
    TextureLoadProcessStart(r);
    return;
  }
  CompleteRequest(r, FE_STATE_NOT_FOUND);
}

void TextureLoadProcessStart(FE_REQUEST_TEXTURE_RECORD* request) {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "FE: load_texture %s\n", request->found_path);
  IStream* stream = nullptr;
  if (file_open(&stream, request->found_path, TYPE_NONE, OPEN_READ_OVERLAPPED, nullptr) != 0 || !stream) {
    CompleteRequest(request, FE_STATE_OPEN_FAILED);
    return;
  }
  TextureLoadStreamStart(stream, request);
}

void TextureLoadStreamStart(IStream* stream, FE_REQUEST_TEXTURE_RECORD* request) {
  auto* load = new VedUr1UrevureZIVivizovore();
  if (!load) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to allocate TextureIOCompletion object");
    stream->Release();
    CompleteRequest(request, FE_STATE_FAILED);
    return;
  }
  load->Start(stream, request);
}

int texture_load_objects_in_use() { return VedUr1UrevureZIVivizovore::GetMemoryPool().GetAllocatedCount(); }

// ---------------------------------------------------------------------------
// The staged read

bool VedUr1UrevureZIVivizovore::Start(IStream* stream, FE_REQUEST_TEXTURE_RECORD* request) {
  m_pRequest = request;
  m_pStream = stream;
  m_qwFileSize = 0;
  m_uNextOffset = 0;
  std::memset(&m_overlapped, 0, sizeof m_overlapped);
  std::memset(m_header, 0, sizeof m_header);
  std::memset(m_extension, 0, sizeof m_extension);
  m_uStage = 0;
  m_uReadSize = 0;
  m_bHeaderValid = 0;
  m_bReadPending = 0;
  m_pPTCImage = nullptr;
  STATSTG stat{};
  if (stream->Stat(&stat, STATFLAG_NONAME) != S_OK) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Unable to get the size of texture file %s", request->found_path);
    request->state = FE_STATE_READ_FAILED;
    Finish();
    return false;
  }
  m_qwFileSize = stat.cbSize.QuadPart;
  m_overlapped.hEvent = this;
  if (!TextureReadFile(TEXTURE_STAGE_HEADER, m_header, 0, TEXTURE_HEADER_BYTES)) {
    Finish();
    return false;
  }
  return true;
}

bool VedUr1UrevureZIVivizovore::TextureReadFile(std::uint32_t stage, void* buffer, std::uint64_t offset,
                                                std::uint32_t size) {
  m_overlapped.Internal = 0;
  m_overlapped.InternalHigh = 0;
  m_overlapped.Offset = static_cast<DWORD>(offset);
  m_overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
  m_uStage = stage;
  m_uReadSize = size;
  // Set before the read: a stream that cannot read asynchronously completes
  // it, and perhaps the whole request, before the call returns.
  m_bReadPending = 1;
  if (file_read_ex(m_pStream, buffer, size, &m_overlapped, &LoadCompleteCallback) != 0) {
    // Nothing ran: the object is still this step's.
    m_bReadPending = 0;
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT,
                 "ReadFileEx failed!\n\nATTACH A DEBUGGER AND GO FIND A DEVELOPER!!\n\nError: %d\nFileName: %s",
                 static_cast<int>(plat::sys::GetLastError()), m_pRequest->found_path);
    m_pRequest->state = FE_STATE_READ_FAILED;
    return false;
  }
  return true;
}

void VedUr1UrevureZIVivizovore::LoadCompleteCallback(DWORD errorCode, DWORD bytesRead, OVERLAPPED* overlapped) {
  auto* self = static_cast<VedUr1UrevureZIVivizovore*>(overlapped->hEvent);
  self->m_bReadPending = 0;
  FE_REQUEST_TEXTURE_RECORD* r = self->m_pRequest;
  const std::uint32_t stage = self->m_uStage;
  bool failed = false;
  if (errorCode != 0) {
    failed = true;
  } else if (bytesRead < self->m_uReadSize) {
    if (stage == TEXTURE_STAGE_HEADER) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT,
                   "Texture file fize for '%s' is smaller than %d bytes, which is the maximum header size.\nTexture "
                   "is not necessarily bad, just smaller than we expected...",
                   r->file_name, static_cast<int>(TEXTURE_HEADER_BYTES));
    } else {
      failed = true;
    }
  }
  if (failed) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "ERROR in reading the heading of a texture file, Stage %d",
                 static_cast<int>(stage));
    r->state = FE_STATE_READ_FAILED;
    self->Settle();
    return;
  }
  bool issued = false;
  switch (stage) {
    case TEXTURE_STAGE_HEADER:
      if (std::memcmp(self->m_header, "DDS", 3) == 0) {
        issued = self->LoadDDSHeader();
      } else {
        self->m_uStage = TEXTURE_STAGE_BITMAP_HEADERS;
        issued = self->LoadBMPStage1();
      }
      break;
    case TEXTURE_STAGE_COLOR_TABLE:
      issued = self->LoadBMPStage2();
      break;
    case TEXTURE_STAGE_EXTENSION:
      issued = self->LoadBMPStage3();
      break;
    case TEXTURE_STAGE_PIXELS:
      r->state = FE_STATE_DONE;
      break;
    default:
      break;
  }
  // An issued read owns the object now; it may be gone already.
  if (issued) return;
  self->Settle();
}

void VedUr1UrevureZIVivizovore::Settle() {
  if (!IsFinal()) {
    // Left like this the requester would wait for ever.
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "This request will be lost because it is not done and there is no pending read");
    m_pRequest->state = FE_STATE_FAILED;
  }
  Finish();
}

bool VedUr1UrevureZIVivizovore::IsFinal() const { return IsFinalState(m_pRequest->state); }

bool VedUr1UrevureZIVivizovore::Fail(std::uint32_t state) {
  m_pRequest->state = state;
  return false;
}

void VedUr1UrevureZIVivizovore::Finish() {
  FE_REQUEST_TEXTURE_RECORD* r = m_pRequest;
  // Pixels of a failed load would read as a loaded texture.
  if (r->state != FE_STATE_DONE && r->image.img.image) {
    memory_free(&r->image.img.image);
    r->image.img.len = 0;
  }
  if (m_pStream) m_pStream->Release();
  m_pStream = nullptr;
  m_pRequest = nullptr;
  // Back in the pool before the requester can hear of the request.
  Release();
  callback_add(reinterpret_cast<FE_CALLBACK>(r->completion), r);
}

void VedUr1UrevureZIVivizovore::Release() {
  if (m_pPTCImage) m_pPTCImage->Release();
  m_pPTCImage = nullptr;
  delete this;
}

bool VedUr1UrevureZIVivizovore::PixelsFit(std::uint64_t offset, std::uint64_t size) {
  // Sizes come from the headers: they are held to the file before anything
  // is allocated, so a lying header cannot ask for more than the file has.
  if (size == 0) return true;
  return offset <= m_qwFileSize && size <= m_qwFileSize - offset && offset + size <= 0xFFFFFFFFull &&
         size <= MEMORY_MAX_REQUEST;
}

bool VedUr1UrevureZIVivizovore::IssuePixels(std::uint64_t offset, std::uint64_t size) {
  if (!PixelsFit(offset, size)) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Texture data of %s lies beyond the end of the file", m_pRequest->found_path);
    return Fail(FE_STATE_FAILED);
  }
  void* buffer = AllocateTextureInfoBuffer(size);
  if (!buffer) return false;
  return TextureReadFile(TEXTURE_STAGE_PIXELS, buffer, offset, static_cast<std::uint32_t>(size));
}

void* VedUr1UrevureZIVivizovore::AllocateTextureInfoBuffer(std::uint64_t size) {
  FE_REQUEST_TEXTURE_RECORD* r = m_pRequest;
  if (size == 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Requested ZERO (0) byte buffer to load texture into");
    r->state = FE_STATE_FAILED;
    return nullptr;
  }
  void* block = nullptr;
  if (size > MEMORY_MAX_REQUEST ||
      memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(size), &block, 0) != 0 || !block) {
    r->state = FE_STATE_FAILED;
    return nullptr;
  }
  r->image.img.image = block;
  r->image.img.len = static_cast<std::uint32_t>(size);
  return block;
}
