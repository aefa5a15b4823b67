// What the graphics layer needs of the image codecs: PTC-compressed images,
// measured and decoded through a factory. The codecs fill the entry when
// they exist; while it is empty no PTC image opens.
#pragma once

#include <cstdint>

namespace PTCImageCompression {

// Channels, bits per channel, alpha bits and bits per pixel of a format.
struct PTCPixelFormatInfo {
  std::uint32_t channels;
  std::uint32_t bitsPerChannel;
  std::uint32_t alphaBits;
  std::uint32_t bitsPerPixel;
};

class PTCImage1 {
 public:
  // 1 24-bit BGR, 2 32-bit BGRA, 3 5-6-5, 4 1-5-5-5, 6 4-4-4-4.
  virtual std::uint32_t GetPixelFormat() = 0;
  // The level's size; 0 beyond the last level.
  virtual std::uint32_t GetMipWidth(std::uint32_t level) = 0;
  virtual std::uint32_t GetMipHeight(std::uint32_t level) = 0;
  // 7 when the format has no description.
  virtual int GetPixelFormatInfo(std::uint32_t format, PTCPixelFormatInfo* info) = 0;
  virtual int Decompress(std::uint32_t firstLevel, std::uint32_t lastLevel, std::uint32_t x, std::uint32_t y,
                         std::uint32_t width, std::uint32_t height, std::uint32_t format, void** destinations,
                         const std::uint32_t* pitches) = 0;
  virtual void Release() = 0;

 protected:
  virtual ~PTCImage1() = default;
};

class PTCImageFactory1 {
 public:
  virtual ~PTCImageFactory1() = default;
  // 0 and an image, or non-zero.
  virtual int OpenImageFromMemory(const void* data, std::uint32_t length, PTCImage1** image) = 0;
};

}  // namespace PTCImageCompression

struct ImageCodecServices {
  // PTCImageCompression::CreatePTCImageFactory: a factory the caller
  // deletes, or null.
  PTCImageCompression::PTCImageFactory1* (*CreatePTCImageFactory)() = nullptr;
};
inline ImageCodecServices g_ImageCodecServices;

// Opens a PTC stream through a factory of its own; null when the codecs are
// absent or the stream does not open.
inline PTCImageCompression::PTCImage1* ptc_image_open(const void* data, std::uint32_t length) {
  if (!g_ImageCodecServices.CreatePTCImageFactory) return nullptr;
  PTCImageCompression::PTCImageFactory1* factory = g_ImageCodecServices.CreatePTCImageFactory();
  if (!factory) return nullptr;
  PTCImageCompression::PTCImage1* image = nullptr;
  if (factory->OpenImageFromMemory(data, length, &image) != 0) image = nullptr;
  delete factory;
  return image;
}
