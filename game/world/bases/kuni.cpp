// CKuni: a province, its links to other provinces and its conditions.
#include "game/world/bases/kuni.h"

#include "game/resource/text_encoding.h"
#include "game/resource/wrap_text.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/record_names.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"
#include "game/world/world.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <algorithm>
#include <cstring>

namespace {

// Wrapping width and text size of the wrapped province name.
constexpr std::int32_t kKuniNameWrapWidth = 75;
constexpr std::int32_t kKuniNameTextSize = 13;

}  // namespace

namespace {

// A province's flags (its snow among them) decide what marches on its roads cost.
void NoteKuniFlagsChanged() {
  // The constructor gets here through Reset, so a province can be made while there is no world to
  // notify.
  if (CWorld* world = GetWorld()) world->NoteRoadNetworkChanged();
}

}  // namespace

const char* CKuni::GetName() const { return FieldText(name); }

// Clears this province's side only; links that other provinces hold to it stay in their lists.
void CKuni::Reset() {
  NoteKuniFlagsChanged();
  adjacency_.clear();
  flags_.assign(kFlagCount, false);
  bases_.clear();
  region_ = nullptr;
  closed_ = 0;
  std::memset(name, 0, sizeof name);
  condition_ = kNoCondition;
  neighbours_.clear();
  nodes_.clear();
  distances_.clear();
  eventFlagA_ = 0;
  eventFlagB_ = 0;
  std::memset(spareBytes_, 0, sizeof spareBytes_);
}

std::int32_t CKuni::GetIndex() const { return RecordIdOf(this); }

void CKuni::SetName(const char* text) {
  std::memset(name, 0, sizeof name);
  // Copies at most 14 bytes, so the last of the 15 stays zero from the memset and ends the text
  // even when a longer name is cut.
  if (text != nullptr) std::strncpy(name, text, sizeof name - 1);
}

const char* CKuni::GetWrappedName() const {
  return WrapTextToScratch(GetName(), kKuniNameWrapWidth, kKuniNameTextSize);
}

const char* CKuni::GetFormattedName() const {
  return CopyWithoutMacrons(GetScratchText(), GetName());
}

GameList<CKyoten*>::iterator CKuni::FindBase(const CKyoten* base) {
  // Gives the list's end iterator when the base is not in the province, so compare before
  // dereferencing or erasing.
  return std::find(bases_.begin(), bases_.end(), base);
}

CKyoten* CKuni::GetMainCastle() const {
  for (CKyoten* base : bases_) {
    if (base != nullptr && base->IsHonjou()) return base;
  }
  return nullptr;
}

CSeiryoku* CKuni::GetMainCastleClan() const {
  const CKyoten* castle = GetMainCastle();
  return castle != nullptr ? castle->GetSeiryoku() : nullptr;
}

CGundan* CKuni::GetMainCastleCorps() const {
  const CKyoten* castle = GetMainCastle();
  return castle != nullptr ? castle->GetGundan() : nullptr;
}

std::int32_t CKuni::GetDistance(const CKuni* other) const {
  // Tested before the lookup, so the answer is 0 even while the distance map is empty.
  if (other == this) return 0;
  const auto it = distances_.find(other);
  // kNoDistance is the largest 32-bit value; adding anything positive to it overflows, so compare
  // first.
  return it != distances_.end() ? it->second : kNoDistance;
}

void CKuni::RebuildDistances(std::int32_t option) {
  distances_.clear();
  IMapRouteSearch* search = GetMapRouteSearch();
  if (search == nullptr) return;
  std::vector<AdjacencyEntry> routeDistances;
  search->ListProvinceDistances(this, routeDistances, option);
  // emplace keeps the first distance if a province is listed twice.
  for (const auto& [kuni, distance] : routeDistances) distances_.emplace(kuni, distance);
}

bool CKuni::GetFlag(std::int32_t i) const {
  // Both bounds matter because a loaded vector can be shorter or longer than kFlagCount.
  return i >= 0 && static_cast<std::size_t>(i) < flags_.size() && i < kFlagCount &&
         flags_[static_cast<std::size_t>(i)];
}

void CKuni::SetFlag(std::int32_t i, bool on) {
  if (i < 0 || i >= kFlagCount) return;
  // A loaded flag vector may be shorter than four.
  if (static_cast<std::size_t>(i) >= flags_.size()) flags_.resize(kFlagCount, false);
  // An unchanged flag returns early, so the road network is reported changed only for a real
  // change.
  if (flags_[static_cast<std::size_t>(i)] == on) return;
  flags_[static_cast<std::size_t>(i)] = on;
  NoteKuniFlagsChanged();
}

void CKuni::Unlink(const CKuni* other) {
  std::erase_if(adjacency_, [other](const AdjacencyEntry& e) { return e.first == other; });
  // The cast only matches the list's element type; the pointer is compared and the other province
  // is not modified.
  neighbours_.remove(const_cast<CKuni*>(other));
}

// Reads the base lists of the linked provinces, so those must be loaded before this runs.
void CKuni::Relink() {
  // Collect first: unlinking edits the vector being walked.
  std::vector<CKuni*> dropped;
  for (const AdjacencyEntry& entry : adjacency_) {
    // Null entries are collected too, and Unlink(nullptr) then erases them from this province.
    if (entry.first == nullptr || entry.first->GetMainCastle() == nullptr)
      dropped.push_back(entry.first);
  }
  for (CKuni* other : dropped) {
    if (other != nullptr) other->Unlink(this);
    Unlink(other);
  }
}

// The order of the transfers is the saved layout, shared by loading and saving. The distances are
// not part of it, so a loaded province needs RebuildDistances before GetDistance reflects its
// routes.
bool CKuni::Serialize(CArchive& archive) {
  TransferKuniIntVector(archive, adjacency_);
  TransferBitVector(archive, flags_);
  // Loading fills the flags without going through SetFlag, so the change is reported here.
  if (archive.IsLoading()) NoteKuniFlagsChanged();
  TransferKyotenRefList(archive, bases_);
  TransferChihouRef(archive, region_);
  archive.Transfer(closed_);
  TransferKuniList(archive, neighbours_);
  TransferMapNodeList(archive, nodes_);
  if (!archive.IsTyped()) archive.Transfer(condition_);
  archive.Transfer(eventFlagA_);
  archive.Transfer(eventFlagB_);
  TransferBytes(archive, spareBytes_);
  // The count belongs to the archive, so an error counted before this province also gives false.
  return archive.GetErrorCount() == 0;
}

bool CKuni::SerializeFixed(CArchive& archive) {
  TransferBytes(archive, name);
  return archive.GetErrorCount() == 0;
}
