// The C-style file API over streams: opening a file of a type for one of
// eight kinds of access, creating, testing, deleting, renaming, replacing
// and copying files, their attributes, folder searches, mappings and whole
// files. A name is looked for in the virtual file system, then on disk,
// and for reads in the cabinets that stand in for folders. Functions return
// 0 for success and -1 for failure unless noted.
#pragma once

#include <cstdint>
#include <string>

#include "core/src/api/buffer.h"
#include "core/src/api/files/streamex.h"
#include "core/src/api/files/vfs.h"

// Open kinds of file_open. 0, 1, 2 and 6 are the read kinds: only they use
// the file cache and the cabinets.
constexpr int OPEN_READ = 0;
constexpr int OPEN_READ_RANDOM = 1;
constexpr int OPEN_READ_SEQUENTIAL = 2;
constexpr int OPEN_READ_WRITE = 3;
constexpr int OPEN_WRITE = 4;
// Writes go straight to the end of the file (logs); every other write kind
// replaces the file as a whole when the stream is released.
constexpr int OPEN_APPEND = 5;
constexpr int OPEN_READ_UNBUFFERED = 6;
constexpr int OPEN_READ_OVERLAPPED = 7;

constexpr int ERR_NONE = 0;

// file_path_qualify into a string, keeping a leading backslash: here it is
// the file system's root, not the current drive's.
bool file_qualify(const char* name, int type, std::string& out);

// `out` is left untouched when the name cannot be qualified and set to null
// when nothing could be opened.
int file_open(IStream** out, const char* name, int type, int kind, SECURITY_ATTRIBUTES* security);
// Creates or truncates the file for reading and writing; the new contents
// replace the old when the stream is released.
int file_create(IStream** out, const char* name, int type, SECURITY_ATTRIBUTES* security);
// The system's handle of a UTF-8 program path (at most 260 characters).
HANDLE file_handle_open_utf8(const char* path, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                             DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);

// ERR_NONE when the file is on disk, in the virtual file system or in a
// cabinet.
int file_exist(const char* name, int type);
// ATTR_* flags (filefolders.h). With TYPE_FOLDER the path must be a folder.
int file_attributes_get(DWORD* flags, int type, const char* path);
int file_set_attributes(DWORD flags, const char* path);

int file_delete(const char* name, int type);
int file_rename(const char* newName, int newType, const char* currentPath);
// Replaces a .BIN file by a temporary one in one step, keeping its
// attribute flags; the old file stays when that fails.
int file_replace(const char* name, const char* unused1, const char* tempName, const char* unused2);
// 0, -1, or the failing result of the copy; a failed copy leaves the
// destination as it was.
int file_copy(const char* destination, int destinationType, const char* source, int sourceType,
              SECURITY_ATTRIBUTES* security);

// An asynchronous read reported to `completion` (the texture loader's):
// in an alertable wait of the caller, or at once for streams that cannot
// read asynchronously.
int file_read_ex(IStream* file, void* buffer, DWORD count, OVERLAPPED* overlapped,
                 LPOVERLAPPED_COMPLETION_ROUTINE completion);
int file_position_get(IStream* file, DWORD* position);
// The size, found by seeking to the end and back; -1 for a null output or
// a file of 4 GiB or more, whose size does not fit.
int file_size_get(IStream* file, DWORD* size);
// The whole file in a new private-heap block of size + 1 bytes, ended by a
// zero byte.
int file_load_raw_file(const char* name, void** data, DWORD* size);
int file_load_raw_file_to_buffer(const char* name, Buffer& buffer);
// The program binds no resources: always -1.
int file_write_resource(const char* name, ...);

// One entry of a folder search.
struct FILE_FIND_ENTRY {
  char file_name[MAX_PATH];  // without its extension for files
  int file_type;             // TYPE_FOLDER for folders
  DWORD size_low;
  DWORD size_high;
  DWORD writable;  // not written for folders
  WORD local_time[6];  // year, month, day, hour, minute, second
  WORD utc_time[6];
};

struct FILE_SEARCH;

int file_find_open(FILE_SEARCH** search, const char* folder, const char* pattern, int type);
// 0 with the next entry, -1 when there is none.
int file_find_next(FILE_SEARCH* search, FILE_FIND_ENTRY* entry);
int file_find_close(FILE_SEARCH** search);

namespace VFS {
struct VFS_FIND_DATA;
// INVALID_HANDLE_VALUE when the stack has nothing for the pattern.
HANDLE VFSFindFirstFile(const char* pattern, WIN32_FIND_DATAW* data, int type);
bool VFSFindNextFile(HANDLE search, WIN32_FIND_DATAW* data);
}  // namespace VFS
void vfs_find_data_delete(HANDLE search);

// Maps the whole file read-only; the caller unmaps the view itself.
int file_memory_map(const char* name, void** view, DWORD* size);
// Records a view for the leak report at shutdown.
void file_memory_map_register(const void* view, const char* mappedName, DWORD size, const char* sourceFile, int line);
// Takes the view's record off the registry.
void file_memory_unmap(const void* view);
void file_memory_map_report_leaks();

// Shows the text of the string id (and the extra text) and ends the
// process with exit code 1.
[[noreturn]] void application_fatal_error(UINT stringId, const char* extra);
// Chain 6 callback: every eighth call trims the cabinets and the file cache.
void file_housekeeping_tick();

// Gives the cabinet reader its file services (done when the program
// starts).
void file_api_services_install();
