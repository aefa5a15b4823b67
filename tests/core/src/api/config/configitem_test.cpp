#include "core/src/api/config/configitem.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/text/asciibinary.h"
#include "core/src/shell/globalsettings_iface.h"
#include "tests/core/src/api/file_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::program_path;
using ozv_test::read_all;
using ozv_test::ReportCapture;
using ozv_test::TempFolder;

const CONFIG_ENUM kModes[] = {{10, "Off"}, {20, "Low"}, {30, "High"}, {0, nullptr}};

int upper_callback(void* var, char* text, int size, int read) {
  char* s = static_cast<char*>(var);
  if (read) {
    std::snprintf(s, 32, "cb:%s", text);
  } else {
    std::snprintf(text, static_cast<std::size_t>(size), "%s!", s);
  }
  return 0;
}

struct Settings {
  char name[16];
  std::uint8_t i8;
  std::uint16_t i16;
  std::int32_t i32;
  std::uint8_t b8;
  std::uint32_t b32;
  std::uint8_t f8;
  std::uint32_t f32;
  std::uint8_t h8;
  std::uint32_t h32;
  std::uint16_t e16;
  float fl;
  double db;
  int ints[3];
  double doubles[2];
  std::uint16_t com;
  std::int32_t fmt;
  std::uint8_t blob[4];
  GUID guid;
  std::uint8_t rgb[4];
  std::uint8_t rgba[4];
  char cb[32];
};

CONFIG_VAR_TYPE_DATA none() { return CONFIG_VAR_TYPE_DATA{.count = 0}; }

#define AT(field) config_item_var(reinterpret_cast<void*>(offsetof(Settings, field)))

CONFIG_ITEM* settings_table() {
  static CONFIG_ITEM table[] = {
      {"Name", AT(name), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_STRING, {.var_length = 16}, 9},
      {"I8", AT(i8), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_INT8, none(), 9},
      {"I16", AT(i16), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_INT16, none(), 9},
      {"I32", AT(i32), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_INT32, none(), 9},
      {"B8", AT(b8), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_BOOL8, none(), 9},
      {"B32", AT(b32), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_BOOL32, none(), 9},
      {"F8", AT(f8), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_FLAG8, {.mask = 0x04}, 9},
      {"F32", AT(f32), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_FLAG32, {.mask = 0x30000}, 9},
      {"H8", AT(h8), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_HEX8, none(), 9},
      {"H32", AT(h32), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_HEX32, none(), 9},
      {"E16", AT(e16), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_ENUM16, {.enum_table = kModes}, 9},
      {"Fl", AT(fl), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_FLOAT, none(), 9},
      {"Db", AT(db), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_DOUBLE, none(), 9},
      {"Ints", AT(ints), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_INT_ARRAY, {.count = 3}, 9},
      {"Doubles", AT(doubles), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_FLOAT_ARRAY, {.count = 2}, 9},
      {"Com", AT(com), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_NUMBER, {.number_type = NUMBER_TYPE_COM_FREQ}, 9},
      {"Fmt", AT(fmt), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_FORMAT, {.format_string = "<%d>"}, 9},
      {"Blob", AT(blob), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_BLOB, {.var_length = 4}, 9},
      {"Guid", AT(guid), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_GUID, none(), 9},
      {"Rgb", AT(rgb), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_RGB, none(), 9},
      {"Rgba", AT(rgba), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_RGBA, none(), 9},
      {"Cb", AT(cb), CONFIG_BASE_STRUCTURE, CONFIG_ITEM_TYPE_CALLBACK, {.callback = upper_callback}, 9},
      {"Measure", 0, CONFIG_BASE_GLOBALS, CONFIG_ITEM_TYPE_INT16, none(), 9},
      {nullptr, 0, 0, 0, none(), 0},
  };
  return table;
}

class ConfigItemTest : public testing::Test {
 protected:
  void SetUp() override { config_deinit(); }
  void TearDown() override {
    config_deinit();
    GlobalSettings.MEASURE = MEASURE_US;
  }
  std::string file(const std::string& text) {
    t.write("items.cfg", text);
    return program_path(t, "items.cfg");
  }
  std::string written() const { return read_all(t.path() / "items.cfg"); }
  TempFolder t;
};

}  // namespace

TEST_F(ConfigItemTest, ATableWrittenAndReadBackGivesTheSameValues) {
  const GUID g = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
  Settings out = {"pilot", 200, 60000, -5, 1, 0, 0x04, 0x30001, 0xAB, 0xDEADBEEF, 30, 1.5f, -2.25, {1, -2, 3},
                  {0.5, 1e6}, 0x1825, 77, {0x00, 0x7F, 0x80, 0xFF}, g, {10, 20, 30, 40}, {1, 2, 3, 4}, "cbtext"};
  GlobalSettings.MEASURE = MEASURE_METRIC_METERS;
  const std::string path = file("[Prefs]\n");
  ASSERT_EQ(config_table_write("Prefs", settings_table(), &out, path.c_str(), 0), 0);
  const std::string text = written();
  for (const char* line : {"Name=pilot", "B8=True", "B32=False", "F8=True", "H8=ab", "H32=deadbeef", "E16=High",
                           "Com=118.250", "Fmt=<77>", "Blob=007F80FF", "Guid={12345678-9ABC-DEF0-0102-030405060708}",
                           "Rgb=30,20,10", "Rgba=3,2,1,4", "Cb=cbtext!", "Measure=2", "I16=60000"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

  Settings in{};
  GlobalSettings.MEASURE = 0;
  config_deinit();
  ASSERT_EQ(config_table_read("Prefs", settings_table(), &in, path.c_str(), 0), 0);
  for (CONFIG_ITEM* row = settings_table(); row->keyword; ++row) EXPECT_EQ(row->status, 1) << row->keyword;
  EXPECT_STREQ(in.name, "pilot");
  EXPECT_EQ(in.i8, 200);
  EXPECT_EQ(in.i16, 60000);
  EXPECT_EQ(in.i32, -5);
  EXPECT_EQ(in.b8, 1);
  EXPECT_EQ(in.b32, 0u);
  EXPECT_EQ(in.f8, 0x04);
  EXPECT_EQ(in.f32, 0x30000u);
  EXPECT_EQ(in.h8, 0xAB);
  EXPECT_EQ(in.h32, 0xDEADBEEFu);
  EXPECT_EQ(in.e16, 30);
  EXPECT_EQ(in.fl, 1.5f);
  EXPECT_EQ(in.db, -2.25);
  EXPECT_EQ(in.ints[1], -2);
  EXPECT_EQ(in.doubles[1], 1e6);
  EXPECT_EQ(in.com, 0x1825);
  EXPECT_EQ(in.fmt, 77);
  EXPECT_EQ(std::memcmp(in.blob, out.blob, 4), 0);
  EXPECT_EQ(in.guid, g);
  EXPECT_EQ(std::memcmp(in.rgb, "\x0a\x14\x1e\x00", 4), 0);  // A is not part of an RGB list
  EXPECT_EQ(std::memcmp(in.rgba, out.rgba, 4), 0);
  EXPECT_STREQ(in.cb, "cb:cbtext!");
  EXPECT_EQ(GlobalSettings.MEASURE, 2);
}

TEST_F(ConfigItemTest, BooleanTextsAnythingUnknownIsTrue) {
  const std::string path = file("[S]\nA=maybe\nB=\nC=no\nD=FALSE\nE=0\nF=yes\nG=1\n");
  struct Case {
    const char* key;
    std::uint8_t value;
  } cases[] = {{"A", 1}, {"B", 1}, {"C", 0}, {"D", 0}, {"E", 0}, {"F", 1}, {"G", 1}};
  for (const Case& c : cases) {
    std::uint8_t v = 7;
    EXPECT_EQ(config_read("S", c.key, &v, CONFIG_ITEM_TYPE_BOOL8, none(), path.c_str(), 0), 0);
    EXPECT_EQ(v, c.value) << c.key;
    EXPECT_EQ(config_bool_get("S", c.key, path.c_str(), 0), c.value) << c.key;
  }
}

TEST_F(ConfigItemTest, FlagsSetAndClearOnlyTheirMask) {
  const std::string path = file("[S]\nOff=FALSE\nOn=TRUE\n");
  std::uint8_t v = 0x81;
  config_read("S", "Off", &v, CONFIG_ITEM_TYPE_FLAG8, {.mask = 0x04}, path.c_str(), 0);
  EXPECT_EQ(v, 0x81);
  config_read("S", "On", &v, CONFIG_ITEM_TYPE_FLAG8, {.mask = 0x04}, path.c_str(), 0);
  EXPECT_EQ(v, 0x85);
  // Only some of the mask's bits are set: False.
  EXPECT_EQ(config_write("S", "W", &v, CONFIG_ITEM_TYPE_FLAG8, {.mask = 0x0C}, path.c_str(), 0), 0);
  EXPECT_NE(written().find("W=False"), std::string::npos);
}

TEST_F(ConfigItemTest, EnumerationsFallBackToTheFirstRow) {
  const std::string path = file("[S]\nMode=medium\nKnown=low\n");
  std::uint8_t v = 0;
  config_read("S", "Mode", &v, CONFIG_ITEM_TYPE_ENUM8, {.enum_table = kModes}, path.c_str(), 0);
  EXPECT_EQ(v, 10);
  config_read("S", "Known", &v, CONFIG_ITEM_TYPE_ENUM8, {.enum_table = kModes}, path.c_str(), 0);
  EXPECT_EQ(v, 20);
  std::int32_t unknown = 99;
  config_write("S", "Out", &unknown, CONFIG_ITEM_TYPE_ENUM32, {.enum_table = kModes}, path.c_str(), 0);
  EXPECT_NE(written().find("Out=Off"), std::string::npos);

  int value = 0;
  char name[8] = "x";
  config_item_lookup(kModes, &value, const_cast<char*>("HIGH"), 1, 0);
  EXPECT_EQ(value, 30);
  value = 20;
  config_item_lookup(kModes, &value, name, 0, sizeof name);
  EXPECT_STREQ(name, "Low");
  value = 5;
  config_item_lookup(kModes, &value, name, 0, 2);
  EXPECT_STREQ(name, "O");
  ReportCapture reports;
  config_item_lookup(kModes, &value, name, 0, 0);
  EXPECT_TRUE(reports.contains("Invalid Parameters for requested config lookup"));
}

TEST_F(ConfigItemTest, BlobsReadUpTo511BytesButWriteOnlyUpTo255) {
  std::string digits(600, 'A');
  digits[1] = '5';
  const std::string path = file("[S]\nBig=" + digits + "\nBad=01ab\nShort=0102\n");
  std::uint8_t big[300] = {};
  EXPECT_EQ(config_read("S", "Big", big, CONFIG_ITEM_TYPE_BLOB, {.var_length = 300}, path.c_str(), 0), 0);
  EXPECT_EQ(big[0], 0xA5);
  EXPECT_EQ(big[299], 0xAA);
  ReportCapture reports;
  EXPECT_EQ(config_write("S", "Big", big, CONFIG_ITEM_TYPE_BLOB, {.var_length = 300}, path.c_str(), 0), -1);
  EXPECT_TRUE(reports.contains("CONFIG_ITEM_TYPE_BLOB: BLOB is too large to write"));
  std::uint8_t huge[512] = {};
  EXPECT_EQ(config_read("S", "Big", huge, CONFIG_ITEM_TYPE_BLOB, {.var_length = 512}, path.c_str(), 0), -1);
  EXPECT_TRUE(reports.contains("CONFIG_ITEM_TYPE_BLOB: BLOB is too large to read"));

  // Lower case is refused; the bytes before the bad digit are kept.
  std::uint8_t two[2] = {9, 9};
  EXPECT_EQ(config_read("S", "Bad", two, CONFIG_ITEM_TYPE_BLOB, {.var_length = 2}, path.c_str(), 0), -1);
  EXPECT_EQ(two[0], 0x01);
  EXPECT_EQ(two[1], 9);
  EXPECT_TRUE(reports.contains("ascii_to_blob(buf, var, var_type_data.var_length)"));
  std::uint8_t three[3] = {9, 9, 9};
  EXPECT_EQ(config_read("S", "Short", three, CONFIG_ITEM_TYPE_BLOB, {.var_length = 3}, path.c_str(), 0), -1);
  EXPECT_EQ(three[1], 0x02);
}

TEST_F(ConfigItemTest, ColourComponentsSaturateAndMissingOnesKeepTheirBytes) {
  const std::string path = file("[S]\nC=300, 20, 10\nPart=,5\nBad=1,x,3\n");
  ReportCapture reports;
  std::uint8_t bgra[4] = {1, 2, 3, 4};
  EXPECT_EQ(config_read("S", "C", bgra, CONFIG_ITEM_TYPE_RGB, none(), path.c_str(), 0), 0);
  EXPECT_EQ(bgra[2], 255);  // R
  EXPECT_EQ(bgra[1], 20);   // G
  EXPECT_EQ(bgra[0], 10);   // B
  EXPECT_EQ(bgra[3], 4);    // A kept
  EXPECT_TRUE(reports.contains("Config Red is > 255, saturated to 255."));
  std::uint8_t part[4] = {1, 2, 3, 4};
  config_read("S", "Part", part, CONFIG_ITEM_TYPE_RGBA, none(), path.c_str(), 0);
  EXPECT_EQ(std::memcmp(part, "\x01\x05\x03\x04", 4), 0);
  std::uint8_t bad[4] = {1, 2, 3, 4};
  EXPECT_EQ(config_read("S", "Bad", bad, CONFIG_ITEM_TYPE_RGB, none(), path.c_str(), 0), -1);
  EXPECT_EQ(std::memcmp(bad, "\x01\x02\x03\x04", 4), 0);
  EXPECT_TRUE(reports.contains("Error reading RGB color"));
}

TEST_F(ConfigItemTest, HexReadsWithoutANumberAreAsserted) {
  const std::string path = file("[S]\nH=zz\n");
  ReportCapture reports;
  std::uint8_t h8 = 3;
  config_read("S", "H", &h8, CONFIG_ITEM_TYPE_HEX8, none(), path.c_str(), 0);
  EXPECT_EQ(h8, 0xFF);
  std::uint16_t h16 = 3;
  config_read("S", "H", &h16, CONFIG_ITEM_TYPE_HEX16, none(), path.c_str(), 0);
  EXPECT_EQ(h16, 0xFFFF);
  std::uint32_t h32 = 3;
  config_read("S", "H", &h32, CONFIG_ITEM_TYPE_HEX32, none(), path.c_str(), 0);
  EXPECT_EQ(h32, 3u);
  EXPECT_TRUE(reports.contains("0 != sscanf (buf, \"%x\", &temp)"));
  EXPECT_TRUE(reports.contains("0 != sscanf (buf, \"%x\", (UINT32 *)var)"));
}

TEST_F(ConfigItemTest, MissingSectionsAndKeysLeaveValuesAndStatuses) {
  const std::string path = file("[Other]\nI8=1\n[Partial]\nI8=12\n");
  Settings s{};
  s.i16 = 4321;
  CONFIG_ITEM* table = settings_table();
  for (CONFIG_ITEM* row = table; row->keyword; ++row) row->status = 9;
  EXPECT_EQ(config_table_read("Missing", table, &s, path.c_str(), 0), -1);
  for (CONFIG_ITEM* row = table; row->keyword; ++row) EXPECT_EQ(row->status, 9) << row->keyword;

  EXPECT_EQ(config_table_read("Partial", table, &s, path.c_str(), 0), 0);
  EXPECT_EQ(table[1].status, 1);  // I8
  EXPECT_EQ(s.i8, 12);
  EXPECT_EQ(table[2].status, 0);  // I16
  EXPECT_EQ(s.i16, 4321);
  std::uint8_t v = 5;
  EXPECT_EQ(config_read("Partial", "None", &v, CONFIG_ITEM_TYPE_INT8, none(), path.c_str(), 0), -1);
  EXPECT_EQ(config_read("Partial", "I8", &v, 99, none(), path.c_str(), 0), 0);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(config_table_write("Partial", nullptr, &s, path.c_str(), 0), -1);
}

TEST_F(ConfigItemTest, AddressesFollowTheRowsBase) {
  const std::string path = file("[S]\nAbs=1\nOff=2\n");
  std::int32_t values[4] = {};
  CONFIG_ITEM rows[] = {
      {"Abs", config_item_var(&values[0]), CONFIG_BASE_ABSOLUTE, CONFIG_ITEM_TYPE_INT32, none(), 0},
      // Any other base is added to var.
      {"Off", config_item_var(&values[1]), 8, CONFIG_ITEM_TYPE_INT32, none(), 0},
      {nullptr, 0, 0, 0, none(), 0},
  };
  EXPECT_EQ(config_table_read("S", rows, nullptr, path.c_str(), 0), 0);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 0);
  EXPECT_EQ(values[3], 2);
}

TEST_F(ConfigItemTest, WritesThatFailAreReported) {
  std::uint8_t b = 1;
  // A file in a folder that does not exist cannot be written.
  const std::string path = program_path(t, "none\\deeper\\x.cfg");
  EXPECT_EQ(config_write("S", "B", &b, CONFIG_ITEM_TYPE_BOOL8, none(), path.c_str(), 0), -1);
}
