#include "core/src/platform/com/oleauto.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace plat::com;

// Counts references so a test can see that variants add and drop them.
struct CountedObject : IUnknown {
  ULONG refs = 1;
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
};

TEST(ComBstr, KeepsLengthPrefixAndTerminator) {
  BSTR s = SysAllocString(u"Altimeter");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 9u);
  EXPECT_EQ(SysStringByteLen(s), 18u);
  std::uint32_t prefix;
  std::memcpy(&prefix, reinterpret_cast<char*>(s) - 4, 4);
  EXPECT_EQ(prefix, 18u);
  EXPECT_EQ(s[9], 0);
  SysFreeString(s);
}

TEST(ComBstr, HoldsEmbeddedZerosAndZeroFillsWithoutText) {
  const OLECHAR text[] = {u'a', 0, u'b'};
  BSTR s = SysAllocStringLen(text, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 3u);
  EXPECT_EQ(s[2], u'b');
  SysFreeString(s);
  BSTR blank = SysAllocStringLen(nullptr, 4);
  ASSERT_NE(blank, nullptr);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(blank[i], 0);
  SysFreeString(blank);
}

TEST(ComBstr, NullIsTheEmptyStringAndRefusesOversizedLengths) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
  BSTR empty = SysAllocString(u"");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SysStringLen(empty), 0u);
  SysFreeString(empty);
}

TEST(ComVariant, ClearFreesTheStringAndCopyDuplicatesIt) {
  VARIANT a, b;
  VariantInit(&a);
  VariantInit(&b);
  a.vt = VT_BSTR;
  a.bstrVal = SysAllocString(u"N123AB");
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  EXPECT_NE(b.bstrVal, a.bstrVal);
  EXPECT_EQ(SysStringLen(b.bstrVal), 6u);
  EXPECT_EQ(VariantClear(&a), S_OK);
  EXPECT_EQ(a.vt, VT_EMPTY);
  // The copy outlives the original (AddressSanitizer checks the memory).
  EXPECT_EQ(b.bstrVal[0], u'N');
  // Copying over a value that owns a string frees that string first.
  VARIANT c;
  VariantInit(&c);
  c.vt = VT_I4;
  c.lVal = 7;
  ASSERT_EQ(VariantCopy(&b, &c), S_OK);
  EXPECT_EQ(b.vt, VT_I4);
  EXPECT_EQ(b.lVal, 7);
}

TEST(ComVariant, ReferencesAreAddedByCopyAndDroppedByClear) {
  CountedObject object;
  VARIANT a, b;
  VariantInit(&a);
  VariantInit(&b);
  a.vt = VT_UNKNOWN;
  a.punkVal = &object;
  object.AddRef();
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  EXPECT_EQ(object.refs, 3u);
  VariantClear(&a);
  VariantClear(&b);
  EXPECT_EQ(object.refs, 1u);
}

TEST(ComVariant, UnsupportedKindsAreRefusedAndLeftAlone) {
  VARIANT v;
  VariantInit(&v);
  v.vt = 0x4008;  // a reference to a string
  v.llVal = 42;
  EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
  EXPECT_EQ(v.vt, 0x4008);
  VARIANT d;
  VariantInit(&d);
  EXPECT_EQ(VariantCopy(&d, &v), DISP_E_BADVARTYPE);
  EXPECT_EQ(d.vt, VT_EMPTY);
}

}  // namespace
