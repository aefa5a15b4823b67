#include "core/src/platform/com/comobject.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>

namespace {

struct IFirst : IUnknown {
  virtual int First() = 0;

 protected:
  ~IFirst() = default;
};

struct ISecond : IUnknown {
  virtual int Second() = 0;

 protected:
  ~ISecond() = default;
};

struct Plain {
  int value = 7;
};

constexpr IID IID_IFirst = {0x1D6A2F30, 0x52B1, 0x4C0E, {0x8E, 0x11, 0x6A, 0x0B, 0x3C, 0x44, 0x9D, 0x01}};
constexpr IID IID_ISecond = {0x1D6A2F30, 0x52B1, 0x4C0E, {0x8E, 0x11, 0x6A, 0x0B, 0x3C, 0x44, 0x9D, 0x02}};
constexpr IID IID_Plain = {0x1D6A2F30, 0x52B1, 0x4C0E, {0x8E, 0x11, 0x6A, 0x0B, 0x3C, 0x44, 0x9D, 0x03}};
constexpr IID IID_Unknown = {0x1D6A2F30, 0x52B1, 0x4C0E, {0x8E, 0x11, 0x6A, 0x0B, 0x3C, 0x44, 0x9D, 0x04}};

// Blocks of its own, so a delete that missed the class's operator delete
// would show up in the count (and under the sanitizers).
int g_ownBlocks = 0;
int g_destroyed = 0;

class Single final : public plat::com::ComObject<IFirst, IID_IFirst> {
 public:
  static void* operator new(std::size_t size) {
    ++g_ownBlocks;
    return ::operator new(size);
  }
  static void operator delete(void* block) {
    --g_ownBlocks;
    ::operator delete(block);
  }
  int First() override { return 1; }

 private:
  ~Single() override { ++g_destroyed; }
};

// Answers ISecond only while `second` is set, as objects whose interfaces
// depend on their state do.
class Multi final : public plat::com::ComObjects<IFirst, ISecond>, private Plain {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    ISecond* second = m_second ? static_cast<ISecond*>(this) : nullptr;
    return Answer(riid, object, {{&IID_IFirst, static_cast<IFirst*>(this)},
                                 {&IID_ISecond, second},
                                 {&IID_Plain, static_cast<Plain*>(this)}});
  }
  int First() override { return 1; }
  int Second() override { return 2; }
  bool m_second = true;

 private:
  ~Multi() override { ++g_destroyed; }
};

// Counts its own steps, to show the count policy is what the object uses.
struct TracingCount {
  ULONG Up() { return ++n; }
  ULONG Down(bool* last) {
    *last = --n == 0;
    ++downs;
    return n;
  }
  ULONG n = 1;
  static inline int downs = 0;
};

class Traced final : public plat::com::ComObject<IFirst, IID_IFirst, TracingCount> {
 public:
  int First() override { return 1; }
};

TEST(ComObject, SingleAnswersItsInterfaceAndIUnknownWithOnePointer) {
  g_destroyed = 0;
  auto* object = new Single;
  EXPECT_EQ(g_ownBlocks, 1);
  void* asked = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IFirst, &asked), S_OK);
  EXPECT_EQ(asked, static_cast<IFirst*>(object));
  void* unknown = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IUnknown, &unknown), S_OK);
  EXPECT_EQ(unknown, asked);
  EXPECT_EQ(object->AddRef(), 4u);
  EXPECT_EQ(object->Release(), 3u);
  void* other = &other;
  EXPECT_EQ(object->QueryInterface(IID_ISecond, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(object->QueryInterface(IID_IFirst, nullptr), E_POINTER);
  EXPECT_EQ(object->Release(), 2u);
  EXPECT_EQ(object->Release(), 1u);
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(g_ownBlocks, 0);  // deleted through the class's own operator delete
}

TEST(ComObject, MultiAnswersFromItsTable) {
  g_destroyed = 0;
  auto* object = new Multi;
  ULONG refs = 1;
  // IUnknown gets the first row's pointer.
  const struct {
    const IID* id;
    void* expected;
  } answered[] = {{&IID_IUnknown, static_cast<IFirst*>(object)},
                  {&IID_IFirst, static_cast<IFirst*>(object)},
                  {&IID_ISecond, static_cast<ISecond*>(object)}};
  for (const auto& c : answered) {
    void* asked = nullptr;
    ASSERT_EQ(object->QueryInterface(*c.id, &asked), S_OK);
    ++refs;
    EXPECT_EQ(asked, c.expected);
  }
  EXPECT_NE(static_cast<void*>(static_cast<ISecond*>(object)), static_cast<void*>(static_cast<IFirst*>(object)));
  void* plain = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_Plain, &plain), S_OK);
  ++refs;
  EXPECT_EQ(static_cast<Plain*>(plain)->value, 7);

  object->m_second = false;
  void* second = &second;
  EXPECT_EQ(object->QueryInterface(IID_ISecond, &second), E_NOINTERFACE);
  EXPECT_EQ(second, nullptr);
  void* unknown = &unknown;
  EXPECT_EQ(object->QueryInterface(IID_Unknown, &unknown), E_NOINTERFACE);
  EXPECT_EQ(unknown, nullptr);
  EXPECT_EQ(object->QueryInterface(IID_IFirst, nullptr), E_POINTER);

  // Either interface's Release counts on the one count.
  EXPECT_EQ(static_cast<ISecond*>(object)->AddRef(), refs + 1);
  EXPECT_EQ(static_cast<IFirst*>(object)->Release(), refs);
  while (refs > 1) EXPECT_EQ(static_cast<ISecond*>(object)->Release(), --refs);
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(static_cast<IFirst*>(object)->Release(), 0u);
  EXPECT_EQ(g_destroyed, 1);
}

TEST(ComObject, CountsWithTheGivenCount) {
  TracingCount::downs = 0;
  auto* object = new Traced;
  EXPECT_EQ(object->AddRef(), 2u);
  EXPECT_EQ(object->Release(), 1u);
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(TracingCount::downs, 2);
}

}  // namespace
