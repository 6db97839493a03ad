// The information panel host: modes, pick mask and priorities, the per-frame pick and the
// choice of pages.
#include "game/screens/view/info/info_panel_host.h"

#include <algorithm>
#include <cstdlib>

#include "game/army/butai.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/map/view/map_camera.h"
#include "game/screens/view/info/info_page_base.h"
#include "game/screens/view/info/info_page_garrison.h"
#include "game/screens/view/info/info_page_kukaku.h"
#include "game/screens/view/info/info_page_kukaku_kenchiku.h"
#include "game/ui/core/widget.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/map/hover_panels.h"
#include "game/ui/map/map_info_display.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/player_view.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_accessors.h"

namespace {

// The map's base panel open for the base tells its values; the base's card would lie over it.
bool IsBasePanelOpenFor(const CKyoten& base) {
  // The liveness test stands before the panel is read, so a missing manager or a closed panel
  // simply answers false.
  const hover_manager* hover = GetHoverManager();
  return hover != nullptr && hover->IsBasePanelLive() && hover->GetBasePanel()->GetBase() == &base;
}

namespace ih = info_host;
using Slot = InfoPageSlot;

// Update clears the subject of each page listed here, and SetVisible hides or shows them. A page
// left out would keep its old subject from frame to frame.
constexpr std::array<InfoPageSlot, CInfoPanelHost::kListedPageCount> kPageList = {
    Slot::kKyoten,         Slot::kKyotenOther, Slot::kKyotenNaisei, Slot::kGaikouKyoten,
    Slot::kGaikou,         Slot::kKyotenName,  Slot::kButai,        Slot::kKaisenButai,
    Slot::kKukakuKenchiku, Slot::kShisetsu,    Slot::kKokujin,      Slot::kChikujou,
    Slot::kKukaku,         Slot::kYousho,      Slot::kKaidou,       Slot::kGundanKankei,
    Slot::kGundan,         Slot::kKaishuu,     Slot::kKyotenBushou,
};
// Kept apart from the list above but cleared and hidden along with it. Base mode 10 fills them for
// a headquarters of the player.
constexpr std::array<InfoPageSlot, 2> kCards = {Slot::kKaoTarget, Slot::kKaoAssist};
// The pick mask by SetPickMask's kind 0..2.
constexpr std::array<std::uint32_t, 3> kPickMasks = {ih::kFullPickMask, 0x01, 0x03};
// This kind takes the district bit out of the current mask, whereas kinds 0 to 2 replace the whole
// mask.
constexpr std::int32_t kNoDistrictsMask = 3;

// The category's reference kind: the candidate must hold one of its kind to become current.
bool HoldsCategoryKind(std::int32_t category, const CEntityRef& ref) {
  // A category without a case answers false, so a new one can never become current until its kind
  // is added here.
  switch (category) {
    case ih::kUnitCategory:
      return ref.GetKind() == EntityKind::Butai;
    case ih::kFacilityCategory:
      return ref.GetKind() == EntityKind::ShisetsuObj;
    case ih::kDistrictPartCategory:
      return ref.GetKind() == EntityKind::KukakuPart || ref.GetKind() == EntityKind::DetachedKukaku;
    case ih::kDistrictCategory:
      return ref.GetKind() == EntityKind::Kukaku;
    case ih::kNetworkCategory:
      return ref.GetKind() == EntityKind::MapNetwork;
    case ih::kRoadCategory:
      return ref.GetKind() == EntityKind::Kaidou;
    default:
      return false;
  }
}

bool IsTribeSeat(const CShisetsuObj& facility) {
  return facility.GetCategory() == ih::kTribeSeatClass;
}

// A base's main building stands for its base: the base page shows for it.
CKyoten* BaseOfMainBuilding(const CShisetsuObj* facility) {
  // A tribe's seat is turned away even if it is of base kind; it has a page of its own in
  // ShowBuildingPages.
  if (!IsValidRecord(facility) || !facility->IsBaseKind() || IsTribeSeat(*facility)) return nullptr;
  CKyoten* base = facility->GetKyotenIfBaseKind();
  // The building must be the very one its base names as main. Any other building of the base gives
  // null and so doesn't open the base page.
  return base != nullptr && base->GetMainBuilding() == facility ? base : nullptr;
}

// The base's corps is the player's, active, with this base as its headquarters.
bool IsPlayerHeadquarters(const CKyoten& base) {
  const CGundan* corps = base.GetGundan();
  return IsValidRecord(corps) && corps->IsPlayerClan() && corps->IsActive() &&
         corps->GetHeadquarters() == &base;
}

}  // namespace

// True for the base where the clan's daimyou is now, so the answer moves with him. A base without
// a valid clan gives false.
bool IsClanLordsBase(const CKyoten& base) {
  const CSeiryoku* clan = base.GetSeiryoku();
  return IsValidRecord(clan) && clan->GetDaimyouLocation() == &base;
}

// Gives each priority entry its category number; SetPickPriority finds entries by that number and
// ChooseCurrent uses it as an index.
CInfoPanelHost::CInfoPanelHost() { ResetPickPriority(); }

const std::array<InfoPageSlot, CInfoPanelHost::kListedPageCount>& CInfoPanelHost::PageList() {
  return kPageList;
}

// Can be called again: a slot that already holds a page is skipped, and only empty ones are built.
// Each maker also receives the page table, which by then holds the pages of the earlier rows.
void CInfoPanelHost::BuildPages(widget* parent, std::span<const InfoPageRow> rows) {
  if (parent == nullptr) return;
  for (const InfoPageRow& row : rows) {
    // A reference into the table, so the assignment below fills the slot itself.
    CInfoPageBase*& page = pages_[std::size_t(row.slot)];
    if (page != nullptr || row.make == nullptr) continue;
    page = row.make(parent, pages_);
    if (page != nullptr) page->SetEnvironment(environment_);
  }
  if (CInfoPageBase* district = Page(Slot::kKukaku)) district->SetHidden(true);
}

// Clears the pointers without deleting the pages. BuildPages can then fill the slots anew.
void CInfoPanelHost::ForgetPages() { pages_.fill(nullptr); }

void CInfoPanelHost::SetPageEnvironment(const IInfoPageEnvironment* environment) {
  // Kept as well as passed on, so that pages built later get the same environment.
  environment_ = environment;
  for (CInfoPageBase* page : pages_)
    if (page != nullptr) page->SetEnvironment(environment);
}

void CInfoPanelHost::SetVisible(bool visible) {
  const std::int32_t flag = visible ? 1 : 0;
  // A repeated call with the same state does nothing, so it doesn't undo the hiding of single
  // pages done elsewhere.
  if (flag == visible_) return;
  visible_ = flag;
  // On hiding, the current reference and the candidates are dropped. Update does nothing while the
  // host is hidden, so they would otherwise stay as they were.
  if (!visible) {
    current_.Release();
    EmptyCandidates();
  }
  for (InfoPageSlot slot : kPageList)
    if (CInfoPageBase* page = Page(slot)) page->SetHidden(!visible);
  for (InfoPageSlot slot : kCards)
    if (CInfoPageBase* page = Page(slot)) page->SetHidden(!visible);
}

// Does nothing if the slot is empty or holds a page of another type.
void CInfoPanelHost::SetStratagemMode(bool on) {
  if (auto* garrison = dynamic_cast<CInfoPageKyotenBushou*>(Page(Slot::kKyotenBushou)))
    garrison->SetStratagemMode(on);
}

void CInfoPanelHost::SetMode(std::int32_t index, std::uint32_t value) {
  if (index < 0 || index >= ih::kModeCount) return;
  const std::size_t i = std::size_t(index);
  // A value above the mode's maximum becomes 0 and isn't cut to the maximum. The comparison with
  // the old mode comes after this, so an oversized value on a mode already at 0 doesn't cause a
  // new pick.
  const std::int32_t stored = value <= ih::kModeMaxima[i] ? std::int32_t(value) : 0;
  if (modes_[i] == stored) return;
  modes_[i] = stored;
  MarkDirty();
}

// An index out of range reads as 0, the same as a mode that is set to 0.
std::int32_t CInfoPanelHost::Mode(std::int32_t index) const {
  return index >= 0 && index < ih::kModeCount ? modes_[std::size_t(index)] : 0;
}

void CInfoPanelHost::SetPickMask(std::int32_t kind) {
  // Starts from the current mask, so an unknown kind changes nothing and returns below without
  // marking the host dirty.
  std::uint32_t mask = pickMask_;
  if (kind >= 0 && kind < std::int32_t(kPickMasks.size()))
    mask = kPickMasks[std::size_t(kind)];
  else if (kind == kNoDistrictsMask)
    mask &= ~ih::kPickDistricts;
  if (mask == pickMask_) return;
  pickMask_ = mask;
  MarkDirty();
}

// The list is sorted in place, so ties keep the order left by earlier calls, not the category
// order. Raising the third category to 5 puts it first, and setting it back to 0 leaves it first
// until ResetPickPriority. No new pick is needed, because ChooseCurrent reads the list on each
// normal update.
void CInfoPanelHost::SetPickPriority(std::int32_t category, std::int32_t priority) {
  if (category < 0 || category >= ih::kCategoryCount) return;
  for (InfoPickPriority& entry : priorities_)
    if (entry.category == category) entry.priority = priority;
  // A stable sort by falling priority: of equal priorities the earlier entry stays first.
  std::stable_sort(
      priorities_.begin(), priorities_.end(),
      [](const InfoPickPriority& a, const InfoPickPriority& b) { return a.priority > b.priority; });
}

// Rewrites every entry, so priorities set before are lost. The sort then puts units behind the
// rest, as long as kDemotedPriority is above 0.
void CInfoPanelHost::DemoteUnits() {
  for (std::int32_t i = 0; i < ih::kCategoryCount; ++i)
    priorities_[std::size_t(i)] = {i, i == ih::kUnitCategory ? 0 : ih::kDemotedPriority};
  std::stable_sort(
      priorities_.begin(), priorities_.end(),
      [](const InfoPickPriority& a, const InfoPickPriority& b) { return a.priority > b.priority; });
}

// With all priorities equal, the category numbers alone decide, the lowest first.
void CInfoPanelHost::ResetPickPriority() {
  for (std::int32_t i = 0; i < ih::kCategoryCount; ++i) priorities_[std::size_t(i)] = {i, 0};
}

void CInfoPanelHost::SetHold(bool on) {
  const std::int32_t flag = on ? 1 : 0;
  if (flag == hold_) return;
  hold_ = flag;
  MarkDirty();
}

// Stores the bare pointers without checking them; ShowDistrictPages reads them on later updates.
// They must stay valid until they are replaced.
void CInfoPanelHost::SetSubject(CKukaku* district, const void* record, CKyoten* base,
                                const void* value) {
  subjectDistrict_ = district;
  subjectRecord_ = record;
  subjectBase_ = base;
  subjectValue_ = value;
}

const CEntityRef& CInfoPanelHost::Candidate(std::int32_t category) const {
  // Static because the method returns a reference, which has to outlive the call for a category
  // out of range.
  static const CEntityRef kEmpty;
  return category >= 0 && category < ih::kCategoryCount ? candidates_[std::size_t(category)]
                                                        : kEmpty;
}

// Leaves current_ alone. A held host relies on this to keep its subject while the candidates are
// emptied.
void CInfoPanelHost::EmptyCandidates() {
  for (CEntityRef& candidate : candidates_) candidate.Release();
  battlePick_.Release();
}

IInfoPanelPicks& CInfoPanelHost::Picks() const {
  return picks_ != nullptr ? *picks_ : StageInfoPanelPicks();
}

// Runs once per frame: clears every page's subject, settles what is current, then hands that to
// the pages that fit the modes. A running battle takes its own path, and an active one that isn't
// running leaves all pages empty.
void CInfoPanelHost::Update(const CMapCameraController& camera, CPoint mouse) {
  if (visible_ == 0) return;
  // Clearing comes first, so a page that isn't chosen again in this frame loses its subject.
  for (InfoPageSlot slot : kPageList)
    if (CInfoPageBase* page = Page(slot)) page->SetSubject(nullptr);
  for (InfoPageSlot slot : kCards)
    if (CInfoPageBase* page = Page(slot)) page->SetSubject(nullptr);
  if (IsKaisenRunning()) {
    ShowBattlePages();
    return;
  }
  if (IsKaisenActive()) {
    current_.Release();
    return;
  }
  // While held, the cursor point follows the camera's target and current_ stays as it was, since
  // ChooseCurrent is skipped. The host is marked dirty on each held frame so that the first one
  // after release picks afresh.
  if (hold_ != 0) {
    const MapCameraState& state = camera.State();
    cursor_ = {float(state.target.x), float(state.target.y), float(state.target.z),
               float(state.distance)};
    EmptyCandidates();
    MarkDirty();
  } else {
    // The costly pick runs only when something has marked the host dirty. Otherwise the candidates
    // of the last pick are used again.
    if (dirty_ != 0) {
      dirty_ = 0;
      current_.Release();
      Pick(camera, mouse);
    }
    // Outside the dirty test, so a change of priorities takes effect without a new pick.
    ChooseCurrent();
  }
  redraw_ = 0;
  // The pick goes on (the start-up panels read the hovered object); only the pages wait.
  if (!CMapInfoDisplay::Get().IsHoverInfoOn()) return;
  ShowBasePage();
  // The kind alone isn't enough; the unit must also still be usable, or no page opens.
  if (current_.GetKind() == EntityKind::Butai && current_.GetUsableUnit() != nullptr)
    ShowPage(Slot::kButai, current_);
  ShowBuildingPages();
  ShowDistrictPages();
}

void CInfoPanelHost::ShowBattlePages() {
  // A base under the cursor shows its base page; otherwise the battle selection's unit.
  if (CMapObject* object = CKaisenScene::Get().PickHovered();
      object != nullptr && object->IsKyoten()) {
    // The base goes into current_ directly, not as its main building. CurrentBase accepts both
    // forms.
    current_.SetKyoten(static_cast<CKyoten*>(object));
    ShowBasePage();
    return;
  }
  // Released first, so nothing of the last selection is left in the reference before the selected
  // unit is set.
  battlePick_.Release();
  battlePick_.SetBattleUnit(GetSelectionController().GetSelectedUnit());
  current_ = battlePick_;
  if (!current_.IsEmpty()) ShowPage(Slot::kKaisenButai, current_);
}

// Fills one candidate per category and leaves the choice among them to ChooseCurrent.
void CInfoPanelHost::Pick(const CMapCameraController& camera, CPoint mouse) {
  // Emptied before the minimap test, so a pointer over the minimap leaves no candidate from the
  // map behind it.
  EmptyCandidates();
  if (pointerOverMiniMap_) return;
  IInfoPanelPicks& picks = Picks();
  // Off the ground (off the screen, or the sky) nothing lies on the map under the mouse: the
  // origin the cursor point falls back to is no place to look for nodes, roads or districts.
  const bool onGround = picks.CursorPoint(mouse, &cursor_);
  if (!onGround) cursor_ = {0.0f, 0.0f, 0.0f, 1.0f};
  CEntityRef& facility = candidates_[ih::kFacilityCategory];
  // Facilities are picked by the mouse position alone, so this works even when the cursor has no
  // ground point.
  if ((pickMask_ & ih::kPickFacilities) != 0) facility.SetShisetsuObj(picks.FacilityAt(mouse));
  if (onGround && (pickMask_ & ih::kPickNetwork) != 0)
    candidates_[ih::kNetworkCategory].SetMapNetworkElement(picks.NetworkElementNear(cursor_));
  if (onGround && (pickMask_ & ih::kPickRoads) != 0)
    candidates_[ih::kRoadCategory].SetKaidou(picks.RoadAt(cursor_));
  if (onGround && (pickMask_ & ih::kPickDistricts) != 0) {
    candidates_[ih::kDistrictPartCategory].SetDetachedKukaku(picks.DistrictPartAt(mouse, cursor_));
    // Whole districts are offered only below the zoom limit; their parts are offered at any zoom.
    if (camera.GetZoomLevel() < ih::kDistrictZoomLimit)
      candidates_[ih::kDistrictCategory].SetKukaku(picks.DistrictAt(mouse, cursor_));
  }
  CEntityRef& unit = candidates_[ih::kUnitCategory];
  // Runs whatever the pick mask says and comes last, so a base or tribe under the mouse replaces
  // the facility found above. Both are stored as their building, which lets them share the
  // facility category; any other object goes to the unit category.
  if (CMapObject* object = picks.MapObjectAt(mouse)) {
    if (object->IsKyoten()) {
      facility.SetShisetsuObj(static_cast<CKyoten*>(object)->GetMainBuilding());
    } else if (object->IsKokujin()) {
      facility.SetShisetsuObj(static_cast<CKokujin*>(object)->GetBuilding());
    } else {
      unit.SetMapObject(object);
    }
  }
  if (modes_[ih::kDistrictInfoMode] == 0)
    if (CInfoPageBase* district = Page(Slot::kKukaku)) district->SetHidden(true);
}

// Works out its own ground point, leaving cursor_ and the candidates untouched. Off the ground it
// gives null.
CMapGraphElement* CInfoPanelHost::NetworkElementAt(CPoint mouse) const {
  IInfoPanelPicks& picks = Picks();
  Vector4 point;
  return picks.CursorPoint(mouse, &point) ? picks.NetworkElementNear(point) : nullptr;
}

// Takes the first entry, by falling priority, whose candidate is filled and of the category's own
// kind. After a reset, a unit and a road under the mouse are tied, and the lower category number
// wins. If none fits, nothing is current.
void CInfoPanelHost::ChooseCurrent() {
  for (const InfoPickPriority& entry : priorities_) {
    const CEntityRef& candidate = candidates_[std::size_t(entry.category)];
    if (!candidate.IsEmpty() && HoldsCategoryKind(entry.category, candidate)) {
      current_ = candidate;
      return;
    }
  }
  current_.Release();
}

// Battles store a base directly, while the normal pick stores its main building, so both are
// tried.
CKyoten* CInfoPanelHost::CurrentBase() const {
  if (CKyoten* base = current_.GetKyotenRaw()) return base;
  return BaseOfMainBuilding(current_.GetShisetsuObjRaw());
}

void CInfoPanelHost::ShowPage(InfoPageSlot slot, const CEntityRef& subject) {
  if (CInfoPageBase* page = Page(slot)) page->SetSubject(&subject);
}

void CInfoPanelHost::ShowBasePage() {
  CKyoten* base = CurrentBase();
  if (!IsActiveMapObject(base) || IsBasePanelOpenFor(*base)) return;
  // The pages get a pointer to this local reference, so none may keep that pointer after the call.
  CEntityRef ref;
  ref.SetKyoten(base);
  const CSeiryoku* player = GetPlayerSeiryoku();
  const bool own = base->IsPlayerClan();
  const bool lords = IsClanLordsBase(*base);
  const bool hq = IsPlayerHeadquarters(*base);
  const InfoPageSlot ownOrForeign = own ? Slot::kKyoten : Slot::kKyotenOther;
  const auto show = [&](InfoPageSlot slot) { ShowPage(slot, ref); };
  switch (modes_[ih::kBaseMode]) {
    case 0:
      show(ownOrForeign);
      break;
    case 2:
      show(Slot::kKyotenNaisei);
      break;
    case 3:
      // Mode 3 opens the diplomacy page for a lord's base, the player's own included, and for
      // every base when there is no player clan. Other bases fall back to the usual page.
      show(player == nullptr || lords ? Slot::kGaikouKyoten : ownOrForeign);
      break;
    case 4:
      // The same test as in mode 3, but without a fallback: other bases show nothing.
      if (player == nullptr || lords) show(Slot::kGaikouKyoten);
      break;
    case 5:
      show(own ? Slot::kKyotenNaisei : Slot::kKyotenOther);
      break;
    case 6:
      show(Slot::kKyotenOther);
      break;
    case 7:
      show(Slot::kGaikou);
      break;
    case 9:
      show(Slot::kKyotenName);
      break;
    case 10:
      // The one mode here that fills three pages at once, the corps page and both cards.
      if (hq) {
        show(Slot::kGundanKankei);
        show(Slot::kKaoTarget);
        show(Slot::kKaoAssist);
      } else {
        show(ownOrForeign);
      }
      break;
    case 11:
    case 13:
      // The lord's test comes first, so a headquarters where the lord resides gets the diplomacy
      // page and not the corps page.
      if (player == nullptr || lords)
        show(Slot::kGaikouKyoten);
      else if (!own)
        show(Slot::kKyotenOther);
      else
        show(hq ? Slot::kGundanKankei : Slot::kKyoten);
      break;
    case 12: {
      const CGundan* corps = base->GetGundan();
      const bool valid = IsValidRecord(corps);
      // An active corps of the player decides first. After that a foreign base gets the foreign
      // page, and an own base still gets the corps page if its corps is valid and not run by the
      // computer, even when inactive. The valid flag guards each read of the corps.
      if (valid && corps->IsPlayerClan() && corps->IsActive())
        show(Slot::kGundan);
      else if (!own)
        show(Slot::kKyotenOther);
      else
        show(valid && !corps->IsComputerRun() ? Slot::kGundan : Slot::kKyoten);
      break;
    }
    case 14:
      show(own ? Slot::kKaishuu : Slot::kKyotenOther);
      break;
    case 15:
      show(own ? Slot::kKyoten : Slot::kKyotenBushou);
      break;
    default:  // modes 1 and 8 show no base page
      break;
  }
}

void CInfoPanelHost::ShowBuildingPages() {
  CShisetsuObj* facility = current_.GetShisetsuObjRaw();
  // A base's main building is left to ShowBasePage, so the two never open pages for the same
  // building.
  if (!IsValidRecord(facility) || BaseOfMainBuilding(facility) != nullptr) return;
  // The order matters: a building is sorted by the first group it fits, and if that group's mode
  // is off, no later group is tried.
  if (facility->IsKind56or57() || facility->IsKind53to55()) {
    if (modes_[ih::kSpecialBuildingMode] == 1) ShowPage(Slot::kShisetsu, current_);
  } else if (IsTribeSeat(*facility)) {
    if (modes_[ih::kTribeMode] == 1) ShowPage(Slot::kKokujin, current_);
  } else if (facility->IsBaseKind() && facility->IsLinkedToKyoten()) {
    if (modes_[ih::kCastleSiteMode] == 1) ShowPage(Slot::kChikujou, current_);
  }
}

void CInfoPanelHost::ShowDistrictPages() {
  auto* district = dynamic_cast<CInfoPageKukaku*>(Page(Slot::kKukaku));
  // The district page is driven only when the slot for the domestic base page is filled as well.
  if (district != nullptr && Page(Slot::kKyotenNaisei) != nullptr) {
    // Over a base the district page is emptied so that it gives way to the base's own page. The
    // construction page isn't touched in this case.
    if (BaseOfMainBuilding(current_.GetShisetsuObjRaw()) != nullptr) {
      district->ShowDistrict(nullptr, nullptr, nullptr, nullptr);
    } else if (modes_[ih::kDistrictInfoMode] == ih::kDistrictPageShown &&
               subjectDistrict_ != nullptr && subjectRecord_ != nullptr) {
      district->ShowDistrict(subjectDistrict_, subjectRecord_, subjectBase_, subjectValue_);
      ShowDistrictPage(subjectDistrict_);
    } else {
      district->ShowDistrict(nullptr, nullptr, nullptr, nullptr);
      ShowDistrictPage(nullptr);
    }
  }
  // Comes after the calls above, so a district part under the cursor has the last word on the
  // construction page. Construction mode is asked for only with a KukakuPart; a DetachedKukaku
  // opens the page in any mode.
  const EntityKind kind = current_.GetKind();
  if ((kind == EntityKind::KukakuPart && modes_[ih::kConstructionMode] == 1) ||
      kind == EntityKind::DetachedKukaku)
    ShowPage(Slot::kKukakuKenchiku, current_);
}

void CInfoPanelHost::ShowDistrictPage(CKukaku* district) {
  auto* page = dynamic_cast<CInfoPageKukakuKenchiku*>(Page(Slot::kKukakuKenchiku));
  if (page == nullptr) return;
  // Needs a district, the overlay switched on and a construction order on that district. If one is
  // missing, null is passed on, which also covers the call that only clears the page.
  const bool shown = district != nullptr && districtOverlayShown_ && HasKenchikuOrderOn(district);
  page->ShowForDistrict(shown ? district : nullptr);
}

// Reads the facility candidate and not current_, so the building is found even when another
// category won the pick. A null filter accepts any building.
CShisetsuObj* CInfoPanelHost::GetFacilityCandidate(FacilityFilter filter) const {
  CShisetsuObj* facility = candidates_[ih::kFacilityCategory].GetShisetsuObjRaw();
  return facility != nullptr && (filter == nullptr || filter(facility)) ? facility : nullptr;
}

CButai* CInfoPanelHost::GetUnitCandidate(UnitFilter) const { return nullptr; }

// Adds at most one base, the one whose building is the facility candidate; unlike CurrentBase it
// doesn't ask for the main building. The result is the size of the whole list, not the number
// added: a list of 2 returns 3 after a new base and 2 after one it already holds.
std::int32_t CInfoPanelHost::CollectBaseCandidates(std::vector<CKyoten*>& list,
                                                   BaseFilter filter) const {
  const CShisetsuObj* facility = candidates_[ih::kFacilityCategory].GetShisetsuObjRaw();
  CKyoten* base = facility != nullptr ? facility->GetKyotenIfBaseKind() : nullptr;
  // The activity test comes before the filter, so the filter is never called with an inactive
  // base.
  if (IsActiveMapObject(base) && std::find(list.begin(), list.end(), base) == list.end() &&
      (filter == nullptr || filter(base)))
    list.push_back(base);
  return std::int32_t(list.size());
}
