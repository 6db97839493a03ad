// ListDefinition: one list or one tab of a list control: its column ids, its tab caption, the
// kind of its cell functions and its row height. A screen passes an array of them, ended by a
// definition whose column_ids is null; the list control maps the kind to its draw functions.
#pragma once

#include <cstdint>

// The cell-element and cell-colour functions of a tab. kDefault is the officer lists' usual
// pair (officer decorations and officer styles); the others name their deviation.
enum class list_cell_kind : std::int32_t {
  kDefault,
  // L: the lord officer decorations.
  kLordOfficer,
  // C and W: the character decorations, narrow and wide.
  kOfficerCharacter,
  kOfficerCharacterWide,
  // F and P: the family and the parents decorations.
  kOfficerFamily,
  kOfficerParents,
  // E: the editor decorations with the edit-condition styles.
  kEditOfficer,
  // R: no decorations, the editor row styles.
  kEditOfficerRow,
  // N: no decorations, the usual styles.
  kNoDecoration,
  // The base lists: the base decorations and styles.
  kBase,
  // The clan lists: the clan decorations, those of valid clans only, and with the liege's crest.
  kClan,
  kValidClan,
  kClanLiege,
  // The order lists: the order decorations.
  kOrder,
  // The treasure and the tribe lists: their decorations.
  kTreasure,
  kTribe,
  // No decorations and no styles: lists of records the officer styles do not read.
  kPlain,
  // The corps lists: the clan's crest; the unit lists: the unit's crest, with its target's.
  kCorps,
  kUnit,
  kUnitTarget,
};

inline constexpr std::int32_t kColumnListEnd = -1;

struct ListDefinition {
  // Column ids in display order, ended by kColumnListEnd; null ends a definition array.
  const std::int32_t* column_ids = nullptr;
  const char* caption = "";
  list_cell_kind cells = list_cell_kind::kDefault;
  // Non-zero: 56-pixel rows instead of 32.
  std::int32_t tall_rows = 1;
};
using list_def = ListDefinition;
