// The training scheme (pilot licences, endorsements and tutorials) that the
// start-up callback creates with the panel UI and the shutdown destroys.
// Filled when pilot records are built into the program; while an entry is
// null there is none.
#pragma once

#include "core/src/academy/academy_services.h"

class TrainingScheme;
