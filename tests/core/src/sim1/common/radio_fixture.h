// The user's aircraft with its radio system and system manager, a
// facilities database that records searches and answers them with
// hand-built station lists, and the user-radio chain recorded.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/src/api/chain/chain.h"
#include "core/src/api/text/resstring.h"
#include "core/src/containers/containers_services.h"
#include "core/src/facilities/facilities_iface.h"
#include "core/src/gps/gps_iface.h"
#include "core/src/sim1/common/radio_services.h"
#include "core/src/sim1/common/radiosystem.h"
#include "core/src/sim1/common/simvars.h"
#include "tests/core/src/sim1/common/systemmanager_fixture.h"

namespace sim1_test {

constexpr double kRadPerDeg = 3.141592653589793 / 180.0;

// An aircraft as its loader makes one: radios at construction, their
// configuration at Init; the radios go with it.
class RadioSim final : public ModuleSim {
 public:
  RadioSim(IZivAzotainer* container, int isUser) : ModuleSim(container, "Airplane", isUser) {
    m_pSystemManager = new SystemManager(this);
    m_pRadioSystem = new RadioSystem(this);
  }
  ~RadioSim() override {
    delete m_pRadioSystem;
    m_pRadioSystem = nullptr;
  }
  void InitDebugMenus() override {}
  void DeinitDebugMenus() override {}
  RadioSystem& radios() { return *m_pRadioSystem; }
  // Degrees, degrees, metres.
  void place(double lat, double lon, double metres) {
    SetLatitudeRadians(lat * kRadPerDeg);
    SetLongitudeRadians(lon * kRadPerDeg);
    SetAltitudeFeet(metres / 0.3048);
  }
  template <typename T>
  T& receiver(std::uint32_t type, std::uint32_t index) {
    RECEIVER* r = m_pRadioSystem->find_receiver(type, index);
    EXPECT_NE(r, nullptr) << type << " " << index;
    return *static_cast<T*>(r);
  }
};

struct Search {
  int type;
  LLAF64 position;
  double radius;
  void* userData;
};

inline std::vector<Search>& searches() {
  static std::vector<Search> s;
  return s;
}
inline std::vector<std::pair<DWORD, std::uint32_t>>& announcements() {
  static std::vector<std::pair<DWORD, std::uint32_t>> a;
  return a;
}
inline void record_radio(DWORD code, void* data) {
  announcements().push_back({code, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data))});
}

// The registered receivers' display names, as the language file has them.
inline const RESOURCE_STRING kNameStrings[] = {{1106, "COM 1"}, {1107, "COM 2"}, {1108, "NAV 1"}, {1109, "NAV 2"},
                                               {1110, "ADF 1"}, {1111, "ADF 2"}, {1112, "Transponder"}};
inline const RESOURCE_STRING_MODULE kNames = {kNameStrings, 7};

class RadioFixture : public SystemManagerFixture {
 protected:
  void SetUp() override {
    SystemManagerFixture::SetUp();
    radio_services_install();
    searches().clear();
    announcements().clear();
    g_FacilitiesServices.FacilityGetDataAroundPoint = [](int type, LLAF64* position, double radius,
                                                         FacilityDataCallback, void* userData) -> DWORD {
      searches().push_back({type, *position, radius, userData});
      return static_cast<DWORD>(100 + searches().size());
    };
    g_ContainersServices.UserContainerIdGet = [] { return std::uint32_t{7}; };
    g_ContainersServices.ContainerByIdGet = [](std::uint32_t id) -> IZivAzotainer* {
      return id == 7 ? container() : nullptr;
    };
    container() = &m_container;
    chain_insert(CHAIN_USER_RADIO, &record_radio);
    // The 6 Hz group the user's radios join.
    CreateSim1Groups();
    resource_string_table_add(&kNames);
  }
  void TearDown() override {
    resource_string_table_remove(&kNames);
    chain_delete(CHAIN_USER_RADIO, &record_radio);
    radio_saved_state_free();
    container() = nullptr;
    ReleaseSim1Groups();
    SystemManagerFixture::TearDown();
  }
  static TestContainer*& container() {
    static TestContainer* c = nullptr;
    return c;
  }
  // The user's aircraft with the [Radios] text given, initialised, powered.
  std::unique_ptr<RadioSim> aircraft(const std::string& radios = "", int isUser = 1) {
    m_container.cfgPath = write_cfg("aircraft.cfg", radios.empty() ? "[General]\n" : "[Radios]\n" + radios);
    auto sim = std::make_unique<RadioSim>(&m_container, isUser);
    m_container.sim = sim.get();
    sim->radios().Init();
    sim->radios().m_bAvionicsMaster = 1;
    sim->radios().m_afCircuit[0] = sim->radios().m_afCircuit[1] = -1.0f;
    return sim;
  }
  // One 6 Hz tick of the radios.
  static void tick(RadioSim& sim, int n = 1) {
    for (int i = 0; i < n; ++i) sim.radios().StatusUpdateCallback(1.0 / 6.0);
  }
  static int event(RadioSim& sim, std::uint32_t e, std::uint32_t value = 0) {
    return sim.EventProcess(static_cast<int>(e), value, 0);
  }
  static double var(RadioSim& sim, int id, int unit, int index = 1) {
    double v = -12345;
    EXPECT_EQ(sim.VarGet(id, unit, &v, index), 0) << id;
    return v;
  }
  // Answers the last search with one cell of the stations given.
  template <typename T>
  static void answer(DWORD request, std::vector<TSmartPtr<T>> stations);

  TScopedServices<RadioServices> m_radioServices{g_RadioServices, {}};
  TScopedServices<FacilitiesServices> m_facilities{g_FacilitiesServices, {}};
  TScopedServices<ContainersServices> m_containers{g_ContainersServices, {}};
  TScopedServices<GpsServices> m_gps{g_GpsServices, {}};
};

template <typename T>
void RadioFixture::answer(DWORD request, std::vector<TSmartPtr<T>> stations) {
  FacilityStationList list;
  TFacilityCacheItem<T> item;
  for (auto& s : stations) item.m_Stations.PushBack(s);
  if constexpr (std::is_same_v<T, FacilityVor>) list.vors.PushBack(item);
  if constexpr (std::is_same_v<T, FacilityNdb>) list.ndbs.PushBack(item);
  if constexpr (std::is_same_v<T, FacilityMarker>) list.markers.PushBack(item);
  RadioSystem::DatabaseScanCallBack(request, reinterpret_cast<void*>(std::uintptr_t{7}), &list);
}

}  // namespace sim1_test
