// Any bytes as a STRUCT REALISM VARS record set on the user's object: the
// record is copied in whatever its values, and the object reads back what
// it was given.
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstring>

#include "core/src/shell/settingsfile.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simvartables.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  static ModuleSim* user = new ModuleSim(nullptr, "Airplane", 1);
  unsigned char bytes[sizeof(REALISM_VARS)] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  REALISM_VARS record;
  std::memcpy(&record, bytes, sizeof record);
  user->VarSet(SIMVAR_STRUCT_REALISM_VARS, bytes, 0);
  const GenericRealismSettings& r = user->m_RealismSettings;
  fuzz_check(r.m_nCrashDetection == record.CrashDetection && r.m_nCrashWithOthers == record.CrashWithDyn);
  const float general = static_cast<float>(record.General);
  fuzz_check(std::memcmp(&r.m_fGeneralRealism, &general, sizeof general) == 0 || std::isnan(general));
  return 0;
}
