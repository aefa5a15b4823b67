#include "core/src/api/simpropitems.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropitems_iface.h"
#include "tests/core/src/api/simprop_fake.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;
using ozv_test::FakeSet;
using ozv_test::g_types;
using ozv_test::g_texts;
using ozv_test::kDefaulted;
using ozv_test::kServices;
using ozv_test::put_text;

const _SIMID kProp1 = {1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
const _SIMID kProp2 = {2, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
const _SIMID kChildType = {0x31BFC347, 0x14D8, 0x44E2, {0xBE, 0xC3, 0x01, 0x8C, 0xD9, 0x3E, 0xC9, 0x09}};

class SimPropItemsTest : public testing::Test {
 protected:
  void SetUp() override { g_pSimPropItemServices = &kServices; }
  void TearDown() override {
    g_pSimPropItemServices = nullptr;
    g_types.clear();
    g_texts.clear();
  }
};

struct Record {
  std::int32_t loop;
  std::int32_t index;
  double speed;
  char name[8];
  char* heap;
  std::uint8_t flag;
  std::int32_t mode;
  std::uint16_t com;
  GUID guid;
  std::uint32_t count;
  std::uint32_t heading;
  LATLONALT lla;
  XYZF32 xyz;
};

#define AT(f) offsetof(Record, f)
const std::int32_t kModeMap[] = {100, 1, 200, 2};

}  // namespace

TEST_F(SimPropItemsTest, ATableWrittenAndReadBackGivesTheSameValues) {
  const SIMPROP_ITEM items[] = {
      {&kChildType, nullptr, &kProp1, nullptr, AT(loop), 2, SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr},
      {&kChildType, nullptr, &kProp2, nullptr, AT(index), 2, SIMPROP_ITEM_TYPE_LONG, 0, nullptr},
      {&SPID_UNDEFINED, nullptr, &kProp1, nullptr, AT(speed), 2, SIMPROP_ITEM_TYPE_DOUBLE_FLOAT, 0, nullptr},
      {nullptr, nullptr, &kProp2, nullptr, AT(name), 2, SIMPROP_ITEM_TYPE_TEXT_BUFFER, 8, nullptr},
  };
  const _SIMID more[] = {{10, 0, 0, {}}, {11, 0, 0, {}}, {12, 0, 0, {}}, {13, 0, 0, {}}, {14, 0, 0, {}},
                         {15, 0, 0, {}}, {16, 0, 0, {}}, {17, 0, 0, {}}, {18, 0, 0, {}}};
  const SIMPROP_ITEM moreItems[] = {
      {nullptr, nullptr, &more[0], nullptr, AT(heap), 2, SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr},
      {nullptr, nullptr, &more[1], nullptr, AT(flag), 2, SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr},
      {nullptr, nullptr, &more[2], nullptr, AT(mode), 2, SIMPROP_ITEM_TYPE_ENUM, 2, kModeMap},
      {nullptr, nullptr, &more[3], nullptr, AT(com), 2, SIMPROP_ITEM_TYPE_NUMBER, NUMBER_TYPE_COM_FREQ, nullptr},
      {nullptr, nullptr, &more[4], nullptr, AT(guid), 2, SIMPROP_ITEM_TYPE_GUID, 0, nullptr},
      {nullptr, nullptr, &more[5], nullptr, AT(count), 2, SIMPROP_ITEM_TYPE_ULONG, 0, nullptr},
      {nullptr, nullptr, &more[6], nullptr, AT(heading), 2, SIMPROP_ITEM_TYPE_ANGLE32, 0, nullptr},
      {nullptr, nullptr, &more[7], nullptr, AT(lla), 2, SIMPROP_ITEM_TYPE_LLA, 0, nullptr},
      {nullptr, nullptr, &more[8], nullptr, AT(xyz), 2, SIMPROP_ITEM_TYPE_XYZ, 0, nullptr},
  };
  char heapText[] = "heap";
  Record out{1, 3, 2.5, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, heapText, 1, 2, 0x1825, {1, 2, 3, {4}}, 4000000000u, 0x40000000u,
             {1, 2, 3}, {1, 2, 3}};
  FakeSet set(SPID_UNDEFINED);
  EXPECT_EQ(SimPropSetItemsWorker(&set, &out, items, 4, SimPropSetItemWrite, 1), S_OK);
  EXPECT_EQ(SimPropSetItemsWorker(&set, &out, moreItems, 9, SimPropSetItemWrite, 0), S_OK);
  EXPECT_EQ(set.createdChildren, 1);  // both child rows share the one child

  Record in{};
  EXPECT_EQ(SimPropSetItemsWorker(&set, &in, items, 4, SimPropSetItemRead, 0), S_OK);
  EXPECT_EQ(SimPropSetItemsWorker(&set, &in, moreItems, 9, SimPropSetItemRead, 0), S_OK);
  EXPECT_EQ(in.loop, 1);
  EXPECT_EQ(in.index, 3);
  EXPECT_EQ(in.speed, 2.5);
  EXPECT_STREQ(in.name, "abcdefg");  // the buffer's size bounds the copy both ways
  ASSERT_NE(in.heap, nullptr);
  EXPECT_STREQ(in.heap, "heap");
  memory_free_ptr(in.heap);
  EXPECT_EQ(in.flag, 1);
  EXPECT_EQ(in.mode, 2);
  std::int32_t stored = 0;
  std::memcpy(&stored, set.find(&more[2])->value.bytes, 4);
  EXPECT_EQ(stored, 200);  // written through the map
  EXPECT_EQ(in.com, 0x1825);
  EXPECT_EQ(in.guid, out.guid);
  EXPECT_EQ(in.count, 4000000000u);
  EXPECT_EQ(in.heading, 0x40000000u);
  const std::int64_t alt = in.lla.alt;  // a packed field: copied, not bound
  EXPECT_EQ(alt, 3);
  EXPECT_EQ(in.xyz.z, 3.0f);
}

TEST_F(SimPropItemsTest, AbsentPropertiesReadTheirSchemaDefault) {
  FakeSet set(SPID_UNDEFINED);
  std::int32_t v = 5;
  const SIMPROP_ITEM_TYPEINFO longType = {SIMPROP_ITEM_TYPE_LONG, 0, nullptr};
  EXPECT_EQ(SimPropSetItemRead(&set, &v, &kDefaulted, nullptr, &longType), S_OK);
  EXPECT_EQ(v, 77);
  EXPECT_TRUE(g_types.empty() || g_types.size() == 0u);  // the temporary record was destroyed
  ReportCapture reports;
  v = 5;
  EXPECT_EQ(SimPropSetItemRead(&set, &v, &kProp1, nullptr, &longType), SIMERR_INVALID_ID);
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(reports.contains("Unable to read properties."));
}

TEST_F(SimPropItemsTest, AChildIdSelectsItsChildAndAMissingOneIsSkipped) {
  FakeSet set(SPID_UNDEFINED);
  const std::int32_t one = 1, two = 2, three = 3;
  set.child(kChildType, "first")->add(kProp1, STID_LONG, &one, 4);
  set.child(kChildType, "second")->add(kProp1, STID_LONG, &two, 4);
  set.child(kChildType, "third")->add(kProp1, STID_LONG, &three, 4);
  std::int32_t v = 0;
  SIMPROP_ITEM item = {&kChildType, "second", &kProp1, nullptr, reinterpret_cast<std::uintptr_t>(&v), 0,
                       SIMPROP_ITEM_TYPE_LONG, 0, nullptr};
  EXPECT_EQ(SimPropSetItemsWorker(&set, nullptr, &item, 1, SimPropSetItemRead, 0), S_OK);
  EXPECT_EQ(v, 2);
  item.childId = "none";
  v = 9;
  EXPECT_EQ(SimPropSetItemProcess(&set, nullptr, &item, SimPropSetItemRead, 0), SIMERR_PROPERTYNOTFOUND);
  EXPECT_EQ(SimPropSetItemsWorker(&set, nullptr, &item, 1, SimPropSetItemRead, 0), S_OK);
  EXPECT_EQ(v, 9);
  for (FakeSet* c : set.children) EXPECT_EQ(c->refs, 1);  // every child given back

  // Creating makes the child and names it.
  EXPECT_EQ(SimPropSetItemsWorker(&set, nullptr, &item, 1, SimPropSetItemWrite, 1), S_OK);
  ASSERT_EQ(set.children.size(), 4u);
  char* name = nullptr;
  std::memcpy(&name, set.children[3]->find(&SPID_NAME)->value.bytes, sizeof name);
  EXPECT_STREQ(name, "none");
  // A child without an id property ends the search.
  FakeSet bare(SPID_UNDEFINED);
  bare.child(kChildType, nullptr);
  ReportCapture reports;
  ISimPropertySet* out = nullptr;
  EXPECT_EQ(SimPropSetGetChildSet(&bare, &kChildType, "x", 0, &out), E_FAIL);
  EXPECT_TRUE(reports.contains("Id property not found in child property set"));
}

TEST_F(SimPropItemsTest, ReadsOfTheWrongTypeFailAndStopTheWalk) {
  FakeSet set(SPID_UNDEFINED);
  const std::int32_t v7 = 7, v300 = 300;
  set.add(kProp1, STID_LONG, &v7, 4);
  set.add(kProp2, STID_ENUM, &v300, 4);
  ReportCapture reports;
  struct Case {
    std::int32_t type;
    const _SIMID* id;
    HRESULT result;
    const char* message;
  } cases[] = {
      {SIMPROP_ITEM_TYPE_BOOL32, &kProp1, E_INVALIDARG, "Unable to read boolean data for TheProperty."},
      {SIMPROP_ITEM_TYPE_ENUM, &kProp1, E_INVALIDARG, "Unable to read enumerated data for TheProperty."},
      {SIMPROP_ITEM_TYPE_FLOAT, &kProp1, E_INVALIDARG, "Unable to read floating-point data for TheProperty."},
      {SIMPROP_ITEM_TYPE_ANGLE32, &kProp1, E_INVALIDARG, "Unable to read angle data for TheProperty."},
      {SIMPROP_ITEM_TYPE_LLA, &kProp1, E_INVALIDARG, "Unable to read lat/long/alt data for TheProperty."},
      {SIMPROP_ITEM_TYPE_TEXT_BUFFER, &kProp1, E_INVALIDARG, "Unable to read text data for TheProperty."},
      {SIMPROP_ITEM_TYPE_NUMBER, &kProp1, E_INVALIDARG, "Unable to read ascii-encoded binary data for TheProperty."},
      {SIMPROP_ITEM_TYPE_ENUM, &kProp2, E_FAIL, "Enumerated data item is not in the list of accepted items"},
  };
  for (const Case& c : cases) {
    std::int64_t var[4] = {-1, -1, -1, -1};
    const SIMPROP_ITEM_TYPEINFO info = {c.type, c.type == SIMPROP_ITEM_TYPE_ENUM ? 2 : 4, kModeMap};
    EXPECT_EQ(SimPropSetItemRead(&set, var, c.id, nullptr, &info), c.result) << c.message;
    EXPECT_EQ(var[0], -1) << c.message;
    EXPECT_TRUE(reports.contains(c.message)) << c.message;
  }
  std::int32_t a = 0, b = 0;
  const SIMPROP_ITEM items[] = {
      {nullptr, nullptr, &kProp1, nullptr, reinterpret_cast<std::uintptr_t>(&a), 0, SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr},
      {nullptr, nullptr, &kProp1, nullptr, reinterpret_cast<std::uintptr_t>(&b), 0, SIMPROP_ITEM_TYPE_LONG, 0, nullptr},
  };
  EXPECT_EQ(SimPropSetItemsWorker(&set, nullptr, items, 2, SimPropSetItemRead, 0), E_INVALIDARG);
  EXPECT_EQ(b, 0);
}

TEST_F(SimPropItemsTest, TextFormsThatDoNotParseAreRefused) {
  FakeSet set(SPID_UNDEFINED);
  put_text(set.add(kProp1, STID_TEXT, "", 0), "999.99");
  std::uint16_t com = 0x1234;
  const SIMPROP_ITEM_TYPEINFO info = {SIMPROP_ITEM_TYPE_NUMBER, NUMBER_TYPE_COM_FREQ, nullptr};
  ReportCapture reports;
  EXPECT_EQ(SimPropSetItemRead(&set, &com, &kProp1, nullptr, &info), E_FAIL);
  EXPECT_EQ(com, 0x1234);
  EXPECT_TRUE(reports.contains("Ascii-encoded binary data is not valid for TheProperty."));
}

TEST_F(SimPropItemsTest, AnglesReadAsBinaryAngles) {
  FakeSet set(SPID_UNDEFINED);
  const float ninety = 90.0f, minus = -90.0f;
  set.add(kProp1, STID_FLOAT, &ninety, 4);
  set.add(kProp2, STID_FLOAT, &minus, 4);
  const SIMPROP_ITEM_TYPEINFO info = {SIMPROP_ITEM_TYPE_ANGLE32, 0, nullptr};
  std::uint32_t angle = 0;
  EXPECT_EQ(SimPropSetItemRead(&set, &angle, &kProp1, nullptr, &info), S_OK);
  EXPECT_EQ(angle, 0x40000000u);
  EXPECT_EQ(SimPropSetItemRead(&set, &angle, &kProp2, nullptr, &info), S_OK);
  EXPECT_EQ(angle, 0xC0000000u);
}

TEST_F(SimPropItemsTest, NullsUnknownTypesAndAMissingPropertySystemAreRefused) {
  FakeSet set(SPID_UNDEFINED);
  ReportCapture reports;
  char* nothing = nullptr;
  const SIMPROP_ITEM_TYPEINFO heap = {SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr};
  EXPECT_EQ(SimPropSetItemWrite(&set, &nothing, &kProp1, nullptr, &heap), S_OK);
  EXPECT_TRUE(set.props.empty());
  const SIMPROP_ITEM_TYPEINFO bad = {99, 0, nullptr};
  std::int32_t v = 0;
  const std::int32_t one = 1;
  set.add(kProp1, STID_LONG, &one, 4);
  EXPECT_EQ(SimPropSetItemRead(&set, &v, &kProp1, nullptr, &bad), E_FAIL);
  EXPECT_EQ(SimPropSetItemWrite(&set, &v, &kProp1, nullptr, &bad), E_FAIL);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Invalid SIMPROP_ITEM_TYPE"), 2);
  const SIMPROP_ITEM item = {nullptr, nullptr, &kProp1, nullptr, 0, 7, SIMPROP_ITEM_TYPE_NONE, 0, nullptr};
  EXPECT_EQ(SimPropSetItemProcess(nullptr, nullptr, &item, SimPropSetItemRead, 0), E_POINTER);
  EXPECT_EQ(SimPropSetItemProcess(&set, nullptr, nullptr, SimPropSetItemRead, 0), E_POINTER);
  EXPECT_EQ(SimPropSetItemsWorker(&set, nullptr, nullptr, 1, SimPropSetItemRead, 0), E_POINTER);
  EXPECT_EQ(SimPropSetItemsWorker(&set, nullptr, &item, 0, SimPropSetItemRead, 0), S_OK);
  EXPECT_TRUE(reports.contains("Invalid Simpropset"));
  EXPECT_TRUE(reports.contains("Invalid propset item"));
  EXPECT_TRUE(reports.contains("Invalid propset items array"));
  EXPECT_EQ(ComputeVarAddress(nullptr, &item), nullptr);  // base 7: var as an address
  EXPECT_TRUE(reports.contains("Invalid Simprop Item"));

  g_pSimPropItemServices = nullptr;
  const SIMPROP_ITEM_TYPEINFO longType = {SIMPROP_ITEM_TYPE_LONG, 0, nullptr};
  EXPECT_EQ(SimPropSetItemRead(&set, &v, &kProp1, nullptr, &longType), E_NOTIMPL);
}
