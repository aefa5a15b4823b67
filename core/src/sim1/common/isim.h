// ISim: the interface through which the rest of the program reaches a
// simulated object (its variables, events, position and container). The
// object base ModuleSim implements it; every simulated kind derives from it.
#pragma once

#include <cstdint>

#include "core/src/api/latlonalt.h"
#include "core/src/containers/zivazotainer_iface.h"
#include "core/src/platform/com/comtypes.h"

struct FlightFileInfo;
class IVarGet;
class SystemManager;

class ISim {
 public:
  virtual void Simulate(double dDeltaSeconds) = 0;
  // Variables: 0 done, -1 not answered.
  virtual int VarGet(int id, void* record, int index) = 0;
  virtual int VarGet(int id, int units, XYZF64* value) = 0;
  virtual int VarGet(int id, char* text, int size, int index) = 0;
  virtual int VarGet(int id, int units, double* value, int index) = 0;
  virtual int VarSet(int id, const void* record, int index) = 0;
  virtual int VarSet(int id) = 0;
  virtual int VarSet(int id, int units, double value, int index) = 0;
  // 1 handled, 0 not.
  virtual int EventProcess(int event, DWORD data, DWORD extra) = 0;
  virtual int SaveModuleSimState(FlightFileInfo* flight, int index) = 0;
  virtual int LoadModuleSimState(FlightFileInfo* flight, OBJID containerId) = 0;
  virtual IVarGet* GetVarGet() = 0;
  virtual LATLONALTPBH* GetLatLonAltPBH() = 0;
  virtual LATLONALT* GetLatLonAlt() = 0;
  virtual PBH32* GetPBH32() = 0;
  // Position (x longitude, y altitude ft, z latitude; radians) and attitude
  // (x pitch, y heading, z bank), either may be null.
  virtual void SetPosition(const XYZF64* position, const XYZF64* attitude) = 0;
  virtual void SetPositionPacked(const LATLONALT* position, const PBH32* attitude) = 0;
  virtual void SetPositionEx(const XYZF64* position, const XYZF64* attitude, int onGround, int placeAttitude) = 0;
  virtual void SetPositionAttitudePacked(const LATLONALT* position, const PBH32* attitude, int onGround,
                                         int placeAttitude) = 0;
  virtual void ResetDamageState() = 0;
  virtual int IsUser() = 0;
  virtual int IsSimCategory(unsigned index) = 0;
  virtual int IsSimCategory(const char* name) = 0;
  virtual void GetCategoryName(char* buffer, int size) = 0;
  virtual bool Serialize() = 0;
  virtual bool Deserialize() = 0;
  virtual int GetNetMode() = 0;
  virtual IZivAzotainer* GetContainer() = 0;
  virtual OBJID* GetContainerId(OBJID* out) = 0;
  virtual SystemManager* GetSystemManager() = 0;
  virtual HRESULT QueryService(REFIID riid, void** object) = 0;
  virtual void SetAICallback(void* callback) = 0;
  virtual int AircraftQuery() = 0;
  virtual ~ISim() = default;
};
