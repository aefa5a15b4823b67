// Steps and calls of front-end modules not in the program yet. Each call
// into a missing module traces once and is counted, so tests can see that
// it was made.
#pragma once

#include <cstdint>

void fe_start_pending_parts();
void fe_stop_pending_parts();

struct FE_PENDING_CALLS {
  int add_old_exclusion = 0;
  std::int32_t last_exclusion[4] = {};  // north, south, east, west as given
  std::uint32_t last_exclusion_categories = 0;
  std::int32_t last_exclusion_layer = 0;
  int load_exclusions = 0;
  int complete_exclusions = 0;
  int load_time_zones = 0;
  int facility_index_check = 0;
  bool last_facility_forced = false;
  std::uint64_t last_config_time = 0;
};
FE_PENDING_CALLS& fe_pending_calls();

// Scenery exclusions.
void ExclusionAddOldExclusion(std::int32_t lat1, std::int32_t lat2, std::uint32_t lon2, std::uint32_t lon1,
                              std::uint32_t categories, std::int32_t layer);
void ExclusionLoadFromBglFiles();
void ExclusionCompleteInitialization();
// Time zones.
void TimeZoneLoadFromBglFiles();
// The facility index check.
void build_facility_indexes_if_stale(bool forced, std::uint64_t configTime);
