#include "core/src/shell/settingsfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/api/config/config.h"
#include "core/src/atc/atcoptions_iface.h"
#include "core/src/containers/labelsettings_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/shell/envvars.h"
#include "core/src/shell/globalsettings_iface.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "tests/support/sim_double.h"
#include "core/src/sound/soundsettings_iface.h"
#include "tests/core/src/shell/shell_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_test::ReportCapture;

// A user simulation that keeps what it is given.
class RecordingSim : public ozv_test::SimDouble {
 public:
  int VarGet(int, int, double* value, int) override {
    *value = 0;
    return 0;
  }
  int VarSet(int id, const void* record, int) override {
    ++sets;
    lastId = id;
    std::memcpy(&realism, record, sizeof realism);
    return 0;
  }
  int sets = 0;
  int lastId = 0;
  REALISM_VARS realism{};
};

RecordingSim* g_sim = nullptr;
std::vector<SOUND_SETTINGS> g_soundSets;

class SettingsFileTest : public ozv_test::SettingsFixture {
  TScopedServices<Sim1Services> m_sim1Services{g_Sim1Services, {}};
  TScopedServices<SoundServices> m_soundServices{g_SoundServices, {}};

 protected:
  void SetUp() override {
    ozv_test::SettingsFixture::SetUp();
    g_sim = &sim;
    g_Sim1Services.UserSimGet = [] { return static_cast<ISim*>(g_sim); };
    g_soundSets.clear();
    g_SoundServices.SoundSettingsSet = [](const SOUND_SETTINGS* s) { g_soundSets.push_back(*s); };
    g_pAtcServerOptions = &atc;
  }
  void TearDown() override {
    g_pAtcServerOptions = nullptr;
    ozv_test::SettingsFixture::TearDown();
  }
  RecordingSim sim;
  ATC_SERVER_OPTIONS atc{};
};

TEST_F(SettingsFileTest, ReadsTheFixtureWithThePartsCorrections) {
  write_settings(
      "[AContain]\nLabelDelay=50\nLabelColor=0\nShowLabelTailNumber=1\nShowLabelModel=0\n"
      "[SOUND]\nSOUND_QUALITY=0\nSOUND_LOD=0\n"
      "[REALISM]\nPFactor=0.5\n"
      "[INTERNATIONAL]\nMEASURE=2\nASLAT=3\n"
      "[USERINTERFACE]\nSITUATION=Flights\\\\last.flt\n");
  ReportCapture reports;
  EXPECT_EQ(ini_read(), 0);
  EXPECT_EQ(g_LabelSettings.labelDelay, 100u);
  EXPECT_EQ(g_LabelSettings.uLabelColor, 0xFFFF0000u);
  EXPECT_EQ(g_LabelSettings.partFlags, 0x81Bu ^ LABEL_MODEL ^ LABEL_TAIL_NUMBER);
  EXPECT_EQ(g_GlobalRealism.AutoCoord, 0);
  EXPECT_EQ(g_GlobalRealism.PFactor, 0.5);
  EXPECT_EQ(g_GlobalRealism.UnlimitedFuel, 1);
  ASSERT_FALSE(g_soundSets.empty());
  EXPECT_EQ(g_soundSets.back().quality, 3);
  EXPECT_EQ(g_soundSets.back().lod, 0);
  EXPECT_EQ(GlobalSettings.MEASURE, 2);
  EXPECT_EQ(g_UserSettings.aslat, 3);
  EXPECT_STREQ(g_UserSettings.situation, "Flights\\\\last.flt");
  EXPECT_EQ(sim.lastId, SIMVAR_STRUCT_REALISM_VARS);
  EXPECT_EQ(sim.realism.PFactor, 0.5);
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(SettingsFileTest, LabelDelayAndColourEdgeCases) {
  struct Case {
    const char* delay;
    const char* color;
    std::uint32_t wantDelay;
    std::uint32_t wantColor;
    int assertions;
  };
  // The colour before each read is the initial 0xFFFF0000.
  const Case cases[] = {
      {"50", "0", 100, 0xFFFF0000, 0},
      {"0", "00FF00FF", 100, 0x00FF00FF, 0},
      {"99", "0x12ab", 100, 0x12AB, 0},
      {"100", "ff", 100, 0xFF, 0},
      {"4000", "FFFFFFFF", 4000, 0xFFFFFFFF, 0},
      {"1000", "zz", 1000, 0xFFFF0000, 1},
      {"1000", "1FFFFFFFF", 1000, 0xFFFF0000, 1},
      {"1000", "99999999999999999999999", 1000, 0xFFFF0000, 1},
      {"1000", "-1", 1000, 0xFFFF0000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.delay) + " / " + c.color);
    g_LabelSettings = {1, 0, 0x81B, 1000, 0xFFFF0000};
    write_settings(std::string("[AContain]\nLabelDelay=") + c.delay + "\nLabelColor=" + c.color + "\n");
    ReportCapture reports;
    ini_read();
    EXPECT_EQ(g_LabelSettings.labelDelay, c.wantDelay);
    EXPECT_EQ(g_LabelSettings.uLabelColor, c.wantColor);
    EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "LabelColor"), c.assertions);
  }
}

TEST_F(SettingsFileTest, KeysThatComeBackOnWhenAbsent) {
  g_UserSettings.panelMasking = 0;
  g_UserSettings.panelStretching = 0;
  g_UserSettings.showOpeningScreen = 0;
  g_UserSettings.promptOnExit = 0;
  write_settings("[PANELS]\nUNITS_OF_MEASURE=1\n");
  ini_read();
  EXPECT_EQ(g_UserSettings.panelMasking, 1);
  EXPECT_EQ(g_UserSettings.panelStretching, 1);
  EXPECT_EQ(g_UserSettings.showOpeningScreen, 1);
  // An ordinary key keeps what it had.
  EXPECT_EQ(g_UserSettings.promptOnExit, 0);
  EXPECT_EQ(tooltip_units_getset(nullptr), TOOLTIP_UNITS_TYPE_METRIC);
}

TEST_F(SettingsFileTest, UnknownTooltipUnitsAreReportedAndKept) {
  write_settings("[PANELS]\nUNITS_OF_MEASURE=7\n");
  ReportCapture reports;
  ini_read();
  EXPECT_EQ(g_UserSettings.tooltipUnits, 7);
  EXPECT_GE(reports.assertions(), 1);
  g_UserSettings.tooltipUnits = 0;
}

TEST_F(SettingsFileTest, RealismKeysLandInTheirFields) {
  write_settings(
      "[REALISM]\nPFactor=1.25\nTorque=0.5\nGyroEffect=0.75\nCrashTolerance=2\nGeneral=0.1\n"
      "UnlimitedFuel=False\nAllowEngineDamage=TRUE\nTrueAirspeed=yes\nAutoCoord=1\nRealMixture=1\n"
      "StressDamage=1\nGEffect=1\nManualLights=1\nGyroDrift=0\nCrashWithDyn=1\nCrashDetection=1\n"
      "AutoTrim=1\nRandomFlightFailure=1\n");
  ini_read();
  const REALISM_VARS& r = g_GlobalRealism;
  EXPECT_EQ(r.PFactor, 1.25);
  EXPECT_EQ(r.Torque, 0.5);
  EXPECT_EQ(r.GyroEffect, 0.75);
  EXPECT_EQ(r.CrashTolerance, 2.0);
  EXPECT_EQ(r.General, 0.1);
  EXPECT_EQ(r.UnlimitedFuel, 0);
  EXPECT_EQ(r.AllowEngineDamage, 1);
  EXPECT_EQ(r.TrueAirspeed, 1);
  EXPECT_EQ(r.AutoCoord, 1);
  EXPECT_EQ(r.RealMixture, 1);
  EXPECT_EQ(r.StressDamage, 1);
  EXPECT_EQ(r.GEffect, 1);
  EXPECT_EQ(r.ManualLights, 1);
  EXPECT_EQ(r.GyroDrift, 0);
  EXPECT_EQ(r.CrashWithDyn, 1);
  EXPECT_EQ(r.CrashDetection, 1);
  EXPECT_EQ(r.reserved[0] | r.reserved[1] | r.reserved[2], 0);
  EXPECT_EQ(r.AutoTrim, 1);
  EXPECT_EQ(r.RandomFlightFailure, 1);
}

TEST_F(SettingsFileTest, WritesTheValuesBack) {
  write_settings(
      "[AContain]\nLabelDelay=50\nLabelColor=ff\nShowLabelHeading=1\n[SOUND]\nSOUND_QUALITY=0\n"
      "[REALISM]\nTorque=0.5\nAutoCoord=1\n[STARTUP]\nSTARTUP_DEMO=demo one\n");
  ini_read();
  ini_write();
  config_flush(nullptr);
  const std::string text = settings_text();
  EXPECT_NE(text.find("LabelColor=000000FF"), std::string::npos) << text;
  EXPECT_NE(text.find("LabelDelay=100"), std::string::npos);
  EXPECT_NE(text.find("ShowLabelHeading=1"), std::string::npos);
  EXPECT_NE(text.find("SOUND_QUALITY=3"), std::string::npos);
  EXPECT_NE(text.find("STARTUP_DEMO=demo one"), std::string::npos);
  EXPECT_NE(text.find("SHOW_OPENING_SCREEN=1"), std::string::npos);
  // Reading the written file again gives the same settings.
  const LABEL_SETTINGS labels = g_LabelSettings;
  const REALISM_VARS realism = g_GlobalRealism;
  g_LabelSettings = {0, 0, 0x800, 0, 0};  // bit 11 belongs to no key
  g_GlobalRealism = REALISM_VARS{};
  config_deinit();
  ini_read();
  EXPECT_EQ(std::memcmp(&labels, &g_LabelSettings, sizeof labels), 0);
  EXPECT_EQ(std::memcmp(&realism, &g_GlobalRealism, sizeof realism), 0);
}

TEST_F(SettingsFileTest, AutoCoordinationMessageTurnsItOffWithoutTheKey) {
  struct Case {
    const char* file;
    int want;
  };
  const Case cases[] = {
      {"[REALISM]\nTorque=1\n", 0},
      {"[OTHER]\nAutoCoord=1\n", 0},
      {"[REALISM]\nautocoord=1\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_settings(c.file);
    g_GlobalRealism.AutoCoord = 1;
    realism_chain_message_handler(340, nullptr);
    EXPECT_EQ(g_GlobalRealism.AutoCoord, 1);
    realism_chain_message_handler(CHAIN_MESSAGE_REALISM_AUTOCOORD, nullptr);
    EXPECT_EQ(g_GlobalRealism.AutoCoord, c.want);
  }
}

TEST_F(SettingsFileTest, NullRealismIsReportedAndTheSimulationStillGetsTheRecord) {
  ReportCapture reports;
  g_GlobalRealism.Torque = 3;
  SetGlobalRealism(nullptr);
  EXPECT_TRUE(reports.contains("pRealism"));
  EXPECT_EQ(sim.sets, 1);
  EXPECT_EQ(sim.realism.Torque, 3.0);
}

TEST_F(SettingsFileTest, AtcOptionsGoToTheServerAndItsVoice) {
  struct Voice : IAtcPilotVoice {
    std::int32_t GetPilotVoice() override { return value; }
    void SetPilotVoice(std::int32_t v) override { value = v; }
    std::int32_t value = 4;
  } voice;
  atc.pPilotVoice = &voice;
  write_settings("[ATC]\nUsePilotVoice=1\n");
  ini_read();
  EXPECT_EQ(atc.UsePilotVoice, 1);
  // The voice object's value is the default of a missing key.
  EXPECT_EQ(atc.PilotVoice, 4);
  write_settings("[ATC]\nPilotVoice=2\n");
  ini_read();
  EXPECT_EQ(voice.value, 2);
  atc.pPilotVoice = nullptr;

  g_pAtcServerOptions = nullptr;
  ReportCapture reports;
  ini_read();
  EXPECT_TRUE(reports.contains("m_pInstance"));
}

TEST_F(SettingsFileTest, AMissingFileGivesTheDefaults) {
  remove_settings();
  ReportCapture reports;
  ini_read();
  EXPECT_EQ(g_LabelSettings.labelDelay, 1000u);
  EXPECT_EQ(g_LabelSettings.partFlags, 0x81Bu);
  EXPECT_EQ(g_GlobalRealism.AutoCoord, 0);
  EXPECT_EQ(g_GlobalRealism.UnlimitedFuel, 1);
  EXPECT_EQ(reports.assertions(), 0);
}

}  // namespace

namespace {

TEST_F(SettingsFileTest, AutoRudderToggleFlipsAutoCoordinationAndAppliesIt) {
  g_GlobalRealism.AutoCoord = 1;
  realism_toggle_auto_coordination();
  EXPECT_EQ(g_GlobalRealism.AutoCoord, 0);
  EXPECT_EQ(sim.realism.AutoCoord, 0);
  realism_toggle_auto_coordination();
  EXPECT_EQ(sim.realism.AutoCoord, 1);
}

}  // namespace
