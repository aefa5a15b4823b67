#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/src/controls/eventids.h"
#include "core/src/sim1/common/radiosystem.h"
#include "tests/core/src/sim1/common/radio_fixture.h"

namespace sim1_test {
namespace {

constexpr int kMeters = 0;
constexpr int kNumber = 50;
constexpr int kDegrees = 65;
constexpr int kHz = 137;
constexpr int kBool = 143;
constexpr int kBco16 = 144;
constexpr int kFlags = 146;

// Metres north and east of (0, 0) as degrees.
double north(double m) { return m / 111130.55555555556; }
double east(double m) { return m / 111319.44444444444; }

using RadioReceiversTest = RadioFixture;

TEST_F(RadioReceiversTest, KnobsAndSetEventsTuneInTheirBands) {
  const struct {
    std::uint32_t setEvent, setValue, event, value;
    int variable, unit;
    double expected;
    const char* report;
  } cases[] = {
      {KEY_NAV1_RADIO_SET, 0x1795, KEY_NAV1_RADIO_FRACT_INC, 0, SIMVAR_NAV_ACTIVE_FREQUENCY, kHz, 117000000, nullptr},
      {KEY_NAV1_RADIO_SET, 0x1795, KEY_NAV1_RADIO_FRACT_INC_CARRY, 0, SIMVAR_NAV_ACTIVE_FREQUENCY, kHz, 108000000, nullptr},
      {KEY_NAV1_RADIO_SET, 0x0850, KEY_NAV1_RADIO_WHOLE_DEC, 0, SIMVAR_NAV_ACTIVE_FREQUENCY, kHz, 117500000, nullptr},
      {KEY_NAV1_RADIO_SET, 0x1000, KEY_NAV1_RADIO_FRACT_DEC, 0, SIMVAR_NAV_ACTIVE_FREQUENCY, kHz, 110950000, nullptr},
      {KEY_NAV1_RADIO_SET, 0x1000, KEY_NAV1_RADIO_SET, 0x1800, SIMVAR_NAV_ACTIVE_FREQUENCY, kHz, 110000000,
       "Set NAV frequency must be 108.000 to 117.950Mhz"},
      // A digit past 9 sets 117.93 MHz, off the channels: the knob may not
      // step it out of the band.
      {KEY_NAV1_RADIO_SET, 0x178D, KEY_NAV1_RADIO_FRACT_INC, 0, SIMVAR_NAV_ACTIVE_FREQUENCY, kHz, 117930000,
       "NAV frequency left its band"},
      {KEY_VOR1_SET, 10, KEY_VOR1_SET, 360, SIMVAR_NAV_OBS, kDegrees, 0, nullptr},
      {KEY_VOR1_SET, 10, KEY_VOR1_SET, 361, SIMVAR_NAV_OBS, kDegrees, 10, "Bad OBS set value"},
      {KEY_VOR1_SET, 359, KEY_VOR1_OBI_INC, 0, SIMVAR_NAV_OBS, kDegrees, 360, nullptr},
      {KEY_VOR1_SET, 360, KEY_VOR1_OBI_INC, 0, SIMVAR_NAV_OBS, kDegrees, 1, nullptr},
      {KEY_VOR1_SET, 5, KEY_VOR1_OBI_FAST_DEC, 0, SIMVAR_NAV_OBS, kDegrees, 355, nullptr},
      {KEY_COM_RADIO_SET, 0x3697, KEY_COM_RADIO_FRACT_INC, 0, SIMVAR_COM_ACTIVE_FREQUENCY, kHz, 136000000, nullptr},
      {KEY_COM_RADIO_SET, 0x3697, KEY_COM_RADIO_FRACT_INC_CARRY, 0, SIMVAR_COM_ACTIVE_FREQUENCY, kHz, 118000000, nullptr},
      {KEY_COM_RADIO_SET, 0x1850, KEY_COM_RADIO_WHOLE_DEC, 0, SIMVAR_COM_ACTIVE_FREQUENCY, kHz, 136500000, nullptr},
      {KEY_COM_RADIO_SET, 0x2100, KEY_COM_RADIO_FRACT_DEC, 0, SIMVAR_COM_ACTIVE_FREQUENCY, kHz, 121975000, nullptr},
      {KEY_COM_RADIO_SET, 0x2100, KEY_COM_RADIO_SET, 0x1852, SIMVAR_COM_ACTIVE_FREQUENCY, kHz, 118525000, nullptr},
      {KEY_COM_RADIO_SET, 0x2100, KEY_COM_RADIO_SET, 0x3700, SIMVAR_COM_ACTIVE_FREQUENCY, kHz, 121000000,
       "Set COM frequency must be 118.000 to 136.9??Mhz"},
      {KEY_COM_RADIO_SET, 0x2100, KEY_COM_RADIO_SET, 0x12302, SIMVAR_COM_ACTIVE_FREQUENCY, kHz, 123025000,
       "Radio set not passed BCD16"},
      {KEY_XPNDR_SET, 0x7777, KEY_XPNDR_INC_CARRY, 0, SIMVAR_TRANSPONDER_CODE, kBco16, 0x0000, nullptr},
      {KEY_XPNDR_SET, 0x0100, KEY_XPNDR_DEC_CARRY, 0, SIMVAR_TRANSPONDER_CODE, kBco16, 0x0077, nullptr},
      {KEY_XPNDR_SET, 0x0000, KEY_XPNDR_DEC_CARRY, 0, SIMVAR_TRANSPONDER_CODE, kBco16, 0x7777, nullptr},
      {KEY_XPNDR_SET, 0x1207, KEY_XPNDR_1_INC, 0, SIMVAR_TRANSPONDER_CODE, kBco16, 0x1200, nullptr},
      {KEY_XPNDR_SET, 0x1200, KEY_XPNDR_10_DEC, 0, SIMVAR_TRANSPONDER_CODE, kBco16, 0x1270, nullptr},
      {KEY_XPNDR_SET, 0x1200, KEY_XPNDR_SET, 0x1280, SIMVAR_TRANSPONDER_CODE, kBco16, 0x1200,
       "Invalid BCO passed to set the transponder"},
      {KEY_ADF_COMPLETE_SET, 0x17500000, KEY_ADF_100_INC, 0, SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 150000, nullptr},
      {KEY_ADF_COMPLETE_SET, 0x02000000, KEY_ADF_1_DEC, 0, SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 209000, nullptr},
      {KEY_ADF_COMPLETE_SET, 0x03490000, KEY_ADF_1_INC, 0, SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 340000, nullptr},
      {KEY_ADF_COMPLETE_SET, 0x03950000, KEY_ADF_10_INC, 0, SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 305000, nullptr},
      {KEY_ADF_COMPLETE_SET, 0x01500000, KEY_ADF_100_DEC, 0, SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 1750000, nullptr},
      {KEY_ADF_COMPLETE_SET, 0x03440000, KEY_ADF1_RADIO_TENTHS_DEC, 0, SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 344900, nullptr},
      {KEY_ADF_COMPLETE_SET, 0x12345000, KEY_ADF_SET, 0x0345, SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 1345500, nullptr},
      {KEY_ADF_COMPLETE_SET, 0x03450000, KEY_ADF_HIGHRANGE_SET, 0x0345, SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 1034500, nullptr},
      {KEY_ADF_COMPLETE_SET, 0x03450000, KEY_ADF_LOWRANGE_SET, 0x0345, SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 345000, nullptr},
      {KEY_ADF_COMPLETE_SET, 0x03450000, KEY_ADF_EXTENDED_SET, 0x105, SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 1345500, nullptr},
      {KEY_ADF_COMPLETE_SET, 0x03450000, KEY_ADF_EXTENDED_SET, 0xFFFFFF05, SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 345000,
       "ADF frequency out of range"},
      {KEY_ADF_COMPLETE_SET, 0x03450000, KEY_ADF_COMPLETE_SET, 0x18000000, SIMVAR_ADF_ACTIVE_FREQUENCY, kHz, 345000,
       "ADF frequency out of range"},
      {KEY_ADF_COMPLETE_SET, 0x13455000, KEY_ADF1_RADIO_SWAP, 0, SIMVAR_ADF_STANDBY_FREQUENCY, kHz, 1345500, nullptr},
      {KEY_ADF_COMPLETE_SET, 0x13455000, KEY_ADF_1_INC, 0, SIMVAR_ADF_FREQUENCY, 141, 0x346, nullptr},
      {KEY_ADF_COMPLETE_SET, 0x13455000, KEY_ADF_1_INC, 0, SIMVAR_ADF_EXT_FREQUENCY, 141, 0x105, nullptr},
  };
  auto sim = aircraft();
  for (const auto& c : cases) {
    event(*sim, c.setEvent, c.setValue);
    event(*sim, c.event, c.value);
    EXPECT_EQ(var(*sim, c.variable, c.unit), c.expected) << std::hex << c.event << " " << c.setValue;
    expect_reports(c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
  }
}

TEST_F(RadioReceiversTest, KnobsTurnTheStandbyWhenFittedAndNeedPowerButSetsDoNot) {
  auto sim = aircraft("Nav.1=1,1\nCom.1=1,1\n");
  event(*sim, KEY_NAV1_RADIO_SET, 0x1000);
  event(*sim, KEY_NAV1_STBY_SET, 0x1000);
  event(*sim, KEY_NAV1_RADIO_WHOLE_INC);
  EXPECT_EQ(var(*sim, SIMVAR_NAV_ACTIVE_FREQUENCY, kHz), 110000000);
  EXPECT_EQ(var(*sim, SIMVAR_NAV_STANDBY_FREQUENCY, kHz), 111000000);
  event(*sim, KEY_AVIONICS_MASTER_SET, 0);
  sim->radios().m_afCircuit[0] = -1;
  event(*sim, KEY_NAV1_RADIO_SWAP);
  event(*sim, KEY_COM_RADIO_WHOLE_INC);
  event(*sim, KEY_COM_RADIO_SET, 0x2000);
  EXPECT_EQ(var(*sim, SIMVAR_NAV_ACTIVE_FREQUENCY, kHz), 110000000) << "no power: no swap";
  EXPECT_EQ(var(*sim, SIMVAR_COM_STANDBY_FREQUENCY, kHz), 124850000);
  EXPECT_EQ(var(*sim, SIMVAR_COM_ACTIVE_FREQUENCY, kHz), 120000000) << "sets need no power";
  expect_reports({});
}

// A VOR, localizer or NDB on a frequency, with what the test sets.
TSmartPtr<FacilityVor> vor(double lat, double lon, double alt, std::int32_t type, float range, std::uint32_t flags,
                           std::uint32_t frequency = 113000000) {
  TSmartPtr<FacilityVor> v = new FacilityVor;
  v->position = v->dmePosition = v->glideSlopePosition = {lat, lon, alt};
  v->type = type;
  v->range = range;
  v->flags = flags;
  v->frequency = frequency;
  v->localizerWidth = 5;
  v->glideSlopeAngle = 3;
  std::snprintf(v->ident, sizeof v->ident, "V%d", static_cast<int>(type));
  std::snprintf(v->name, sizeof v->name, "Station %d", static_cast<int>(type));
  return v;
}

class NavReception : public RadioFixture {
 protected:
  // NAV 1 on 113.00 MHz, its search answered with these stations, then
  // evaluated where the aircraft stands.
  void receive(RadioSim& sim, std::vector<TSmartPtr<FacilityVor>> stations) {
    event(sim, KEY_RADIO_RESET_STATION_LISTS);
    event(sim, KEY_NAV1_RADIO_SET, 0x1300);
    var(sim, SIMVAR_NAV_CDI, kNumber);
    tick(sim, 6);
    var(sim, SIMVAR_NAV_CDI, kNumber);
    auto& nav = sim.receiver<RECEIVER_NAV>(2, 1);
    ASSERT_NE(nav.m_uPendingRequest, 0u);
    answer(nav.m_uPendingRequest, std::move(stations));
    tick(sim, 2);
  }
};

TEST_F(NavReception, VorToFromFollowsTheRadialErrorAndIsOffOverhead) {
  auto sim = aircraft();
  sim->place(0, east(20000), 1000);
  receive(*sim, {vor(0, 0, 0, 1, 100000, FACILITY_VOR_FLAG_COURSE | FACILITY_VOR_FLAG_DME)});
  const struct {
    std::uint32_t obs;
    double lat, lon, alt;
    int toFrom;
    bool signal;
  } cases[] = {
      {180, 0, east(20000), 1000, 0, true},  // radial error exactly 90
      {90, 0, east(20000), 1000, 2, true},  {270, 0, east(20000), 1000, 1, true},
      {0, 0, east(20000), 1000, 0, true},   // exactly -90
      {270, 0, east(300), 3000, 0, false},  // overhead
      {270, 0, 0, 3000, 0, false},          // no distance at all: not received
  };
  for (const auto& c : cases) {
    event(*sim, KEY_VOR1_SET, c.obs);
    sim->place(c.lat, c.lon, c.alt);
    tick(*sim, 2);
    EXPECT_EQ(var(*sim, SIMVAR_NAV_TOFROM, kBool), c.toFrom) << c.obs << " " << c.lon;
    EXPECT_EQ(var(*sim, SIMVAR_NAV_SIGNAL, kNumber) != 0, c.signal) << c.obs << " " << c.lon;
  }
  EXPECT_EQ(var(*sim, SIMVAR_NAV_HAS_NAV, kFlags), 0);
  sim->place(0, east(20000), 1000);
  tick(*sim, 2);
  EXPECT_EQ(var(*sim, SIMVAR_NAV_HAS_NAV, kFlags), -1);
  EXPECT_NEAR(var(*sim, SIMVAR_NAV_RADIAL, kDegrees), 90, 1e-4);
  char ident[8] = "";
  EXPECT_EQ(sim->VarGet(SIMVAR_NAV_IDENT, ident, sizeof ident, 1), 0);
  EXPECT_STREQ(ident, "V1");
  expect_reports({});
}

TEST_F(NavReception, ALocalizerFromBelowIsNotReceivedButItsDmeIs) {
  auto sim = aircraft();
  sim->place(-north(3000), 0, 50);
  receive(*sim, {vor(0, 0, 100, FACILITY_VOR_TYPE_LOCALIZER, 50000,
                     FACILITY_VOR_FLAG_COURSE | FACILITY_VOR_FLAG_DME | FACILITY_VOR_FLAG_DME_AT_COURSE)});
  EXPECT_EQ(var(*sim, SIMVAR_NAV_HAS_LOCALIZER, kFlags), 0);
  EXPECT_NEAR(var(*sim, SIMVAR_NAV_DME, kMeters), 3000.4, 0.5);
  sim->place(-north(3000), 0, 300);
  tick(*sim, 2);
  EXPECT_EQ(var(*sim, SIMVAR_NAV_HAS_LOCALIZER, kFlags), 1);
  EXPECT_EQ(var(*sim, SIMVAR_NAV_CDI, kNumber), 0);
  EXPECT_EQ(var(*sim, SIMVAR_NAV_TOFROM, kBool), 1);
  expect_reports({});
}

TEST_F(NavReception, TwoLocalizersOnOneFrequencyChooseTheFartherAndThreeTheFirst) {
  auto sim = aircraft();
  auto near = vor(north(5000), 0, 0, FACILITY_VOR_TYPE_LOCALIZER, 50000, 1);
  auto far = vor(north(10000), 0, 0, FACILITY_VOR_TYPE_LOCALIZER, 50000, 1);
  auto beyond = vor(north(60000), 0, 0, FACILITY_VOR_TYPE_LOCALIZER, 50000, 1);
  auto other = vor(north(1000), 0, 0, FACILITY_VOR_TYPE_LOCALIZER, 50000, 1, 110300000);
  receive(*sim, {near, other, far, beyond});
  EXPECT_EQ(sim->receiver<RECEIVER_NAV>(2, 1).m_spStation.Get(), far.Get());
  receive(*sim, {far, near, near});
  EXPECT_EQ(sim->receiver<RECEIVER_NAV>(2, 1).m_spStation.Get(), far.Get());
  expect_reports({"Auto ILS selection with more than 2 stations"});
}

TEST_F(NavReception, BadStationsAreNotReceived) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    float range;
    double lat;
    std::int32_t type;
  } cases[] = {{0, north(20000), 1},  {-5, north(20000), 1}, {0, -north(3000), FACILITY_VOR_TYPE_LOCALIZER},
               {100000, nan, 1},      {100000, nan, FACILITY_VOR_TYPE_LOCALIZER}};
  for (const auto& c : cases) {
    auto sim = aircraft();
    sim->place(0, 0, 300);
    receive(*sim, {vor(c.lat, 0, 0, c.type, c.range, FACILITY_VOR_FLAG_COURSE | FACILITY_VOR_FLAG_DME)});
    EXPECT_EQ(var(*sim, SIMVAR_NAV_SIGNAL, kNumber), 0) << c.range << " " << c.lat;
    EXPECT_EQ(var(*sim, SIMVAR_NAV_DME, kMeters), -1) << c.range << " " << c.lat;
    sim.reset();
    radio_saved_state_free();
  }
  expect_reports({});
}

TEST_F(NavReception, ASwapHoldsReceptionOffForASecond) {
  auto sim = aircraft("Nav.1=1,1\n");
  event(*sim, KEY_NAV1_STBY_SET, 0x1300);
  sim->place(0, east(20000), 1000);
  receive(*sim, {vor(0, 0, 0, 1, 100000, FACILITY_VOR_FLAG_COURSE)});
  ASSERT_EQ(var(*sim, SIMVAR_NAV_HAS_NAV, kFlags), -1);
  event(*sim, KEY_NAV1_STBY_SET, 0x1000);
  event(*sim, KEY_NAV1_RADIO_SWAP);
  EXPECT_EQ(var(*sim, SIMVAR_NAV_HAS_NAV, kFlags), 0);
  EXPECT_EQ(sim->receiver<RECEIVER_NAV>(2, 1).m_nRetuneHoldOff, 6);
  auto vor_searches = [] {
    int n = 0;
    for (const Search& s : searches()) n += s.type == FACILITY_TYPE_VOR;
    return n;
  };
  const int before = vor_searches();
  for (int i = 0; i < 5; ++i) {
    tick(*sim);
    EXPECT_EQ(var(*sim, SIMVAR_NAV_HAS_NAV, kFlags), 0) << i;
  }
  EXPECT_EQ(vor_searches(), before);
  tick(*sim);
  var(*sim, SIMVAR_NAV_HAS_NAV, kFlags);
  EXPECT_EQ(vor_searches(), before + 1) << "searches again after the hold-off";
  expect_reports({});
}

TEST_F(RadioReceiversTest, AnNdbIsReceivedWithinItsRange) {
  auto sim = aircraft();
  TSmartPtr<FacilityNdb> ndb = new FacilityNdb;
  ndb->frequency = 345000;
  ndb->range = 50000;
  std::snprintf(ndb->ident, sizeof ndb->ident, "NDB");
  const struct {
    double north;
    float range;
    double radial;
  } cases[] = {{-60000, 50000, 90}, {-40000, 50000, 0}, {-40000, 0, 90}, {0, 50000, 90}};
  event(*sim, KEY_ADF_COMPLETE_SET, 0x03450000);
  EXPECT_EQ(var(*sim, SIMVAR_ADF_RADIAL, kDegrees), 90) << "no NDB";
  tick(*sim, 7);
  var(*sim, SIMVAR_ADF_SIGNAL, kNumber);
  auto& adf = sim->receiver<RECEIVER_ADF>(3, 1);
  ASSERT_NE(adf.m_uPendingRequest, 0u);
  answer<FacilityNdb>(adf.m_uPendingRequest, {ndb});
  EXPECT_EQ(adf.m_spStation.Get(), ndb.Get());
  for (const auto& c : cases) {
    ndb->range = c.range;
    sim->place(north(c.north), 0, 1000);
    tick(*sim, 7);
    EXPECT_EQ(var(*sim, SIMVAR_ADF_SIGNAL, kNumber) >= 256, c.radial != 90) << c.north << " " << c.range;
    tick(*sim, 7);
    EXPECT_NEAR(var(*sim, SIMVAR_ADF_RADIAL, kDegrees), c.radial, 1e-3) << c.north << " " << c.range;
  }
  expect_reports({});
}

TEST_F(RadioReceiversTest, MarkerBeamsAreWiderAcrossTheCourseThanAlongIt) {
  FacilityMarker marker;
  marker.heading = 0;
  const struct {
    double north, east, alt;
    int in;
  } cases[] = {
      {470, 0, 500, 1}, {490, 0, 500, 0}, {0, 870, 500, 1}, {0, 880, 500, 0}, {50, 0, 50, 1},
      {0, 0, -10, 0},   {0, 950, 3000, 0}, {-470, 0, 500, 1},
  };
  for (const auto& c : cases) {
    const LLAF64 at{north(c.north), east(c.east), c.alt};
    EXPECT_EQ(RECEIVER_MARKER::in_beam(&at, &marker), c.in) << c.north << " " << c.east;
  }
  EXPECT_EQ(RECEIVER_MARKER::in_beam(nullptr, &marker), 0);
}

TEST_F(RadioReceiversTest, TheNearestMarkerOfEachKindIsUsed) {
  auto sim = aircraft();
  auto make = [](double n, std::int32_t kind) {
    TSmartPtr<FacilityMarker> m = new FacilityMarker;
    m->position = {north(n), 0, 0};
    m->kind = kind;
    return m;
  };
  auto outerFar = make(2000, 2), outerNear = make(1000, 2), middle = make(300, 1), tooFar = make(4500, 0);
  auto odd = make(100, 3), bad = make(100, 9);
  sim->place(0, 0, 200);
  event(*sim, KEY_RADIO_RESET_STATION_LISTS);
  EXPECT_EQ(var(*sim, SIMVAR_MARKER_BEACON_STATE, kBool, 0), 0);
  auto& marker = sim->receiver<RECEIVER_MARKER>(5, 0);
  ASSERT_NE(marker.m_uPendingRequest, 0u);
  answer<FacilityMarker>(marker.m_uPendingRequest, {outerFar, middle, outerNear, tooFar, odd, bad});
  EXPECT_EQ(marker.m_spOuter.Get(), outerNear.Get());
  EXPECT_EQ(marker.m_spMiddle.Get(), middle.Get());
  EXPECT_EQ(marker.m_spInner.Get(), nullptr);
  expect_reports({"Bad Marker Type"});
  sim->place(north(300), 0, 200);
  EXPECT_EQ(var(*sim, SIMVAR_MARKER_BEACON_STATE, kBool, 0), 2);
  EXPECT_EQ(var(*sim, SIMVAR_MIDDLE_MARKER, kBool, 0), 1);
  LATLONALT where{};
  EXPECT_EQ(sim->VarGet(SIMVAR_MIDDLE_MARKER_LATLONALT, &where, 0), 0);
  expect_reports({});
}

TEST_F(RadioReceiversTest, UsersComChangesAreAnnounced) {
  using Calls = std::vector<std::pair<DWORD, std::uint32_t>>;
  auto sim = aircraft("Com.2=1\n");
  const struct {
    std::uint32_t event, value;
    Calls calls;
  } steps[] = {
      {KEY_COM_RADIO_SET, 0x2000, {{1, 120000000}}},
      {KEY_COM_STBY_RADIO_SET, 0x2000, {{2, 120000000}}},
      {KEY_COM_STBY_RADIO_SWAP, 0, {}},
      {KEY_COM_STBY_RADIO_SET, 0x2100, {{2, 120000000}}},
      {KEY_COM_STBY_RADIO_SWAP, 0, {{1, 121000000}, {2, 121000000}}},
      {KEY_COM2_RADIO_SET, 0x1850, {{3, 118500000}}},
      {KEY_COM2_STBY_RADIO_SET, 0x1852, {{4, 118500000}}},
      {KEY_COM_RADIO_FRACT_INC, 0, {{1, 121025000}}},
      {KEY_COM1_TRANSMIT_SELECT, 0, {}},
      {KEY_COM2_TRANSMIT_SELECT, 0, {{6, 1}, {5, 0}}},
      {KEY_COM1_TRANSMIT_SELECT, 0, {{5, 1}, {6, 0}}},
      {KEY_COM_RECEIVE_ALL_TOGGLE, 0, {{7, 1}}},
      {KEY_COM_RECEIVE_ALL_SET, 5, {}},
      {KEY_COM_RECEIVE_ALL_SET, 0, {{7, 0}}},
  };
  for (const auto& s : steps) {
    announcements().clear();
    event(*sim, s.event, s.value);
    EXPECT_EQ(announcements(), s.calls) << std::hex << s.event;
  }
  // Status: at once, then every 13th tick; power off reads 2.
  announcements().clear();
  tick(*sim);
  EXPECT_EQ(announcements(), (Calls{{9, 0}, {8, 0}}));
  event(*sim, KEY_AVIONICS_MASTER_SET, 0);
  announcements().clear();
  tick(*sim, 12);
  EXPECT_TRUE(announcements().empty());
  tick(*sim);
  EXPECT_EQ(announcements(), (Calls{{9, 2}, {8, 2}}));
  EXPECT_EQ(var(*sim, SIMVAR_COM_STATUS, kBool), 2);
  // Another object's radios say nothing.
  sim.reset();
  radio_saved_state_free();
  auto other = aircraft("", 0);
  announcements().clear();
  event(*other, KEY_COM_RADIO_SET, 0x2000);
  event(*other, KEY_COM2_TRANSMIT_SELECT);
  EXPECT_TRUE(announcements().empty());
  expect_reports({});
}

TEST_F(RadioReceiversTest, AudioPanelKeysIdentsAndMarkerTones) {
  struct Sound final : ISimSound, SoundTriggerSystem {
    SoundTriggerSystem* GetTriggerSystem() override { return this; }
    int ProcessEvent(int event, void* data) override {
      if (event == RADIO_SOUND_MARKER) tones.push_back(*static_cast<int*>(data));
      if (event == RADIO_SOUND_MORSE) {
        auto* slot = static_cast<RADIO_IDENT_SLOT*>(data);
        idents.push_back(std::to_string(slot->id) + (slot->on ? "+" : "-"));
      }
      return 0;
    }
    std::vector<int> tones;
    std::vector<std::string> idents;
  } sound;
  m_container.sound = &sound;
  auto sim = aircraft("Audio.1=0\n");
  // Without a panel every received ident sounds; here nothing is received.
  auto& panel = sim->receiver<RECEIVER_AUDIO_PANEL>(6, 0);
  sim->receiver<RECEIVER_MARKER>(5, 0).m_bOuter = 1;
  sim->receiver<RECEIVER_MARKER>(5, 0).m_EvalPosition = {};
  sim->place(0, 0, 0);
  tick(*sim, 5);
  EXPECT_TRUE(sound.tones.empty());
  tick(*sim);
  EXPECT_EQ(sound.tones, std::vector<int>{0}) << "the outer marker's tone";
  EXPECT_EQ(sound.idents, (std::vector<std::string>{"0-", "2-", "1-", "3-", "4-", "5-"}));
  EXPECT_EQ(panel.m_Slots[4].ident, sim->receiver<RECEIVER_ADF>(3, 1).m_szIdent);
  EXPECT_EQ(panel.m_Slots[2].ident, sim->receiver<RECEIVER_NAV>(2, 1).m_szIdent);
  // DME SOUND with the selected-DME ident on is 1 for every index.
  event(*sim, KEY_RADIO_SELECTED_DME_IDENT_ENABLE);
  for (int index : {0, 1, 2, 3}) EXPECT_EQ(var(*sim, SIMVAR_DME_SOUND, kBool, index), 1);
  event(*sim, KEY_MARKER_SOUND_TOGGLE);
  EXPECT_EQ(var(*sim, SIMVAR_MARKER_SOUND, kBool, 0), 0);
  event(*sim, KEY_MARKER_SOUND_SET, 1);
  EXPECT_EQ(var(*sim, SIMVAR_MARKER_SOUND, kBool, 0), 1);
  m_container.sound = nullptr;
  expect_reports({});
}

}  // namespace
}  // namespace sim1_test
