#include "core/src/api/chain/processorutil.h"

// The configuration files are not readable yet: the defaults stand.
void processor_mask_settings_read(PROCESSOR_MASK_SETTINGS* settings) { *settings = PROCESSOR_MASK_SETTINGS{}; }
