// Archive transfers of entity-reference lists, bit vectors and the order registry's chain.
#include "game/world/record_transfer.h"

#include "game/world/entity_ref.h"

namespace {

// Saves and loads sequences whose length varies, plus one fixed array of 16-bit values. In load
// mode the container is emptied first and the count goes through TransferBoundedCount, which
// returns -1 for a count it rejects, so a bad count leaves the container empty. Lists with no
// record table behind them pass this limit, which leaves the archive's remaining bytes as the
// effective bound.
constexpr std::int32_t kNoCountLimit = std::numeric_limits<std::int32_t>::max();

}  // namespace

void TransferEntityRefList(CArchive& archive, GameList<CEntityRef>& list) {
  if (!archive.IsLoading()) {
    // The 0 is not a limit here: when writing, TransferBoundedCount returns before it checks any
    // bound.
    TransferBoundedCount(archive, static_cast<std::int32_t>(list.size()), 0,
                         CEntityRef::kMinSavedSize);
    for (CEntityRef& ref : list) ref.Serialize(archive);
    return;
  }
  list.clear();
  const std::int32_t count =
      TransferBoundedCount(archive, 0, kNoCountLimit, CEntityRef::kMinSavedSize);
  // A count of -1 runs no rounds. An error midway stops the loop, but the elements added so far
  // stay in the list.
  for (std::int32_t i = 0; i < count && archive.GetErrorCount() == 0; ++i) {
    list.emplace_back();
    list.back().Serialize(archive);
  }
}

void TransferBitVector(CArchive& archive, std::vector<bool>& bits) {
  if (!archive.IsLoading()) {
    TransferBoundedCount(archive, static_cast<std::int32_t>(bits.size()), 0, 1);
    for (bool bit : bits) {
      // A vector<bool> element is a packed bit with no address of its own, so a whole byte stands
      // in for it.
      std::uint8_t byte = bit ? 1 : 0;
      archive.Transfer(byte);
    }
    return;
  }
  bits.clear();
  const std::int32_t count = TransferBoundedCount(archive, 0, kNoCountLimit, 1);
  // Must come before the resize: -1 cast to size_t would ask for an enormous vector.
  if (count <= 0) return;
  bits.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < bits.size(); ++i) {
    std::uint8_t byte = 0;
    archive.Transfer(byte);
    bits[i] = byte != 0;
  }
}

// The length is part of the parameter's type, so no count is written or checked.
void TransferShorts2281(CArchive& archive, std::int16_t (&values)[2281]) {
  for (std::int16_t& value : values) archive.Transfer(value);
}
