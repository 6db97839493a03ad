// Best-match queries over a shader library's variation tables. Every query scans its table
// in order, keeps the first entry with the lowest score and stops at an exact match.
#include <algorithm>
#include <cstdlib>

#include "engine/shaders/shader_file.h"

namespace obgl {
namespace {

// The mask keeps bits 0, 4 to 12 and 16 to 19 of the request. Entries are not masked, so one with
// a bit outside these can be the nearest but not exact.
constexpr uint32_t kOutputKeyMask = 0xF1FF1;

// Widening first keeps the unsigned subtraction from wrapping: 2 and 5 are 3 apart, not
// 4294967293.
int64_t MatchDistance(uint32_t a, uint32_t b) {
  return std::llabs(static_cast<int64_t>(a) - static_cast<int64_t>(b));
}

// Keeps the first entry with the lowest score; an exact entry ends the scan.
struct BestVariation {
  int32_t index = -1;
  int64_t score = 0;
  bool exact = false;
  // True when the scan may stop.
  bool Offer(int32_t candidate, int64_t candidateScore, bool candidateExact, bool stop) {
    if (index < 0 || candidateScore < score) {
      index = candidate;
      score = candidateScore;
      exact = candidateExact;
    }
    return stop;
  }
  int32_t Result(bool* out) const {
    if (out) *out = exact;
    return index;
  }
};

}  // namespace

int32_t CShaderFile::FindOutput(uint32_t key, bool* exact) const {
  BestVariation best;
  const uint32_t k = key & kOutputKeyMask;
  for (uint32_t i = 0; i < TableCount(1); ++i) {
    const uint32_t e = *Output(i);
    // With XOR as the score the highest differing bit decides: for k 0x10, entry 0x11 scores 1 and
    // entry 0x1010 scores 4096.
    if (best.Offer(static_cast<int32_t>(i), k ^ e, k == e, k == e)) break;
  }
  return best.Result(exact);
}

int32_t CShaderFile::FindAux(uint32_t key, bool* exact) const {
  BestVariation best;
  auto byte = [](uint32_t word, int shift) {
    // Bytes compare as signed numbers, so 0xFF and 0x00 are one step apart, not 255.
    return static_cast<int64_t>(static_cast<int8_t>(static_cast<uint8_t>(word >> shift)));
  };
  for (uint32_t i = 0; i < TableCount(5); ++i) {
    const uint32_t e = *Aux(i);
    // A byte distance is at most 255, and 255 * 256 + 255 stays below 65536, so the low byte
    // outranks the second and the second outranks the third. Bits 24 to 31 do not count.
    const int64_t score = std::llabs(byte(e, 0) - byte(key, 0)) * 65536 +
                          std::llabs(byte(e, 8) - byte(key, 8)) * 256 +
                          std::llabs(byte(e, 16) - byte(key, 16));
    if (best.Offer(static_cast<int32_t>(i), score, score == 0, score == 0)) break;
  }
  return best.Result(exact);
}

int32_t CShaderFile::FindColorSource(const S_COLOR_SOURCE_ENTRY& request, bool* exact) const {
  BestVariation best;
  const uint32_t r = request.mask & 0xF;
  for (uint32_t i = 0; i < TableCount(3); ++i) {
    const S_COLOR_SOURCE_ENTRY& e = *ColorSource(i);
    // Mask bits that the request has and the entry lacks land above bit 15, out of reach of the
    // four fields below, so they cannot be forgiven.
    int64_t d = static_cast<int64_t>(r & ~e.mask) * 65536 + (e.word ^ request.word);
    if (d == 0) {
      best.Offer(static_cast<int32_t>(i), 0, true, true);
      break;
    }
    int64_t forgiven = 0;
    for (uint32_t j = 0; j < 4; ++j) {
      const int64_t field = int64_t{0xF} << (4 * j);
      if (!((e.mask >> j) & 1) || (d & field) == 0) continue;
      // Dropping the entry's own bits leaves what the request has and the entry lacks. Request
      // field 0x1 against 0x3 differs by 0x2, which drops to 0 and is forgiven; 0x4 against 0x3
      // leaves 0x4.
      d &= ~(static_cast<int64_t>(e.word) & field);
      if ((d & field) == 0) ++forgiven;
    }
    const bool fits = d == 0;
    // A fit is reported as exact, yet the scan goes on, since a later entry may need fewer
    // forgiven fields or none.
    best.Offer(static_cast<int32_t>(i), fits ? forgiven : 4 * d + forgiven, fits, false);
  }
  return best.Result(exact);
}

int32_t CShaderFile::FindSkinning(const S_SKINNING_ENTRY& q, bool* exact) const {
  BestVariation best;
  const int64_t need = std::max<int64_t>(int64_t{q.influences} + 1, q.capacity);
  for (uint32_t i = 0; i < TableCount(2); ++i) {
    const S_SKINNING_ENTRY& e = *Skinning(i);
    int64_t s = static_cast<int64_t>(q.flags & 0x1D & ~e.flags) * 65536;
    if (!(e.flags & 0x4) && ((q.capacity != 0) != (e.capacity != 0))) {
      s += int64_t{q.capacity} + e.capacity == 1 ? 1 : 65536;
    }
    if (!(q.flags & 0x20) && (e.flags & 0x20)) s += 65536;
    if ((q.flags & 0xC0) != (e.flags & 0xC0)) s += 16777216;
    const int64_t capacity = std::max<int64_t>(int64_t{e.influences} + 1, e.capacity);
    if (need > capacity) s += (need - capacity) * 4096;
    if (!(e.flags & 0x1)) s += MatchDistance(e.influences, q.influences);
    // Too little extra costs 65536 a step, but an entry with none at all pays 16777216, as does
    // one with extra that the request does not want.
    if (e.extra < q.extra) s += e.extra != 0 ? int64_t{q.extra - e.extra} * 65536 : 16777216;
    if (q.extra == 0 && e.extra != 0) s += 16777216;
    if (best.Offer(static_cast<int32_t>(i), s, s == 0, s == 0)) break;
  }
  return best.Result(exact);
}

int32_t CShaderFile::FindStages(const S_STAGE_REQUEST& request, bool* exact) const {
  BestVariation best;
  uint32_t m = request.flags & 0xFFF;
  // Request bits that depend on others are dropped: 0x80 needs 0x20, and 0x10 needs 0x20 or 0x40.
  // A request of 0x90 becomes 0.
  if (!(m & 0x20)) m &= ~0x80u;
  if (!(m & 0x60)) m &= ~0x10u;
  if (m & 0x200) m |= 0x8;
  const uint32_t n = request.count;
  for (uint32_t i = 0; i < TableCount(4); ++i) {
    const S_STAGE_ENTRY& e = *Stages(i);
    const uint32_t f = e.flags;
    int64_t s = static_cast<int64_t>(m & ~f) * 65536;
    if (s != 0 && (m & 0x40)) {
      const uint32_t rest = m & ~0x40u;
      // A missing 0x40 can be replaced by 0x100 at cost 1 or by 0x20 at cost 2, provided the entry
      // has all the other requested bits.
      if ((f & (rest | 0x100)) == (rest | 0x100)) {
        s = 1;
      } else if ((f & (rest | 0x20)) == (rest | 0x20)) {
        s = 2;
      }
    }
    if (!(f & 0x10)) {
      // An entry without 0x10 must agree on 0x20 and 0x40 in both directions; its bit 0x100 waives
      // the check of 0x40.
      const uint32_t compared = 0x20 | ((f & 0x100) ? 0 : 0x40);
      s += static_cast<int64_t>((f ^ m) & compared) * 65536;
    }
    if (f & 0x1) {
      // Flag 0x1 makes a longer entry cheap: 3 wanted against 5 costs 2 with the flag and 32
      // without.
      s += e.count < n ? int64_t{n - e.count} * 16 : int64_t{e.count - n};
    } else {
      s += MatchDistance(n, e.count) * 16;
    }
    if (n != 0 && e.count != 0) {
      const uint16_t entrySecond = e.words[0][1];
      const uint16_t requestSecond = request.words[0][1];
      if (entrySecond == 0 && requestSecond != 0) {
        s += 16;
      } else if (entrySecond != 0 && !(f & 0x102) && requestSecond != entrySecond) {
        s += 4;
      }
      if (!(f & 0x2)) {
        const uint32_t stages = std::min({n, e.count, kStageEntryStages});
        for (uint32_t j = 1; j < stages; ++j) {
          s += 16 * (MatchDistance(e.words[j][0], request.words[j][0]) +
                     MatchDistance(e.words[j][1], request.words[j][1]));
        }
      }
    }
    if ((m & 0x20) && ((f ^ m) & 0x80)) s += 1;
    // Differences that add up to less than 16 still count as exact, but the scan ends at a score
    // of 0.
    if (best.Offer(static_cast<int32_t>(i), s, s < 16, s == 0)) break;
  }
  return best.Result(exact);
}

int32_t CShaderFile::FindLighting(const S_LIGHTING_ENTRY& q, bool* exact) const {
  // Entries that fit (hard score 0) compete on their soft score; once one exists no other
  // entry can win. The rest compete on their hard score.
  int32_t fitting = -1, nearest = -1;
  int64_t fittingScore = 0, nearestScore = 0;
  const uint32_t m = q.flags & 0x77FF;
  constexpr uint32_t kCountFlags[4] = {0x1, 0x2, 0x4, 0x8};
  for (uint32_t i = 0; i < TableCount(0); ++i) {
    const S_LIGHTING_ENTRY& e = *Lighting(i);
    const uint32_t missing = m & ~e.flags;
    int64_t h = static_cast<int64_t>(missing & ~0x80u) * 65536 + ((missing & 0x80) ? 1 : 0);
    int64_t s = (e.flags & ~m) ? 1 : 0;
    for (uint32_t j = 0; j < 4; ++j) {
      // With 2 wanted and 4 present the surplus costs 2 softly if the entry has the flag for j,
      // otherwise 32 hard. With 4 wanted and 2 present it costs 512 hard.
      if (e.counts[j] < q.counts[j]) {
        h += int64_t{q.counts[j] - e.counts[j]} * 256;
      } else if (e.flags & kCountFlags[j]) {
        s += e.counts[j] - q.counts[j];
      } else {
        h += int64_t{e.counts[j] - q.counts[j]} * 16;
      }
    }
    if (q.fogType == 0) {
      s += e.fogType;
    } else {
      if (!(e.fogType == 5 && q.fogType != 4)) h += MatchDistance(e.fogType, q.fogType);
      h += MatchDistance(e.fogMode, q.fogMode);
    }
    h += MatchDistance(q.loopMode, e.loopMode) * 4096;
    // An entry with flag 0x100 takes more shadow features softly, unless both sides are
    // distinct modes from 7 up.
    const int64_t shadowDistance = MatchDistance(q.shadowFlags, e.shadowFlags);
    const bool distinctModes =
        q.shadowFlags >= 7 && e.shadowFlags >= 7 && q.shadowFlags != e.shadowFlags;
    // A request with bit 0x4 also limits the soft case to entries up to 7: 4 against 6 adds 2 to
    // s, while 4 against 8 adds 4 to h.
    const bool softShadow = (e.flags & 0x100) && !distinctModes && e.shadowFlags >= q.shadowFlags &&
                            (!(q.shadowFlags & 0x4) || e.shadowFlags <= 7);
    (softShadow ? s : h) += shadowDistance;
    if (q.shadowFlags != 0) {
      h += MatchDistance(q.shadowType, e.shadowType) * 4096;
      if (!(e.key == 5 && q.key != 2)) h += MatchDistance(q.key, e.key) * 256;
    }
    if (h == 0) {
      if (fitting < 0 || s < fittingScore) {
        fitting = static_cast<int32_t>(i);
        fittingScore = s;
      }
      if (s == 0) break;
    } else if (nearest < 0 || h < nearestScore) {
      nearest = static_cast<int32_t>(i);
      nearestScore = h;
    }
  }
  // A fit counts as exact even with a soft cost left. An empty table gives -1 and false.
  if (exact) *exact = fitting >= 0;
  return fitting >= 0 ? fitting : nearest;
}

}  // namespace obgl
