// The lights of a simulated object: the records read from [LIGHTS] light.N
// of its .cfg file, the tables that turn a light's type code into a kind bit
// and a circuit, and CLightSystem, which shows each light as a library effect
// while its kind is requested and its circuit has power. Main thread only.
#pragma once

#include <cstdint>


// One light as read from the .cfg file (core heap, zero-filled).
struct LIGHT_FIXED_DATA {
  std::uint32_t kind;  // kind bit, 0 when the type code is not in the table
  std::int32_t circuit;
  float x, y, z;     // feet, body axes
  char* pszLight;    // library effect name, owned; null when none
  LIGHT_FIXED_DATA* next;
};

// A row of a light kind table; a table ends with a row whose code is -1.
struct LIGHT_KIND_ROW {
  std::int32_t code;
  std::int32_t kind;
  std::int32_t circuit;
};

// Kind bits of aircraft.
constexpr std::uint32_t LIGHT_KIND_NAV = 0x001;
constexpr std::uint32_t LIGHT_KIND_BEACON = 0x002;
constexpr std::uint32_t LIGHT_KIND_LANDING = 0x004;
constexpr std::uint32_t LIGHT_KIND_TAXI = 0x008;
constexpr std::uint32_t LIGHT_KIND_STROBE = 0x010;
constexpr std::uint32_t LIGHT_KIND_PANEL = 0x020;
constexpr std::uint32_t LIGHT_KIND_RECOGNITION = 0x040;
constexpr std::uint32_t LIGHT_KIND_WING = 0x080;
constexpr std::uint32_t LIGHT_KIND_LOGO = 0x100;
constexpr std::uint32_t LIGHT_KIND_CABIN = 0x200;
// Ground vehicles: head and brake lights; towers: the one group.
constexpr std::uint32_t LIGHT_KIND_HEAD = 0x1;
constexpr std::uint32_t LIGHT_KIND_BRAKE = 0x2;
constexpr std::uint32_t LIGHT_KIND_TOWER = 0x1;

extern const LIGHT_KIND_ROW g_AircraftLightKinds[];
extern const LIGHT_KIND_ROW g_GroundVehicleLightKinds[];
extern const LIGHT_KIND_ROW g_ControlTowerLightKinds[];

// Flags of a light's effect launch (attached at an offset).
constexpr std::uint32_t LIGHT_EFFECT_FLAGS = 0xA00;

// Appends one record per usable entry light.0 .. light.18 of section LIGHTS
// of the .cfg file at `path` to the list at *head. `offset` (x, y, z feet,
// or null) is added to every position field that is given.
void load_light(LIGHT_FIXED_DATA** head, const float* offset, const char* path, const LIGHT_KIND_ROW* table);
// Frees every record of the list and its effect name.
void free_lights(LIGHT_FIXED_DATA* list);

// One runtime light (owned by its CLightSystem).
struct LIGHT_INSTANCE {
  LIGHT_FIXED_DATA* pFixedData;  // not owned
  std::int32_t requested;
  std::int32_t shown;
  void* pEffect;  // owned by the effect system; non-null only while shown
  std::int32_t index;  // 1-based within its kind, in list order
  LIGHT_INSTANCE* next;
};

class CLightSystem {
 public:
  CLightSystem() = default;
  virtual ~CLightSystem() = default;
  CLightSystem(const CLightSystem&) = delete;
  CLightSystem& operator=(const CLightSystem&) = delete;

  // Builds one instance per record, in list order (call once per life).
  virtual void InitializeLightSystem(LIGHT_FIXED_DATA* list);
  // Removes the effects and frees the instances; the mask stays.
  virtual void DeInitializeLightSystem();
  // Switches the effects to match the requests and the power; `ownerId` is
  // the object id of the owner's container.
  virtual void UpdateLights(float dt, std::uint32_t ownerId);
  // The owner's hooks.
  virtual int IsCircuitPowered(std::int32_t circuit);
  virtual int IsLightPowerAvailable();
  virtual void SwitchCircuitOff(std::int32_t circuit);
  virtual void SwitchCircuitOn(std::int32_t circuit);

  void TurnLightOn(LIGHT_INSTANCE* light, std::uint32_t ownerId);
  void TurnLightOff(LIGHT_INSTANCE* light);
  // 1 when the light of exactly `kind` with the 1-based `index` is shown.
  int IsLightOn(std::uint32_t kind, int index);
  // The requested state of the first light of exactly `kind`; without one,
  // whether any bit of `kind` is set in the mask.
  int GetLightState(std::uint32_t kind);
  void SetLightState(std::uint32_t kind, int on);
  // ALL_LIGHTS_TOGGLE of towers and ground vehicles: flips the kind-1 lights.
  void ToggleKindOneLights();

  LIGHT_INSTANCE* GetLights() const { return m_pLights; }
  std::uint32_t GetMask() const { return m_uMask; }

 protected:
  LIGHT_INSTANCE* m_pLights = nullptr;
  std::uint32_t m_uMask = 0;
};
