// TVector: the growable array of the program (count, capacity, growth rule,
// index tests, read-only and non-owning modes); TVectorMap: a map kept as a
// sorted TVector of key/value entries; TArray: a fixed array with index tests.
// Storage comes from the private heap; misuse goes to the assertion reporter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/include/typename.h"

namespace tvector_detail {

// A message that starts with the instance's full type name, formatted only
// on the failure path and without touching the heap (it may be what failed).
struct TypedText {
  char text[512];
};

inline TypedText MakeTypedText(const char* templateName, std::string_view typeName,
                               const char* suffix) {
  // Compilers differ on "char *" against "char*": the messages use the latter.
  char name[256];
  std::size_t n = 0;
  for (std::size_t i = 0; i < typeName.size() && n + 1 < sizeof name; ++i) {
    const bool spaceBeforePointer = typeName[i] == ' ' && i + 1 < typeName.size() &&
                                    (typeName[i + 1] == '*' || typeName[i + 1] == '&');
    if (!spaceBeforePointer) name[n++] = typeName[i];
  }
  name[n] = 0;
  TypedText t;
  std::snprintf(t.text, sizeof t.text, "%s<%s>%s", templateName, name, suffix);
  return t;
}

// An index outside the array reaches this zeroed stand-in instead of memory
// beyond the block, so stray reads see zeros and stray writes harm nothing.
// Small types get one per thread; large ones share a heap block rather than
// swell every thread's static storage.
template <typename T>
T& ScratchElement() {
  if constexpr (sizeof(T) <= 1024) {
    alignas(T) static thread_local unsigned char s_bytes[sizeof(T)];
    std::memset(s_bytes, 0, sizeof s_bytes);
    return *std::launder(reinterpret_cast<T*>(s_bytes));
  } else {
    static void* s_block = [] {
      void* block = nullptr;
      memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(sizeof(T)), &block, 1);
      return block;
    }();
    std::memset(s_block, 0, sizeof(T));
    return *std::launder(static_cast<T*>(s_block));
  }
}

}  // namespace tvector_detail

template <typename T>
class TVector {
 public:
  // Flag bits.
  static constexpr std::uint16_t FLAG_OWNS_ARRAY = 0x1;
  static constexpr std::uint16_t FLAG_READ_ONLY = 0x2;
  static constexpr std::uint16_t FLAG_DOUBLING = 0x4;

  static constexpr int GROWTH_LINEAR = 0;
  static constexpr int GROWTH_DOUBLING = 1;
  static constexpr int DEFAULT_GROWTH_RATE = 5;

  // The byte size of the array must stay within a signed 32-bit count.
  static constexpr int MAX_ELEMENT_COUNT = static_cast<int>(0x7FFFFFFFull / sizeof(T));

  TVector() = default;

  TVector(int growthRate, int growthMode) {
    m_growthRate = ClampRate(growthRate);
    m_flags = 0;
    SetGrowthMode(growthMode);
  }

  // A copy grows linearly whatever the source's mode; only the rate carries.
  TVector(const TVector& other) : m_growthRate(other.m_growthRate), m_flags(0) {
    if (other.m_elementCount > 0) {
      if (!Reallocate(other.m_elementCount)) {
        OZV_ASSERT_MSG(false, TypeText("::TVector: initial allocation failed").text);
        return;
      }
      if (!m_array || !other.m_array) {
        OZV_ASSERT_MSG(false, TypeText("::TVector: source or destination array is NULL").text);
        return;
      }
      CopyElementsFrom(other);
    }
  }

  ~TVector() {
    if (m_flags & FLAG_OWNS_ARRAY) {
      DestroyRange(0, m_elementCount);
      memory_free_ptr(m_array);
    }
  }

  TVector& operator=(const TVector& other) {
    if (IsReadOnly()) {
      OZV_ASSERT_MSG(false, "TVector::operator=: vector is read only");
      return *this;
    }
    // Emptying first would lose the very elements to be copied.
    if (&other == this) return *this;
    m_growthRate = other.m_growthRate;
    Reallocate(0);
    if (other.m_elementCount > 0) {
      if (!Reallocate(other.m_elementCount)) {
        OZV_ASSERT_MSG(false, TypeText("::operator =: initial allocation failed").text);
        return *this;
      }
      if (!m_array || !other.m_array) {
        OZV_ASSERT_MSG(false, TypeText("::operator =: source or destination array is NULL").text);
        return *this;
      }
      CopyElementsFrom(other);
    }
    return *this;
  }

  // --- state -------------------------------------------------------------

  int GetCount() const { return m_elementCount; }
  int GetArraySize() const { return m_arraySize; }
  int GetGrowthRate() const { return m_growthRate; }
  std::uint16_t GetFlags() const { return m_flags; }
  bool IsEmpty() const { return m_elementCount == 0; }
  bool IsReadOnly() const { return (m_flags & FLAG_READ_ONLY) != 0; }
  bool OwnsArray() const { return (m_flags & FLAG_OWNS_ARRAY) != 0; }
  bool IsDoubling() const { return (m_flags & FLAG_DOUBLING) != 0; }
  const T* GetArray() const { return m_array; }

  T* begin() { return m_array; }
  T* end() { return m_array ? m_array + m_elementCount : m_array; }
  const T* begin() const { return m_array; }
  const T* end() const { return m_array ? m_array + m_elementCount : m_array; }

  // --- growth settings ---------------------------------------------------

  void SetGrowthRate(int rate) {
    m_growthRate = ClampRate(rate);
    OZV_ASSERT(m_growthRate > 0);
    if (m_growthRate <= 0) m_growthRate = 1;
  }

  void SetGrowthMode(int mode) {
    switch (mode) {
      case GROWTH_LINEAR:
        m_flags &= static_cast<std::uint16_t>(~FLAG_DOUBLING);
        break;
      case GROWTH_DOUBLING:
        m_flags |= FLAG_DOUBLING;
        break;
      default:
        OZV_ASSERT_MSG(false, "Unknown growth mode");
        break;
    }
  }

  // --- capacity ----------------------------------------------------------

  // The one place where the capacity changes. False leaves the vector as it was.
  bool Reallocate(int count) {
    if (IsReadOnly()) {
      OZV_ASSERT_MSG(false, "TVector::Reallocate: vector is read only");
      return false;
    }
    if (m_array && !OwnsArray()) {
      OZV_ASSERT_MSG(false, "TVector::Reallocate: don't own array; can't Reallocate");
      return false;
    }
    if (count < 0) {
      OZV_ASSERT_MSG(false, TypeText("::Reallocate: negative element count").text);
      return false;
    }
    if (count > MAX_ELEMENT_COUNT) {
      OZV_ASSERT_MSG(false, TypeText("::Reallocate: maximum element count exceeded").text);
      return false;
    }

    const int newSize = CapacityFor(count);
    if (newSize == m_arraySize) return true;

    T* newArray = nullptr;
    if (newSize > 0) {
      void* block = nullptr;
      const std::uint64_t bytes = static_cast<std::uint64_t>(newSize) * sizeof(T);
      if (memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(bytes), &block, 0) != 0 ||
          !block)
        return false;
      newArray = static_cast<T*>(block);
    }

    const int kept = count < m_elementCount ? count : m_elementCount;
    if (kept > 0) {
      if (newArray && m_array)
        memory_copy(newArray, m_array, static_cast<std::size_t>(kept) * sizeof(T));
      else
        OZV_ASSERT(false);
    }
    DestroyRange(count, m_elementCount);
    m_elementCount = kept;
    memory_free_ptr(m_array);
    m_array = newArray;
    m_arraySize = newSize;
    if (m_array)
      m_flags |= FLAG_OWNS_ARRAY;
    else
      m_flags &= static_cast<std::uint16_t>(~FLAG_OWNS_ARRAY);
    return true;
  }

  // Grows the capacity to at least `size`; never shrinks.
  void Reserve(int size) {
    if (IsReadOnly()) {
      OZV_ASSERT_MSG(false, "TVector::Reserve: vector is read only");
      return;
    }
    OZV_ASSERT(m_array || 0 == m_arraySize);
    if (size < 0) {
      OZV_ASSERT_MSG(false, TypeText("::Reserve: clamping negative size to zero").text);
      size = 0;
    }
    if (size > MAX_ELEMENT_COUNT) {
      OZV_ASSERT_MSG(false,
                     TypeText("::Reserve: clamping overlarge size to MAX_ELEMENT_COUNT").text);
      size = MAX_ELEMENT_COUNT;
    }
    if (m_arraySize < size) OZV_ASSERT(Reallocate(size));
  }

  // Makes the count `count`, default-constructing or destroying at the end.
  int SetSize(int count) {
    if (IsReadOnly()) {
      OZV_ASSERT_MSG(false, TypeText("::SetSize: vector is read only").text);
      return m_elementCount;
    }
    if (count < 0) {
      OZV_ASSERT_MSG(false, TypeText("::SetSize: clamping negative size to zero").text);
      count = 0;
    }
    if (count > MAX_ELEMENT_COUNT) {
      OZV_ASSERT_MSG(false,
                     TypeText("::SetSize: clamping overlarge size to MAX_ELEMENT_COUNT").text);
      count = MAX_ELEMENT_COUNT;
    }
    Reserve(count);
    // A failed growth leaves the count alone rather than build past the array.
    if (count > m_arraySize) return m_elementCount;
    for (int i = m_elementCount; i < count; ++i) new (m_array + i) T();
    DestroyRange(count, m_elementCount);
    m_elementCount = count;
    return count;
  }

  void Compact() {
    if (IsReadOnly()) {
      OZV_ASSERT_MSG(false, "TVector::Compact: vector is read only");
      return;
    }
    if (!Reallocate(m_elementCount)) OZV_ASSERT_MSG(false, "Reallocate(m_elementCount, bExact)");
  }

  // Destroys every element; the array and its capacity stay.
  void Clear() {
    if (IsReadOnly()) {
      OZV_ASSERT_MSG(false, "TVector::Clear: vector is read only");
      return;
    }
    DestroyRange(0, m_elementCount);
    m_elementCount = 0;
  }

  // --- adding and removing -----------------------------------------------

  // Appends a copy of `item`; false when it could not be added.
  bool PushBack(const T& item) {
    if (IsReadOnly()) {
      OZV_ASSERT_MSG(false, "TVector::PushBack: vector is read only");
      return false;
    }
    if (m_elementCount >= MAX_ELEMENT_COUNT) {
      OZV_ASSERT_MSG(false, TypeText("::PushBack: maximum element count exceeded").text);
      return false;
    }
    // The item may live in this very array, which growing moves: find it
    // again by its offset (no copy on the stack, elements may be large).
    const std::ptrdiff_t offset = OffsetOf(&item);
    Reserve(m_elementCount + 1);
    if (m_elementCount >= m_arraySize) return false;
    new (m_array + m_elementCount) T(*Relocated(&item, offset));
    ++m_elementCount;
    return true;
  }

  // Appends one default element and returns it; null when none was added.
  T* Increment() {
    OZV_ASSERT(m_elementCount >= 0);
    OZV_ASSERT(m_elementCount < MAX_ELEMENT_COUNT);
    OZV_ASSERT(m_arraySize >= 0);
    OZV_ASSERT(m_arraySize < MAX_ELEMENT_COUNT);
    const int before = m_elementCount;
    if (before < 0 || before >= MAX_ELEMENT_COUNT) return nullptr;
    if (SetSize(before + 1) != before + 1) return nullptr;
    return m_array + before;
  }

  // Inserts a copy of `item` at `index` (0 ... count); null on refusal.
  T* Insert(int index, const T& item) {
    if (IsReadOnly()) {
      OZV_ASSERT_MSG(false, "TVector::Insert: vector is read only");
      return nullptr;
    }
    if (index < 0 || index > m_elementCount) {
      OZV_ASSERT_MSG(false, "TVector::Insert: index out of range");
      return nullptr;
    }
    std::ptrdiff_t offset = OffsetOf(&item);
    Reserve(m_elementCount + 1);
    if (m_elementCount >= m_arraySize) return nullptr;
    if (index < m_elementCount)
      memory_copy(m_array + index + 1, m_array + index,
                  static_cast<std::size_t>(m_elementCount - index) * sizeof(T));
    // An item from the moved tail now sits one place further up.
    if (offset >= static_cast<std::ptrdiff_t>(index * sizeof(T))) offset += sizeof(T);
    ++m_elementCount;
    return new (m_array + index) T(*Relocated(&item, offset));
  }

  void Remove(int index) {
    if (IsReadOnly()) {
      OZV_ASSERT_MSG(false, "TVector::Remove: vector is read only");
      return;
    }
    if (index < 0 || index >= m_elementCount) {
      OZV_ASSERT_MSG(false, "TVector::Remove: index out of range");
      return;
    }
    m_array[index].~T();
    if (index + 1 < m_elementCount)
      memory_copy(m_array + index, m_array + index + 1,
                  static_cast<std::size_t>(m_elementCount - index - 1) * sizeof(T));
    --m_elementCount;
  }

  void Remove(int index, int numElements) {
    if (IsReadOnly()) {
      OZV_ASSERT_MSG(false, "TVector::Remove: vector is read only");
      return;
    }
    if (index < 0 || index > m_elementCount) {
      OZV_ASSERT_MSG(false, "TVector::Remove: index out of range");
      return;
    }
    const std::int64_t end = static_cast<std::int64_t>(index) + numElements;
    if (end < 0 || end > m_elementCount) {
      OZV_ASSERT_MSG(false, "TVector::Remove: numElements out of range");
      return;
    }
    if (numElements < 1) return;
    DestroyRange(index, index + numElements);
    const int tail = m_elementCount - index - numElements;
    if (tail > 0)
      memory_copy(m_array + index, m_array + index + numElements,
                  static_cast<std::size_t>(tail) * sizeof(T));
    m_elementCount -= numElements;
  }

  void PopBack() {
    if (IsReadOnly()) {
      OZV_ASSERT_MSG(false, "TVector::PopBack: vector is read only");
      return;
    }
    if (m_elementCount > 0) SetSize(m_elementCount - 1);
  }

  void PopFront() {
    if (IsReadOnly()) {
      OZV_ASSERT_MSG(false, "TVector::PopFront: vector is read only");
      return;
    }
    Remove(0);
  }

  // --- access ------------------------------------------------------------

  T& operator[](int index) {
    if (IsReadOnly()) OZV_ASSERT_MSG(false, "TVector::operator[]: vector is read only");
    if (index < 0 || index >= m_elementCount) {
      OZV_ASSERT_MSG(false, "TVector::operator[]: index out of range");
      return tvector_detail::ScratchElement<T>();
    }
    return m_array[index];
  }

  const T& operator[](int index) const {
    if (index < 0 || index >= m_elementCount) {
      OZV_ASSERT_MSG(false, "TVector::operator[]: index out of range");
      return tvector_detail::ScratchElement<T>();
    }
    return m_array[index];
  }

  T& At(int index) { return (*this)[index]; }
  const T& At(int index) const { return (*this)[index]; }

  T& First() {
    if (m_elementCount <= 0) {
      OZV_ASSERT_MSG(false, "TVector::First: vector is empty");
      return tvector_detail::ScratchElement<T>();
    }
    return m_array[0];
  }
  const T& First() const {
    if (m_elementCount <= 0) {
      OZV_ASSERT_MSG(false, "TVector::First: vector is empty");
      return tvector_detail::ScratchElement<T>();
    }
    return m_array[0];
  }

  T& Last() {
    if (m_elementCount <= 0) {
      OZV_ASSERT_MSG(false, "TVector::Last: vector is empty");
      return tvector_detail::ScratchElement<T>();
    }
    return m_array[m_elementCount - 1];
  }
  const T& Last() const {
    if (m_elementCount <= 0) {
      OZV_ASSERT_MSG(false, "TVector::Last: vector is empty");
      return tvector_detail::ScratchElement<T>();
    }
    return m_array[m_elementCount - 1];
  }

  // --- ownership ---------------------------------------------------------

  // Takes the other vector's array and state, leaving it empty.
  void TakeOwnership(TVector& other) {
    if (&other == this) return;
    OZV_ASSERT(m_elementCount == 0);
    if (OwnsArray()) {
      // Elements left behind would otherwise never be destroyed.
      DestroyRange(0, m_elementCount);
      memory_free_ptr(m_array);
    }
    m_elementCount = other.m_elementCount;
    m_arraySize = other.m_arraySize;
    m_growthRate = other.m_growthRate;
    m_flags = other.m_flags;
    m_array = other.m_array;
    other.m_elementCount = 0;
    other.m_arraySize = 0;
    other.m_flags &= static_cast<std::uint16_t>(~FLAG_OWNS_ARRAY);
    other.m_array = nullptr;
  }

  // Hands the array to the caller, who now owns it and its elements (release
  // with memory_free after destroying them). The vector keeps a read-only
  // view of it, so later changes assert instead of touching the caller's memory.
  T* HandOverArray() {
    m_flags &= static_cast<std::uint16_t>(~FLAG_OWNS_ARRAY);
    m_flags |= FLAG_READ_ONLY;
    return m_array;
  }

 private:
  static std::int16_t ClampRate(int rate) {
    if (rate > 0x7FFF) return 0x7FFF;
    if (rate < -0x8000) return -0x8000;
    return static_cast<std::int16_t>(rate);
  }

  static tvector_detail::TypedText TypeText(const char* suffix) {
    return tvector_detail::MakeTypedText("TVector", ozv::type_name<T>(), suffix);
  }

  // Capacity for `count` elements by the growth rule, never past the maximum.
  int CapacityFor(int count) {
    if (count == 0) return 0;
    OZV_ASSERT(m_growthRate != 0);
    if (m_growthRate <= 0) m_growthRate = DEFAULT_GROWTH_RATE;
    const std::int64_t rate = m_growthRate;
    std::int64_t size;
    if (IsDoubling()) {
      size = rate;
      while (size < count) size *= 2;
    } else {
      size = (count + rate - 1) / rate * rate;
    }
    if (size > MAX_ELEMENT_COUNT) size = MAX_ELEMENT_COUNT;
    return static_cast<int>(size);
  }

  // Byte offset of `p` inside the elements, or -1 when it lies elsewhere.
  std::ptrdiff_t OffsetOf(const T* p) const {
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t lo = reinterpret_cast<std::uintptr_t>(m_array);
    if (!m_array || a < lo || a >= lo + static_cast<std::uintptr_t>(m_elementCount) * sizeof(T))
      return -1;
    return static_cast<std::ptrdiff_t>(a - lo);
  }

  const T* Relocated(const T* p, std::ptrdiff_t offset) const {
    if (offset < 0) return p;
    return reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(m_array) + offset);
  }

  void DestroyRange(int from, int to) {
    for (int i = from; i < to; ++i) m_array[i].~T();
  }

  void CopyElementsFrom(const TVector& other) {
    for (int i = 0; i < other.m_elementCount; ++i) new (m_array + i) T(other.m_array[i]);
    m_elementCount = other.m_elementCount;
  }

  int m_elementCount = 0;
  int m_arraySize = 0;
  std::int16_t m_growthRate = DEFAULT_GROWTH_RATE;
  std::uint16_t m_flags = FLAG_DOUBLING;
  T* m_array = nullptr;
};

// ---------------------------------------------------------------------------

// Default comparisons from the types' less-than operator. Pointer keys
// compare as addresses, not as the texts they may point to.
template <typename K, typename V>
struct TVectorMap_Defaults {
  static int CompareKeys(const K& a, const K& b) {
    if (a < b) return -1;
    if (b < a) return 1;
    return 0;
  }
  static int CompareItems(const V& a, const V& b) {
    // No map operation orders by value, so values need no order of their own.
    if constexpr (requires { a < b; }) {
      if (a < b) return -1;
      if (b < a) return 1;
    }
    return 0;
  }
};

template <typename K, typename V,
          int (*CompareKeys)(const K&, const K&) = &TVectorMap_Defaults<K, V>::CompareKeys,
          int (*CompareItems)(const V&, const V&) = &TVectorMap_Defaults<K, V>::CompareItems>
class TVectorMap {
 public:
  struct MapEntry {
    K key;
    V value;
  };

  // What Add does with a key that is already present.
  static constexpr int ADD_KEEP = 0;
  static constexpr int ADD_REPLACE = 1;
  static constexpr int ADD_REFUSE = 2;

  TVectorMap() = default;
  TVectorMap(int growthRate, int growthMode) : m_entries(growthRate, growthMode) {}

  bool Add(const K& key, const V& value, int mode = ADD_REFUSE) {
    const int index = LowerBound(key);
    if (IsAt(index, key)) {
      switch (mode) {
        case ADD_KEEP:
          return true;
        case ADD_REPLACE:
          m_entries[index].value = value;
          return true;
        case ADD_REFUSE:
          OZV_ASSERT_MSG(false, "TVectorMap::Add: can't add duplicate keys to the map");
          return false;
        default:
          OZV_ASSERT_MSG(false, "Invalid case");
          return false;
      }
    }
    // Copies first: key or value may live inside the entries about to move.
    const K keyCopy(key);
    const V valueCopy(value);
    MapEntry* pMapEntry = nullptr;
    if (m_entries.GetCount() == 0) {
      if (m_entries.PushBack(MapEntry{})) pMapEntry = &m_entries[0];
    } else {
      pMapEntry = m_entries.Insert(index, MapEntry{});
    }
    OZV_ASSERT(pMapEntry);
    if (!pMapEntry) return false;
    pMapEntry->key = keyCopy;
    pMapEntry->value = valueCopy;
    return true;
  }

  V* Find(const K& key) {
    const int index = LowerBound(key);
    return IsAt(index, key) ? &m_entries[index].value : nullptr;
  }
  const V* Find(const K& key) const { return const_cast<TVectorMap*>(this)->Find(key); }

  V* FindOrAdd(const K& key) {
    V* pResult = Find(key);
    if (pResult) return pResult;
    Add(key, V{});
    pResult = Find(key);
    OZV_ASSERT(pResult != NULL);
    return pResult;
  }

  bool Remove(const K& key) {
    const int index = LowerBound(key);
    if (!IsAt(index, key)) return false;
    m_entries.Remove(index);
    return true;
  }

  void Clear() { m_entries.Clear(); }

  int GetCount() const { return m_entries.GetCount(); }
  MapEntry& operator[](int index) { return m_entries[index]; }
  const MapEntry& operator[](int index) const { return m_entries[index]; }
  MapEntry& At(int index) { return m_entries[index]; }
  const MapEntry& At(int index) const { return m_entries[index]; }

  // The entries in key order; changing keys through it breaks the order.
  TVector<MapEntry>& GetVector() { return m_entries; }
  const TVector<MapEntry>& GetVector() const { return m_entries; }

  const MapEntry* begin() const { return m_entries.begin(); }
  const MapEntry* end() const { return m_entries.end(); }
  MapEntry* begin() { return m_entries.begin(); }
  MapEntry* end() { return m_entries.end(); }

  static int CompareKey(const K& a, const K& b) { return CompareKeys(a, b); }
  static int CompareItem(const V& a, const V& b) { return CompareItems(a, b); }

 private:
  // Lower bound by bisection over the sorted entries.
  int LowerBound(const K& key) const {
    int lo = 0;
    int hi = m_entries.GetCount();
    const MapEntry* entries = m_entries.GetArray();
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (CompareKeys(entries[mid].key, key) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }

  bool IsAt(int index, const K& key) const {
    return index < m_entries.GetCount() && CompareKeys(m_entries[index].key, key) == 0;
  }

  TVector<MapEntry> m_entries;
};

// ---------------------------------------------------------------------------

template <typename T>
class TArray {
 public:
  TArray() = default;
  ~TArray() { Release(); }
  TArray(const TArray&) = delete;
  TArray& operator=(const TArray&) = delete;

  // Discards the old elements and makes `count` default elements.
  void SetSize(int count) {
    Release();
    if (count < 1) return;
    if (static_cast<std::uint64_t>(count) * sizeof(T) > MEMORY_MAX_REQUEST) {
      OZV_ASSERT_MSG(false, "TArray::SetSize: size too large");
      return;
    }
    void* block = nullptr;
    if (memory_alloc_new(MEMORY_KIND_DEFAULT,
                         static_cast<std::uint32_t>(static_cast<std::uint64_t>(count) * sizeof(T)),
                         &block, 0) != 0 ||
        !block)
      return;
    m_array = static_cast<T*>(block);
    for (int i = 0; i < count; ++i) new (m_array + i) T();
    m_count = count;
  }

  int GetCount() const { return m_count; }

  T& At(int index) {
    if (index < 0 || index >= m_count) {
      OZV_ASSERT_MSG(false, "TArray::operator[]: index out of range");
      return tvector_detail::ScratchElement<T>();
    }
    return m_array[index];
  }
  const T& At(int index) const { return const_cast<TArray*>(this)->At(index); }
  T& operator[](int index) { return At(index); }
  const T& operator[](int index) const { return At(index); }

 private:
  void Release() {
    for (int i = 0; i < m_count; ++i) m_array[i].~T();
    memory_free_ptr(m_array);
    m_count = 0;
  }

  int m_count = 0;
  T* m_array = nullptr;
};
