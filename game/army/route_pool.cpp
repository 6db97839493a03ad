// CRoutePool and CRoute: pooled route lists and their saved form.
#include "game/army/route_pool.h"

#include "game/army/route_search.h"
#include "game/save/archive.h"
#include "game/world/map/map_graph.h"
#include "lib/owinsys/system/process_log.h"

#include <algorithm>
#include <bit>
#include <utility>

// Negative sizes count as zero. Any earlier content is overwritten, and ResetAll then builds the
// free lists for the new sizes.
void CRoutePool::Allocate(std::int32_t cells, std::int32_t routeIds) {
  cells_.assign(static_cast<std::size_t>(std::max(cells, 0)), Cell{});
  routes_.assign(static_cast<std::size_t>(std::max(routeIds, 0)), RouteCells{});
  ResetAll();
}

void CRoutePool::Free() {
  cells_.clear();
  cells_.shrink_to_fit();
  routes_.clear();
  routes_.shrink_to_fit();
  freeIds_.clear();
  freeIdCount_ = 0;
  // CRoute stores the generation along with its id, so an id taken before this point can be told
  // from an equal one taken later.
  ++generation_;
  freeCell_ = -1;
  freeCellCount_ = 0;
}

// Returns every cell and id to the pool at once, without visiting the routes that held them; the
// new generation marks their ids as old. The free cells form a chain through next: with 3 cells
// the links are 1, 2, -1 and the head is 0.
void CRoutePool::ResetAll() {
  const auto cellCount = static_cast<std::int32_t>(cells_.size());
  for (std::int32_t i = 0; i < cellCount; ++i) {
    cells_[Idx(i)] = Cell{nullptr, i + 1 < cellCount ? i + 1 : -1, -1};
  }
  freeCell_ = cellCount > 0 ? 0 : -1;
  freeCellCount_ = cellCount;
  std::fill(routes_.begin(), routes_.end(), RouteCells{});
  ++generation_;
  // One bit per id, set while it is free, rounded up to whole words: 70 ids need (70 + 63) / 64 =
  // 2 words. Only bits of existing ids are set, so TakeId cannot return one beyond routes_.
  freeIds_.assign((routes_.size() + 63) / 64, 0);
  for (std::size_t id = 0; id < routes_.size(); ++id)
    freeIds_[id / 64] |= std::uint64_t{1} << (id % 64);
  freeIdCount_ = static_cast<std::int32_t>(routes_.size());
  exhaustionLogged_ = false;
}

// The caller must pass an id that is in range and free. For a taken id the bit would not change,
// yet the count would still drop.
void CRoutePool::MarkTaken(std::int32_t id) {
  freeIds_[Idx(id) / 64] &= ~(std::uint64_t{1} << (Idx(id) % 64));
  --freeIdCount_;
  routes_[Idx(id)] = RouteCells{};
}

// Hands out the lowest free id, so the same sequence of takes and releases gives the same ids. If
// word 0 is empty and the lowest set bit of word 1 is bit 3, the id is 64 + 3 = 67.
std::int32_t CRoutePool::TakeId() {
  for (std::size_t word = 0; word < freeIds_.size(); ++word) {
    if (freeIds_[word] == 0) continue;
    const auto id = static_cast<std::int32_t>(word * 64 + std::countr_zero(freeIds_[word]));
    MarkTaken(id);
    return id;
  }
  // Logged once until the next ResetAll, since a full pool may be asked again and again.
  if (!exhaustionLogged_ && Exists()) {
    exhaustionLogged_ = true;
    CProcessLog::Instance().Printf("route pool: no route id left (%d in use)",
                                   static_cast<int>(routes_.size()));
  }
  return kNone;
}

bool CRoutePool::TakeId(std::int32_t id) {
  if (id < 0 || id >= static_cast<std::int32_t>(routes_.size()) || !IsFree(id)) return false;
  MarkTaken(id);
  return true;
}

// Empties the route but leaves its id taken; ReleaseId is what gives up the id as well.
void CRoutePool::ClearRoute(std::int32_t id) {
  if (!Valid(id)) return;
  RouteCells& route = routes_[Idx(id)];
  for (std::int32_t cell = route.first; cell >= 0;) {
    // Must be read before the cell is overwritten, because its next link then points into the free
    // chain instead of along the route.
    const std::int32_t next = cells_[Idx(cell)].next;
    cells_[Idx(cell)] = Cell{nullptr, freeCell_, -1};
    freeCell_ = cell;
    ++freeCellCount_;
    cell = next;
  }
  route = RouteCells{};
}

void CRoutePool::ReleaseId(std::int32_t id) {
  if (!Valid(id)) return;
  // The cells have to go back while the route still lists them; MarkTaken later blanks the entry
  // and would lose them.
  ClearRoute(id);
  freeIds_[Idx(id) / 64] |= std::uint64_t{1} << (Idx(id) % 64);
  ++freeIdCount_;
}

void* CRoutePool::First(std::int32_t id) const {
  return Valid(id) && routes_[Idx(id)].first >= 0 ? cells_[Idx(routes_[Idx(id)].first)].element
                                                  : nullptr;
}

void* CRoutePool::Last(std::int32_t id) const {
  return Valid(id) && routes_[Idx(id)].last >= 0 ? cells_[Idx(routes_[Idx(id)].last)].element
                                                 : nullptr;
}

// A count of at least 2 guarantees that the first cell exists and has a successor, so neither
// index needs its own test.
void* CRoutePool::Second(std::int32_t id) const {
  if (!Valid(id) || routes_[Idx(id)].count < 2) return nullptr;
  return cells_[Idx(cells_[Idx(routes_[Idx(id)].first)].next)].element;
}

// Pops the head of the free chain, which is the cell returned most recently. With none left it
// gives -1 and changes nothing.
std::int32_t CRoutePool::TakeCell(void* element) {
  if (freeCell_ < 0) return -1;
  const std::int32_t cell = freeCell_;
  freeCell_ = cells_[Idx(cell)].next;
  --freeCellCount_;
  cells_[Idx(cell)] = Cell{element, -1, -1};
  return cell;
}

// A negative after means the front; otherwise it must be a cell of this same route, which is not
// checked. Null elements are refused because First, Last and Second use null for "nothing there".
// On any failure the route stays as it was.
std::int32_t CRoutePool::InsertAfter(std::int32_t id, std::int32_t after, void* element) {
  if (!Valid(id) || element == nullptr) return -1;
  const std::int32_t cell = TakeCell(element);
  if (cell < 0) return -1;
  RouteCells& route = routes_[Idx(id)];
  // The successor is read before any link changes. Inserting cell 2 after cell 5 in 5, 8 gives 5,
  // 2, 8; with no successor the new cell becomes last, and in an empty route it becomes both first
  // and last.
  const std::int32_t next = after >= 0 ? cells_[Idx(after)].next : route.first;
  cells_[Idx(cell)].previous = after;
  cells_[Idx(cell)].next = next;
  if (after >= 0)
    cells_[Idx(after)].next = cell;
  else
    route.first = cell;
  if (next >= 0)
    cells_[Idx(next)].previous = cell;
  else
    route.last = cell;
  ++route.count;
  return cell;
}

// Validity is tested here too, because the last cell is read from routes_ before InsertAfter can
// check the id. In an empty route last is negative, which makes this an insertion at the front.
bool CRoutePool::PushBack(std::int32_t id, void* element) {
  return Valid(id) && InsertAfter(id, routes_[Idx(id)].last, element) >= 0;
}

bool CRoutePool::PushFront(std::int32_t id, void* element) {
  return InsertAfter(id, -1, element) >= 0;
}

void CRoutePool::RemoveLast(std::int32_t id) {
  if (!Valid(id) || routes_[Idx(id)].last < 0) return;
  RouteCells& route = routes_[Idx(id)];
  const std::int32_t cell = route.last;
  route.last = cells_[Idx(cell)].previous;
  // Removing the only element leaves no previous cell, so first must be cleared as well or it
  // would point at a freed cell. RemoveFirst does the same with last.
  if (route.last >= 0)
    cells_[Idx(route.last)].next = -1;
  else
    route.first = -1;
  --route.count;
  cells_[Idx(cell)] = Cell{nullptr, freeCell_, -1};
  freeCell_ = cell;
  ++freeCellCount_;
}

void CRoutePool::RemoveFirst(std::int32_t id) {
  if (!Valid(id) || routes_[Idx(id)].first < 0) return;
  RouteCells& route = routes_[Idx(id)];
  const std::int32_t cell = route.first;
  route.first = cells_[Idx(cell)].next;
  if (route.first >= 0)
    cells_[Idx(route.first)].previous = -1;
  else
    route.last = -1;
  --route.count;
  cells_[Idx(cell)] = Cell{nullptr, freeCell_, -1};
  freeCell_ = cell;
  ++freeCellCount_;
}

CRoutePool& GetRoadRoutePool() {
  static CRoutePool pool;
  return pool;
}

// ---- CRoute ---------------------------------------------------------------------------------

bool CRoute::EnsureId() {
  if (GetId() < 0) {
    id_ = pool_->TakeId();
    generation_ = pool_->Generation();
  }
  return id_ >= 0;
}

// Takes exactly the wanted id or, failing that, the lowest free one; closeness plays no part. The
// own id is released first, so a route may get back the id it already holds.
bool CRoute::TakeIdNear(std::int32_t wanted) {
  Release();
  if (pool_->TakeId(wanted)) {
    id_ = wanted;
    generation_ = pool_->Generation();
    return true;
  }
  return EnsureId();
}

std::int32_t CRoute::Release() {
  const std::int32_t id = GetId();
  if (id >= 0) pool_->ReleaseId(id);
  id_ = -1;
  return id;
}

// The source is left with -1, so two routes never own one id. The generation moves along with the
// id it belongs to.
CRoute::CRoute(CRoute&& other) noexcept
    : pool_(other.pool_), id_(std::exchange(other.id_, -1)), generation_(other.generation_) {}

CRoute& CRoute::operator=(CRoute&& other) noexcept {
  if (this != &other) {
    // Must come before pool_ is replaced, since the old id belongs to the old pool.
    Release();
    pool_ = other.pool_;
    id_ = std::exchange(other.id_, -1);
    generation_ = other.generation_;
  }
  return *this;
}

void CRoute::Clear() { pool_->ClearRoute(GetId()); }

// Appends to what is already there and does nothing without an id; Assign is the version that
// replaces. Copying a route to itself is refused because the loop would keep lengthening the list
// it walks.
void CRoute::CopyFrom(const CRoute& other) {
  if (GetId() < 0 || &other == this) return;
  for (std::int32_t cell = other.pool_->FirstCell(other.GetId()); cell >= 0;
       cell = other.pool_->NextCell(cell)) {
    Append(other.pool_->CellElement(cell));
  }
}

void CRoute::Assign(const CRoute& other) {
  if (&other == this) return;
  Clear();
  // Copying needs an id, so one is taken even when the other route is empty. If the pool has none
  // left, this route simply stays empty.
  if (!EnsureId()) return;
  CopyFrom(other);
}

std::vector<void*> CRoute::RawElements() const {
  std::vector<void*> out;
  for (std::int32_t cell = pool_->FirstCell(GetId()); cell >= 0; cell = pool_->NextCell(cell)) {
    out.push_back(pool_->CellElement(cell));
  }
  return out;
}

std::vector<CMapGraphElement*> CRoute::Elements() const {
  std::vector<CMapGraphElement*> out;
  out.reserve(static_cast<std::size_t>(Length()));
  for (std::int32_t cell = pool_->FirstCell(GetId()); cell >= 0; cell = pool_->NextCell(cell)) {
    out.push_back(static_cast<CMapGraphElement*>(pool_->CellElement(cell)));
  }
  return out;
}

namespace {
// The most elements a saved route carries.
constexpr std::int32_t kSavedRouteElements = 128;
// Vertex hops kept at link level after a route is saved or loaded.
constexpr std::int32_t kSavedRouteHops = 3;
// Rounds of save and load a route is taken through to reach its saved form: one unless a
// road the route took is not the one its expansion finds between its vertices (then the
// second round is stable).
constexpr std::int32_t kSavedFormRounds = 3;

// The element ids a save writes for the elements: expanded to link level between their own
// first and last element, at most kSavedRouteElements.
std::vector<std::int32_t> SavedIdsOf(const std::vector<CMapGraphElement*>& live) {
  // Stays empty for an empty route. When the expansion gives no result or an empty one, the live
  // elements are saved as they are.
  std::optional<std::vector<CMapGraphElement*>> expanded;
  if (!live.empty()) expanded = ExpandRouteElements(live, live.front(), live.back());
  const std::vector<CMapGraphElement*>& source =
      expanded.has_value() && !expanded->empty() ? *expanded : live;
  const CMapGraph& graph = CMapGraph::GetInstance();
  std::vector<std::int32_t> ids;
  // A longer route is cut at its far end: of 200 elements the first 128 are saved.
  const std::size_t count = std::min(source.size(), static_cast<std::size_t>(kSavedRouteElements));
  ids.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // An element the graph does not know is written as kNoElementId instead of being skipped, so
    // the ids keep their positions.
    const std::int32_t index = graph.GetNodeIndex(source[i]);
    ids.push_back(index < 0 ? CMapGraph::kNoElementId : index);
  }
  return ids;
}

// The elements a load reads back from the saved ids: compacted to kSavedRouteHops.
std::vector<CMapGraphElement*> LoadedElementsOf(const std::vector<std::int32_t>& ids) {
  const CMapGraph& graph = CMapGraph::GetInstance();
  // Ids that yield no element are left out before compacting, so the hops are counted over real
  // elements only.
  std::vector<CMapGraphElement*> elements;
  elements.reserve(ids.size());
  for (const std::int32_t id : ids)
    if (CMapGraphElement* e = graph.GetElementById(id)) elements.push_back(e);
  return CompactRouteElements(elements, kSavedRouteHops);
}
}  // namespace

std::vector<std::int32_t> CRoute::SavedElementIds() const { return SavedIdsOf(Elements()); }

void CRoute::ReadSavedElements(const std::vector<std::int32_t>& ids) {
  Clear();
  for (CMapGraphElement* e : LoadedElementsOf(ids)) Append(e);
}

// Repeats the trip through save and load until a round changes nothing, at most kSavedFormRounds
// times. If the first round alters the route and the second returns the same list, the loop ends
// there.
std::vector<CMapGraphElement*> CRoute::SavedForm() const {
  std::vector<CMapGraphElement*> form = Elements();
  for (std::int32_t round = 0; round < kSavedFormRounds; ++round) {
    std::vector<CMapGraphElement*> loaded = LoadedElementsOf(SavedIdsOf(form));
    if (loaded == form) break;
    form = std::move(loaded);
  }
  return form;
}

bool CRoute::IsInSavedForm() const { return !pool_->Exists() || SavedForm() == Elements(); }

void CRoute::TakeSavedForm() {
  if (!pool_->Exists() || IsEmpty()) return;
  // Worked out before Clear, because SavedForm reads the live cells. Clear keeps the id, so the
  // route is refilled under the same one.
  const std::vector<CMapGraphElement*> form = SavedForm();
  Clear();
  for (CMapGraphElement* e : form) Append(e);
}

bool CRoute::Serialize(CArchive& archive) {
  // Without a pool two zeros go through the archive in the places of id and count, so the record
  // begins with the same two fields.
  if (!pool_->Exists()) {
    std::int32_t zero = 0;
    archive.Transfer(zero);
    zero = 0;
    archive.Transfer(zero);
    return archive.GetErrorCount() == 0;
  }
  std::int32_t savedId = GetId();
  archive.Transfer(savedId);
  if (!archive.IsLoading()) {
    std::vector<std::int32_t> ids = SavedElementIds();
    auto count = static_cast<std::int32_t>(ids.size());
    archive.Transfer(count);
    for (std::int32_t& id : ids) archive.Transfer(id);
    return archive.GetErrorCount() == 0;
  }
  // The current id and cells are given up before the count is read, so a failed load leaves the
  // route without an id instead of with its old path.
  Release();
  std::int32_t count = 0;
  archive.Transfer(count);
  if (archive.GetErrorCount() != 0) return false;
  // Checked before the vector is sized from the count. Each id takes 4 bytes, so a count of 10
  // needs at least 40 bytes left in the archive.
  if (count < 0 || count > kSavedRouteElements ||
      static_cast<std::int64_t>(count) * 4 > archive.GetRemaining()) {
    archive.CountError();
    return false;
  }
  // The route takes back the id it held, so that the loaded game saves it alike and hands
  // out the same ids from then on; an empty route that held an id holds one again (it can
  // be appended to, as in the saving game).
  if (savedId < 0) {
    // A saved id below zero with no elements means the route held none, so none is taken. If
    // elements follow, any free id will do.
    if (count == 0) return true;
    EnsureId();
  } else {
    TakeIdNear(savedId);
  }
  if (count == 0) return true;
  std::vector<std::int32_t> ids(static_cast<std::size_t>(count));
  for (std::int32_t& id : ids) archive.Transfer(id);
  ReadSavedElements(ids);
  return archive.GetErrorCount() == 0;
}
