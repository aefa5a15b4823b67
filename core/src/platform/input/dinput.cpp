#include "core/src/platform/input/dinput.h"

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

namespace plat::input {

namespace {

constexpr const char* kAxisNames[8] = {"X Axis",     "Y Axis",     "Z Axis", "X Rotation",
                                       "Y Rotation", "Z Rotation", "Slider", "Slider"};

// Reading one joystick refreshes SDL's state for all of them: the first
// device read in a round refreshes, the others of that round reuse it.
std::uint64_t g_updateSerial = 1;

bool subsystems_start() {
  const Uint32 wanted = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
  if (SDL_WasInit(wanted) != wanted && SDL_InitSubSystem(wanted) != 0) return false;
  // Haptics are optional: a system without them still has controllers.
  if (!SDL_WasInit(SDL_INIT_HAPTIC)) SDL_InitSubSystem(SDL_INIT_HAPTIC);
  return true;
}

std::uint64_t fnv(const void* data, std::size_t size, std::uint64_t hash) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 0x100000001B3ull;
  }
  return hash;
}

// SDL's GUID, device path and serial identify a device across plugs; the
// occurrence number tells identical devices apart.
GUID instance_guid(int index, int occurrence) {
  SDL_JoystickGUID sdl = SDL_JoystickGetDeviceGUID(index);
  const char* path = SDL_JoystickPathForIndex(index);
  std::string key(reinterpret_cast<const char*>(sdl.data), sizeof sdl.data);
  key += '\0';
  if (path) key += path;
  key += '\0';
  if (SDL_Joystick* j = SDL_JoystickOpen(index)) {
    if (const char* serial = SDL_JoystickGetSerial(j)) key += serial;
    SDL_JoystickClose(j);
  }
  key += '\0';
  key += std::to_string(occurrence);
  const std::uint64_t a = fnv(key.data(), key.size(), 0xCBF29CE484222325ull);
  const std::uint64_t b = fnv(key.data(), key.size(), 0x84222325CBF29CE4ull);
  GUID g{};
  g.Data1 = static_cast<std::uint32_t>(a >> 32);
  g.Data2 = static_cast<std::uint16_t>(a >> 16);
  g.Data3 = static_cast<std::uint16_t>(a);
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<std::uint8_t>(b >> (8 * i));
  // Never all zero: that means "no instance" to the controls.
  if (g.Data1 == 0 && g.Data2 == 0) g.Data1 = 1;
  return g;
}

DWORD device_type(int index) {
  const bool pad = SDL_JoystickGetDeviceType(index) == SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  return DIDEVTYPE_JOYSTICK | ((pad ? DIDEVTYPEJOYSTICK_GAMEPAD : DIDEVTYPEJOYSTICK_TRADITIONAL) << 8);
}

// A pad SDL knows as a game controller of the Xbox kind: what the pad slot
// reads, so the same device is never also a joystick.
bool xinput_type(int index) {
  if (!SDL_IsGameController(index)) return false;
  const SDL_GameControllerType t = SDL_GameControllerTypeForIndex(index);
  return t == SDL_CONTROLLER_TYPE_XBOX360 || t == SDL_CONTROLLER_TYPE_XBOXONE;
}

DIDEVICEINSTANCEA instance_of(int index, int occurrence) {
  DIDEVICEINSTANCEA d{};
  d.dwSize = sizeof d;
  d.guidInstance = instance_guid(index, occurrence);
  d.guidProduct = ProductGuid(SDL_JoystickGetDeviceVendor(index), SDL_JoystickGetDeviceProduct(index));
  d.dwDevType = device_type(index);
  const char* name = SDL_JoystickNameForIndex(index);
  std::snprintf(d.tszInstanceName, sizeof d.tszInstanceName, "%s", name ? name : "Joystick");
  std::snprintf(d.tszProductName, sizeof d.tszProductName, "%s", name ? name : "Joystick");
  return d;
}

// Every attached device with its instance record, in SDL's order.
std::vector<DIDEVICEINSTANCEA> attached() {
  std::vector<DIDEVICEINSTANCEA> out;
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) {
    DIDEVICEINSTANCEA probe = instance_of(i, 0);
    int occurrence = 0;
    for (const auto& o : out)
      if (std::memcmp(&o.guidProduct, &probe.guidProduct, sizeof(GUID)) == 0 &&
          std::strcmp(o.tszInstanceName, probe.tszInstanceName) == 0)
        ++occurrence;
    out.push_back(occurrence ? instance_of(i, occurrence) : probe);
  }
  return out;
}

int index_of(REFGUID instance) {
  const auto all = attached();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (std::memcmp(&all[i].guidInstance, &instance, sizeof(GUID)) == 0) return static_cast<int>(i);
  return -1;
}

LONG axis_value(Sint16 v) { return v == 32767 ? 32768 : v; }

DWORD hat_value(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFF;
  }
}

Uint32 ms_of(DWORD us) { return us == INFINITE_DURATION ? SDL_HAPTIC_INFINITY : us / 1000; }

class SdlEffect final : public IDirectInputEffect {
 public:
  SdlEffect(SDL_Haptic* haptic, EffectKind kind) : m_haptic(haptic), m_kind(kind) {}
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG r = --m_refs;
    if (r == 0) delete this;
    return r;
  }
  HRESULT GetParameters(DIEFFECT* effect, DWORD) override {
    if (!effect) return E_POINTER;
    if (effect->rglDirection && effect->cAxes) effect->rglDirection[0] = m_direction;
    if (effect->lpvTypeSpecificParams) {
      if (m_kind == EffectKind::Constant && effect->cbTypeSpecificParams >= sizeof(DICONSTANTFORCE))
        static_cast<DICONSTANTFORCE*>(effect->lpvTypeSpecificParams)->lMagnitude = m_magnitude;
      else if (effect->cbTypeSpecificParams >= sizeof(DIPERIODIC))
        *static_cast<DIPERIODIC*>(effect->lpvTypeSpecificParams) = m_periodic;
    }
    return DI_OK;
  }
  HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) override {
    if (!effect) return E_POINTER;
    if ((flags & DIEP_DIRECTION) && effect->rglDirection && effect->cAxes) m_direction = effect->rglDirection[0];
    if ((flags & DIEP_TYPESPECIFICPARAMS) && effect->lpvTypeSpecificParams) {
      if (m_kind == EffectKind::Constant)
        m_magnitude = static_cast<const DICONSTANTFORCE*>(effect->lpvTypeSpecificParams)->lMagnitude;
      else
        m_periodic = *static_cast<const DIPERIODIC*>(effect->lpvTypeSpecificParams);
    }
    if (m_id >= 0) {
      SDL_HapticEffect e = sdl_effect();
      if (SDL_HapticUpdateEffect(m_haptic, m_id, &e) != 0) return E_FAIL;
    }
    if (flags & DIEP_START) return Start(1, 0);
    return DI_OK;
  }
  HRESULT Start(DWORD iterations, DWORD) override {
    if (m_id < 0 && Download() != DI_OK) return E_FAIL;
    return SDL_HapticRunEffect(m_haptic, m_id, iterations == INFINITE_DURATION ? SDL_HAPTIC_INFINITY : iterations) ==
                   0
               ? DI_OK
               : E_FAIL;
  }
  HRESULT Stop() override {
    if (m_id < 0) return DI_OK;
    return SDL_HapticStopEffect(m_haptic, m_id) == 0 ? DI_OK : E_FAIL;
  }
  HRESULT GetEffectStatus(DWORD* status) override {
    if (!status) return E_POINTER;
    *status = 0;
    if (m_id < 0) return DI_OK;
    if (!(SDL_HapticQuery(m_haptic) & SDL_HAPTIC_STATUS)) return DIERR_UNSUPPORTED;
    const int s = SDL_HapticGetEffectStatus(m_haptic, m_id);
    if (s < 0) return E_FAIL;
    *status = s ? DIEGES_PLAYING : 0;
    return DI_OK;
  }
  HRESULT Download() override {
    SDL_HapticEffect e = sdl_effect();
    if (m_id >= 0) return SDL_HapticUpdateEffect(m_haptic, m_id, &e) == 0 ? DI_OK : E_FAIL;
    m_id = SDL_HapticNewEffect(m_haptic, &e);
    return m_id >= 0 ? DI_OK : E_FAIL;
  }

  ~SdlEffect() override {
    if (m_id >= 0) SDL_HapticDestroyEffect(m_haptic, m_id);
  }

 private:
  SDL_HapticEffect sdl_effect() const {
    SDL_HapticEffect e{};
    SDL_HapticDirection dir{};
    dir.type = SDL_HAPTIC_POLAR;
    dir.dir[0] = m_direction;
    auto level = [](LONG v) { return static_cast<Sint16>(v < -10000 ? -32767 : v > 10000 ? 32767 : v * 32767 / 10000); };
    auto u16 = [](DWORD v) { return static_cast<Uint16>(v > 10000 ? 32767 : v * 32767 / 10000); };
    auto ms16 = [](DWORD us) {
      const Uint32 ms = ms_of(us);
      return static_cast<Uint16>(ms > 0x7FFF ? 0x7FFF : ms);
    };
    if (m_kind == EffectKind::Constant) {
      e.type = SDL_HAPTIC_CONSTANT;
      e.constant.direction = dir;
      e.constant.length = ms_of(m_duration);
      e.constant.level = level(m_magnitude);
      e.constant.attack_length = ms16(m_envelope.dwAttackTime);
      e.constant.attack_level = u16(m_envelope.dwAttackLevel);
      e.constant.fade_length = ms16(m_envelope.dwFadeTime);
      e.constant.fade_level = u16(m_envelope.dwFadeLevel);
    } else {
      // Square waves are not common on SDL's devices: they play as sine.
      e.type = SDL_HAPTIC_SINE;
      e.periodic.direction = dir;
      e.periodic.length = ms_of(m_duration);
      const DWORD periodMs = m_periodic.dwPeriod / 1000;
      e.periodic.period = static_cast<Uint16>(periodMs > 0xFFFF ? 0xFFFF : periodMs);
      e.periodic.magnitude = level(static_cast<LONG>(m_periodic.dwMagnitude > 10000 ? 10000 : m_periodic.dwMagnitude));
      e.periodic.offset = level(m_periodic.lOffset);
      e.periodic.phase = static_cast<Uint16>(m_periodic.dwPhase % 36000);
      e.periodic.attack_length = ms16(m_envelope.dwAttackTime);
      e.periodic.attack_level = u16(m_envelope.dwAttackLevel);
      e.periodic.fade_length = ms16(m_envelope.dwFadeTime);
      e.periodic.fade_level = u16(m_envelope.dwFadeLevel);
    }
    return e;
  }

 public:
  void Set(const DIEFFECT* effect) {
    m_duration = effect->dwDuration;
    if (effect->rglDirection && effect->cAxes) m_direction = effect->rglDirection[0];
    if (effect->lpEnvelope) m_envelope = *effect->lpEnvelope;
    if (effect->lpvTypeSpecificParams) {
      if (m_kind == EffectKind::Constant)
        m_magnitude = static_cast<const DICONSTANTFORCE*>(effect->lpvTypeSpecificParams)->lMagnitude;
      else
        m_periodic = *static_cast<const DIPERIODIC*>(effect->lpvTypeSpecificParams);
    }
  }

 private:
  ULONG m_refs = 1;
  SDL_Haptic* m_haptic;
  EffectKind m_kind;
  int m_id = -1;
  LONG m_direction = 0;
  LONG m_magnitude = 0;
  DIPERIODIC m_periodic{};
  DWORD m_duration = INFINITE_DURATION;
  DIENVELOPE m_envelope{};
};

class SdlDevice final : public IDirectInputDevice7 {
 public:
  SdlDevice(SDL_Joystick* joystick, const DIDEVICEINSTANCEA& info)
      : m_joystick(joystick), m_info(info), m_polled(g_updateSerial) {
    if (SDL_JoystickIsHaptic(joystick) == SDL_TRUE) m_haptic = SDL_HapticOpenFromJoystick(joystick);
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG r = --m_refs;
    if (r == 0) delete this;
    return r;
  }
  HRESULT GetCapabilities(DIDEVCAPS* caps) override {
    if (!caps) return E_POINTER;
    *caps = DIDEVCAPS{};
    caps->dwSize = sizeof *caps;
    caps->dwDevType = m_info.dwDevType;
    caps->dwAxes = static_cast<DWORD>(clamp(SDL_JoystickNumAxes(m_joystick), 8));
    caps->dwButtons = static_cast<DWORD>(clamp(SDL_JoystickNumButtons(m_joystick), 32));
    caps->dwPOVs = static_cast<DWORD>(clamp(SDL_JoystickNumHats(m_joystick), 4));
    if (m_haptic) caps->dwFlags |= DIDC_FORCEFEEDBACK;
    return DI_OK;
  }
  HRESULT EnumObjects(BOOL (*callback)(const DIDEVICEOBJECTINSTANCEA*, void*), void* context, DWORD kinds) override {
    if (!callback) return E_POINTER;
    if (kinds & DIDFT_AXIS) {
      for (int a = 0; a < clamp(SDL_JoystickNumAxes(m_joystick), 8); ++a) {
        DIDEVICEOBJECTINSTANCEA o{sizeof(DIDEVICEOBJECTINSTANCEA), static_cast<DWORD>(4 * a), DIDFT_AXIS, {}};
        std::snprintf(o.tszName, sizeof o.tszName, "%s", kAxisNames[a]);
        if (callback(&o, context) == static_cast<BOOL>(DIENUM_STOP)) return DI_OK;
      }
    }
    if (kinds & DIDFT_POV) {
      for (int h = 0; h < clamp(SDL_JoystickNumHats(m_joystick), 4); ++h) {
        DIDEVICEOBJECTINSTANCEA o{sizeof(DIDEVICEOBJECTINSTANCEA), static_cast<DWORD>(DIJOFS_POV0 + 4 * h), DIDFT_POV,
                                  {}};
        std::snprintf(o.tszName, sizeof o.tszName, "Hat Switch %d", h + 1);
        if (callback(&o, context) == static_cast<BOOL>(DIENUM_STOP)) return DI_OK;
      }
    }
    return DI_OK;
  }
  HRESULT SetDataFormatJoystick() override { return DI_OK; }
  HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
  HRESULT Acquire() override {
    if (!SDL_JoystickGetAttached(m_joystick)) return DIERR_INPUTLOST;
    if (m_acquired) return DI_NOEFFECT;
    m_acquired = true;
    return DI_OK;
  }
  HRESULT Unacquire() override {
    m_acquired = false;
    return DI_OK;
  }
  HRESULT Poll() override {
    if (!m_acquired) return DIERR_NOTACQUIRED;
    if (m_polled == g_updateSerial) {
      SDL_JoystickUpdate();
      ++g_updateSerial;
    }
    m_polled = g_updateSerial;
    return SDL_JoystickGetAttached(m_joystick) ? DI_OK : DIERR_INPUTLOST;
  }
  HRESULT GetDeviceState(DWORD size, void* data) override {
    if (!data || size != sizeof(DIJOYSTATE)) return E_INVALIDARG;
    if (!m_acquired) return DIERR_NOTACQUIRED;
    if (!SDL_JoystickGetAttached(m_joystick)) return DIERR_INPUTLOST;
    DIJOYSTATE s{};
    LONG* axes = &s.lX;
    const int na = clamp(SDL_JoystickNumAxes(m_joystick), 8);
    for (int a = 0; a < na; ++a) axes[a] = axis_value(SDL_JoystickGetAxis(m_joystick, a));
    for (int h = 0; h < 4; ++h)
      s.rgdwPOV[h] = h < SDL_JoystickNumHats(m_joystick) ? hat_value(SDL_JoystickGetHat(m_joystick, h)) : 0xFFFFFFFF;
    const int nb = clamp(SDL_JoystickNumButtons(m_joystick), 32);
    for (int b = 0; b < nb; ++b) s.rgbButtons[b] = SDL_JoystickGetButton(m_joystick, b) ? 0x80 : 0;
    std::memcpy(data, &s, sizeof s);
    return DI_OK;
  }
  HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* info) override {
    if (!info) return E_POINTER;
    *info = m_info;
    return DI_OK;
  }
  HRESULT GetObjectName(DWORD offset, char* buffer, DWORD size) override {
    if (!buffer || size == 0) return E_POINTER;
    buffer[0] = '\0';
    if (offset < 32 && offset % 4 == 0 && static_cast<int>(offset / 4) < SDL_JoystickNumAxes(m_joystick)) {
      std::snprintf(buffer, size, "%s", kAxisNames[offset / 4]);
      return DI_OK;
    }
    if (offset >= DIJOFS_POV0 && offset < DIJOFS_BUTTON0 && offset % 4 == 0 &&
        static_cast<int>((offset - DIJOFS_POV0) / 4) < SDL_JoystickNumHats(m_joystick)) {
      std::snprintf(buffer, size, "Hat Switch %u", (offset - DIJOFS_POV0) / 4 + 1);
      return DI_OK;
    }
    return DIERR_UNSUPPORTED;
  }
  // SDL reports the standard range already and applies no dead zone.
  HRESULT SetRange(DWORD, LONG, LONG) override { return DI_OK; }
  HRESULT SetDeadZone(DWORD, DWORD) override { return DI_OK; }
  HRESULT SetAutoCenter(BOOL on) override {
    if (!m_haptic || !(SDL_HapticQuery(m_haptic) & SDL_HAPTIC_AUTOCENTER)) return DIERR_UNSUPPORTED;
    return SDL_HapticSetAutocenter(m_haptic, on ? 100 : 0) == 0 ? DI_OK : E_FAIL;
  }
  HRESULT CreateEffect(EffectKind kind, const DIEFFECT* effect, IDirectInputEffect** out) override {
    if (!out || !effect) return E_POINTER;
    *out = nullptr;
    if (!m_haptic) return DIERR_UNSUPPORTED;
    if (SDL_HapticQuery(m_haptic) & SDL_HAPTIC_GAIN) {
      const DWORD gain = effect->dwGain > 10000 ? 10000 : effect->dwGain;
      SDL_HapticSetGain(m_haptic, static_cast<int>(gain / 100));
    }
    auto* e = new SdlEffect(m_haptic, kind);
    e->Set(effect);
    *out = e;
    return DI_OK;
  }

 private:
  ~SdlDevice() override {
    if (m_haptic) SDL_HapticClose(m_haptic);
    SDL_JoystickClose(m_joystick);
  }
  static int clamp(int n, int most) { return n < 0 ? 0 : n > most ? most : n; }

  ULONG m_refs = 1;
  SDL_Joystick* m_joystick;
  SDL_Haptic* m_haptic = nullptr;
  DIDEVICEINSTANCEA m_info;
  bool m_acquired = false;
  // The refresh this device saw last: a new device refreshes first.
  std::uint64_t m_polled;
};

class SdlDirectInput final : public IDirectInput7 {
 public:
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG r = --m_refs;
    if (r == 0) delete this;
    return r;
  }
  HRESULT EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACKA callback, void* context, DWORD) override {
    if (!callback) return E_POINTER;
    if ((devType & 0xFF) != DIDEVTYPE_JOYSTICK && devType != 0) return DI_OK;
    SDL_JoystickUpdate();
    for (const auto& d : attached())
      if (callback(&d, context) == static_cast<BOOL>(DIENUM_STOP)) break;
    return DI_OK;
  }
  HRESULT CreateDeviceEx(REFGUID instance, IDirectInputDevice7** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const int index = index_of(instance);
    if (index < 0) return DIERR_DEVICENOTREG;
    const auto all = attached();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (!j) return DIERR_DEVICENOTREG;
    *out = new SdlDevice(j, all[static_cast<std::size_t>(index)]);
    return DI_OK;
  }

 private:
  ULONG m_refs = 1;
};

}  // namespace

GUID ProductGuid(std::uint16_t vendor, std::uint16_t product) {
  GUID g{};
  g.Data1 = static_cast<std::uint32_t>(product) << 16 | vendor;
  const std::uint8_t tail[8] = {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'};
  std::memcpy(g.Data4, tail, sizeof tail);
  return g;
}

bool IsXInputDevice(REFGUID product) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return false;
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) {
    const std::uint32_t data1 =
        static_cast<std::uint32_t>(SDL_JoystickGetDeviceProduct(i)) << 16 | SDL_JoystickGetDeviceVendor(i);
    if (data1 == product.Data1 && xinput_type(i)) return true;
  }
  return false;
}

HRESULT DirectInputCreateEx(IDirectInput7** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!subsystems_start()) return DIERR_NOTINITIALIZED;
  *out = new SdlDirectInput;
  return DI_OK;
}

}  // namespace plat::input
