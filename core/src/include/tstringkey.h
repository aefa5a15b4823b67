// A text usable as a TVectorMap key: held inline up to N - 1 bytes (cut
// whole characters at a time) or, with N of 0, by a pointer to text its
// owner keeps. Keys with the case flag compare without ASCII case, in the
// order of the system's case-insensitive compare (letters as lower case).
#pragma once

#include "core/src/api/text/apistr.h"
#include "core/src/include/tvector.h"

namespace tstringkey_detail {
inline int compare(const char* a, const char* b, int ignoreCase) {
  a = a ? a : "";
  b = b ? b : "";
  return ignoreCase ? string_compare_ignore_case(a, b) : string_compare(a, b);
}
}  // namespace tstringkey_detail

template <int N, int IgnoreCase>
class TStringKey {
  static_assert(N > 0);

 public:
  TStringKey() { m_sz[0] = '\0'; }
  TStringKey(const char* text) { string_copy_n(m_sz, text ? text : "", N); }

  const char* c_str() const { return m_sz; }
  operator const char*() const { return m_sz; }

  static int Compare(const TStringKey& a, const TStringKey& b) {
    return tstringkey_detail::compare(a.m_sz, b.m_sz, IgnoreCase);
  }
  bool operator<(const TStringKey& o) const { return Compare(*this, o) < 0; }
  bool operator==(const TStringKey& o) const { return Compare(*this, o) == 0; }

 private:
  char m_sz[N];
};

// The key points at text its owner keeps alive (duplicated or pooled).
template <int IgnoreCase>
class TStringKey<0, IgnoreCase> {
 public:
  TStringKey() = default;
  TStringKey(const char* text) : m_psz(text) {}

  const char* c_str() const { return m_psz ? m_psz : ""; }
  operator const char*() const { return m_psz; }

  static int Compare(const TStringKey& a, const TStringKey& b) {
    return tstringkey_detail::compare(a.m_psz, b.m_psz, IgnoreCase);
  }
  bool operator<(const TStringKey& o) const { return Compare(*this, o) < 0; }
  bool operator==(const TStringKey& o) const { return Compare(*this, o) == 0; }

 private:
  const char* m_psz = nullptr;
};

// Maps keyed by TStringKey compare once per step, through the key's own
// comparison.
template <int N, int IgnoreCase, typename V>
struct TVectorMap_Defaults<TStringKey<N, IgnoreCase>, V> {
  static int CompareKeys(const TStringKey<N, IgnoreCase>& a, const TStringKey<N, IgnoreCase>& b) {
    return TStringKey<N, IgnoreCase>::Compare(a, b);
  }
  static int CompareItems(const V& a, const V& b) {
    if constexpr (requires { a < b; }) {
      if (a < b) return -1;
      if (b < a) return 1;
    }
    return 0;
  }
};
