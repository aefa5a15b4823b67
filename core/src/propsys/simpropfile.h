// Property-set files and streams: reading either document form (chosen by
// extension or by the binary magic), writing either form atomically, and
// the file name a document remembers.
#pragma once

#include "core/src/platform/com/stream.h"
#include "core/src/propsys/simpropset.h"

// ReadFile flags.
// Properties every document's root set carries.
inline constexpr _SIMID SPID_TYPE = {0xBDAC895E, 0x5ED0, 0x480D, {0x8D, 0x09, 0xC4, 0x08, 0x57, 0x85, 0xC2, 0xFF}};
inline constexpr _SIMID SPID_DESCR = {0x3780CE89, 0xA67C, 0x4E13, {0xAA, 0xF6, 0x5E, 0x93, 0x74, 0x6B, 0x17, 0x1F}};
inline constexpr _SIMID SPID_FILENAME = {0xE714FEBA, 0xBDCA, 0x4D18, {0x86, 0x5F, 0xEE, 0x99, 0x12, 0x66, 0xD6, 0x25}};
inline constexpr _SIMID SPID_SECTIONNAME = {0xE226D51C, 0x9867, 0x441C, {0x94, 0xDA, 0x36, 0x4B, 0xE0, 0x60, 0xA4, 0xC2}};

constexpr DWORD SIMPROP_READ_BINARY_ONLY = 0x1;
constexpr DWORD SIMPROP_READ_XML_ONLY = 0x2;

// The path is UTF-8; the load path, when given, is an array of set-id
// pointers ending with a pointer to an all-zero id (binary documents only).
HRESULT SimPropertySet_ReadFile(const char* path, const _SIMID* expected, HWND owner, DWORD flags,
                                const _SIMID* const* loadPath, REFIID riid, void** set);
HRESULT SimPropertySet_ReadStream(IStream* stream, const _SIMID* expected, HWND owner, DWORD flags,
                                  const _SIMID* const* loadPath, REFIID riid, void** set);
HRESULT SimPropertySet_OpenFileStream(const char* path, IStream** stream);
// Records the file name (and, for a document without a name, its base
// name) in a document set.
void UpdateSetFilenameAndID(ISimPropertySet* set, const char* path);

// Writes the set to the file: binary with WRITE_BINARY, XML otherwise. The
// file is replaced only when the whole document was written.
HRESULT SimPropertySet_WriteFile(ISimPropertySet* set, const char* path, DWORD flags, void* reserved);

// The output stream of the file writer: collects the document and hands it
// to the file in one atomic write on Commit.
class CFileOutputStream final : public ISequentialStream {
 public:
  CFileOutputStream() = default;
  ~CFileOutputStream();
  CFileOutputStream(const CFileOutputStream&) = delete;
  CFileOutputStream& operator=(const CFileOutputStream&) = delete;

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
  HRESULT Write(const void* data, ULONG count, ULONG* written) override;

  // Checks that the path names a file that can be written; the system
  // error as a result code otherwise.
  HRESULT Open(const char* path);
  // Replaces the file with what was written.
  HRESULT Commit();
  ULONG BytesWritten() const { return m_cbWritten; }

 private:
  std::atomic<LONG> m_refs{1};
  void* m_path = nullptr;  // UTF-16 real path (heap)
  IStream* m_buffer = nullptr;
  ULONG m_cbWritten = 0;
  bool m_open = false;
};
