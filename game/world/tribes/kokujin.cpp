// CKokujin: a tribe.
#include "game/world/tribes/kokujin.h"

#include "game/core/param_table.h"
#include "game/resource/text_encoding.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten_sources.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"
#include "game/world/shared_record_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps a tribe's state on the map: its building and node, its head and owner, the clans' support
// entries and its soldiers. Map positions and boxes come from the building's model, and the values
// asked of the residents come from the head. The soldier maximum is computed on demand from the
// stored cap and the owner's clan effect, and SetSoldiers and AddSoldiers limit the count by it.
// Serialize runs one sequence for loading and saving, so the order of its steps is the file
// format.
constexpr std::int32_t kKokujinNoElement = 0xFFFF;
// The clan effect that raises a tribe's soldier maximum.
constexpr std::int32_t kKokujinSoldierEffect = 5;

// A map-graph element as its 4-byte index (vertices first, then links), 0xFFFF for none.
void TransferKokujinElement(CArchive& archive, CMapGraphElement*& element) {
  CMapGraph& graph = CMapGraph::GetInstance();
  std::int32_t id = kKokujinNoElement;
  if (!archive.IsLoading() && element != nullptr) {
    id = graph.GetNodeIndex(element);
    // An element the graph does not know is saved as none, not as a negative index.
    if (id < 0) id = kKokujinNoElement;
  }
  archive.Transfer(id);
  // Saving ends here, with the caller's pointer untouched.
  if (!archive.IsLoading()) return;
  element = nullptr;
  if (id < 0 || id == kKokujinNoElement) return;
  const auto vertices = static_cast<std::int64_t>(graph.NodeVertices().Size());
  const auto links = static_cast<std::int64_t>(graph.LinkVertices().Size());
  // With 100 vertices and 40 links, id 99 is the last vertex, 100 the first link and 139 the last
  // link; 140 leaves the element null.
  if (id < vertices) {
    element = graph.NodeVertices().Get(static_cast<std::uint32_t>(id));
  } else if (id < vertices + links) {
    element = graph.LinkVertices().Get(static_cast<std::uint32_t>(id - vertices));
  }
}

}  // namespace

CKokujin::CKokujin() { Reset(); }

CKokujin::~CKokujin() {
  nearbyBases_.clear();
  extraList_.clear();
  residents_.clear();
  units_.clear();
}

std::int32_t CKokujin::GetIndex() const { return RecordIdOf(this); }

const char* CKokujin::GetName() const { return ScratchPrintf("%s Tribe", name); }
const char* CKokujin::GetNameTwoLines() const { return ScratchPrintf("%s\nTribe", name); }
const char* CKokujin::GetPlainName() const { return ScratchPrintf("%s", name); }

const char* CKokujin::GetSortName() const { return CopyWithoutMacrons(GetScratchText(), name); }

CKuni* CKokujin::GetKuni() const { return GetObjectNodeKuni(node_); }

bool CKokujin::IsDisplayed() const {
  BuildingModelInfo model;
  // The model data is thrown away; only whether the map view has a model for the building counts.
  return building_ != nullptr && GetSimMapView().GetBuildingModel(building_, model);
}

bool CKokujin::GetWorldPosition(WorldPoint& out) const {
  BuildingModelInfo model;
  // On failure out keeps its old value, so the result must be checked before using it.
  if (building_ == nullptr || !GetSimMapView().GetBuildingModel(building_, model)) return false;
  out = model.position;
  return true;
}

bool CKokujin::GetModelBox(float (&box)[4]) const {
  BuildingModelInfo model;
  if (building_ == nullptr || !GetSimMapView().GetBuildingModel(building_, model)) return false;
  std::copy(std::begin(model.box), std::end(model.box), box);
  return true;
}

std::int32_t CKokujin::GetMaxResidentWorth() const {
  // Despite the name no residents are compared: the head's value is the answer, and 0 without a
  // head.
  return head_ != nullptr ? head_->GetChiryaku() : 0;
}

bool CKokujin::IsPlayerClan() const { return owner_ != nullptr && owner_->IsPlayer(); }

std::int32_t CKokujin::GetMaxResidentTousotsu() const {
  return head_ != nullptr ? head_->GetTousotsu() : 0;
}

std::int32_t CKokujin::GetMaxResidentBuyuu() const {
  return head_ != nullptr ? head_->GetBuyuu() : 0;
}

MapPoint CKokujin::GetPosition() const {
  return building_ != nullptr ? building_->GetMapPoint() : MapPoint{};
}

void CKokujin::Reset() {
  ResetMapObject();
  std::memset(name, 0, sizeof name);
  std::memset(profileText, 0, sizeof profileText);
  kind_ = -1;
  units_.clear();
  building_ = nullptr;
  node_ = nullptr;
  std::fill(std::begin(supports_), std::end(supports_), KokujinSupport{});
  head_ = nullptr;
  owner_ = nullptr;
  historicalHead_ = nullptr;
  auxShort_ = 0;
  soldierCap_ = 0;
  flags16_ = 0;
  std::fill(std::begin(topPoints_), std::end(topPoints_), std::int8_t{0});
  std::fill(std::begin(topClans_), std::end(topClans_), nullptr);
  mode_ = 0;
  homeProvince_ = 0;
  stayCountdown_ = 0;
  unitTarget_ = nullptr;
  stateFlags_ = 0;
  // SetLinkId refuses negative values, so it cannot bring back this unset state.
  linkId_ = -1;
  mapPoint_ = MapPoint{};
  const float box[4] = {-1.0f, -1.0f, -1.0f, 1.0f};
  SetDisplayBox(box);
  nearbyBases_.clear();
}

void CKokujin::SetName(const char* text) {
  std::memset(name, 0, sizeof name);
  // The copy stops one byte short of the field, so the zero in the last byte ends even a cut name.
  if (text != nullptr) std::strncpy(name, text, sizeof name - 1);
}

void CKokujin::ClearName() { std::memset(name, 0, sizeof name); }

bool CKokujin::Serialize(CArchive& archive) {
  TransferBytes(archive, name);
  TransferBytes(archive, profileText);
  archive.Transfer(kind_);
  TransferButaiList(archive, units_);
  TransferRecordRef(archive, building_);
  TransferKokujinElement(archive, node_);
  // The whole table is transferred, free entries included, so no count is stored.
  for (KokujinSupport& entry : supports_) {
    TransferSeiryokuRef(archive, entry.seiryoku);
    archive.Transfer(entry.rate);
    archive.Transfer(entry.points);
  }
  TransferBushouRef(archive, head_);
  TransferSeiryokuRef(archive, owner_);
  archive.Transfer(auxShort_);
  archive.Transfer(soldierCap_);
  TransferBushouRef(archive, historicalHead_);
  archive.Transfer(flags16_);
  archive.Transfer(topPoints_[0]);
  archive.Transfer(topPoints_[1]);
  TransferSeiryokuRef(archive, topClans_[0]);
  TransferSeiryokuRef(archive, topClans_[1]);
  archive.Transfer(stateFlags_);
  archive.Transfer(mode_);
  archive.Transfer(linkId_);
  archive.Transfer(homeProvince_);
  archive.Transfer(stayCountdown_);
  // An unset reinforcement target means the tribe's node, wherever the node moves later. The
  // file holds an element, so a save writes the node for it, and a load takes a target that
  // is the node as unset again: a loaded game then saves what the game it came from saves,
  // and saving never changes the record.
  CMapGraphElement* target = GetUnitTarget();
  // A local copy is passed, so unitTarget_ is only written on the next line. The comparison there
  // needs node_, which was read earlier in the sequence.
  TransferKokujinElement(archive, target);
  if (archive.IsLoading()) unitTarget_ = target != node_ ? target : nullptr;
  // The name and profile always end in a NUL, whatever the file holds.
  if (archive.IsLoading()) {
    name[sizeof name - 1] = '\0';
    profileText[sizeof profileText - 1] = '\0';
  }
  return SerializeMapObject(archive);
}

std::int32_t CKokujin::GetStatusTextId(std::int32_t large) const {
  // Kind 3 gives 28776 here and 29027 in the other form.
  if (large == 1) return 28773 + kind_;
  // Kinds 7 and 11 are exchanged against the plain run: 29024 + 11 is 29035, used for kind 7, and
  // 29024 + 7 is 29031, used for kind 11.
  if (kind_ == 7) return 29035;
  if (kind_ == 11) return 29031;
  return 29024 + kind_;
}

void CKokujin::SetLinkId(std::int32_t v) {
  // The range is tested before the value is narrowed; a value outside it leaves the old id in
  // place.
  if (v >= 0 && v <= kMaxLinkId) linkId_ = static_cast<std::int16_t>(v);
}

void CKokujin::SetMode(std::int32_t v) {
  if (v >= 0 && v <= kMaxMode) mode_ = static_cast<std::int8_t>(v);
}

void CKokujin::SetHomeProvince(std::int32_t v) {
  if (v >= 0 && v <= kMaxHomeProvince) homeProvince_ = static_cast<std::int8_t>(v);
}

void CKokujin::PlaceAtBuilding() {
  if (building_ == nullptr) return;
  mapPoint_ = building_->GetMapPoint();
  // Without a model the old box stays, although the map point has already been renewed.
  GetModelBox(displayBox_);
}

void CKokujin::SetDisplayBox(const float (&box)[4]) { std::copy(box, box + 4, displayBox_); }

bool CKokujin::SetStateBit(std::uint8_t mask, bool on) {
  const std::uint8_t before = stateFlags_;
  stateFlags_ = on ? stateFlags_ | mask : stateFlags_ & static_cast<std::uint8_t>(~mask);
  // Tells whether anything changed: setting mask 4 on flags 1 gives 5 and true, and doing it again
  // gives false.
  return before != stateFlags_;
}

// ---- support table --------------------------------------------------------------------------

KokujinSupport* CKokujin::FindSupport(const CSeiryoku* clan) {
  // Free entries hold a null clan, so without this test a null argument would match one of them.
  if (clan == nullptr) return nullptr;
  for (KokujinSupport& entry : supports_)
    if (entry.seiryoku == clan) return &entry;
  return nullptr;
}

const KokujinSupport* CKokujin::FindSupport(const CSeiryoku* clan) const {
  // The cast only shares the search above, which writes nothing.
  return const_cast<CKokujin*>(this)->FindSupport(clan);
}

KokujinSupport* CKokujin::FindFreeSupport() {
  for (KokujinSupport& entry : supports_)
    if (entry.seiryoku == nullptr) return &entry;
  return nullptr;
}

std::int32_t CKokujin::GetRate(const CSeiryoku* clan) const {
  const KokujinSupport* entry = FindSupport(clan);
  // A clan without an entry and a clan with a rate of 0 both give 0; FindSupport tells them apart.
  return entry != nullptr ? entry->rate : 0;
}

std::int32_t CKokujin::GetPoints(const CSeiryoku* clan) const {
  const KokujinSupport* entry = FindSupport(clan);
  return entry != nullptr ? entry->points : 0;
}

// A clan already in the table has its points replaced. A new clan takes the first free entry, and
// when none is left, or the clan is null, nothing is stored.
void CKokujin::SetPoints(CSeiryoku* clan, std::int32_t v) {
  if (KokujinSupport* entry = FindSupport(clan)) {
    entry->points = static_cast<std::uint16_t>(v);
  } else if (KokujinSupport* free = clan != nullptr ? FindFreeSupport() : nullptr) {
    free->seiryoku = clan;
    free->points = static_cast<std::uint16_t>(free->points + v);
  }
}

void CKokujin::SetRate(CSeiryoku* clan, std::int32_t v) {
  KokujinSupport* entry = FindSupport(clan);
  // A clan without an entry claims a free one; with a full table the rate is dropped. Null claims
  // nothing.
  if (entry == nullptr && clan != nullptr) {
    entry = FindFreeSupport();
    if (entry != nullptr) entry->seiryoku = clan;
  }
  if (entry != nullptr) entry->rate = static_cast<std::int8_t>(v);
}

// The other clans keep their rates. Null leaves the table alone and just removes the owner, and
// with a full table the owner changes although no rate is stored.
void CKokujin::GiveToClan(CSeiryoku* clan) {
  SetRate(clan, 100);
  owner_ = clan;
}

// ---- soldiers -------------------------------------------------------------------------------

std::int32_t CKokujin::CalcMaxSoldiers(CKokujin* tribe, bool raiseCap, bool withPolicies) {
  if (tribe == nullptr) return 0;
  // This comes before the calculation so that the result already includes the growth. It makes the
  // call change the tribe, so a plain query passes false.
  if (raiseCap) RaiseSoldierCap(tribe);
  // A percentage, which stays at 100 without a valid owner or without the sources.
  std::int32_t m = 100;
  IKyotenSources* sources = GetKyotenSources();
  if (IsValidRecord(tribe->owner_) && sources != nullptr) {
    const std::int32_t effect =
        sources->GetClanEffect(tribe->owner_, kKokujinSoldierEffect, withPolicies);
    if (effect != 0) m = 100 + effect;
  }
  // Multiplying first keeps the precision: a cap of 155 at 110 percent is 17050 / 100 = 170, the
  // fraction dropped.
  return m * tribe->soldierCap_ / 100;
}

// The cap grows only on days 1 to 10 of month 1, once 12 months have elapsed. No record is kept
// that it grew, so each call within those days adds another step.
void CKokujin::RaiseSoldierCap(CKokujin* tribe) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (tribe == nullptr || state == nullptr || state->ElapsedMonths < 12) return;
  const CGameDate& today = state->GetCurrentDate();
  if (today.month != 1 || today.day < 1 || today.day > 10) return;
  // With a cap of 950, a step of 100 and a limit of 1000 the result is 1000. A cap already above
  // the limit is brought down to it.
  tribe->soldierCap_ = static_cast<std::int16_t>(
      std::min(tribe->soldierCap_ + GetParam(ParamId::KOKUJIN_H07_HEISUU_JOUGEN_UP),
               GetParam(ParamId::KOKUJIN_H07_HEISUU_MAX)));
}

// The maximum as the soldier operations use it: without the cap growth and the policies,
// cut to 16 bits.
std::int32_t CKokujin::MaxSoldiers16() const {
  // Casting const away is harmless because raiseCap is false, and the tribe is written only when
  // it is true.
  return static_cast<std::int16_t>(CalcMaxSoldiers(const_cast<CKokujin*>(this), false, false));
}

// The number is cut to 16 bits, then limited by the maximum, then raised to at least 0. With a
// maximum of 800, 900 is stored as 800 and -5 as 0. The floor comes last so that even a negative
// maximum cannot give a negative count. The return value is the count after storing.
std::int32_t CKokujin::SetSoldiers(std::int32_t n) {
  const std::int32_t hi = MaxSoldiers16();
  StoreSoldiers(static_cast<std::int16_t>(
      std::max<std::int32_t>(std::min<std::int32_t>(static_cast<std::int16_t>(n), hi), 0)));
  return GetSoldiers();
}

// Only the floor applies: 300 minus 500 stores 0. The maximum is not consulted, so a count above
// it is not cut down beyond the amount subtracted.
std::int32_t CKokujin::SubtractSoldiers(std::int32_t n) {
  StoreSoldiers(
      std::max<std::int32_t>(static_cast<std::int16_t>(static_cast<std::int16_t>(GetSoldiers()) -
                                                       static_cast<std::int16_t>(n)),
                             0));
  return GetSoldiers();
}

// The sum goes through SetSoldiers and takes its limits: 700 plus 200 with a maximum of 800 stores
// 800. A count already above the maximum falls to it even when 0 is added, and a negative number
// subtracts.
std::int32_t CKokujin::AddSoldiers(std::int32_t n) {
  const std::int32_t sum = static_cast<std::int16_t>(static_cast<std::int16_t>(GetSoldiers()) +
                                                     static_cast<std::int16_t>(n));
  return SetSoldiers(sum);
}
