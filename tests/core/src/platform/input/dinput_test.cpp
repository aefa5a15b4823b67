// The DirectInput-shaped layer over SDL: enumeration records, the standard
// joystick record a virtual stick reads as, and what a stick without
// haptics answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/platform/input/dinput.h"
#include "core/src/platform/input/virtualjoystick.h"

namespace {

namespace in = plat::input;

class DirectInputTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(in::DirectInputCreateEx(&m_di), in::DI_OK); }
  void TearDown() override {
    if (m_device) m_device->Release();
    m_di->Release();
    in::VirtualJoystickDetachAll();
  }
  std::vector<in::DIDEVICEINSTANCEA> devices() {
    std::vector<in::DIDEVICEINSTANCEA> out;
    m_di->EnumDevices(
        in::DIDEVTYPE_JOYSTICK,
        [](const in::DIDEVICEINSTANCEA* d, void* c) -> BOOL {
          static_cast<std::vector<in::DIDEVICEINSTANCEA>*>(c)->push_back(*d);
          return static_cast<BOOL>(in::DIENUM_CONTINUE);
        },
        &out, in::DIEDFL_ATTACHEDONLY);
    return out;
  }
  in::IDirectInput7* m_di = nullptr;
  in::IDirectInputDevice7* m_device = nullptr;
};

TEST_F(DirectInputTest, AVirtualStickReadsAsTheStandardJoystick) {
  in::VirtualJoystickDesc d;
  d.axes = 3;
  d.buttons = 4;
  d.hats = 1;
  d.vendor = 0x1234;
  d.product = 0x5678;
  d.name = "Stick";
  const int h = in::VirtualJoystickAttach(d);
  const auto list = devices();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].guidProduct.Data1, 0x56781234u);
  EXPECT_STREQ(list[0].tszInstanceName, "Stick");
  EXPECT_EQ(list[0].dwDevType & 0xFF, in::DIDEVTYPE_JOYSTICK);
  ASSERT_EQ(m_di->CreateDeviceEx(list[0].guidInstance, &m_device), in::DI_OK);

  in::DIDEVCAPS caps{};
  ASSERT_EQ(m_device->GetCapabilities(&caps), in::DI_OK);
  EXPECT_EQ(caps.dwAxes, 3u);
  EXPECT_EQ(caps.dwButtons, 4u);
  EXPECT_EQ(caps.dwPOVs, 1u);
  EXPECT_EQ(caps.dwFlags & in::DIDC_FORCEFEEDBACK, 0u);
  in::IDirectInputEffect* effect = nullptr;
  in::DIEFFECT e{};
  EXPECT_EQ(m_device->CreateEffect(in::EffectKind::Sine, &e, &effect), in::DIERR_UNSUPPORTED);
  EXPECT_EQ(effect, nullptr);

  in::DIJOYSTATE s{};
  EXPECT_EQ(m_device->GetDeviceState(sizeof s, &s), in::DIERR_NOTACQUIRED);
  EXPECT_EQ(m_device->Acquire(), in::DI_OK);
  EXPECT_EQ(m_device->Acquire(), in::DI_NOEFFECT);
  const struct {
    std::int16_t axis;
    DWORD hat;
    LONG expectedAxis;
  } cases[] = {{32767, 9000, 32768}, {-32768, 31500, -32768}, {0, 0xFFFFFFFF, 0}};
  for (const auto& c : cases) {
    in::VirtualJoystickAxis(h, 2, c.axis);
    in::VirtualJoystickHat(h, 0, c.hat);
    in::VirtualJoystickButton(h, 3, c.axis != 0);
    m_device->Poll();
    ASSERT_EQ(m_device->GetDeviceState(sizeof s, &s), in::DI_OK);
    EXPECT_EQ(s.lZ, c.expectedAxis);
    EXPECT_EQ(s.rgdwPOV[0], c.hat);
    EXPECT_EQ(s.rgdwPOV[1], 0xFFFFFFFFu) << "hats it lacks read centred";
    EXPECT_EQ(s.rgbButtons[3], c.axis != 0 ? 0x80 : 0);
  }
  char name[64];
  EXPECT_EQ(m_device->GetObjectName(8, name, sizeof name), in::DI_OK);
  EXPECT_STREQ(name, "Z Axis");
  EXPECT_EQ(m_device->GetObjectName(12, name, sizeof name), in::DIERR_UNSUPPORTED);

  // Unplugged, the device says its input is lost.
  in::VirtualJoystickDetach(h);
  EXPECT_EQ(m_device->GetDeviceState(sizeof s, &s), in::DIERR_INPUTLOST);
  EXPECT_TRUE(devices().empty());
}

TEST_F(DirectInputTest, IdenticalSticksGetTheirOwnInstances) {
  in::VirtualJoystickDesc d;
  d.name = "Twin";
  in::VirtualJoystickAttach(d);
  in::VirtualJoystickAttach(d);
  const auto list = devices();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_NE(std::memcmp(&list[0].guidInstance, &list[1].guidInstance, sizeof(GUID)), 0);
  EXPECT_EQ(m_di->CreateDeviceEx(GUID{}, &m_device), in::DIERR_DEVICENOTREG);
}

}  // namespace
