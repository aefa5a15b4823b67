// What the rest of the program needs of the facilities database: its
// start-up and shutdown, the station records the radios read, the search for
// stations around a point and the airport under a point. Filled when it is
// built into the program; while an entry is null there are no facilities:
// a search answers request id 0 and no list ever comes, and no airport lies
// under any point.
#pragma once

#include <cstdint>

#include "core/src/api/latlonalt.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/include/tvector.h"
#include "core/src/platform/sys/wintypes.h"

// Facility types of a search around a point.
constexpr int FACILITY_TYPE_VOR = 19;  // VOR and ILS
constexpr int FACILITY_TYPE_NDB = 23;
constexpr int FACILITY_TYPE_MARKER = 24;

// Station type of an ILS localizer.
constexpr std::int32_t FACILITY_VOR_TYPE_LOCALIZER = 4;

// VOR flags.
constexpr std::uint32_t FACILITY_VOR_FLAG_COURSE = 0x01;
constexpr std::uint32_t FACILITY_VOR_FLAG_DME = 0x02;
constexpr std::uint32_t FACILITY_VOR_FLAG_GLIDE_SLOPE = 0x10;
constexpr std::uint32_t FACILITY_VOR_FLAG_DME_AT_COURSE = 0x20;
constexpr std::uint32_t FACILITY_VOR_FLAG_DME_AT_GLIDE_SLOPE = 0x40;
constexpr std::uint32_t FACILITY_VOR_FLAG_BACK_COURSE = 0x80;

// The records are shared: a holder keeps one through a TSmartPtr. Idents
// and names are kept terminated by whoever fills them; readers still copy
// them bounded.
struct FacilityVor : IRefCount {
  LLAF64 position{};
  LLAF64 dmePosition{};
  LLAF64 glideSlopePosition{};
  std::int32_t type = 0;
  float range = 0.0f;              // metres
  float magneticVariation = 0.0f;  // degrees
  float localizerCourse = 0.0f;    // degrees
  float localizerWidth = 0.0f;     // degrees
  float glideSlopeAngle = 0.0f;    // degrees
  std::uint32_t flags = 0;
  std::uint32_t frequency = 0;  // Hz
  char ident[6] = "";
  char name[33] = "";
};

struct FacilityNdb : IRefCount {
  LLAF64 position{};
  std::uint32_t frequency = 0;  // Hz
  float range = 0.0f;           // metres
  char ident[6] = "";
  char name[33] = "";
};

// Marker kinds: 0 inner, 1 middle, 2 outer, 3 other.
struct FacilityMarker : IRefCount {
  LLAF64 position{};
  std::int32_t kind = 0;
  float heading = 0.0f;  // degrees
};

// One cell's stations.
template <typename T>
struct TFacilityCacheItem {
  TVector<TSmartPtr<T>> m_Stations;
};

// A search's answer: the cells of the requested type, the other lists empty.
struct FacilityStationList {
  TVector<TFacilityCacheItem<FacilityVor>> vors;
  TVector<TFacilityCacheItem<FacilityNdb>> ndbs;
  TVector<TFacilityCacheItem<FacilityMarker>> markers;
};

// The completion of a search, on the main thread.
using FacilityDataCallback = void (*)(DWORD requestId, void* userData, const FacilityStationList* list);

struct FacilityRunway {
  LLF64 position{};
  float length = 0.0f;
};

struct FacilityAirport : IRefCount {
  TVector<FacilityRunway>* m_RunwayList = nullptr;  // may be absent
};

struct FacilitiesServices {
  // facilities_init.
  void (*FacilitiesInit)() = nullptr;
  // facilities_deinit.
  void (*FacilitiesDeinit)() = nullptr;
  // facility_get_data_around_point (type, position, radius metres, callback,
  // user data): the request id, 0 when no cell was found.
  DWORD (*FacilityGetDataAroundPoint)(int type, LLAF64* position, double radius, FacilityDataCallback callback,
                                      void* userData) = nullptr;
  // AirportAtPointGet (search parameters, position): the airport the point
  // lies on, or null.
  FacilityAirport* (*AirportAtPointGet)(const void* searchParameters, const LLAF64* position) = nullptr;
};
inline FacilitiesServices g_FacilitiesServices;
