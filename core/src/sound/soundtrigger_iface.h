// What a simulated object needs of its container's sound set: the trigger
// system that hands a sound event (0..50) to the trigger registered for it.
// The sound subsystem implements both; an object without them plays nothing.
#pragma once

class SoundTriggerSystem {
 public:
  // ProcessEvent: 0; nothing while sound is off.
  virtual int ProcessEvent(int event, void* data) = 0;

 protected:
  ~SoundTriggerSystem() = default;
};

class ISimSound {
 public:
  // The set's trigger system, or null.
  virtual SoundTriggerSystem* GetTriggerSystem() = 0;

 protected:
  ~ISimSound() = default;
};
