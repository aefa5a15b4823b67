// A simulated object for tests of code that reaches the user's simulation
// through ISim: every operation answers "not handled"; a test overrides the
// ones it needs.
#pragma once

#include "core/src/sim1/common/isim.h"

namespace ozv_test {

class SimDouble : public ISim {
 public:
  void Simulate(double) override {}
  int VarGet(int, void*, int) override { return -1; }
  int VarGet(int, int, XYZF64*) override { return -1; }
  int VarGet(int, char*, int, int) override { return -1; }
  int VarGet(int, int, double* value, int) override {
    *value = 0.0;
    return -1;
  }
  int VarSet(int, const void*, int) override { return -1; }
  int VarSet(int) override { return -1; }
  int VarSet(int, int, double, int) override { return -1; }
  int EventProcess(int, DWORD, DWORD) override { return 0; }
  int SaveModuleSimState(FlightFileInfo*, int) override { return 0; }
  int LoadModuleSimState(FlightFileInfo*, OBJID) override { return 0; }
  IVarGet* GetVarGet() override { return nullptr; }
  LATLONALTPBH* GetLatLonAltPBH() override { return &m_pos; }
  LATLONALT* GetLatLonAlt() override { return &m_pos.lla; }
  PBH32* GetPBH32() override { return &m_pos.pbh; }
  void SetPosition(const XYZF64*, const XYZF64*) override {}
  void SetPositionPacked(const LATLONALT*, const PBH32*) override {}
  void SetPositionEx(const XYZF64*, const XYZF64*, int, int) override {}
  void SetPositionAttitudePacked(const LATLONALT*, const PBH32*, int, int) override {}
  void ResetDamageState() override {}
  int IsUser() override { return 1; }
  int IsSimCategory(unsigned) override { return 0; }
  int IsSimCategory(const char*) override { return 0; }
  void GetCategoryName(char* buffer, int size) override {
    if (size > 0) buffer[0] = '\0';
  }
  bool Serialize() override { return true; }
  bool Deserialize() override { return true; }
  int GetNetMode() override { return 0; }
  IZivAzotainer* GetContainer() override { return nullptr; }
  OBJID* GetContainerId(OBJID* out) override {
    *out = 0;
    return out;
  }
  SystemManager* GetSystemManager() override { return nullptr; }
  HRESULT QueryService(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  void SetAICallback(void*) override {}
  int AircraftQuery() override { return 0; }

 private:
  LATLONALTPBH m_pos{};
};

}  // namespace ozv_test
