// The scene flow as the simulation asks for it.
#pragma once

#include <cstdint>
#include <span>

class CArchive;

// The scene flow as the rules see it: the month-start turn pops its scene, a lord's death
// pushes the game-over scene with its follow-on flags as argument bytes, the ending changes
// to its closing scene giving it a clan id, the hand-over ends the command phase; and the
// scene manager's section of a save. The application installs its scene manager at
// start-up; without it the recorder below answers.
class ISimSceneRequests {
 public:
  // Queues a push of the scene of the type over the current one and hands it the argument
  // bytes; nothing for a type without a scene.
  virtual void PushScene(std::int32_t type, std::span<const std::uint8_t> arguments) = 0;
  // Queues the pop of the current scene.
  virtual void PopScene() = 0;
  // Drops the queued requests and queues a change to the scene of the type (the stack is
  // cleared, then the scene pushed), handing it the argument bytes.
  virtual void ChangeScene(std::int32_t type, std::span<const std::uint8_t> arguments) = 0;
  // Ends the command phase as the player's end-of-phase request does: the phase passes over
  // the steps still waiting (the player's commands) and runs its closing step. Nothing
  // outside the command phase.
  virtual void EndCommandPhase() = 0;
  // Writes or reads the scene manager's section of a save; true when the archive counted no
  // error.
  virtual bool SerializeSceneSection(CArchive& archive) = 0;
  // The type of the current scene (-1 while there is none), and whether a modal window is
  // open over it; the recorder has no scenes and no windows.
  virtual std::int32_t GetCurrentSceneKind() { return -1; }
  virtual bool IsModalOpen() { return false; }
  // Whether a scene request waits to be carried out (the HUD takes no command meanwhile).
  virtual bool HasQueuedRequests() { return false; }

 protected:
  ~ISimSceneRequests() = default;
};

// The installed scene requests; the process-wide recorder while none is installed.
ISimSceneRequests& GetSimSceneRequests();
// Installs scene requests (null restores the recorder); returns the previous ones.
ISimSceneRequests* SetSimSceneRequests(ISimSceneRequests* requests);
