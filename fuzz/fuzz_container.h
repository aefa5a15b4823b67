// A container for the fuzz targets that build a simulated object from a
// .cfg text: it answers its .cfg path, its object's simulation and its
// object id (1 unless set), holds no counted references and offers no
// services.
#pragma once

#include <string>

#include "core/src/api/text/apistr.h"
#include "tests/support/sim_object_double.h"

class FuzzContainer final : public ozv_test::TSimObjectFields<IZivAzotainer> {
 public:
  explicit FuzzContainer(bool isUser = false) : user(isUser) {}
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  bool IsUser() override { return user; }
  bool IsObjectType(ClassId type) override { return type == SIM_WORLD_OBJECT_TYPE_CONTAINER; }
  ModuleSim* GetSim() override { return sim; }
  int GetNetMode() override { return 0; }
  int GetCfgString(int kind, char* buffer, int size, int) override {
    if (kind != CONTAINER_CFG_PATH) return 0;
    string_copy_n(buffer, path.c_str(), size);
    return 1;
  }
  ISimSound* GetSoundSet() override { return nullptr; }
  int GetVisualModelParam(int, void*, int) override { return 0; }
  HRESULT QueryService(REFGUID, REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  OBJID* GetContainerId(OBJID* out) override {
    *out = id;
    return out;
  }
  void AddVarGet(IVarGet*) override {}
  std::string path;
  bool user;
  ModuleSim* sim = nullptr;
  OBJID id = 1;
};
