// The skeleton, matrix and auxiliary chunks of a model file: skeletons, the matrix table,
// collision shapes, extra records, hair and the four kinds of simulation objects.
#include <cmath>
#include <cstring>

#include "engine/model/model_reader.h"

namespace obgl {

namespace {

// Turns chunk bodies into in-memory tables. Each reader takes its arrays through the Top and
// Bottom calls, reads the stream into them in file order, and hands over the result only when its
// own reads have succeeded: skeletons go into a slot of the reader, the rest to the model through
// a setter. ReadSubBlocks picks a reader by chunk tag and sub-block type, and these return the
// bytes they used, or -1 on failure. Hair and simulation objects share ReadObjects, which leaves
// the arrays of each object to a lambda. The order of the Read calls is the file layout and must
// not change.
struct SkeletonFileHeader {
  uint32_t flags;
  uint16_t boneCount;
  uint16_t idTableLength;
  uint16_t secondTableLength;
  uint16_t replaced;  // the matrix count in memory
};
// The chunk header, the bone offset word and the skeleton header precede the id tables.
constexpr uint32_t kSkeletonPrefix = 28;

constexpr uint32_t kSubBlockType1 = 1;
constexpr uint32_t kSubBlockType2 = 2;

// Collision record floats: the three scales, then the three axis rows.
constexpr int kCollisionScales = 4;
// Axis row k starts at float 8 + 4k and its scale is float 4 + k, so row 1 is floats 12 to 15 and
// is scaled by float 5.
constexpr int kCollisionAxes = 8;

// The words are tested as signed numbers, so 0xFFFFFFFF counts as negative. One such word in
// either field of a single record is enough.
bool AnyNegativeBoneWord(const ExtraRecord* records, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (static_cast<int32_t>(records[i].boneA) < 0 || static_cast<int32_t>(records[i].boneB) < 0)
      return true;
  return false;
}

}  // namespace

bool ModelReader::ReadSkeleton(const ChunkHeader&) {
  // Refusing here keeps the slot index in range when the skeleton is stored at the end.
  if (skeletonCount_ == kMaxSkeletons) return false;
  uint32_t boneOffset = 0;
  SkeletonFileHeader h;
  if (!ReadU32(boneOffset) || !Read(&h, sizeof h)) return false;
  auto* header = Top<SkeletonHeader>(1);
  // The two tables lie back to back in the file and are kept as one array.
  const uint32_t ids = uint32_t{h.idTableLength} + h.secondTableLength;
  auto* idTable = Top<int16_t>(ids);
  // The tables are padded to a multiple of 4 bytes. Three ids take 6 bytes, so idBytes is 8, 2
  // bytes are skipped, and the smallest bone offset accepted below is 28 + 8 = 36.
  const uint64_t idBytes = (uint64_t{ids} * 2 + 3) & ~uint64_t{3};
  if (!header || !idTable || !Read(idTable, uint64_t{ids} * 2) ||
      !Skip(idBytes - uint64_t{ids} * 2))
    return false;
  // The bone records cannot start inside what was just read.
  if (boneOffset < kSkeletonPrefix + idBytes || !Skip(boneOffset - kSkeletonPrefix - idBytes))
    return false;
  *header = SkeletonHeader{h.flags, h.boneCount, h.idTableLength, h.secondTableLength, 0, idTable};
  // Matrix count: the bones, then the extra matrices the second table names past the
  // chains' own entries, in 16-bit arithmetic.
  const uint32_t chains = header->ChainCount();
  // The chain loop further down asks for second-table entries 0 to chains - 1, so this keeps it
  // within the table's length.
  if (chains > h.secondTableLength) return false;
  uint16_t matrices = h.boneCount;
  // An entry of 0xFFFF adds no matrix and 0xFFFD adds two, so 10 bones with those two entries give
  // 12 matrices.
  for (uint32_t i = chains; i < h.secondTableLength; ++i)
    matrices =
        static_cast<uint16_t>(matrices + (0xFFFF - static_cast<uint16_t>(header->SecondEntry(i))));
  // A total that wrapped to less than the bone count is refused: 65000 bones plus 1000 extra would
  // come out as 464.
  if (matrices < h.boneCount) return false;
  header->matrixCount = matrices;
  // The chains cover at most the bones: each is a root and its entry's count of bones.
  uint64_t chained = 0;
  // Entries of 2 and 3 make chains of 3 and 4 bones, so the skeleton needs at least 7.
  for (uint32_t c = 0; c < chains; ++c)
    chained += 1u + static_cast<uint16_t>(header->SecondEntry(c));
  if (chained > h.boneCount) return false;
  auto* bones = Top<BoneTransform>(h.boneCount);
  if (!bones || !Read(bones, uint64_t{h.boneCount} * sizeof(BoneTransform))) return false;
  // A parent comes before its child, so the pose can be built in one pass.
  for (uint32_t j = 0; j < h.boneCount; ++j) {
    const int32_t parent = bones[j].Parent();
    // A negative parent passes at every index. A bone naming itself is refused along with those
    // naming a later one.
    if (parent >= 0 && static_cast<uint32_t>(parent) >= j) return false;
  }
  // The count moves only after every check has passed, so a refused skeleton takes no slot.
  skeletons_[skeletonCount_++] = SkeletonSlot{header, bones};
  return true;
}

bool ModelReader::ReadMatrices(const ChunkHeader&) {
  uint32_t n = 0;
  if (!ReadU32(n)) return false;
  auto* table = Bottom<ModelMatrixTable>(1);
  auto* matrices = Top<ModelMatrix>(n);
  // The table reaches the model only after both blocks were obtained and the matrices read in
  // full; on failure the model's matrices are not touched.
  if (!table || !matrices || !Read(matrices, uint64_t{n} * sizeof(ModelMatrix))) return false;
  *table = ModelMatrixTable{n, matrices};
  model_->SetMatrices(table);
  return true;
}

bool ModelReader::ReadCollision(const ChunkHeader& chunk) {
  uint32_t flag = 0;
  // The size test comes before the subtraction below, which would wrap for a chunk smaller than
  // its header and flag.
  if (!ReadU32(flag) || chunk.size < sizeof(ChunkHeader) + 4) return false;
  uint64_t consumed = sizeof(ChunkHeader) + 4;
  // A zero flag means the chunk is passed over and counts as success, with no collision table set.
  if (flag == 0) return Skip(chunk.size - consumed);
  uint32_t head[3];
  if (!Read(head, sizeof head)) return false;
  consumed += sizeof head;
  // Of the three words only the last is used, as the number of entries.
  const uint32_t n = head[2];
  auto* table = Bottom<CollisionTable>(1);
  auto* entries = Bottom<CollisionEntry>(n);
  if (!table || !entries) return false;
  for (uint32_t i = 0; i < n; ++i) {
    // The first word is kept as it is in the entry; the second is the number of records that
    // follow.
    uint32_t e[2];
    if (!Read(e, sizeof e)) return false;
    auto* records = Top<CollisionRecord>(e[1]);
    const uint64_t bytes = uint64_t{e[1]} * sizeof(CollisionRecord);
    if (!records || !Read(records, bytes)) return false;
    consumed += sizeof e + bytes;
    for (uint32_t r = 0; r < e[1]; ++r) {
      float* v = records[r].values;
      for (int k = 0; k < 3; ++k) {
        float* row = v + kCollisionAxes + 4 * k;
        // The length comes from the first three floats, but the factor multiplies all four. A row
        // (0, 3, 4, w) with scale 10 has length 5 and factor 2, and becomes (0, 6, 8, 2w).
        const float length = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
        // A zero axis has no direction to scale; it stays as read.
        if (length == 0.0f) continue;
        const float factor = v[kCollisionScales + k] / length;
        for (int c = 0; c < 4; ++c) row[c] *= factor;
      }
    }
    entries[i] = CollisionEntry{e[0], e[1], records};
  }
  // Counts that ran past the chunk's size are caught here, after the reading, before the model
  // gets the table.
  if (consumed > chunk.size || !Skip(chunk.size - consumed)) return false;
  *table = CollisionTable{n, entries};
  model_->SetCollision(table);
  return true;
}

bool ModelReader::ReadSubBlocks(const ChunkHeader& chunk) {
  // Hair data exists in two versions only.
  if (chunk.tag == kHairTag && chunk.version != kHair0010 && chunk.version != kHair0011)
    return false;
  uint32_t count = 0;
  if (!ReadU32(count)) return false;
  // The count word is taken off now and the chunk header after the loop. The value is signed so
  // that an overrun shows as negative and does not wrap.
  int64_t remaining = int64_t{chunk.size} - 4;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t typeWord = 0;
    if (!ReadU32(typeWord)) return false;
    remaining -= 4;
    // Only the low 16 bits choose the reader; the high half is ignored.
    const uint32_t type = typeWord & 0xFFFF;
    // This stays 0 when no branch matches, and then only the type word is counted.
    int64_t used = 0;
    if (chunk.tag == kExtraTag && type == kSubBlockType1) {
      used = ReadExtraRecords();
    } else if (chunk.tag == kHairTag && type == kSubBlockType1) {
      used = ReadHair(chunk.version);
    } else if (chunk.tag == kSimObjectTag && type == kSubBlockType1) {
      used = ReadSimObjects1(chunk.version);
    } else if (chunk.tag == kSimObjectTag && type == kSubBlockType2) {
      used = ReadSimObjects2(chunk.version);
    } else if (chunk.tag == kSimObject3Tag && type == kSubBlockType1) {
      used = ReadSimObjects3();
    } else if (chunk.tag == kSimObject4Tag && type == kSubBlockType1) {
      used = ReadSimObjects4();
    }
    if (used < 0) return false;
    remaining -= used;
  }
  // What is left of the chunk after its header is skipped; a chunk smaller than its
  // sub-blocks is damaged.
  remaining -= sizeof(ChunkHeader);
  return remaining >= 0 && Skip(static_cast<uint64_t>(remaining));
}

int64_t ModelReader::ReadExtraRecords() {
  uint32_t head[2];
  if (!Read(head, sizeof head)) return -1;
  const uint32_t n = head[1];
  // The count covers the two head words and the records; the type word was already counted by the
  // caller.
  int64_t used = sizeof head + int64_t{n} * sizeof(ExtraRecord);
  // With no records the model gets no table, but the padding below is still skipped.
  if (n > 0) {
    auto* table = Bottom<ExtraRecordTable>(1);
    auto* records = Top<ExtraRecord>(n);
    if (!table || !records || !Read(records, uint64_t{n} * sizeof(ExtraRecord))) return -1;
    *table = ExtraRecordTable{n, AnyNegativeBoneWord(records, n) ? 1u : 0u, records};
    model_->SetExtraRecords(table);
  }
  // The extra-record sub-block is padded to its size.
  if (int64_t{head[0]} - 4 < used) return -1;
  if (!Skip(static_cast<uint64_t>(int64_t{head[0]} - 4 - used))) return -1;
  // The stored size includes the type word, hence the 4. With size 16 and no records, 8 bytes are
  // read, 4 skipped and 12 returned, and the caller's 4 for the type word make up the 16.
  return int64_t{head[0]} - 4;
}

// Each object is headerWords words followed by its arrays. The words are read first because
// readArrays takes its counts from them; it then obtains and reads the arrays and returns their
// bytes, or -1. The returned total is added up from what was read, not taken from the stored size
// in head[0].
template <class Table, class Object, class ReadArrays>
int64_t ModelReader::ReadObjects(uint32_t headerWords, void (CModelData::*install)(Table*),
                                 ReadArrays readArrays) {
  uint32_t head[2];  // the sub-block's size, then its object count
  if (!Read(head, sizeof head)) return -1;
  const uint32_t n = head[1];
  int64_t used = sizeof head;
  // Nothing is installed for an empty sub-block, so the model's table pointer is not set by it.
  if (n == 0) return used;
  auto* table = Bottom<Table>(1);
  auto* objects = Bottom<Object>(n);
  if (!table || !objects) return -1;
  for (uint32_t i = 0; i < n; ++i) {
    // headerWords may be fewer than the object's `words` can hold, as in older files; the words
    // past it are not filled here.
    if (!Read(objects[i].words, uint64_t{headerWords} * 4)) return -1;
    const int64_t bytes = readArrays(objects[i]);
    if (bytes < 0) return -1;
    used += int64_t{headerWords} * 4 + bytes;
  }
  *table = Table{n, objects};
  (model_->*install)(table);
  return used;
}

int64_t ModelReader::ReadHair(uint32_t version) {
  const bool old = version == kHair0010;
  return ReadObjects<HairTable, HairEntry>(
      old ? 12 : 13, &CModelData::SetHair, [&](HairEntry& e) -> int64_t {
        // The older header stops at word 11, so word 12 gets a fixed value and users of the entry
        // can read it for both versions.
        if (old) e.words[12] = 20;
        const uint64_t h0 = e.words[1], h1 = e.words[2], h2 = e.words[3];
        e.items28 = static_cast<uint8_t*>(TakeBottom(h0 * 28));
        // A null items4 stands for an empty list; the test below takes it as a failure only when
        // h1 is not 0.
        e.items4 = h1 ? Bottom<uint32_t>(h1) : nullptr;
        e.items12 = static_cast<uint8_t*>(TakeBottom(h2 * 12));
        if (!e.items28 || (h1 && !e.items4) || !e.items12 || !Read(e.items28, h0 * 28) ||
            !Read(e.items4, h1 * 4) || !Read(e.items12, h2 * 12))
          return -1;
        return static_cast<int64_t>(h0 * 28 + h1 * 4 + h2 * 12);
      });
}

int64_t ModelReader::ReadSimObjects1(uint32_t version) {
  // Newer versions carry four more header words. The counts used below are words 1 to 5, which
  // both sizes include.
  const uint32_t headerWords = version <= kSimObject0003 ? 21 : 25;
  return ReadObjects<SimObject1Table, SimObject1>(
      headerWords, &CModelData::SetSimObjects1, [&](SimObject1& o) -> int64_t {
        // Two counts share one array: words[3] items come first and words[4] items follow in
        // words12. The sum is widened first so it cannot wrap.
        const uint64_t p = o.words[1], q = o.words[2], r = uint64_t{o.words[3]} + o.words[4],
                       t = o.words[5];
        o.points = Top<ModelVector4>(p);
        o.pointData = static_cast<uint8_t*>(TakeBottom(p * 24));
        o.items = static_cast<uint8_t*>(TakeTop(q * 48));
        o.words12 = Bottom<uint32_t>(r);
        o.words3 = Bottom<uint32_t>(t);
        if (!o.points || !o.pointData || !o.items || !o.words12 || !o.words3 ||
            !Read(o.points, p * 16) || !Read(o.pointData, p * 24) || !Read(o.items, q * 48) ||
            !Read(o.words12, r * 4) || !Read(o.words3, t * 4))
          return -1;
        // Each point costs 16 + 24 = 40 bytes. With p 2, q 1, r 3 and t 1 the total is 80 + 48 +
        // 16 = 144.
        return static_cast<int64_t>(p * 40 + q * 48 + (r + t) * 4);
      });
}

int64_t ModelReader::ReadSimObjects2(uint32_t version) {
  const uint32_t headerWords = version <= kSimObject0003 ? 16 : 20;
  return ReadObjects<SimObject2Table, SimObject2>(
      headerWords, &CModelData::SetSimObjects2, [&](SimObject2& o) -> int64_t {
        // Counts are widened to 64 bits before they are multiplied by the item size, here and in
        // the other lambdas.
        const uint64_t items = o.words[2], words = o.words[3];
        o.items = static_cast<uint8_t*>(TakeTop(items * 32));
        o.itemWords = Bottom<uint32_t>(words);
        if (!o.items || !o.itemWords || !Read(o.items, items * 32) || !Read(o.itemWords, words * 4))
          return -1;
        return static_cast<int64_t>(items * 32 + words * 4);
      });
}

int64_t ModelReader::ReadSimObjects3() {
  return ReadObjects<SimObject3Table, SimObject3>(
      48, &CModelData::SetSimObjects3, [&](SimObject3& o) -> int64_t {
        // m sizes no array; it is needed only for the default range below.
        const uint64_t p = o.words[1], m = o.words[2], a = o.words[3], b = o.words[4],
                       c = o.words[5], d = o.words[6], e = o.words[7];
        o.points = Top<ModelVector4>(p);
        o.pointData = static_cast<uint8_t*>(TakeBottom(p * 32));
        o.pointWords = Bottom<uint32_t>(p);
        o.wordList = a ? Bottom<uint32_t>(a) : nullptr;
        o.items48 = b ? static_cast<uint8_t*>(TakeBottom(b * 48)) : nullptr;
        o.items16 = c ? static_cast<uint8_t*>(TakeBottom(c * 16)) : nullptr;
        o.raw = d ? static_cast<uint8_t*>(TakeTop(d)) : nullptr;
        // Ranges are pairs of words. Room for one pair is taken even when e is 0, because the
        // default range is written there.
        o.ranges = Bottom<uint32_t>(e ? 2 * e : 2);
        if (!o.points || !o.pointData || !o.pointWords || (a && !o.wordList) || (b && !o.items48) ||
            (c && !o.items16) || (d && !o.raw) || !o.ranges || !Read(o.points, p * 16) ||
            !Read(o.pointData, p * 32) || !Read(o.pointWords, p * 4) || !Read(o.wordList, a * 4) ||
            !Read(o.items48, b * 48) || !Read(o.items16, c * 16) || !Read(o.raw, d) ||
            !Read(o.ranges, e * 8))
          return -1;
        // Without a range list the object's one range covers its m elements.
        if (e == 0) {
          // The pair holds the first and last index, both included: an m of 5 gives 0 and 4.
          o.ranges[0] = 0;
          o.ranges[1] = static_cast<uint32_t>(m - 1);
        }
        // The 52 bytes a point are 16 for points, 32 for pointData and 4 for pointWords. The
        // default range is not counted, since it did not come from the file.
        return static_cast<int64_t>(p * 52 + a * 4 + b * 48 + c * 16 + d + e * 8);
      });
}

int64_t ModelReader::ReadSimObjects4() {
  return ReadObjects<SimObject4Table, SimObject4>(
      25, &CModelData::SetSimObjects4, [&](SimObject4& o) -> int64_t {
        // The layout follows ReadSimObjects1, but with a single word list, of r entries, after the
        // 48-byte items.
        const uint64_t p = o.words[1], q = o.words[2], r = o.words[3];
        o.points = Top<ModelVector4>(p);
        o.pointData = static_cast<uint8_t*>(TakeBottom(p * 24));
        o.items = static_cast<uint8_t*>(TakeTop(q * 48));
        o.itemWords = Bottom<uint32_t>(r);
        if (!o.points || !o.pointData || !o.items || !o.itemWords || !Read(o.points, p * 16) ||
            !Read(o.pointData, p * 24) || !Read(o.items, q * 48) || !Read(o.itemWords, r * 4))
          return -1;
        // This must equal the sum of the four reads above, as ReadSubBlocks uses it to find where
        // the chunk ends.
        return static_cast<int64_t>(p * 40 + q * 48 + r * 4);
      });
}

}  // namespace obgl
