// The family links of officers made from the player's registered officers when a game
// starts: a registered record names its father and its lineage either by a world officer id
// or by the key (10000 and above) of another registered record, and these rules turn those
// references into the created officers' father and lineage id.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class CBushou;
class CEditBushouData;

// An officer created for a registered record, with the record's key.
struct EditCreatedBushou {
  std::int32_t key = -1;
  CBushou* officer = nullptr;
};

// For a record whose father reference is a key: the father of officer officerId becomes the
// officer created for that key, none when that key was not created. A father given by a
// world officer id (or none) is left alone; nothing for a null record.
void LinkEditFather(const CEditBushouData* record, std::int32_t officerId,
                    std::span<const EditCreatedBushou> created);

// Follows the record's father references through the registered records (at most 1000
// links) and gives officer officerId the lineage id of the nearest ancestor that exists: a
// world officer, or an officer created for a registered record. Without one the lineage
// stays.
void InheritEditLineage(const CEditBushouData* record, std::int32_t officerId,
                        std::span<const EditCreatedBushou> created);

// The record's lineage reference names a world officer, or a record by its key: a record in
// use stands for world officer 2622 + the number of in-use records without a stored officer
// id before it in the store, one not in use for none. Unless the record's father is a world
// officer, officer officerId takes the referenced officer's lineage id, and every officer
// already placed who had his old lineage id takes the new one. The officer is then appended
// to placed. Nothing for a null record.
void LinkEditLineage(const CEditBushouData* record, std::int32_t officerId,
                     std::vector<CBushou*>& placed);
