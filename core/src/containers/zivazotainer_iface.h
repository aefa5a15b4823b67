// What the simulation needs of a sim object container: the container that
// owns one simulated object, as that object and the world see it. The
// containers subsystem implements it; until then no object has a container
// and every object takes its no-container path.
#pragma once

#include "core/src/platform/com/comtypes.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/scenery/simworldobject_iface.h"

class ModuleSim;
class ISimSound;
class IVarGet;

// Texts of GetCfgString.
constexpr int CONTAINER_CFG_PATH = 0;   // full path of the container's .cfg
constexpr int CONTAINER_TITLE = 2;      // the title it was made under
constexpr int CONTAINER_STATE_CFG = 33; // the object's state .cfg path

// Visual-model parameters.
constexpr int VISUAL_MODEL_PARAM_RADIUS = 1;  // whole metres, 4 bytes

// The service under which a container hands out its visual model's
// interfaces, and the reference-point interface of the model.
// {50F0B66B-0E3A-11DB-9609-00E08161165F}
inline constexpr GUID SID_VisualModel = {
    0x50F0B66B, 0x0E3A, 0x11DB, {0x96, 0x09, 0x00, 0xE0, 0x81, 0x61, 0x16, 0x5F}};
// {DAF9C7BD-B104-4894-B6EA-7A8D667F539C}
inline constexpr IID IID_IReferencePointDataProvider = {
    0xDAF9C7BD, 0xB104, 0x4894, {0xB6, 0xEA, 0x7A, 0x8D, 0x66, 0x7F, 0x53, 0x9C}};

class IZivAzotainer : public ISimWorldObject {
 public:
  // The container's simulation, or null.
  virtual ModuleSim* GetSim() = 0;
  // Network mode 0..3.
  virtual int GetNetMode() = 0;
  // Copies text `kind` into the buffer (bounded); 1, or 0 when it is empty.
  virtual int GetCfgString(int kind, char* buffer, int size, int index) = 0;
  // The container's sound set, or null.
  virtual ISimSound* GetSoundSet() = 0;
  // Non-zero when the visual model gave the parameter.
  virtual int GetVisualModelParam(int id, void* buffer, int size) = 0;
  // The container's service provider.
  virtual HRESULT QueryService(REFGUID service, REFIID riid, void** object) = 0;
  // Writes the container's object id and returns `out`.
  virtual OBJID* GetContainerId(OBJID* out) = 0;
  // Adds a variable interface to the container's list (not owned).
  virtual void AddVarGet(IVarGet* varGet) = 0;

 protected:
  ~IZivAzotainer() = default;
};
