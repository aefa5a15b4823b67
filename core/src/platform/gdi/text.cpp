// Fonts and text: logical fonts matched to font files through fontconfig
// (with the program's aliases for the faces its content names), glyphs
// rendered by FreeType, metrics in the system's terms (cell height from the
// fonts' Windows ascent and descent), TextOut and DrawText.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/src/platform/gdi/gdi_internal.h"

// fontconfig keeps a few bytes of its configuration unreachable once a font
// has been matched (upstream, 2.14); leak checking ignores that library.
#if defined(__SANITIZE_ADDRESS__)
#define OZV_GDI_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OZV_GDI_ASAN 1
#endif
#endif
#ifdef OZV_GDI_ASAN
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace plat::gdi {
namespace detail {

struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;  // width * rows, 0..255
};

struct FontFace {
  FT_Face face = nullptr;
  std::string family;
  bool mono = false;
  bool synthBold = false;
  bool synthItalic = false;
  int em = 0;
  int ascent = 0;
  int descent = 0;
  int externalLeading = 0;
  int aveWidth = 0;
  int maxWidth = 0;
  int underlinePos = 0;  // pixels below the baseline
  int underlineThickness = 1;
  int strikePos = 0;  // pixels above the baseline
  std::unordered_map<char32_t, Glyph> glyphs;
  ~FontFace() {
    if (face) FT_Done_Face(face);
  }
};

Font::~Font() { delete face; }

namespace {

FT_Library ft_library() {
  static FT_Library lib = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
  }
  return lib;
}

// fontconfig's own current configuration (a configuration loaded apart
// from it keeps a few bytes for ever).
bool fc_ready() {
  static bool ok = FcInit() == FcTrue;
  return ok;
}

bool ascii_iequal(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char ca = *a, cb = *b;
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
    if (ca != cb) return false;
  }
  return *a == *b;
}

// The faces the program's content names, drawn with the fonts this
// machine is given.
std::string family_for(const LOGFONTA& lf) {
  static const struct {
    const char* face;
    const char* family;
  } kAliases[] = {
      {"Arial", "Liberation Sans"},
      {"Verdana", "DejaVu Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
  };
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  if (face[0] == '\0') {
    const int pitch = lf.lfPitchAndFamily & 0x3;
    const int family = lf.lfPitchAndFamily & 0xF0;
    if (pitch == FIXED_PITCH || family == FF_MODERN) return "Liberation Mono";
    if (family == FF_ROMAN) return "Liberation Serif";
    return "Liberation Sans";
  }
  for (const auto& a : kAliases) {
    if (ascii_iequal(face, a.face)) return a.family;
  }
  return face;
}

int scale_up(long v, int em, int units) {
  return static_cast<int>(std::ceil(static_cast<double>(v) * em / units));
}
int scale_round(long v, int em, int units) {
  return static_cast<int>(std::lround(static_cast<double>(v) * em / units));
}

FontFace* load_face(const LOGFONTA& lf) {
  FT_Library lib = ft_library();
  if (!lib || !fc_ready()) return nullptr;
  const std::string family = family_for(lf);
  const LONG weight = lf.lfWeight == 0 ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 1, 1000);
  FcPattern* pat = FcPatternCreate();
  if (!pat) return nullptr;
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(static_cast<int>(weight)));
  FcPatternAddInteger(pat, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return nullptr;
  FcChar8* file = nullptr;
  FcChar8* matchedFamily = nullptr;
  int index = 0, matchedWeight = FC_WEIGHT_REGULAR, matchedSlant = FC_SLANT_ROMAN;
  FcPatternGetString(match, FC_FILE, 0, &file);
  FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily);
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
  FcPatternGetInteger(match, FC_SLANT, 0, &matchedSlant);
  auto* f = new FontFace;
  if (!file || FT_New_Face(lib, reinterpret_cast<const char*>(file), index, &f->face) != 0) {
    f->face = nullptr;
    delete f;
    FcPatternDestroy(match);
    return nullptr;
  }
  f->family = matchedFamily ? reinterpret_cast<const char*>(matchedFamily) : "";
  FcPatternDestroy(match);
  f->synthBold = weight >= FW_SEMIBOLD && matchedWeight < FC_WEIGHT_DEMIBOLD;
  f->synthItalic = lf.lfItalic && matchedSlant == FC_SLANT_ROMAN;
  f->mono = lf.lfQuality == NONANTIALIASED_QUALITY;

  FT_Face face = f->face;
  const int units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  long winAscent = face->ascender, winDescent = -face->descender;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
  }
  if (winAscent + winDescent <= 0) {
    winAscent = units;
    winDescent = 0;
  }
  // A positive height asks for the cell (ascent + descent), a negative one
  // for the em; zero for the default cell of 16 pixels.
  const long cellUnits = winAscent + winDescent;
  long em = lf.lfHeight < 0 ? -static_cast<long>(lf.lfHeight)
                            : std::lround(static_cast<double>(lf.lfHeight == 0 ? 16 : lf.lfHeight) * units /
                                          static_cast<double>(cellUnits));
  em = std::clamp<long>(em, 1, 2048);
  f->em = static_cast<int>(em);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
  f->ascent = scale_up(winAscent, f->em, units);
  f->descent = scale_up(winDescent, f->em, units);
  if (hhea) {
    const long gap = hhea->Line_Gap + hhea->Ascender - hhea->Descender - cellUnits;
    f->externalLeading = std::max(0, scale_round(gap, f->em, units));
  }
  f->maxWidth = scale_up(face->max_advance_width, f->em, units);
  f->aveWidth = os2 && os2->xAvgCharWidth > 0 ? scale_round(os2->xAvgCharWidth, f->em, units) : f->em / 2;
  f->underlinePos = std::max(1, scale_round(-face->underline_position, f->em, units));
  f->underlineThickness = std::max(1, scale_round(face->underline_thickness, f->em, units));
  f->strikePos = os2 && os2->yStrikeoutPosition > 0 ? scale_round(os2->yStrikeoutPosition, f->em, units)
                                                     : f->ascent / 3;
  return f;
}

FontFace* font_face(Font* font) {
  if (!font->face) font->face = load_face(font->log);
  return font->face;
}

const Glyph& glyph_of(FontFace* f, char32_t c) {
  auto it = f->glyphs.find(c);
  if (it != f->glyphs.end()) return it->second;
  if (f->glyphs.size() > 2048) f->glyphs.clear();
  Glyph& g = f->glyphs[c];
  FT_Face face = f->face;
  const FT_UInt index = FT_Get_Char_Index(face, c);
  const FT_Int32 target = f->mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | target) != 0) return g;
  if (f->synthItalic) FT_GlyphSlot_Oblique(face->glyph);
  if (f->synthBold) FT_GlyphSlot_Embolden(face->glyph);
  g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  if (FT_Render_Glyph(face->glyph, f->mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = face->glyph->bitmap;
  g.left = face->glyph->bitmap_left;
  g.top = face->glyph->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.rows = static_cast<int>(bm.rows);
  g.coverage.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows), 0);
  for (int y = 0; y < g.rows; ++y) {
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      std::uint8_t v = 0;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
      else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) v = row[x];
      g.coverage[static_cast<std::size_t>(y) * g.width + x] = v;
    }
  }
  return g;
}

// UTF-8 to code points; a bad byte becomes U+FFFD, a sequence cut off at
// the end is dropped.
std::u32string decode_utf8(const char* text, std::size_t n) {
  std::u32string out;
  out.reserve(n);
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    int len = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07;
    if (len == 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (i + static_cast<std::size_t>(len) > n) break;
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF));
    if (!ok || overlong || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

int measure(FontFace* f, const std::u32string& s, std::size_t from, std::size_t to) {
  long long w = 0;
  for (std::size_t i = from; i < to; ++i) w += glyph_of(f, s[i]).advance;
  return static_cast<int>(std::min<long long>(w, kCoordLimit));
}

struct TextPaint {
  Dc* dc;
  FontFace* face;
  const LOGFONTA* log;
  RegionValue clip;
  std::uint32_t textRgb;
};

void blend_pixel(Dc* dc, int x, int y, std::uint32_t rgb, int cover) {
  const Surface& s = dc_bitmap(dc)->surf;
  const int px = x + dc->origin.x, py = y + dc->origin.y;
  if (cover >= 255) {
    put_raw(s, px, py, rgb_to_raw(s, rgb, rgb_from_colorref(dc->st.bkColor)));
    return;
  }
  const std::uint32_t d = raw_to_rgb(s, get_raw(s, px, py), 0, 0xFFFFFF);
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int a = static_cast<int>((rgb >> shift) & 0xFF), b = static_cast<int>((d >> shift) & 0xFF);
    const int v = (a * cover + b * (255 - cover) + 127) / 255;
    out |= static_cast<std::uint32_t>(v) << shift;
  }
  put_raw(s, px, py, rgb_to_raw(s, out, rgb_from_colorref(dc->st.bkColor)));
}

void paint_rect(TextPaint& p, int x1, int y1, int x2, int y2, COLORREF color) {
  RegionValue r;
  region_set_rect(&r.r, x1, y1, x2, y2);
  pixman_region32_intersect(&r.r, &r.r, &p.clip.r);
  fill_region_raw(p.dc, &r.r, dc_color_raw(p.dc, color), PATCOPY);
}

// Draws s[from, to) with its left end at x and its baseline at `baseline`;
// `underlineAt` (index into s, or npos) gets a prefix underline.
void draw_run(TextPaint& p, const std::u32string& s, std::size_t from, std::size_t to, int x, int baseline,
              std::size_t underlineAt) {
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&p.clip.r, &n);
  int pen = x;
  const int runStart = x;
  for (std::size_t i = from; i < to; ++i) {
    const Glyph& g = glyph_of(p.face, s[i]);
    const int gx = pen + g.left, gy = baseline - g.top;
    for (int b = 0; b < n && g.width > 0; ++b) {
      const int x1 = std::max(gx, boxes[b].x1), x2 = std::min(gx + g.width, boxes[b].x2);
      const int y1 = std::max(gy, boxes[b].y1), y2 = std::min(gy + g.rows, boxes[b].y2);
      for (int yy = y1; yy < y2; ++yy) {
        for (int xx = x1; xx < x2; ++xx) {
          const int c = g.coverage[static_cast<std::size_t>(yy - gy) * g.width + (xx - gx)];
          if (c) blend_pixel(p.dc, xx, yy, p.textRgb, c);
        }
      }
    }
    if (i == underlineAt) {
      paint_rect(p, pen, baseline + p.face->underlinePos, pen + g.advance,
                 baseline + p.face->underlinePos + p.face->underlineThickness, colorref_from_rgb(p.textRgb));
    }
    pen += g.advance;
    if (pen > kCoordLimit) break;  // the rest lies beyond any surface
  }
  if (p.log->lfUnderline) {
    paint_rect(p, runStart, baseline + p.face->underlinePos, pen,
               baseline + p.face->underlinePos + p.face->underlineThickness, colorref_from_rgb(p.textRgb));
  }
  if (p.log->lfStrikeOut) {
    paint_rect(p, runStart, baseline - p.face->strikePos, pen,
               baseline - p.face->strikePos + p.face->underlineThickness, colorref_from_rgb(p.textRgb));
  }
}

bool begin_text(HDC dc, TextPaint& p) {
  p.dc = dc_get(dc);
  if (!p.dc) return false;
  Font* font = dc_font(p.dc);
  p.face = font ? font_face(font) : nullptr;
  if (!p.face) return false;
  p.log = &font->log;
  dc_clip(p.dc, &p.clip.r);
  p.textRgb = rgb_from_colorref(p.dc->st.textColor);
  return true;
}

std::size_t text_length(LPCSTR text, int count) {
  if (count >= 0) return static_cast<std::size_t>(count);
  return std::strlen(text);
}

// ---- DrawText layout ----

struct Line {
  std::size_t from;
  std::size_t to;
  int width;
};

bool is_space(char32_t c) { return c == U' ' || c == U'\t'; }

// Breaks one paragraph s[from, to) into lines no wider than `limit`.
void wrap(FontFace* f, const std::u32string& s, std::size_t from, std::size_t to, int limit, bool breakWords,
          std::vector<Line>& out) {
  std::size_t start = from;
  while (true) {
    // Width of characters from `start`, remembering the last break point.
    int width = 0;
    std::size_t i = start, lastBreak = std::string::npos;
    for (; i < to; ++i) {
      const int adv = glyph_of(f, s[i]).advance;
      if (is_space(s[i])) lastBreak = i;
      if (width + adv > limit && !is_space(s[i])) break;
      width += adv;
    }
    if (i >= to) {
      out.push_back(Line{start, to, measure(f, s, start, to)});
      return;
    }
    std::size_t end;
    std::size_t next;
    if (lastBreak != std::string::npos && lastBreak > start) {
      end = lastBreak;
      next = lastBreak;
    } else if (breakWords) {
      end = std::max(i, start + 1);
      next = end;
    } else {
      // A word longer than the line stays whole.
      end = i;
      while (end < to && !is_space(s[end])) ++end;
      next = end;
    }
    while (end > start && is_space(s[end - 1])) --end;
    out.push_back(Line{start, end, measure(f, s, start, end)});
    while (next < to && is_space(s[next])) ++next;
    if (next >= to) return;
    start = next;
  }
}

}  // namespace
}  // namespace detail

using namespace detail;

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  Lock lock(gdi_mutex());
  auto* f = new Font;
  f->log = *font;
  f->log.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(handle_add(f));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

std::string FontFamilyOf(HFONT font) {
  Lock lock(gdi_mutex());
  Font* f = handle_get_as<Font>(font, Kind::Font);
  FontFace* face = f ? font_face(f) : nullptr;
  return face ? face->family : std::string();
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm) {
  if (!tm) return FALSE;
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return FALSE;
  Font* font = dc_font(d);
  FontFace* f = font ? font_face(font) : nullptr;
  if (!f) return FALSE;
  *tm = TEXTMETRICA{};
  tm->tmAscent = f->ascent;
  tm->tmDescent = f->descent;
  tm->tmHeight = f->ascent + f->descent;
  tm->tmInternalLeading = std::max(0, tm->tmHeight - f->em);
  tm->tmExternalLeading = f->externalLeading;
  tm->tmAveCharWidth = f->aveWidth;
  tm->tmMaxCharWidth = f->maxWidth;
  tm->tmWeight = f->synthBold || font->log.lfWeight >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = font->log.lfItalic;
  tm->tmUnderlined = font->log.lfUnderline;
  tm->tmStruckOut = font->log.lfStrikeOut;
  // The low bit set means a variable-pitch font, as the system has it.
  tm->tmPitchAndFamily = static_cast<BYTE>((FT_IS_FIXED_WIDTH(f->face) ? 0 : 1) | 0x06);
  tm->tmCharSet = font->log.lfCharSet;
  return TRUE;
}

int GetTextFaceA(HDC dc, int size, LPSTR name) {
  Lock lock(gdi_mutex());
  Dc* d = dc_get(dc);
  if (!d) return 0;
  Font* font = dc_font(d);
  const std::size_t len = strnlen(font->log.lfFaceName, LF_FACESIZE);
  if (!name) return static_cast<int>(len + 1);
  if (size <= 0) return 0;
  const std::size_t n = std::min(len, static_cast<std::size_t>(size - 1));
  std::memcpy(name, font->log.lfFaceName, n);
  name[n] = '\0';
  return static_cast<int>(n + 1);
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
  if (!size || count < 0 || (!text && count > 0)) return FALSE;
  Lock lock(gdi_mutex());
  TextPaint p;
  if (!begin_text(dc, p)) return FALSE;
  const std::u32string s = decode_utf8(text ? text : "", static_cast<std::size_t>(count));
  size->cx = measure(p.face, s, 0, s.size());
  size->cy = p.face->ascent + p.face->descent;
  return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  Lock lock(gdi_mutex());
  TextPaint p;
  if (!begin_text(dc, p)) return FALSE;
  const std::u32string s = decode_utf8(text ? text : "", static_cast<std::size_t>(count));
  DcState& st = p.dc->st;
  const bool updateCp = (st.textAlign & TA_UPDATECP) != 0;
  if (updateCp) {
    x = st.pos.x;
    y = st.pos.y;
  }
  x = clamp_coord(x);
  y = clamp_coord(y);
  const int width = measure(p.face, s, 0, s.size());
  int left = x;
  switch (st.textAlign & TA_CENTER) {
    case TA_RIGHT: left = x - width; break;
    case TA_CENTER: left = x - width / 2; break;
    default: break;
  }
  int baseline = y + p.face->ascent;
  if ((st.textAlign & TA_BASELINE) == TA_BASELINE) baseline = y;
  else if ((st.textAlign & TA_BASELINE) == TA_BOTTOM) baseline = y - p.face->descent;
  if (st.bkMode == OPAQUE)
    paint_rect(p, left, baseline - p.face->ascent, left + width, baseline + p.face->descent, st.bkColor);
  draw_run(p, s, 0, s.size(), left, baseline, std::u32string::npos);
  if (updateCp) {
    if ((st.textAlign & TA_CENTER) == TA_LEFT) st.pos.x = clamp_coord(static_cast<long long>(left) + width);
    else if ((st.textAlign & TA_CENTER) == TA_RIGHT) st.pos.x = left;
  }
  return TRUE;
}

int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  if (!text || !rect) return 0;
  RECT* const out = rect;
  // Work on a copy inside the coordinate range, so no width overflows.
  RECT box{clamp_coord(rect->left), clamp_coord(rect->top), clamp_coord(rect->right), clamp_coord(rect->bottom)};
  rect = &box;
  Lock lock(gdi_mutex());
  TextPaint p;
  if (!begin_text(dc, p)) return 0;
  FontFace* f = p.face;
  const std::u32string raw = decode_utf8(text, text_length(text, count));

  // Prefix characters: "&x" underlines x, "&&" is one '&'.
  std::u32string s;
  std::vector<std::size_t> underlines;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (!(format & DT_NOPREFIX) && raw[i] == U'&' && i + 1 < raw.size()) {
      ++i;
      if (raw[i] != U'&' && !(format & DT_HIDEPREFIX)) underlines.push_back(s.size());
    }
    s.push_back(raw[i]);
  }
  if (format & DT_EXPANDTABS) {
    // Tabs become spaces up to the next stop of eight average widths.
    std::u32string expanded;
    std::vector<std::size_t> moved;
    const int stop = std::max(1, 8 * f->aveWidth);
    const int space = std::max(1, glyph_of(f, U' ').advance);
    int col = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      for (const std::size_t u : underlines)
        if (u == i) moved.push_back(expanded.size());
      if (s[i] == U'\t') {
        const int next = (col / stop + 1) * stop;
        do {
          expanded.push_back(U' ');
          col += space;
        } while (col < next);
      } else {
        if (s[i] == U'\n' || s[i] == U'\r') col = 0;
        else col += glyph_of(f, s[i]).advance;
        expanded.push_back(s[i]);
      }
    }
    s = expanded;
    underlines = moved;
  }

  const int boxWidth = rect->right - rect->left;
  const bool single = (format & DT_SINGLELINE) != 0;
  if (single) {
    // Line breaks are not drawn on one line.
    for (char32_t& c : s)
      if (c == U'\r' || c == U'\n') c = U' ';
  }
  std::vector<Line> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;
    if (!single)
      while (end < s.size() && s[end] != U'\r' && s[end] != U'\n') ++end;
    else
      end = s.size();
    if ((format & DT_WORDBREAK) && !single && end > start)
      wrap(f, s, start, end, boxWidth, (format & DT_EDITCONTROL) != 0, lines);
    else
      lines.push_back(Line{start, end, measure(f, s, start, end)});
    if (end >= s.size()) break;
    start = end + ((s[end] == U'\r' && end + 1 < s.size() && s[end + 1] == U'\n') ? 2 : 1);
    if (start > s.size()) break;
  }

  // Ellipsis: a line too wide for the box ends in "..." that fits.
  std::vector<std::u32string> ellipsized(lines.size());
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) {
    const std::u32string dots = U"...";
    const int dotsWidth = measure(f, dots, 0, dots.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].width <= boxWidth) continue;
      std::size_t end = lines[i].to;
      while (end > lines[i].from && measure(f, s, lines[i].from, end) + dotsWidth > boxWidth) --end;
      if (format & DT_WORD_ELLIPSIS) {
        std::size_t w = end;
        while (w > lines[i].from && !is_space(s[w - 1])) --w;
        if (w > lines[i].from) end = w;
      }
      ellipsized[i] = s.substr(lines[i].from, end - lines[i].from) + dots;
      lines[i].width = measure(f, ellipsized[i], 0, ellipsized[i].size());
    }
  }

  const int lineHeight = f->ascent + f->descent + ((format & DT_EXTERNALLEADING) ? f->externalLeading : 0);
  const long long total = static_cast<long long>(lineHeight) * static_cast<long long>(lines.size());
  int top = rect->top;
  if (single && (format & DT_VCENTER)) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM)) top = rect->bottom - lineHeight;
  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width);
  const int height = static_cast<int>(std::min<long long>(total, kCoordLimit));

  if (format & DT_CALCRECT) {
    out->right = clamp_coord(static_cast<long long>(rect->left) + widest);
    out->bottom = clamp_coord(static_cast<long long>(rect->top) + height);
    return height;
  }

  if (!(format & DT_NOCLIP)) {
    RegionValue limit;
    region_set_rect(&limit.r, rect->left, rect->top, rect->right, rect->bottom);
    pixman_region32_intersect(&p.clip.r, &p.clip.r, &limit.r);
  }
  const DcState& st = p.dc->st;
  int y = top;
  for (std::size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
    // An edit control leaves out a last line that would be cut.
    if ((format & DT_EDITCONTROL) && i > 0 && y + lineHeight > rect->bottom) break;
    if (y > kCoordLimit) break;
    const Line& l = lines[i];
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (boxWidth - l.width) / 2;
    else if (format & DT_RIGHT) x = rect->right - l.width;
    if (st.bkMode == OPAQUE) paint_rect(p, x, y, x + l.width, y + lineHeight, st.bkColor);
    if (!ellipsized[i].empty()) {
      draw_run(p, ellipsized[i], 0, ellipsized[i].size(), x, y + f->ascent, std::u32string::npos);
      continue;
    }
    std::size_t mark = std::u32string::npos;
    for (std::size_t u : underlines)
      if (u >= l.from && u < l.to) mark = u;
    draw_run(p, s, l.from, l.to, x, y + f->ascent, mark);
  }
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + height;
  return height;
}

}  // namespace plat::gdi
