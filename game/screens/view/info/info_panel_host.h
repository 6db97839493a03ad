// CInfoPanelHost: decides every frame which object of the strategy map lies under the mouse
// and which information pages show for it. A plain member of every game view: the view
// builds its pages once, switches it on and off and runs its update every frame; the HUD and
// the command panels choose what it shows through eight display modes, a pick mask and a
// pick priority list.
//
// The pick finds a candidate per category (army unit, facility, free district part,
// district, network element, road); the first category of the priority list whose candidate
// holds an object becomes current, and the pages for it show (the page table of
// info_page_table.h says which pages exist). What lies under the mouse comes from an
// IInfoPanelPicks, the stage's by default.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "game/screens/view/info/info_page_table.h"
#include "game/world/entity_ref.h"
#include "lib/owinsys/types/geometry.h"

class CButai;
class CGameViewScreen;
class CKaidou;
class CKukaku;
class CKyoten;
class CMapCameraController;
class CMapGraphElement;
class CMapObject;
class CShisetsuObj;
class IInfoPageEnvironment;
class widget;

namespace info_host {
// The pick categories, also the rows of the priority list.
inline constexpr std::int32_t kUnitCategory = 0;
inline constexpr std::int32_t kFacilityCategory = 1;
inline constexpr std::int32_t kDistrictPartCategory = 2;
inline constexpr std::int32_t kDistrictCategory = 3;
inline constexpr std::int32_t kNetworkCategory = 4;
inline constexpr std::int32_t kRoadCategory = 5;
inline constexpr std::int32_t kCategoryCount = 6;
// The pick mask's bits (0x01 and 0x04 are carried but read by no pick).
inline constexpr std::uint32_t kPickFacilities = 0x02;
inline constexpr std::uint32_t kPickRoads = 0x08;
inline constexpr std::uint32_t kPickNetwork = 0x10;
inline constexpr std::uint32_t kPickDistricts = 0x20;
inline constexpr std::uint32_t kFullPickMask = 63;
// The display modes by index, with the largest value each takes.
inline constexpr std::int32_t kBaseMode = 0;
inline constexpr std::int32_t kDistrictInfoMode = 1;
// The district info mode that shows the district page with the command's subject.
inline constexpr std::uint32_t kDistrictPageShown = 2;
inline constexpr std::int32_t kSpecialBuildingMode = 2;
inline constexpr std::int32_t kFortificationMode = 3;
inline constexpr std::int32_t kRoadworkMode = 4;
inline constexpr std::int32_t kConstructionMode = 5;
inline constexpr std::int32_t kCastleSiteMode = 6;
inline constexpr std::int32_t kTribeMode = 7;
inline constexpr std::int32_t kModeCount = 8;
inline constexpr std::array<std::uint32_t, kModeCount> kModeMaxima = {15, 2, 1, 2, 2, 1, 1, 1};
// The priority DemoteUnits gives every category but the units.
inline constexpr std::int32_t kDemotedPriority = 10;
// The facility kind class of a tribe's seat.
inline constexpr std::int32_t kTribeSeatClass = 5;
// Below this zoom level districts are picked.
inline constexpr std::int32_t kDistrictZoomLimit = 2;
}  // namespace info_host

struct InfoPickPriority {
  std::int32_t category = 0;
  std::int32_t priority = 0;
};

// What lies under the mouse, by category. The stage's answers (StageInfoPanelPicks) read the
// stage, the map graph and the world; tests give their own.
class IInfoPanelPicks {
 public:
  virtual ~IInfoPanelPicks() = default;
  // The world point under the mouse; false off the map.
  virtual bool CursorPoint(CPoint mouse, Vector4* out) = 0;
  // The facility object on the map cell under the mouse.
  virtual CShisetsuObj* FacilityAt(CPoint mouse) = 0;
  virtual CMapGraphElement* NetworkElementNear(const Vector4& point) = 0;
  virtual CKaidou* RoadAt(const Vector4& point) = 0;
  // The free district part and the district under the cursor among the bases near it.
  virtual CKukaku* DistrictPartAt(CPoint mouse, const Vector4& point) = 0;
  virtual CKukaku* DistrictAt(CPoint mouse, const Vector4& point) = 0;
  // The map object the map scene reports under the mouse (a base, a tribe or a unit).
  virtual CMapObject* MapObjectAt(CPoint mouse) = 0;
  // The base the map shows under the mouse other than by a drawn building: by its name plate,
  // or by its marker on its node where no building of it is drawn (a fort, or every base beyond
  // the zoom that draws the castles). Here: the base of the network element near the ground
  // under the mouse.
  virtual CKyoten* BaseShownAt(CPoint mouse);
};

IInfoPanelPicks& StageInfoPanelPicks();

// The base is where the lord of its clan stands (the clan relations pages' base).
bool IsClanLordsBase(const CKyoten& base);

class CInfoPanelHost {
 public:
  CInfoPanelHost();
  CInfoPanelHost(const CInfoPanelHost&) = delete;
  CInfoPanelHost& operator=(const CInfoPanelHost&) = delete;

  void SetOwner(CGameViewScreen* owner) { owner_ = owner; }
  CGameViewScreen* GetOwner() const { return owner_; }

  // Makes every page of the table that is not built yet under the parent (a second call
  // makes nothing), links the portrait cards through their rows and hides the district page.
  void BuildPages(widget* parent) { BuildPages(parent, InfoPageRows()); }
  // The same from other rows (tests give pages of their own).
  void BuildPages(widget* parent, std::span<const InfoPageRow> rows);
  // Forgets the pages (their widget tree deletes them).
  void ForgetPages();
  CInfoPageBase* Page(InfoPageSlot slot) const { return pages_[std::size_t(slot)]; }
  // The pages of the list, in its order (the portrait cards are not in it).
  static constexpr std::size_t kListedPageCount = 19;
  static const std::array<InfoPageSlot, kListedPageCount>& PageList();

  // Hiding empties the current object and the candidates; both disable or enable every page.
  void SetVisible(bool visible);
  bool IsVisible() const { return visible_ != 0; }

  // ---- display modes: a value above the mode's range is 0; a change marks the host dirty
  void SetBaseMode(std::uint32_t value) { SetMode(info_host::kBaseMode, value); }
  void SetDistrictInfoMode(std::uint32_t value) { SetMode(info_host::kDistrictInfoMode, value); }
  void SetSpecialBuildingMode(std::uint32_t value) {
    SetMode(info_host::kSpecialBuildingMode, value);
  }
  void SetFortificationMode(std::uint32_t value) { SetMode(info_host::kFortificationMode, value); }
  void SetRoadworkMode(std::uint32_t value) { SetMode(info_host::kRoadworkMode, value); }
  void SetConstructionMode(std::uint32_t value) { SetMode(info_host::kConstructionMode, value); }
  void SetCastleSiteMode(std::uint32_t value) { SetMode(info_host::kCastleSiteMode, value); }
  void SetTribeMode(std::uint32_t value) { SetMode(info_host::kTribeMode, value); }
  // The eight setters by mode index (the display mode's table writes them so); an index
  // outside 0..7 is ignored and reads 0.
  void SetMode(std::int32_t index, std::uint32_t value);
  std::int32_t Mode(std::int32_t index) const;
  // The flag the display mode sets while its pages follow the mode.
  void SetModeDriven(bool on) { modeDriven_ = on; }
  bool IsModeDriven() const { return modeDriven_; }

  // ---- the pick
  // 0: every category; 1 and 2: masks 1 and 3; 3: no districts; others change nothing.
  void SetPickMask(std::int32_t kind);
  std::uint32_t PickMask() const { return pickMask_; }
  // The category takes the priority, then the list is sorted by falling priority (equal
  // priorities keep their order); a category above 5 changes nothing.
  void SetPickPriority(std::int32_t category, std::int32_t priority);
  // Every category but the units at priority 10: units come last.
  void DemoteUnits();
  void ResetPickPriority();
  const std::array<InfoPickPriority, info_host::kCategoryCount>& PickPriorities() const {
    return priorities_;
  }
  // Set by the HUD's widgets while the mouse is over them: the current object stays.
  void SetHold(bool on);
  bool IsHeld() const { return hold_ != 0; }
  void SetCommandFlag(bool on) { commandFlag_ = on ? 1 : 0; }
  bool GetCommandFlag() const { return commandFlag_ != 0; }
  // The secret-talks command raises it while it is open: the garrison page then counts the
  // loyalty marks of every officer short of full discontent.
  void SetStratagemMode(bool on);
  // A new pick is made at the next update.
  void MarkDirty() { dirty_ = 1; }
  bool IsDirty() const { return dirty_ != 0; }
  void RequestRedraw() { redraw_ = 1; }
  bool IsRedrawRequested() const { return redraw_ != 0; }
  // Set by the mini map while the pointer is over it: the map under it is not picked.
  void SetPointerOverMiniMap(bool on) { pointerOverMiniMap_ = on; }
  bool IsPointerOverMiniMap() const { return pointerOverMiniMap_; }

  // The four values the calling command hands on to the district page: a district, a
  // second record, a base and an extra value, stored unchanged.
  void SetSubject(CKukaku* district, const void* record, CKyoten* base, const void* value);
  CKukaku* SubjectDistrict() const { return subjectDistrict_; }
  const void* SubjectRecord() const { return subjectRecord_; }
  CKyoten* SubjectBase() const { return subjectBase_; }
  const void* SubjectValue() const { return subjectValue_; }

  // The construction page for the district a construction command chose: shown there while
  // a construction of its base runs on it and the map overlay shows districts; else hidden.
  void ShowDistrictPage(CKukaku* district);
  // Set by the map overlay while it shows the districts of bases.
  void SetDistrictOverlayShown(bool on) { districtOverlayShown_ = on; }

  // The frame: every page hidden, then (unless held) a new pick when dirty, the current
  // object by the priority list and, while the map's hover information is on
  // (CMapInfoDisplay), its pages shown.
  void Update(const CMapCameraController& camera, CPoint mouse);

  const CEntityRef& Current() const { return current_; }
  const CEntityRef& Candidate(std::int32_t category) const;
  const Vector4& CursorPoint() const { return cursor_; }
  // The base the current object stands for (a base, or a base's main building), or null.
  CKyoten* CurrentBase() const;

  // ---- the command targets under the cursor
  using FacilityFilter = bool (*)(const CShisetsuObj* facility);
  using UnitFilter = bool (*)(const CMapObject* object);
  using BaseFilter = bool (*)(const CKyoten* base);
  CShisetsuObj* GetFacilityCandidate(FacilityFilter filter) const;
  // The host offers no unit as a command target.
  CButai* GetUnitCandidate(UnitFilter filter) const;
  std::int32_t CollectBaseCandidates(std::vector<CKyoten*>& list, BaseFilter filter) const;

  // The map-network element near the ground under the mouse by the host's picks, whether or
  // not the host shows; null off the ground.
  CMapGraphElement* NetworkElementAt(CPoint mouse) const;
  // The base the map shows under the mouse by its plate or its marker (IInfoPanelPicks), whether
  // or not the host shows.
  CKyoten* BaseShownAt(CPoint mouse) const { return Picks().BaseShownAt(mouse); }

  // Where the pick and the pages look (null: the stage's and the program's).
  void SetPicks(IInfoPanelPicks* picks) { picks_ = picks; }
  void SetPageEnvironment(const IInfoPageEnvironment* environment);

 private:
  void Pick(const CMapCameraController& camera, CPoint mouse);
  void ChooseCurrent();
  void ShowBasePage();
  // During a running field battle: a base under the cursor, else the selected battle unit.
  void ShowBattlePages();
  void ShowPage(InfoPageSlot slot, const CEntityRef& subject);
  void ShowBuildingPages();
  // The district page with the command's district subject, and the construction page for a
  // free district part under the cursor.
  void ShowDistrictPages();
  void EmptyCandidates();
  IInfoPanelPicks& Picks() const;

  CGameViewScreen* owner_ = nullptr;
  Vector4 cursor_{0.0f, 0.0f, 0.0f, 1.0f};
  std::uint32_t pickMask_ = info_host::kFullPickMask;
  std::array<std::int32_t, info_host::kModeCount> modes_{};
  bool modeDriven_ = false;
  CKukaku* subjectDistrict_ = nullptr;
  const void* subjectRecord_ = nullptr;
  CKyoten* subjectBase_ = nullptr;
  const void* subjectValue_ = nullptr;
  // By category: unit, facility, free district part, district, network element, road.
  std::array<CEntityRef, info_host::kCategoryCount> candidates_;
  // The field battle's pick: the selected battle unit.
  CEntityRef battlePick_;
  CEntityRef current_;
  std::int32_t hold_ = 0;
  std::int32_t visible_ = 1;
  std::int32_t commandFlag_ = 1;
  std::int32_t dirty_ = 1;
  std::int32_t redraw_ = 0;
  bool pointerOverMiniMap_ = false;
  bool districtOverlayShown_ = false;
  InfoPageArray pages_{};
  std::array<InfoPickPriority, info_host::kCategoryCount> priorities_{};
  IInfoPanelPicks* picks_ = nullptr;
  const IInfoPageEnvironment* environment_ = nullptr;
};
