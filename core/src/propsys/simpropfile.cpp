// Property-set files: choosing the document form, opening files as
// streams, the document's file name, and atomic writing.
#include "core/src/propsys/simpropfile.h"

#include <string>

#include "core/src/api/files/filestream.h"
#include "core/src/api/files/memorystream.h"
#include "core/src/api/files/memstream.h"
#include "core/src/api/files/vfs.h"
#include "core/src/api/text/apistr.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/com/com.h"
#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropbinary.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/simpropfiles.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/simpropxml.h"

namespace {

constexpr char kFileBaseNamePlaceholder[] = "__filebasename__";

// The extension of the path's file-name part, with its dot ("" for none).
std::string ExtensionOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool LastWriteTime(const std::string& path, ULONGLONG* time) {
  std::u16string real;
  if (!file_system_path_w(path.c_str(), real)) return false;
  HANDLE h = plat::sys::CreateFileW(real.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  FILETIME written{};
  const BOOL ok = plat::sys::GetFileTime(h, nullptr, nullptr, &written);
  plat::sys::CloseHandle(h);
  *time = static_cast<ULONGLONG>(written.dwHighDateTime) << 32 | written.dwLowDateTime;
  return ok != 0;
}

}  // namespace

// --- Reading ------------------------------------------------------------

HRESULT SimPropertySet_OpenFileStream(const char* path, IStream** stream) {
  if (!stream || !path) return E_INVALIDARG;
  *stream = nullptr;
  bool noBuffer = false;
  if (IStream* s = vfs_file_open(path, nullptr, 0, &noBuffer)) {
    *stream = s;
    return S_OK;
  }
  FileStream* file = file_stream_create(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (!file) return E_FAIL;
  STATSTG stat{};
  ULONGLONG size = 0;
  if (SUCCEEDED(file->Stat(&stat, STATFLAG_NONAME))) size = stat.cbSize.QuadPart;
  if (size >= 0x100000000ull) {
    file->Release();
    return E_FAIL;
  }
  IStream* buffered = MemStream_Create(static_cast<DWORD>(size), 0, nullptr, 0, file, 0);
  file->Release();
  if (!buffered) return E_FAIL;
  *stream = buffered;
  return S_OK;
}

HRESULT SimPropertySet_ReadStream(IStream* stream, const _SIMID* expected, HWND owner, DWORD flags,
                                  const _SIMID* const* loadPath, REFIID riid, void** set) {
  if (set) *set = nullptr;
  if (!set || !stream) return E_INVALIDARG;
  std::uint8_t magic[2] = {};
  ULONG got = 0;
  HRESULT hr = stream->Read(magic, 2, &got);
  if (FAILED(hr)) return hr;
  if (got == 2 && LeLoad<std::uint16_t>(magic) == SPB_MAGIC) {
    if (flags & SIMPROP_READ_XML_ONLY) return E_FAIL;
    if (!loadPath) return SimPropertySet_ReadBinaryStream(stream, nullptr, riid, set);
    int length = 0;
    while (!loadPath[length] || !SimIdIsNull(loadPath[length])) ++length;
    LoadPathPredicate predicate(loadPath, length);
    return SimPropertySet_ReadBinaryStream(stream, &predicate, riid, set);
  }
  if (flags & SIMPROP_READ_BINARY_ONLY) return E_FAIL;
  LARGE_INTEGER back;
  back.QuadPart = -static_cast<LONGLONG>(got);
  hr = stream->Seek(back, STREAM_SEEK_CUR, nullptr);
  if (FAILED(hr)) return hr;
  stream->AddRef();
  hr = SimPropertySet_ReadXMLStream(stream, expected, owner, riid, set);
  stream->Release();
  return hr;
}

HRESULT SimPropertySet_ReadFile(const char* path, const _SIMID* expected, HWND owner, DWORD flags,
                                const _SIMID* const* loadPath, REFIID riid, void** set) {
  if (set) *set = nullptr;
  if (!path || !set) return E_INVALIDARG;
  HRESULT hr = S_OK;
  if (flags & SIMPROP_READ_XML_ONLY) return SimPropertySet_ReadXMLFile(path, expected, owner, riid, set);
  if (!(flags & SIMPROP_READ_BINARY_ONLY)) {
    const std::string name = path;
    const std::string extension = ExtensionOf(name);
    if (extension.empty()) {
      // The existence test goes through the virtual file system like every
      // read does.
      const std::string spb = name + ".spb";
      if (SimFileExists(spb.c_str())) {
        const std::string xml = name + ".xml";
        ULONGLONG xmlTime = 0, spbTime = 0;
        if (SimFileExists(xml.c_str()) && LastWriteTime(xml, &xmlTime) && LastWriteTime(spb, &spbTime))
          SIMPROP_ASSERT(xmlTime <= spbTime);
        return SimPropertySet_ReadFile(spb.c_str(), expected, owner, flags | SIMPROP_READ_BINARY_ONLY, loadPath, riid,
                                       set);
      }
      return SimPropertySet_ReadFile((name + ".xml").c_str(), expected, owner, flags | SIMPROP_READ_XML_ONLY, loadPath,
                                     riid, set);
    }
    if (string_compare_ignore_case(extension.c_str(), ".xml") == 0)
      return SimPropertySet_ReadFile(path, expected, owner, flags | SIMPROP_READ_XML_ONLY, loadPath, riid, set);
    if (string_compare_ignore_case(extension.c_str(), ".spb") == 0)
      return SimPropertySet_ReadFile(path, expected, owner, flags | SIMPROP_READ_BINARY_ONLY, loadPath, riid, set);
  }
  IStream* stream = nullptr;
  hr = SimPropertySet_OpenFileStream(path, &stream);
  if (FAILED(hr)) return hr;
  hr = SimPropertySet_ReadStream(stream, expected, owner, flags, loadPath, riid, set);
  stream->Release();
  if (SUCCEEDED(hr) && *set) {
    ISimPropertySet* root = nullptr;
    if (SUCCEEDED(static_cast<IUnknown*>(*set)->QueryInterface(IID_ISimPropertySet, reinterpret_cast<void**>(&root)))) {
      UpdateSetFilenameAndID(root, path);
      root->Release();
    }
  }
  return hr;
}

void UpdateSetFilenameAndID(ISimPropertySet* set, const char* path) {
  if (!set) {
    SIMPROP_ASSERT(false);
    return;
  }
  if (!path) return;
  std::string name = FileNameOf(path);
  if (name.empty() || name.size() > MAX_PATH) return;
  if (!SimIdEqual(set->GetID(), &SSID_DOCUMENT)) return;
  SimPropertySet_SetText(set, &SPID_FILENAME, nullptr, name.c_str());
  char* current = nullptr;
  if (SUCCEEDED(SimPropertySet_GetText(set, &SPID_NAME, nullptr, 0, &current)) && current && *current &&
      string_compare_ignore_case(current, kFileBaseNamePlaceholder) != 0)
    return;
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  SimPropertySet_SetText(set, &SPID_NAME, nullptr, name.c_str());
}

// --- Writing ------------------------------------------------------------

CFileOutputStream::~CFileOutputStream() {
  if (m_buffer) m_buffer->Release();
  SimFree(m_path);
}

HRESULT CFileOutputStream::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (plat::com::IsEqualIID(riid, IID_ISequentialStream) || plat::com::IsEqualIID(riid, IID_IUnknown)) {
    *object = static_cast<ISequentialStream*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CFileOutputStream::AddRef() { return static_cast<ULONG>(++m_refs); }

ULONG CFileOutputStream::Release() {
  const LONG left = --m_refs;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT CFileOutputStream::Read(void*, ULONG, ULONG*) { return E_NOTIMPL; }

HRESULT CFileOutputStream::Write(const void* data, ULONG count, ULONG* written) {
  if (written) *written = 0;
  if (!m_open || !m_buffer) return E_FAIL;
  m_cbWritten += count;
  ULONG done = 0;
  const HRESULT hr = m_buffer->Write(data, count, &done);
  if (FAILED(hr)) return hr;
  SIMPROP_ASSERT(done == count);
  if (written) *written = count;
  return S_OK;
}

HRESULT CFileOutputStream::Open(const char* path) {
  std::u16string real;
  if (!path || !file_system_path_w(path, real) || real.size() > MAX_PATH) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  const DWORD attributes = plat::sys::GetFileAttributesW(real.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
  IMemoryStream* buffer = nullptr;
  if (FAILED(memory_stream_create(&buffer))) return E_OUTOFMEMORY;
  auto* copy = static_cast<WCHAR*>(SimAlloc((real.size() + 1) * sizeof(WCHAR), false));
  if (!copy) {
    buffer->Release();
    return E_OUTOFMEMORY;
  }
  std::memcpy(copy, real.c_str(), (real.size() + 1) * sizeof(WCHAR));
  m_path = copy;
  m_buffer = buffer;
  m_open = true;
  return S_OK;
}

HRESULT CFileOutputStream::Commit() {
  if (!m_open) return E_FAIL;
  m_open = false;
  IMemoryStream* memory = nullptr;
  if (FAILED(m_buffer->QueryInterface(IID_IMemoryStream, reinterpret_cast<void**>(&memory)))) return E_FAIL;
  void* data = nullptr;
  DWORD size = 0;
  memory->GetBuffer(&data, &size);
  HANDLE file = plat::sys::CreateFileW(static_cast<const WCHAR*>(m_path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       0, nullptr);
  HRESULT hr = S_OK;
  if (file == INVALID_HANDLE_VALUE) {
    hr = HResultFromLastError();
  } else {
    DWORD done = 0;
    if (size && (!plat::sys::WriteFile(file, data, size, &done, nullptr) || done != size)) hr = HResultFromLastError();
    // Closing replaces the file; a failed close leaves the old one.
    if (!plat::sys::CloseHandle(file) && SUCCEEDED(hr)) hr = HResultFromLastError();
  }
  memory->Release();
  return hr;
}

HRESULT SimPropertySet_WriteFile(ISimPropertySet* set, const char* path, DWORD flags, void*) {
  if (!set || !path) {
    SIMPROP_ASSERT(set != 0 && path != 0);
    return E_POINTER;
  }
  if (!*path) return E_INVALIDARG;
  CFileOutputStream* stream = new CFileOutputStream();
  HRESULT hr = stream->Open(path);
  if (SUCCEEDED(hr)) {
    hr = (flags & WRITE_BINARY) ? SimPropertySet_WriteBinaryStream(set, stream, flags)
                                : SimPropertySet_WriteXMLStream(set, stream, flags);
    // Only a whole document replaces the file.
    if (SUCCEEDED(hr)) hr = stream->Commit();
  }
  stream->Release();
  return hr;
}
