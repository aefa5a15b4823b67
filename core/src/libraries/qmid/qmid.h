// Quad-mesh cells: the grid that tiles the earth at levels 0..30, and the
// level-30 integer coordinates (QMIC) whose upper bits name the cell of
// every coarser level. Only what the core services need so far; the terrain
// database grows it.
#pragma once

#include <cstdint>

#include "core/src/api/debugr.h"

// Level-30 units per 360 degrees of longitude (eastward from 180 W) and per
// 180 degrees of latitude (southward from the north pole).
constexpr std::int32_t QmicPer360Lon_c = 0x30000000;
constexpr std::int32_t QmicPer180Lat_c = 0x20000000;

struct LATLONALT;

// A cell: column u (wrapping east-west), row v (from the north), level.
class QMID {
 public:
  constexpr QMID() = default;
  constexpr QMID(std::int32_t u, std::int32_t v, std::int32_t level) : m_iU(u), m_iV(v), m_iLevel(level) {}

  constexpr std::int32_t GetAdjU() const { return m_iU; }
  constexpr std::int32_t GetAdjV() const { return m_iV; }
  constexpr std::int32_t GetLevel() const { return m_iLevel; }

  friend constexpr bool operator==(const QMID&, const QMID&) = default;

  // The cell of `level` (0..30) that holds the point given in degrees.
  static QMID FromLatLonDeg(double latDeg, double lonDeg, int level);
  // The cells of `level` that hold the north-west and the south-east corner
  // of the square of half-side `radius` metres around `center`.
  static void CornersAround(const LATLONALT& center, int level, double radius, QMID* northWest,
                            QMID* southEast);

 private:
  std::int32_t m_iU = 0;
  std::int32_t m_iV = 0;
  std::int32_t m_iLevel = 0;
};

// A level-30 position; the cell of level L is (u >> (30 - L), v >> (30 - L)).
struct QMIC {
  std::int32_t m_iU = 0;
  std::int32_t m_iV = 0;

  // The same position with u taken modulo one turn of longitude and v
  // modulo the pole-to-pole span.
  QMIC Normalized() const {
    QMIC P;
    P.m_iU = m_iU % QmicPer360Lon_c;
    if (P.m_iU < 0) P.m_iU += QmicPer360Lon_c;
    P.m_iV = m_iV % QmicPer180Lat_c;
    if (P.m_iV < 0) P.m_iV += QmicPer180Lat_c;
    OZV_ASSERT(P.m_iU < QmicPer360Lon_c);
    OZV_ASSERT(P.m_iU >= 0);
    OZV_ASSERT(P.m_iV < QmicPer180Lat_c);
    OZV_ASSERT(P.m_iV >= 0);
    return P;
  }

  friend constexpr bool operator==(const QMIC&, const QMIC&) = default;
};
