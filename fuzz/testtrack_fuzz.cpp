// Any bytes as a flight file's [TestTrack] points, read by a train: at most
// 80 points, each with a finite position on the globe, and the train placed
// at a finite position.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/src/api/config/config.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/sim1/train/trainsim.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size > 1 << 14) return 0;
  const std::string& path = fuzz_input_file("testtrack", ".FLT", data, size);
  purge_reader(path.c_str());
  FlightFileInfo flight{};
  std::strncpy(flight.path, path.c_str(), sizeof flight.path - 1);
  {
    TrainSim train(nullptr, 0);
    train.Init();
    train.LoadSimState(&flight, 0);
    const TrainTrackInfo& t = train.m_TrackInfo;
    fuzz_check(t.count >= 0 && t.count <= TRAIN_TRACK_POINTS_MAX);
    for (int i = 0; i < t.count; ++i) {
      const TrainTrackPoint& p = t.points[i];
      fuzz_check(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z));
      fuzz_check(std::fabs(p.position.z) <= 1.5707963267948966 + 1e-12);
      fuzz_check(std::isfinite(p.attitude.y));
    }
    fuzz_check(std::isfinite(train.GetLatitudeRadians()) && std::isfinite(train.GetLongitudeRadians()));
    fuzz_check(std::isfinite(train.GetAltitudeFeet()));
    train.UpdateTrackInfo();
    train.CalculateAccelerations(1.0 / 60.0);
    fuzz_check(std::isfinite(train.m_vLinearAcceleration.x) && std::isfinite(train.m_vAngularAcceleration.y));
  }
  purge_reader(path.c_str());
  ::unlink(path.c_str());
  return 0;
}
