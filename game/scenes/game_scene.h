// CGameScene: the base of every scene of the scene table. The scene manager calls its slots
// as scenes are pushed, covered, uncovered and popped, runs its update once per frame while
// no modal window is open, lets it draw, and saves and restores it with a game.
//
// Slot order: OnEnter (pushed), OnActivate (on top, after a push or when the scene above it
// left), Update (once per frame), OnSuspend (covered by a push, or about to leave), OnLeave
// (popped or cleared away), Draw (its own drawing in a frame), Serialize (its saved record).
// A frame is drawn only when its image may have changed: a scene whose drawing changes while
// it stays current asks the scene manager for a redraw (CSceneManager::RequestRedraw).
// Some callers name the first and fifth slots Reset and ResetOnResume, the second and
// fourth Enter and Exit.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CArchive;

class CGameScene {
 public:
  // Argument bytes a push or a change hands to the scene (for instance the game-over
  // scene's follow-on flags); later bytes are dropped.
  static constexpr int32_t kMaxArguments = 4;

  explicit CGameScene(int32_t type, bool deleteWhenPopped = false)
      : m_type(type), m_delete_when_popped(deleteWhenPopped) {}
  virtual ~CGameScene() = default;
  CGameScene(const CGameScene&) = delete;
  CGameScene& operator=(const CGameScene&) = delete;

  // Clears the frame count, unless the scene holds a loaded record.
  virtual void OnEnter();
  virtual void OnActivate() {}
  virtual void Update() {}
  virtual void OnSuspend() {}
  // Clears the frame count and the loaded mark, so that the next entry starts afresh.
  virtual void OnLeave();
  virtual void Draw() {}
  // The base record: type id (int32), frame count (int32), delete-when-popped (uint8).
  // Reading it back refuses another type id and marks the scene loaded. True when the
  // archive counted no error.
  virtual bool Serialize(CArchive& archive);

  // The frame wrapper of the scene manager: the update, then the frame is counted (the
  // first update sees a count of 0).
  void RunFrame();

  int32_t GetType() const { return m_type; }
  int32_t GetFrameCount() const { return m_frame_count; }
  bool IsDeleteWhenPopped() const { return m_delete_when_popped; }
  // Set when the scene's record was read from a save: a restored scene keeps its state
  // when it is entered again.
  bool IsLoaded() const { return m_loaded; }
  void SetLoaded(bool loaded) { m_loaded = loaded; }

  // Stores the argument bytes (the first kMaxArguments of them) and zeroes the rest.
  void SetArguments(std::span<const uint8_t> bytes);
  // Argument byte index; 0 beyond the stored ones.
  uint8_t GetArgument(int32_t index) const;

 protected:
  void ClearFrameCount() { m_frame_count = 0; }

 private:
  int32_t m_type;
  int32_t m_frame_count = 0;
  // Kept for the saved record only: the scene table owns every scene for the program's
  // life, so a pop never deletes one.
  bool m_delete_when_popped;
  bool m_loaded = false;
  std::array<uint8_t, kMaxArguments> m_arguments{};
};

// Whether the program is closing (a stop signal, the window's close): every modal loop then
// ends at once with its cancel answer, so a scene that runs its menus in a loop opens none
// again and leaves the frame to the close.
bool IsProgramClosing();
