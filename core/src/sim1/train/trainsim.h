// Trains: a vehicle that runs along a test track of points given in the
// flight file, with a throttle, a speed law toward a throttle-dependent
// target speed, steering that keeps it on the line between the points,
// attitude springs, a ground spring, a steam effect while it moves and an
// alert at the end of the track. Main thread only.
#pragma once

#include "core/src/include/tmemorypool.h"
#include "core/src/sim1/common/modulesim.h"

struct SimCategoryRow;

constexpr int TRAIN_TRACK_POINTS_MAX = 80;

struct TrainTrackPoint {
  XYZF64 position;  // longitude (radians), altitude (feet), latitude (radians)
  XYZF64 attitude;  // pitch, heading, bank (radians); only the heading is set
};

struct TrainTrackInfo {
  TrainTrackPoint* pPrevPoint;
  TrainTrackPoint* pNextPoint;
  double segmentLength;      // feet, previous to next point
  double segmentCourse;      // radians
  double distanceToNext;     // feet, train to next point
  double courseToNext;       // radians
  double distanceFromPrev;   // feet, previous point to train
  double courseFromPrev;     // radians
  TrainTrackPoint points[TRAIN_TRACK_POINTS_MAX];
  int count;
  int index;  // of the current previous point
};

class TrainSim final : public ModuleSim {
  OZV_MEMORY_POOL(TrainSim, 64, 21);

 public:
  TrainSim(IZivAzotainer* container, int isUser);

  void Simulate(double dt) override;
  int VarGet(int id, void* record, int index) override;
  int VarGet(int id, int units, XYZF64* value) override;
  int VarGet(int id, char* text, int size, int index) override;
  int VarGet(int id, int units, double* value, int index) override;
  int VarSet(int id, const void* record, int index) override;
  int VarSet(int id, int units, double value, int index) override;
  int EventProcess(int event, DWORD data, DWORD extra) override;
  void ResetDamageState() override;
  void SetAICallback(void*) override;
  int Init() override;
  int Load(const char* title) override;
  int LoadSimState(FlightFileInfo* flight, int index) override;
  int SaveSimState(FlightFileInfo*, int) override { return 1; }

  // Reads [TestTrack] Point.0 .. Point.79 of the flight file (null: none).
  void TESTLoadTestTrack(const char* flightPath);
  void UpdateTrackInfo();
  void CalculateAccelerations(double dt);
  void DoAnimations();

  float m_fMaxSpeed = 0.0f;
  float m_fAccelerationFactor = 0.0f;
  XYZF64 m_vRotationRate{};
  XYZF64 m_vAngularAcceleration{};
  XYZF64 m_vLinearAcceleration{};
  float m_fThrottle = 0.0f;
  TrainTrackInfo m_TrackInfo{};
  PID_STATE m_SteeringPid{};
};

// The creator of the "Train" row of the category table.
ModuleSim* TrainSimCreate(IZivAzotainer* container, const SimCategoryRow* row, int isUser);
// Puts the creator into the category table.
void train_sim_register();
