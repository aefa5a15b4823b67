#include "core/src/containers/parkinglists.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace {

TEST(ParkingLists, TypeNamesBecomeTheirCodesInOrder) {
  struct Case {
    const char* text;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"GATE, RAMP,CARGO", {8, 1, 5}},
      {"gate,Dock", {8, 11}},                             // case ignored
      {"HANGAR,MIL_COMBAT", {0, 7}},                      // unknown names give ANY
      {"RAMP,,GATE", {1}},                                // counting stops at an empty piece
      {"", {}},
      {"ANY,RAMP,CARGO,MIL_CARGO,MIL_COMBAT,GATE,DOCK,RAMP,GATE", {0, 1, 5, 6, 7, 8, 11, 1}},  // eight at most
  };
  for (const Case& c : cases) {
    std::int32_t codes[PARKING_TYPES_MAX] = {};
    const int n = parking_types_parse(c.text, codes);
    EXPECT_EQ(std::vector<int>(codes, codes + n), c.codes) << c.text;
  }
}

TEST(ParkingLists, CodesAreZeroPaddedIntoFourBytes) {
  struct Case {
    const char* text;
    std::vector<std::string> codes;  // the four bytes of each slot
  };
  const Case cases[] = {
      {"ABC,DE", {std::string("ABC\0", 4), std::string("DE\0\0", 4)}},
      {" KLMX , LONGER", {"KLMX", "LONG"}},  // longer codes are cut
      {"", {}},
  };
  for (const Case& c : cases) {
    PARKING_CODE codes[PARKING_CODES_MAX];
    std::memset(codes, 0x5A, sizeof codes);
    const int n = parking_codes_parse(c.text, codes);
    std::vector<std::string> got;
    for (int i = 0; i < n; ++i) got.emplace_back(codes[i].text, 4);
    EXPECT_EQ(got, c.codes) << c.text;
  }
}

TEST(ParkingLists, CodesComeFromTheFirst255Characters) {
  std::string text;
  for (int i = 0; i < 140; ++i) text += "A,";
  PARKING_CODE codes[PARKING_CODES_MAX];
  // The item is read into 256 characters: 128 codes fit.
  EXPECT_EQ(parking_codes_parse(text.c_str(), codes), 128);
}

}  // namespace
