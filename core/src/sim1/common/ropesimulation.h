// Objects joined by a cable: the drawn rope between a point of one object
// and a point of another (or a free end), and the point of a slung object
// where a helicopter's sling or hoist cable holds it, kept in flight files
// as [HoistConnection.N] and re-attached after a load. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/api/latlonalt.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/platform/com/comtypes.h"
#include "core/src/sim1/common/attachpoint.h"

class ModuleSim;
class RopeSimulation;
struct FlightFileInfo;

class CRopeSimulation {
 public:
  CRopeSimulation() = default;
  ~CRopeSimulation();
  CRopeSimulation(const CRopeSimulation&) = delete;
  CRopeSimulation& operator=(const CRopeSimulation&) = delete;

  // Offsets in feet, body axes (null: the object's reference point); no end
  // object is a free end; a non-positive length is taken from the objects.
  void Init(ModuleSim* start, const float* startOffset, ModuleSim* end, const float* endOffset, float weightPerFoot,
            float length);
  // Keeps the rope with the objects; called each step by the owner.
  void DrawRope(float length);
  // The new rope (end offset in metres, ground height in metres), or null.
  RopeSimulation* CreateRopeVisualization(const LATLONALT* start, const float* endOffset, float weightPerFoot,
                                          float length, float groundHeight);

  RopeSimulation* GetRope() const { return m_pRope; }
  // The free end's longitude, altitude (feet) and latitude (radians).
  double GetFreeEndLongitude() const { return m_dFreeEndLongitude; }
  double GetFreeEndAltitude() const { return m_dFreeEndAltitude; }
  double GetFreeEndLatitude() const { return m_dFreeEndLatitude; }

 private:
  void ReleaseRope();
  // The point as a packed position and its height above the ground (feet);
  // also the point in radians and feet (longitude, altitude, latitude).
  void PointOf(ModuleSim* sim, const float* offset, LATLONALT* out, double* heightAboveGround, double* lla) const;

  RopeSimulation* m_pRope = nullptr;
  ModuleSim* m_pStartSim = nullptr;
  float* m_pStartOffset = nullptr;
  ModuleSim* m_pEndSim = nullptr;
  float* m_pEndOffset = nullptr;
  float m_fWeightPerFoot = 0.0f;
  double m_dFreeEndLongitude = 0.0;
  double m_dFreeEndAltitude = 0.0;
  double m_dFreeEndLatitude = 0.0;
};

// {9CB23972-01D9-4097-A7F6-8EC535B6ED2E}: the hoist connection point of a
// simulated object (its interface query by GUID).
inline constexpr IID IID_ISlingHoistConnectPoint = {
    0x9CB23972, 0x01D9, 0x4097, {0xA7, 0xF6, 0x8E, 0xC5, 0x35, 0xB6, 0xED, 0x2E}};

class ISlingHoistConnectPoint {
 public:
  virtual CAttachPoint* GetAttachPoint() = 0;
  virtual CSimAttachment* GetSimAttachment() = 0;
  // 1, or 0 when another attachment is held already.
  virtual int SetSimAttachment(CSimAttachment* attachment) = 0;
  virtual void ProcessPendingAttachment(ModuleSim* sim) = 0;
  // 1, or 0 when refused.
  virtual int SaveState(ModuleSim* sim, FlightFileInfo* flight, int index) = 0;
  virtual int LoadState(ModuleSim* sim, FlightFileInfo* flight, int index) = 0;

 protected:
  ~ISlingHoistConnectPoint() = default;
};

// A connection read from a flight file, applied on the next step.
struct PENDING_HOIST_ATTACHMENT {
  std::uint32_t containerId;
  float cableLength;
  std::int32_t cableIndex;
  float GetAttachmentLength() const { return cableLength; }
  std::int32_t GetAttachmentIndex() const { return cableIndex; }
};

class CSlingHoistConnectPoint final : public ISlingHoistConnectPoint {
 public:
  // Takes the attach point (owned).
  explicit CSlingHoistConnectPoint(CAttachPoint* point) : m_pAttachPoint(point) {}
  ~CSlingHoistConnectPoint();
  CSlingHoistConnectPoint(const CSlingHoistConnectPoint&) = delete;
  CSlingHoistConnectPoint& operator=(const CSlingHoistConnectPoint&) = delete;

  CAttachPoint* GetAttachPoint() override { return m_pAttachPoint; }
  CSimAttachment* GetSimAttachment() override { return m_spSimAttachment; }
  int SetSimAttachment(CSimAttachment* attachment) override;
  void ProcessPendingAttachment(ModuleSim* sim) override;
  int SaveState(ModuleSim* sim, FlightFileInfo* flight, int index) override;
  int LoadState(ModuleSim* sim, FlightFileInfo* flight, int index) override;

  const PENDING_HOIST_ATTACHMENT* GetPendingAttachment() const { return m_pPendingAttachment; }
  // The object at the other end of the cable, or null.
  ModuleSim* GetHoistingSim() const;

 private:
  CAttachPoint* m_pAttachPoint = nullptr;
  TSmartPtr<CSimAttachment> m_spSimAttachment;
  PENDING_HOIST_ATTACHMENT* m_pPendingAttachment = nullptr;
};
