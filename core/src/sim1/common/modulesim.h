// ModuleSim: the base of every simulated object. It keeps position and
// attitude in plain, cached and packed forms, the motion, the on-ground,
// slew and freeze flags, and links the object to its container, constants,
// sim group, world information and transform. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/include/tsmartptr.h"
#include "core/src/sim1/common/crashsystem.h"
#include "core/src/sim1/common/isim.h"
#include "core/src/sim1/common/simutil.h"
#include "core/src/sim1/common/simworld.h"
#include "core/src/simscheduler/simschedulegroup.h"

class BodyWorldTransform;
class CSimScheduleInfo;
class CZivAzostants;
class RadioSystem;
class SlewSystem;
class CDroppableObjectSystem;

constexpr int SIM_CATEGORY_NAME_SIZE = 64;
constexpr unsigned SIM_CATEGORY_COUNT = 14;

// A category: its name and its index in the category table.
class CSimCategoryId {
 public:
  // 0, or -1 when the name is no category (the name becomes empty, the
  // index does not change).
  int SetCategory(const char* name);
  char m_szName[SIM_CATEGORY_NAME_SIZE] = "";
  unsigned m_uIndex = SIM_CATEGORY_COUNT - 1;
};
// The index of a category name (compared without case), or 14.
unsigned sim_category_index(const char* name);
// The name of a category row ("" for the last row and for indices past it).
const char* sim_category_name(unsigned index);

struct REALISM_VARS;

// A user object's state as the next user object takes it over.
struct SIM_STATE_BLOCK {
  char category[64];
  double longitude, altitude, latitude, pitch, heading, bank;
  XYZF64 bodyVelocity;
  XYZF64 bodyRotationVelocity;
  std::int32_t onGround;
  std::int32_t slewActive;
  void* further;
};

struct GenericRealismSettings {
  // Copies the user's realism choices (the program-wide record for null)
  // into the user's object; other objects keep theirs.
  void SetUserGenericRealismSettings(const REALISM_VARS* source);
  ModuleSim* m_pOwner = nullptr;
  float m_fGeneralRealism = 0.0f;
  float m_fCrashTolerance = 0.0f;
  int m_nCrashDetection = 0;
  int m_nCrashWithOthers = 0;
};

struct EyepointData {
  float offset[3];
  float angle[3];
};

struct SimFreeze {
  int attitude = 0;
  int latlon = 0;
  int altitude = 0;
};

// An angle with its cached forms.
struct SimAngle {
  double degrees = 0.0;
  double radians = 0.0;
  double cosine = 1.0;
  double sine = 0.0;
};

// Limits of a kind's simulation speed: the first is the highest speed
// (1/256 steps) at which attitude is integrated with the full step.
struct SimRateLimits {
  std::int32_t rotational;
  std::int32_t second;
};

class ModuleSim : public ISim {
 public:
  ModuleSim(IZivAzotainer* container, const char* category, int isUser);
  ~ModuleSim() override;
  ModuleSim(const ModuleSim&) = delete;
  ModuleSim& operator=(const ModuleSim&) = delete;

  // ISim.
  void Simulate(double dDeltaSeconds) override;
  int VarGet(int id, void* record, int index) override;
  int VarGet(int id, int units, XYZF64* value) override;
  int VarGet(int id, char* text, int size, int index) override;
  int VarGet(int id, int units, double* value, int index) override;
  int VarSet(int id, const void* record, int index) override;
  int VarSet(int id) override;
  int VarSet(int id, int units, double value, int index) override;
  int EventProcess(int event, DWORD data, DWORD extra) override;
  int SaveModuleSimState(FlightFileInfo* flight, int index) override;
  int LoadModuleSimState(FlightFileInfo* flight, OBJID containerId) override;
  IVarGet* GetVarGet() override;
  LATLONALTPBH* GetLatLonAltPBH() override { return &m_Packed; }
  LATLONALT* GetLatLonAlt() override { return &m_Packed.lla; }
  PBH32* GetPBH32() override { return &m_Packed.pbh; }
  void SetPosition(const XYZF64* position, const XYZF64* attitude) override;
  void SetPositionPacked(const LATLONALT* position, const PBH32* attitude) override;
  void SetPositionEx(const XYZF64* position, const XYZF64* attitude, int onGround, int placeAttitude) override;
  void SetPositionAttitudePacked(const LATLONALT* position, const PBH32* attitude, int onGround,
                                 int placeAttitude) override;
  void ResetDamageState() override;
  int IsUser() override { return m_bIsUser; }
  int IsSimCategory(unsigned index) override;
  int IsSimCategory(const char* name) override;
  void GetCategoryName(char* buffer, int size) override;
  bool Serialize() override { return true; }
  bool Deserialize() override { return true; }
  int GetNetMode() override;
  IZivAzotainer* GetContainer() override { return m_pAcontain; }
  OBJID* GetContainerId(OBJID* out) override;
  SystemManager* GetSystemManager() override { return m_pSystemManager; }
  HRESULT QueryService(REFIID riid, void** object) override;
  void SetAICallback(void*) override {}
  int AircraftQuery() override { return 0; }

  // The base's variables, behind the forms above; a kind answers its own ids
  // and hands the others to these. The number read gives the value in its
  // native unit (written to `units`, -1 until known).
  virtual int ModuleVarGet(int id, int* units, double* value, int index);
  virtual int ModuleVarGet(int id, void* record, int index);
  virtual int ModuleVarGet(int id, int units, XYZF64* value);
  virtual int ModuleVarGet(int id, char* text, int size, int index);
  virtual int ModuleVarSet(int id, int units, double value, int index);
  virtual int ModuleVarSet(int id, const void* record, int index);

  // The object base's own operations.
  virtual int Init();
  virtual int Load(const char* title);
  virtual CZivAzostants* LoadConstantsFromDisk(const char* title);
  virtual int UnLoadConstantsCached();
  virtual const SimRateLimits* GetSimRateLimits();
  // The crash checks and resets (crashsystem.cpp).
  virtual int ObjectCrashCheck();
  virtual void ResetCrash();
  virtual void ResetToGround();
  virtual void GetCollisionPoints(int* count, void** points);
  virtual int CrashObjectToObjectCheck();
  virtual HRESULT QueryInterfaceByGuid(REFIID riid, void** object);
  virtual int CanSimulate();
  virtual int PlaceOnGround(int withAttitude);
  virtual void MatchSurfaceMotion(int updateWorldFirst);
  virtual void ZeroTranslationalVelocity();
  virtual void GetReferenceDatum(float* pvecRefDatum);
  virtual void OnAddToSimGroup(TSmartPtr<ISimScheduleGroup> group);
  virtual void OnLeavingSimGroup(TSmartPtr<ISimScheduleGroup> group);
  virtual void InitUserOnInstantReplayChange() {}
  // A kind's own flight-file sections, after the base's (1 done).
  virtual int LoadSimState(FlightFileInfo*, int) { return 0; }
  virtual int SaveSimState(FlightFileInfo*, int) { return 0; }
  // The snapshot that carries the user's state to the next user object.
  virtual void SavePrevSimState();
  virtual void LoadPrevSimState();
  // The user's object's debug menu items.
  virtual void InitDebugMenus();
  virtual void DeinitDebugMenus();
  // The "Module SimVars Debug Window" of the object (its own, reopened).
  virtual void OpenSimVarsDebugWindow();
  virtual void UpdateCGReferences() {}
  virtual void SimulateForceFeedback() {}
  virtual int SetMarkerState(const char*, int) { return 0; }

  // Setters that keep every form of a coordinate consistent.
  void SetLatitudeRadians(double lat);
  void SetLongitudeRadians(double lon);
  void SetAltitudeFeet(double alt);
  void SetPitchRadians(double p);
  void SetBankRadians(double b);
  void SetHeadingRadians(double h);
  double GetLatitudeRadians() const { return m_Latitude.radians; }
  double GetLongitudeRadians() const { return m_Longitude.radians; }
  double GetAltitudeFeet() const { return m_dAltitudeFeet; }
  double GetPitchRadians() const { return m_Pitch.radians; }
  double GetBankRadians() const { return m_Bank.radians; }
  double GetHeadingRadians() const { return m_Heading.radians; }
  const SimAngle& GetLatitude() const { return m_Latitude; }
  const SimAngle& GetLongitude() const { return m_Longitude; }
  const SimAngle& GetPitch() const { return m_Pitch; }
  const SimAngle& GetBank() const { return m_Bank; }
  const SimAngle& GetHeading() const { return m_Heading; }
  XYZF64* GetWorldVelocity() { return &m_vWorldVelocity; }
  XYZF64* GetBodyRotationVelocity() { return &m_vBodyRotationVelocity; }
  SimFreeze* GetFreeze() { return m_pFreeze; }
  CSimScheduleInfo* GetSimScheduleInfo() { return m_pSimScheduleInfo; }
  BodyWorldTransform* GetBodyWorldTransform() { return m_pBodyWorldTransform; }

  int IsAI();
  HRESULT TriggerSound(int index, void* data);
  void ReloadSim();
  void UpdateSurfaceRelativeVelocity();
  IUnknown* GetReferencePointDataProvider();
  void SetSlewModeActive(int on);
  // One slew step: the slew rates become body velocity and rotation rates
  // for the transform (slew system).
  void SimulateSlew(double dt);
  int ModuleEventProcess(int event, DWORD data, DWORD extra);
  // Fixed data: the block for the title, shared through the cache.
  int LoadConstants(const char* title, CZivAzostants** out);
  int UnLoadConstants();
  // The container's .cfg path into a buffer of 260; 0 without one.
  int GetCfgFilePath(char* buffer, int size);
  // The object's state .cfg path into a buffer of 260; 0 without one.
  int GetStateCfgFilePath(char* buffer);
  // A point in body axes (feet) as longitude, altitude, latitude.
  void BodyOffsetToLatLonAlt(double* result, const float* offset);

  // The simulation of the world's user object, or null.
  static ModuleSim* UserSimGet();
  static ModuleSim* UserContainerSimGetById(OBJID id);
  static ModuleSim* GetUserInputSim();

  // Fields, in the order the base keeps them.
  ANIMATION_LIST m_AttachedAnimations{};
  World m_World;
  IVarGet* m_pVarGet = nullptr;
  BodyWorldTransform* m_pBodyWorldTransform = nullptr;
  RadioSystem* m_pRadioSystem = nullptr;
  SlewSystem* m_pSlewSystem = nullptr;
  SystemManager* m_pSystemManager = nullptr;
  GenericRealismSettings m_RealismSettings;
  EyepointData* m_pEyepointData = nullptr;
  // A counted reference, released by the destructor.
  IUnknown* m_spReferencePointDataProvider = nullptr;
  float m_fSimulatedRadius = 0.0f;
  // The copy of the last snapshot the object was given (owned).
  SIM_STATE_BLOCK* m_pSimStateBlock = nullptr;
  CSimScheduleInfo* m_pSimScheduleInfo = nullptr;
  float m_fSimulatedTime = 0.0f;
  float m_fCreateTime = 0.0f;
  float m_fEnableTime = 0.0f;
  float m_fDisableTime = 0.0f;
  float m_afGroundTimes[10] = {};
  void* m_pSimVarsWindow = nullptr;
  CZivAzostants* m_pConstants = nullptr;
  IZivAzotainer* m_pAcontain = nullptr;
  CSimCategoryId m_Category;
  XYZF64* m_pSavedSlewState = nullptr;
  CrashSystem* m_pCrashSystem = nullptr;
  int m_bIsUser = 0;
  int m_bUserInputEnabled = 0;
  SimAngle m_Pitch, m_Bank, m_Heading, m_Latitude, m_Longitude;
  double m_dAltitudeFeet = 0.0;
  XYZF64 m_vWorldVelocity{};
  XYZF64 m_vWorldRotationVelocity{};
  XYZF64 m_vSurfaceRelativeVelocity{};
  XYZF64 m_vBodyVelocity{};
  XYZF64 m_vBodyRotationVelocity{};
  XYZF64 m_vBodyAcceleration{};
  XYZF64 m_vBodyRotationAcceleration{};
  int m_bOnGround = 0;
  double m_dGroundVelocity = 0.0;
  double m_dSurfaceRelativeGroundSpeed = 0.0;
  double m_dAltitudeAboveGround = 0.0;
  LATLONALTPBH m_Packed{};
  int m_bSlewActive = 0;
  int m_bSlewProhibited = 0;
  int m_bSimDisabled = 0;
  int m_bShouldSetOnGround = 0;
  CDroppableObjectSystem* m_pDroppableObjectSystem = nullptr;
  SimFreeze* m_pFreeze = nullptr;
  // Set while the transform's previous derivatives are not valid.
  int m_bFirstStep = 1;
  // The world attitude rates of the last step (pitch, heading, bank).
  XYZF64 m_vWorldAttitudeRates{};

 private:
  void UserPositionCopy();
};

// Makes an object the user-input object (null: none).
void SetUserInputSim(ModuleSim* sim);

// An angle brought into [-pi, pi]: one step of 2 pi, then a full wrap.
double wrap_pi(double a);

// The packed position and attitude of the user's object, for other
// subsystems.
extern LATLONALTPBH g_UserPositionRecord;
