// The information lists' element functions and their crest lookups.
#include "game/ui/lists/list_cell_elements.h"

#include <array>
#include <cstring>
#include <span>

#include "game/army/butai.h"
#include "game/command/military/butai_column_texts.h"
#include "game/command/personnel/kahou_grant.h"
#include "game/save/system_config.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/lists/column_row.h"
#include "game/ui/lists/row_ctrl_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/record_column_contexts.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/kahou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world_record.h"

namespace {

// The lists show crests in their small variant.
constexpr int32_t kListCrestVariant = 0;
// Bits of a unit's state word the target crest reads.
constexpr uint32_t kUnitBattleTargetShown = 1U << 31;
// Counts only for units outside the player's clan and only while option 4 is on; UnitTargetCrest
// needs all three before it hides the target.
constexpr uint32_t kUnitFiguresHidden = 1U << 8;
// The "New Loyalty" value of a receiver without loyalty (the column's no-value).
constexpr int32_t kNoNewLoyalty = -2;

// What a function needs of the cell: the record, its place in the definition's column ids,
// the caption of its column and the list's row height.
struct cell_place {
  // Untyped: each element function casts it straight to its own list's record class. A function
  // may therefore be named only by a definition whose rows hold that class, since nothing checks
  // the type at run time.
  void* record = nullptr;
  // Stays or becomes -1 where no definition column applies, which matches no slot and no position
  // test below.
  int32_t pos = -1;
  // Starts as an empty string, not null, because CaptionIs hands it to strcmp.
  const char* caption = "";
  int32_t row_height = 0;
};

// Null on a later pass or for a row without a record: such a call adds nothing.
bool CellPlaceOf(row_ctrl_widget* list, row_record* row, int32_t column, int32_t pass,
                 cell_place* out) {
  // On false, out keeps its defaults, so callers must return before they cast or dereference the
  // record.
  if (pass > 0 || list == nullptr || row == nullptr || row->data == nullptr) return false;
  out->record = row->data;
  // In check box mode the list's column 0 is the marker column, which the definition does not
  // count: column 1 gives pos 0, and column 0 gives -1. The caption below is still asked with the
  // unshifted column, because the list's own index includes the marker.
  out->pos = column_row_renderer::IsCheckBoxMode(*list) ? column - 1 : column;
  out->caption = list->GetColumnKey(column);
  out->row_height = list->GetRowPitch();
  return true;
}

// Compares the text exactly, case included. A caption reworded in a list definition but not here
// loses its mark without any error.
bool CaptionIs(const cell_place& place, const char* caption) {
  return std::strcmp(place.caption, caption) == 0;
}

// The standard placement: at the pen, centred on the line two pixels high.
cell_element PlacedImage(int32_t picture, CPoint at, int32_t rowHeight, int32_t dy = -2) {
  // The element must exist before it is placed, because the vertical position is computed from its
  // own height. Only the x of the given point is used; its y is ignored.
  auto element = std::make_unique<image_element>(picture);
  element->SetX(float(at.x));
  // A 20 pixel picture in a 24 pixel row gets (24 - 20) / 2 - 2 = 0. A picture taller than the row
  // gets a negative y: 24 in a row of 20 gives -4.
  element->SetY(float((rowHeight - element->GetHeight()) / 2 + dy));
  return element;
}

// Only -1 means no picture; any other id creates an image. The pen is read but not moved, so a
// caller with its own step width adds it afterwards.
cell_element CrestAt(int32_t picture, const CPoint& pen, int32_t rowHeight) {
  if (picture == -1) return nullptr;
  return PlacedImage(picture, pen, rowHeight);
}

// A crest at the pen, and the pen one crest on (also when there is no crest to show).
cell_element CrestThenStep(int32_t picture, CPoint* pen, int32_t rowHeight) {
  // Created before the step, so it takes the old x: with the pen at 10 the crest stands at 10 and
  // the pen goes on to 31. Stepping without a crest keeps the texts of one column aligned.
  cell_element element = CrestAt(picture, *pen, rowHeight);
  pen->x += kCellElementStep;
  return element;
}

// ---- Officers --------------------------------------------------------------------------

enum class officer_crest_of { kOfficer, kOwnClan, kFather, kFosterFather };
// Ties a column position, counted without the marker column, to the person or clan whose crest it
// shows. A new list layout needs only another table of these.
struct officer_crest_slot {
  int32_t pos;
  officer_crest_of source;
};

// Turns a slot's source into a picture id, or -1. The officer himself and his own clan are
// separate sources because the first can give the crest of a tribe whose unit he stands in.
int32_t OfficerSlotCrest(const CBushou& officer, officer_crest_of source) {
  switch (source) {
    case officer_crest_of::kOfficer:
      return OfficerCrestPictureId(&officer);
    case officer_crest_of::kOwnClan:
      return ClanCrestPictureId(officer.GetSeiryoku());
    case officer_crest_of::kFather:
      // Only the father needs a null test here; a father without a clan already ends as -1 in
      // ClanCrestPictureId.
      return officer.father != nullptr ? ClanCrestPictureId(officer.father->GetSeiryoku()) : -1;
    case officer_crest_of::kFosterFather:
      return officer.adoptiveParent != nullptr
                 ? ClanCrestPictureId(officer.adoptiveParent->GetSeiryoku())
                 : -1;
  }
  // Reached only by a value outside the enumeration.
  return -1;
}

constexpr std::array<officer_crest_slot, 1> kOfficerNameCrest = {{{0, officer_crest_of::kOfficer}}};
// Position 0 has no slot here, so that cell gets no crest and its text is not shifted.
constexpr std::array<officer_crest_slot, 1> kLordOfficerNameCrest = {
    {{1, officer_crest_of::kOfficer}}};
constexpr std::array<officer_crest_slot, 3> kOfficerCharacterCrests = {
    {{0, officer_crest_of::kOfficer},
     {3, officer_crest_of::kFather},
     {4, officer_crest_of::kFosterFather}}};
constexpr std::array<officer_crest_slot, 3> kOfficerCharacterWideCrests = {
    {{0, officer_crest_of::kOfficer},
     {5, officer_crest_of::kFather},
     {6, officer_crest_of::kFosterFather}}};
constexpr std::array<officer_crest_slot, 3> kOfficerFamilyCrests = {
    {{0, officer_crest_of::kOfficer},
     {1, officer_crest_of::kFather},
     {2, officer_crest_of::kFosterFather}}};
// The first slot differs in source as well as in use: kOwnClan passes over a tribe's unit, which
// kOfficer would prefer.
constexpr std::array<officer_crest_slot, 3> kOfficerParentsCrests = {
    {{0, officer_crest_of::kOwnClan},
     {3, officer_crest_of::kFather},
     {4, officer_crest_of::kFosterFather}}};
constexpr std::array<officer_crest_slot, 1> kEditOfficerCrest = {{{1, officer_crest_of::kOwnClan}}};

// The crest of the slot at the cell's position; the pen always moves past it.
cell_element OfficerSlotElement(const cell_place& place, std::span<const officer_crest_slot> slots,
                                CPoint* pen) {
  const auto& officer = *static_cast<const CBushou*>(place.record);
  for (const officer_crest_slot& slot : slots) {
    // The first matching slot wins, so a position listed twice in a table would show only its
    // first source.
    if (slot.pos != place.pos) continue;
    return CrestThenStep(OfficerSlotCrest(officer, slot.source), pen, place.row_height);
  }
  // A column without a slot leaves the pen alone, unlike a slot whose picture is -1, which still
  // moves it by 21.
  return nullptr;
}

// The loyalty mark of the "Loyalty" column, created whatever picture the officer has.
cell_element OfficerLoyaltyMark(const cell_place& place, CPoint* pen) {
  const auto* officer = static_cast<const CBushou*>(place.record);
  // The officer's current score selects the mark. The id goes to PlacedImage directly and not
  // through CrestAt, so -1 is not filtered out here.
  const int32_t picture = GetLoyaltyMarkMessageId(officer, officer->GetLoyaltyScore());
  // With the pen at 10 the mark stands at 14 and the pen ends at 50. The step is counted from the
  // old pen, not from the mark.
  cell_element element =
      PlacedImage(picture, CPoint(pen->x + kLoyaltyMarkOffset, pen->y), place.row_height);
  pen->x += kLoyaltyMarkStep;
  return element;
}

// Common body of the officer functions, which differ only in their slot table and in whether they
// want the loyalty mark. The loyalty column is found by caption, so it may stand at any position;
// it is tested before the slots and so never gets a crest too.
cell_element DecorateOfficerWith(row_ctrl_widget* list, row_record* row, int32_t column,
                                 int32_t pass, CPoint* pen,
                                 std::span<const officer_crest_slot> slots, bool loyalty) {
  cell_place place;
  if (!CellPlaceOf(list, row, column, pass, &place)) return nullptr;
  if (loyalty && CaptionIs(place, "Loyalty")) return OfficerLoyaltyMark(place, pen);
  return OfficerSlotElement(place, slots, pen);
}

// ---- Clans -------------------------------------------------------------------------------

cell_element ValidClanCrest(const CSeiryoku* clan, const cell_place& place, CPoint* pen) {
  // Returning before the step is what leaves an invalid clan's text unshifted; CrestThenStep would
  // reserve the gap even without a picture.
  if (!IsValidRecord(clan)) return nullptr;
  return CrestThenStep(ClanCrestPictureId(clan), pen, place.row_height);
}

// ---- Units -------------------------------------------------------------------------------

// The unit's second target when it has one, else its first.
const CEntityRef& UnitTargetRef(const CButai& unit) {
  const CMapObject& object = unit;
  // Decided by the kind alone: a second target with a kind set wins even if it later yields no
  // crest, and the first is not tried again.
  return object.Goal().GetKind() != EntityKind::Empty ? object.Goal() : object.Destination();
}

// Any nonzero value hides. The option is read on each call, so a change takes effect the next time
// cells are built.
bool HidesForeignFigures() { return CSystemConfig::GetInstance().GetOption4() != 0; }

}  // namespace

// Field-battle targets are settled completely in the first block, with their own visibility rule;
// bases and units follow the corps and figures rule below it. Both rules answer -1 when hidden, so
// callers cannot tell a hidden target from one without a crest.
int32_t UnitTargetCrest(const CButai& unit) {
  const CEntityRef& ref = UnitTargetRef(unit);
  if (ref.GetKind() == EntityKind::BattleUnit) {
    if (ref.IsEmpty()) return -1;
    // The target is hidden only when the bit is clear and the option is on. Unlike the rule
    // further down, this one does not ask whether the unit is the player's.
    if ((unit.GetFlags() & kUnitBattleTargetShown) == 0 && HidesForeignFigures()) return -1;
    IBattleUnitLeaders* leaders = GetBattleUnitLeaders();
    // The lookup may be absent. The leader is then null, and IsValidRecord stands between that and
    // the dereference on the next line.
    const CBushou* leader = leaders != nullptr ? leaders->GetBattleUnitLeader(ref) : nullptr;
    return IsValidRecord(leader) ? leader->GetClanCrestPictureId() : -1;
  }
  const CGundan* corps = unit.GetGundan();
  // A unit without a corps counts as not the player's, so its target can be hidden.
  const bool players = corps != nullptr && corps->IsPlayerClan();
  // Here a set bit hides, the reverse of the battle bit above, where a set bit shows.
  if (!players && HidesForeignFigures() && (unit.GetFlags() & kUnitFiguresHidden) != 0) return -1;
  // The kind is checked after the hiding rule, but both give -1. An accepted target shows the clan
  // its reference names, so a tribe's own crest never appears here, though MapObjectCrestPictureId
  // can give one for the same unit.
  if (ref.GetKind() != EntityKind::Kyoten && ref.GetKind() != EntityKind::Butai) return -1;
  return ClanCrestPictureId(ref.GetSeiryoku());
}

// ---- Crest lookups -------------------------------------------------------------------------

int32_t ClanCrestPictureId(const CSeiryoku* clan) {
  // Accepting null lets the callers pass a GetSeiryoku() result on without testing it.
  return clan != nullptr ? clan->GetKamonPictureId(kListCrestVariant) : -1;
}

int32_t TribeCrestPictureId(const CKokujin* tribe) {
  // The number is used as a picture id here, whatever the accessor's name suggests.
  return tribe != nullptr ? tribe->GetStatusTextId(kListCrestVariant) : -1;
}

int32_t OfficerCrestPictureId(const CBushou* officer) {
  if (officer == nullptr) return -1;
  // The tribe wins even if the officer has a clan of his own. Without a usable unit, or in a unit
  // without a tribe, he falls through to the clan.
  if (const CButai* unit = officer->GetLocation().GetUsableUnit())
    if (const CKokujin* tribe = unit->GetKokujin()) return TribeCrestPictureId(tribe);
  return ClanCrestPictureId(officer->GetSeiryoku());
}

int32_t MapObjectCrestPictureId(const CMapObject* object) {
  if (object == nullptr) return -1;
  // Kept as the fallback for an object without an owning tribe. With clan A here and an owner
  // whose valid clan is B, the result is B's crest; with an owner that fails the test below it is
  // the tribe's crest, and A is not used.
  const CSeiryoku* clan = object->GetSeiryoku();
  const CKokujin* owner = object->GetKokujin();
  // The order matters: the owner is dereferenced only after it has passed the active test.
  if (IsActiveMapObject(owner) && IsValidRecord(owner->GetSeiryoku()))
    clan = owner->GetSeiryoku();
  else if (owner != nullptr)
    return TribeCrestPictureId(owner);
  return ClanCrestPictureId(clan);
}

int32_t OwnerClanCrestPictureId(const CMapObject* object) {
  // Leaves out the owning tribe on purpose of its callers' columns: bases and base references show
  // the clan alone.
  return object != nullptr ? ClanCrestPictureId(object->GetSeiryoku()) : -1;
}

int32_t TribeOrClanCrestPictureId(const CSeiryoku* clan, const CKokujin* tribe) {
  // With both given, the tribe wins.
  if (tribe != nullptr) return TribeCrestPictureId(tribe);
  return ClanCrestPictureId(clan);
}

int32_t EntityRefCrestPictureId(const CEntityRef* ref) {
  if (ref == nullptr) return -1;
  switch (ref->GetKind()) {
    case EntityKind::Empty:
      return -1;
    case EntityKind::Bushou:
      return OfficerCrestPictureId(ref->GetBushou());
    case EntityKind::Kyoten:
      // A base goes through the clan-only lookup, while a unit below goes through the one that
      // also considers an owning tribe.
      return OwnerClanCrestPictureId(ref->GetMapObject());
    case EntityKind::Butai:
      // A reference without a usable unit can pass null here; MapObjectCrestPictureId answers -1
      // for it.
      return MapObjectCrestPictureId(ref->GetUsableUnit());
    case EntityKind::Seiryoku:
      return ClanCrestPictureId(ref->GetSeiryoku());
    case EntityKind::Kokujin:
      return TribeCrestPictureId(ref->GetKokujin());
    default:
      // A map cell's facility is not held by this world's cells: like every other kind.
      if (ref->GetSeiryoku() == nullptr) return TribeCrestPictureId(ref->GetKokujin());
      // A clan is present at this point, yet a tribe still takes precedence. Taken together the
      // default branch gives the tribe's crest if there is one, else the clan's, else -1.
      return TribeOrClanCrestPictureId(ref->GetSeiryoku(), ref->GetKokujin());
  }
}

// ---- Officers --------------------------------------------------------------------------

cell_element DecorateOfficerCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                 int32_t pass, CPoint* pen, uint32_t*) {
  // The layer flags parameter has no name because nothing here writes to it. It must stay in the
  // signature, since the cell kinds' table stores this function as a row_cell_builder.
  return DecorateOfficerWith(list, row, column, pass, pen, kOfficerNameCrest, true);
}

cell_element DecorateLordOfficerCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                     int32_t pass, CPoint* pen, uint32_t*) {
  return DecorateOfficerWith(list, row, column, pass, pen, kLordOfficerNameCrest, true);
}

cell_element DecorateOfficerCharacterCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                          int32_t pass, CPoint* pen, uint32_t*) {
  // With false, a "Loyalty" column in this list is treated like any other and gets no mark.
  return DecorateOfficerWith(list, row, column, pass, pen, kOfficerCharacterCrests, false);
}

cell_element DecorateOfficerCharacterWideCell(row_ctrl_widget* list, row_record* row,
                                              int32_t column, int32_t pass, CPoint* pen,
                                              uint32_t*) {
  return DecorateOfficerWith(list, row, column, pass, pen, kOfficerCharacterWideCrests, false);
}

cell_element DecorateOfficerFamilyCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                       int32_t pass, CPoint* pen, uint32_t*) {
  return DecorateOfficerWith(list, row, column, pass, pen, kOfficerFamilyCrests, false);
}

cell_element DecorateOfficerParentsCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                        int32_t pass, CPoint* pen, uint32_t*) {
  return DecorateOfficerWith(list, row, column, pass, pen, kOfficerParentsCrests, false);
}

cell_element DecorateEditOfficerCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                     int32_t pass, CPoint* pen, uint32_t*) {
  return DecorateOfficerWith(list, row, column, pass, pen, kEditOfficerCrest, false);
}

// ---- Bases, orders, clans ----------------------------------------------------------------

cell_element DecorateBaseCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t pass,
                              CPoint* pen, uint32_t*) {
  cell_place place;
  // The position may be tested only after CellPlaceOf has filled it; the left-to-right evaluation
  // of || ensures that.
  if (!CellPlaceOf(list, row, column, pass, &place) || place.pos != 0) return nullptr;
  const auto* base = static_cast<const CKyoten*>(place.record);
  // A base without an owning clan still moves the pen, so its name lines up with the others.
  return CrestThenStep(OwnerClanCrestPictureId(base), pen, place.row_height);
}

cell_element DecorateOrderCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t pass,
                               CPoint* pen, uint32_t*) {
  cell_place place;
  if (!CellPlaceOf(list, row, column, pass, &place)) return nullptr;
  const auto* order = static_cast<const CMeirei*>(place.record);
  int32_t picture = -1;
  if (place.pos == 0)
    picture = ClanCrestPictureId(order->GetClan());
  else if (place.pos == 1)
    picture = EntityRefCrestPictureId(order->GetFirstTarget());
  else
    return nullptr;
  // Reached only from positions 0 and 1, and there the pen moves even when the picture is -1.
  // Other columns have already returned with the pen untouched.
  return CrestThenStep(picture, pen, place.row_height);
}

cell_element DecorateClanCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t pass,
                              CPoint* pen, uint32_t*) {
  cell_place place;
  if (!CellPlaceOf(list, row, column, pass, &place) || place.pos != 0) return nullptr;
  const auto* clan = static_cast<const CSeiryoku*>(place.record);
  // Makes no validity test, so an invalid clan keeps the gap here, where DecorateValidClanCell
  // drops it.
  return CrestThenStep(ClanCrestPictureId(clan), pen, place.row_height);
}

cell_element DecorateValidClanCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                   int32_t pass, CPoint* pen, uint32_t*) {
  cell_place place;
  if (!CellPlaceOf(list, row, column, pass, &place) || place.pos != 0) return nullptr;
  return ValidClanCrest(static_cast<const CSeiryoku*>(place.record), place, pen);
}

cell_element DecorateClanLiegeCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                   int32_t pass, CPoint* pen, uint32_t*) {
  cell_place place;
  if (!CellPlaceOf(list, row, column, pass, &place)) return nullptr;
  const auto* clan = static_cast<const CSeiryoku*>(place.record);
  if (place.pos == 0) return ValidClanCrest(clan, place, pen);
  // Validity is tested before the suzerain is read. A clan without a suzerain returns before the
  // step, so its cell has no empty gap.
  if (place.pos != 7 || !IsValidRecord(clan) || clan->GetSuzerain() == nullptr) return nullptr;
  return CrestThenStep(ClanCrestPictureId(clan->GetSuzerain()), pen, place.row_height);
}

// ---- Corps -------------------------------------------------------------------------------

cell_element DecorateCorpsCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t pass,
                               CPoint* pen, uint32_t*) {
  cell_place place;
  if (!CellPlaceOf(list, row, column, pass, &place) || place.pos != 0) return nullptr;
  const auto* corps = static_cast<const CGundan*>(place.record);
  // Built with CrestAt because the corps step is 23, not the 21 that CrestThenStep adds: a pen at
  // 10 ends at 33, with or without a crest.
  cell_element element = CrestAt(ClanCrestPictureId(corps->GetSeiryoku()), *pen, place.row_height);
  pen->x += kCorpsCrestStep;
  return element;
}

cell_element MarkCorpsColour(row_ctrl_widget* list, row_record* row, int32_t column, int32_t pass,
                             CPoint* pen, uint32_t*) {
  cell_place place;
  if (!CellPlaceOf(list, row, column, pass, &place) || place.pos != 0) return nullptr;
  const auto* corps = static_cast<const CGundan*>(place.record);
  cell_element element;
  const CBushou* commander = corps->GetCommander();
  // A corps without a commander counts as not led by a lord, so it gets the marker if it has a
  // clan.
  const bool lordLed = commander != nullptr && commander->IsDaimyou();
  if (corps->GetSeiryoku() != nullptr && !lordLed) {
    // A corps in no slot keeps the parts at 0: a black marker.
    uint8_t p1 = 0;
    uint8_t p2 = 0;
    uint8_t p3 = 0;
    corps->GetSlotColour(p1, p2, p3);
    // The vertical offset replaces the default of -2 and is not added to it: a 10 pixel marker in
    // a 24 pixel row stands at (24 - 10) / 2 + 15 = 22.
    element = PlacedImage(kCorpsMarkerImage, CPoint(pen->x + kCorpsMarkerOffsetX, pen->y),
                          place.row_height, kCorpsMarkerOffsetY);
    // The parts are packed with p1 lowest and p3 highest, under a fixed top byte of 0xFF: p1 =
    // 0x10, p2 = 0x20, p3 = 0x30 gives 0xFF302010.
    element->SetColour(0xFF000000U | uint32_t(p3) << 16 | uint32_t(p2) << 8 | uint32_t(p1));
  }
  // Outside the condition, so corps with and without a marker keep their texts aligned.
  pen->x += kCellElementStep;
  return element;
}

// ---- Treasures ---------------------------------------------------------------------------

cell_element DecorateTreasureCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                  int32_t pass, CPoint* pen, uint32_t*) {
  cell_place place;
  if (!CellPlaceOf(list, row, column, pass, &place)) return nullptr;
  const auto* treasure = static_cast<const CKahou*>(place.record);
  // Tested before the positions, so this column gets the mark wherever it stands, even at 4 or 5.
  if (CaptionIs(place, "New Loyalty")) {
    const CBushou* receiver = KahouColumnReceiver();
    // The null test comes first and keeps a missing receiver away from both loyalty calls. The
    // no-value is passed on to the mark lookup, so the cell still gets an element.
    const int32_t loyalty = receiver == nullptr || HasNoLoyalty(receiver)
                                ? kNoNewLoyalty
                                : PredictLoyaltyWithKahou(receiver, treasure);
    cell_element element =
        PlacedImage(GetLoyaltyMarkMessageId(receiver, loyalty),
                    CPoint(pen->x + kNewLoyaltyMarkOffset, pen->y), place.row_height);
    // The step is negative: with the pen at 10 the mark stands at 16 and the pen goes back to -7.
    pen->x += kNewLoyaltyMarkStep;
    return element;
  }
  if (place.pos == 4) {
    // A treasure without an owner clan gets no gap, while one without a holder at position 5 still
    // moves the pen by 21.
    if (treasure->GetOwnerClan() == nullptr) return nullptr;
    return CrestThenStep(ClanCrestPictureId(treasure->GetOwnerClan()), pen, place.row_height);
  }
  if (place.pos != 5) return nullptr;
  const CBushou* holder = treasure->GetHolder();
  return CrestThenStep(holder != nullptr ? ClanCrestPictureId(holder->GetSeiryoku()) : -1, pen,
                       place.row_height);
}

// ---- Tribes and units ----------------------------------------------------------------------

cell_element DecorateTribeCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t pass,
                               CPoint* pen, uint32_t*) {
  cell_place place;
  if (!CellPlaceOf(list, row, column, pass, &place)) return nullptr;
  const auto* tribe = static_cast<const CKokujin*>(place.record);
  int32_t picture = -1;
  if (place.pos == 0) {
    picture = TribeCrestPictureId(tribe);
  } else if (place.pos == 5) {
    // Returns before the shared step at the end, so an independent tribe's cell is not shifted; at
    // position 0 the pen moves in every case.
    if (tribe->GetSeiryoku() == nullptr) return nullptr;
    picture = ClanCrestPictureId(tribe->GetSeiryoku());
  } else {
    return nullptr;
  }
  return CrestThenStep(picture, pen, place.row_height);
}

cell_element DecorateUnitCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t pass,
                              CPoint* pen, uint32_t*) {
  cell_place place;
  if (!CellPlaceOf(list, row, column, pass, &place) || place.pos != 0) return nullptr;
  const auto* unit = static_cast<const CButai*>(place.record);
  // The cast to CButai is needed for the conversion to CMapObject; a void pointer could not be
  // passed on directly.
  return CrestThenStep(MapObjectCrestPictureId(unit), pen, place.row_height);
}

cell_element DecorateUnitTargetCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                    int32_t pass, CPoint* pen, uint32_t*) {
  cell_place place;
  if (!CellPlaceOf(list, row, column, pass, &place)) return nullptr;
  const auto* unit = static_cast<const CButai*>(place.record);
  int32_t picture = -1;
  if (place.pos == 0)
    picture = MapObjectCrestPictureId(unit);
  else if (place.pos == 4)
    picture = UnitTargetCrest(*unit);
  else
    return nullptr;
  // A target that UnitTargetCrest answers with -1 still takes its 21 pixels, so the column's texts
  // stay aligned whether or not a crest is shown.
  return CrestThenStep(picture, pen, place.row_height);
}
