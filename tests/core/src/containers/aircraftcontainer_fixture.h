// Doubles of the aircraft container's tests: a simulation that records what
// its container asks of it (and offers its key events to the container, as
// the aircraft simulations do), an AI pilot, a multiplayer session, and a
// fixture that holds them with the services they fill.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/src/ai_player/aiplayer_iface.h"
#include "core/src/api/config/config.h"
#include "core/src/containers/configkeys.h"
#include "core/src/ai_player/objectai_iface.h"
#include "core/src/containers/aircraftcontainer.h"
#include "core/src/containers/containers_services.h"
#include "core/src/include/tservicetable.h"
#include "core/src/multiplayer/multi.h"
#include "core/src/multiplayer/multiplayer_services.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/traffic/traffic_services.h"
#include "core/src/window/view_services.h"
#include "tests/core/src/containers/user_home.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace container_test {

// What a recording simulation was asked; it outlives the simulation, which
// its container destroys.
struct SimLog {
  struct Write {
    int id, units;
    double value;
  };
  struct Event {
    int event;
    DWORD data, data2;
  };
  struct Place {
    LATLONALT position;
    PBH32 attitude;
    int onGround;
  };
  std::vector<Write> writes;
  std::vector<Event> events;
  std::vector<Place> places;
  std::vector<int> serviceAsks;
  int destroyed = 0;
  int saves = 0;
  int loads = 0;
  OBJID stateId = 0;
};

class RecordingSim final : public ModuleSim {
 public:
  explicit RecordingSim(SimLog* log, std::string category = "Airplane")
      : ModuleSim(nullptr, "", 0), m_log(log), m_category(std::move(category)) {}
  ~RecordingSim() override { ++m_log->destroyed; }

  using ModuleSim::IsSimCategory;
  using ModuleSim::VarGet;
  using ModuleSim::VarSet;
  int VarGet(int id, int, double* value, int) override {
    const auto it = values.find(id);
    if (it == values.end()) return -1;
    *value = it->second;
    return 0;
  }
  int VarGet(int, void*, int) override { return -1; }
  int VarSet(int id, int units, double value, int) override {
    m_log->writes.push_back({id, units, value});
    return failWrites.count(id) ? -1 : 0;
  }
  // As an aircraft does: the container sees every key event first.
  int EventProcess(int event, DWORD data, DWORD data2) override {
    int result = 0;
    if (offerTo && offerTo->TryKeyEvent(event, data, data2, &result)) return result;
    m_log->events.push_back({event, data, data2});
    return eventResult;
  }
  int IsSimCategory(const char* name) override { return m_category == name; }
  int SaveModuleSimState(FlightFileInfo*, int index) override {
    ++m_log->saves;
    m_log->stateId = static_cast<OBJID>(index);
    return stateResult;
  }
  int LoadModuleSimState(FlightFileInfo*, OBJID id) override {
    ++m_log->loads;
    m_log->stateId = id;
    return stateResult;
  }
  void SetPositionAttitudePacked(const LATLONALT* position, const PBH32* attitude, int onGround, int) override {
    m_log->places.push_back({*position, *attitude, onGround});
  }
  HRESULT QueryService(REFIID riid, void** object) override {
    m_log->serviceAsks.push_back(1);
    *object = nullptr;
    if (riid == kSimOnly) {
      *object = this;
      return S_OK;
    }
    return E_NOINTERFACE;
  }

  // An interface only the simulation answers.
  static constexpr IID kSimOnly = {0x5E000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};

  std::map<int, double> values;
  std::set<int> failWrites;
  int eventResult = 1;
  int stateResult = 1;
  IAircraftContainer* offerTo = nullptr;

 private:
  SimLog* m_log;
  std::string m_category;
};

// A counted pilot that notes where it is attached.
class PilotDouble final : public IObjectAI {
 public:
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  void AttachToContainer(IAircraftContainer* container) override {
    attaches.push_back(container);
    // A faulty holder that drops a reference it never took.
    if (!container && releaseOnDetach) releaseOnDetach->Release();
  }
  void SaveToPropertySet(ISimPropertySet*) override { ++saves; }
  HRESULT LoadFromPropertySet(ISimPropertySet*) override {
    ++loads;
    return loadResult;
  }
  ULONG refs = 1;
  std::vector<IAircraftContainer*> attaches;
  int saves = 0;
  int loads = 0;
  HRESULT loadResult = S_OK;
  CAircraftContainer* releaseOnDetach = nullptr;
};

// A session object whose state the test sets.
class SessionDouble final : public IMultiplayer {
 public:
  bool IsHost() override { return false; }
  bool InSession() override { return inSession; }
  int GetSessionState() override { return 0; }
  void NetRead() override {}
  void NetWrite() override {}
  int FilterPauseRequest(int request) override { return request; }
  DWORD GetLoadItemsRemaining() override { return 0; }
  DWORD GetStartWaitCount() override { return 0; }
  bool CanUserControl() override { return true; }
  bool inSession = false;
};

// One key event sent to the other computers.
struct Sent {
  int messageId, event;
  DWORD data, data2;
  float holdTime;
};

inline std::vector<Sent>& sent() {
  static std::vector<Sent> list;
  return list;
}
inline std::uint32_t& session_flags() {
  static std::uint32_t flags = 0;
  return flags;
}

class ContainerTest : public sim1_test::Sim1Test {
 protected:
  void SetUp() override {
    Sim1Test::SetUp();
    m_liveAtStart = CAircraftContainer::GetMemoryPool().GetAllocatedCount();
    sent().clear();
    session_flags() = 0;
    m_savedMulti = g_pMulti;
    g_pMulti = &m_session;
    m_containers->NetSendKeyEvent = [](CAircraftContainer*, int id, int event, DWORD data, DWORD data2, float hold) {
      sent().push_back({id, event, data, data2, hold});
    };
    m_multiplayer->MultiSessionDescFlagsGet = [] { return session_flags(); };
  }
  void TearDown() override {
    for (CAircraftContainer* c : m_owned) c->Release();
    m_owned.clear();
    EXPECT_EQ(CAircraftContainer::GetMemoryPool().GetAllocatedCount(), m_liveAtStart);
    g_pMulti = m_savedMulti;
    Sim1Test::TearDown();
  }

  // A container the fixture releases at the end, with a recording
  // simulation of the category when one is named.
  CAircraftContainer* make(const char* category = nullptr) {
    auto* c = new CAircraftContainer();
    m_owned.push_back(c);
    if (category) {
      m_sim = new RecordingSim(&m_log, category);
      c->SetSim(m_sim);
    }
    return c;
  }
  int live() const { return CAircraftContainer::GetMemoryPool().GetAllocatedCount() - m_liveAtStart; }

  // A capture for one block of a test: what came before it must have been
  // declared, and what it records counts as declared for the scheduler's
  // check at the end.
  template <class Capture>
  class Scoped : public Capture {
   public:
    template <class... Args>
    explicit Scoped(ContainerTest* test, Args&&... args) : Capture(std::forward<Args>(args)...), m_test(test) {
      for (const ozv_test::Report& r : test->m_capture.reports())
        if (r.level <= DEBUGR_LEVEL_ERROR) ADD_FAILURE() << "undeclared report: " << r.text;
      test->m_capture.clear();
    }
    ~Scoped() override { m_test->m_capture.clear(); }

   private:
    ContainerTest* m_test;
  };
  using Reports = Scoped<ozv_test::ReportCapture>;
  using Expect = Scoped<ozv_test::ExpectReports>;

  SimLog m_log;
  RecordingSim* m_sim = nullptr;
  SessionDouble m_session;
  IMultiplayer* m_savedMulti = nullptr;
  std::vector<CAircraftContainer*> m_owned;
  int m_liveAtStart = 0;
  TScopedServices<ContainersServices> m_containers{g_ContainersServices, {}};
  TScopedServices<MultiplayerServices> m_multiplayer{g_MultiplayerServices, {}};
  TScopedServices<ViewServices> m_views{g_ViewServices, {}};
  TScopedServices<TrafficServices> m_traffic{g_TrafficServices, {}};
  TScopedServices<AiPlayerServices> m_ai{g_AiPlayerServices, {}};
};

// A container package with one entry, and the user's state file in a
// temporary home.
class ContainerPackageTest : public ContainerTest {
 protected:
  void SetUp() override {
    ContainerTest::SetUp();
    config_deinit();
    config_keys_cache_clear();
  }
  void TearDown() override {
    m_cache.Clear();
    config_deinit();
    config_keys_cache_clear();
    ContainerTest::TearDown();
  }
  CAircraftContainer* package(const std::string& entry) {
    m_work.write("Pkg/aircraft.cfg", "[General]\nCategory=Airplane\n[Varnel.0]\nTitle=Ozv Trainer\n" + entry);
    TSmartPtr<CContainerFileInfo> info;
    m_cache.LoadFileInfo(&info, "", "Pkg", 0);
    EXPECT_NE(info.Get(), nullptr);
    CAircraftContainer* c = make();
    c->SetFileInfo(info.Get());
    return c;
  }
  std::string cfg(CAircraftContainer* c, int kind) {
    char text[300] = "?";
    if (!c->GetCfgString(kind, text, sizeof text, 0)) return "<none>";
    return text;
  }
  ozv_test::ScopedUserHome m_home;
  ozv_test::TempFolder m_work{true};
  CContainerFileInfoCache m_cache;
};

}  // namespace container_test
