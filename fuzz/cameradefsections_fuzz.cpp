// Camera definition sections and run-time templates made from any bytes.
// The first byte picks the reader. Sections are put together from the
// section format's keys with values drawn from keywords, numbers, position
// texts and the input's own text; templates take keywords and numbers the
// same way. A section or template that is refused leaves the registry as it
// was; whatever is kept has every setting within its range.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/window/camera/cameradefsystem.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

namespace {

struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t next() { return at < size ? data[at++] : 0; }
  bool done() const { return at >= size; }
  // A short piece of the input as text (no line breaks, no brackets).
  std::string text() {
    std::string s;
    for (int n = next() % 24; n > 0 && !done(); --n) {
      char c = static_cast<char>(next());
      if (c == '\n' || c == '\r' || c == '\0' || c == '[' || c == ']') c = ' ';
      s += c;
    }
    return s;
  }
};

const char* const kKeys[] = {
    "Title", "Guid", "Description", "Origin", "Track", "TargetCategory", "ClipMode", "SnapPbhAdjust",
    "PanPbhAdjust", "XyzAdjust", "ShowAxis", "AllowZoom", "InitialZoom", "MinZoom", "SmoothZoomTime",
    "ShowWeather", "CycleHidden", "CycleHideRadius", "ShowPanel", "MomentumEffect", "ShowLensFlare",
    "PanPbhReturn", "SnapPbhReturn", "InstancedBased", "NoSortTitle", "Transition", "PitchPanRate",
    "HeadingPanRate", "PanAcceleratorTime", "XYZRate", "XYZAcceleratorTime", "ZoomPanScalar", "Category",
    "InitialXyz", "InitialPbh", "ChaseDistance", "ChaseAltitude", "ChaseHeading", "ChaseTime",
    "ChaseDistanceAdjustRate", "HotKeySelect", "FixedLatitude", "FixedLongitude", "FixedAltitude",
    "InstanceLatitude.0", "InstanceLongitude.0", "InstanceAltitude.0", "InstanceTitle.0", "InstanceLatitude.1",
    "InstanceLongitude.1", "InstanceAltitude.1", "InstanceTitle.1", "InstanceTitle.2", "Zoom"};
const char* const kValues[] = {
    "Cockpit", "Virtual Cockpit", "Center", "Pilot", "Tower", "Fixed", "WorldObject", "Outside", "AirTraffic",
    "Scenery", "Custom", "None", "Track", "TrackBank", "FlyBy", "Flat Chase", "FixedChaseLocked", "All", "User",
    "Ordinal", "Swivel", "Orthogonal", "Spot", "FrontOnly", "ON", "TRUE", "FALSE", "NO", "0", "1", "-1", "10",
    "0.01", "100", "0.3", "512", "3500", "-270", "360.5", "200", "1e308", "nan", "-inf", "1,2,3", "600,0,0",
    "N47 27.0", "W122 18.0", "S91 0", "E181 0", "N47* 27' 10.5\"", "{B1386D92-4782-4682-A137-738E25D1BAB5}",
    "{00000000-0000-0000-0000-000000000000}", "0123456789ABCDEF0123456789ABCDEF"};

std::string value(Bytes& in) {
  const uint8_t pick = in.next();
  if (pick < 200) return kValues[pick % std::size(kValues)];
  return in.text();
}

std::string sections(Bytes& in) {
  std::string out;
  for (int s = 0; s < 4 && !in.done(); ++s) {
    out += "[CameraDefinition." + std::to_string(s) + "]\n";
    out += "Title=Camera " + std::to_string(in.next() % 6) + "\n";
    char guid[48];
    std::snprintf(guid, sizeof guid, "{%08X-0000-0000-0000-000000000001}", in.next() % 6);
    out += std::string("Guid=") + guid + "\n";
    for (int k = in.next() % 16; k > 0 && !in.done(); --k)
      out += std::string(kKeys[in.next() % std::size(kKeys)]) + "=" + value(in) + "\n";
  }
  return out;
}

float number(Bytes& in) {
  static const float kNumbers[] = {0, 1, -1, 0.3f, 512, 10, 100, 0.01f, 30, 45, 500, -500, 3000, 3500, -1000,
                                   200, 1e30f, NAN, INFINITY};
  return kNumbers[in.next() % std::size(kNumbers)];
}

const char* keyword(Bytes& in) {
  const uint8_t pick = in.next();
  return pick < 16 ? nullptr : kValues[pick % std::size(kValues)];
}

void check_ranges(const CCameraDefinitionSystem& system) {
  for (int i = 0; i < system.Count(); ++i) {
    const CCameraDefinition* d = system.At(i);
    fuzz_check(d->origin >= 0 && d->origin <= 7 && d->category >= 0 && d->category <= 7);
    fuzz_check(d->track >= 0 && d->track <= 8 && d->targetCategory >= 1 && d->targetCategory <= 5);
    fuzz_check(d->clipMode >= 0 && d->clipMode <= 3 && d->showAxis >= 1 && d->showAxis <= 3);
    fuzz_check(d->snapPbhAdjust >= 0 && d->snapPbhAdjust <= 4 && d->panPbhAdjust >= 0 && d->panPbhAdjust <= 4);
    fuzz_check(d->initialZoom >= 0.3f && d->initialZoom <= 512);
    fuzz_check(d->chaseDistance >= 0 && d->chaseDistance <= 3000);
    fuzz_check(d->chaseTime > 0 && d->chaseTime < 200);
    for (float b : d->bias) fuzz_check(b >= -500 && b <= 500);
    const bool fixed = d->origin == CAMERA_ORIGIN_FIXED || d->targetCategory == CAMERA_TARGET_FIXED;
    if (fixed && !d->IsInstanceBased()) fuzz_check(d->fixedPosition != nullptr);
  }
}

CCameraDefinitionSystem& registry() {
  static CCameraDefinitionSystem* system = [] {
    menu_create(menu_definition_full());
    return new CCameraDefinitionSystem;
  }();
  return *system;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size < 1 || size > 1 << 14) return 0;
  CCameraDefinitionSystem& system = registry();
  g_pCameraDefinitionSystem = &system;
  Bytes in{data + 1, size - 1};
  if (data[0] & 1) {
    const std::string text = sections(in);
    const std::string& path = fuzz_input_file("cameradefsections_fuzz", ".cfg", text.data(), text.size());
    purge_reader(path.c_str());
    const int before = system.Count();
    const int created = system.LoadCameraDefinitions(path.c_str(), 0, CAMERA_SOURCE_GLOBAL);
    fuzz_check(system.Count() == before + created);
    purge_reader(path.c_str());
    ::unlink(path.c_str());
  } else {
    for (int t = 0; t < 4 && !in.done(); ++t) {
      const std::string title = "Template " + std::to_string(in.next() % 5);
      CCreateCameraTemplate camera;
      camera.title = title.c_str();
      camera.guid = GUID{static_cast<uint32_t>(in.next() % 5), 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
      camera.category = keyword(in);
      camera.origin = keyword(in);
      camera.snapPbhAdjust = keyword(in);
      camera.panPbhAdjust = keyword(in);
      camera.track = keyword(in);
      camera.targetCategory = keyword(in);
      camera.showAxis = keyword(in);
      camera.initialZoom = number(in);
      camera.smoothZoomTime = number(in);
      camera.pitchPanRate = number(in);
      camera.chaseDistance = number(in);
      camera.chaseHeading = number(in);
      const uint8_t flags = in.next();
      camera.instanceBased = flags & 1;
      camera.hiddenFromMenus = (flags >> 1) & 1;
      const LLAF64 place{number(in), number(in), number(in)};
      if (flags & 4) camera.fixedPosition = &place;
      const float bias[3] = {number(in), number(in), number(in)};
      if (flags & 8) camera.bias = bias;
      const int before = system.Count();
      const int status = system.CreateCameraFromTemplate(&camera, 0);
      fuzz_check(system.Count() == before + (status == CREATE_CAMERA_STATUS_OK ? 1 : 0));
    }
  }
  check_ranges(system);
  // Instances, then everything goes so the next input starts empty.
  for (int i = 0; i < system.Count(); ++i)
    if (system.At(i)->IsInstanceBased()) system.AddCameraInstance(system.At(i)->guid, "instance", nullptr, 0);
  system.AddDelayedInstanceCameras();
  system.RemoveBySource(CAMERA_SOURCE_GLOBAL);
  system.RemoveBySource(CAMERA_SOURCE_TEMPLATE);
  fuzz_check(system.Count() == 0);
  for (const CCameraMenuCategory& c : system.Menus().Categories()) fuzz_check(c.entries.empty());
  g_pCameraDefinitionSystem = nullptr;
  return 0;
}
