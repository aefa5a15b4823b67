#include "core/src/api/chain/processorutil.h"

#include "core/src/api/config/config.h"

namespace {
// The main configuration file's type.
constexpr int kMainConfigType = 36;
}  // namespace

void processor_mask_settings_read(PROCESSOR_MASK_SETTINGS* settings) {
  *settings = PROCESSOR_MASK_SETTINGS{};
  int affinityMask = -1;
  int disableHyperthreads = 0;
  configuration_int_get_private("JobScheduler", "AffinityMask", &affinityMask, nullptr, kMainConfigType);
  configuration_int_get_private("JobScheduler", "DisableHyperthreads", &disableHyperthreads, nullptr,
                                kMainConfigType);
  settings->affinityMask = affinityMask;
  settings->disableHyperthreads = disableHyperthreads;
}
