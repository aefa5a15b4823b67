#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>

#include "tests/core/src/platform/gdi/gdi_fixture.h"

namespace {

using namespace plat::gdi;
using ozv_test::Canvas;

constexpr std::uint32_t kWhite = 0xFFFFFF;

HFONT make_font(int height, const char* face, int weight = FW_NORMAL, BYTE quality = DEFAULT_QUALITY) {
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     quality, DEFAULT_PITCH, face);
}

// Inked pixels' bounding box; empty when nothing was drawn.
RECT ink(const Canvas& c, std::uint32_t background) {
  RECT r{c.w, c.h, 0, 0};
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (c.At(x, y) != background) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

struct TextCanvas : Canvas {
  explicit TextCanvas(HFONT f, int w = 200, int h = 60) : Canvas(w, h, RGB(255, 255, 255)), font(f) {
    oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
  }
  ~TextCanvas() {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  SIZE Extent(const char* s) {
    SIZE z{};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, s, static_cast<int>(std::string(s).size()), &z));
    return z;
  }
  HFONT font;
  HGDIOBJ oldFont;
};

TEST(GdiText, FacesMapToTheInstalledFonts) {
  struct {
    const char* face;
    const char* family;
  } cases[] = {{"Arial", "Liberation Sans"}, {"arial", "Liberation Sans"}, {"Verdana", "DejaVu Sans"}};
  for (const auto& c : cases) {
    HFONT f = make_font(-12, c.face);
    EXPECT_EQ(FontFamilyOf(f), c.family) << c.face;
    DeleteObject(f);
  }
  EXPECT_EQ(FontFamilyOf(nullptr), "");
}

TEST(GdiText, ExtentsArePositiveAndAddUp) {
  TextCanvas t(make_font(-16, "Arial"));
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(t.dc, &tm));
  EXPECT_GT(tm.tmAscent, 0);
  EXPECT_GT(tm.tmDescent, 0);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);  // a negative height is the em
  EXPECT_GT(tm.tmAveCharWidth, 0);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  const SIZE a = t.Extent("Ab"), b = t.Extent("cd"), ab = t.Extent("Abcd");
  EXPECT_GT(a.cx, 0);
  EXPECT_EQ(a.cy, tm.tmHeight);
  EXPECT_EQ(ab.cx, a.cx + b.cx);
  EXPECT_EQ(t.Extent("").cx, 0);

  // A positive height asks for the cell.
  TextCanvas cell(make_font(20, "Verdana"));
  GetTextMetricsA(cell.dc, &tm);
  EXPECT_NEAR(tm.tmHeight, 20, 1);
  // Bigger fonts measure bigger.
  TextCanvas big(make_font(-32, "Arial"));
  EXPECT_GT(big.Extent("Abcd").cx, ab.cx);
}

TEST(GdiText, TextOutInksInsideItsExtent) {
  TextCanvas t(make_font(-16, "Arial"));
  const SIZE z = t.Extent("Hello");
  EXPECT_TRUE(TextOutA(t.dc, 10, 5, "Hello", 5));
  const RECT r = ink(t, kWhite);
  ASSERT_LT(r.left, r.right);
  EXPECT_GE(r.left, 10);
  EXPECT_GE(r.top, 5);
  EXPECT_LE(r.right, 10 + z.cx + 1);
  EXPECT_LE(r.bottom, 5 + z.cy);
  EXPECT_GT(t.CountNot(kWhite), 20);
}

TEST(GdiText, AlignmentPlacesTheTextAroundThePoint) {
  TextCanvas left(make_font(-16, "Arial")), right(make_font(-16, "Arial"));
  TEXTMETRICA tm{};
  GetTextMetricsA(left.dc, &tm);
  const SIZE z = left.Extent("Hi");
  TextOutA(left.dc, 50, 40, "Hi", 2);
  SetTextAlign(right.dc, TA_RIGHT | TA_BASELINE);
  TextOutA(right.dc, 50 + z.cx, 40 + tm.tmAscent, "Hi", 2);
  for (int i = 0; i < left.w * left.h; ++i) ASSERT_EQ(left.bits[i], right.bits[i]) << i;

  SetTextAlign(left.dc, TA_UPDATECP);
  MoveToEx(left.dc, 3, 0, nullptr);
  TextOutA(left.dc, 100, 100, "Hi", 2);
  POINT p{};
  GetCurrentPositionEx(left.dc, &p);
  EXPECT_EQ(p.x, 3 + z.cx);
}

TEST(GdiText, OpaqueModeFillsTheCell) {
  TextCanvas t(make_font(-16, "Arial"));
  SetBkMode(t.dc, OPAQUE);
  SetBkColor(t.dc, RGB(0, 0, 255));
  const SIZE z = t.Extent("ab");
  TextOutA(t.dc, 0, 0, "ab", 2);
  const RECT r = ink(t, kWhite);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, z.cx);
  EXPECT_EQ(r.bottom, z.cy);
}

TEST(GdiText, NonAntialiasedTextUsesOnlyTheTextColour) {
  TextCanvas t(make_font(-16, "Arial", FW_NORMAL, NONANTIALIASED_QUALITY));
  TextOutA(t.dc, 2, 2, "Wave", 4);
  std::set<std::uint32_t> colours;
  for (int i = 0; i < t.w * t.h; ++i) colours.insert(t.bits[i] & 0xFFFFFF);
  EXPECT_EQ(colours, (std::set<std::uint32_t>{0x000000, kWhite}));
}

TEST(GdiText, BoldIsWiderThanRegular) {
  TextCanvas regular(make_font(-16, "Arial")), bold(make_font(-16, "Arial", FW_BOLD));
  EXPECT_GT(bold.Extent("Wide words").cx, regular.Extent("Wide words").cx);
  TEXTMETRICA tm{};
  GetTextMetricsA(bold.dc, &tm);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
}

TEST(GdiText, DrawTextCalcRectMeasuresLinesAndWrapping) {
  TextCanvas t(make_font(-14, "Arial"));
  TEXTMETRICA tm{};
  GetTextMetricsA(t.dc, &tm);
  RECT r{0, 0, 1000, 0};
  EXPECT_EQ(DrawTextA(t.dc, "one line", -1, &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  EXPECT_EQ(r.right, t.Extent("one line").cx);
  EXPECT_EQ(r.bottom, tm.tmHeight);

  r = RECT{0, 0, 1000, 0};
  EXPECT_EQ(DrawTextA(t.dc, "a\nb\r\nc", -1, &r, DT_CALCRECT), 3 * tm.tmHeight);

  // Wrapped at spaces to the box width.
  const int word = t.Extent("word").cx;
  r = RECT{0, 0, word * 2, 0};
  const int h = DrawTextA(t.dc, "word word word word", -1, &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(h, 2 * tm.tmHeight);
  EXPECT_EQ(h % tm.tmHeight, 0);
  EXPECT_LE(r.right, word * 2);
  // A word longer than the box stays whole unless edit-control breaking is asked.
  r = RECT{0, 0, word / 2, 0};
  EXPECT_EQ(DrawTextA(t.dc, "word", -1, &r, DT_CALCRECT | DT_WORDBREAK), tm.tmHeight);
  EXPECT_EQ(r.right, word);
  r = RECT{0, 0, word / 2, 0};
  EXPECT_GT(DrawTextA(t.dc, "word", -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL), tm.tmHeight);
}

TEST(GdiText, DrawTextPrefixesAndTabs) {
  TextCanvas t(make_font(-14, "Arial"));
  RECT plain{0, 0, 1000, 0}, prefixed{0, 0, 1000, 0}, literal{0, 0, 1000, 0};
  DrawTextA(t.dc, "File", -1, &plain, DT_CALCRECT | DT_SINGLELINE);
  DrawTextA(t.dc, "&File", -1, &prefixed, DT_CALCRECT | DT_SINGLELINE);
  DrawTextA(t.dc, "&File", -1, &literal, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(prefixed.right, plain.right);
  EXPECT_GT(literal.right, plain.right);

  TEXTMETRICA tm{};
  GetTextMetricsA(t.dc, &tm);
  RECT tabbed{0, 0, 1000, 0};
  DrawTextA(t.dc, "a\tb", -1, &tabbed, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  EXPECT_GE(tabbed.right, 8 * tm.tmAveCharWidth);
}

TEST(GdiText, DrawTextCentresAndClipsToItsRectangle) {
  TextCanvas t(make_font(-14, "Arial"));
  RECT box{20, 10, 180, 50};
  const int off = DrawTextA(t.dc, "Centre", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EXPECT_GT(off, 0);
  const RECT r = ink(t, kWhite);
  ASSERT_LT(r.left, r.right);
  const int leftGap = r.left - box.left, rightGap = box.right - r.right;
  EXPECT_NEAR(leftGap, rightGap, 4);
  EXPECT_GE(r.top, box.top);
  EXPECT_LE(r.bottom, box.bottom);

  // A box too small for the text keeps its ink inside; DT_NOCLIP lets it out.
  TextCanvas clipped(make_font(-14, "Arial")), free(make_font(-14, "Arial"));
  RECT small{10, 10, 30, 20};
  DrawTextA(clipped.dc, "Overflowing", -1, &small, DT_SINGLELINE);
  const RECT c = ink(clipped, kWhite);
  EXPECT_GE(c.left, 10);
  EXPECT_LE(c.right, 30);
  EXPECT_LE(c.bottom, 20);
  small = RECT{10, 10, 30, 20};
  DrawTextA(free.dc, "Overflowing", -1, &small, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(ink(free, kWhite).right, 30);
}

TEST(GdiText, EllipsisFitsTheBox) {
  TextCanvas t(make_font(-14, "Arial"));
  const int room = t.Extent("Some long").cx;
  RECT r{0, 0, room, 0};
  DrawTextA(t.dc, "Some long text that does not fit", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(r.right, room);
  EXPECT_GT(r.right, 0);
}

TEST(GdiText, DamagedTextAndBadArgumentsAreSafe) {
  TextCanvas t(make_font(-14, "Arial"));
  const char bad[] = {'a', static_cast<char>(0xFF), static_cast<char>(0xC3), 'b', static_cast<char>(0xE2),
                      static_cast<char>(0x82)};
  SIZE z{};
  EXPECT_TRUE(GetTextExtentPoint32A(t.dc, bad, sizeof bad, &z));
  EXPECT_GT(z.cx, t.Extent("ab").cx);  // the bad bytes show as replacement characters
  EXPECT_TRUE(TextOutA(t.dc, 0, 0, bad, sizeof bad));
  EXPECT_FALSE(TextOutA(t.dc, 0, 0, "x", -1));
  EXPECT_FALSE(GetTextExtentPoint32A(t.dc, "x", 1, nullptr));
  EXPECT_EQ(DrawTextA(t.dc, nullptr, -1, nullptr, 0), 0);
  HDC forged = reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0x1122334455ull));
  EXPECT_FALSE(TextOutA(forged, 0, 0, "x", 1));
  TEXTMETRICA tm{};
  EXPECT_FALSE(GetTextMetricsA(forged, &tm));
  // Huge coordinates draw nothing and break nothing.
  EXPECT_TRUE(TextOutA(t.dc, 0x7FFFFFFF, -0x7FFFFFFF, "x", 1));
}

}  // namespace

namespace {

// The splash thread and the main thread draw at the same time, each on its
// own DCs.
TEST(GdiText, TwoThreadsDrawAtOnce) {
  auto work = [](int* inked) {
    for (int i = 0; i < 40; ++i) {
      TextCanvas t(make_font(-12 - (i % 3), i % 2 ? "Arial" : "Verdana"), 64, 20);
      TextOutA(t.dc, 1, 1, "Ozv", 3);
      *inked += t.CountNot(kWhite) > 0;
    }
  };
  int a = 0, b = 0;
  std::thread other(work, &a);
  work(&b);
  other.join();
  EXPECT_EQ(a, 40);
  EXPECT_EQ(b, 40);
}

}  // namespace
