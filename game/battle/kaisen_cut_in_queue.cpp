// The battle cut-in queue.
#include "game/battle/kaisen_cut_in_queue.h"

#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"

#include <algorithm>
#include <cstring>

// Holds battle moments in a fixed pool of entries and shows them one at a time, oldest first. The
// pushes all go through Push, which fills a node from the free list, and PlayFront works on a copy
// of the head, runs its dialog and unlinks the node only at the end. Init has to succeed before a
// push can find a free node, and Clear empties the queue between battles without giving the memory
// back. Blocks, officers and records are kept as plain pointers, so they must stay alive until
// their entry has been shown or dropped.
bool CKaisenCutInQueue::Init(obgl::IMemoryAllocator* allocator) {
  if (entries_.Init(kKaisenCutInEntries, allocator) == 0) return false;
  // Each entry is taken once to mark it empty, then all go back to the free list.
  for (std::uint32_t i = 0; i < kKaisenCutInEntries; ++i)
    entries_.Take(true)->payload =
        KaisenCutInEntry{KaisenCutInKind::kEmpty, nullptr, nullptr, nullptr, {}};
  entries_.Clear();
  return true;
}

void CKaisenCutInQueue::Release() { entries_.Release(); }

// A null record counts as category 0 and so falls into the third set: category 1 gives 0, 2 gives
// 1, and 0 or 7 gives 2.
std::int32_t KaisenCutInVoiceSet(const KaisenCutInRecord* record) {
  const std::int32_t category = record != nullptr ? record->category : 0;
  return category == 1 ? 0 : category == 2 ? 1 : 2;
}

bool CKaisenCutInQueue::Push(KaisenCutInKind kind, CKaisenSubUnit* block,
                             const KaisenCutInRecord* record, const char* text, CBushou* officer) {
  auto* node = entries_.Take(true);
  if (node == nullptr) return false;
  KaisenCutInEntry& entry = node->payload;
  // Nodes are reused, so the whole entry is overwritten. This also zeroes the text, and the copy
  // below relies on that for its terminator: a 200-character text copies 127 bytes and leaves the
  // last byte zero.
  entry = KaisenCutInEntry{kind, block, record, officer, {}};
  // Officer events pass no officer, so theirs comes from the block here; with neither given it
  // stays null.
  if (entry.officer == nullptr && block != nullptr) entry.officer = block->officer;
  if (text != nullptr)
    std::memcpy(entry.text.data(), text, std::min(std::strlen(text), kKaisenCutInTextBytes - 1));
  return true;
}

bool CKaisenCutInQueue::PushOfficerEvent(CKaisenSubUnit* block, const KaisenCutInRecord* record) {
  return Push(KaisenCutInKind::kOfficerEvent, block, record, nullptr, nullptr);
}

bool CKaisenCutInQueue::PushMessage(CKaisenSubUnit* block, const char* text, CBushou* officer) {
  return Push(KaisenCutInKind::kMessage, block, nullptr, text, officer);
}

bool CKaisenCutInQueue::PushMessageLifted(CKaisenSubUnit* block, const char* text,
                                          CBushou* officer) {
  return Push(KaisenCutInKind::kLifted, block, nullptr, text, officer);
}

bool CKaisenCutInQueue::PeekFront(KaisenCutInEntry& out) const {
  const auto* front = entries_.Head();
  if (front == nullptr) return false;
  out = front->payload;
  return true;
}

void CKaisenCutInQueue::DropFront() { entries_.Unlink(entries_.Head()); }

namespace {

// A unit standing in a structure is out of the enemy's sight (flag 0x20); a lifted message
// shows it outside while its dialog runs.
constexpr std::uint32_t kCutInStructureFlag = kUnitConcealed;

WorldPoint CutInWorldPoint(const CKaisenSubUnit* block) {
  const Vector4 at = block->GetWorldPosition();
  return {at.x, at.y, at.z, 1.0f};
}

}  // namespace

void CKaisenCutInQueue::PlayFront(BattleViewHandle camera) {
  KaisenCutInEntry entry{};
  if (!PeekFront(entry)) return;
  ISimBattleView& view = GetSimBattleView();
  view.ClearNumberPopups();
  // The dialog opens over the camera's view of the moment, and the camera glides back to it
  // once the dialog has closed.
  const ISimBattleView::SceneCameraState before =
      view.CopySceneCameraState(ISimBattleView::SceneCamera::kBattle);
  const auto returnCamera = [&view, &before] {
    view.MoveSceneCamera(ISimBattleView::SceneCamera::kBattle, before.target,
                         kKaisenCutInCameraReturnMs, before.distance);
  };
  const auto kind = static_cast<std::int32_t>(entry.kind);
  if (entry.kind == KaisenCutInKind::kOfficerEvent) {
    const std::uint8_t mode =
        entry.block != nullptr ? view.SetBlockDisplayMode(entry.block, kKaisenCutInDisplayMode) : 0;
    // The voice is placed at the block's position, so an event without a block plays none.
    if (entry.block != nullptr)
      view.PlayCutInVoice(entry.officer, KaisenCutInVoiceSet(entry.record),
                          CutInWorldPoint(entry.block));
    view.RunCutInDialog(kind, entry.block, entry.officer, entry.text.data(), camera);
    returnCamera();
    if (entry.block != nullptr) view.SetBlockDisplayMode(entry.block, mode);
    view.PlaySoundAtListener(kKaisenCutInEndSound);
  } else {
    CKaisenButai* unit = entry.block != nullptr ? entry.block->unit : nullptr;
    const bool lift = entry.kind == KaisenCutInKind::kLifted && unit != nullptr;
    // Remembers whether the flag was set before the dialog. For a unit standing in the open this
    // is 0, and putting it back afterwards sets nothing.
    const std::uint32_t standing = lift ? unit->flags & kCutInStructureFlag : 0;
    if (lift) unit->flags &= ~kCutInStructureFlag;
    view.RunCutInDialog(kind, entry.block, entry.officer, entry.text.data(), camera);
    returnCamera();
    if (lift) unit->flags |= standing;
  }
  // The entry stays at the head while its dialog runs, so QueuedCount still includes it until
  // here.
  DropFront();
}

CKaisenCutInQueue& GetCutInQueue() {
  static CKaisenCutInQueue queue;
  return queue;
}
