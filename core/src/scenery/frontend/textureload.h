// Texture requests: the file is found through the request's search path
// and read in stages with positioned asynchronous reads (the header, then
// for bitmaps the colour table and the extension block, then exactly the
// pixel bytes of the wanted mip levels). Everything runs on the background
// thread; the completions of real file reads arrive there in its alertable
// waits, those of streams that cannot read asynchronously inside the read
// call itself.
#pragma once

#include <cstdint>

#include "core/src/include/tmemorypool.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/scenery/frontend/requests.h"
#include "core/src/scenery/frontend/texturefile.h"

struct IStream;
namespace PTCImageCompression {
class PTCImage1;
}

// Stages: the value of the stage field while its read is in flight.
constexpr std::uint32_t TEXTURE_STAGE_HEADER = 1;
constexpr std::uint32_t TEXTURE_STAGE_BITMAP_HEADERS = 2;
constexpr std::uint32_t TEXTURE_STAGE_COLOR_TABLE = 3;
constexpr std::uint32_t TEXTURE_STAGE_EXTENSION = 4;
constexpr std::uint32_t TEXTURE_STAGE_PIXELS = 6;

constexpr std::uint32_t TEXTURE_HEADER_BYTES = 128;
constexpr std::uint32_t TEXTURE_EXTENSION_BYTES = 20;

// One texture being read; pooled.
class VedUr1UrevureZIVivizovore {
  OZV_MEMORY_POOL(VedUr1UrevureZIVivizovore, 256, 21);

 public:
  // Binds the object to its stream (taking over one reference) and request,
  // asks the file size and issues stage 1. False when the request was
  // finished here already; either way the object belongs to the read chain.
  bool Start(IStream* stream, FE_REQUEST_TEXTURE_RECORD* request);

  static void LoadCompleteCallback(DWORD errorCode, DWORD bytesRead, OVERLAPPED* overlapped);

  // Steps run as their reads complete. Each returns true when it issued a
  // read (the object then belongs to that read and must not be touched), or
  // false when the request's state is final or the next step runs at once.
  bool LoadDDSHeader();
  bool LoadBMPStage1();
  bool LoadBMPStage2();
  bool LoadBMPStage3();
  void CalculateDDSMips(std::uint64_t* skipBytes, std::uint64_t* readBytes);

  // Deletes the PTC image and returns the object to its pool.
  void Release();

 private:
  bool TextureReadFile(std::uint32_t stage, void* buffer, std::uint64_t offset, std::uint32_t size);
  void* AllocateTextureInfoBuffer(std::uint64_t size);
  bool IsFinal() const;
  // After a step that issued no read: finishes the request, whose state
  // must be final by then.
  void Settle();
  void Finish();
  bool Fail(std::uint32_t state);
  // Checks a pixel read against the file before anything is allocated.
  bool PixelsFit(std::uint64_t offset, std::uint64_t size);
  bool IssuePixels(std::uint64_t offset, std::uint64_t size);
  // The bitmap headers as the steps use them (a headerless image's when the
  // file's are not valid) and the bit-field masks.
  TEXTURE_BITMAP_HEADERS BitmapHeaders(std::uint32_t masks[3]) const;

  FE_REQUEST_TEXTURE_RECORD* m_pRequest;
  IStream* m_pStream;
  std::uint64_t m_qwFileSize;
  std::uint32_t m_uNextOffset;
  OVERLAPPED m_overlapped;
  std::uint8_t m_header[TEXTURE_HEADER_BYTES];
  std::uint32_t m_uStage;
  std::uint32_t m_uReadSize;
  std::uint32_t m_bHeaderValid;
  std::uint32_t m_bReadPending;
  std::uint8_t m_extension[TEXTURE_EXTENSION_BYTES];
  PTCImageCompression::PTCImage1* m_pPTCImage;
};

// The processor of texture requests: finds the file and starts the staged
// read, or finishes the request with state 13.
void load_texture_process(FE_REQUEST* request, int unused);
// Opens the found file (request->found_path) and starts the staged read.
void TextureLoadProcessStart(FE_REQUEST_TEXTURE_RECORD* request);
// Starts the staged read of an open stream, whose reference it takes over.
void TextureLoadStreamStart(IStream* stream, FE_REQUEST_TEXTURE_RECORD* request);

// For tests: load objects alive now.
int texture_load_objects_in_use();
