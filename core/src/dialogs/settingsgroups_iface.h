// What the settings file needs of the settings pages: the hardware settings
// and the traffic, terrain and weather groups with their preset rows per
// performance class, their readers, writers and apply operations. The
// settings pages fill the slot when they start; while it is empty those
// groups are neither read, applied nor written, and the display group starts
// from the values in use.
#pragma once

constexpr int SETTINGS_GROUP_DISPLAY = 0;
constexpr int SETTINGS_GROUP_TRAFFIC = 1;
constexpr int SETTINGS_GROUP_TERRAIN = 2;
constexpr int SETTINGS_GROUP_WEATHER = 3;

class ISettingsGroups {
 public:
  // display_devices_get of the class, its keys read and
  // CHardwareSettings::Apply (which also caps the simulation frame rate).
  virtual void HardwareLoad(int performanceClass) = 0;
  virtual void HardwareSave() = 0;
  // The preset row of a class 1 to 5 copied into `record` (`size` bytes);
  // false when the group has no row of that size.
  virtual bool Preset(int group, int performanceClass, void* record, int size) = 0;
  // Traffic, terrain or weather: start from the class's preset row (or the
  // values in use for class 0), read the keys over it and apply it.
  virtual void GroupLoad(int group, int performanceClass) = 0;
  virtual void GroupSave(int group) = 0;

 protected:
  ~ISettingsGroups() = default;
};

inline ISettingsGroups* g_pSettingsGroups = nullptr;
