// The radios of a simulated object: one RadioSystem owning its receivers
// (COM, NAV, ADF, transponder, marker, audio panel). It builds them from the
// [Radios] section of the object's .cfg, registers them as failable
// systems, ticks them at 6 Hz, asks the facilities database for stations
// and routes key events and variables. The user's receivers outlive an
// aircraft change. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/api/latlonalt.h"
#include "core/src/facilities/facilities_iface.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/simscheduler/simschedulegroup.h"

class ModuleSim;
class ISystem;
class RadioSystem;
class RECEIVER_AUDIO_PANEL;
struct FlightFileInfo;

// Receiver types.
constexpr std::uint32_t RECEIVER_TYPE_COM = 1;
constexpr std::uint32_t RECEIVER_TYPE_NAV = 2;
constexpr std::uint32_t RECEIVER_TYPE_ADF = 3;
constexpr std::uint32_t RECEIVER_TYPE_TRANSPONDER = 4;
constexpr std::uint32_t RECEIVER_TYPE_MARKER = 5;
constexpr std::uint32_t RECEIVER_TYPE_AUDIO_PANEL = 6;

// Events without a token name.
constexpr std::uint32_t KEY_COM1_TEST_TOGGLE = 66280;
constexpr std::uint32_t KEY_COM2_TEST_TOGGLE = 66281;
constexpr std::uint32_t KEY_VOR1_OBI_FAST_DEC = 66367;
constexpr std::uint32_t KEY_VOR1_OBI_FAST_INC = 66368;
constexpr std::uint32_t KEY_VOR2_OBI_FAST_DEC = 66369;
constexpr std::uint32_t KEY_VOR2_OBI_FAST_INC = 66370;
constexpr std::uint32_t KEY_MARKER_SOUND_SET = 66478;
constexpr std::uint32_t KEY_ADF_OUTSIDE_SOURCE = 66480;
constexpr std::uint32_t KEY_ADF_NEEDLE_SET = 66481;
constexpr std::uint32_t KEY_RADIO_RESET_STATION_LISTS = 131108;

// Sound events of the object's sound set the audio panel triggers.
constexpr int RADIO_SOUND_MORSE = 1;
constexpr int RADIO_SOUND_MARKER = 12;

// The two circuit variables the radios follow.
struct CElectricAvailable {
  // Whether the circuit has power; reads the variable once per tick into
  // the cache (below 0 means not read yet), else the fallback.
  static bool IsAvailable(float* cache, ModuleSim* sim, int circuitVariable, int fallback);
};

// --- geometry shared by the receivers ---

// From `from` to `to` (degrees, degrees, metres): the horizontal and slant
// distances and the vector (east, up, north in metres) of from minus to.
void llaf64_distance_vector(float* horizontal, float* slant, XYZF64* vector, const LLAF64* from, const LLAF64* to);
// One step of 360 into [-180, 180].
float limit_float32_180(float angle);
// A count, then that many (key, value) pairs with ascending keys.
float lookup_float_table(float x, const float* table);
// Whether a station record can be measured: finite numbers, positions on
// the earth. Others are skipped when a station list arrives.
bool radio_station_valid(const FacilityVor* station);
bool radio_station_valid(const FacilityNdb* station);
bool radio_station_valid(const FacilityMarker* station);

class RECEIVER {
 public:
  RECEIVER(std::uint32_t type, std::uint32_t index) : m_uType(type), m_uIndex(index) {}
  virtual ~RECEIVER() = default;
  RECEIVER(const RECEIVER&) = delete;
  RECEIVER& operator=(const RECEIVER&) = delete;
  virtual int SetAvailable(int flag) { return m_bAvailable = !!flag; }

  void SetOwner(ModuleSim* sim, RadioSystem* radios);
  // 0 working, 1 failed, 2 failed the partial-panel way; 0 without a system.
  int FailureState();
  // The avionics circuit has power and the receiver has not failed.
  bool Working();
  // The owner's position: degrees, degrees, metres.
  LLAF64 AircraftPosition();
  // GROUND ALTITUDE under the owner in metres (0 when it does not answer).
  double GroundAltitude();

  RECEIVER* m_pNext = nullptr;
  std::uint32_t m_uType;
  std::uint32_t m_bAvailable = 0;
  std::uint32_t m_uIndex;
  std::uint32_t m_bHasStandby = 0;
  ModuleSim* m_pSim = nullptr;
  RadioSystem* m_pRadioSystem = nullptr;
  std::uint32_t m_bIsUser = 0;
  ISystem* m_pSystem = nullptr;
};

class RECEIVER_COM final : public RECEIVER {
 public:
  explicit RECEIVER_COM(std::uint32_t index) : RECEIVER(RECEIVER_TYPE_COM, index) {}
  int SetAvailable(int flag) override;
  int event_processor(DWORD event, DWORD value);
  void frequency_set(DWORD event, DWORD value);
  void frequency_change(DWORD event);
  int varget(int id, int* units, double* value);
  void status_update();

  std::int32_t m_nStatus = -1;
  std::int32_t m_nStatusCountdown = 0;
  std::uint32_t m_uActive = 124850000;
  std::uint32_t m_uStandby = 124850000;
  std::uint32_t m_uNotifiedActive = 0;
  std::uint32_t m_uNotifiedStandby = 0;
  std::uint32_t m_uChannelSpacing = 25000;
  std::uint32_t m_bTest = 0;

 private:
  void announce_active();
  void announce_standby();
};

class RECEIVER_NAV final : public RECEIVER {
 public:
  RECEIVER_NAV(std::uint32_t index, RECEIVER_AUDIO_PANEL* panel);
  int event_processor(DWORD event, DWORD value);
  void frequency_change(DWORD event);
  void set_obs(DWORD degrees);
  int update();
  void new_station_list(const FacilityStationList* list);
  int varget(int id, int* units, double* value);
  // NAV IDENT / NAV NAME into the buffer; -1 when not evaluated.
  int ident_get(char* text, int size);
  int name_get(char* text, int size);
  // The position records; 0 either way (zeroed when not there).
  int record_get(int id, void* record);
  // Drops the station and any search; the next evaluation searches again.
  void drop_station();

  std::uint32_t m_bGlideSlopeFitted = 0;
  std::uint32_t m_uActive = 110500000;
  std::uint32_t m_uStandby = 113900000;
  std::uint32_t m_uTuned = 0;
  std::int32_t m_nRetuneHoldOff = 0;
  LLAF64 m_SearchPosition{95.0, 0.0, 0.0};
  std::int32_t m_nEvalCountdown;
  std::uint32_t m_uBackCourseFlags = 0;
  float m_fSignal = 0.0f;
  float m_fRadial = 0.0f;
  float m_fRadialError = 0.0f;
  std::uint32_t m_bBackCourse = 0;
  std::int32_t m_nObs = 0;
  std::int32_t m_nToFrom = 0;
  float m_fGlideSlopeReceived = 0.0f;
  float m_fGlideSlopeAngle = 0.0f;
  float m_fDmeSignal = 0.0f;
  std::int32_t m_nDmeCountdown = 0;
  float m_fDmeDistance = -1.0f;
  std::int32_t m_nDmeSpeedCountdown = 0;
  float m_fPrevDmeDistance = 0.0f;
  float m_fDmeSpeed = -1.0f;
  double m_dDmeSpeedTime;
  TSmartPtr<FacilityVor> m_spStation;
  char m_szIdent[6] = "";
  DWORD m_uPendingRequest = 0;
};

class RECEIVER_ADF final : public RECEIVER {
 public:
  RECEIVER_ADF(std::uint32_t index, RECEIVER_AUDIO_PANEL* panel);
  int event_processor(DWORD event, DWORD value);
  void frequency_change(DWORD event, DWORD value);
  int update();
  void new_station_list(const FacilityStationList* list);
  int varget(int id, int* units, double* value);
  int ident_get(char* text, int size);
  int name_get(char* text, int size);
  int latlonalt_get(LATLONALT* record);
  void drop_station();

  std::uint32_t m_uActive = 890000;
  std::uint32_t m_uStandby = 1400000;
  std::uint32_t m_uTuned = 0;
  std::uint32_t m_uOutsideSource = 0;
  std::int32_t m_nRetuneHoldOff = 0;
  std::uint32_t m_bSearchedOnce = 0;
  LLAF64 m_SearchPosition{};
  std::int32_t m_nEvalCountdown;
  float m_fBearing = 0.0f;
  float m_fSignal = 0.0f;
  TSmartPtr<FacilityNdb> m_spStation;
  char m_szIdent[6] = "";
  DWORD m_uPendingRequest = 0;
};

class RECEIVER_TRANSPONDER final : public RECEIVER {
 public:
  RECEIVER_TRANSPONDER() : RECEIVER(RECEIVER_TYPE_TRANSPONDER, 1) {}
  void code_change(DWORD event, DWORD value);
  std::uint32_t m_uCode = 0x1234;
};

class RECEIVER_MARKER final : public RECEIVER {
 public:
  RECEIVER_MARKER() : RECEIVER(RECEIVER_TYPE_MARKER, 0) {}
  void update();
  void new_station_list(const FacilityStationList* list);
  static int in_beam(const LLAF64* aircraft, const FacilityMarker* marker);
  int varget(int id, int* units, double* value);
  int varset(int id, const int* value);
  // INNER/MIDDLE/OUTER MARKER LATLONALT; 0 (an empty slot leaves the record).
  int latlonalt_get(int id, LATLONALT* record);
  void drop_stations();

  LLAF64 m_SearchPosition{};
  LLAF64 m_EvalPosition{};
  std::uint32_t m_bInner = 0;
  std::uint32_t m_bMiddle = 0;
  std::uint32_t m_bOuter = 0;
  TSmartPtr<FacilityMarker> m_spInner, m_spMiddle, m_spOuter;
  DWORD m_uPendingRequest = 0;
};

// The record sound event 1 carries: which ident channel, on or off, and the
// station ident to key.
struct RADIO_IDENT_SLOT {
  std::uint32_t id;
  std::uint16_t on;
  const char* ident;
};

class RECEIVER_AUDIO_PANEL final : public RECEIVER {
 public:
  RECEIVER_AUDIO_PANEL();
  int event_processor(DWORD event, DWORD value);
  int varget(int id, int* units, double* value, int index);
  void status_update();

  std::uint32_t m_bCom1Transmit = 1;
  std::uint32_t m_bCom2Transmit = 0;
  std::uint32_t m_bReceiveAll = 0;
  std::uint32_t m_bVor1Ident = 0;
  std::uint32_t m_bVor2Ident = 0;
  std::uint32_t m_bDme1Ident = 0;
  std::uint32_t m_bDme2Ident = 0;
  std::uint32_t m_bSelectedDmeIdent = 0;
  std::uint32_t m_bAdf1Ident = 0;
  std::uint32_t m_bAdf2Ident = 0;
  std::uint32_t m_bMarkerSound = 1;
  std::uint32_t m_uLastMarkerTone = 0;
  std::int32_t m_nStatusCountdown = 5;
  RADIO_IDENT_SLOT m_Slots[6];
};

class RadioSystem {
 public:
  explicit RadioSystem(ModuleSim* sim);
  ~RadioSystem();
  RadioSystem(const RadioSystem&) = delete;
  RadioSystem& operator=(const RadioSystem&) = delete;

  void Init();
  RECEIVER* create_receiver(std::uint32_t type, std::uint32_t index);
  // The receiver of that type and index, or null (nothing is created).
  RECEIVER* find_receiver(std::uint32_t type, std::uint32_t index);
  void UpdateAvailableRadios();
  int event_processor(DWORD event, DWORD value);
  int radio_varget(int id, int* units, double* value, int index);
  int radio_varget(int id, char* text, int size, int index);
  int radio_varget(int id, void* record, int index);
  int radio_varset(int id, int units, double value, int index);
  int radio_varset_struc(int id, const int* value);
  static void DatabaseScanCallBack(DWORD requestId, void* userData, const FacilityStationList* list);
  void StatusUpdateCallback(double dt);
  void ResetStationLists();
  // Starts a facility search for a receiver; the request id, 0 when none.
  DWORD StationSearch(int facilityType, LLAF64* position, double radius);
  bool AvionicsPowered();
  bool MarkerPowered();

  TSimulateCallback<RadioSystem> m_RadioSystemCallback;
  RECEIVER* m_pReceiverList = nullptr;
  ModuleSim* m_pSim = nullptr;
  std::uint32_t m_uDmeSelected = 1;
  std::uint32_t m_bGpsDrivesNav1 = 0;
  float m_afCircuit[2] = {0.0f, 0.0f};
  std::uint32_t m_bAvionicsMaster = 0;

 private:
  void SaveRadioSystemState();
  int hsi_varget(int id, int* units, double* value, int index);
  bool m_bInGroup = false;
};

// The user's receivers between one radio system and the next.
struct SavedRadioSystem {
  RECEIVER* receivers;
  std::uint32_t avionicsMaster;
};
extern SavedRadioSystem* g_pSavedRadioSystem;
// Deletes the saved receivers (the simulation module's end).
void radio_saved_state_free();

// Front-end reset: every aircraft's radios look for their stations again.
void radio_system_frontend_reset(void* userData);

// The [Avionics.N] section of a flight.
void radio_flight_save(FlightFileInfo* flight, ModuleSim* sim, int index);
void radio_flight_load(FlightFileInfo* flight, ModuleSim* sim, int index);
// 0 when the avionics switch was found and applied; -1 without a sim or
// section name; else non-zero.
int radio_flight_load_items(FlightFileInfo* flight, ModuleSim* sim, const char* section);

// Parses one [Radios] value: up to three numbers in base 0, separated by runs
// of commas and blanks; returns how many were read. Missing ones keep their
// value in `out`.
int radio_config_values(const char* text, std::uint32_t* out, int count);

// Fills the radios' entries of the variable chain and the radio services.
void radio_services_install();
void radio_services_remove();
