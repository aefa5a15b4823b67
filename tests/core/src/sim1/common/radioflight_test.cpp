#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/src/api/files/filetypes.h"
#include "core/src/controls/eventids.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/sim1/common/radiosystem.h"
#include "tests/core/src/sim1/common/flight_file_double.h"
#include "tests/core/src/sim1/common/radio_fixture.h"
#include "tests/support/settings_file.h"

namespace sim1_test {
namespace {

constexpr int kNumber = 50;
constexpr int kDegrees = 65;
constexpr int kHz = 137;
constexpr int kBool = 143;
constexpr int kBco16 = 144;

class RadioFlightTest : public RadioFixture {
 protected:
  void SetUp() override {
    RadioFixture::SetUp();
    ozv_test::flight_file_use((m_dir / "flight.txt").string());
  }
  void TearDown() override {
    ozv_test::flight_file_forget();
    RadioFixture::TearDown();
  }
  void write_flight(const std::string& text) { ozv_test::flight_file_write(text); }
  std::string read_flight() { return ozv_test::flight_file_read(); }
  // A first aircraft, nothing handed over from another.
  std::unique_ptr<RadioSim> fresh(const std::string& radios = "Com.2=1\nNav.2=1\nAdf.2=1\n") {
    radio_saved_state_free();
    return aircraft(radios);
  }
  TScopedServices<FlightServices> m_flightServices{g_FlightServices, {}};
  ozv_test::ScopedSettingsFile m_settings{""};
};

TEST_F(RadioFlightTest, AvionicsSectionRoundTripsThroughTheObjectsSave) {
  write_flight("");
  auto saved = fresh();
  const std::pair<std::uint32_t, std::uint32_t> settings[] = {
      {KEY_COM_RADIO_SET, 0x2302},      {KEY_COM_STBY_RADIO_SET, 0x3650}, {KEY_COM2_RADIO_SET, 0x1850},
      {KEY_NAV1_RADIO_SET, 0x1130},     {KEY_NAV2_STBY_SET, 0x1795},      {KEY_VOR1_SET, 0},
      {KEY_VOR2_SET, 275},              {KEY_XPNDR_SET, 0x1200},          {KEY_ADF_COMPLETE_SET, 0x03455000},
      {KEY_ADF2_COMPLETE_SET, 0x17999000}, {KEY_DME_SELECT, 2},           {KEY_COM2_TRANSMIT_SELECT, 0},
      {KEY_COM_RECEIVE_ALL_SET, 1},     {KEY_RADIO_VOR2_IDENT_SET, 1},    {KEY_RADIO_ADF2_IDENT_SET, 1},
      {KEY_MARKER_SOUND_SET, 0},        {KEY_AVIONICS_MASTER_SET, 1},
  };
  for (auto [e, v] : settings) event(*saved, e, v);
  EXPECT_EQ(saved->SaveModuleSimState(nullptr, 0), 1);
  const std::string text = read_flight();
  for (const char* line : {"[Avionics.0]", "Comm1Active=123.025", "Comm1Standby=136.500", "Comm2Active=118.500",
                           "Nav1Active=111.30", "Nav2Standby=117.95", "OBS1=360", "OBS2=275", "Transponder=1200",
                           "DMESelected=2", "ComTransmit=2", "AvionicsSwitch="})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  saved.reset();

  auto loaded = fresh();
  event(*loaded, KEY_VOR1_SET, 45);
  event(*loaded, KEY_AVIONICS_MASTER_SET, 0);
  radio_flight_load(nullptr, loaded.get(), 0);
  const struct {
    int id, unit, index;
    double value;
  } reads[] = {
      {SIMVAR_COM_ACTIVE_FREQUENCY, kHz, 1, 123025000},  {SIMVAR_COM_STANDBY_FREQUENCY, kHz, 1, 136500000},
      {SIMVAR_COM_ACTIVE_FREQUENCY, kHz, 2, 118500000},  {SIMVAR_NAV_ACTIVE_FREQUENCY, kHz, 1, 111300000},
      {SIMVAR_NAV_STANDBY_FREQUENCY, kHz, 2, 117950000}, {SIMVAR_NAV_OBS, kDegrees, 1, 0},
      {SIMVAR_NAV_OBS, kDegrees, 2, 275},                {SIMVAR_TRANSPONDER_CODE, kBco16, 1, 0x1200},
      {SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 1, 345500},     {SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 2, 1799900},
      {SIMVAR_SELECTED_DME, kNumber, 0, 2},              {SIMVAR_COM_TRANSMIT, kBool, 2, 1},
      {SIMVAR_COM_RECEIVE_ALL, kBool, 0, 1},             {SIMVAR_NAV_SOUND, kBool, 2, 1},
      {SIMVAR_ADF_SOUND, kBool, 2, 1},                   {SIMVAR_MARKER_SOUND, kBool, 0, 0},
      {SIMVAR_AVIONICS_MASTER_SWITCH, kBool, 1, 1},
  };
  for (const auto& r : reads) EXPECT_EQ(var(*loaded, r.id, r.unit, r.index), r.value) << r.id << ":" << r.index;
  expect_reports({});
}

TEST_F(RadioFlightTest, BadValuesAreReportedAndSkippedAndTheRestLoads) {
  const struct {
    const char* line;
    int id, unit, index;
    double value;
    const char* report;
  } cases[] = {
      {"DMESelected=5", SIMVAR_SELECTED_DME, kNumber, 0, 1, nullptr},
      {"ADFActive=1800.0", SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 1, 890000, "ADF_LIMIT_KHZ_HIGH"},
      {"ADFActive=1799.9", SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 1, 1799900, nullptr},
      {"ADFActive=nan", SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 1, 890000, "ADF_LIMIT_KHZ_HIGH"},
      {"Comm1Active=137.000", SIMVAR_COM_ACTIVE_FREQUENCY, kHz, 1, 124850000, "Bad COM frequency from flight file"},
      {"Comm1Active=136.975", SIMVAR_COM_ACTIVE_FREQUENCY, kHz, 1, 136975000, nullptr},
      {"Nav1Active=118.00", SIMVAR_NAV_ACTIVE_FREQUENCY, kHz, 1, 110500000, "Bad NAV frequency from flight file"},
      {"Transponder=1280", SIMVAR_TRANSPONDER_CODE, kBco16, 1, 0x1234, "g_bcd16Frequency"},
      {"OBS1=400", SIMVAR_NAV_OBS, kDegrees, 1, 0, "Bad OBS1 value from flight"},
      {"OBS1=-1", SIMVAR_NAV_OBS, kDegrees, 1, 0, "Bad OBS1 value from flight"},
      {"ComTransmit=7", SIMVAR_COM_TRANSMIT, kBool, 1, 1, nullptr},
  };
  for (const auto& c : cases) {
    write_flight(std::string("[Avionics.0]\n") + c.line + "\nAvionicsSwitch=1\n");
    auto sim = fresh();
    radio_flight_load(nullptr, sim.get(), 0);
    EXPECT_EQ(var(*sim, c.id, c.unit, c.index), c.value) << c.line;
    EXPECT_EQ(var(*sim, SIMVAR_AVIONICS_MASTER_SWITCH, kBool), 1) << c.line;
    expect_reports(c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
  }
}

TEST_F(RadioFlightTest, AvionicsSwitchFallsBackToTheSystemsSections) {
  const struct {
    const char* flight;
    int master, dme;
  } cases[] = {
      {"[Avionics.0]\nDMESelected=1\n[Systems]\nAvionicsSwitch=1\n[Avionics]\nDMESelected=2\n", 1, 1},
      {"[Avionics.0]\n[Systems.0]\nAvionicsSwitch=1\n[Systems]\nAvionicsSwitch=0\n", 1, 1},
      {"[Avionics.0]\nDMESelected=1\n[Avionics]\nDMESelected=2\nAvionicsSwitch=1\n", 1, 2},
      {"[Avionics.0]\nDMESelected=2\n", 0, 2},
  };
  for (const auto& c : cases) {
    write_flight(c.flight);
    auto sim = fresh();
    event(*sim, KEY_AVIONICS_MASTER_SET, 0);
    radio_flight_load(nullptr, sim.get(), 0);
    EXPECT_EQ(var(*sim, SIMVAR_AVIONICS_MASTER_SWITCH, kBool), c.master) << c.flight;
    EXPECT_EQ(var(*sim, SIMVAR_SELECTED_DME, kNumber, 0), c.dme) << c.flight;
  }
  EXPECT_EQ(radio_flight_load_items(nullptr, nullptr, "Avionics"), -1);
  radio_flight_save(nullptr, nullptr, 0);
  expect_reports({"Radio system flight load call without an Sim", "Radio system flight save call without an Sim"});
}

}  // namespace
}  // namespace sim1_test
