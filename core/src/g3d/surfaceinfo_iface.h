// The surface record the 3D engine's surface query fills: the ground or
// platform under a position.
#pragma once

#include "core/src/api/latlonalt.h"

// Query flags.
constexpr unsigned SURFACE_GET_TYPE = 0x20000;
constexpr unsigned SURFACE_GET_CONDITION = 0x100000;
// Both ask for the registered moving platforms too.
constexpr unsigned SURFACE_GET_PLATFORMS = 0x200000;
constexpr unsigned SURFACE_GET_PLATFORM_OBJECTS = 0x8;

constexpr int SURFACE_POINT_COUNT = 4;

struct SURFACE_INFO {
  double altitude = 0.0;  // metres from the query
  int type = 0;
  int condition = 0;
  XYZF64 normal = {0.0, 1.0, 0.0};  // x east, y up, z north
  XYZF64 velocity{};                // metres per second
  XYZF64 further{};
  int onPlatform = 0;
  void* platform = nullptr;
  XYZF64 points[SURFACE_POINT_COUNT]{};  // 24-byte entries
};
