#include "core/src/sim1/common/simhelpers.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "core/src/api/text/languagestrings.h"
#include "core/src/containers/containers_services.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/simvartables.h"
#include "core/src/window/window_services.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"
#include "tests/support/settings_file.h"

namespace sim1_test {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;

class SimHelpersTest : public Sim1Test {
 protected:
  std::unique_ptr<ModuleSim> make(int isUser = 0, IZivAzotainer* container = nullptr) {
    auto sim = std::make_unique<ModuleSim>(container, "", isUser);
    sim->m_pBodyWorldTransform = new SmallPitchBankBodyWorldTransform(0.0f, 1.0f);
    return sim;
  }
  std::string read(const std::string& file, const char* section, const char* key) {
    purge_reader(file.c_str());
    char text[256] = "";
    configuration_string_get_private(section, key, text, sizeof text, file.c_str(), 0);
    return text;
  }
  TScopedServices<WindowServices> m_windows{g_WindowServices, {}};
};

struct Shown {
  std::string text;
  int kind = -1, ticks = -1, calls = 0;
};
Shown& shown() {
  static Shown s;
  return s;
}

TEST_F(SimHelpersTest, MessagesLastTheirTimeInSimulatedSeconds) {
  language_strings_free();
  const char lines[] = "IDS_FIRST\tfirst\nIDS_MESSAGE\tSlew mode on\n";
  ASSERT_TRUE(language_strings().ParseStringTableText(lines, sizeof lines - 1));
  char probe[64] = "";
  language_string_get(1, probe, sizeof probe);
  const std::uint32_t id = std::strcmp(probe, "Slew mode on") == 0 ? 1 : 2;
  struct Case {
    const char* name;
    int isUser, netMode;
    std::uint32_t id;
    float seconds;
    int speed, limit;
    bool window;
    int result, ticks;
    const char* report;
  };
  const Case cases[] = {
      {"no duration", 1, 0, id, 0.0f, 256, 32768, true, 7, 36, "Invalid message duration"},
      {"at x4", 1, 0, id, 2.0f, 1024, 32768, true, 7, 144, nullptr},
      {"held at the limit", 1, 0, id, 2.0f, 1024, 512, true, 7, 72, nullptr},
      {"other object, mode 1", 0, 1, id, 1.0f, 256, 32768, true, 7, 18, nullptr},
      {"other object, mode 0", 0, 0, id, 1.0f, 256, 32768, true, 0, -1, nullptr},
      {"other object, mode 2", 0, 2, id, 1.0f, 256, 32768, true, 2, -1, nullptr},
      {"no text", 1, 0, 999, 1.0f, 256, 32768, true, 0, -1, nullptr},
      {"no window", 1, 0, id, -1.0f, 256, 32768, false, 0, -1, "Invalid message duration"},
  };
  for (const Case& c : cases) {
    TestContainer container;
    container.netMode = c.netMode;
    auto sim = make(c.isUser, &container);
    g_SimScheduler.m_nSimSpeed = c.speed;
    g_SimScheduler.m_nSimSpeedLimit = c.limit;
    shown() = Shown{};
    m_windows->MessageWindowShow = nullptr;
    if (c.window)
      m_windows->MessageWindowShow = [](const char* text, int kind, int ticks, int) {
        shown() = {text, kind, ticks, shown().calls + 1};
        return 7;
      };
    EXPECT_EQ(sim_message(sim.get(), c.id, c.seconds), c.result) << c.name;
    EXPECT_EQ(shown().ticks, c.ticks) << c.name;
    if (c.ticks >= 0) {
      EXPECT_EQ(shown().text, "Slew mode on") << c.name;
      EXPECT_EQ(shown().kind, 5) << c.name;
    }
    EXPECT_EQ(m_capture.assertions(), c.report ? 1 : 0) << c.name;
    m_capture.clear();
  }
  language_strings_free();
}

TEST_F(SimHelpersTest, SettingsTablesConvertStoreAndWriteMissingDefaults) {
  const std::string file = write_cfg("table.cfg",
                                     "[T]\r\nf=1.5\r\ndeg=90\r\nmin=30\r\nint=7.9\r\nhalf=0.5\r\none=1\r\n"
                                     "nan=nan\r\ninf=-inf\r\nhuge=1e300\r\n");
  enum Kind { FLOAT, INT };
  struct Case {
    const char* key;
    double def;
    int unit, type;
    Kind kind;
    double want;
    const char* report;
  };
  const Case cases[] = {
      {"f", 9, 0, CONFIG_DEFAULT_FLOAT, FLOAT, 1.5, nullptr},
      {"missing", 2.25, 0, CONFIG_DEFAULT_FLOAT, FLOAT, 2.25, nullptr},
      {"deg", 0, CONFIG_UNIT_DEGREES_TO_RADIANS, CONFIG_DEFAULT_FLOAT, FLOAT, kPi / 2, nullptr},
      {"min", 0, CONFIG_UNIT_DIVIDE_BY_60, CONFIG_DEFAULT_FLOAT, FLOAT, 0.5, nullptr},
      {"int", 0, 0, CONFIG_DEFAULT_INT32, INT, 7, nullptr},
      {"half", 0, 0, CONFIG_DEFAULT_BOOL32, INT, 0, "Val == 0.0 || Val == 1.0"},
      {"one", 0, 0, CONFIG_DEFAULT_BOOL32, INT, 1, nullptr},
      {"f", 0, 7, CONFIG_DEFAULT_FLOAT, FLOAT, 1.5, "bad unit convert code"},
      {"f", 0, 0, 3, FLOAT, -4, "BAD CONVERT CODE"},
      {"nan", 3, 0, CONFIG_DEFAULT_FLOAT, FLOAT, 3, "is not a finite number"},
      {"inf", 4, 0, CONFIG_DEFAULT_INT32, INT, 4, "is not a finite number"},
      {"huge", 0, 0, CONFIG_DEFAULT_INT32, INT, INT_MAX, "out of range"},
      {"huge", 6, CONFIG_UNIT_DEGREES_TO_RADIANS, CONFIG_DEFAULT_FLOAT, FLOAT, 6 * kDeg, "out of range"},
  };
  for (const Case& c : cases) {
    float f = -4.0f;
    std::int32_t i = -4;
    const CONFIG_DEFAULT_ITEM table[] = {{c.key, c.def, c.kind == FLOAT ? static_cast<void*>(&f) : &i, c.unit, c.type},
                                         {nullptr, 0, nullptr, 0, 0}};
    ConfigItemsReadOrWriteDefault("T", table, file.c_str(), 1);
    if (c.kind == FLOAT)
      EXPECT_NEAR(f, c.want, 1e-6) << c.key;
    else
      EXPECT_EQ(i, c.want) << c.key;
    EXPECT_EQ(m_capture.assertions(), c.report ? 1 : 0) << c.key;
    if (c.report) {
      EXPECT_TRUE(m_capture.contains(c.report)) << c.key;
    }
    m_capture.clear();
  }
  // The missing key was written back; the unreadable texts stay as they were.
  EXPECT_EQ(std::stod(read(file, "T", "missing")), 2.25);
  EXPECT_EQ(read(file, "T", "nan"), "nan");
  EXPECT_EQ(read(file, "T", "inf"), "-inf");

  float f = 0;
  const CONFIG_DEFAULT_ITEM table[] = {{"f", 1, &f, 0, CONFIG_DEFAULT_FLOAT}, {nullptr, 0, nullptr, 0, 0}};
  ConfigItemsReadOrWriteDefault(nullptr, table, file.c_str(), 1);
  EXPECT_TRUE(m_capture.contains("Null Section, Keyword, or Variable ptr"));
  m_capture.clear();
}

TEST_F(SimHelpersTest, HeadMovementAddsItsKeysAndFollowsWithinItsLimits) {
  ozv_test::ScopedSettingsFile settings("[Main]\r\nUser=1\r\n");
  CDynamicHeadMovement head;
  const char* keys[] = {"LonAccelOnHeadLon", "LonAccelOnHeadPitch", "RollAccelOnHeadLat", "YawAccelOnHeadLat",
                        "RollAccelOnHeadRoll", "MaxHeadAngle", "MaxHeadOffset", "HeadMoveTimeConstant"};
  const double defaults[] = {-0.02, -0.01, 0.01, -0.1, 0.1, 5.0, 0.3, 1.0};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(std::stod(read(settings.path(), "DynamicHeadMovement", keys[k])), defaults[k]);
  EXPECT_EQ(read(settings.path(), "Main", "User"), "1");
  EXPECT_FLOAT_EQ(head.MaxHeadAngle, static_cast<float>(5 * kDeg));
  EXPECT_FLOAT_EQ(head.LonAccelOnHeadLon, -0.02f);

  auto aircraft = make();
  aircraft->m_vBodyAcceleration.z = -25;  // asks for 0.5 ft of head travel
  aircraft->m_vBodyRotationAcceleration.z = 2;
  struct Case {
    double dt;
    int steps;
  } cases[] = {{0.1, 60}, {1.0, 1}, {5.0, 1}};
  for (const Case& c : cases) {
    CDynamicHeadMovement h;
    float previous = 0;
    for (int s = 0; s < c.steps; ++s) {
      h.Update(aircraft.get(), c.dt);
      EXPECT_LE(h.m_afHeadOffset[2], 0.3f) << c.dt;
      EXPECT_GE(h.m_afHeadOffset[2], previous) << c.dt;
      previous = h.m_afHeadOffset[2];
    }
    EXPECT_NEAR(h.m_afHeadOffset[2], 0.3, c.steps == 1 ? 1e-7 : 1e-3) << c.dt;
    EXPECT_NEAR(h.m_afHeadAngle[0], 5 * kDeg, c.steps == 1 ? 1e-7 : 1e-3) << c.dt;
    EXPECT_NEAR(h.m_afHeadOffset[0], 0.02, c.steps == 1 ? 1e-7 : 1e-3) << c.dt;
    EXPECT_NEAR(h.m_afHeadAngle[2], 0.2 > 5 * kDeg ? 5 * kDeg : 0.2, c.steps == 1 ? 1e-7 : 1e-3) << c.dt;
  }
}

TEST_F(SimHelpersTest, SpeedConstantsReadTwoNumbersOrTakeTheirDefaults) {
  struct Case {
    const char* text;
    float accel[2], decel[2];
    int reports;
  };
  const Case cases[] = {
      {"acceleration_constants=2.5, 1.2\r\n", {2.5f, 1.2f}, {1.0f, 0.5f}, 0},
      {"acceleration_constants=3 4\r\ndeceleration_constants=6,,7\r\n", {3, 4}, {6, 7}, 0},
      {"deceleration_constants=-1, 0\r\n", {1.0f, 0.5f}, {-1, 0}, 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = write_cfg("speed" + std::to_string(n++) + ".cfg", std::string("[specs]\r\n") + c.text);
    CSimpleSpeedControl speed;
    speed.Load("specs", file.c_str());
    EXPECT_EQ(speed.m_fAccelTimeConstant, c.accel[0]) << c.text;
    EXPECT_EQ(speed.m_fAccelLimit, c.accel[1]) << c.text;
    EXPECT_EQ(speed.m_fDecelTimeConstant, c.decel[0]) << c.text;
    EXPECT_EQ(speed.m_fDecelLimit, c.decel[1]) << c.text;
    EXPECT_EQ(m_capture.assertions(), c.reports) << c.text;
    m_capture.clear();
  }
  CSimpleSpeedControl speed;
  speed.Load(nullptr, "x.cfg");
  EXPECT_TRUE(m_capture.contains("pszCfg && pszDesignSpecsSection"));
  EXPECT_EQ(speed.m_fAccelLimit, 0.0f);
  m_capture.clear();
}

TEST_F(SimHelpersTest, PlacementOffsetsFollowTheReferenceHeading) {
  const double eq = g_WorldConstants.EquatorialRadius, polar = g_WorldConstants.PolarRadius;
  struct Case {
    const char* name;
    double refLat, heading;
    XYZF64 offset;
    double lat, lon, alt;
  };
  const Case cases[] = {
      {"ahead at heading 90 is east", 0, 90 * kDeg, {0, 0, 100}, 0, 100 / eq, 1000},
      {"right at heading 0 is east", 0, 0, {100, 0, 0}, 0, 100 / eq, 1000},
      {"ahead at heading 0 is north", 0, 0, {0, 50, 100}, 100 / polar, 0, 1050},
      {"past the pole", kPi / 2 - 10 / polar, 0, {0, 0, 30}, kPi / 2 - 20 / polar, -kPi, 1000},
  };
  for (const Case& c : cases) {
    auto ref = make(), sim = make();
    ref->SetLatitudeRadians(c.refLat);
    ref->SetHeadingRadians(c.heading);
    ref->SetAltitudeFeet(1000);
    const XYZF64 attitude = {0, 0.5, 0};
    PositionSimRelativeToSim(sim.get(), ref.get(), &c.offset, &attitude, 0, 0, 0);
    EXPECT_NEAR(sim->GetLatitudeRadians(), c.lat, 1e-9) << c.name;
    EXPECT_NEAR(std::fabs(sim->GetLongitudeRadians()), std::fabs(c.lon), 1e-9) << c.name;
    EXPECT_NEAR(sim->GetAltitudeFeet(), c.alt, 1e-9) << c.name;
    EXPECT_NEAR(sim->GetHeadingRadians(), 0.5, 1e-9) << c.name;
  }

  auto ref = make(), sim = make();
  const XYZF64 velocity = {3, 0, 4};
  ASSERT_EQ(ref->VarSet(SIMVAR_STRUCT_WORLDVELOCITY, &velocity, 0), 0);
  const XYZF64 offset = {0, 0, 0};
  PositionSimRelativeToSim(sim.get(), ref.get(), &offset, nullptr, 0, 0, 1);
  EXPECT_DOUBLE_EQ(sim->m_dGroundVelocity, 5.0);
  PositionSimRelativeToSim(sim.get(), ref.get(), nullptr, nullptr, 0, 0, 0);
  EXPECT_TRUE(m_capture.contains("Null offset"));
  m_capture.clear();
}

TEST_F(SimHelpersTest, AttachmentsAndStateFilesGoThroughTheContainer) {
  static TestContainer* found = nullptr;
  TScopedServices<ContainersServices> containers(g_ContainersServices);
  containers->ContainerByIdGet = [](std::uint32_t id) -> IZivAzotainer* { return id == 7 ? found : nullptr; };
  TestContainer container;
  auto sim = make(0, &container);
  container.sim = sim.get();
  found = &container;
  struct Case {
    std::uint32_t id;
    ModuleSim* want;
    int reports;
  } cases[] = {{7, sim.get(), 0}, {8, nullptr, 0}, {0, nullptr, 1}};
  for (const Case& c : cases) {
    CAttachedObject attached;
    attached.m_idContainer = c.id;
    EXPECT_EQ(attached.GetAttachedSim(), c.want) << c.id;
    EXPECT_EQ(m_capture.assertions(), c.reports) << c.id;
    m_capture.clear();
  }
  found = nullptr;

  char path[260];
  EXPECT_EQ(sim->GetStateCfgFilePath(path), 0);
  container.stateCfgPath = "C:\\state\\aircraft.cfg";
  EXPECT_EQ(sim->GetStateCfgFilePath(path), 1);
  EXPECT_STREQ(path, "C:\\state\\aircraft.cfg");
  EXPECT_EQ(make()->GetStateCfgFilePath(path), 0);
  EXPECT_TRUE(m_capture.contains("Bad Container ptr"));
  m_capture.clear();
}

TEST_F(SimHelpersTest, RealismOutOfRangeIsReportedAndCopiedAllTheSame) {
  struct Case {
    double general, tolerance;
    std::int32_t detection, withOthers;
    const char* report;
  };
  const Case cases[] = {
      {0.5, 0.25, 1, 0, nullptr},
      {1.5, 0.25, 1, 0, "pRealism->GenRealismSc >= 0"},
      {0.5, -0.1, 1, 0, "pRealism->CrashToleranceSc >= 0"},
      {0.5, 0.25, 2, 0, "pRealism->bCrashDetection == TRUE"},
      {0.5, 0.25, 0, -1, "pRealism->fCrashWithDynamic == TRUE"},
  };
  auto sim = make(1);
  for (const Case& c : cases) {
    REALISM_VARS r = REALISM_DEFAULTS;
    r.General = c.general;
    r.CrashTolerance = c.tolerance;
    r.CrashDetection = c.detection;
    r.CrashWithDyn = c.withOthers;
    sim->m_RealismSettings.SetUserGenericRealismSettings(&r);
    EXPECT_EQ(sim->m_RealismSettings.m_fGeneralRealism, static_cast<float>(c.general));
    EXPECT_EQ(sim->m_RealismSettings.m_fCrashTolerance, static_cast<float>(c.tolerance));
    EXPECT_EQ(sim->m_RealismSettings.m_nCrashDetection, c.detection);
    EXPECT_EQ(sim->m_RealismSettings.m_nCrashWithOthers, c.withOthers);
    EXPECT_EQ(m_capture.assertions(), c.report ? 1 : 0);
    if (c.report) {
      EXPECT_TRUE(m_capture.contains(c.report));
    }
    m_capture.clear();
  }
  // Other objects keep theirs.
  auto other = make(0);
  REALISM_VARS r = REALISM_DEFAULTS;
  r.General = 0.75;
  other->m_RealismSettings.SetUserGenericRealismSettings(&r);
  EXPECT_EQ(other->m_RealismSettings.m_fGeneralRealism, 0.0f);
  EXPECT_TRUE(m_capture.contains("shouldn't be initializing AI realism settings here"));
  m_capture.clear();
}

}  // namespace
}  // namespace sim1_test
