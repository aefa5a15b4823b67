// What the rest of the program calls in the aircraft containers.
// The container module fills the table at its start-up and empties it at shutdown; while an
// entry is empty that part is not built or not started, and each caller takes
// the absent path its own code defines.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

class CAircraftContainer;
class IG2D;
class ISystem;
class IZivAzotainer;
struct LATLONALT;

struct ContainersServices {
  // What the application shell needs of the sim object containers: their
  // start-up and shutdown, and making an aircraft the user's object (a
  // model-view hand-over). Filled when the containers are built into the
  // program; while an entry is null the shell takes its no-containers path.
  // module_init_ACONTAIN: reads [Main] PanelRequiredForUser and
  // AllObjectsSelectable, inserts its chain 13 handler, adds its debug menu
  // entries.
  void (*ModuleInitAContain)() = nullptr;
  // module_deinit_ACONTAIN: removes its handler and frees the containers.
  void (*ModuleDeinitAContain)() = nullptr;
  // aircraft_create_user_objid (aircraft path, current user object id).
  void (*AircraftCreateUserObjId)(const char* path, DWORD userObjectId) = nullptr;
  // UserContainerGet: the user's container while it is alive, else null.
  CAircraftContainer* (*UserContainerGet)() = nullptr;
  // UserContainerIdGet: the user container's object id, or the current user
  // object id when there is no container.
  std::uint32_t (*UserContainerIdGet)() = nullptr;
  // A visual-model parameter of the user's container, read into or set from
  // `data` (`size` bytes); false without a user container or when the model
  // lacks the parameter.
  bool (*UserVisualModelParamGet)(int param, void* data, int size) = nullptr;
  bool (*UserVisualModelParamSet)(int param, const void* data, int size) = nullptr;
  // What the views' cockpit shadow pass reads of the user container: whether
  // its visual model shows the interior and its shadow variable (false: no
  // user container); its shadow frame variable; its position while it
  // exists and is alive (false otherwise).
  bool (*UserCockpitShadowGet)(int* interiorShown, int* shadow) = nullptr;
  void (*UserShadowFrameSet)(std::uint32_t frame) = nullptr;
  bool (*UserContainerPositionGet)(LATLONALT* position) = nullptr;
  // ContainerByIdGet: the live container with that object id, or null.
  IZivAzotainer* (*ContainerByIdGet)(std::uint32_t id) = nullptr;
  // container_list_by_categories: calls `each` with the title of every
  // installed container file of the named categories; the number found, or
  // -1 on failure.
  int (*ContainerListByCategories)(const char* const* categories, int count,
                                   void (*each)(void* context, const char* title), void* context) = nullptr;
  // aircraft_create_inner with a simulation and an AI pilot: the new
  // container (one creation reference held by the caller), or null.
  IZivAzotainer* (*AircraftCreateInner)(const char* title) = nullptr;
  // container_key_get_by_title (title, item, out, size): a text of the
  // title's container file (item 30 "ui_type"); the buffer is left as it
  // was when the title or the text is not found.
  void (*ContainerKeyGetByTitle)(const char* title, int item, char* out, int size) = nullptr;
  // The container's Shutdown, then the creation reference dropped.
  void (*ContainerShutdown)(IZivAzotainer* container) = nullptr;
  // WorldImpl::RegisterObject with a new object id; 0 on failure.
  std::uint32_t (*WorldRegisterNewObject)(IZivAzotainer* container) = nullptr;
  // The information query of the aircraft container being drawn (id,
  // buffer, size): 14 registration text (12 characters), 15 registration
  // colour (4 bytes), 16 registration font (40 characters); false when no
  // container is drawing or it cannot answer.
  bool (*DrawnAircraftInfoQuery)(int id, void* buffer, int size) = nullptr;
  // The container's platform host (the object that carries moving
  // platforms): whether the platform object a surface query named is its
  // own. Empty: containers have no host.
  bool (*PlatformHostOwns)(IZivAzotainer* container, void* platform) = nullptr;
  // The network state's send of a key event in a multiplayer game (message
  // id 522, 523 or 524, the event, its data and the key-hold time); empty
  // until the containers' network messages are built: nothing is sent.
  void (*NetSendKeyEvent)(CAircraftContainer* container, int messageId, int event, DWORD data, DWORD data2,
                          float holdTime) = nullptr;
  // What the cameras and the views' scene pass use of the containers: a
  // visual-model parameter of the live container with an object id (false:
  // none or unanswered); the user container's configuration file path and
  // its virtual-cockpit support (false: no user container); the user
  // aircraft prepared for drawing and drawn. Empty: nothing is drawn.
  bool (*ContainerVisualModelParamGet)(std::uint32_t id, int param, void* data, int size) = nullptr;
  bool (*UserContainerConfigPath)(char* path, int size) = nullptr;
  bool (*UserContainerHasVirtualCockpit)() = nullptr;
  void (*UserContainerPrepare)(IG2D* device) = nullptr;
  void (*UserContainerDraw)(IG2D* device) = nullptr;
  // What the systems and the crash state of an object ask of its container
  // for multiplayer. Empty: the container is in net mode 0, so nothing is
  // sent and the crash-flag hook agrees.
  // CAircraftContainer::OnSystemChangeFailureState (container, system): in
  // net mode 2 or 3 sends the system's state record and clears its changed
  // flag; other modes send nothing (the flag stays).
  void (*OnSystemChangeFailureState)(IZivAzotainer* container, ISystem* system) = nullptr;
  // CAircraftContainer::SyncMultiplayerFailures (container): the user's
  // whole failure block to the session in net mode 2 or 3.
  void (*SyncMultiplayerFailures)(IZivAzotainer* container) = nullptr;
  // The crash-flag hook (container, cause): whether the crash flag may
  // change; net mode 2 sends the cause first.
  bool (*CrashFlagHook)(IZivAzotainer* container, int cause) = nullptr;
  // The world-object state bit of the container (2: a crashed object is
  // stopped, not removed). Empty: no bit is set.
  bool (*ContainerStateBitGet)(IZivAzotainer* container, int bit) = nullptr;
};
inline ContainersServices g_ContainersServices;
