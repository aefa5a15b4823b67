#include "core/src/propsys/proptypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/src/api/latlonalt.h"
#include "core/src/propsys/simpropstr.h"
#include "tests/core/src/propsys/propsys_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_propsys_test::BytesOf;
using ozv_propsys_test::ManagerScope;
using ozv_propsys_test::StreamOf;

struct Cell {
  SimValue v{};
  template <typename T>
  T as(int index = 0) const {
    T x;
    std::memcpy(&x, v.bytes + index * sizeof(T), sizeof(T));
    return x;
  }
  template <typename T>
  void set(T x, int index = 0) {
    std::memcpy(v.bytes + index * sizeof(T), &x, sizeof(T));
  }
  const char* text() const { return as<char*>(); }
};

std::string ToText(ISimPropertyType* t, const Cell& c) {
  char* s = nullptr;
  EXPECT_EQ(t->ToText(&SPID_UNDEFINED, &c.v, &s), S_OK);
  std::string out = s ? s : "<null>";
  SimFree(s);
  return out;
}

struct LongCase {
  const char* text;
  HRESULT hr;
  std::int32_t value;
};

TEST(PropTypes, LongReadsTrimmedTextAndRefusesWhatItCannotRead) {
  ManagerScope scope;
  const LongCase cases[] = {
      {"42", S_OK, 42},
      {"-7", S_OK, -7},
      {"2147483648", S_OK, 2147483647},
      {"-2147483649", S_OK, -2147483647 - 1},
      {"\r\n    12\r\n", S_OK, 12},
      {"1234567890123", E_INVALIDARG, 0},
      {"abc", E_INVALIDARG, 0},
      {"", E_INVALIDARG, 0},
      {"   ", E_INVALIDARG, 0},
      {nullptr, E_INVALIDARG, 0},
  };
  ISimPropertyType* t = scope.Type(STID_LONG);
  for (const LongCase& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    Cell cell;
    cell.set<std::int32_t>(99);
    EXPECT_EQ(t->FromText(&SPID_UNDEFINED, c.text, &cell.v), c.hr);
    EXPECT_EQ(cell.as<std::int32_t>(), c.value);
  }
  Cell u;
  u.set<std::uint32_t>(4294967295u);
  EXPECT_EQ(ToText(scope.Type(STID_ULONG), u), "-1");
  EXPECT_STREQ(t->GetTypeName(), "32-bit Integer");
}

TEST(PropTypes, LongValidatesSignedAndUlongUnsigned) {
  ManagerScope scope;
  Cell v, lo, hi;
  v.set<std::int32_t>(-5);
  lo.set<std::int32_t>(-10);
  hi.set<std::int32_t>(10);
  EXPECT_EQ(scope.Type(STID_LONG)->Validate(&v.v, &lo.v, &hi.v), S_OK);
  v.set<std::int32_t>(11);
  EXPECT_EQ(scope.Type(STID_LONG)->Validate(&v.v, &lo.v, &hi.v), SIMERR_INVALID_VALUE);
  // Unsigned order: 0xFFFFFFF6 is far above 10.
  v.set<std::int32_t>(-5);
  EXPECT_EQ(scope.Type(STID_ULONG)->Validate(&v.v, nullptr, &hi.v), SIMERR_INVALID_VALUE);
  // Comparison stays unsigned for both.
  EXPECT_EQ(scope.Type(STID_LONG)->Compare(&v.v, &hi.v), 1);
}

struct BoolCase {
  const char* text;
  HRESULT hr;
  std::uint32_t value;
};

TEST(PropTypes, BoolReadsItsWordsInAnyCase) {
  ManagerScope scope;
  const BoolCase cases[] = {{"yes", S_OK, 1}, {"YES", S_OK, 1}, {"1", S_OK, 1},       {"True", S_OK, 1},
                            {"no", S_OK, 0},  {"false", S_OK, 0}, {"2", E_INVALIDARG, 0}, {"", E_INVALIDARG, 0},
                            {" True\r\n", S_OK, 1}};
  ISimPropertyType* t = scope.Type(STID_BOOL);
  for (const BoolCase& c : cases) {
    SCOPED_TRACE(c.text);
    Cell cell;
    cell.set<std::uint32_t>(7);
    EXPECT_EQ(t->FromText(&SPID_UNDEFINED, c.text, &cell.v), c.hr);
    EXPECT_EQ(cell.as<std::uint32_t>(), c.value);
  }
  Cell v;
  v.set<std::uint32_t>(1);
  EXPECT_EQ(ToText(t, v), "True");
  EXPECT_EQ(t->Validate(&v.v, nullptr, nullptr), S_OK);
  v.set<std::uint32_t>(2);
  EXPECT_EQ(t->Validate(&v.v, nullptr, nullptr), SIMERR_INVALID_VALUE);
  EXPECT_EQ(t->Validate(nullptr, nullptr, nullptr), SIMERR_INVALID_VALUE);
}

TEST(PropTypes, Byte4ReadsHexAndDecimalAndWritesDecimal) {
  ManagerScope scope;
  ISimPropertyType* t = scope.Type(STID_BYTE4);
  Cell c;
  c.set<std::uint32_t>(0x11223344);
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "#FF8000", &c.v), S_OK);
  EXPECT_EQ(ToText(t, c), "255,128,0,17");
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "255,128,0,64", &c.v), S_OK);
  EXPECT_EQ(ToText(t, c), "255,128,0,64");
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "257.9,-1", &c.v), S_OK);
  EXPECT_EQ(ToText(t, c), "1,255,0,64");
  // A number beyond 64 bits has no low byte to keep: refused, unchanged.
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "1e300", &c.v), E_INVALIDARG);
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "nan", &c.v), E_INVALIDARG);
  EXPECT_EQ(ToText(t, c), "1,255,0,64");
}

TEST(PropTypes, FloatAndDoubleTexts) {
  ManagerScope scope;
  ISimPropertyType* f = scope.Type(STID_FLOAT);
  Cell c;
  EXPECT_EQ(f->FromText(&SPID_UNDEFINED, "1e3", &c.v), S_OK);
  EXPECT_EQ(c.as<float>(), 1000.0f);
  EXPECT_EQ(ToText(f, c), "1000.00000");
  EXPECT_EQ(f->FromText(&SPID_UNDEFINED, "x", &c.v), E_INVALIDARG);
  EXPECT_EQ(c.as<float>(), 0.0f);
  EXPECT_EQ(f->FromText(&SPID_UNDEFINED, "1e300", &c.v), S_OK);
  EXPECT_TRUE(std::isinf(c.as<float>()));
  ISimPropertyType* d = scope.Type(STID_DOUBLE);
  c.set<double>(1e42);
  const std::string text = ToText(d, c);
  EXPECT_EQ(text.size(), 43u + 6u);
  Cell back;
  EXPECT_EQ(d->FromText(&SPID_UNDEFINED, text.c_str(), &back.v), S_OK);
  EXPECT_EQ(back.as<double>(), 1e42);
  EXPECT_EQ(d->FromText(&SPID_UNDEFINED, "  -2.5  ", &back.v), S_OK);
  EXPECT_EQ(back.as<double>(), -2.5);
  // NaN orders below unless a > b.
  Cell nan;
  nan.set<float>(NAN);
  Cell one;
  one.set<float>(1.0f);
  EXPECT_EQ(f->Compare(&nan.v, &one.v), -1);
  EXPECT_EQ(f->Compare(&one.v, &nan.v), -1);
}

struct FileTimeCase {
  const char* text;
  HRESULT hr;
  std::uint64_t ticks;
};

TEST(PropTypes, FileTimeAgreesWithTheCalendar) {
  ManagerScope scope;
  ISimPropertyType* t = scope.Type(STID_FILETIME);
  const FileTimeCase cases[] = {
      {"2000-01-01", S_OK, 0x01BF53EB256D4000ull},
      {"1601-01-01", S_OK, 0},
      {"1970-01-01, 00:00:01:0005", S_OK, 116444736000000000ull + 10000000ull + 50000ull},
      {"2009/3/14", S_OK, 0x01C9A437D1654000ull},
      {"2000-02-29", S_OK, 0x01BF53EB256D4000ull + 59ull * 864000000000ull},
      {"2001-02-29", E_INVALIDARG, 0},
      {"2000-13-01", E_INVALIDARG, 0},
      {"2000-01-00", E_INVALIDARG, 0},
      {"2000-01", E_INVALIDARG, 0},
      {"1600-12-31", E_INVALIDARG, 0},
      {"", E_INVALIDARG, 0},
  };
  for (const FileTimeCase& c : cases) {
    SCOPED_TRACE(c.text);
    Cell cell;
    cell.set<std::uint64_t>(123);
    EXPECT_EQ(t->FromText(&SPID_UNDEFINED, c.text, &cell.v), c.hr);
    EXPECT_EQ(cell.as<std::uint64_t>(), c.ticks);
  }
  Cell c;
  c.set<std::uint64_t>(0x01BF53EB256D4000ull);
  EXPECT_EQ(ToText(t, c), "2000-01-01, 00:00:00:0000");
  Cell back;
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, ToText(t, c).c_str(), &back.v), S_OK);
  EXPECT_EQ(back.as<std::uint64_t>(), c.as<std::uint64_t>());
  c.set<std::uint64_t>(0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(ToText(t, c), "0000-00-00, 00:00:00:0000");
}

TEST(PropTypes, Long2ReadsFieldsAfterAnySeparator) {
  ManagerScope scope;
  ISimPropertyType* t = scope.Type(STID_LONG2);
  Cell a, b, c, d;
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "1,2", &a.v), S_OK);
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "1;2", &b.v), S_OK);
  EXPECT_EQ(t->Compare(&a.v, &b.v), 0);
  c.set<std::int32_t>(5, 0);
  c.set<std::int32_t>(9, 1);
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "7", &c.v), S_OK);
  EXPECT_EQ(c.as<std::int32_t>(0), 7);
  EXPECT_EQ(c.as<std::int32_t>(1), 9);
  d.set<std::int32_t>(9, 1);
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "1,,2", &d.v), S_OK);
  EXPECT_EQ(d.as<std::int32_t>(1), 0);
  EXPECT_EQ(ToText(t, a), "1,2");
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, std::string(49, '1').c_str(), &d.v), E_INVALIDARG);
}

TEST(PropTypes, PbhReadsThreeAnglesAndKeepsTheFourthWord) {
  ManagerScope scope;
  ISimPropertyType* t = scope.Type(STID_PBH);
  Cell c;
  c.set<std::uint32_t>(0xABCD, 3);
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "10,-20", &c.v), S_OK);
  EXPECT_EQ(ToText(t, c), "10.00000,340.00000,0.00000");
  EXPECT_EQ(c.as<std::uint32_t>(3), 0xABCDu);
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "1e300,0,0", &c.v), E_INVALIDARG);
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "nan", &c.v), E_INVALIDARG);
  EXPECT_EQ(ToText(t, c), "10.00000,340.00000,0.00000");
}

TEST(PropTypes, GuidTextAndLayout) {
  ManagerScope scope;
  ISimPropertyType* t = scope.Type(STID_GUID);
  Cell c;
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "{01234567-89ab-cdef-0123-456789abcdef}", &c.v), S_OK);
  const std::uint8_t expected[16] = {0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD,
                                     0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  EXPECT_EQ(std::memcmp(c.v.bytes, expected, 16), 0);
  EXPECT_EQ(ToText(t, c), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
  EXPECT_EQ(t->Validate(&c.v, nullptr, nullptr), S_FALSE);
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "01234567-89ab-cdef-0123-456789abcdef", &c.v), CO_E_CLASSSTRING);
  EXPECT_TRUE(SimIdIsNull(reinterpret_cast<const _SIMID*>(c.v.bytes)));
  EXPECT_EQ(t->Validate(&c.v, nullptr, nullptr), S_OK);
}

TEST(PropTypes, TextEscapesAndStoresNoEmptyString) {
  ManagerScope scope;
  ISimPropertyType* t = scope.Type(STID_TEXT);
  Cell c;
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "a<b & \"c\" \xC3\xA9", &c.v), S_OK);
  EXPECT_EQ(ToText(t, c), "a&lt;b &amp; &quot;c&quot; &#xE9;");
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "", &c.v), S_OK);
  EXPECT_EQ(c.text(), nullptr);
  EXPECT_EQ(ToText(t, c), "<null>");
  EXPECT_EQ(t->Validate(&c.v, nullptr, nullptr), SIMERR_INVALID_VALUE);
  EXPECT_EQ(t->GetValueSize(&c.v), 0u);
  EXPECT_EQ(t->GetValueSize(nullptr), 0xFFFFFFFFu);
  ULONG size = 99;
  EXPECT_EQ(t->WriteBinary(&SPID_UNDEFINED, &c.v, nullptr, &size, nullptr), S_OK);
  EXPECT_EQ(size, 0u);
  t->FromText(&SPID_UNDEFINED, "abc", &c.v);
  const BinarySerializeContext plain{{2, 0}, 0, 0};
  const BinarySerializeContext wide{{2, 0}, WRITE_UNICODE, 0};
  EXPECT_EQ(t->WriteBinary(&SPID_UNDEFINED, &c.v, nullptr, &size, &plain), S_OK);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(t->WriteBinary(&SPID_UNDEFINED, &c.v, nullptr, &size, &wide), S_OK);
  EXPECT_EQ(size, 8u);
  Cell empty;
  EXPECT_EQ(t->Compare(&empty.v, &c.v), -1);
  EXPECT_EQ(t->Compare(&empty.v, &empty.v), 0);
  t->Free(&SPID_UNDEFINED, &c.v);
}

struct TextBinaryCase {
  const char* text;
  DWORD flags;
};

TEST(PropTypes, TextBinaryRoundTripsInEveryEncoding) {
  ManagerScope scope;
  ISimPropertyType* t = scope.Type(STID_MLTEXT);
  const TextBinaryCase cases[] = {{"abc", 0}, {"abc", WRITE_UNICODE}, {"abc", WRITE_UTF8},
                                  {"\xC3\xA9t\xC3\xA9\r\nline", WRITE_UNICODE}, {"\xF0\x9F\x98\x80", WRITE_UTF8}};
  for (const TextBinaryCase& k : cases) {
    SCOPED_TRACE(k.text);
    Cell c;
    t->FromText(&SPID_UNDEFINED, k.text, &c.v);
    const BinarySerializeContext ctx{{2, 0}, k.flags, 0};
    ULONG size = 0;
    ASSERT_EQ(t->WriteBinary(&SPID_UNDEFINED, &c.v, nullptr, &size, &ctx), S_OK);
    IStream* s = StreamOf("");
    ASSERT_EQ(t->WriteBinary(&SPID_UNDEFINED, &c.v, s, &size, &ctx), S_OK);
    const std::string bytes = BytesOf(s);
    EXPECT_EQ(bytes.size(), size);
    s->Release();
    IStream* in = StreamOf(bytes);
    Cell back;
    EXPECT_EQ(t->ReadBinary(&SPID_UNDEFINED, in, size, &ctx, &back.v), S_OK);
    EXPECT_STREQ(back.text(), k.text);
    in->Release();
    t->Free(&SPID_UNDEFINED, &c.v);
    t->Free(&SPID_UNDEFINED, &back.v);
  }
}

TEST(PropTypes, TextBinaryRefusesSizesBeyondTheStream) {
  ManagerScope scope;
  ISimPropertyType* t = scope.Type(STID_TEXT);
  IStream* in = StreamOf("abcdef");
  Cell c;
  const BinarySerializeContext known{{2, 0}, 0, 6};
  EXPECT_EQ(t->ReadBinary(&SPID_UNDEFINED, in, 7, &known, &c.v), E_FAIL);
  const BinarySerializeContext unknown{{2, 0}, 0, 0};
  EXPECT_EQ(t->ReadBinary(&SPID_UNDEFINED, in, CbMaxStringSize + 1, &unknown, &c.v), E_FAIL);
  // A short read fails and stores nothing.
  EXPECT_EQ(t->ReadBinary(&SPID_UNDEFINED, in, 20, &unknown, &c.v), E_FAIL);
  EXPECT_EQ(c.text(), nullptr);
  in->Release();
}

TEST(PropTypes, FixedBinaryChecksTheSizeBeforeReading) {
  ManagerScope scope;
  ozv_test::ReportCapture capture;
  IStream* in = StreamOf(std::string(32, '\x01'));
  Cell c;
  c.set<std::uint32_t>(5);
  EXPECT_EQ(scope.Type(STID_LLA)->ReadBinary(&SPID_UNDEFINED, in, 25, nullptr, &c.v), E_FAIL);
  EXPECT_TRUE(capture.contains("Buffer overflow caught"));
  EXPECT_EQ(scope.Type(STID_FLOAT)->ReadBinary(&SPID_UNDEFINED, in, 8, nullptr, &c.v), E_FAIL);
  EXPECT_TRUE(capture.contains("Type size mismatch"));
  EXPECT_EQ(c.as<std::uint32_t>(), 0u);
  ULARGE_INTEGER pos{};
  LARGE_INTEGER zero{};
  in->Seek(zero, STREAM_SEEK_CUR, &pos);
  EXPECT_EQ(pos.QuadPart, 0u);
  in->Release();
}

struct FixedRound {
  const _SIMID* type;
  ULONG size;
};

TEST(PropTypes, FixedTypesWriteExactlyTheirBytes) {
  ManagerScope scope;
  const FixedRound cases[] = {{&STID_ENUM, 4},     {&STID_BOOL, 4},  {&STID_LONG, 4},   {&STID_ULONG, 4},
                              {&STID_BYTE4, 4},    {&STID_FLOAT, 4}, {&STID_FLOAT2, 8}, {&STID_FLOAT4, 16},
                              {&STID_LONG2, 8},    {&STID_FILETIME, 8}, {&STID_DOUBLE, 8}, {&STID_LONG4, 16},
                              {&STID_GUID, 16},    {&STID_LLA, 24},  {&STID_PBH, 16}};
  for (const FixedRound& k : cases) {
    ISimPropertyType* t = scope.Type(*k.type);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetValueSize(nullptr), k.size);
    Cell c;
    for (int i = 0; i < 24; ++i) c.v.bytes[i] = static_cast<std::uint8_t>(i < static_cast<int>(k.size) ? i + 1 : 0);
    ULONG size = 0;
    EXPECT_EQ(t->WriteBinary(&SPID_UNDEFINED, &c.v, nullptr, &size, nullptr), S_OK);
    EXPECT_EQ(size, k.size);
    IStream* s = StreamOf("");
    EXPECT_EQ(t->WriteBinary(&SPID_UNDEFINED, &c.v, s, &size, nullptr), S_OK);
    const std::string bytes = BytesOf(s);
    s->Release();
    ASSERT_EQ(bytes.size(), k.size);
    IStream* in = StreamOf(bytes);
    Cell back;
    EXPECT_EQ(t->ReadBinary(&SPID_UNDEFINED, in, k.size, nullptr, &back.v), S_OK);
    EXPECT_EQ(std::memcmp(back.v.bytes, c.v.bytes, 24), 0);
    in->Release();
    ULONG wrong = k.size + 1;
    ozv_test::ReportCapture capture;
    IStream* o = StreamOf("");
    EXPECT_EQ(t->WriteBinary(&SPID_UNDEFINED, &c.v, o, &wrong, nullptr), E_FAIL);
    o->Release();
  }
}

TEST(PropTypes, LlaTextsAndChecks) {
  ManagerScope scope;
  ISimPropertyType* t = scope.Type(STID_LLA);
  Cell c;
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "N47* 30' 0.00\", W122* 15' 0.00\", +000100.00", &c.v), S_OK);
  LATLONALT v = c.as<LATLONALT>();
  EXPECT_NEAR(static_cast<double>(v.lat) / 4294967296.0 / (10001750.0 / 90.0), 47.5, 1e-9);
  EXPECT_NEAR(static_cast<double>(v.lon) * 360.0 / 18446744073709551616.0, -122.25, 1e-9);
  EXPECT_NEAR(static_cast<double>(v.alt) / 4294967296.0, 30.48, 1e-4);
  EXPECT_EQ(v.lat & 0xFFFF, 0);
  EXPECT_EQ(ToText(t, c), "N47\xC2\xB0 30' 0.00\",W122\xC2\xB0 15' 0.00\",+000100.00");
  // What is written reads back to the same value.
  Cell back;
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, ToText(t, c).c_str(), &back.v), S_OK);
  EXPECT_EQ(t->Compare(&back.v, &c.v), 0);
  // An empty third field leaves the altitude.
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, "S10*, E20*,", &c.v), S_OK);
  v = c.as<LATLONALT>();
  EXPECT_NEAR(static_cast<double>(v.alt) / 4294967296.0, 30.48, 1e-4);
  EXPECT_LT(v.lat, 0);
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, std::string(512, 'x').c_str(), &c.v), E_FAIL);
  EXPECT_EQ(t->FromText(&SPID_UNDEFINED, ",,1e300", &c.v), E_INVALIDARG);
  EXPECT_EQ(c.as<LATLONALT>().alt, v.alt);
  // Seconds that would print as 60 carry into the minutes.
  Cell carry;
  LATLONALT w{static_cast<std::int64_t>((10.0 + 59.0 / 60 + 59.999 / 3600) * (10001750.0 / 90.0) * 4294967296.0), 0, 0};
  carry.set(w);
  EXPECT_EQ(ToText(t, carry).substr(0, 15), "N11\xC2\xB0 0' 0.00\",");
}

TEST(PropTypes, LlaValidationAndComparisonIgnoreTheLowBits) {
  ManagerScope scope;
  ISimPropertyType* t = scope.Type(STID_LLA);
  Cell equator;
  equator.set(LATLONALT{0, 0, 0});
  // The equator is a valid latitude.
  EXPECT_EQ(t->Validate(&equator.v, nullptr, nullptr), S_OK);
  Cell noisy;
  noisy.set(LATLONALT{0x1234, 0x5678, 0x9ABC});
  EXPECT_EQ(t->Compare(&noisy.v, &equator.v), 0);
  Cell far;
  far.set(LATLONALT{static_cast<std::int64_t>(91.0 * (10001750.0 / 90.0) * 4294967296.0), 0, 0});
  EXPECT_EQ(t->Validate(&far.v, nullptr, nullptr), SIMERR_INVALID_VALUE);
  EXPECT_EQ(t->Validate(nullptr, nullptr, nullptr), SIMERR_INVALID_VALUE);
}

TEST(PropTypes, HandlersAnswerOnlyTheirInterface) {
  ManagerScope scope;
  ISimPropertyType* t = scope.Type(STID_LONG);
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(t->QueryInterface(IID_IUnknown, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(t->Reserved(), SIMERR_NOT_IMPLEMENTED);
  EXPECT_EQ(t->GetEditorPage(nullptr), 1);
  EXPECT_STREQ(scope.Type(STID_SET)->GetTypeName(), "Property Set");
  EXPECT_STREQ(scope.Type(STID_MLTEXT)->GetTypeName(), "String");
  EXPECT_NE(scope.Type(STID_TEXT), scope.Type(STID_MLTEXT));
  Cell none;
  EXPECT_EQ(scope.Type(STID_SET)->Validate(&none.v, nullptr, nullptr), SIMERR_INVALID_VALUE);
}

TEST(PropTypes, EnumValidationRefusesNegativeIndexes) {
  ManagerScope scope;
  Cell c;
  c.set<std::int32_t>(-1);
  EXPECT_EQ(scope.Type(STID_ENUM)->Validate(&c.v, nullptr, nullptr), SIMERR_INVALID_VALUE);
  c.set<std::int32_t>(3);
  EXPECT_EQ(scope.Type(STID_ENUM)->Validate(&c.v, nullptr, nullptr), S_OK);
  EXPECT_EQ(scope.Type(STID_ENUM)->Validate(nullptr, nullptr, nullptr), E_POINTER);
  // Without a definition there is nothing to name.
  char* text = nullptr;
  EXPECT_EQ(scope.Type(STID_ENUM)->ToText(&SPID_UNDEFINED, &c.v, &text), SIMERR_INVALID_PROPERTY);
  EXPECT_EQ(scope.Type(STID_ENUM)->FromText(&SPID_UNDEFINED, "x", &c.v), E_INVALIDARG);
  EXPECT_EQ(c.as<std::int32_t>(), 3);
}

}  // namespace
