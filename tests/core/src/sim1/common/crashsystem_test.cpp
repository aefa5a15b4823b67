// The crash state: the checks of a requested cause, the user's crash
// sequence with its sound, messages and commands, crashed objects that stay
// or go, and the object base's far-below-ground check.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/src/academy/academy_services.h"
#include "core/src/academy/analytics_iface.h"
#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/text/resstring.h"
#include "core/src/containers/containers_services.h"
#include "core/src/controls/controls_services.h"
#include "core/src/flight/flight_services.h"
#include "core/src/include/tservicetable.h"
#include "core/src/multiplayer/multiplayer_services.h"
#include "core/src/platform/win/message.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/shell/settingsfile.h"
#include "core/src/sim1/common/crashsystem.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/sound/sound_services.h"
#include "core/src/window/view_services.h"
#include "core/src/window/window_services.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace sim1_test {
namespace {

constexpr int kEnum = 143;
constexpr int kFeet = 7;

// An aircraft as far as the crash asks: its engines and where it stands.
class CrashSim final : public ModuleSim {
 public:
  CrashSim(IZivAzotainer* container, int isUser) : ModuleSim(container, "Airplane", isUser) {}
  int VarGet(int id, int units, double* value, int index) override {
    if (id == SIMVAR_NUMBER_OF_ENGINES) return *value = engines, 0;
    if (id == SIMVAR_PLANE_ALT_ABOVE_GROUND) return *value = aboveGround, 0;
    return ModuleSim::VarGet(id, units, value, index);
  }
  int VarSet(int id, int units, double value, int index) override {
    if (id == SIMVAR_GENERAL_ENG_COMBUSTION) {
      combustion.push_back({index, value});
      return 0;
    }
    return ModuleSim::VarSet(id, units, value, index);
  }
  void InitDebugMenus() override {}
  void DeinitDebugMenus() override {}
  double engines = 0;
  double aboveGround = 100;
  std::vector<std::pair<int, double>> combustion;
};

// The crash sound: remembers the record it was given.
struct CrashSound final : ISimSound, SoundTriggerSystem {
  SoundTriggerSystem* GetTriggerSystem() override { return this; }
  int ProcessEvent(int event, void* data) override {
    events.push_back(event);
    param = static_cast<CRASH_SOUND_PARAM*>(data);
    return result;
  }
  std::vector<int> events;
  CRASH_SOUND_PARAM* param = nullptr;
  int result = 0;
};

std::vector<DWORD> g_messages;
void message_listener(DWORD code, void*) {
  if (code == 129 || code == 130 || code == 32) g_messages.push_back(code);
}

class CrashSystemTest : public Sim1Test {
 protected:
  void SetUp() override {
    Sim1Test::SetUp();
    crash_globals() = CrashGlobals{};
    g_messages.clear();
    chain_insert(CHAIN_MESSAGE, &message_listener);
    m_loading = g_nMainLoadingState;
    g_nMainLoadingState = 11;
    application_main_window_set(nullptr);  // posted commands land in this thread's queue
  }
  void TearDown() override {
    chain_delete(CHAIN_MESSAGE, &message_listener);
    g_nMainLoadingState = m_loading;
    drain_commands();
    crash_globals() = CrashGlobals{};
    Sim1Test::TearDown();
  }
  std::unique_ptr<CrashSim> make(int isUser, int detection = 1, int withOthers = 1) {
    auto sim = std::make_unique<CrashSim>(&m_container, isUser);
    sim->m_RealismSettings.m_nCrashDetection = detection;
    sim->m_RealismSettings.m_nCrashWithOthers = withOthers;
    return sim;
  }
  static std::vector<WPARAM> drain_commands() {
    std::vector<WPARAM> commands;
    MSG msg{};
    while (plat::win::PeekMessageA(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) commands.push_back(msg.wParam);
    return commands;
  }

  TestContainer m_container;
  int m_loading = 0;
  TScopedServices<ContainersServices> m_containers{g_ContainersServices, {}};
  TScopedServices<FlightServices> m_flight{g_FlightServices, {}};
  TScopedServices<SoundServices> m_sound{g_SoundServices, {}};
  TScopedServices<ControlsServices> m_controls{g_ControlsServices, {}};
  TScopedServices<ViewServices> m_views{g_ViewServices, {}};
  TScopedServices<WindowServices> m_windows{g_WindowServices, {}};
  TScopedServices<MultiplayerServices> m_multi{g_MultiplayerServices, {}};
  TScopedServices<AcademyServices> m_academy{g_AcademyServices, {}};
};

TEST_F(CrashSystemTest, RequestedCausesAreCheckedBeforeTheyCount) {
  const struct {
    const char* name;
    int cause, force, detection, withOthers, netMode;
    int flag;
    std::vector<std::string> reports;
  } cases[] = {
      {"odd with detection", 7, 0, 1, 1, 0, 4, {"invalid crash flag"}},
      {"odd without detection", 7, 0, 0, 1, 0, 0, {}},
      {"14 becomes 6", 14, 0, 1, 1, 0, 6, {}},
      {"16 without crashes with others", 16, 0, 1, 0, 0, 0, {}},
      {"18 with crashes with others", 18, 0, 1, 1, 0, 18, {}},
      {"forced without detection", 4, 1, 0, 1, 0, 4, {}},
      {"above 20", 22, 0, 1, 1, 0, 4, {"invalid crash flag"}},
      {"negative even", -2, 0, 1, 1, 0, 4, {"invalid crash flag"}},
      {"a client takes the host's cause", 7, 0, 0, 0, 3, 7, {}},
  };
  for (const auto& c : cases) {
    m_container.netMode = c.netMode;
    auto sim = make(0, c.detection, c.withOthers);
    sim->m_pCrashSystem->SetCrashFlag(c.cause, c.force);
    EXPECT_EQ(sim->m_pCrashSystem->m_nCrashFlag, c.flag) << c.name;
    EXPECT_EQ(crash_globals().lastCrashFlagRequested, c.flag) << c.name;
    expect_reports(c.reports);
  }
  m_container.netMode = 0;
  // The container may refuse the change.
  static std::vector<int> asked;
  g_ContainersServices.CrashFlagHook = [](IZivAzotainer*, int cause) { return asked.push_back(cause), false; };
  auto sim = make(1);
  sim->m_vWorldVelocity = {1, 2, 3};
  sim->m_pCrashSystem->SetCrashFlag(4, 0);
  EXPECT_EQ(sim->m_pCrashSystem->m_nCrashFlag, 0);
  g_ContainersServices.CrashFlagHook = [](IZivAzotainer*, int cause) { return asked.push_back(cause), true; };
  sim->m_pCrashSystem->SetCrashFlag(4, 0);
  sim->m_pCrashSystem->SetCrashFlag(4, 0);  // unchanged: the hook is not asked
  EXPECT_EQ(asked, (std::vector<int>{4, 4}));
  EXPECT_EQ(sim->m_pCrashSystem->m_nCrashFlag, 4);
  EXPECT_EQ(sim->m_vWorldVelocity.z, 0.0);  // the user's object stops
  expect_reports({});
}

TEST_F(CrashSystemTest, TheCrashVariableTakesEnumValuesUpToTwenty) {
  auto sim = make(1);
  const struct {
    int units;
    double value;
    int flag;
    std::vector<std::string> reports;
  } cases[] = {{kFeet, 6, 6, {"eUnitsIn == UNITS_ENUM"}}, {kEnum, 25, 0, {"invalid crash flag"}}, {kEnum, 8, 8, {}}};
  for (const auto& c : cases) {
    EXPECT_EQ(sim->VarSet(SIMVAR_CRASH_FLAG, c.units, c.value, 0), 0);
    EXPECT_EQ(sim->m_pCrashSystem->m_nCrashFlag, c.flag) << c.value;
    expect_reports(c.reports);
  }
}

TEST_F(CrashSystemTest, NoSequenceStartsDuringReplayPlaybackLoadingOrWhenDisabled) {
  static bool replay, demo;
  g_FlightServices.InstantReplayPlaying = [] { return replay; };
  g_FlightServices.DemoPlaybackActive = [] { return demo; };
  const struct {
    const char* name;
    bool replay, demo;
    int loading;
    int disabled;
  } cases[] = {{"instant replay", true, false, 11, 0},
               {"recorded playback", false, true, 11, 0},
               {"still loading", false, false, 10, 0},
               {"simulation disabled", false, false, 11, 1}};
  for (const auto& c : cases) {
    replay = c.replay;
    demo = c.demo;
    g_nMainLoadingState = c.loading;
    auto sim = make(1);
    sim->m_bSimDisabled = c.disabled;
    sim->m_pCrashSystem->SetCrashFlag(4, 0);
    sim->m_pCrashSystem->Update(0.1f);
    EXPECT_EQ(sim->m_pCrashSystem->m_nCrashFlag, 0) << c.name;
    EXPECT_EQ(sim->m_pCrashSystem->m_nCrashSequence, 0) << c.name;
    sim->m_bSimDisabled = 0;  // leaves its group on the way out otherwise
  }
  EXPECT_TRUE(g_messages.empty());
  expect_reports({});
}

TEST_F(CrashSystemTest, TheUsersCrashRunsItsSequenceAndWaitsForTheSound) {
  static std::vector<std::pair<int, int>> feedback;
  static std::vector<std::string> texts;
  static int cutScenes, cutScenesEnded;
  feedback.clear();
  texts.clear();
  cutScenes = cutScenesEnded = 0;
  g_SoundServices.SoundMasterSwitch = [] { return 1; };
  g_ControlsServices.ForceFeedbackPlay = [](int kind, int start) { feedback.push_back({kind, start}); };
  g_WindowServices.MessageWindowShow = [](const char* text, int kind, int ticks, int) {
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(ticks, 180);
    return texts.push_back(text), 0;
  };
  g_ViewServices.CutSceneStart = [](int, const GUID*) -> AWIND* { return ++cutScenes, nullptr; };
  g_ViewServices.CutSceneFree = [] { ++cutScenesEnded; };
  static const RESOURCE_STRING strings[] = {{53, "You crashed into the ground."}};
  static const RESOURCE_STRING_MODULE module = {strings, 1};
  resource_string_table_add(&module);
  CrashSound sound;
  m_container.sound = &sound;
  auto sim = make(1);
  sim->engines = 3;
  sim->m_pCrashSystem->SetCrashFlag(4, 0);
  sim->m_pCrashSystem->Update(0.05f);
  EXPECT_EQ(sim->m_pCrashSystem->m_nCrashSequence, 11);
  EXPECT_EQ(sim->m_pCrashSystem->m_nCrashFlag, 0);
  EXPECT_EQ(crash_globals().crashInProgress, 1);
  EXPECT_EQ(texts, (std::vector<std::string>{"You crashed into the ground."}));
  EXPECT_EQ(sim->combustion, (std::vector<std::pair<int, double>>{{1, 0.0}, {2, 0.0}, {3, 0.0}}));
  EXPECT_EQ(sound.events, std::vector<int>{CRASH_SOUND_TRIGGER});
  ASSERT_NE(sound.param, nullptr);
  EXPECT_EQ(sound.param->crashFlag, 4);
  EXPECT_EQ(cutScenes, 1);
  EXPECT_EQ(sim->CanSimulate(), 0);
  // A 12 s sound: the sequence reaches 3 after about 8 s and waits there.
  float t = 0.05f;
  while (sim->m_pCrashSystem->m_nCrashSequence != 3 && t < 20) {
    sim->m_pCrashSystem->Update(0.05f);
    t += 0.05f;
  }
  EXPECT_NEAR(t, 8.0f, 1.0f);
  for (; t < 12.0f; t += 0.05f) sim->m_pCrashSystem->Update(0.05f);
  EXPECT_EQ(sim->m_pCrashSystem->m_nCrashSequence, 3);
  EXPECT_EQ(g_messages, std::vector<DWORD>{129});
  sound.param->onEnd();
  for (int i = 0; i < 21; ++i) sim->m_pCrashSystem->Update(0.05f);
  EXPECT_EQ(sim->m_pCrashSystem->m_nCrashSequence, 2);
  EXPECT_EQ(g_messages, (std::vector<DWORD>{129, 130}));
  EXPECT_EQ(crash_globals().crashInProgress, 0);
  EXPECT_EQ(cutScenesEnded, 1);
  EXPECT_EQ(drain_commands(), std::vector<WPARAM>{65591});
  for (int i = 0; i < 60; ++i) sim->m_pCrashSystem->Update(0.05f);
  EXPECT_EQ(sim->m_pCrashSystem->m_nCrashSequence, 1);  // held until reset
  sim->ResetCrash();
  EXPECT_EQ(sim->m_pCrashSystem->m_nCrashSequence, 0);
  // Effect 8 started at the crash, stopped at state 4 and again at the sound's end.
  EXPECT_EQ(feedback, (std::vector<std::pair<int, int>>{{8, 1}, {8, 0}, {8, 0}}));
  resource_string_table_remove(&module);
  m_container.sound = nullptr;
  expect_reports({});
}

TEST_F(CrashSystemTest, TheEndOfTheSequencePostsItsCommandOnlyOutsideASession) {
  const struct {
    const char* name;
    bool inSession;
    int suppressed;
    int postCrashPanel;
    std::vector<WPARAM> commands;
  } cases[] = {{"reset", false, 0, 0, {65591}},
               {"post-mission panel", false, 0, 1, {131115}},
               {"in a session", true, 0, 0, {}},
               {"suppressed at start", false, 1, 0, {}}};
  static bool session;
  g_MultiplayerServices.InSession = [] { return session; };
  const int suppressed = g_bCrashCommandsSuppressed;
  const std::int32_t panel = g_GlobalRealism.reserved[0];
  for (const auto& c : cases) {
    session = c.inSession;
    g_bCrashCommandsSuppressed = c.suppressed;
    g_GlobalRealism.reserved[0] = c.postCrashPanel;
    auto sim = make(1);
    sim->m_pCrashSystem->SetCrashFlag(8, 0);
    for (int i = 0; i < 12 && sim->m_pCrashSystem->m_nCrashSequence != 2; ++i) sim->m_pCrashSystem->Update(1.0f);
    EXPECT_EQ(sim->m_pCrashSystem->m_nCrashSequence, 2) << c.name;
    EXPECT_EQ(drain_commands(), c.commands) << c.name;
  }
  g_bCrashCommandsSuppressed = suppressed;
  g_GlobalRealism.reserved[0] = panel;
  expect_reports({});
}

TEST_F(CrashSystemTest, CrashedObjectsStayStoppedOrLeaveTheWorld) {
  static std::vector<ISimSystemObject*> removed;
  removed.clear();
  g_SceneryServices.WorldRemoveObject = [](ISimSystemObject* o) { removed.push_back(o); };
  static bool keep;
  g_ContainersServices.ContainerStateBitGet = [](IZivAzotainer*, int bit) { return bit == 2 && keep; };
  for (bool stays : {true, false}) {
    keep = stays;
    auto ai = make(0);
    ai->m_vWorldVelocity = {5, 0, 5};
    ai->m_pCrashSystem->SetCrashFlag(16, 0);
    ai->m_pCrashSystem->Update(0.1f);
    EXPECT_EQ(ai->m_pCrashSystem->m_nCrashFlag, stays ? 0 : 16);
    EXPECT_EQ(ai->m_vWorldVelocity.x, stays ? 0.0 : 5.0);
    EXPECT_EQ(removed.size(), stays ? 0u : 1u);
  }
  EXPECT_EQ(removed[0], static_cast<ISimSystemObject*>(&m_container));
  auto orphan = std::make_unique<CrashSim>(nullptr, 0);
  orphan->m_RealismSettings.m_nCrashDetection = 1;
  orphan->m_pCrashSystem->SetCrashFlag(4, 0);
  orphan->m_pCrashSystem->Update(0.1f);
  expect_reports({"pContainer"});
}

TEST_F(CrashSystemTest, AnObjectFarBelowTheGroundCrashesOrIsPutBack) {
  const struct {
    const char* name;
    int detection;
    double aboveGround;
    int flag;
    bool reported;
  } cases[] = {{"detection on", 1, -25, 4, true}, {"detection off", 0, -25, 0, true}, {"just below", 1, -19, 0, false}};
  for (const auto& c : cases) {
    auto sim = make(0, c.detection);
    sim->aboveGround = c.aboveGround;
    sim->SetAltitudeFeet(-25);
    sim->SetBankRadians(0.3);
    sim->m_pCrashSystem->m_nCrashSequence = 2;
    sim->ObjectCrashCheck();
    EXPECT_EQ(sim->m_pCrashSystem->m_nCrashFlag, c.flag) << c.name;
    if (c.detection == 0) {
      EXPECT_EQ(sim->GetBankRadians(), 0.0) << c.name;
      EXPECT_EQ(sim->m_pCrashSystem->m_nCrashSequence, 0) << c.name;
    }
    if (c.reported)
      expect_reports({"Container somehow far below ground."});
    else
      expect_reports({});
  }
}

TEST_F(CrashSystemTest, TheUsersCrashIsToldToTheTelemetry) {
  struct Provider final : IAnalyticsProvider {
    void SendEvent(const char* name, const ANALYTICS_PAIR* pairs, int count) override {
      event = name;
      for (int i = 0; i < count; ++i) keys.push_back(std::string(pairs[i].key) + "=" + pairs[i].value);
    }
    std::string event;
    std::vector<std::string> keys;
  };
  static Provider provider;
  provider = Provider{};
  g_AcademyServices.AnalyticsProviderInstance = []() -> IAnalyticsProvider* { return &provider; };
  m_container.title = "Trainer";
  auto sim = make(1);
  sim->SetAltitudeFeet(1500);
  sim->m_pCrashSystem->SetCrashFlag(12, 0);
  sim->m_pCrashSystem->Update(0.1f);
  EXPECT_EQ(provider.event, "FFCrash");
  ASSERT_EQ(provider.keys.size(), 4u);
  EXPECT_EQ(provider.keys[0], "aircraft=Trainer");
  EXPECT_EQ(provider.keys[3], "alt=1500.0");
  expect_reports({});
}

}  // namespace
}  // namespace sim1_test
