#include "core/src/sim1/common/cvarget.h"

#include <cstring>

#include "core/src/shell/shell_services.h"
#include "core/src/sim1/common/isim.h"
#include "core/src/sim1/common/simvars.h"

namespace {

constexpr int kUnitNumber = 50;
// Room for any record a variable has, so a record read into an integer
// never writes past it.
constexpr int kRecordRoom = 256;

int display_get(int id, int units, double* value) {
  auto get = g_ShellServices.EnvironmentVarGet;
  return get ? get(id, units, value) : -1;
}

}  // namespace

int CVarGet::GetInteger(REFGUID guid, int* value) {
  int id = 0;
  const SIMVAR_GUID_KIND kind = simvar_guid_map(guid, &id);
  if (kind == SIMVAR_GUID_NONE || !value) return -1;
  if (kind == SIMVAR_GUID_DISPLAY) {
    double number = 0.0;
    const int result = display_get(id, kUnitNumber, &number);
    if (result == 0) *value = number >= -2147483648.0 && number < 2147483648.0 ? static_cast<int>(number) : 0;
    return result;
  }
  alignas(8) unsigned char record[kRecordRoom] = {};
  std::memcpy(record, value, sizeof *value);
  const int result = m_pSim->VarGet(id, static_cast<void*>(record), 0);
  std::memcpy(value, record, sizeof *value);
  return result;
}

int CVarGet::GetRecord(REFGUID guid, void* record, int index) {
  int id = 0;
  if (simvar_guid_map(guid, &id) != SIMVAR_GUID_VARIABLE) return -1;
  return m_pSim->VarGet(id, record, index);
}

int CVarGet::GetText(REFGUID guid, char* text, int size, int index) {
  int id = 0;
  if (simvar_guid_map(guid, &id) != SIMVAR_GUID_VARIABLE) return -1;
  return m_pSim->VarGet(id, text, size, index);
}

int CVarGet::GetNumber(REFGUID guid, int units, double* value, int index) {
  int id = 0;
  const SIMVAR_GUID_KIND kind = simvar_guid_map(guid, &id);
  if (kind == SIMVAR_GUID_NONE) return -1;
  if (kind == SIMVAR_GUID_DISPLAY) return value ? display_get(id, units, value) : -1;
  return m_pSim->VarGet(id, units, value, index);
}

int CVarGet::set_record(REFGUID guid, const void* record, int index) {
  int id = 0;
  if (simvar_guid_map(guid, &id) != SIMVAR_GUID_VARIABLE) return -1;
  return m_pSim->VarSet(id, record, index);
}

int CVarGet::SetRecord(REFGUID guid, const void* record, int index) { return set_record(guid, record, index); }
int CVarGet::SetStruct(REFGUID guid, const void* record, int index) { return set_record(guid, record, index); }
int CVarGet::SetString(REFGUID guid, const void* record, int index) { return set_record(guid, record, index); }

int CVarGet::SetNumber(REFGUID guid, int units, double value, int index) {
  int id = 0;
  if (simvar_guid_map(guid, &id) != SIMVAR_GUID_VARIABLE) return -1;
  return m_pSim->VarSet(id, units, value, index);
}
