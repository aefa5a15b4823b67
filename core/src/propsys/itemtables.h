// The property-item tables of objects outside the property system: each
// binds the properties of an owner's set to the members of a plain record,
// with the conversion of each item's type. The owner passes the address of
// its record as the walk's structure (SimPropSetItemsWorker with
// SimPropSetItemRead or SimPropSetItemWrite). Triggers walk the common
// Trigger table first, then their own.
//
// Which member of its owner each item stands for is the owner's business;
// the records keep the items' order and types. Property ids that no owner
// has fixed yet are this program's own, and the owners' definition files
// carry them.
#pragma once

#include <cstdint>

#include "core/src/api/latlonalt.h"
#include "core/src/api/simpropitems.h"

// Child sets some items live in.
inline constexpr _SIMID SSID_ITEM_WAYPOINT_REFERENCE = {
    0x2816D5DF, 0xD194, 0x4A72, {0x90, 0xCF, 0x50, 0x9B, 0x30, 0xBF, 0xF1, 0xD1}};
inline constexpr _SIMID SSID_ITEM_PATH_FLAGS = {
    0x31BFC347, 0x14D8, 0x44E2, {0xBE, 0xC3, 0x01, 0x8C, 0xD9, 0x3E, 0xC9, 0x09}};

// WeatherAction (subsystem 35).
struct WeatherActionItemRecord {
  char item0[16];
  char item1[2000];
  std::uint32_t item2;
};
constexpr int WEATHER_ACTION_ITEM_COUNT = 3;
extern const SIMPROP_ITEM g_WeatherActionItems[3];

// ATC_FlightPlan (subsystem 33).
struct ATC_FlightPlanItemRecord {
  char item0[260];
  std::int32_t item1;
  std::int32_t item2;
  std::int32_t item3;
  char item4[11];
  LATLONALT item5;
  char item6[11];
  LATLONALT item7;
  char item8[11];
  LATLONALT item9;
  char* item10;
  char item11[16];
  char* item12;
  char* item13;
  char* item14;
};
constexpr int ATC_FLIGHT_PLAN_ITEM_COUNT = 15;
extern const SIMPROP_ITEM g_ATC_FlightPlanItems[15];

// ATC_Waypoint (subsystem 33).
struct ATC_WaypointItemRecord {
  char item0[11];
  std::int32_t item1;
  LATLONALT item2;
  char item3[11];
};
constexpr int ATC_WAYPOINT_ITEM_COUNT = 4;
extern const SIMPROP_ITEM g_ATC_WaypointItems[4];

// AdventureGlobalState (subsystem 35).
struct AdventureGlobalStateItemRecord {
  float item0;
  float item1;
  std::uint32_t item2;
  float item3;
  std::int32_t item4;
  std::uint8_t item5;
  std::uint8_t item6;
  std::uint32_t item7;
  double item8;
};
constexpr int ADVENTURE_GLOBAL_STATE_ITEM_COUNT = 9;
extern const SIMPROP_ITEM g_AdventureGlobalStateItems[9];

// Camera (subsystem 35).
struct CameraItemRecord {
  std::uint8_t item0;
  std::uint8_t item1;
  std::uint8_t item2;
  std::uint8_t item3;
  std::uint8_t item4;
  char* item5;
  GUID item6;
  PBH32 item7;
  XYZF32 item8;
};
constexpr int CAMERA_ITEM_COUNT = 9;
extern const SIMPROP_ITEM g_CameraItems[9];

// CustomAction (subsystem 35).
struct CustomActionItemRecord {
  char* item0;
  std::uint8_t item1;
};
constexpr int CUSTOM_ACTION_ITEM_COUNT = 2;
extern const SIMPROP_ITEM g_CustomActionItems[2];

// TimerTrigger (subsystem 35).
struct TimerTriggerItemRecord {
  double item0;
  float item1;
  float item2;
  std::int32_t item3;
  std::int32_t item4;
  std::int32_t item5;
};
constexpr int TIMER_TRIGGER_ITEM_COUNT = 6;
extern const SIMPROP_ITEM g_TimerTriggerItems[6];

// WorldObjectProxy (subsystem 35).
struct WorldObjectProxyItemRecord {
  XYZF32 item0;
};
constexpr int WORLD_OBJECT_PROXY_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_WorldObjectProxyItems[1];

// LatLonAltAGLProxy (subsystem 35).
struct LatLonAltAGLProxyItemRecord {
  LATLONALT item0;
  std::int32_t item1;
};
constexpr int LAT_LON_ALT_AGLPROXY_ITEM_COUNT = 2;
extern const SIMPROP_ITEM g_LatLonAltAGLProxyItems[2];

// CountAction (subsystem 36).
struct CountActionItemRecord {
  std::int32_t item0;
};
constexpr int COUNT_ACTION_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_CountActionItems[1];

// FireGrid (subsystem 36).
struct FireGridItemRecord {
  float item0;
  float item1;
  std::uint32_t item2;
  std::int32_t item3;
  float item4;
  std::int32_t item5;
};
constexpr int FIRE_GRID_ITEM_COUNT = 6;
extern const SIMPROP_ITEM g_FireGridItems[6];

// GrantRewardAction (subsystem 36).
struct GrantRewardActionItemRecord {
  GUID item0;
};
constexpr int GRANT_REWARD_ACTION_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_GrantRewardActionItems[1];

// CollisionTrigger (subsystem 36).
struct CollisionTriggerItemRecord {
  std::int32_t item0;
};
constexpr int COLLISION_TRIGGER_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_CollisionTriggerItems[1];

// ObjectActivationAction (subsystem 36).
struct ObjectActivationActionItemRecord {
  std::int32_t item0;
  GUID item1;
};
constexpr int OBJECT_ACTIVATION_ACTION_ITEM_COUNT = 2;
extern const SIMPROP_ITEM g_ObjectActivationActionItems[2];

// RandomAction (subsystem 36).
struct RandomActionItemRecord {
  std::uint32_t item0;
};
constexpr int RANDOM_ACTION_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_RandomActionItems[1];

// RandomAction, second table (subsystem 36).
struct RandomAction2ItemRecord {
  std::int32_t item0;
};
constexpr int RANDOM_ACTION2_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_RandomAction2Items[1];

// CounterTrigger (subsystem 36).
struct CounterTriggerItemRecord {
  std::int32_t item0;
  std::int32_t item1;
  std::int32_t item2;
};
constexpr int COUNTER_TRIGGER_ITEM_COUNT = 3;
extern const SIMPROP_ITEM g_CounterTriggerItems[3];

// FailureAction (subsystem 36).
struct FailureActionItemRecord {
  std::int32_t item0;
  std::int32_t item1;
  std::int32_t item2;
  float item3;
  GUID item4;
};
constexpr int FAILURE_ACTION_ITEM_COUNT = 5;
extern const SIMPROP_ITEM g_FailureActionItems[5];

// PictureInPictureViewController (subsystem 36).
struct PictureInPictureViewControllerItemRecord {
  std::uint8_t item0;
  float item1;
  float item2;
  float item3;
  float item4;
};
constexpr int PICTURE_IN_PICTURE_VIEW_CONTROLLER_ITEM_COUNT = 5;
extern const SIMPROP_ITEM g_PictureInPictureViewControllerItems[5];

// EventTrigger (subsystem 36).
struct EventTriggerItemRecord {
  char* item0;
  std::uint8_t item1;
};
constexpr int EVENT_TRIGGER_ITEM_COUNT = 2;
extern const SIMPROP_ITEM g_EventTriggerItems[2];

// PylonRacePoint (subsystem 36).
struct PylonRacePointItemRecord {
  PBH32 item0;
  std::int32_t item1;
  float item2;
  float item3;
  float item4;
  float item5;
  float item6;
  std::int32_t item7;
};
constexpr int PYLON_RACE_POINT_ITEM_COUNT = 8;
extern const SIMPROP_ITEM g_PylonRacePointItems[8];

// RacePoint (subsystem 36).
struct RacePointItemRecord {
  std::int32_t item0;
};
constexpr int RACE_POINT_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_RacePointItems[1];

// VolumeRacePoint (subsystem 36).
struct VolumeRacePointItemRecord {
  float item0;
  std::int32_t item1;
};
constexpr int VOLUME_RACE_POINT_ITEM_COUNT = 2;
extern const SIMPROP_ITEM g_VolumeRacePointItems[2];

// GateRacePoint (subsystem 36).
struct GateRacePointItemRecord {
  PBH32 item0;
  float item1;
  float item2;
  float item3;
  float item4;
  float item5;
  float item6;
  float item7;
  std::int32_t item8;
};
constexpr int GATE_RACE_POINT_ITEM_COUNT = 9;
extern const SIMPROP_ITEM g_GateRacePointItems[9];

// MenuPromptTrigger (subsystem 36).
struct MenuPromptTriggerItemRecord {
  char* item0;
};
constexpr int MENU_PROMPT_TRIGGER_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_MenuPromptTriggerItems[1];

// MenuPromptTrigger, second table (subsystem 36).
struct MenuPromptTrigger2ItemRecord {
  char* item0;
};
constexpr int MENU_PROMPT_TRIGGER2_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_MenuPromptTrigger2Items[1];

// CollectStatisticAction (subsystem 36).
struct CollectStatisticActionItemRecord {
  char* item0;
  std::int32_t item1;
  std::int32_t item2;
  std::uint8_t item3;
  std::uint32_t item4;
};
constexpr int COLLECT_STATISTIC_ACTION_ITEM_COUNT = 5;
extern const SIMPROP_ITEM g_CollectStatisticActionItems[5];

// TimePenaltyAction (subsystem 36).
struct TimePenaltyActionItemRecord {
  float item0;
  GUID item1;
  char* item2;
};
constexpr int TIME_PENALTY_ACTION_ITEM_COUNT = 3;
extern const SIMPROP_ITEM g_TimePenaltyActionItems[3];

// ActivateWaypointsAction (subsystem 36).
struct ActivateWaypointsActionItemRecord {
  GUID item0;
  std::int32_t item1;
  std::int32_t item2;
};
constexpr int ACTIVATE_WAYPOINTS_ACTION_ITEM_COUNT = 3;
extern const SIMPROP_ITEM g_ActivateWaypointsActionItems[3];

// RaceEndTrigger (subsystem 36).
struct RaceEndTriggerItemRecord {
  std::int32_t item0;
};
constexpr int RACE_END_TRIGGER_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_RaceEndTriggerItems[1];

// Goal (subsystem 36).
struct GoalItemRecord {
  std::uint8_t item0;
  std::int32_t item1;
  std::uint32_t item2;
  char* item3;
};
constexpr int GOAL_ITEM_COUNT = 4;
extern const SIMPROP_ITEM g_GoalItems[4];

// RectangleArea (subsystem 36).
struct RectangleAreaItemRecord {
  float item0;
  float item1;
};
constexpr int RECTANGLE_AREA_ITEM_COUNT = 2;
extern const SIMPROP_ITEM g_RectangleAreaItems[2];

// ProximityTrigger (subsystem 36).
struct ProximityTriggerItemRecord {
  std::int32_t item0;
  std::int32_t item1;
};
constexpr int PROXIMITY_TRIGGER_ITEM_COUNT = 2;
extern const SIMPROP_ITEM g_ProximityTriggerItems[2];

// FireIgnitionTrigger (subsystem 36).
struct FireIgnitionTriggerItemRecord {
  LATLONALT item0;
};
constexpr int FIRE_IGNITION_TRIGGER_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_FireIgnitionTriggerItems[1];

// PlayAnimationAction (subsystem 36).
struct PlayAnimationActionItemRecord {
  GUID item0;
  std::uint8_t item1;
  GUID item2;
};
constexpr int PLAY_ANIMATION_ACTION_ITEM_COUNT = 3;
extern const SIMPROP_ITEM g_PlayAnimationActionItems[3];

// MessageAction (subsystem 36).
struct MessageActionItemRecord {
  std::int32_t item0;
  char* item1;
  std::int32_t item2;
  std::uint8_t item3;
};
constexpr int MESSAGE_ACTION_ITEM_COUNT = 4;
extern const SIMPROP_ITEM g_MessageActionItems[4];

// FuelLeakAction (subsystem 36).
struct FuelLeakActionItemRecord {
  float item0;
  float item1;
  std::uint8_t item2;
};
constexpr int FUEL_LEAK_ACTION_ITEM_COUNT = 3;
extern const SIMPROP_ITEM g_FuelLeakActionItems[3];

// ImportPropertiesAction (subsystem 36).
struct ImportPropertiesActionItemRecord {
  char* item0;
};
constexpr int IMPORT_PROPERTIES_ACTION_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_ImportPropertiesActionItems[1];

// AttachEffectAction (subsystem 36).
struct AttachEffectActionItemRecord {
  char item0[260];
  char* item1;
  XYZF32 item2;
};
constexpr int ATTACH_EFFECT_ACTION_ITEM_COUNT = 3;
extern const SIMPROP_ITEM g_AttachEffectActionItems[3];

// PointOfInterest (subsystem 36).
struct PointOfInterestItemRecord {
  char* item0;
  std::uint32_t item1;
  std::uint8_t item2;
  std::uint8_t item3;
  float item4;
  float item5;
  float item6;
  float item7;
};
constexpr int POINT_OF_INTEREST_ITEM_COUNT = 8;
extern const SIMPROP_ITEM g_PointOfInterestItems[8];

// TimerAdjustAction (subsystem 36).
struct TimerAdjustActionItemRecord {
  float item0;
};
constexpr int TIMER_ADJUST_ACTION_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_TimerAdjustActionItems[1];

// FollowAircraftAction (subsystem 36).
struct FollowAircraftActionItemRecord {
  std::int32_t item0;
  std::int32_t item1;
  std::uint8_t item2;
};
constexpr int FOLLOW_AIRCRAFT_ACTION_ITEM_COUNT = 3;
extern const SIMPROP_ITEM g_FollowAircraftActionItems[3];

// SimTimeAction (subsystem 36).
struct SimTimeActionItemRecord {
  char item0[8];
  std::int32_t item1;
};
constexpr int SIM_TIME_ACTION_ITEM_COUNT = 2;
extern const SIMPROP_ITEM g_SimTimeActionItems[2];

// ChangeObjectTypeAction (subsystem 36).
struct ChangeObjectTypeActionItemRecord {
  char item0[128];
};
constexpr int CHANGE_OBJECT_TYPE_ACTION_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_ChangeObjectTypeActionItems[1];

// SimRateAction (subsystem 36).
struct SimRateActionItemRecord {
  std::int32_t item0;
};
constexpr int SIM_RATE_ACTION_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_SimRateActionItems[1];

// RumbleAction (subsystem 36).
struct RumbleActionItemRecord {
  std::int32_t item0;
  float item1;
};
constexpr int RUMBLE_ACTION_ITEM_COUNT = 2;
extern const SIMPROP_ITEM g_RumbleActionItems[2];

// DialogAction (subsystem 36).
struct DialogActionItemRecord {
  char* item0;
  char* item1;
  float item2;
  GUID item3;
};
constexpr int DIALOG_ACTION_ITEM_COUNT = 4;
extern const SIMPROP_ITEM g_DialogActionItems[4];

// RefillAction (subsystem 36).
struct RefillActionItemRecord {
  float item0;
  float item1;
  float item2;
  GUID item3;
  std::int32_t item4;
};
constexpr int REFILL_ACTION_ITEM_COUNT = 5;
extern const SIMPROP_ITEM g_RefillActionItems[5];

// BurnableObject (subsystem 36).
struct BurnableObjectItemRecord {
  LATLONALT item0;
  GUID item1;
  GUID item2;
};
constexpr int BURNABLE_OBJECT_ITEM_COUNT = 3;
extern const SIMPROP_ITEM g_BurnableObjectItems[3];

// AttachDroppablePayloadAction (subsystem 36).
struct AttachDroppablePayloadActionItemRecord {
  char* item0;
  std::uint32_t item1;
};
constexpr int ATTACH_DROPPABLE_PAYLOAD_ACTION_ITEM_COUNT = 2;
extern const SIMPROP_ITEM g_AttachDroppablePayloadActionItems[2];

// SendEventAction (subsystem 36).
struct SendEventActionItemRecord {
  char* item0;
  std::uint32_t item1;
};
constexpr int SEND_EVENT_ACTION_ITEM_COUNT = 2;
extern const SIMPROP_ITEM g_SendEventActionItems[2];

// MultiplayerRole (subsystem 36).
struct MultiplayerRoleItemRecord {
  GUID item0;
  std::uint8_t item1;
  std::uint32_t item2;
  std::int32_t item3;
};
constexpr int MULTIPLAYER_ROLE_ITEM_COUNT = 4;
extern const SIMPROP_ITEM g_MultiplayerRoleItems[4];

// MultiplayerRole, second table (subsystem 36).
struct MultiplayerRole2ItemRecord {
  char* item0;
  char* item1;
  LATLONALT item2;
  PBH32 item3;
  std::int32_t item4;
  float item5;
  GUID item6;
};
constexpr int MULTIPLAYER_ROLE2_ITEM_COUNT = 7;
extern const SIMPROP_ITEM g_MultiplayerRole2Items[7];

// PlayListAction (subsystem 36).
struct PlayListActionItemRecord {
  char item0[260];
  std::int32_t item1;
};
constexpr int PLAY_LIST_ACTION_ITEM_COUNT = 2;
extern const SIMPROP_ITEM g_PlayListActionItems[2];

// AdjustPayloadAction (subsystem 36).
struct AdjustPayloadActionItemRecord {
  std::int32_t item0;
  std::uint32_t item1;
  float item2;
  std::int32_t item3;
};
constexpr int ADJUST_PAYLOAD_ACTION_ITEM_COUNT = 4;
extern const SIMPROP_ITEM g_AdjustPayloadActionItems[4];

// DisqualifyPlayerAction (subsystem 36).
struct DisqualifyPlayerActionItemRecord {
  GUID item0;
  char* item1;
};
constexpr int DISQUALIFY_PLAYER_ACTION_ITEM_COUNT = 2;
extern const SIMPROP_ITEM g_DisqualifyPlayerActionItems[2];

// ActionQueue (subsystem 36).
struct ActionQueueItemRecord {
  std::int32_t item0;
};
constexpr int ACTION_QUEUE_ITEM_COUNT = 1;
extern const SIMPROP_ITEM g_ActionQueueItems[1];

// Trigger (subsystem 36).
struct TriggerItemRecord {
  std::uint8_t item0;
  std::int32_t item1;
  std::int32_t item2;
};
constexpr int TRIGGER_ITEM_COUNT = 3;
extern const SIMPROP_ITEM g_TriggerItems[3];

// AreaObject (subsystem 36).
struct AreaObjectItemRecord {
  PBH32 item0;
  float item1;
};
constexpr int AREA_OBJECT_ITEM_COUNT = 2;
extern const SIMPROP_ITEM g_AreaObjectItems[2];

// Animation_Standard (subsystem 15).
struct Animation_StandardItemRecord {
  std::uint8_t item0;
  std::uint8_t item1;
  std::uint8_t item2;
  std::uint8_t item3;
  double item4;
  double item5;
  double item6;
  float item7;
};
constexpr int ANIMATION_STANDARD_ITEM_COUNT = 8;
extern const SIMPROP_ITEM g_Animation_StandardItems[8];
