// Each 3-D view's cameras in a saved flight: which camera the view shows,
// and how each of its cameras was zoomed, moved and turned. One record per
// window and direction, living for one call; main thread only.
#pragma once

#include <cstdint>

#include "core/src/api/config/configitem.h"
#include "core/src/platform/com/comtypes.h"

struct AWIND;
struct FlightFileInfo;
class CCameraDefinition;
class CCameraView;
class CCameraViewSystem;

class CCameraLoadSave {
 public:
  // Writes the window's camera keys into "Window.<index + 1>" and one
  // "Camera.<window>.<M>" section per camera definition it holds.
  void SaveCameras(CCameraViewSystem* system, int windowIndex, FlightFileInfo* flight);
  // Restores them; a flight without CurrentCamera is read through the
  // older view keys.
  void LoadCameras(CCameraViewSystem* system, int windowIndex, FlightFileInfo* flight);
  // The older view keys of the window section.
  void LoadViewBaseFlight();

  // Typed reads of the current section: 0 when read, -1 when the key is
  // absent, other non-zero values when it does not read.
  int GetFlightString(const char* key, char* buffer, int size);
  int GetFlightGuid(const char* key, GUID* guid);
  int GetFlightBool(const char* key, bool* value);
  int GetFlightFloat(const char* key, float* value);
  int GetFlightDouble(const char* key, double* value);
  int GetFlightFloatXYZ(const char* key, double xyz[3]);
  // One key line into the flight being saved; a camera section gets its
  // Guid line first.
  int SetFlightString(const char* key, const char* value);
  int SetFlightGuid(const char* key, const GUID* guid);
  int SetFlightFloat(const char* key, float value);
  int SetFlightFloatXYZ(const char* key, const double xyz[3]);
  // Starts the next camera section for a camera view.
  void CameraSaveInit(CCameraView* view);

  CCameraViewSystem* m_pCameraSystem = nullptr;
  CCameraDefinition* m_pDefinition = nullptr;
  FlightFileInfo* m_pFlightInfo = nullptr;
  bool m_bGuidWritten = false;
  std::int32_t m_windowNumber = 0;
  std::int32_t m_cameraNumber = 0;
  char m_szSection[16] = {};

 private:
  bool ready(const char* key, const void* value);
  bool setSection(const char* format, int first, int second);
  int read(const char* key, void* value, std::uint32_t type, CONFIG_VAR_TYPE_DATA data);
  int write(const char* key, const void* value, std::uint32_t type, CONFIG_VAR_TYPE_DATA data);
};

// The view module's flight entries: the window's camera state in a flight.
void camera_state_read(AWIND* window, int windowIndex, FlightFileInfo* flight);
void camera_state_write(AWIND* window, int windowIndex, FlightFileInfo* flight);
