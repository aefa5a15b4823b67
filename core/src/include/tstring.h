// Strings of one character width that can be assigned from the other width,
// and strings made by formatting a message (inserts %1, %2 ...).
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/platform/sys/textconv.h"

// C is the string's character, D the other width (char and WCHAR).
template <typename C, typename D>
class TString : public std::basic_string<C> {
 public:
  using Base = std::basic_string<C>;
  using Base::Base;
  using Base::assign;
  TString() = default;
  TString(const Base& s) : Base(s) {}

  TString& operator=(const C* s) {
    if (s) {
      Base::assign(s);
    } else {
      Base::clear();
    }
    return *this;
  }
  TString& operator=(const Base& s) {
    Base::assign(s);
    return *this;
  }

  // Converts from the other width; a text that cannot be converted, or one
  // of more than 9999 characters, leaves the string empty.
  TString& assign(const D* psz) {
    Base::clear();
    if (!psz) return *this;
    const int length = Convert(psz, nullptr, 0);
    if (length == 0) return *this;
    if (length > 10000) {
      OZV_ASSERT_MSG(false, "string too long to convert");
      return *this;
    }
    std::vector<C> pszTemp(static_cast<std::size_t>(length));
    const int converted = Convert(psz, pszTemp.data(), length);
    if (converted != length) {
      ::debugr_report(nullptr, DEBUGR_LEVEL_ASSERT, DEBUGR_SITE_COND, __LINE__, __PRETTY_FUNCTION__,
                      sizeof(C) == 1 ? "length == ::WideCharToMultiByte(0, 0, psz, -1, pszTemp, length, 0, 0)"
                                     : "length == ::MultiByteToWideChar(0, 0, psz, -1, pszTemp, length)");
      return *this;
    }
    Base::assign(pszTemp.data());
    return *this;
  }

  void Format(const C* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
  }
  void Format(UINT id, ...) {
    va_list args;
    va_start(args, id);
    FormatIdV(id, args);
    va_end(args);
  }

  void FormatV(const C* format, va_list args) {
    Base::clear();
    // An empty format gives an empty text; the formatter would call that a
    // failure.
    if (format && !format[0]) return;
    C* text = nullptr;
    va_list copy;
    va_copy(copy, args);
    const DWORD n = FormatMessage(format, &text, &copy);
    va_end(copy);
    if (n == 0 || !text) {
      OZV_ASSERT(0 && "FormatMessage() failed");
      return;
    }
    Base::assign(text, n);
    plat::sys::LocalFree(text);
  }

  void FormatIdV(UINT id, va_list args) {
    Base::clear();
    char* text = nullptr;
    if (resource_string_get_alloc(id, &text) == 0 || !text) {
      OZV_ASSERT(0 && "resource_string_get_alloc failed");
      return;
    }
    if constexpr (sizeof(C) == 1) {
      FormatV(reinterpret_cast<const C*>(text), args);
    } else {
      TString<C, char> wide;
      wide.assign(text);
      FormatV(wide.c_str(), args);
    }
    memory_free_ptr(text);
  }

 private:
  static int Convert(const D* from, C* to, int length) {
    if constexpr (sizeof(C) == 1) {
      return plat::sys::WideCharToMultiByte(plat::sys::CP_ACP, 0, reinterpret_cast<const WCHAR*>(from), -1,
                                            reinterpret_cast<char*>(to), length, nullptr, nullptr);
    } else {
      return plat::sys::MultiByteToWideChar(plat::sys::CP_ACP, 0, reinterpret_cast<const char*>(from), -1,
                                            reinterpret_cast<WCHAR*>(to), length);
    }
  }
  static DWORD FormatMessage(const C* format, C** text, va_list* args) {
    constexpr DWORD flags = plat::sys::FORMAT_MESSAGE_FROM_STRING | plat::sys::FORMAT_MESSAGE_ALLOCATE_BUFFER;
    if constexpr (sizeof(C) == 1) {
      return plat::sys::FormatMessageA(flags, format, 0, 0, reinterpret_cast<char*>(text), 0, args);
    } else {
      return plat::sys::FormatMessageW(flags, format, 0, 0, reinterpret_cast<WCHAR*>(text), 0, args);
    }
  }
};

// A TString made by formatting.
template <typename C, typename D>
class TFString : public TString<C, D> {
 public:
  TFString(const C* format, ...) {
    va_list args;
    va_start(args, format);
    this->FormatV(format, args);
    va_end(args);
  }
  TFString(UINT id, ...) {
    va_list args;
    va_start(args, id);
    this->FormatIdV(id, args);
    va_end(args);
  }
};

using TStringA = TString<char, WCHAR>;
using TStringW = TString<WCHAR, char>;
