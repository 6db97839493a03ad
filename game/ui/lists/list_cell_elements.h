// The element functions the information lists name in their definitions: small pictures in
// front of a cell's text (the crest of the clan or tribe a record belongs to, an officer's
// loyalty mark, a corps' colour marker), and the crest lookups they share. Each function has
// the column list's cell-builder shape, keeps no state, adds at most one element to a cell
// (on the first pass) and moves the pen right of what it drew.
#pragma once

#include <cstdint>
#include <memory>

#include "game/ui/elements/draw_element.h"
#include "lib/owinsys/types/geometry.h"

class CButai;
class CBushou;
class CEntityRef;
class CKokujin;
class CMapObject;
class CSeiryoku;
class row_ctrl_widget;
class row_record;

// The pictures the functions show.
inline constexpr int32_t kCorpsMarkerImage = 30900;
// The usual pen step after an element, the corps crest's, and the loyalty marks'.
inline constexpr int32_t kCellElementStep = 21;
inline constexpr int32_t kCorpsCrestStep = 23;
inline constexpr int32_t kLoyaltyMarkOffset = 4;
inline constexpr int32_t kLoyaltyMarkStep = 40;
inline constexpr int32_t kNewLoyaltyMarkOffset = 6;
inline constexpr int32_t kNewLoyaltyMarkStep = -17;
// The corps marker sits this far right of the pen and below the centred line.
inline constexpr int32_t kCorpsMarkerOffsetX = 15;
inline constexpr int32_t kCorpsMarkerOffsetY = 15;

// ---- Crest lookups (a picture id, or -1) ------------------------------------------------

// A clan's crest in the lists' variant; -1 without a clan.
int32_t ClanCrestPictureId(const CSeiryoku* clan);
// A tribe's crest in the lists' variant; -1 without a tribe.
int32_t TribeCrestPictureId(const CKokujin* tribe);
// The crest of the tribe whose unit the officer stands in, else of his clan.
int32_t OfficerCrestPictureId(const CBushou* officer);
// A unit's crest: the clan of an active owner whose clan is valid, else the owning tribe's
// crest, else the object's own clan.
int32_t MapObjectCrestPictureId(const CMapObject* object);
int32_t OwnerClanCrestPictureId(const CMapObject* object);
int32_t TribeOrClanCrestPictureId(const CSeiryoku* clan, const CKokujin* tribe);
// By the reference's kind: officer, base, unit, clan, tribe, else its clan or tribe.
int32_t EntityRefCrestPictureId(const CEntityRef* ref);
// The crest of a unit's target (its second target when set, else its first): a field-battle
// unit's leader's clan crest, a base's or unit's clan crest; -1 for other targets and where
// game setting 4 hides it (a field-battle target not shown to the unit, another clan's unit
// whose figures are hidden).
int32_t UnitTargetCrest(const CButai& unit);

// ---- Element functions -------------------------------------------------------------------
// (list, row, column index counting the marker column, pass, pen in/out, layer flags).

using cell_element = std::unique_ptr<draw_element>;

// Officers: "Loyalty" gets the loyalty mark; position 0 the officer's crest.
cell_element DecorateOfficerCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                 int32_t pass, CPoint* pen, uint32_t* layerFlags);
// As DecorateOfficerCell with the crest at position 1 (the lord comes first).
cell_element DecorateLordOfficerCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                     int32_t pass, CPoint* pen, uint32_t* layerFlags);
// The officer's crest at 0, the father's clan at 3 and the foster father's at 4.
cell_element DecorateOfficerCharacterCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                          int32_t pass, CPoint* pen, uint32_t* layerFlags);
// The same with the father at 5 and the foster father at 6.
cell_element DecorateOfficerCharacterWideCell(row_ctrl_widget* list, row_record* row,
                                              int32_t column, int32_t pass, CPoint* pen,
                                              uint32_t* layerFlags);
// The same with the father at 1 and the foster father at 2.
cell_element DecorateOfficerFamilyCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                       int32_t pass, CPoint* pen, uint32_t* layerFlags);
// The officer's own clan at 0 (not his unit's tribe), the father's at 3, the foster father's
// at 4.
cell_element DecorateOfficerParentsCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                        int32_t pass, CPoint* pen, uint32_t* layerFlags);
// The officer's clan at position 1.
cell_element DecorateEditOfficerCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                     int32_t pass, CPoint* pen, uint32_t* layerFlags);
// Bases: the owning clan's crest at 0.
cell_element DecorateBaseCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t pass,
                              CPoint* pen, uint32_t* layerFlags);
// Orders: the paying clan's crest at 0, the first target's at 1.
cell_element DecorateOrderCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t pass,
                               CPoint* pen, uint32_t* layerFlags);
// Clans: the crest at 0 (the pen moves for every row with a record).
cell_element DecorateClanCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t pass,
                              CPoint* pen, uint32_t* layerFlags);
// The crest at 0 of a valid clan only; an invalid one gets no crest and no gap.
cell_element DecorateValidClanCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                   int32_t pass, CPoint* pen, uint32_t* layerFlags);
// As DecorateValidClanCell, and the suzerain's crest at position 7.
cell_element DecorateClanLiegeCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                   int32_t pass, CPoint* pen, uint32_t* layerFlags);
// Corps: the clan's crest at 0, 23 pixels.
cell_element DecorateCorpsCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t pass,
                               CPoint* pen, uint32_t* layerFlags);
// Corps: the tinted colour marker at 0, except for a corps its clan's lord leads.
cell_element MarkCorpsColour(row_ctrl_widget* list, row_record* row, int32_t column, int32_t pass,
                             CPoint* pen, uint32_t* layerFlags);
// Treasures: "New Loyalty" gets the receiver's loyalty mark with the treasure (the text
// then starts 17 pixels left of the pen); the owner clan's crest at 4, the holder's clan's
// at 5.
cell_element DecorateTreasureCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                  int32_t pass, CPoint* pen, uint32_t* layerFlags);
// Tribes: the tribe's crest at 0, its owning clan's at 5.
cell_element DecorateTribeCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t pass,
                               CPoint* pen, uint32_t* layerFlags);
// Units: the unit's crest at 0.
cell_element DecorateUnitCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t pass,
                              CPoint* pen, uint32_t* layerFlags);
// Units: the unit's crest at 0 and its target's at 4.
cell_element DecorateUnitTargetCell(row_ctrl_widget* list, row_record* row, int32_t column,
                                    int32_t pass, CPoint* pen, uint32_t* layerFlags);
