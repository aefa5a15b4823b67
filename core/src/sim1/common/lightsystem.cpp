#include "core/src/sim1/common/lightsystem.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/src/api/apimem.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/api/util.h"
#include "core/src/sim1/common/simutil.h"
#include "core/src/visualfx/visualfx_services.h"

const LIGHT_KIND_ROW g_AircraftLightKinds[] = {
    {1, 0x002, 26}, {2, 0x010, 23}, {3, 0x001, 22}, {4, 0x020, 27}, {5, 0x004, 24}, {6, 0x008, 25},
    {7, 0x040, 28}, {8, 0x080, 29}, {9, 0x100, 30}, {10, 0x200, 31}, {-1, 0, 0},
};
const LIGHT_KIND_ROW g_GroundVehicleLightKinds[] = {{1, 0x1, 0}, {2, 0x2, 0}, {-1, 0, 0}};
const LIGHT_KIND_ROW g_ControlTowerLightKinds[] = {{1, 0x1, 0}, {-1, 0, 0}};

namespace {

constexpr int kLightEntries = 19;
constexpr int kLightTextSize = 256;
constexpr int kCfgFileType = 36;
constexpr double kFeetToMetres = 0.3048;

void report(const char* text) { OZV_REPORT(DEBUGR_LEVEL_ASSERT, text); }

std::uint32_t kind_of_code(const LIGHT_KIND_ROW* table, const char* field) {
  const double number = text_to_double(field);
  // A code that is no number or past the int range matches no row (the
  // conversion alone would be undefined).
  if (!std::isfinite(number) || number <= static_cast<double>(std::numeric_limits<std::int32_t>::min()) - 1.0 ||
      number >= static_cast<double>(std::numeric_limits<std::int32_t>::max()) + 1.0)
    return 0;
  const auto code = static_cast<std::int32_t>(number);
  for (const LIGHT_KIND_ROW* row = table; row && row->code != -1; ++row)
    if (row->code == code) return static_cast<std::uint32_t>(row->kind);
  return 0;
}

std::int32_t circuit_of_kind(const LIGHT_KIND_ROW* table, std::uint32_t kind) {
  for (const LIGHT_KIND_ROW* row = table; row && row->code != -1; ++row)
    if (static_cast<std::uint32_t>(row->kind) == kind) return row->circuit;
  return 0;
}

// A position field: the number plus the offset. One that is no finite float
// is refused and leaves 0, so no light sits at infinity.
void read_position(float* out, const char* field, float offset, int entry) {
  if (!*field) return;
  const double value = text_to_double(field) + static_cast<double>(offset);
  if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
    OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "light.%d: position \"%s\" is not a usable number", entry, field);
    return;
  }
  *out = static_cast<float>(value);
}

void remove_effect(LIGHT_INSTANCE* light, const char* failure) {
  if (!light->pEffect) return;
  // An empty slot with an effect still held means the effect system has
  // shut down and took its effects with it.
  if (g_VisualFxServices.RemoveAnimation && g_VisualFxServices.RemoveAnimation(light->pEffect) == -1)
    report(failure);
  light->pEffect = nullptr;
}

}  // namespace

void load_light(LIGHT_FIXED_DATA** head, const float* offset, const char* path, const LIGHT_KIND_ROW* table) {
  if (!head) {
    report("null light list");
    return;
  }
  for (int n = 0; n < kLightEntries; ++n) {
    char* key = construct_indexed_string_name("light", n);
    if (!key) continue;
    const float add[3] = {offset ? offset[0] : 0.0f, offset ? offset[1] : 0.0f, offset ? offset[2] : 0.0f};
    char text[kLightTextSize] = "";
    if (path) configuration_string_get_private("LIGHTS", key, text, kLightTextSize, path, kCfgFileType);
    LIGHT_FIXED_DATA* light = nullptr;
    if (text[0]) {
      void* block = nullptr;
      if (memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, sizeof(LIGHT_FIXED_DATA), &block, 1) != 0 || !block)
        report("failure creating pLight");
      else
        light = static_cast<LIGHT_FIXED_DATA*>(block);
    }
    if (light) {
      SUBSTRING fields[5] = {};
      parse_substrings_delimiter(text, fields, 5, ',');
      if (fields[0].string && *fields[0].string) light->kind = kind_of_code(table, fields[0].string);
      const char* empty = "";
      auto field = [&](int i) { return fields[i].string ? fields[i].string : empty; };
      read_position(&light->z, field(1), add[2], n);
      read_position(&light->x, field(2), add[0], n);
      read_position(&light->y, field(3), add[1], n);
      if (*field(4)) light->pszLight = string_duplicate(field(4));
      light->circuit = circuit_of_kind(table, light->kind);
      LIGHT_FIXED_DATA** tail = head;
      while (*tail) tail = &(*tail)->next;
      *tail = light;
    }
    memory_free_ptr(key);
  }
}

void free_lights(LIGHT_FIXED_DATA* list) {
  while (list) {
    LIGHT_FIXED_DATA* next = list->next;
    if (list->pszLight) memory_free_ptr(list->pszLight);
    memory_free_ptr(list);
    list = next;
  }
}

void CLightSystem::InitializeLightSystem(LIGHT_FIXED_DATA* list) {
  for (LIGHT_FIXED_DATA* record = list; record; record = record->next) {
    auto* light = new (std::nothrow) LIGHT_INSTANCE{record, 0, 0, nullptr, 1, nullptr};
    if (!light) {
      report("failure creating pLight");
      return;
    }
    for (LIGHT_INSTANCE* other = m_pLights; other;) {
      if (other->pFixedData->kind == record->kind && other->index == light->index) {
        ++light->index;
        other = m_pLights;
      } else {
        other = other->next;
      }
    }
    SwitchCircuitOff(record->circuit);
    light->requested = (record->kind & m_uMask) ? 1 : 0;
    LIGHT_INSTANCE** tail = &m_pLights;
    while (*tail) tail = &(*tail)->next;
    *tail = light;
  }
}

void CLightSystem::DeInitializeLightSystem() {
  while (m_pLights) {
    LIGHT_INSTANCE* light = m_pLights;
    remove_effect(light, "Error removing light animation");
    m_pLights = light->next;
    delete light;
  }
}

void CLightSystem::UpdateLights(float, std::uint32_t ownerId) {
  for (LIGHT_INSTANCE* light = m_pLights; light; light = light->next) {
    const int powered = IsCircuitPowered(light->pFixedData->circuit);
    const int requested = (light->pFixedData->kind & m_uMask) ? 1 : 0;
    if (!light->shown) {
      if (requested && powered) TurnLightOn(light, ownerId);
    } else if (!requested || !powered) {
      TurnLightOff(light);
    }
  }
}

int CLightSystem::IsCircuitPowered(std::int32_t) { return 1; }
int CLightSystem::IsLightPowerAvailable() { return 1; }
void CLightSystem::SwitchCircuitOff(std::int32_t) {}
void CLightSystem::SwitchCircuitOn(std::int32_t) {}

void CLightSystem::TurnLightOn(LIGHT_INSTANCE* light, std::uint32_t ownerId) {
  light->shown = 1;
  const LIGHT_FIXED_DATA* record = light->pFixedData;
  SwitchCircuitOn(record->circuit);
  if (!record->pszLight) return;
  const double offset[3] = {record->x * kFeetToMetres, record->y * kFeetToMetres, record->z * kFeetToMetres};
  EFFECT_LAUNCH_DESC desc{};
  desc.objectId = ownerId;
  desc.idCode = 0;
  desc.position = nullptr;
  desc.offset = offset;
  desc.flags = LIGHT_EFFECT_FLAGS;
  desc.start = static_cast<float>(GetRandomNumber(0, 100)) / 100.0f;
  void* effect = nullptr;
  const auto load = g_VisualFxServices.LoadLibraryEffect;
  const int result = load ? load(record->pszLight, &desc, &effect, 1) : -1;
  if (result == -1) {
    // Stays shown without an effect until it is turned off, so the failure
    // is not retried every step.
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "light effect \"%s\" could not be launched", record->pszLight);
    return;
  }
  light->pEffect = effect;
}

void CLightSystem::TurnLightOff(LIGHT_INSTANCE* light) {
  light->shown = 0;
  SwitchCircuitOff(light->pFixedData->circuit);
  remove_effect(light, "Error removing light animation");
}

int CLightSystem::IsLightOn(std::uint32_t kind, int index) {
  if (index == 0) {
    report("Invalid light index");
    index = 1;
  }
  for (const LIGHT_INSTANCE* light = m_pLights; light; light = light->next)
    if (light->pFixedData->kind == kind && light->index == index) return light->shown;
  return 0;
}

int CLightSystem::GetLightState(std::uint32_t kind) {
  for (const LIGHT_INSTANCE* light = m_pLights; light; light = light->next)
    if (light->pFixedData->kind == kind) return light->requested;
  return (m_uMask & kind) ? 1 : 0;
}

void CLightSystem::SetLightState(std::uint32_t kind, int on) {
  for (LIGHT_INSTANCE* light = m_pLights; light; light = light->next)
    if (light->pFixedData->kind == kind) light->requested = on ? 1 : 0;
  if (on)
    m_uMask |= kind;
  else
    m_uMask &= ~kind;
}

void CLightSystem::ToggleKindOneLights() {
  int last = 0;
  for (LIGHT_INSTANCE* light = m_pLights; light; light = light->next) {
    if (light->pFixedData->kind != 0x1) continue;
    light->requested = light->requested ? 0 : 1;
    last = light->requested;
  }
  if (last)
    m_uMask |= 0x1;
  else
    m_uMask &= ~0x1u;
}
