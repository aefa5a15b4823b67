#include "core/src/controls/controlsdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>

#include "core/src/controls/controlsquery.h"
#include "core/src/controls/eventtokens.h"
#include "core/src/controls/keyhandlers.h"
#include "tests/support/report_capture.h"

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::unique_ptr<IControlsData> make() {
  IControlsData* d = nullptr;
  EXPECT_EQ(IControlsData_New(&d), S_OK);
  return std::unique_ptr<IControlsData>(d);
}

}  // namespace

TEST(TokenTable, HoldsItsCountsUnnamedIdsFlagsAndAliases) {
  const std::set<std::uint32_t> unnamed = {0x10011, 0x10085, 0x10093, 0x10094, 0x10095, 0x10096, 0x10097,
                                           0x1009B, 0x100AE, 0x100AF, 0x100B0, 0x100B1, 0x100D4, 0x100E0,
                                           0x10313, 0x10314, 0x1032D, 0x1032E, 0x1032F, 0x10330, 0x10333,
                                           0x1035F, 0x1036E, 0x104BA, 0x104BB};
  std::set<std::uint32_t> ids, noName;
  std::set<std::string> names;
  int bits[32] = {};
  int described = 0;
  for (const ControlsDataRecord& r : g_ControlsEventTokens) {
    EXPECT_TRUE(ids.insert(r.event_id).second) << std::hex << r.event_id;
    EXPECT_GE(r.event_id, 0x10001u);
    for (int b = 0; b < 32; ++b) bits[b] += (r.flags >> b) & 1;
    EXPECT_LE(r.event_id, 0x10547u);
    if (!r.name) {
      noName.insert(r.event_id);
      EXPECT_EQ(r.description, 0u);
      EXPECT_EQ(r.flags, (r.event_id == 0x10011 || r.event_id == 0x1036E) ? 0x204u : 0u) << std::hex << r.event_id;
      continue;
    }
    EXPECT_TRUE(names.insert(upper(r.name)).second) << r.name;
    EXPECT_LE(std::string(r.name).size(), 36u);
    if (r.description) ++described;
  }
  EXPECT_EQ(ids.size(), 1095u);
  EXPECT_EQ(names.size(), 1070u);
  EXPECT_EQ(noName, unnamed);
  EXPECT_GT(described, 0);
  const int expected[32] = {26, 9, 522, 89, 2, 2, 26, 9, 51, 104, 54, 13, 22, 30, 12, 45,
                            0,  0, 76,  30, 0, 0, 0,  0, 0,  0,   0,  0,  6,  20, 5,  45};
  for (int b = 0; b < 32; ++b) EXPECT_EQ(bits[b], expected[b]) << "bit " << b;

  ASSERT_EQ(CONTROLS_EVENT_ALIAS_COUNT, 4u);
  const std::uint32_t aliasIds[4] = {0x10384, 0x10385, 0x10386, 0x10388};
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(g_ControlsEventAliases[i].event_id, aliasIds[i]);
    EXPECT_EQ(g_ControlsEventAliases[i].flags, 0x4u);
    EXPECT_FALSE(names.count(upper(g_ControlsEventAliases[i].name)));
  }
}

TEST(TokenTable, SixtySevenBuiltInActionsWithDistinctIds) {
  std::set<std::uint32_t> ids;
  for (const CONTROLS_ACTION& a : ActionsList) {
    EXPECT_TRUE(ids.insert(a.event_id).second) << std::hex << a.event_id;
    EXPECT_NE(a.handler, nullptr);
  }
  EXPECT_EQ(ids.size(), 67u);
}

TEST(ControlsData, DynamicIdsRunFrom0x30000AndEndAfter65536) {
  controls_data_reset_dynamic_for_tests();
  auto d = make();
  ControlsDataRecord first = {0, 0, "MY_EVENT", 0};
  ASSERT_EQ(d->AddDynamic(&first, 1), S_OK);
  EXPECT_EQ(first.event_id, 0x30000u);
  ControlsDataRecord fixed = {0x30005, 0, nullptr, 0};
  ASSERT_EQ(d->AddDynamic(&fixed, 1), S_OK);  // does not move the counter
  ControlsDataRecord second = {0, 0, nullptr, 0};
  ASSERT_EQ(d->AddDynamic(&second, 1), S_OK);
  EXPECT_EQ(second.event_id, 0x30001u);
  std::uint32_t last = 0;
  // The counter comes to 0x30005, which the fixed record holds already.
  ozv_test::ExpectReports duplicate({{DEBUGR_LEVEL_ASSERT, "AddDynamic() event_id already added!"}});
  for (std::uint32_t i = 2; i < 65536; ++i) {
    ControlsDataRecord r = {0, 0, nullptr, 0};
    d->AddDynamic(&r, 1);
    if (r.event_id) last = r.event_id;
  }
  EXPECT_EQ(last, 0x3FFFFu);
  ozv_test::ReportCapture reports;
  ControlsDataRecord beyond = {0, 0, nullptr, 0};
  d->AddDynamic(&beyond, 1);
  EXPECT_EQ(beyond.event_id, 0u);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "0 != event_id"), 1);
  controls_data_reset_dynamic_for_tests();
}

TEST(ControlsData, BadRecordsAreReportedSkippedAndFailTheCall) {
  auto d = make();
  auto* data = static_cast<CControlsData*>(d.get());
  const ControlsDataRecord good[] = {{0x11001, 0, "Alpha", 4}, {0x11002, 0, "ALPHA", 8}, {0x11003, 0, "", 1}};
  ASSERT_EQ(d->Add(good, 3), S_OK);
  EXPECT_EQ(data->FindName("alpha"), 0x11002u) << "the later of two names equal ignoring case";
  EXPECT_EQ(data->NamedCount(), 1u) << "an empty name is no name";
  struct Case {
    const char* what;
    HRESULT (*call)(IControlsData*);
    HRESULT result;
    const char* report;
  } cases[] = {
      {"duplicate id",
       [](IControlsData* x) {
         const ControlsDataRecord r[] = {{0x11001, 0, "BETA", 0}, {0x11004, 0, "GAMMA", 0}};
         return x->Add(r, 2);
       },
       E_FAIL, "CControlsData::Add() event_id already added!"},
      {"id 0",
       [](IControlsData* x) {
         const ControlsDataRecord r = {0, 0, "ZERO", 0};
         return x->Add(&r, 1);
       },
       S_OK, "0 != p->event_id"},
      {"unknown removal",
       [](IControlsData* x) {
         const ControlsDataRecord r[] = {{0x1FFFF, 0, nullptr, 0}, {0x11003, 0, nullptr, 0}};
         return x->Remove(r, 2);
       },
       E_FAIL, "event_id not removed!"},
      {"slot 4", [](IControlsData* x) { return x->Reserved(); }, E_FAIL, nullptr},
  };
  for (const Case& c : cases) {
    ozv_test::ReportCapture reports;
    EXPECT_EQ(c.call(d.get()), c.result) << c.what;
    EXPECT_EQ(reports.assertions(), c.report ? 1 : 0) << c.what;
    if (c.report) {
      EXPECT_TRUE(reports.contains(c.report)) << c.what;
    }
  }
  EXPECT_NE(data->Find(0x11004), nullptr) << "records after a duplicate are still added";
  EXPECT_EQ(data->Find(0x11003), nullptr) << "removal goes on past an unknown id";
  EXPECT_EQ(data->GetNamedEventId(data->NamedCount()), 0u);
  EXPECT_EQ(data->GetDescribedEventId(data->DescribedCount()), 0u);
}
