// Attach points and the spring attachments between them: where on an object
// a tow rope, a sling cable, a hoist or a catapult takes hold (a position
// from the .cfg, or a named reference point of the visual model), and the
// spring with damping that joins points of two objects, giving each object
// its force and moment in body axes every step. Main thread only; the
// attachment's count changes atomically.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

class ModuleSim;
struct IReferencePointDataProvider;

// A kind-0 record with this y has no point.
constexpr float ATTACH_POINT_EMPTY = -3.4028235e38f;

// Where an attach point lies for an object's kind.
struct CAttachPointFixedData {
  // Fills the record: the .cfg entry (three numbers: longitudinal, lateral,
  // vertical) plus the offset, else the named reference point of the
  // provider, else the default plus the offset, else an empty record.
  static CAttachPointFixedData* Init(CAttachPointFixedData* out, IReferencePointDataProvider* prpdp,
                                     const char* pszReferencePoint, const char* pszCfgFile, const char* pszCfgSection,
                                     const char* pszCfgEntry, const float* offset, const float* defaultPosition);
  bool IsEmpty() const { return kind == 0 && position[1] == ATTACH_POINT_EMPTY; }
  // The record bound to an object (the caller owns it), or null for a null
  // object or an empty record.
  class CAttachPoint* CreateAttachPoint(ModuleSim* sim) const;

  std::int32_t kind = 0;  // 0 body-axis position, 1 reference point
  float position[3] = {0.0f, ATTACH_POINT_EMPTY, 0.0f};
  std::uint32_t referenceId = 0;
};

class CAttachPoint {
 public:
  // The offset form (feet, body axes).
  CAttachPoint(ModuleSim* sim, const float* offset);
  // The reference-point form: one reference taken on the provider.
  CAttachPoint(ModuleSim* sim, IReferencePointDataProvider* provider, std::uint32_t referenceId, int follow);
  ~CAttachPoint();
  CAttachPoint(const CAttachPoint&) = delete;
  CAttachPoint& operator=(const CAttachPoint&) = delete;

  // Reads the model's point into the offset; without follow the provider
  // is dropped after the first read.
  void UpdatePosition();
  ModuleSim* GetSim() const { return m_pSim; }
  const float* GetOffset() const { return m_vOffset; }
  IReferencePointDataProvider* GetProvider() const { return m_pProvider; }
  int GetFollow() const { return m_bFollow; }

 private:
  void SetProvider(IReferencePointDataProvider* provider);

  ModuleSim* m_pSim = nullptr;
  float m_vOffset[3] = {};
  std::uint32_t m_uReferenceId = 0;
  int m_bFollow = 0;
  IReferencePointDataProvider* m_pProvider = nullptr;
};

// Force type bits.
constexpr std::uint32_t ATTACHMENT_PUSHES = 1;
constexpr std::uint32_t ATTACHMENT_PULLS = 2;

// A spring between a point on object A and one on object B. Counted: held
// through TSmartPtr, the last release deletes it.
class CSimAttachment {
 public:
  CSimAttachment(CAttachPoint* a, CAttachPoint* b, float restLength, float springConstant, float dampingConstant);
  virtual ~CSimAttachment() = default;
  CSimAttachment(const CSimAttachment&) = delete;
  CSimAttachment& operator=(const CSimAttachment&) = delete;

  void SetZeroReferenceDistance(float length);
  // 1 when sim is one of the two ends (force and moment written), else 0.
  // Measures only in A's call: in each step A must ask before B.
  int CalculateForce(ModuleSim* sim, const float* referencePoint, double* force, double* moment);

  double GetTotalDistance() const { return m_dDistance; }
  double GetStretchDistance() const { return m_dStretch; }
  double GetDirectionTo() const { return m_dDirection; }
  double GetVerticalDirectionTo() const { return m_dVerticalDirection; }
  double GetTotalForce() const { return m_dForce; }
  ModuleSim* GetPrimarySim() const { return m_pPrimarySim; }
  ModuleSim* GetSecondarySim() const { return m_pSecondarySim; }
  const double* GetUnitDirection() const { return m_vDirection; }
  // An end leaving the attachment (the hoisted object let go).
  void ClearSim(ModuleSim* sim);

  std::atomic<LONG> m_cRef{0};
  std::uint32_t m_bfForceType = ATTACHMENT_PULLS;
  float m_fSpringConstant = 0.0f;
  float m_fDampingConstant = 0.0f;

 private:
  void Measure();

  ModuleSim* m_pPrimarySim = nullptr;
  ModuleSim* m_pSecondarySim = nullptr;
  float m_vOffsetA[3] = {};
  float m_vOffsetB[3] = {};
  float m_fZeroRefDistance = 0.0f;
  double m_dDistance = 0.0;
  double m_dStretch = 0.0;
  double m_dDirection = 0.0;
  double m_dVerticalDirection = 0.0;
  double m_dForce = 0.0;
  double m_vDirection[3] = {};  // east, up, north
};

// Up to `count` numbers of a .cfg entry, separated by commas or blanks:
// how many were read (stopping at the first that is no finite number in a
// float's range), or
// -1 when the entry is missing.
int cfg_numbers_read(const char* section, const char* key, const char* path, double* values, int count);
