#include "core/src/platform/com/com.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using plat::com::CLSIDFromString;
using plat::com::IIDFromString;
using plat::com::StringFromGUID2;

std::u16string text_of(REFGUID g) {
  OLECHAR buffer[39];
  EXPECT_EQ(StringFromGUID2(g, buffer, 39), 39);
  return buffer;
}

constexpr GUID kSample = {0x56F53134, 0xE76C, 0x4097, {0x92, 0x3C, 0xE0, 0x9F, 0xE1, 0xFC, 0xA9, 0xCA}};

TEST(ComGuid, FormatsTheBracedUpperCaseForm) {
  EXPECT_EQ(text_of(kSample), u"{56F53134-E76C-4097-923C-E09FE1FCA9CA}");
  EXPECT_EQ(text_of(GUID_NULL), u"{00000000-0000-0000-0000-000000000000}");
}

TEST(ComGuid, FormattingIntoATooSmallBufferWritesNothing) {
  OLECHAR buffer[39];
  buffer[0] = u'x';
  EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0);
  EXPECT_EQ(buffer[0], u'x');
}

TEST(ComGuid, ParsesEitherCaseAndRoundTrips) {
  GUID g{};
  ASSERT_EQ(CLSIDFromString(u"{56f53134-e76c-4097-923c-e09fe1fca9ca}", &g), S_OK);
  EXPECT_TRUE(plat::com::IsEqualGUID(g, kSample));
  ASSERT_EQ(CLSIDFromString(text_of(kSample).c_str(), &g), S_OK);
  EXPECT_EQ(g, kSample);
}

TEST(ComGuid, InMemoryLayoutIsLittleEndianInTheFirstThreeFields) {
  GUID g{};
  ASSERT_EQ(CLSIDFromString(u"{01020304-0506-0708-090A-0B0C0D0E0F10}", &g), S_OK);
  const unsigned char expected[16] = {4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16};
  EXPECT_EQ(std::memcmp(&g, expected, 16), 0);
}

TEST(ComGuid, RefusesEveryFormButThe38CharacterBracedOne) {
  const char16_t* bad[] = {
      u"",
      u"56F53134-E76C-4097-923C-E09FE1FCA9CA",      // no braces
      u"{56F53134-E76C-4097-923C-E09FE1FCA9CA",     // no closing brace
      u"{56F53134-E76C-4097-923C-E09FE1FCA9CA}x",   // trailing text
      u"{56F53134E76C-4097-923C-E09FE1FCA9CA0}",    // hyphen moved
      u"{56F5313G-E76C-4097-923C-E09FE1FCA9CA}",    // not hex
      u"{56F53134-E76C-4097-923C-E09FE1FCA9C }",    // blank digit
      u"(56F53134-E76C-4097-923C-E09FE1FCA9CA)",    // other brackets
      u"{+6F53134-E76C-4097-923C-E09FE1FCA9CA}",    // sign
  };
  for (const char16_t* text : bad) {
    GUID g = kSample;
    EXPECT_EQ(CLSIDFromString(text, &g), CO_E_CLASSSTRING);
    EXPECT_EQ(g, GUID_NULL);
    g = kSample;
    EXPECT_EQ(IIDFromString(text, &g), E_INVALIDARG);
    EXPECT_EQ(g, GUID_NULL);
  }
}

TEST(ComGuid, NullTextIsTheNullIdentifier) {
  GUID g = kSample;
  EXPECT_EQ(CLSIDFromString(nullptr, &g), S_OK);
  EXPECT_EQ(g, GUID_NULL);
  EXPECT_EQ(CLSIDFromString(u"{56F53134-E76C-4097-923C-E09FE1FCA9CA}", nullptr), E_INVALIDARG);
}

TEST(ComGuid, CreatedIdentifiersAreVersion4Variant1AndDiffer) {
  GUID previous{};
  for (int i = 0; i < 64; ++i) {
    GUID g{};
    ASSERT_EQ(plat::com::CoCreateGuid(&g), S_OK);
    EXPECT_EQ(g.Data3 >> 12, 4);
    EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
    EXPECT_NE(g, previous);
    GUID back{};
    ASSERT_EQ(CLSIDFromString(text_of(g).c_str(), &back), S_OK);
    EXPECT_EQ(back, g);
    previous = g;
  }
}

TEST(ComErrors, MapsSystemErrorNumbersToResultCodes) {
  const struct {
    int error;
    HRESULT expected;
  } cases[] = {
      {0, S_OK},
      {EACCES, E_ACCESSDENIED},
      {EPERM, E_ACCESSDENIED},
      {EROFS, E_ACCESSDENIED},
      {ENOENT, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {ENOSPC, HRESULT_FROM_WIN32(ERROR_DISK_FULL)},
      {ENOMEM, E_OUTOFMEMORY},
      {EINVAL, E_INVALIDARG},
      {EXDEV, E_FAIL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::com::HResultFromErrno(c.error), c.expected) << c.error;
  }
}

TEST(ComErrors, Win32ErrorsBecomeFacility7Failures) {
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NOT_FOUND), static_cast<HRESULT>(0x80070490u));
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), E_ACCESSDENIED);
  EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
  EXPECT_EQ(HRESULT_FROM_WIN32(0x80004005u), E_FAIL);
}

}  // namespace
