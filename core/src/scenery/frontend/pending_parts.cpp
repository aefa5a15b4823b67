// Start, reset and stop steps of front-end modules that are not in the
// program yet (each comment line goes when its module comes), the reset
// steps of those that are, and the calls into the missing ones.
#include "core/src/scenery/frontend/pending_parts.h"

#include <atomic>

#include "core/src/api/debugr.h"
#include "core/src/scenery/frontend/activelist.h"
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/filelist.h"
#include "core/src/scenery/frontend/sceneryconfig.h"
#include "core/src/scenery/frontend/startup.h"
#include "core/src/scenery/frontend/texturedirs.h"

OZV_DBG_OBJ(0);

namespace {

void Absent(std::atomic<bool>& once, const char* what) {
  if (!once.exchange(true)) OZV_TRACE(3, "front end: %s absent\n", what);
}

}  // namespace

FE_PENDING_CALLS& fe_pending_calls() {
  static FE_PENDING_CALLS calls;
  return calls;
}

void fe_reset_modules() {
  // exclusion list: clear
  // string-substitution lists: delete
  directory_file_list_close_all();
  file_list_reset();  // with the file-handle cache
  release_scenery_config();
  GenerateUserProfilePaths();
  fe_texture_directories_ensure();
  if (scenery_areas().empty()) process_scenery_config_file();
}

// Start-up steps of modules not in the program yet.
void fe_start_pending_parts() {
  // exclusion debug overlay on chain 11
  // image factory of the texture loader
  // magnetic variation cache
  // debug dialogs
}

void fe_stop_pending_parts() {
  // magnetic variation cache
  // exclusion and time-zone lists
  file_list_reset();
  // debug dialogs
  // image factory of the texture loader
  // string-substitution lists
}

void ExclusionAddOldExclusion(std::int32_t lat1, std::int32_t lat2, std::uint32_t lon2, std::uint32_t lon1,
                              std::uint32_t categories, std::int32_t layer) {
  static std::atomic<bool> once{false};
  Absent(once, "ExclusionSystem::AddOldExclusion");
  FE_PENDING_CALLS& c = fe_pending_calls();
  ++c.add_old_exclusion;
  c.last_exclusion[0] = lat1;
  c.last_exclusion[1] = lat2;
  c.last_exclusion[2] = static_cast<std::int32_t>(lon2);
  c.last_exclusion[3] = static_cast<std::int32_t>(lon1);
  c.last_exclusion_categories = categories;
  c.last_exclusion_layer = layer;
}

void ExclusionLoadFromBglFiles() {
  static std::atomic<bool> once{false};
  Absent(once, "ExclusionSystem::LoadExclusionsFromBglFiles");
  ++fe_pending_calls().load_exclusions;
}

void ExclusionCompleteInitialization() {
  static std::atomic<bool> once{false};
  Absent(once, "ExclusionSystem::CompleteInitialization");
  ++fe_pending_calls().complete_exclusions;
}

void TimeZoneLoadFromBglFiles() {
  static std::atomic<bool> once{false};
  Absent(once, "TimeZoneSystem::LoadFromBglFiles");
  ++fe_pending_calls().load_time_zones;
}

void build_facility_indexes_if_stale(bool forced, std::uint64_t configTime) {
  static std::atomic<bool> once{false};
  Absent(once, "build_facility_indexes_if_stale");
  FE_PENDING_CALLS& c = fe_pending_calls();
  ++c.facility_index_check;
  c.last_facility_forced = forced;
  c.last_config_time = configTime;
}
