// CGameScene: the scene base.
#include "game/scenes/game_scene.h"

#include <algorithm>

#include "game/save/archive.h"
#include "game/ui/core/ui_host.h"

// A scene entered with its loaded record goes on counting from the saved frame count.
void CGameScene::OnEnter() {
  // Keeps the state every scene shares: the frame count, the loaded mark and the argument bytes.
  // Serialize sets the mark, which lets the saved count survive the next entry, and OnLeave clears
  // both.
  if (!m_loaded) ClearFrameCount();
}

void CGameScene::OnLeave() {
  ClearFrameCount();
  m_loaded = false;
}

bool CGameScene::Serialize(CArchive& archive) {
  // A copy is transferred, so a record of another type cannot change this scene's own id.
  int32_t type = m_type;
  archive.Transfer(type);
  archive.Transfer(m_frame_count);
  uint8_t deleteWhenPopped = m_delete_when_popped ? 1 : 0;
  archive.Transfer(deleteWhenPopped);
  if (!archive.IsLoading()) return archive.IsHealthy();
  if (archive.IsHealthy() && type != m_type) archive.CountError();
  if (!archive.IsHealthy()) {
    // The transfer may already have overwritten the count, whereas the delete flag was read into a
    // local and is still unchanged.
    m_frame_count = 0;
    return false;
  }
  m_delete_when_popped = deleteWhenPopped != 0;
  m_loaded = true;
  return true;
}

void CGameScene::RunFrame() {
  Update();
  ++m_frame_count;
}

void CGameScene::SetArguments(std::span<const uint8_t> bytes) {
  m_arguments.fill(0);
  std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), m_arguments.size()),
              m_arguments.begin());
}

uint8_t CGameScene::GetArgument(int32_t index) const {
  return index >= 0 && index < kMaxArguments ? m_arguments[size_t(index)] : 0;
}

bool IsProgramClosing() { return GetUiHost().IsClosing(); }
