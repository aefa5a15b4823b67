// The six ordered terrain locks. A thread takes them in increasing id order
// and gives them back in decreasing order; any other order is reported,
// because two threads doing it crosswise would deadlock. Lock 3 guards the
// commit of a new elevation version, 4 of a composed-texture version, 5 of
// a weather-raster version.
#pragma once

class LockManager {
 public:
  static constexpr int kLockCount = 6;

  // An id outside 0..5 is reported and nothing is taken or given back.
  static void Enter(int id);
  static void Leave(int id);
};
