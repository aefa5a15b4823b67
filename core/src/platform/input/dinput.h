// Game controllers, shaped as the version-7 DirectInput interfaces the
// controls were written against, over SDL2's joystick and haptic
// subsystems. Every device reads as the standard joystick: 8 axes
// (-32768..32768; SDL's 32767 reads 32768), 4 hats in hundredths of a
// degree (0xFFFFFFFF centred) and 32 buttons (0x80 pressed). Force-feedback
// effects go to SDL haptics (square waves play as sine; gain 0..10000 is
// SDL's 0..100). Main thread only.
#pragma once

#include <cstdint>

#include "core/src/platform/com/comtypes.h"
#include "core/src/platform/sys/wintypes.h"

namespace plat::input {

// Results.
constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_NOEFFECT = 1;
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001E);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000C);
constexpr HRESULT DIERR_NOTEXCLUSIVEACQUIRED = static_cast<HRESULT>(0x80040205);
constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015);

// Device types: low byte the class, second byte the subtype.
constexpr DWORD DIDEVTYPE_JOYSTICK = 4;
constexpr DWORD DIDEVTYPEJOYSTICK_TRADITIONAL = 2;
constexpr DWORD DIDEVTYPEJOYSTICK_GAMEPAD = 4;
constexpr DWORD DIEDFL_ATTACHEDONLY = 1;
constexpr DWORD DIDC_FORCEFEEDBACK = 0x100;
constexpr DWORD DISCL_EXCLUSIVE = 1;
constexpr DWORD DISCL_FOREGROUND = 4;
constexpr DWORD DISCL_BACKGROUND = 8;
constexpr DWORD DIENUM_STOP = 0;
constexpr DWORD DIENUM_CONTINUE = 1;
// Object kinds of EnumObjects.
constexpr DWORD DIDFT_AXIS = 3;
constexpr DWORD DIDFT_POV = 0x10;
// Offsets of the standard joystick record.
constexpr DWORD DIJOFS_POV0 = 32;
constexpr DWORD DIJOFS_BUTTON0 = 48;
constexpr DWORD INFINITE_DURATION = 0xFFFFFFFF;
// Effect status bit.
constexpr DWORD DIEGES_PLAYING = 1;

struct DIDEVICEINSTANCEA {
  DWORD dwSize;
  GUID guidInstance;
  GUID guidProduct;
  DWORD dwDevType;
  char tszInstanceName[260];
  char tszProductName[260];
};

struct DIDEVICEOBJECTINSTANCEA {
  DWORD dwSize;
  DWORD dwOfs;   // offset in the standard joystick record
  DWORD dwType;  // DIDFT_AXIS or DIDFT_POV
  char tszName[260];
};

struct DIDEVCAPS {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwDevType;
  DWORD dwAxes;
  DWORD dwButtons;
  DWORD dwPOVs;
};

// The standard joystick record, 80 bytes.
struct DIJOYSTATE {
  LONG lX, lY, lZ;
  LONG lRx, lRy, lRz;
  LONG rglSlider[2];
  DWORD rgdwPOV[4];
  BYTE rgbButtons[32];
};
static_assert(sizeof(DIJOYSTATE) == 80, "the standard joystick record is 80 bytes");

// Effects.
struct DIENVELOPE {
  DWORD dwSize;
  DWORD dwAttackLevel;
  DWORD dwAttackTime;
  DWORD dwFadeLevel;
  DWORD dwFadeTime;
};
struct DICONSTANTFORCE {
  LONG lMagnitude;
};
struct DIPERIODIC {
  DWORD dwMagnitude;
  LONG lOffset;
  DWORD dwPhase;
  DWORD dwPeriod;
};
constexpr DWORD DIEFF_OBJECTOFFSETS = 2;
constexpr DWORD DIEFF_POLAR = 0x20;
constexpr DWORD DIEP_DIRECTION = 0x40;
constexpr DWORD DIEP_TYPESPECIFICPARAMS = 0x100;
constexpr DWORD DIEP_START = 0x20000000;

struct DIEFFECT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwDuration;      // microseconds, INFINITE_DURATION
  DWORD dwSamplePeriod;  // microseconds
  DWORD dwGain;          // 0..10000
  DWORD dwTriggerButton;
  DWORD dwTriggerRepeatInterval;
  DWORD cAxes;
  DWORD* rgdwAxes;
  LONG* rglDirection;  // polar: hundredths of a degree clockwise from north
  DIENVELOPE* lpEnvelope;
  DWORD cbTypeSpecificParams;
  void* lpvTypeSpecificParams;  // DICONSTANTFORCE or DIPERIODIC
  DWORD dwStartDelay;
};

// Effect kinds.
enum class EffectKind { Constant, Sine, Square };

class IDirectInputEffect {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT GetParameters(DIEFFECT* effect, DWORD flags) = 0;
  virtual HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) = 0;
  virtual HRESULT Start(DWORD iterations, DWORD flags) = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT GetEffectStatus(DWORD* status) = 0;
  virtual HRESULT Download() = 0;

 protected:
  virtual ~IDirectInputEffect() = default;
};

class IDirectInputDevice7 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
  virtual HRESULT EnumObjects(BOOL (*callback)(const DIDEVICEOBJECTINSTANCEA* object, void* context), void* context,
                              DWORD kinds) = 0;
  // The standard joystick format is the one format there is.
  virtual HRESULT SetDataFormatJoystick() = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  virtual HRESULT Acquire() = 0;
  virtual HRESULT Unacquire() = 0;
  virtual HRESULT Poll() = 0;
  // DIJOYSTATE into `data` of `size` bytes (80).
  virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
  virtual HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* info) = 0;
  // The object's name at an offset of the standard record.
  virtual HRESULT GetObjectName(DWORD offset, char* buffer, DWORD size) = 0;
  // DIPROP_RANGE, DIPROP_DEADZONE and DIPROP_AUTOCENTER.
  virtual HRESULT SetRange(DWORD offset, LONG minimum, LONG maximum) = 0;
  virtual HRESULT SetDeadZone(DWORD offset, DWORD zone) = 0;
  virtual HRESULT SetAutoCenter(BOOL on) = 0;
  virtual HRESULT CreateEffect(EffectKind kind, const DIEFFECT* effect, IDirectInputEffect** out) = 0;

 protected:
  virtual ~IDirectInputDevice7() = default;
};

using LPDIENUMDEVICESCALLBACKA = BOOL (*)(const DIDEVICEINSTANCEA* instance, void* context);

class IDirectInput7 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACKA callback, void* context, DWORD flags) = 0;
  virtual HRESULT CreateDeviceEx(REFGUID instance, IDirectInputDevice7** out) = 0;

 protected:
  virtual ~IDirectInput7() = default;
};

// The DirectInput object; starts SDL's joystick, controller and haptic
// subsystems (E_FAIL when they cannot start).
HRESULT DirectInputCreateEx(IDirectInput7** out);

// The product GUID of a vendor and product id: Data1 = product << 16 | vendor.
GUID ProductGuid(std::uint16_t vendor, std::uint16_t product);

// True when an attached controller whose vendor and product ids give the
// product GUID's Data1 is of SDL's XInput pad type.
bool IsXInputDevice(REFGUID product);

}  // namespace plat::input
