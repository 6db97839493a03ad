// Transfers of the game state's fixed-size arrays and map-object references, in the
// archive's direction: per element the archive's own scalar transfer (with its typed-size
// check in typed archives), read in load mode and written otherwise.
#pragma once

#include <cstdint>
#include <vector>

class CArchive;
class CMapObject;

// 11 pairs of bytes, each byte on its own (22 bytes).
void TransferBytePairs11(CArchive& archive, std::uint8_t (&pairs)[11][2]);
// 10 map-object slots, each a saved map-object reference: a kind byte (0 base, 1 unit,
// 255 none), then for a base or a unit its 16-bit id. A slot of any other kind is empty,
// also after loading.
void TransferMapObjectSlots(CArchive& archive, CMapObject* (&slots)[10]);
// An int32 count (the list's size when saving; on load the list is resized to it), then
// each element as a saved map-object reference. A count read beyond the base and unit
// tables or the bytes left is an archive error and leaves the list empty.
void TransferMapObjectList(CArchive& archive, std::vector<CMapObject*>& list);
// 120 int32 values.
void TransferIntArray120(CArchive& archive, std::int32_t (&values)[120]);
