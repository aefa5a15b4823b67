// The parts of an object that answer the variables its base does not: the
// radio system and the system manager. Each fills its entries when it is
// built; while an entry is empty that part answers nothing and the search
// goes on. Results as the variable forms: 0 answered, -1 not.
#pragma once

class RadioSystem;
class SystemManager;

struct SimVarChain {
  // Number read: the value in its own unit, which it writes to `units`.
  int (*RadioNumberGet)(RadioSystem* radios, int id, int* units, double* value, int index) = nullptr;
  int (*RadioRecordGet)(RadioSystem* radios, int id, void* record, int index) = nullptr;
  int (*RadioTextGet)(RadioSystem* radios, int id, char* text, int size, int index) = nullptr;
  int (*RadioNumberSet)(RadioSystem* radios, int id, int units, double value, int index) = nullptr;
  int (*RadioRecordSet)(RadioSystem* radios, int id, const void* record, int index) = nullptr;
  int (*SystemsNumberGet)(SystemManager* systems, int id, int* units, double* value, int index) = nullptr;
  int (*SystemsRecordGet)(SystemManager* systems, int id, void* record, int index) = nullptr;
  int (*SystemsTextGet)(SystemManager* systems, int id, char* text, int size, int index) = nullptr;
  int (*SystemsNumberSet)(SystemManager* systems, int id, int units, double value, int index) = nullptr;
  int (*SystemsRecordSet)(SystemManager* systems, int id, const void* record, int index) = nullptr;
};
inline SimVarChain g_SimVarChain;
