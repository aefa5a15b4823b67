#include "core/src/sim1/common/simvars.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SimVarLookup, EveryNameAndAliasRoundTrips) {
  for (int id = 0; id < NUM_SIMVAR; ++id) {
    int got = -1, index = -1;
    ASSERT_EQ(simvar_lookup_name(g_SimVarNames[id], &got, &index), 1) << g_SimVarNames[id];
    EXPECT_EQ(got, id);
    EXPECT_EQ(index, 0);
    EXPECT_STREQ(simvar_name_get(id, 0), g_SimVarNames[id]);
  }
  for (const SimVarAlias& alias : g_SimVarAliases) {
    int got = -1, index = -1;
    ASSERT_EQ(simvar_lookup_name(alias.name, &got, &index), 1) << alias.name;
    EXPECT_EQ(got, alias.id) << alias.name;
    EXPECT_EQ(index, alias.index) << alias.name;
  }
}

TEST(SimVarLookup, NamesIndicesAliasesAndFailures) {
  const std::string longName(47, 'A');
  const struct {
    const char* text;
    int result, id, index;
  } cases[] = {
      {"plane latitude", 1, 83, 0},
      {"GENERAL ENG RPM:2", 1, 365, 2},
      {"GENERAL ENG2 RPM", 1, 365, 2},
      {"general eng rpm:x", 0, 365, 0},
      {"NONE", 1, 0, 0},
      {"HEADING INDICATOR 0", 1, 706, 0},
      {"GENERAL ENG RPM:99999999999999999999", 1, 365, 0x7FFFFFFF},
      {longName.c_str(), 0, 0, 0},
      {"NO SUCH VARIABLE", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    int id = -1, index = -1;
    EXPECT_EQ(simvar_lookup_name(c.text, &id, &index), c.result) << c.text;
    EXPECT_EQ(id, c.id) << c.text;
    if (c.result || c.id) {
      EXPECT_EQ(index, c.index) << c.text;
    }
  }
  EXPECT_EQ(simvar_lookup_name("PLANE LATITUDE", nullptr, nullptr), 0);
  int id = -1;
  EXPECT_EQ(simvar_lookup_name("PLANE LONGITUDE:3", &id, nullptr), 1);
  EXPECT_EQ(id, 84);
}

TEST(SimVarLookup, NamesOfIdsCarryTheirLastTwoIndexDigits) {
  const struct {
    int id, index;
    const char* want;
  } cases[] = {{365, 112, "GENERAL ENG RPM:12"}, {365, 2, "GENERAL ENG RPM:2"}, {365, -1, "GENERAL ENG RPM"},
               {0, 0, "NONE"}, {670, 0, "STRUCT LATLONALT"}};
  for (const auto& c : cases) EXPECT_STREQ(simvar_name_get(c.id, c.index), c.want) << c.id << ":" << c.index;
  EXPECT_EQ(simvar_name_get(867, 0), nullptr);
  EXPECT_EQ(simvar_name_get(-1, 0), nullptr);
  EXPECT_EQ(SIMVAR_STRUC_AIRSPEED_HOLD_PID_CONSTS, 685);
  EXPECT_EQ(SIMVAR_ALIAS_COUNT, 539);
  EXPECT_EQ(NUM_SIMVAR, 867);
}

GUID variable_guid(std::uint32_t first) {
  return GUID{first, 0xdcf8, 0x11d9, {0xb3, 0xcb, 0x00, 0x07, 0xe9, 0x39, 0xd3, 0xe5}};
}

TEST(SimVarGuid, RangesMapToVariablesAndDisplayIds) {
  const struct {
    std::uint32_t first;
    SIMVAR_GUID_KIND kind;
    int value;
  } cases[] = {{0x393bd053, SIMVAR_GUID_VARIABLE, 83}, {0x393bd363, SIMVAR_GUID_NONE, 0},
               {0x393bd000, SIMVAR_GUID_VARIABLE, 0},  {0x393bc00a, SIMVAR_GUID_VARIABLE, 83},
               {0x393bc000, SIMVAR_GUID_NONE, 0},      {0x393bc801, SIMVAR_GUID_DISPLAY, 1},
               {0x393bc812, SIMVAR_GUID_DISPLAY, 18},  {0x393bc813, SIMVAR_GUID_NONE, 0},
               {0x393bc800, SIMVAR_GUID_NONE, 0},      {0x12345678, SIMVAR_GUID_NONE, 0}};
  for (const auto& c : cases) {
    int value = -1;
    EXPECT_EQ(simvar_guid_map(variable_guid(c.first), &value), c.kind) << std::hex << c.first;
    EXPECT_EQ(value, c.value) << std::hex << c.first;
  }
  for (const SimVarOldGuid& old : g_SimVarOldGuids) {
    int value = -1;
    EXPECT_EQ(simvar_guid_map(variable_guid(old.first), &value), SIMVAR_GUID_VARIABLE);
    EXPECT_EQ(value, old.id);
  }
  GUID other = variable_guid(0x393bd053);
  other.Data4[7] = 0;
  int value = -1;
  EXPECT_EQ(simvar_guid_map(other, &value), SIMVAR_GUID_NONE);
  EXPECT_EQ(SIMVAR_OLD_GUID_COUNT, 60);
}

}  // namespace
