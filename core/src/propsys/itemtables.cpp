#include "core/src/propsys/itemtables.h"

#include <cstddef>

namespace {

// Stored ENUM index -> member value. The grid's member counts from 1 and
// wraps the last stored value to 0.
constexpr std::int32_t kIdentity3[] = {0, 0, 1, 1, 2, 2};
constexpr std::int32_t kIdentity4[] = {0, 0, 1, 1, 2, 2, 3, 3};
constexpr std::int32_t kIdentity7[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
constexpr std::int32_t kFireGridMap[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 0};

constexpr SIMPROP_ITEM item(const _SIMID* childSet, const _SIMID* property, std::size_t member, std::int32_t type,
                            std::int32_t count, const std::int32_t* map) {
  return {childSet, nullptr, property, nullptr, member, SIMPROP_BASE_STRUCTURE, type, count, map};
}

constexpr GUID kWeatherAction_0 = {0x4A6A363D, 0x73F8, 0x59F0, {0x9D, 0x89, 0x8B, 0x7C, 0xD2, 0x18, 0x91, 0x00}};
constexpr GUID kWeatherAction_1 = {0x8AF5413B, 0xF444, 0x57D1, {0x90, 0x09, 0x14, 0x4C, 0x31, 0xA4, 0x9A, 0x44}};
constexpr GUID kWeatherAction_2 = {0x3A87F9A2, 0x84AC, 0x5BFB, {0xBE, 0xEC, 0x64, 0xE4, 0xC2, 0x80, 0xEE, 0x06}};
constexpr GUID kATC_FlightPlan_0 = {0xF2F8A773, 0x727E, 0x456F, {0xB8, 0xA2, 0xA8, 0x47, 0xE5, 0xFA, 0x82, 0x0F}};
constexpr GUID kATC_FlightPlan_1 = {0xD0EFA29E, 0x6DCA, 0x4F2F, {0xA9, 0x84, 0x0B, 0xA8, 0xA5, 0x01, 0x89, 0x65}};
constexpr GUID kATC_FlightPlan_2 = {0xEF8D0096, 0x455C, 0x4413, {0x85, 0x7E, 0x4A, 0xCB, 0x13, 0xA1, 0xA6, 0x05}};
constexpr GUID kATC_FlightPlan_3 = {0x8123C29A, 0x1DD4, 0x48AA, {0x8B, 0xDA, 0x05, 0x48, 0xA0, 0x1C, 0x90, 0x42}};
constexpr GUID kATC_FlightPlan_4 = {0x8DE43B88, 0x43E1, 0x4B1D, {0x9E, 0x62, 0x2F, 0xE5, 0xB4, 0x9C, 0x55, 0xF0}};
constexpr GUID kATC_FlightPlan_5 = {0x120BAF14, 0x69E2, 0x4907, {0xB3, 0x84, 0xE6, 0x0F, 0xB1, 0x4E, 0xEF, 0x36}};
constexpr GUID kATC_FlightPlan_6 = {0xFD9EEB6D, 0xFCDE, 0x4D98, {0xA6, 0xA4, 0xA0, 0xFD, 0x17, 0xBB, 0x12, 0x1A}};
constexpr GUID kATC_FlightPlan_7 = {0x8DE55A3B, 0xB6B0, 0x4F12, {0xB7, 0xD6, 0x90, 0x01, 0x0C, 0xC1, 0x40, 0x79}};
constexpr GUID kATC_FlightPlan_8 = {0x5AEDB7A5, 0x4CCB, 0x45F0, {0x99, 0x12, 0xA9, 0x0E, 0x0E, 0x4A, 0x97, 0x8B}};
constexpr GUID kATC_FlightPlan_9 = {0x2A8849BE, 0xE695, 0x4FA1, {0x98, 0xA8, 0x39, 0xE8, 0x99, 0x1D, 0x22, 0x57}};
constexpr GUID kATC_FlightPlan_10 = {0x3780CE89, 0xA67C, 0x4E13, {0xAA, 0xF6, 0x5E, 0x93, 0x74, 0x6B, 0x17, 0x1F}};
constexpr GUID kATC_FlightPlan_11 = {0x5CA9648B, 0xA73A, 0x43CF, {0x8E, 0x9C, 0xF5, 0x9C, 0xB1, 0x37, 0xB1, 0xEC}};
constexpr GUID kATC_FlightPlan_12 = {0xD27F4B34, 0xDEE5, 0x4563, {0x9F, 0x0D, 0xB1, 0xCF, 0x33, 0x8B, 0x74, 0x18}};
constexpr GUID kATC_FlightPlan_13 = {0xD21EDCA5, 0x2660, 0x4506, {0x9F, 0x14, 0xDF, 0x22, 0xE6, 0x6E, 0x0A, 0x14}};
constexpr GUID kATC_FlightPlan_14 = {0x32538EE4, 0xA4FC, 0x4BC6, {0x91, 0xAB, 0xA7, 0x48, 0x32, 0x8A, 0xCF, 0xC6}};
constexpr GUID kATC_Waypoint_0 = {0xD3A57FC5, 0xDEFF, 0x4EC9, {0xB8, 0x4F, 0xDC, 0x9B, 0x29, 0x01, 0x8A, 0xB4}};
constexpr GUID kATC_Waypoint_1 = {0xFFC8884C, 0xD1E3, 0x4338, {0xA8, 0xCB, 0x52, 0xED, 0x45, 0xE2, 0x03, 0x8E}};
constexpr GUID kATC_Waypoint_2 = {0x777C9565, 0x1495, 0x4210, {0xBD, 0x96, 0x51, 0x15, 0x51, 0x93, 0x40, 0xEA}};
constexpr GUID kATC_Waypoint_3 = {0xF3A6EDEB, 0x8EF0, 0x4407, {0xB4, 0x24, 0x71, 0x42, 0x93, 0xC3, 0xEF, 0x8B}};
constexpr GUID kAdventureGlobalState_0 = {0xC5272C67, 0x6F57, 0x5499, {0x9F, 0x99, 0x17, 0x04, 0xF5, 0x9D, 0xE4, 0xE5}};
constexpr GUID kAdventureGlobalState_1 = {0x6B732A52, 0x0956, 0x5FC9, {0xB8, 0x5C, 0x8D, 0xF7, 0xAE, 0xB7, 0xE6, 0xA5}};
constexpr GUID kAdventureGlobalState_2 = {0xCF5D97C6, 0xA7D8, 0x5DD8, {0x85, 0x15, 0x98, 0x5F, 0x59, 0xC3, 0x29, 0xA3}};
constexpr GUID kAdventureGlobalState_3 = {0xA15CF108, 0x2CBD, 0x5C4F, {0xA1, 0xA6, 0xDE, 0x26, 0x4B, 0x28, 0xCA, 0xEA}};
constexpr GUID kAdventureGlobalState_4 = {0xC6A2BB33, 0xE010, 0x5538, {0x88, 0xA4, 0xCF, 0x4B, 0x69, 0xF7, 0x8C, 0xD0}};
constexpr GUID kAdventureGlobalState_5 = {0x0B9E271E, 0xDA10, 0x5961, {0x80, 0x05, 0x23, 0x71, 0x64, 0x50, 0xF0, 0x4F}};
constexpr GUID kAdventureGlobalState_6 = {0x1A22D9AB, 0xF839, 0x52AF, {0xBA, 0xC9, 0x66, 0x9E, 0xC8, 0x88, 0x55, 0x49}};
constexpr GUID kAdventureGlobalState_7 = {0x9A93A619, 0x50B2, 0x5BD9, {0xA3, 0x58, 0xC0, 0x2A, 0x06, 0xE7, 0x48, 0x28}};
constexpr GUID kAdventureGlobalState_8 = {0x6DABA695, 0xFF2A, 0x520D, {0x97, 0xEC, 0xE1, 0xB3, 0xA7, 0x5C, 0xD9, 0xEA}};
constexpr GUID kCamera_0 = {0x8CD110E8, 0xD4BA, 0x536B, {0x9C, 0xAE, 0x18, 0x36, 0xCC, 0x2D, 0x16, 0x59}};
constexpr GUID kCamera_1 = {0xF5D5144A, 0xC5BD, 0x5B7A, {0x8B, 0xC3, 0x33, 0x68, 0xF5, 0x0A, 0x2A, 0x5A}};
constexpr GUID kCamera_2 = {0xE54E30E5, 0x5AF2, 0x5861, {0x80, 0x8D, 0x9B, 0x41, 0x45, 0x5A, 0x5F, 0x3E}};
constexpr GUID kCamera_3 = {0xDA7F1E80, 0x16AC, 0x52B8, {0xB4, 0x5C, 0xC2, 0x99, 0xFE, 0x78, 0x94, 0x05}};
constexpr GUID kCamera_4 = {0x6660F61F, 0x443D, 0x5792, {0x8E, 0x82, 0x4A, 0x59, 0x9B, 0x10, 0xBF, 0x4C}};
constexpr GUID kCamera_5 = {0x4A9DFC89, 0x909F, 0x57CA, {0x96, 0x93, 0x99, 0xE2, 0xEE, 0x36, 0x5B, 0x21}};
constexpr GUID kCamera_6 = {0x5B761B78, 0x6BB2, 0x54BC, {0x8C, 0xBB, 0xD2, 0x3C, 0x51, 0xAE, 0xA5, 0xC8}};
constexpr GUID kCamera_7 = {0xE27D8875, 0x23E4, 0x564D, {0x82, 0xBA, 0x24, 0xA2, 0xF2, 0x98, 0xCE, 0x17}};
constexpr GUID kCamera_8 = {0x0198C24A, 0x9251, 0x583C, {0x82, 0xE9, 0x41, 0xB4, 0xFE, 0xB1, 0xDB, 0xEE}};
constexpr GUID kCustomAction_0 = {0xA9B74BA6, 0x3AAB, 0x58DD, {0xA5, 0xC2, 0x0B, 0x54, 0xC6, 0x8E, 0xC5, 0x55}};
constexpr GUID kCustomAction_1 = {0xCBAAEE71, 0xD7D3, 0x5477, {0x87, 0xCC, 0x39, 0x56, 0x2C, 0xE7, 0x44, 0x1C}};
constexpr GUID kTimerTrigger_0 = {0x7A95E493, 0x2D8B, 0x5349, {0x85, 0x1E, 0x24, 0x81, 0x5F, 0xA7, 0x34, 0x28}};
constexpr GUID kTimerTrigger_1 = {0x8EFF544A, 0xB025, 0x596A, {0xB8, 0x48, 0x91, 0x94, 0x94, 0x48, 0x67, 0x99}};
constexpr GUID kTimerTrigger_2 = {0x9AF54834, 0x2855, 0x5037, {0xA7, 0xAB, 0x6A, 0xAC, 0x5A, 0x65, 0xA3, 0x57}};
constexpr GUID kTimerTrigger_3 = {0xF09FCD6E, 0x0EC4, 0x59AB, {0xB8, 0xAB, 0x2C, 0xE2, 0x81, 0xCE, 0x83, 0x1F}};
constexpr GUID kTimerTrigger_4 = {0x401EF4B3, 0x7274, 0x5860, {0x88, 0x0D, 0xB5, 0x7E, 0x84, 0xF8, 0x4C, 0xFE}};
constexpr GUID kTimerTrigger_5 = {0x228CDFDE, 0x60C3, 0x58DD, {0x84, 0x1F, 0x80, 0xA6, 0x35, 0xA0, 0xE1, 0xF0}};
constexpr GUID kWorldObjectProxy_0 = {0x76C6DE07, 0x3CDA, 0x540B, {0xB2, 0x1E, 0x44, 0x2F, 0xF1, 0x26, 0x80, 0x64}};
constexpr GUID kLatLonAltAGLProxy_0 = {0x4D30B455, 0x6593, 0x5C4E, {0xA1, 0xF4, 0x79, 0xB1, 0xD9, 0x28, 0x68, 0x60}};
constexpr GUID kLatLonAltAGLProxy_1 = {0x5B9E683B, 0x0B74, 0x5229, {0x81, 0xEA, 0xDA, 0x97, 0x2C, 0x72, 0xBC, 0xCF}};
constexpr GUID kCountAction_0 = {0x80A2F5A7, 0x17D1, 0x5C85, {0x86, 0x91, 0x88, 0xD4, 0x68, 0xAA, 0x2F, 0x0A}};
constexpr GUID kFireGrid_0 = {0x68445B04, 0x2032, 0x591E, {0x8C, 0x88, 0x56, 0x15, 0x24, 0x9E, 0xBD, 0x36}};
constexpr GUID kFireGrid_1 = {0xDC4A691B, 0x82AE, 0x52BB, {0x9B, 0xCE, 0xF8, 0x5C, 0xD5, 0xA5, 0x2C, 0xE6}};
constexpr GUID kFireGrid_2 = {0x720A64B5, 0x9AD9, 0x5582, {0x95, 0xAD, 0x08, 0xFD, 0x49, 0x61, 0x24, 0x00}};
constexpr GUID kFireGrid_3 = {0x04432B6A, 0x0596, 0x5C7E, {0xAF, 0x9B, 0x65, 0x81, 0x17, 0xE4, 0xD9, 0x39}};
constexpr GUID kFireGrid_4 = {0x6DAF61A3, 0xFA70, 0x5371, {0x97, 0x4B, 0x9F, 0x50, 0x99, 0xE1, 0x15, 0xDE}};
constexpr GUID kFireGrid_5 = {0x955756F4, 0x7719, 0x5101, {0xA5, 0x95, 0xF6, 0x88, 0x1B, 0x72, 0xBC, 0x5E}};
constexpr GUID kGrantRewardAction_0 = {0x3E340549, 0x8E9F, 0x50EF, {0x93, 0x52, 0x18, 0x34, 0x81, 0x2C, 0xAE, 0x83}};
constexpr GUID kCollisionTrigger_0 = {0xC2DE446E, 0x6A21, 0x55E9, {0xB9, 0x70, 0xB3, 0xB6, 0x90, 0x61, 0x2C, 0x31}};
constexpr GUID kObjectActivationAction_0 = {0xF0E49DFE, 0x7172, 0x5398, {0xBB, 0xB9, 0x79, 0xA3, 0x76, 0x60, 0x78, 0x50}};
constexpr GUID kObjectActivationAction_1 = {0x7235823F, 0x4B45, 0x584D, {0xA9, 0x35, 0x82, 0xB1, 0xE8, 0x7D, 0xCF, 0x9A}};
constexpr GUID kRandomAction_0 = {0x9A7700ED, 0x6CCD, 0x522D, {0x90, 0x88, 0x66, 0xFB, 0xC4, 0xB5, 0x8B, 0x19}};
constexpr GUID kRandomAction2_0 = {0xC3E45485, 0x77AF, 0x5952, {0xA3, 0x7E, 0xD4, 0xE8, 0x59, 0x3F, 0x95, 0x11}};
constexpr GUID kCounterTrigger_0 = {0x60470E40, 0x2854, 0x527B, {0x95, 0xDC, 0x9F, 0x54, 0x01, 0xAE, 0x77, 0x72}};
constexpr GUID kCounterTrigger_1 = {0x067EF3AB, 0x192F, 0x5AA1, {0xB8, 0xBA, 0x53, 0x1B, 0x66, 0x2A, 0x26, 0xA7}};
constexpr GUID kCounterTrigger_2 = {0x79747826, 0xC0F5, 0x51AA, {0x88, 0x86, 0xB2, 0x7F, 0xE7, 0xB4, 0xB9, 0x10}};
constexpr GUID kFailureAction_0 = {0x3202A0EB, 0xFDCD, 0x5C07, {0xA2, 0x4E, 0x6B, 0x31, 0x28, 0xDC, 0xD2, 0x8E}};
constexpr GUID kFailureAction_1 = {0x6D06E932, 0x8A2E, 0x51AA, {0xA5, 0xA2, 0x78, 0xF8, 0x00, 0xEC, 0x75, 0x5D}};
constexpr GUID kFailureAction_2 = {0x69F02A95, 0x2D71, 0x57CD, {0xB9, 0xC1, 0x23, 0xF7, 0xB0, 0x74, 0x7A, 0xCC}};
constexpr GUID kFailureAction_3 = {0x361459F6, 0x10DE, 0x53CA, {0xAB, 0xA7, 0x8B, 0x9B, 0x5D, 0x7E, 0xAA, 0x88}};
constexpr GUID kFailureAction_4 = {0xA9284343, 0x5DC9, 0x5D0D, {0xBE, 0x7C, 0x00, 0x6D, 0x62, 0x84, 0xA1, 0x3F}};
constexpr GUID kPictureInPictureViewController_0 = {0xEA2BF654, 0x78BA, 0x5563, {0xA2, 0xFE, 0xDA, 0x99, 0x50, 0xB2, 0x29, 0x6C}};
constexpr GUID kPictureInPictureViewController_1 = {0xF7B6312A, 0xE525, 0x56F0, {0x93, 0x7D, 0x6E, 0x4A, 0xEF, 0x97, 0x10, 0xB7}};
constexpr GUID kPictureInPictureViewController_2 = {0x97A6B2C7, 0x8416, 0x5F22, {0xA3, 0x81, 0xBE, 0xDF, 0xD8, 0xD6, 0x2B, 0x03}};
constexpr GUID kPictureInPictureViewController_3 = {0xDC582471, 0xA769, 0x5497, {0xBD, 0x51, 0x1F, 0x74, 0x99, 0x4F, 0xCA, 0x23}};
constexpr GUID kPictureInPictureViewController_4 = {0xBE7657F6, 0x52D6, 0x50A5, {0xA9, 0xFB, 0xDD, 0xA2, 0x52, 0xFA, 0x82, 0x92}};
constexpr GUID kEventTrigger_0 = {0xA52E9C0B, 0xDF9D, 0x512F, {0x81, 0xDA, 0x35, 0x08, 0x83, 0xE3, 0x39, 0xB7}};
constexpr GUID kEventTrigger_1 = {0x4B15559B, 0xCC65, 0x5A16, {0xAD, 0x5E, 0x0E, 0x73, 0xD0, 0x82, 0xED, 0xB6}};
constexpr GUID kPylonRacePoint_0 = {0xCD8E2389, 0x7268, 0x59A2, {0xAC, 0x48, 0xBD, 0x9C, 0xB9, 0xF3, 0x67, 0x38}};
constexpr GUID kPylonRacePoint_1 = {0x618240C8, 0xABFF, 0x5E51, {0xB8, 0x2F, 0x27, 0x56, 0x26, 0x4A, 0xA8, 0xA9}};
constexpr GUID kPylonRacePoint_2 = {0xA962F3B8, 0x55D5, 0x5852, {0xB0, 0xE1, 0x89, 0x56, 0x2F, 0x3D, 0xC5, 0x9B}};
constexpr GUID kPylonRacePoint_3 = {0x3165B409, 0x0FAF, 0x59AD, {0x92, 0x3F, 0x81, 0x3D, 0x39, 0x63, 0x8F, 0x14}};
constexpr GUID kPylonRacePoint_4 = {0x921C753F, 0xEBCB, 0x5AFE, {0xB4, 0x0B, 0xB0, 0x35, 0xE0, 0xC2, 0xCE, 0xCD}};
constexpr GUID kPylonRacePoint_5 = {0x6108BDB4, 0x4707, 0x5756, {0x86, 0x99, 0x8C, 0xDA, 0x9D, 0x78, 0x0A, 0xEB}};
constexpr GUID kPylonRacePoint_6 = {0x7363DBEA, 0x9714, 0x5044, {0xA5, 0x32, 0x25, 0xC5, 0xC3, 0xCB, 0xB5, 0x8D}};
constexpr GUID kPylonRacePoint_7 = {0x2FAE9F2B, 0x9358, 0x5841, {0x9D, 0xC0, 0xA9, 0x77, 0x2C, 0x61, 0x49, 0x93}};
constexpr GUID kRacePoint_0 = {0xFC2D2CCA, 0x0C4B, 0x5A28, {0x8D, 0x28, 0xDD, 0x16, 0x69, 0x6D, 0xB9, 0x1A}};
constexpr GUID kVolumeRacePoint_0 = {0x32054CAB, 0x921D, 0x5A85, {0x89, 0xB0, 0x52, 0x05, 0xB5, 0x54, 0xD3, 0x97}};
constexpr GUID kVolumeRacePoint_1 = {0x7EDEB2C6, 0x80CC, 0x5874, {0xAF, 0x33, 0x31, 0x6B, 0x95, 0x0B, 0x4A, 0x1E}};
constexpr GUID kGateRacePoint_0 = {0xAFC9BCBF, 0xD6CB, 0x5982, {0x86, 0xA7, 0x77, 0x80, 0x8E, 0x82, 0xA9, 0xD6}};
constexpr GUID kGateRacePoint_1 = {0xD411D77B, 0x3182, 0x5D8B, {0x89, 0x20, 0x6D, 0x9F, 0x9C, 0x28, 0x87, 0x6F}};
constexpr GUID kGateRacePoint_2 = {0xCDBEE374, 0x823C, 0x5F1A, {0xAF, 0x5F, 0x9F, 0xDB, 0xE1, 0x32, 0x8D, 0xAA}};
constexpr GUID kGateRacePoint_3 = {0x66447FD1, 0x7BB3, 0x5F5E, {0xBC, 0xEB, 0x4B, 0xA1, 0x4F, 0x29, 0xD6, 0xDE}};
constexpr GUID kGateRacePoint_4 = {0xCEC4CC5D, 0x23CC, 0x5715, {0x9F, 0xB9, 0x1D, 0x53, 0x8F, 0x0B, 0xDE, 0x16}};
constexpr GUID kGateRacePoint_5 = {0x40C82E7E, 0x3111, 0x5DD8, {0xB8, 0x2F, 0x39, 0xE6, 0xF6, 0xD2, 0xF9, 0x4E}};
constexpr GUID kGateRacePoint_6 = {0x086471EF, 0x2FED, 0x5915, {0xB1, 0xCF, 0xC0, 0x8B, 0x66, 0x00, 0xF2, 0xB6}};
constexpr GUID kGateRacePoint_7 = {0x8051B52C, 0x9696, 0x5E17, {0xBD, 0x75, 0x11, 0xA9, 0x43, 0x7C, 0xC4, 0x19}};
constexpr GUID kGateRacePoint_8 = {0x828FF865, 0x0959, 0x53C9, {0xAB, 0xCA, 0x93, 0xF3, 0xCA, 0xCD, 0x69, 0x44}};
constexpr GUID kMenuPromptTrigger_0 = {0x537D736C, 0xA5E4, 0x5275, {0xBA, 0x4C, 0xE2, 0x99, 0x01, 0xCC, 0xC7, 0x9F}};
constexpr GUID kMenuPromptTrigger2_0 = {0x69DDCF74, 0x6F7F, 0x5F6E, {0xBC, 0x6C, 0x33, 0xF6, 0x54, 0xE8, 0xA1, 0x9E}};
constexpr GUID kCollectStatisticAction_0 = {0x6BC7401D, 0xD131, 0x5F1F, {0xB6, 0xE2, 0x42, 0x84, 0xF8, 0x94, 0x4D, 0xFC}};
constexpr GUID kCollectStatisticAction_1 = {0x78E26098, 0xE33A, 0x5567, {0xBB, 0x55, 0x20, 0x3A, 0x4B, 0x30, 0x0B, 0x7C}};
constexpr GUID kCollectStatisticAction_2 = {0x5657EAE0, 0x7E65, 0x5524, {0xBF, 0x3D, 0x14, 0xEF, 0xD8, 0x29, 0x7F, 0x55}};
constexpr GUID kCollectStatisticAction_3 = {0xF5BD359C, 0xAA24, 0x56E0, {0xB3, 0xDB, 0x22, 0xE3, 0x7C, 0x96, 0x70, 0x88}};
constexpr GUID kCollectStatisticAction_4 = {0x70DF48A7, 0xADB1, 0x5F9F, {0x90, 0xB3, 0x8B, 0x92, 0x5E, 0xDF, 0x6E, 0xC2}};
constexpr GUID kTimePenaltyAction_0 = {0xAAF59952, 0x8383, 0x532A, {0xA1, 0xCA, 0xC5, 0xD9, 0x78, 0xCE, 0x1B, 0x65}};
constexpr GUID kTimePenaltyAction_1 = {0xBAA8CF75, 0xD7C4, 0x59F5, {0xA4, 0x0D, 0x71, 0x71, 0x8F, 0xBD, 0x3F, 0xA0}};
constexpr GUID kTimePenaltyAction_2 = {0x084F1AF2, 0xCD2A, 0x5488, {0x84, 0x1F, 0xF8, 0xCF, 0x22, 0xE4, 0x7D, 0xC5}};
constexpr GUID kActivateWaypointsAction_0 = {0x895B72DC, 0xFED1, 0x58EB, {0xB3, 0x7F, 0x3E, 0x18, 0x46, 0x33, 0x87, 0x02}};
constexpr GUID kActivateWaypointsAction_1 = {0x02CF2340, 0x4855, 0x5C6D, {0xBC, 0x95, 0x8E, 0xD9, 0xE8, 0x37, 0x2C, 0x50}};
constexpr GUID kActivateWaypointsAction_2 = {0x434A505D, 0xB10D, 0x5F57, {0xA0, 0xC1, 0x1D, 0x17, 0x6A, 0x03, 0xBB, 0x15}};
constexpr GUID kRaceEndTrigger_0 = {0x6E5F123F, 0xD89B, 0x5CB0, {0xAA, 0x60, 0x50, 0x0E, 0xC4, 0x12, 0x40, 0x14}};
constexpr GUID kGoal_0 = {0x5AF066FF, 0x74BC, 0x5D26, {0xAD, 0xB0, 0x7B, 0x00, 0x92, 0x0E, 0xF2, 0x24}};
constexpr GUID kGoal_1 = {0x1486B9CC, 0x9D0F, 0x5AA7, {0xBD, 0xCC, 0xFB, 0xEA, 0xE9, 0x75, 0x0D, 0x3D}};
constexpr GUID kGoal_2 = {0x03620B6A, 0x0539, 0x59E4, {0x8C, 0x7B, 0x84, 0x88, 0xE0, 0x17, 0x62, 0x9A}};
constexpr GUID kGoal_3 = {0x6BB4A39D, 0xBFD0, 0x5FAE, {0xBD, 0x55, 0xA8, 0x6C, 0x2E, 0x75, 0x59, 0xE8}};
constexpr GUID kRectangleArea_0 = {0x0DB9C64E, 0xA0ED, 0x5B19, {0xA4, 0xB0, 0xA8, 0x5E, 0xC4, 0xF1, 0x54, 0xEC}};
constexpr GUID kRectangleArea_1 = {0xB699AE4F, 0x5C28, 0x553A, {0xA5, 0xEC, 0xD6, 0xDF, 0x2E, 0x11, 0xF4, 0x7E}};
constexpr GUID kProximityTrigger_0 = {0x85552828, 0x4BBF, 0x5060, {0x9C, 0x85, 0x56, 0xE5, 0x01, 0x2A, 0x33, 0x31}};
constexpr GUID kProximityTrigger_1 = {0x274587C3, 0x30D7, 0x54AE, {0xB3, 0x3E, 0x3A, 0xA8, 0xA2, 0x0F, 0xB8, 0xDB}};
constexpr GUID kFireIgnitionTrigger_0 = {0x2F47A51C, 0x3121, 0x5D2B, {0x87, 0x34, 0xB3, 0x04, 0x61, 0x14, 0xD2, 0x56}};
constexpr GUID kPlayAnimationAction_0 = {0x13E448AE, 0x5AA1, 0x50EB, {0x9D, 0x53, 0x14, 0xAA, 0x30, 0xF8, 0x29, 0xD4}};
constexpr GUID kPlayAnimationAction_1 = {0xDD6DB5FF, 0x1459, 0x59CF, {0x87, 0x2F, 0x0C, 0xC0, 0x13, 0xEE, 0x80, 0x7F}};
constexpr GUID kPlayAnimationAction_2 = {0x34AB78C5, 0x568D, 0x5EB9, {0x9B, 0x65, 0x85, 0xBD, 0x35, 0x95, 0x1C, 0x83}};
constexpr GUID kMessageAction_0 = {0x63D20FD6, 0xAEB3, 0x5EB7, {0x9E, 0xF7, 0x8E, 0x3A, 0xA2, 0xCF, 0xBC, 0x87}};
constexpr GUID kMessageAction_1 = {0x6FA82316, 0x038C, 0x5F56, {0x81, 0x48, 0xFF, 0x13, 0x87, 0xC0, 0xF3, 0x0F}};
constexpr GUID kMessageAction_2 = {0x81C1B024, 0xD984, 0x50BF, {0xAC, 0x0F, 0x05, 0xE4, 0x27, 0x46, 0xB4, 0x1B}};
constexpr GUID kMessageAction_3 = {0x3825AC5F, 0x5EE2, 0x586B, {0xB8, 0x7E, 0x2C, 0x8E, 0xF5, 0xFB, 0xE5, 0x45}};
constexpr GUID kFuelLeakAction_0 = {0x27A8F7D1, 0xA6A1, 0x57F7, {0x81, 0x6F, 0xC8, 0x12, 0x85, 0x33, 0xA7, 0x07}};
constexpr GUID kFuelLeakAction_1 = {0xC3C660D3, 0x390C, 0x52CF, {0xA9, 0x67, 0x49, 0xBA, 0x8D, 0x62, 0x48, 0x90}};
constexpr GUID kFuelLeakAction_2 = {0x246ACDD7, 0xF662, 0x5604, {0x88, 0x48, 0x39, 0x9D, 0x9B, 0xD4, 0x23, 0x49}};
constexpr GUID kImportPropertiesAction_0 = {0xD5AB5B3B, 0x7589, 0x56A2, {0xB7, 0xE2, 0x21, 0x48, 0xE8, 0xE5, 0x1B, 0x04}};
constexpr GUID kAttachEffectAction_0 = {0xD54C2814, 0xB9F5, 0x5710, {0xB0, 0xBC, 0x0D, 0x05, 0xB2, 0xEF, 0x3F, 0x08}};
constexpr GUID kAttachEffectAction_1 = {0xAD16BE0A, 0x2DAF, 0x5457, {0x8B, 0xB0, 0xCD, 0xF7, 0x01, 0xE2, 0x0D, 0xCA}};
constexpr GUID kAttachEffectAction_2 = {0x1D81B832, 0x709B, 0x58A7, {0x97, 0xF8, 0x64, 0x69, 0x22, 0xAC, 0xE6, 0x87}};
constexpr GUID kPointOfInterest_0 = {0x68967092, 0xCF7C, 0x5908, {0x9B, 0xB5, 0x50, 0xB2, 0x8B, 0x5A, 0xA6, 0x56}};
constexpr GUID kPointOfInterest_1 = {0xD738A9C5, 0x8907, 0x5BDE, {0x8E, 0x3A, 0x67, 0x8E, 0x20, 0x4B, 0x96, 0x4F}};
constexpr GUID kPointOfInterest_2 = {0x6A0A3BE6, 0xD195, 0x5EC3, {0x9A, 0x67, 0xE6, 0x00, 0xAD, 0xB2, 0x58, 0xA3}};
constexpr GUID kPointOfInterest_3 = {0xB82A5319, 0x47EF, 0x557E, {0x92, 0xB6, 0xD8, 0xD9, 0xE4, 0x73, 0x2C, 0x62}};
constexpr GUID kPointOfInterest_4 = {0xE41B69C2, 0xF020, 0x505E, {0x85, 0x66, 0x57, 0xF6, 0x34, 0x50, 0x47, 0x8A}};
constexpr GUID kPointOfInterest_5 = {0xD752C183, 0x73FD, 0x5759, {0xBA, 0x29, 0x60, 0x98, 0xAA, 0x75, 0x5E, 0xC0}};
constexpr GUID kPointOfInterest_6 = {0x70C8E5B4, 0xDE81, 0x5550, {0xB3, 0xE5, 0xB0, 0x81, 0x83, 0xB2, 0x48, 0x88}};
constexpr GUID kPointOfInterest_7 = {0x1778A723, 0xA9A3, 0x558F, {0x95, 0x29, 0xEE, 0x7E, 0xDC, 0xB5, 0xEC, 0xAE}};
constexpr GUID kTimerAdjustAction_0 = {0xA48E5946, 0x60D5, 0x58D6, {0x8D, 0x19, 0x8D, 0xFC, 0xA8, 0x09, 0x57, 0xB4}};
constexpr GUID kFollowAircraftAction_0 = {0x87DEE66F, 0xA6B2, 0x5F38, {0xAA, 0x7A, 0x16, 0x2E, 0xBA, 0x69, 0xE6, 0x0C}};
constexpr GUID kFollowAircraftAction_1 = {0x30989B38, 0x4C0A, 0x5514, {0x8D, 0x82, 0x73, 0xFB, 0x46, 0xE7, 0xB5, 0x8C}};
constexpr GUID kFollowAircraftAction_2 = {0xFC1C5182, 0x34D7, 0x5D14, {0xA0, 0x84, 0x66, 0x5F, 0xAA, 0xEB, 0x9C, 0x9D}};
constexpr GUID kSimTimeAction_0 = {0xC3A14B18, 0x9129, 0x5C67, {0xA4, 0xBE, 0x84, 0xA3, 0x07, 0xA2, 0x0F, 0xCB}};
constexpr GUID kSimTimeAction_1 = {0x605C8F48, 0x5968, 0x50A9, {0xA1, 0x77, 0x00, 0xED, 0xB8, 0x6E, 0x57, 0x64}};
constexpr GUID kChangeObjectTypeAction_0 = {0xFFEA1ADC, 0x8CDE, 0x5995, {0x87, 0x8C, 0xC8, 0xCA, 0x80, 0xB0, 0xDE, 0x24}};
constexpr GUID kSimRateAction_0 = {0x6C3CEB72, 0x0577, 0x57D5, {0xA7, 0x54, 0x46, 0xAC, 0xB1, 0x0E, 0xE4, 0xD0}};
constexpr GUID kRumbleAction_0 = {0x95AC8F85, 0x8B6D, 0x5746, {0xBE, 0x54, 0xE1, 0x8E, 0x7F, 0xB1, 0x8D, 0xE3}};
constexpr GUID kRumbleAction_1 = {0x4726771D, 0x2CC9, 0x51F4, {0x95, 0xC1, 0xBA, 0xEF, 0xD4, 0xF7, 0xB1, 0x96}};
constexpr GUID kDialogAction_0 = {0xD4BB5E9E, 0xF4B3, 0x5C8B, {0x84, 0x16, 0x3C, 0x1C, 0x15, 0xC8, 0x03, 0xA4}};
constexpr GUID kDialogAction_1 = {0x8D10C2C7, 0x5422, 0x586C, {0x80, 0x29, 0xE3, 0xFF, 0x62, 0xE7, 0x9F, 0xB0}};
constexpr GUID kDialogAction_2 = {0xC7B3E0B0, 0x5F73, 0x5010, {0x87, 0xAB, 0xFA, 0x28, 0xA8, 0xFD, 0x75, 0xBA}};
constexpr GUID kDialogAction_3 = {0xEABCC296, 0x7F59, 0x5ED5, {0x91, 0x64, 0xEA, 0xCF, 0x34, 0x66, 0x27, 0xD4}};
constexpr GUID kRefillAction_0 = {0xE5546C31, 0x57A8, 0x5653, {0x86, 0xE6, 0xDC, 0x52, 0x91, 0xDE, 0x17, 0x94}};
constexpr GUID kRefillAction_1 = {0x124ABCF9, 0x6886, 0x5778, {0xAC, 0x52, 0x05, 0x89, 0xAE, 0xD1, 0xFA, 0x8F}};
constexpr GUID kRefillAction_2 = {0xB877C86F, 0x3A89, 0x52F1, {0xA4, 0x71, 0x80, 0xC7, 0x9D, 0x7C, 0x0D, 0x41}};
constexpr GUID kRefillAction_3 = {0x8AC72AA7, 0xBE7F, 0x5E42, {0x8D, 0xE2, 0xED, 0x3C, 0x8C, 0xE2, 0x6E, 0x6D}};
constexpr GUID kRefillAction_4 = {0x6CADBB77, 0x25B1, 0x5D57, {0xB0, 0x74, 0x76, 0x6D, 0x42, 0xCB, 0xE8, 0x6A}};
constexpr GUID kBurnableObject_0 = {0x57B7D110, 0x5553, 0x5520, {0xA1, 0x97, 0x3C, 0x54, 0x91, 0xA1, 0xF4, 0x9E}};
constexpr GUID kBurnableObject_1 = {0xD5DA7743, 0xA3BD, 0x50C7, {0xA8, 0x1F, 0xC8, 0x0F, 0x12, 0x78, 0xB3, 0x73}};
constexpr GUID kBurnableObject_2 = {0x6A3A3119, 0xB80C, 0x5E79, {0x92, 0xD1, 0xE9, 0x0A, 0x5B, 0x5C, 0x68, 0x79}};
constexpr GUID kAttachDroppablePayloadAction_0 = {0x3ED4E67D, 0xD18C, 0x5EDB, {0x8C, 0x84, 0x35, 0xEC, 0xD2, 0x30, 0x22, 0x8D}};
constexpr GUID kAttachDroppablePayloadAction_1 = {0x080F7E6F, 0xDA51, 0x5C47, {0xB4, 0x4F, 0x4F, 0x31, 0xE0, 0x9F, 0xEB, 0xC4}};
constexpr GUID kSendEventAction_0 = {0xDB6DFFDA, 0x06E5, 0x5A25, {0x8E, 0x92, 0x17, 0x26, 0xBB, 0x5C, 0x46, 0x8B}};
constexpr GUID kSendEventAction_1 = {0x1C3D5EC4, 0x05C2, 0x557C, {0x93, 0xD6, 0x17, 0xC7, 0x1B, 0x1E, 0xF6, 0xE8}};
constexpr GUID kMultiplayerRole_0 = {0xAE032141, 0x55F2, 0x57B2, {0xA3, 0x76, 0xDC, 0x4F, 0x0F, 0x3E, 0xE0, 0x1D}};
constexpr GUID kMultiplayerRole_1 = {0xA26CEB87, 0x19A5, 0x53DE, {0x95, 0x01, 0x8F, 0x24, 0x43, 0x7A, 0x19, 0xAD}};
constexpr GUID kMultiplayerRole_2 = {0x2F81C0E3, 0x7FA2, 0x5728, {0x87, 0x7D, 0x29, 0x5F, 0x32, 0x10, 0x97, 0xB5}};
constexpr GUID kMultiplayerRole_3 = {0xBFB74E52, 0xD4F2, 0x580A, {0xAB, 0x4D, 0xCC, 0x00, 0xA1, 0x58, 0x1D, 0x62}};
constexpr GUID kMultiplayerRole2_0 = {0xE792205E, 0x480E, 0x5882, {0x81, 0x6B, 0xFD, 0x04, 0xEB, 0x36, 0x98, 0xD2}};
constexpr GUID kMultiplayerRole2_1 = {0x1C67EC33, 0x26D7, 0x5075, {0x92, 0x28, 0x10, 0xCD, 0x10, 0x12, 0x1F, 0xF4}};
constexpr GUID kMultiplayerRole2_2 = {0x8BFBC68F, 0xAF51, 0x5A65, {0x95, 0xBD, 0x38, 0x08, 0x9F, 0x76, 0x33, 0xDB}};
constexpr GUID kMultiplayerRole2_3 = {0x17457C66, 0xD858, 0x5DF5, {0xA6, 0x13, 0x8E, 0xBD, 0xE9, 0x9B, 0xAE, 0x24}};
constexpr GUID kMultiplayerRole2_4 = {0xA92EF335, 0xCD03, 0x5E1B, {0xAD, 0x7D, 0x49, 0x3D, 0x4E, 0xDA, 0xC4, 0xA5}};
constexpr GUID kMultiplayerRole2_5 = {0xC4FB4FEC, 0x0588, 0x5F8D, {0x8F, 0x87, 0x30, 0xC4, 0xAB, 0xBC, 0xA4, 0x29}};
constexpr GUID kPlayListAction_0 = {0x8C51E913, 0x5AD9, 0x5533, {0x9D, 0x93, 0x72, 0xEA, 0xEB, 0x63, 0xC3, 0x22}};
constexpr GUID kPlayListAction_1 = {0xC1903466, 0x35D7, 0x52DB, {0xB3, 0xB4, 0x16, 0x1F, 0x2E, 0x7C, 0xBB, 0x48}};
constexpr GUID kAdjustPayloadAction_0 = {0x56F00F57, 0x1453, 0x5ECA, {0xBC, 0xC7, 0x3F, 0x8C, 0xEC, 0x16, 0x5E, 0xA2}};
constexpr GUID kAdjustPayloadAction_1 = {0x878E3D14, 0x1969, 0x546A, {0x82, 0x32, 0xA4, 0xBD, 0xC2, 0xF7, 0x30, 0x6D}};
constexpr GUID kAdjustPayloadAction_2 = {0xB9AB9F5D, 0x828B, 0x5B8D, {0x87, 0x5A, 0x40, 0x18, 0x43, 0x52, 0xDA, 0xA2}};
constexpr GUID kAdjustPayloadAction_3 = {0x9D9D4C93, 0xBF50, 0x5212, {0xBF, 0x58, 0x33, 0x4A, 0xC8, 0xC0, 0x2A, 0xAC}};
constexpr GUID kDisqualifyPlayerAction_0 = {0xAF9E5736, 0xE283, 0x55AB, {0x9F, 0xD4, 0x0F, 0xCC, 0x87, 0xB2, 0x9B, 0x66}};
constexpr GUID kDisqualifyPlayerAction_1 = {0xBDF742FF, 0x3EDB, 0x5AE8, {0xBA, 0xDC, 0x5B, 0xBC, 0x69, 0x7B, 0xEE, 0x25}};
constexpr GUID kActionQueue_0 = {0xE78494EA, 0xC1A1, 0x5796, {0x85, 0xD1, 0x9A, 0x29, 0xEE, 0x6A, 0xED, 0x51}};
constexpr GUID kTrigger_0 = {0x1A9CA1EC, 0xF5AE, 0x4B16, {0xBB, 0x6B, 0xD2, 0xB2, 0x68, 0xAC, 0x5D, 0xE5}};
constexpr GUID kTrigger_1 = {0x4C7AE62A, 0xE37A, 0x4DCE, {0x8A, 0xD8, 0xBF, 0x28, 0xAE, 0xDE, 0x44, 0xF9}};
constexpr GUID kTrigger_2 = {0x7919E43B, 0xF6AB, 0x4E01, {0xAB, 0xC7, 0xA4, 0xE3, 0x82, 0xDB, 0x4C, 0x1E}};
constexpr GUID kAreaObject_0 = {0x97AEAEE3, 0x4EFC, 0x510A, {0x99, 0xCC, 0xAE, 0xAA, 0x74, 0x57, 0x13, 0xA9}};
constexpr GUID kAreaObject_1 = {0x8A7E52F1, 0xEBDD, 0x595F, {0xAA, 0xA4, 0x68, 0x37, 0xC2, 0xD4, 0x74, 0x25}};
constexpr GUID kAnimation_Standard_0 = {0xA0758165, 0x7B7C, 0x5375, {0xB6, 0x91, 0x3F, 0xF1, 0x3A, 0x74, 0x36, 0xD0}};
constexpr GUID kAnimation_Standard_1 = {0x44A3C680, 0x36BC, 0x57FE, {0xBE, 0x2A, 0xF6, 0x13, 0xC3, 0x82, 0xC3, 0x2D}};
constexpr GUID kAnimation_Standard_2 = {0x274C4BF9, 0x73D2, 0x5EA8, {0x94, 0x82, 0x86, 0xDB, 0xA4, 0x1C, 0x99, 0x7C}};
constexpr GUID kAnimation_Standard_3 = {0x73E89081, 0x1059, 0x5CD8, {0xBA, 0x88, 0x0C, 0x16, 0x6F, 0x76, 0xB4, 0xCC}};
constexpr GUID kAnimation_Standard_4 = {0xC69FF32E, 0xEE24, 0x5B46, {0x80, 0x16, 0xA0, 0x71, 0x15, 0x56, 0x4B, 0xAE}};
constexpr GUID kAnimation_Standard_5 = {0x7CDC9686, 0xC211, 0x527A, {0xB1, 0xCB, 0x3A, 0x23, 0xB7, 0xC1, 0xE6, 0x92}};
constexpr GUID kAnimation_Standard_6 = {0x2065DAC4, 0x94A3, 0x5D74, {0x85, 0xF9, 0x5A, 0x26, 0x38, 0xDD, 0x2F, 0xFF}};
constexpr GUID kAnimation_Standard_7 = {0x1F89804D, 0x82A5, 0x5845, {0xA1, 0xF8, 0x8E, 0x19, 0xDB, 0x41, 0x60, 0x19}};

}  // namespace

const SIMPROP_ITEM g_WeatherActionItems[3] = {
    item(nullptr, &kWeatherAction_0, offsetof(WeatherActionItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_BUFFER, 16, nullptr),
    item(nullptr, &kWeatherAction_1, offsetof(WeatherActionItemRecord, item1), SIMPROP_ITEM_TYPE_TEXT_BUFFER, 2000, nullptr),
    item(nullptr, &kWeatherAction_2, offsetof(WeatherActionItemRecord, item2), SIMPROP_ITEM_TYPE_ULONG, 0, nullptr),
};

const SIMPROP_ITEM g_ATC_FlightPlanItems[15] = {
    item(nullptr, &kATC_FlightPlan_0, offsetof(ATC_FlightPlanItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_BUFFER, 260, nullptr),
    item(nullptr, &kATC_FlightPlan_1, offsetof(ATC_FlightPlanItemRecord, item1), SIMPROP_ITEM_TYPE_ENUM, 3, kIdentity3),
    item(nullptr, &kATC_FlightPlan_2, offsetof(ATC_FlightPlanItemRecord, item2), SIMPROP_ITEM_TYPE_ENUM, 4, kIdentity4),
    item(nullptr, &kATC_FlightPlan_3, offsetof(ATC_FlightPlanItemRecord, item3), SIMPROP_ITEM_TYPE_LONG, 0, nullptr),
    item(nullptr, &kATC_FlightPlan_4, offsetof(ATC_FlightPlanItemRecord, item4), SIMPROP_ITEM_TYPE_TEXT_BUFFER, 11, nullptr),
    item(nullptr, &kATC_FlightPlan_5, offsetof(ATC_FlightPlanItemRecord, item5), SIMPROP_ITEM_TYPE_LLA, 0, nullptr),
    item(nullptr, &kATC_FlightPlan_6, offsetof(ATC_FlightPlanItemRecord, item6), SIMPROP_ITEM_TYPE_TEXT_BUFFER, 11, nullptr),
    item(nullptr, &kATC_FlightPlan_7, offsetof(ATC_FlightPlanItemRecord, item7), SIMPROP_ITEM_TYPE_LLA, 0, nullptr),
    item(nullptr, &kATC_FlightPlan_8, offsetof(ATC_FlightPlanItemRecord, item8), SIMPROP_ITEM_TYPE_TEXT_BUFFER, 11, nullptr),
    item(nullptr, &kATC_FlightPlan_9, offsetof(ATC_FlightPlanItemRecord, item9), SIMPROP_ITEM_TYPE_LLA, 0, nullptr),
    item(nullptr, &kATC_FlightPlan_10, offsetof(ATC_FlightPlanItemRecord, item10), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kATC_FlightPlan_11, offsetof(ATC_FlightPlanItemRecord, item11), SIMPROP_ITEM_TYPE_TEXT_BUFFER, 16, nullptr),
    item(nullptr, &kATC_FlightPlan_12, offsetof(ATC_FlightPlanItemRecord, item12), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kATC_FlightPlan_13, offsetof(ATC_FlightPlanItemRecord, item13), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kATC_FlightPlan_14, offsetof(ATC_FlightPlanItemRecord, item14), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
};

const SIMPROP_ITEM g_ATC_WaypointItems[4] = {
    item(nullptr, &kATC_Waypoint_0, offsetof(ATC_WaypointItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_BUFFER, 11, nullptr),
    item(nullptr, &kATC_Waypoint_1, offsetof(ATC_WaypointItemRecord, item1), SIMPROP_ITEM_TYPE_ENUM, 7, kIdentity7),
    item(nullptr, &kATC_Waypoint_2, offsetof(ATC_WaypointItemRecord, item2), SIMPROP_ITEM_TYPE_LLA, 0, nullptr),
    item(nullptr, &kATC_Waypoint_3, offsetof(ATC_WaypointItemRecord, item3), SIMPROP_ITEM_TYPE_TEXT_BUFFER, 11, nullptr),
};

const SIMPROP_ITEM g_AdventureGlobalStateItems[9] = {
    item(nullptr, &kAdventureGlobalState_0, offsetof(AdventureGlobalStateItemRecord, item0), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kAdventureGlobalState_1, offsetof(AdventureGlobalStateItemRecord, item1), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kAdventureGlobalState_2, offsetof(AdventureGlobalStateItemRecord, item2), SIMPROP_ITEM_TYPE_ULONG, 0, nullptr),
    item(nullptr, &kAdventureGlobalState_3, offsetof(AdventureGlobalStateItemRecord, item3), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kAdventureGlobalState_4, offsetof(AdventureGlobalStateItemRecord, item4), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
    item(nullptr, &kAdventureGlobalState_5, offsetof(AdventureGlobalStateItemRecord, item5), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kAdventureGlobalState_6, offsetof(AdventureGlobalStateItemRecord, item6), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kAdventureGlobalState_7, offsetof(AdventureGlobalStateItemRecord, item7), SIMPROP_ITEM_TYPE_ULONG, 0, nullptr),
    item(nullptr, &kAdventureGlobalState_8, offsetof(AdventureGlobalStateItemRecord, item8), SIMPROP_ITEM_TYPE_DOUBLE_FLOAT, 0, nullptr),
};

const SIMPROP_ITEM g_CameraItems[9] = {
    item(nullptr, &kCamera_0, offsetof(CameraItemRecord, item0), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kCamera_1, offsetof(CameraItemRecord, item1), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kCamera_2, offsetof(CameraItemRecord, item2), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kCamera_3, offsetof(CameraItemRecord, item3), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kCamera_4, offsetof(CameraItemRecord, item4), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kCamera_5, offsetof(CameraItemRecord, item5), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kCamera_6, offsetof(CameraItemRecord, item6), SIMPROP_ITEM_TYPE_GUID, 0, nullptr),
    item(nullptr, &kCamera_7, offsetof(CameraItemRecord, item7), SIMPROP_ITEM_TYPE_PBH, 0, nullptr),
    item(nullptr, &kCamera_8, offsetof(CameraItemRecord, item8), SIMPROP_ITEM_TYPE_XYZ, 0, nullptr),
};

const SIMPROP_ITEM g_CustomActionItems[2] = {
    item(nullptr, &kCustomAction_0, offsetof(CustomActionItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kCustomAction_1, offsetof(CustomActionItemRecord, item1), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
};

const SIMPROP_ITEM g_TimerTriggerItems[6] = {
    item(nullptr, &kTimerTrigger_0, offsetof(TimerTriggerItemRecord, item0), SIMPROP_ITEM_TYPE_DOUBLE_FLOAT, 0, nullptr),
    item(nullptr, &kTimerTrigger_1, offsetof(TimerTriggerItemRecord, item1), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kTimerTrigger_2, offsetof(TimerTriggerItemRecord, item2), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kTimerTrigger_3, offsetof(TimerTriggerItemRecord, item3), SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr),
    item(nullptr, &kTimerTrigger_4, offsetof(TimerTriggerItemRecord, item4), SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr),
    item(nullptr, &kTimerTrigger_5, offsetof(TimerTriggerItemRecord, item5), SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr),
};

const SIMPROP_ITEM g_WorldObjectProxyItems[1] = {
    item(nullptr, &kWorldObjectProxy_0, offsetof(WorldObjectProxyItemRecord, item0), SIMPROP_ITEM_TYPE_XYZ, 0, nullptr),
};

const SIMPROP_ITEM g_LatLonAltAGLProxyItems[2] = {
    item(nullptr, &kLatLonAltAGLProxy_0, offsetof(LatLonAltAGLProxyItemRecord, item0), SIMPROP_ITEM_TYPE_LLA, 0, nullptr),
    item(nullptr, &kLatLonAltAGLProxy_1, offsetof(LatLonAltAGLProxyItemRecord, item1), SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr),
};

const SIMPROP_ITEM g_CountActionItems[1] = {
    item(nullptr, &kCountAction_0, offsetof(CountActionItemRecord, item0), SIMPROP_ITEM_TYPE_LONG, 0, nullptr),
};

const SIMPROP_ITEM g_FireGridItems[6] = {
    item(nullptr, &kFireGrid_0, offsetof(FireGridItemRecord, item0), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kFireGrid_1, offsetof(FireGridItemRecord, item1), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kFireGrid_2, offsetof(FireGridItemRecord, item2), SIMPROP_ITEM_TYPE_ULONG, 0, nullptr),
    item(nullptr, &kFireGrid_3, offsetof(FireGridItemRecord, item3), SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr),
    item(nullptr, &kFireGrid_4, offsetof(FireGridItemRecord, item4), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kFireGrid_5, offsetof(FireGridItemRecord, item5), SIMPROP_ITEM_TYPE_ENUM, 8, kFireGridMap),
};

const SIMPROP_ITEM g_GrantRewardActionItems[1] = {
    item(nullptr, &kGrantRewardAction_0, offsetof(GrantRewardActionItemRecord, item0), SIMPROP_ITEM_TYPE_GUID, 0, nullptr),
};

const SIMPROP_ITEM g_CollisionTriggerItems[1] = {
    item(nullptr, &kCollisionTrigger_0, offsetof(CollisionTriggerItemRecord, item0), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
};

const SIMPROP_ITEM g_ObjectActivationActionItems[2] = {
    item(nullptr, &kObjectActivationAction_0, offsetof(ObjectActivationActionItemRecord, item0), SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr),
    item(nullptr, &kObjectActivationAction_1, offsetof(ObjectActivationActionItemRecord, item1), SIMPROP_ITEM_TYPE_GUID, 0, nullptr),
};

const SIMPROP_ITEM g_RandomActionItems[1] = {
    item(nullptr, &kRandomAction_0, offsetof(RandomActionItemRecord, item0), SIMPROP_ITEM_TYPE_ULONG, 0, nullptr),
};

const SIMPROP_ITEM g_RandomAction2Items[1] = {
    item(nullptr, &kRandomAction2_0, offsetof(RandomAction2ItemRecord, item0), SIMPROP_ITEM_TYPE_LONG, 0, nullptr),
};

const SIMPROP_ITEM g_CounterTriggerItems[3] = {
    item(nullptr, &kCounterTrigger_0, offsetof(CounterTriggerItemRecord, item0), SIMPROP_ITEM_TYPE_LONG, 0, nullptr),
    item(nullptr, &kCounterTrigger_1, offsetof(CounterTriggerItemRecord, item1), SIMPROP_ITEM_TYPE_LONG, 0, nullptr),
    item(nullptr, &kCounterTrigger_2, offsetof(CounterTriggerItemRecord, item2), SIMPROP_ITEM_TYPE_LONG, 0, nullptr),
};

const SIMPROP_ITEM g_FailureActionItems[5] = {
    item(nullptr, &kFailureAction_0, offsetof(FailureActionItemRecord, item0), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
    item(nullptr, &kFailureAction_1, offsetof(FailureActionItemRecord, item1), SIMPROP_ITEM_TYPE_LONG, 0, nullptr),
    item(nullptr, &kFailureAction_2, offsetof(FailureActionItemRecord, item2), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
    item(nullptr, &kFailureAction_3, offsetof(FailureActionItemRecord, item3), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kFailureAction_4, offsetof(FailureActionItemRecord, item4), SIMPROP_ITEM_TYPE_GUID, 0, nullptr),
};

const SIMPROP_ITEM g_PictureInPictureViewControllerItems[5] = {
    item(nullptr, &kPictureInPictureViewController_0, offsetof(PictureInPictureViewControllerItemRecord, item0), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kPictureInPictureViewController_1, offsetof(PictureInPictureViewControllerItemRecord, item1), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kPictureInPictureViewController_2, offsetof(PictureInPictureViewControllerItemRecord, item2), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kPictureInPictureViewController_3, offsetof(PictureInPictureViewControllerItemRecord, item3), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kPictureInPictureViewController_4, offsetof(PictureInPictureViewControllerItemRecord, item4), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
};

const SIMPROP_ITEM g_EventTriggerItems[2] = {
    item(nullptr, &kEventTrigger_0, offsetof(EventTriggerItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kEventTrigger_1, offsetof(EventTriggerItemRecord, item1), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
};

const SIMPROP_ITEM g_PylonRacePointItems[8] = {
    item(nullptr, &kPylonRacePoint_0, offsetof(PylonRacePointItemRecord, item0), SIMPROP_ITEM_TYPE_PBH, 0, nullptr),
    item(nullptr, &kPylonRacePoint_1, offsetof(PylonRacePointItemRecord, item1), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
    item(nullptr, &kPylonRacePoint_2, offsetof(PylonRacePointItemRecord, item2), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kPylonRacePoint_3, offsetof(PylonRacePointItemRecord, item3), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kPylonRacePoint_4, offsetof(PylonRacePointItemRecord, item4), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kPylonRacePoint_5, offsetof(PylonRacePointItemRecord, item5), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kPylonRacePoint_6, offsetof(PylonRacePointItemRecord, item6), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kPylonRacePoint_7, offsetof(PylonRacePointItemRecord, item7), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
};

const SIMPROP_ITEM g_RacePointItems[1] = {
    item(nullptr, &kRacePoint_0, offsetof(RacePointItemRecord, item0), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
};

const SIMPROP_ITEM g_VolumeRacePointItems[2] = {
    item(nullptr, &kVolumeRacePoint_0, offsetof(VolumeRacePointItemRecord, item0), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kVolumeRacePoint_1, offsetof(VolumeRacePointItemRecord, item1), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
};

const SIMPROP_ITEM g_GateRacePointItems[9] = {
    item(nullptr, &kGateRacePoint_0, offsetof(GateRacePointItemRecord, item0), SIMPROP_ITEM_TYPE_PBH, 0, nullptr),
    item(nullptr, &kGateRacePoint_1, offsetof(GateRacePointItemRecord, item1), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kGateRacePoint_2, offsetof(GateRacePointItemRecord, item2), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kGateRacePoint_3, offsetof(GateRacePointItemRecord, item3), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kGateRacePoint_4, offsetof(GateRacePointItemRecord, item4), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kGateRacePoint_5, offsetof(GateRacePointItemRecord, item5), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kGateRacePoint_6, offsetof(GateRacePointItemRecord, item6), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kGateRacePoint_7, offsetof(GateRacePointItemRecord, item7), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kGateRacePoint_8, offsetof(GateRacePointItemRecord, item8), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
};

const SIMPROP_ITEM g_MenuPromptTriggerItems[1] = {
    item(nullptr, &kMenuPromptTrigger_0, offsetof(MenuPromptTriggerItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
};

const SIMPROP_ITEM g_MenuPromptTrigger2Items[1] = {
    item(nullptr, &kMenuPromptTrigger2_0, offsetof(MenuPromptTrigger2ItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
};

const SIMPROP_ITEM g_CollectStatisticActionItems[5] = {
    item(nullptr, &kCollectStatisticAction_0, offsetof(CollectStatisticActionItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kCollectStatisticAction_1, offsetof(CollectStatisticActionItemRecord, item1), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
    item(nullptr, &kCollectStatisticAction_2, offsetof(CollectStatisticActionItemRecord, item2), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
    item(nullptr, &kCollectStatisticAction_3, offsetof(CollectStatisticActionItemRecord, item3), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kCollectStatisticAction_4, offsetof(CollectStatisticActionItemRecord, item4), SIMPROP_ITEM_TYPE_ULONG, 0, nullptr),
};

const SIMPROP_ITEM g_TimePenaltyActionItems[3] = {
    item(nullptr, &kTimePenaltyAction_0, offsetof(TimePenaltyActionItemRecord, item0), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kTimePenaltyAction_1, offsetof(TimePenaltyActionItemRecord, item1), SIMPROP_ITEM_TYPE_GUID, 0, nullptr),
    item(nullptr, &kTimePenaltyAction_2, offsetof(TimePenaltyActionItemRecord, item2), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
};

const SIMPROP_ITEM g_ActivateWaypointsActionItems[3] = {
    item(&SSID_ITEM_WAYPOINT_REFERENCE, &kActivateWaypointsAction_0, offsetof(ActivateWaypointsActionItemRecord, item0), SIMPROP_ITEM_TYPE_GUID, 0, nullptr),
    item(&SSID_ITEM_PATH_FLAGS, &kActivateWaypointsAction_1, offsetof(ActivateWaypointsActionItemRecord, item1), SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr),
    item(nullptr, &kActivateWaypointsAction_2, offsetof(ActivateWaypointsActionItemRecord, item2), SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr),
};

const SIMPROP_ITEM g_RaceEndTriggerItems[1] = {
    item(nullptr, &kRaceEndTrigger_0, offsetof(RaceEndTriggerItemRecord, item0), SIMPROP_ITEM_TYPE_LONG, 0, nullptr),
};

const SIMPROP_ITEM g_GoalItems[4] = {
    item(nullptr, &kGoal_0, offsetof(GoalItemRecord, item0), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kGoal_1, offsetof(GoalItemRecord, item1), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
    item(nullptr, &kGoal_2, offsetof(GoalItemRecord, item2), SIMPROP_ITEM_TYPE_ULONG, 0, nullptr),
    item(nullptr, &kGoal_3, offsetof(GoalItemRecord, item3), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
};

const SIMPROP_ITEM g_RectangleAreaItems[2] = {
    item(nullptr, &kRectangleArea_0, offsetof(RectangleAreaItemRecord, item0), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kRectangleArea_1, offsetof(RectangleAreaItemRecord, item1), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
};

const SIMPROP_ITEM g_ProximityTriggerItems[2] = {
    item(nullptr, &kProximityTrigger_0, offsetof(ProximityTriggerItemRecord, item0), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
    item(nullptr, &kProximityTrigger_1, offsetof(ProximityTriggerItemRecord, item1), SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr),
};

const SIMPROP_ITEM g_FireIgnitionTriggerItems[1] = {
    item(nullptr, &kFireIgnitionTrigger_0, offsetof(FireIgnitionTriggerItemRecord, item0), SIMPROP_ITEM_TYPE_LLA, 0, nullptr),
};

const SIMPROP_ITEM g_PlayAnimationActionItems[3] = {
    item(nullptr, &kPlayAnimationAction_0, offsetof(PlayAnimationActionItemRecord, item0), SIMPROP_ITEM_TYPE_GUID, 0, nullptr),
    item(nullptr, &kPlayAnimationAction_1, offsetof(PlayAnimationActionItemRecord, item1), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kPlayAnimationAction_2, offsetof(PlayAnimationActionItemRecord, item2), SIMPROP_ITEM_TYPE_GUID, 0, nullptr),
};

const SIMPROP_ITEM g_MessageActionItems[4] = {
    item(nullptr, &kMessageAction_0, offsetof(MessageActionItemRecord, item0), SIMPROP_ITEM_TYPE_LONG, 0, nullptr),
    item(nullptr, &kMessageAction_1, offsetof(MessageActionItemRecord, item1), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kMessageAction_2, offsetof(MessageActionItemRecord, item2), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
    item(nullptr, &kMessageAction_3, offsetof(MessageActionItemRecord, item3), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
};

const SIMPROP_ITEM g_FuelLeakActionItems[3] = {
    item(nullptr, &kFuelLeakAction_0, offsetof(FuelLeakActionItemRecord, item0), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kFuelLeakAction_1, offsetof(FuelLeakActionItemRecord, item1), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kFuelLeakAction_2, offsetof(FuelLeakActionItemRecord, item2), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
};

const SIMPROP_ITEM g_ImportPropertiesActionItems[1] = {
    item(nullptr, &kImportPropertiesAction_0, offsetof(ImportPropertiesActionItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
};

const SIMPROP_ITEM g_AttachEffectActionItems[3] = {
    item(nullptr, &kAttachEffectAction_0, offsetof(AttachEffectActionItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_BUFFER, 260, nullptr),
    item(nullptr, &kAttachEffectAction_1, offsetof(AttachEffectActionItemRecord, item1), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kAttachEffectAction_2, offsetof(AttachEffectActionItemRecord, item2), SIMPROP_ITEM_TYPE_XYZ, 0, nullptr),
};

const SIMPROP_ITEM g_PointOfInterestItems[8] = {
    item(nullptr, &kPointOfInterest_0, offsetof(PointOfInterestItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kPointOfInterest_1, offsetof(PointOfInterestItemRecord, item1), SIMPROP_ITEM_TYPE_ULONG, 0, nullptr),
    item(nullptr, &kPointOfInterest_2, offsetof(PointOfInterestItemRecord, item2), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kPointOfInterest_3, offsetof(PointOfInterestItemRecord, item3), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kPointOfInterest_4, offsetof(PointOfInterestItemRecord, item4), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kPointOfInterest_5, offsetof(PointOfInterestItemRecord, item5), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kPointOfInterest_6, offsetof(PointOfInterestItemRecord, item6), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kPointOfInterest_7, offsetof(PointOfInterestItemRecord, item7), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
};

const SIMPROP_ITEM g_TimerAdjustActionItems[1] = {
    item(nullptr, &kTimerAdjustAction_0, offsetof(TimerAdjustActionItemRecord, item0), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
};

const SIMPROP_ITEM g_FollowAircraftActionItems[3] = {
    item(nullptr, &kFollowAircraftAction_0, offsetof(FollowAircraftActionItemRecord, item0), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
    item(nullptr, &kFollowAircraftAction_1, offsetof(FollowAircraftActionItemRecord, item1), SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr),
    item(nullptr, &kFollowAircraftAction_2, offsetof(FollowAircraftActionItemRecord, item2), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
};

const SIMPROP_ITEM g_SimTimeActionItems[2] = {
    item(nullptr, &kSimTimeAction_0, offsetof(SimTimeActionItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_BUFFER, 8, nullptr),
    item(nullptr, &kSimTimeAction_1, offsetof(SimTimeActionItemRecord, item1), SIMPROP_ITEM_TYPE_LONG, 0, nullptr),
};

const SIMPROP_ITEM g_ChangeObjectTypeActionItems[1] = {
    item(nullptr, &kChangeObjectTypeAction_0, offsetof(ChangeObjectTypeActionItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_BUFFER, 128, nullptr),
};

const SIMPROP_ITEM g_SimRateActionItems[1] = {
    item(nullptr, &kSimRateAction_0, offsetof(SimRateActionItemRecord, item0), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
};

const SIMPROP_ITEM g_RumbleActionItems[2] = {
    item(nullptr, &kRumbleAction_0, offsetof(RumbleActionItemRecord, item0), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
    item(nullptr, &kRumbleAction_1, offsetof(RumbleActionItemRecord, item1), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
};

const SIMPROP_ITEM g_DialogActionItems[4] = {
    item(nullptr, &kDialogAction_0, offsetof(DialogActionItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kDialogAction_1, offsetof(DialogActionItemRecord, item1), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kDialogAction_2, offsetof(DialogActionItemRecord, item2), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kDialogAction_3, offsetof(DialogActionItemRecord, item3), SIMPROP_ITEM_TYPE_GUID, 0, nullptr),
};

const SIMPROP_ITEM g_RefillActionItems[5] = {
    item(nullptr, &kRefillAction_0, offsetof(RefillActionItemRecord, item0), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kRefillAction_1, offsetof(RefillActionItemRecord, item1), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kRefillAction_2, offsetof(RefillActionItemRecord, item2), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kRefillAction_3, offsetof(RefillActionItemRecord, item3), SIMPROP_ITEM_TYPE_GUID, 0, nullptr),
    item(nullptr, &kRefillAction_4, offsetof(RefillActionItemRecord, item4), SIMPROP_ITEM_TYPE_LONG, 0, nullptr),
};

const SIMPROP_ITEM g_BurnableObjectItems[3] = {
    item(nullptr, &kBurnableObject_0, offsetof(BurnableObjectItemRecord, item0), SIMPROP_ITEM_TYPE_LLA, 0, nullptr),
    item(nullptr, &kBurnableObject_1, offsetof(BurnableObjectItemRecord, item1), SIMPROP_ITEM_TYPE_GUID, 0, nullptr),
    item(nullptr, &kBurnableObject_2, offsetof(BurnableObjectItemRecord, item2), SIMPROP_ITEM_TYPE_GUID, 0, nullptr),
};

const SIMPROP_ITEM g_AttachDroppablePayloadActionItems[2] = {
    item(nullptr, &kAttachDroppablePayloadAction_0, offsetof(AttachDroppablePayloadActionItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kAttachDroppablePayloadAction_1, offsetof(AttachDroppablePayloadActionItemRecord, item1), SIMPROP_ITEM_TYPE_ULONG, 0, nullptr),
};

const SIMPROP_ITEM g_SendEventActionItems[2] = {
    item(nullptr, &kSendEventAction_0, offsetof(SendEventActionItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kSendEventAction_1, offsetof(SendEventActionItemRecord, item1), SIMPROP_ITEM_TYPE_ULONG, 0, nullptr),
};

const SIMPROP_ITEM g_MultiplayerRoleItems[4] = {
    item(&SSID_ITEM_WAYPOINT_REFERENCE, &kMultiplayerRole_0, offsetof(MultiplayerRoleItemRecord, item0), SIMPROP_ITEM_TYPE_GUID, 0, nullptr),
    item(nullptr, &kMultiplayerRole_1, offsetof(MultiplayerRoleItemRecord, item1), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kMultiplayerRole_2, offsetof(MultiplayerRoleItemRecord, item2), SIMPROP_ITEM_TYPE_ULONG, 0, nullptr),
    item(nullptr, &kMultiplayerRole_3, offsetof(MultiplayerRoleItemRecord, item3), SIMPROP_ITEM_TYPE_LONG, 0, nullptr),
};

const SIMPROP_ITEM g_MultiplayerRole2Items[7] = {
    item(nullptr, &kMultiplayerRole2_0, offsetof(MultiplayerRole2ItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kMultiplayerRole2_1, offsetof(MultiplayerRole2ItemRecord, item1), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
    item(nullptr, &kMultiplayerRole2_2, offsetof(MultiplayerRole2ItemRecord, item2), SIMPROP_ITEM_TYPE_LLA, 0, nullptr),
    item(nullptr, &kMultiplayerRole2_3, offsetof(MultiplayerRole2ItemRecord, item3), SIMPROP_ITEM_TYPE_PBH, 0, nullptr),
    item(nullptr, &kMultiplayerRole2_4, offsetof(MultiplayerRole2ItemRecord, item4), SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr),
    item(nullptr, &kMultiplayerRole2_5, offsetof(MultiplayerRole2ItemRecord, item5), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kMultiplayerRole_0, offsetof(MultiplayerRole2ItemRecord, item6), SIMPROP_ITEM_TYPE_GUID, 0, nullptr),
};

const SIMPROP_ITEM g_PlayListActionItems[2] = {
    item(nullptr, &kPlayListAction_0, offsetof(PlayListActionItemRecord, item0), SIMPROP_ITEM_TYPE_TEXT_BUFFER, 260, nullptr),
    item(nullptr, &kPlayListAction_1, offsetof(PlayListActionItemRecord, item1), SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr),
};

const SIMPROP_ITEM g_AdjustPayloadActionItems[4] = {
    item(nullptr, &kAdjustPayloadAction_0, offsetof(AdjustPayloadActionItemRecord, item0), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
    item(nullptr, &kAdjustPayloadAction_1, offsetof(AdjustPayloadActionItemRecord, item1), SIMPROP_ITEM_TYPE_ULONG, 0, nullptr),
    item(nullptr, &kAdjustPayloadAction_2, offsetof(AdjustPayloadActionItemRecord, item2), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
    item(nullptr, &kAdjustPayloadAction_3, offsetof(AdjustPayloadActionItemRecord, item3), SIMPROP_ITEM_TYPE_ENUM, 0, nullptr),
};

const SIMPROP_ITEM g_DisqualifyPlayerActionItems[2] = {
    item(nullptr, &kDisqualifyPlayerAction_0, offsetof(DisqualifyPlayerActionItemRecord, item0), SIMPROP_ITEM_TYPE_GUID, 0, nullptr),
    item(nullptr, &kDisqualifyPlayerAction_1, offsetof(DisqualifyPlayerActionItemRecord, item1), SIMPROP_ITEM_TYPE_TEXT_HEAP, 0, nullptr),
};

const SIMPROP_ITEM g_ActionQueueItems[1] = {
    item(nullptr, &kActionQueue_0, offsetof(ActionQueueItemRecord, item0), SIMPROP_ITEM_TYPE_LONG, 0, nullptr),
};

const SIMPROP_ITEM g_TriggerItems[3] = {
    item(nullptr, &kTrigger_0, offsetof(TriggerItemRecord, item0), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kTrigger_1, offsetof(TriggerItemRecord, item1), SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr),
    item(nullptr, &kTrigger_2, offsetof(TriggerItemRecord, item2), SIMPROP_ITEM_TYPE_BOOL32, 0, nullptr),
};

const SIMPROP_ITEM g_AreaObjectItems[2] = {
    item(nullptr, &kAreaObject_0, offsetof(AreaObjectItemRecord, item0), SIMPROP_ITEM_TYPE_PBH, 0, nullptr),
    item(nullptr, &kAreaObject_1, offsetof(AreaObjectItemRecord, item1), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
};

const SIMPROP_ITEM g_Animation_StandardItems[8] = {
    item(nullptr, &kAnimation_Standard_0, offsetof(Animation_StandardItemRecord, item0), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kAnimation_Standard_1, offsetof(Animation_StandardItemRecord, item1), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kAnimation_Standard_2, offsetof(Animation_StandardItemRecord, item2), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kAnimation_Standard_3, offsetof(Animation_StandardItemRecord, item3), SIMPROP_ITEM_TYPE_BOOL8, 0, nullptr),
    item(nullptr, &kAnimation_Standard_4, offsetof(Animation_StandardItemRecord, item4), SIMPROP_ITEM_TYPE_DOUBLE_FLOAT, 0, nullptr),
    item(nullptr, &kAnimation_Standard_5, offsetof(Animation_StandardItemRecord, item5), SIMPROP_ITEM_TYPE_DOUBLE_FLOAT, 0, nullptr),
    item(nullptr, &kAnimation_Standard_6, offsetof(Animation_StandardItemRecord, item6), SIMPROP_ITEM_TYPE_DOUBLE_FLOAT, 0, nullptr),
    item(nullptr, &kAnimation_Standard_7, offsetof(Animation_StandardItemRecord, item7), SIMPROP_ITEM_TYPE_FLOAT, 0, nullptr),
};
