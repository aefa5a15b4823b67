// Scenery front-end requests: a record per read, processed on the background
// thread "BGChain" and handed back to its completion on the main thread.
#pragma once

#include <cstdint>

#include "core/src/g2d/g2dimage.h"
#include "core/src/platform/sys/wintypes.h"

struct FE_REQUEST;
using FE_COMPLETION = void (*)(FE_REQUEST* request);
using FE_PROCESSOR = void (*)(FE_REQUEST* request, int unused);

enum FE_REQUEST_TYPE : std::uint32_t {
  FE_REQUEST_OBJECT_SCAN = 1,
  FE_REQUEST_GROUND_SCAN = 10,
  FE_REQUEST_LIBRARY_OBJECT = 11,
  FE_REQUEST_LIBRARY_INFO = 12,
  FE_REQUEST_TEXTURE = 15,
  FE_REQUEST_TERRAIN = 16,
  FE_REQUEST_FILE_READ = 17,
  FE_REQUEST_COUNTRY = 21,
  FE_REQUEST_STATE = 22,
  FE_REQUEST_INDEXED_DATA = 25,
  FE_REQUEST_QMID_DATA = 101,
  FE_REQUEST_GUID_DATA = 102,
};

enum FE_REQUEST_STATE_CODE : std::uint32_t {
  FE_STATE_QUEUED = 2,
  FE_STATE_DONE = 5,
  FE_STATE_PROCESSING = 6,
  FE_STATE_FAILED = 7,
  FE_STATE_OPEN_FAILED = 8,
  FE_STATE_READ_FAILED = 9,
  FE_STATE_PAST_END = 10,
  FE_STATE_BAD_DATA = 11,
  FE_STATE_NOT_FOUND = 13,
  FE_STATE_BUFFER_TOO_SMALL = 14,
};

// The header every record starts with.
struct FE_REQUEST {
  std::uint32_t size;
  std::uint32_t id;
  FE_COMPLETION completion;
  void* user_data;
  std::uint32_t type;
  std::uint32_t state;
};

constexpr int FE_MAX_NAME = 260;
constexpr int FE_MAX_INDEXES = 100;

struct FE_REQUEST_FILE_READ_RECORD : FE_REQUEST {
  char file_name[FE_MAX_NAME];
  std::uint32_t open_mode;
  std::uint32_t start_offset;
  std::uint32_t max_length;  // 0: to the end of the file
  void* buffer;              // null: the processor allocates one
  std::uint32_t bytes_read;
};

class IFeSearchPath;
// Flags of a loaded texture.
constexpr std::uint32_t FE_TEXTURE_NO_ALPHA = 0x100;
constexpr std::uint32_t FE_TEXTURE_COLORKEY = 0x200;
constexpr std::uint32_t FE_TEXTURE_ALPHA = 0x400;
constexpr std::uint32_t FE_TEXTURE_CUBE = 0x800;
constexpr std::uint32_t FE_TEXTURE_VOLUME = 0x1000;

struct FE_REQUEST_TEXTURE_RECORD : FE_REQUEST {
  std::uint32_t load[4];
  IFeSearchPath* search_path;  // one reference held by the record
  char file_name[FE_MAX_NAME];
  std::uint8_t other_extension;       // a .BMP name may be found as .DDS and back
  std::uint8_t other_extension_used;  // it was
  // What the texture processor hands back.
  char found_path[FE_MAX_NAME];  // where the file was found
  std::uint8_t silent;           // no failure report
  std::uint8_t marker;
  IMAGE_EX image;                // image.img.image null: nothing loaded; the
                                 // completion takes the block over
  std::uint32_t palette_count;
  std::uint32_t palette[256];
  std::uint32_t first_mip;
  std::uint32_t last_mip;
  std::uint32_t flags;           // FE_TEXTURE_...
  std::uint32_t directory_id;    // the search-path directory it was found in
  std::uint32_t full_width;      // level 0 in the file
  std::uint32_t full_height;
  std::uint32_t full_last_mip;   // levels in the file - 1
};

struct FE_INDEXED_RESULT {
  void* buffer;
  std::uint32_t size;
};

struct FE_REQUEST_INDEXED_DATA_RECORD : FE_REQUEST {
  std::uint8_t bounds[16];
  std::uint32_t values[3];
  std::uint32_t index_count;
  std::uint32_t indexes[FE_MAX_INDEXES];
  std::uint32_t result_count;
  FE_INDEXED_RESULT* results;
};

// One background call carrying one request.
class CWorkItemFrontEnd {
 public:
  CWorkItemFrontEnd(FE_REQUEST* request, FE_PROCESSOR process);
  virtual ~CWorkItemFrontEnd();
  virtual void Run();

  // Wraps the record in a work item and queues it on the background thread.
  // A refused queue completes the request at once with state 7, so that no
  // waiter is left hanging.
  static void Submit(FE_REQUEST* request, FE_PROCESSOR process);
  // At shutdown: expects no live work item and frees the list's storage.
  static void FreeMemory();

  FE_REQUEST* m_pRequest;
  FE_PROCESSOR m_pfnProcess;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);
};

// Work made, not yet ended, and the event set exactly while that is 0.
LONG fe_outstanding_count();
HANDLE fe_all_done_event();
std::uint32_t fe_live_work_item_capacity();

// Start-up and shutdown of the request bookkeeping and completion queue.
void fe_requests_start();
void fe_requests_stop();

// Allocates a zero-filled record of `size` bytes with a fresh id.
FE_REQUEST* fe_request_make(std::uint32_t size, std::uint32_t type, FE_COMPLETION completion, void* userData);
void fe_request_complete(FE_REQUEST* request);

DWORD fe_file_read_request(const char* fileName, DWORD openMode, DWORD startOffset, DWORD maxLength, void* buffer,
                           FE_COMPLETION completion, void* userData);
DWORD fe_get_indexed_data_request(const void* pBounds, DWORD a, DWORD b, DWORD c, const DWORD* puIndexes,
                                  FE_COMPLETION completion, void* userData);
DWORD fe_load_texture_request(IFeSearchPath* searchPath, const char* fileName, DWORD minLevel, DWORD maxWidth,
                              DWORD maxHeight, DWORD levels, FE_COMPLETION completion, void* userData,
                              std::uint8_t otherExtension);
// Magnetic variation in degrees as a 32-bit angle, 2^32 to the full turn.
std::uint32_t fe_magvar_angle(double degrees);
