// Objects behind the drawing handles, shared by the files of the layer.
// Everything here is used with the layer's lock held.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/src/platform/gdi/gdi.h"

namespace plat::gdi::detail {

using Lock = std::lock_guard<std::recursive_mutex>;
std::recursive_mutex& gdi_mutex();

// Coordinates stay inside +-2^27, as the system's do, so that sums and
// differences never overflow.
constexpr int kCoordLimit = 1 << 27;
inline int clamp_coord(long long v) {
  return v < -kCoordLimit ? -kCoordLimit : (v > kCoordLimit ? kCoordLimit : static_cast<int>(v));
}

enum class Kind : std::uint8_t { Pen, Brush, Dc, Font, Bitmap, Region };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  bool deletePending = false;
  int refs = 0;  // selections in DCs, current and saved
};

// ---- handle table ----
HGDIOBJ handle_add(Object* object);
Object* handle_get(HGDIOBJ handle);
template <class T>
T* handle_get_as(HGDIOBJ handle, Kind kind) {
  Object* o = handle_get(handle);
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
// Also objects whose deletion waits for the last DC that holds them.
Object* handle_get_any(HGDIOBJ handle);
// Forgets the handle and frees the object.
void handle_free(HGDIOBJ handle);
HGDIOBJ handle_of(const Object* object);
// One more or one less selection; the last release of a pending deletion
// frees the object.
void object_ref(HGDIOBJ handle);
void object_unref(HGDIOBJ handle);

// ---- pixels ----
// A view of pixel memory, top row first (pitch negative for bottom-up
// storage).
struct Surface {
  std::uint8_t* top = nullptr;
  std::ptrdiff_t pitch = 0;
  int width = 0;
  int height = 0;
  int bpp = 32;
  // 16 and 32 bits: masks of red, green and blue.
  std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  // 1 and 8 bits; empty for a monochrome bitmap without table (then 0 is the
  // foreground and 1 the background colour of the DC).
  std::vector<RGBQUAD> palette;

  std::uint8_t* row(int y) const { return top + pitch * y; }
};

// 0x00RRGGBB <-> COLORREF
inline std::uint32_t rgb_from_colorref(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF colorref_from_rgb(std::uint32_t rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

std::uint32_t get_raw(const Surface& s, int x, int y);
void put_raw(const Surface& s, int x, int y, std::uint32_t raw);
// Raw pixel value -> 0x00RRGGBB; mono bitmaps without table use fg/bg.
std::uint32_t raw_to_rgb(const Surface& s, std::uint32_t raw, std::uint32_t monoFg, std::uint32_t monoBg);
// 0x00RRGGBB -> raw; nearest table entry for 1 and 8 bits; a mono bitmap
// without table gives 1 for `monoBg` and 0 for everything else.
std::uint32_t rgb_to_raw(const Surface& s, std::uint32_t rgb, std::uint32_t monoBg);
// The pixel value's bits for this depth.
inline std::uint32_t raw_mask(int bpp) { return bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1u); }
// Same pixel values mean the same colours in both.
bool same_format(const Surface& a, const Surface& b);
pixman_format_code_t pixman_format_of(const Surface& s);  // 0 when none fits

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  ~Bitmap() override;
  Surface surf;
  std::uint8_t* memory = nullptr;  // lowest address of the pixels
  std::size_t size = 0;
  bool dib = false;
  bool ownsMemory = true;
  bool monoDefault = false;  // the 1x1 bitmap every memory DC starts with
  BITMAPINFOHEADER header{};
  HDC selectedIn = nullptr;
};
Bitmap* bitmap_new(int width, int height, int bpp, bool topDown, bool dib, int rowAlign);

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  LOGBRUSH log{};
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  LOGPEN log{};
};

struct FontFace;  // text.cpp
struct Font : Object {
  Font() : Object(Kind::Font) {}
  ~Font() override;
  LOGFONTA log{};
  FontFace* face = nullptr;  // made at first use
};

// A pixman region with value semantics.
struct RegionValue {
  RegionValue() { pixman_region32_init(&r); }
  RegionValue(const RegionValue& o) {
    pixman_region32_init(&r);
    pixman_region32_copy(&r, &o.r);
  }
  RegionValue& operator=(const RegionValue& o) {
    if (this != &o) pixman_region32_copy(&r, &o.r);
    return *this;
  }
  ~RegionValue() { pixman_region32_fini(&r); }
  pixman_region32_t r;
};

struct Region : Object {
  Region() : Object(Kind::Region) {}
  RegionValue value;
};
int region_kind(const pixman_region32_t* r);
void region_set_rect(pixman_region32_t* r, int left, int top, int right, int bottom);

// The part of a DC's state that SaveDC keeps.
struct DcState {
  HGDIOBJ bitmap = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ pen = nullptr;
  HGDIOBJ font = nullptr;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  UINT textAlign = 0;
  int stretchMode = BLACKONWHITE;
  POINT pos{0, 0};
  bool hasClip = false;
  RegionValue clip;  // device coordinates
};

struct Dc : Object {
  Dc() : Object(Kind::Dc) {}
  ~Dc() override;
  bool surfaceDc = false;
  Bitmap* surfaceBitmap = nullptr;  // surface DCs: the view of the pixels
  POINT origin{0, 0};               // surface pixel of device (0, 0)
  bool hasVisible = false;
  RegionValue visible;              // device coordinates
  DcState st;
  std::vector<DcState> saved;
};

// The bitmap the DC draws into (never null for a live DC).
Bitmap* dc_bitmap(Dc* dc);
// What can be drawn, in device coordinates.
void dc_clip(Dc* dc, pixman_region32_t* out);
Dc* dc_get(HDC dc);
Font* dc_font(Dc* dc);

// ---- drawing helpers ----
// Fills device rectangles through the clip with a raw value combined by a
// ternary raster operation (pattern = raw, no source).
void fill_region_raw(Dc* dc, const pixman_region32_t* area, std::uint32_t raw, DWORD rop);
// A solid colour's raw value in the DC's bitmap.
std::uint32_t dc_color_raw(Dc* dc, COLORREF color);
// One pixel through the clip (device coordinates) that the caller already
// tested.
void put_device_pixel(Dc* dc, int x, int y, std::uint32_t raw);
std::uint32_t rop3(std::uint32_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d);
// Colour of a brush handle (or a system colour index + 1); false for the
// null brush or a bad handle.
bool brush_color(HBRUSH brush, COLORREF* color, bool* valid);

// Stock objects made on first use.
HGDIOBJ stock_object(int index);
HGDIOBJ default_bitmap();

}  // namespace plat::gdi::detail
