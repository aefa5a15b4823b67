// The world information of a simulated object: the magnetic variation, the
// ground or platform under it, the air around it and its collisions, each
// refreshed at its own interval as the object moves. Also the standard
// atmosphere and the program-wide world constants. Main thread only.
#pragma once

#include "core/src/api/latlonalt.h"
#include "core/src/g3d/surfaceinfo_iface.h"
#include "core/src/platform/com/comtypes.h"
#include "core/src/weather/weatherdata.h"

class ModuleSim;

// Rows of a 3 x 4 float matrix.
using MatrixRow4 = float[4];

// An artificial surface removed by ARTIFICIAL GROUND ELEVATION and by the
// surface's own checks.
constexpr double kNoArtificialElevation = -9999999999.0;

// Surface types and conditions the bumps and names tell apart.
enum SURFACE_TYPE {
  SURFACE_TYPE_CONCRETE, SURFACE_TYPE_GRASS, SURFACE_TYPE_WATER, SURFACE_TYPE_GRASS_BUMPY, SURFACE_TYPE_ASPHALT,
  SURFACE_TYPE_SHORT_GRASS, SURFACE_TYPE_LONG_GRASS, SURFACE_TYPE_HARD_TURF, SURFACE_TYPE_SNOW, SURFACE_TYPE_ICE,
  SURFACE_TYPE_URBAN, SURFACE_TYPE_FOREST, SURFACE_TYPE_DIRT, SURFACE_TYPE_CORAL, SURFACE_TYPE_GRAVEL,
  SURFACE_TYPE_OIL_TREATED, SURFACE_TYPE_STEEL_MATS, SURFACE_TYPE_BITUMINUS, SURFACE_TYPE_BRICK,
  SURFACE_TYPE_MACADAM, SURFACE_TYPE_PLANKS, SURFACE_TYPE_SAND, SURFACE_TYPE_SHALE, SURFACE_TYPE_TARMAC,
  SURFACE_TYPE_WRIGHT_FLYER_TRACK, SURFACE_TYPE_INVALID
};

class BaseMagVar {
 public:
  virtual void Init(ModuleSim* sim) = 0;
  virtual void Update(ModuleSim* sim, double dt) = 0;
  virtual float GetMagVar() = 0;
  virtual ~BaseMagVar() = default;
};

class MagVar final : public BaseMagVar {
 public:
  void Init(ModuleSim* sim) override;
  void Update(ModuleSim* sim, double dt) override;
  float GetMagVar() override { return m_MagVarRadians; }
  float m_fCountdown = 0.0f;
  float m_MagVarRadians = 0.0f;
};

class BaseSurfaceInformation {
 public:
  virtual void Init(ModuleSim* sim) = 0;
  virtual int Update(ModuleSim* sim, double dt) = 0;
  virtual double GetSurfaceAltitude() = 0;
  virtual int GetSurfaceType() = 0;
  virtual void SetSurfaceType(int type) = 0;
  virtual int GetSurfaceCondition() = 0;
  virtual int IsOnPlatform() = 0;
  virtual int IsSurfaceInfoValid() = 0;
  virtual int IsSurfaceInfoArtificial() = 0;
  virtual int SetArtificialSurface(int kind, double altitudeFeet) = 0;
  virtual int HasSurfaceTypeChanged() = 0;
  virtual const XYZF64* GetSurfacePoint(int index) = 0;
  virtual const XYZF64* GetSurfaceVelocity() = 0;
  virtual const XYZF64* GetSurfaceFurtherVector() = 0;
  virtual const XYZF64* GetSurfaceNormal() = 0;
  virtual const MatrixRow4* GetBodyToSurfaceMatrix() = 0;
  virtual const char* GetSurfaceTypeName() = 0;
  virtual const char* GetSurfaceConditionName() = 0;
  virtual ~BaseSurfaceInformation() = default;
};

class SurfaceInformation final : public BaseSurfaceInformation {
 public:
  void Init(ModuleSim* sim) override;
  int Update(ModuleSim* sim, double dt) override;
  double GetSurfaceAltitude() override { return m_Info.altitude; }
  int GetSurfaceType() override { return m_Info.type; }
  void SetSurfaceType(int type) override { m_Info.type = type; }
  int GetSurfaceCondition() override { return m_Info.condition; }
  int IsOnPlatform() override { return m_Info.onPlatform; }
  int IsSurfaceInfoValid() override { return m_bValid; }
  int IsSurfaceInfoArtificial() override { return m_nArtificialKind != 0; }
  int SetArtificialSurface(int kind, double altitudeFeet) override;
  int HasSurfaceTypeChanged() override { return m_bTypeChanged; }
  const XYZF64* GetSurfacePoint(int index) override;
  const XYZF64* GetSurfaceVelocity() override;
  const XYZF64* GetSurfaceFurtherVector() override { return &m_Info.further; }
  const XYZF64* GetSurfaceNormal() override { return &m_Info.normal; }
  const MatrixRow4* GetBodyToSurfaceMatrix() override { return m_matBodyToSurface; }
  const char* GetSurfaceTypeName() override;
  const char* GetSurfaceConditionName() override;

  // The query's flags for this step, 0 to skip it.
  unsigned GetUpdateFlags(ModuleSim* sim, double dt);
  // Tilt x, y (radians) and vertical offset z (feet) of the ground under the
  // user's object.
  void CalculateSurfaceBumps(ModuleSim* sim, double dt, XYZF64* bumps);
  void CalculateBodyToSurfaceMatrix(ModuleSim* sim, double dt);

  float m_fCountdown = 0.0f;
  int m_bValid = 0;
  int m_nArtificialKind = 0;
  int m_bTypeChanged = 0;
  SURFACE_INFO m_Info;
  float m_matBodyToSurface[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  double m_adBumpPhase[3] = {};
  XYZF64 m_vVelocityFeet{};
  float m_fWaveFactor = 0.0f;
  float m_afAltitudeHistory[10][2] = {};
  // Set while this surface puts its object back on the ground: the
  // placement updates the world again, which must not place once more.
  int m_bPlacing = 0;
};

class WeatherInformation {
 public:
  WeatherInformation();
  void Update(ModuleSim* sim, double dt);
  bool ShouldWeatherUpdate(ModuleSim* sim, double dt);

  float m_fCountdown = 0.0f;
  float m_fElapsed = 0.0f;
  WeatherData m_WeatherData;
  double m_dDensity = 0.0;  // slugs per cubic foot
  XYZF64 m_vWind{};         // feet per second
  float m_fVerticalWindRate = 0.0f;
  float m_fDirection = 0.0f;
};

class CollisionInformation {
 public:
  void CheckWorldObjectCollision(int* result, ModuleSim* sim, double dt);
};

struct World {
  void Init(ModuleSim* sim);
  void Update(double dt);
  double GetMagneticVariation() { return m_MagVar.GetMagVar(); }

  ModuleSim* m_pSim = nullptr;
  MagVar m_MagVar;
  SurfaceInformation m_Surface;
  WeatherInformation m_Weather;
  CollisionInformation m_Collision;
  int m_nCollisionResult = 0;
};

// Collision listeners: (user data, object, hit object, result) -> the
// result the next one sees.
using CollisionNotifyCallback = int (*)(void* userData, ModuleSim* sim, IUnknown* hit, int result);
void RegisterCollisionListener(CollisionNotifyCallback callback, void* userData);
void UnregisterCollisionListener(CollisionNotifyCallback callback, void* userData);

// The standard atmosphere: temperature (degrees Rankine), pressure (pounds
// per square foot) and density ratio by altitude (feet), and altitude back
// from pressure and density.
double StandardAtmTemperatureGet(double altitudeFeet);
double StandardAtmPressureGet(double altitudeFeet);
double StandardAtmAltitudeFromPressureGet(double pressure);
float StandardAtmAltitudeFromDensityGet(double density);
double StandardAtmDensityRatioGet(double altitudeFeet);

// Program-wide constants of the air and the earth, from the [Sim] section
// of the main configuration.
class CWorldConstants {
 public:
  void Init();
  double GetSpecificGasConstant() const { return SpecificGasConstant; }
  double SpecificGasConstant = 1716.0;
  double SpecificHeatRatio = 1.4;
  double StandardSeaLevelDensity = 0.0023769;
  double StandardSeaLevelTemperature = 518.69;
  double StandardSeaLevelPressure = 2116.2;
  double GravitySeaLevel = 32.174;
  double PolarRadius = 20890130.60458483;
  double EquatorialRadius = 20925637.61288617;
};
extern CWorldConstants g_WorldConstants;
// [SIM] always_flat_surface: the bumps are switched off.
extern int g_bAlwaysFlatSurface;
// The world constants and the [SIM] switch, read once at the simulation
// module's start.
void world_constants_read();
