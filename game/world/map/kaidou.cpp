// CKaidou: a road.
#include "game/world/map/kaidou.h"

#include "game/save/archive.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"
#include "game/world/world.h"

// Does nothing while there is no world, so roads can be reset or loaded before one exists.
void CKaidou::NoteChanged() {
  if (CWorld* world = GetWorld()) world->NoteRoadNetworkChanged();
}

void CKaidou::Reset() {
  NoteChanged();
  ends[0] = ends[1] = nullptr;
  point_ = {};
  savedValue_ = 0;
  grade_ = 0;
  flags_ = 0;
  roadKind_ = 0;
}

std::int32_t CKaidou::GetIndex() const { return RecordIdOf(this); }

CMapGraphVertex* CKaidou::GetEndVertex(std::int32_t end) const {
  // The range test comes before the indexing, so any other end number gives null rather than a
  // read past the array.
  return end == 0 || end == 1 ? GetNodeNetworkVertex(ends[end]) : nullptr;
}

const char* CKaidou::GetEndName(std::int32_t end) const {
  const CMapNode* node = end == 0 || end == 1 ? ends[end] : nullptr;
  return node != nullptr ? node->GetName() : "";
}

void CKaidou::SetGrade(std::int32_t grade) {
  if (grade < 0 || grade > kMaxGrade) return;
  grade_ = grade;
  NoteChanged();
}

bool CKaidou::TouchesKind3or4Vertex() const {
  const CMapGraphVertex* first = GetEndVertex(0);
  const CMapGraphVertex* second = GetEndVertex(1);
  return first != nullptr && second != nullptr &&
         (IsElementKind3or4(first) || IsElementKind3or4(second));
}

// The order of the transfers is the saved layout, and loading and saving share it, so moving a
// line breaks existing saves.
bool CKaidou::Serialize(CArchive& archive) {
  archive.Transfer(point_.x);
  archive.Transfer(point_.y);
  TransferMapNodeRef(archive, ends[0]);
  TransferMapNodeRef(archive, ends[1]);
  archive.Transfer(savedValue_);
  archive.Transfer(grade_);
  archive.Transfer(flags_);
  archive.Transfer(roadKind_);
  // Loading fills the fields directly, past the setters that report changes, so the world is told
  // once here.
  if (archive.IsLoading()) NoteChanged();
  return archive.GetErrorCount() == 0;
}
