// Droppable objects: sets of objects of one container title that an object
// (in practice the user's aircraft) carries and releases one by one. Sets
// are kept by title without case and addressed by a 1-based index in title
// order. Main thread only.
#pragma once

#include "core/src/include/tstringkey.h"
#include "core/src/include/tvector.h"

class ModuleSim;

constexpr int DROPPABLE_TITLE_SIZE = 128;
constexpr int DROPPABLE_UI_NAME_SIZE = 260;
// The most objects one drop request releases; a request for more drops
// these and reports the rest.
constexpr int DROPPABLE_MAX_DROPS_PER_REQUEST = 100;
// The panel window the first set opens.
constexpr int DROPPABLE_OBJECTS_PANEL_IDENT = 22001 + 2;
// The container-file text of a title that names its kind for the user.
constexpr int DROPPABLE_UI_TYPE_ITEM = 30;

struct CDroppableObjectSet {
  // Releases one object below the owner; the count goes down by one.
  static void DropObject(CDroppableObjectSet* set, ModuleSim* owner);
  static void GetUIName(CDroppableObjectSet* set, char* buffer, int size);

  int m_nObjectsRemaining = 0;
  char m_szTitle[DROPPABLE_TITLE_SIZE] = "";
  char m_szUIName[DROPPABLE_UI_NAME_SIZE] = "";
};

class CDroppableObjectSystem {
 public:
  explicit CDroppableObjectSystem(ModuleSim* owner) : m_pOwner(owner) {}
  virtual ~CDroppableObjectSystem();
  CDroppableObjectSystem(const CDroppableObjectSystem&) = delete;
  CDroppableObjectSystem& operator=(const CDroppableObjectSystem&) = delete;

  virtual int AddObjects(const char* title, int count);
  virtual void DropObjects(int index, int count);
  virtual char* GetObjectType(char* buffer, int size, int index);
  virtual void GetObjectUIName(char* buffer, int size, int index);
  virtual int GetObjectCount(int index);
  CDroppableObjectSet* GetObjectSet(int index);
  int GetSetCount() const { return m_aObjectSets.GetCount(); }

 private:
  ModuleSim* m_pOwner;
  TVectorMap<TStringKey<DROPPABLE_TITLE_SIZE, 1>, CDroppableObjectSet*> m_aObjectSets;
};
