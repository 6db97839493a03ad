// The in-game officer edit: a registered-officer edit record filled from a live officer
// for the officer editor, and written back into the officer when the player confirms; the
// comparisons that tell the editor whether anything changed; the face checks of the edit
// records.
#pragma once

#include <cstdint>

class CBushou;
class CEditBushouData;

// Fills the record from the officer: names, sex, face, years, origin and religion, the four
// abilities, father, his own id as model, fixed id and slot id, his base and status,
// biography, voice, lineage, tenet, required loyalty, ideals, tier, growth type, tactic,
// lifespan and his first 20 ordinary traits in id order (further slots keep their value).
void FillEditDataFromBushou(CEditBushouData& record, const CBushou& officer);

// Writes the record into the officer: a change between ronin (3) and serving (7) moves
// him to the record's base (a new ronin gives his treasure back to his clan, leaves his
// order and stands at that base as a ronin; a new retainer joins the base's corps), then
// his values, his traits when the player chose them, the trait check, and the opinions
// the changed tenet, ideals or traits move in his clan. Names, sex, birth, lineage, father
// and biography stay the officer's. False, with nothing written, for a status change that
// involves any other status (prisoners, children, maidens and the like), and for a new
// retainer at a base without a corps.
bool ApplyEditDataToBushou(const CEditBushouData& record, CBushou& officer);

// 1 when two records differ in any field the editor edits, else 0.
std::int32_t IsEditDataChanged(const CEditBushouData& a, const CEditBushouData& b);
// 1 when applying the record would change the officer, else 0.
std::int32_t IsEditDataChangedFromBushou(const CEditBushouData& record, const CBushou& officer);

// The record's face becomes the generic face 8000 when it can no longer be shown: a
// downloadable face without its picture, a custom portrait not in use, or the face of a
// special officer whose collection item is still locked. Nothing for null.
void ValidateEditDataKao(CEditBushouData* record);
// The editor offers a face change: a valid officer whose face is not of the two face sets.
bool CanChangeKao(const CBushou* officer);
