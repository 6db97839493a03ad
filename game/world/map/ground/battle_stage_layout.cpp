// Battle stage layouts.
#include "game/world/map/ground/battle_stage_layout.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "lib/owinsys/archive/data_file_loader.h"

namespace {

constexpr std::size_t kRecordBytes = 20;
constexpr std::size_t kPointBytes = 8;
// Records and points are filled by memcpy, so these structs must match the file byte for byte:
// five 32-bit words for an area or placement, two floats for a point.
static_assert(sizeof(LayoutArea) == kRecordBytes && sizeof(LayoutPlacement) == kRecordBytes);
static_assert(sizeof(LayoutPoint) == kPointBytes);

// A little-endian reader that refuses to pass the end of its bytes.
class LayoutReader {
 public:
  explicit LayoutReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool U32(std::uint32_t* v) {
    if (Left() < 4) return false;
    std::memcpy(v, bytes_.data() + at_, 4);
    at_ += 4;
    return true;
  }
  // count items of `size` bytes, or false when they are not all there.
  std::span<const std::uint8_t> Take(std::uint64_t count, std::size_t size) {
    // Dividing Left() by size, rather than multiplying count by size, keeps a huge count from
    // overflowing the test. An empty span can mean zero items or a shortfall, so callers ask Has
    // first.
    if (count > Left() / size) return {};
    const std::span<const std::uint8_t> taken = bytes_.subspan(at_, count * size);
    at_ += count * size;
    return taken;
  }
  bool Has(std::uint64_t count, std::size_t size) const { return count <= Left() / size; }
  // Skips to the next multiple of 4 (or the end).
  void Align4() { at_ = std::min(bytes_.size(), (at_ + 3) & ~std::size_t{3}); }

 private:
  std::size_t Left() const { return bytes_.size() - at_; }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

template <class Record>
bool ReadRecords(LayoutReader* reader, std::vector<Record>* out) {
  std::uint32_t count = 0;
  if (!reader->U32(&count) || !reader->Has(count, kRecordBytes)) return false;
  const std::span<const std::uint8_t> bytes = reader->Take(count, kRecordBytes);
  out->resize(count);
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (count != 0) std::memcpy(out->data(), bytes.data(), bytes.size());
  return true;
}

std::vector<LayoutPoint> ReadPoints(std::span<const std::uint8_t> bytes) {
  std::vector<LayoutPoint> points(bytes.size() / kPointBytes);
  if (!points.empty()) std::memcpy(points.data(), bytes.data(), bytes.size());
  return points;
}

// An index past the end, which covers any index into an empty list, is ignored. Entries after the
// erased one move down by one.
template <class T>
void EraseAt(std::vector<T>* list, std::size_t index) {
  if (index < list->size()) list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace

bool CBattleStageLayout::LoadFromFile(std::uint32_t fileId) {
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(fileId, &data, &size)) return false;
  return Parse({static_cast<const std::uint8_t*>(data), size});
}

bool CBattleStageLayout::Parse(std::span<const std::uint8_t> bytes) {
  // Read into copies first: a file that runs short changes nothing.
  LayoutReader reader(bytes);
  std::vector<LayoutPlacement> placements;
  std::vector<LayoutArea> areas;
  if (!ReadRecords(&reader, &placements) || !ReadRecords(&reader, &areas)) return false;
  std::uint32_t codeCount = 0;
  if (!reader.U32(&codeCount) || !reader.Has(codeCount, 1)) return false;
  const std::span<const std::uint8_t> codes = reader.Take(codeCount, 1);
  // Padding counts from the start of the buffer. With one placement, one area and five codes, the
  // codes end at 4 + 20 + 4 + 20 + 4 + 5 = 57, so the first outline count is read at 60.
  reader.Align4();
  // Work on a copy, since an entry without points keeps its earlier ones, yet a later short read
  // must leave outlines_ alone.
  std::vector<std::vector<LayoutPoint>> outlines = outlines_;
  if (!areas.empty()) {
    // With three earlier outlines and two areas, the third outline is dropped and entries 0 and 1
    // start from their earlier points.
    outlines.resize(areas.size());
    for (std::vector<LayoutPoint>& outline : outlines) {
      std::uint32_t pointCount = 0;
      if (!reader.U32(&pointCount) || !reader.Has(pointCount, kPointBytes)) return false;
      if (pointCount != 0) outline = ReadPoints(reader.Take(pointCount, kPointBytes));
    }
  }
  // No check below can refuse the file, so the members are replaced only from here on. extras_
  // does not come from the file and keeps its records.
  placements_ = std::move(placements);
  areas_ = std::move(areas);
  if (codeCount != 0) groupCodes_.assign(codes.begin(), codes.end());
  outlines_ = std::move(outlines);
  return true;
}

void CBattleStageLayout::ApplyGroupFilter(const BattleGroupSelection& selection,
                                          const RemoveStageObject& removeObject) const {
  constexpr std::int32_t kGroupCodes = 8;
  std::array<bool, kGroupCodes> selected{};
  // A level above 3 selects its whole run of four codes.
  const auto selectRun = [&selected](std::int32_t first, std::int32_t level) {
    if (level == -1) return;
    // Level 3 already reaches the slot that the run's switch sets, so a switch matters only for
    // lower levels: levelA 1 with switchA on selects slots 0, 1 and 3.
    for (std::int32_t i = 0; i <= std::min(level, 3); ++i) selected[first + i] = true;
  };
  selectRun(0, selection.levelA);
  if (selection.switchA != 0) selected[3] = true;
  selectRun(4, selection.levelB);
  if (selection.switchB != 0) selected[7] = true;
  // 64-bit arithmetic keeps a large groupBase from overflowing. With groupBase 2 the base is 16:
  // code 17 has offset 1 and stays if slot 1 is selected, while code 15 has offset -1 and its
  // object is removed.
  const std::int64_t base = std::int64_t{kGroupCodes} * selection.groupBase;
  for (std::size_t i = 0; i < groupCodes_.size(); ++i) {
    const std::uint8_t code = groupCodes_[i];
    // This test must come before the offset: with groupBase 31 the range is 248..255, and an
    // unselected slot 7 would otherwise remove these objects.
    if (code == kNoObjectGroup) continue;
    const std::int64_t offset = code - base;
    if (offset < 0 || offset >= kGroupCodes || !selected[static_cast<std::size_t>(offset)])
      removeObject(static_cast<std::uint32_t>(i));
  }
}

std::size_t CBattleStageLayout::AddArea(const LayoutArea& area) {
  areas_.push_back(area);
  return areas_.size() - 1;
}

std::size_t CBattleStageLayout::AddPlacement(std::uint32_t a, std::uint32_t b, float x, float y,
                                             float z) {
  LayoutPlacement placement;
  // The floats are stored as their bit patterns, not converted to integers, so 1.0f becomes
  // 0x3F800000.
  placement.words = {a, b, std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(y),
                     std::bit_cast<std::uint32_t>(z)};
  placements_.push_back(placement);
  return placements_.size() - 1;
}

std::size_t CBattleStageLayout::AddExtraRecord(const LayoutExtraRecord& record) {
  extras_.push_back(record);
  return extras_.size() - 1;
}

std::size_t CBattleStageLayout::SetAreaOutline(std::size_t index,
                                               std::span<const LayoutPoint> points) {
  // This never adds an entry, and the returned count is the same whether or not the index was
  // valid.
  if (index < outlines_.size()) outlines_[index].assign(points.begin(), points.end());
  return outlines_.size();
}

// The lists are edited independently: removing an area leaves its outline behind, so a caller that
// pairs them by index must remove both.
void CBattleStageLayout::RemoveArea(std::size_t index) { EraseAt(&areas_, index); }
void CBattleStageLayout::RemovePlacement(std::size_t index) { EraseAt(&placements_, index); }
void CBattleStageLayout::RemoveExtraRecord(std::size_t index) { EraseAt(&extras_, index); }
void CBattleStageLayout::RemoveOutline(std::size_t index) { EraseAt(&outlines_, index); }

void CBattleStageLayout::Clear() {
  areas_.clear();
  placements_.clear();
  extras_.clear();
  outlines_.clear();
}
