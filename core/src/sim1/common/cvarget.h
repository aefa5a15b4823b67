// Variables keyed by GUID: the interface through which gauges and clients
// reach an object's variables, and the adapter every object gets when it
// is created. A GUID that names no variable gives -1.
#pragma once

#include "core/src/api/latlonalt.h"
#include "core/src/platform/com/comtypes.h"

class ISim;

class IVarGet {
 public:
  // The first four bytes of the variable's record; a display variable read
  // as a number and truncated.
  virtual int GetInteger(REFGUID guid, int* value) = 0;
  virtual int GetRecord(REFGUID guid, void* record, int index) = 0;
  virtual int GetText(REFGUID guid, char* text, int size, int index) = 0;
  virtual int GetNumber(REFGUID guid, int units, double* value, int index) = 0;
  // Three record writes that all reach the object's record form.
  virtual int SetRecord(REFGUID guid, const void* record, int index) = 0;
  virtual int SetStruct(REFGUID guid, const void* record, int index) = 0;
  virtual int SetString(REFGUID guid, const void* record, int index) = 0;
  virtual int SetNumber(REFGUID guid, int units, double value, int index) = 0;
  virtual ~IVarGet() = default;
};

class CVarGet final : public IVarGet {
 public:
  explicit CVarGet(ISim* sim) : m_pSim(sim) {}
  int GetInteger(REFGUID guid, int* value) override;
  int GetRecord(REFGUID guid, void* record, int index) override;
  int GetText(REFGUID guid, char* text, int size, int index) override;
  int GetNumber(REFGUID guid, int units, double* value, int index) override;
  int SetRecord(REFGUID guid, const void* record, int index) override;
  int SetStruct(REFGUID guid, const void* record, int index) override;
  int SetString(REFGUID guid, const void* record, int index) override;
  int SetNumber(REFGUID guid, int units, double value, int index) override;

 private:
  int set_record(REFGUID guid, const void* record, int index);
  ISim* m_pSim;
};
