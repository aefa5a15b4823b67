// Any bytes as the [LIGHTS] section of an object's .cfg file (the input may
// add sections of its own, [Strings] among them): every record read has a
// kind of its table, finite positions and an effect name of at most 255
// characters, and a light system built from the records switches them on
// and off without an effect system.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/sim1/common/lightsystem.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 4096) return 0;
  std::string text = "[LIGHTS]\r\n";
  for (std::size_t k = 0; k < size; ++k)
    if (data[k] != 0) text += static_cast<char>(data[k]);
  const std::string& file = fuzz_input_file("load_light", ".cfg", text.data(), text.size());
  purge_reader(file.c_str());

  const float offset[3] = {1.5f, -2.0f, 3.0f};
  for (const LIGHT_KIND_ROW* table : {g_AircraftLightKinds, g_GroundVehicleLightKinds, g_ControlTowerLightKinds}) {
    LIGHT_FIXED_DATA* list = nullptr;
    load_light(&list, table == g_AircraftLightKinds ? offset : nullptr, file.c_str(), table);
    int count = 0;
    for (const LIGHT_FIXED_DATA* l = list; l; l = l->next) {
      ++count;
      fuzz_check(std::isfinite(l->x) && std::isfinite(l->y) && std::isfinite(l->z));
      fuzz_check(!l->pszLight || (*l->pszLight && std::strlen(l->pszLight) <= 255));
      bool known = l->kind == 0 && l->circuit == 0;
      for (const LIGHT_KIND_ROW* row = table; row->code != -1; ++row)
        known = known || (static_cast<std::uint32_t>(row->kind) == l->kind && row->circuit == l->circuit);
      fuzz_check(known);
    }
    fuzz_check(count <= 19);

    CLightSystem lights;
    lights.InitializeLightSystem(list);
    lights.SetLightState(0xFFFFFFFFu, 1);
    lights.UpdateLights(0.1f, 1);
    for (const LIGHT_INSTANCE* l = lights.GetLights(); l; l = l->next)
      fuzz_check(l->shown == (l->pFixedData->kind != 0 ? 1 : 0) && l->index >= 1 && l->index <= count);
    lights.ToggleKindOneLights();
    lights.UpdateLights(0.1f, 1);
    lights.DeInitializeLightSystem();
    free_lights(list);
  }

  purge_reader(file.c_str());
  ::unlink(file.c_str());
  return 0;
}
