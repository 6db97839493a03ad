// The codec's compressor. The stream is fixed by one rule: the match for a text position
// is the longest (up to 512 bytes) among the previous 8,191 positions, and among equally
// long ones the newest. The match finder keeps the positions of the dictionary in binary
// search trees, one per hash of their first four bytes, ordered by the (at most 512-byte)
// strings that start there and heap-ordered by age: each new position becomes the root of
// its tree, the old tree split around it on the way down (a treap whose priority is the
// position). The positions sharing the longest common run with the new string form one
// range of the order around it, and the newest of a range lies on the search path above
// every other member, so the first position met with the longest run is the newest one —
// the rule above, with one walk of the tree's depth per position. A match of exactly three
// bytes is the newest position with the same first three bytes, kept in hash chains, and
// runs of equal bytes have their own shortcut (see MatchFinder). (The working tables the
// caller allocates keep their sizes; the trees, chains and run lists live in them.)
#include "lib/owinsys/codec/lwc_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "lib/owinsys/codec/lwc_format.h"

namespace lwc {
namespace {

constexpr int32_t kDic = kDictionarySize;        // 8,192
constexpr int32_t kFirstPos = kDic + kMaxMatch;  // 8,704: where the first input lands
constexpr int32_t kNoPosition = 0;               // window position 0 is never a candidate
// Tree links are window positions (below 16,384), two bytes each, so that the trees stay in
// the first-level cache; they live in the int tables, hence the aliasing type.
using Link [[gnu::may_alias]] = uint16_t;
// Tree heads: a 15-bit hash of a position's first four bytes, or of its run and the byte
// after it (see MatchFinder). Positions with a common run of four bytes or more always
// share a tree.
constexpr int kHeadBits = 15;
constexpr uint32_t kHeads = uint32_t(1) << kHeadBits;
// Chain heads: a 14-bit hash of a position's first three bytes.
constexpr int kTripleBits = 14;
constexpr uint32_t kTriples = uint32_t(1) << kTripleBits;
// The working tables hold the trees and chains: the two children and the chain link of
// each of the 8,192 position slots in the parent table, the tree and chain heads in the
// next table.
static_assert(kParentInts * 2 >= 3 * size_t(kDic) && kNextInts * 2 >= kHeads + kTriples);
// The common runs the last walk measured, per position slot, sit behind the chain links in
// the parent table (two bytes each) and behind the newest runs in the prev table (the
// walk's stamp).
static_assert(kParentInts * 2 >= 4 * size_t(kDic) && kPrevInts >= 256 + size_t(kDic));

// The trees order strings by their first differing byte, that byte taken XOR a constant
// that depends on its index. Any such order keeps the strings sharing a prefix together,
// which is all the search needs; unlike the plain byte order it does not follow the order
// of time for data like counters after a fixed prefix, which would make trees deep.
constexpr auto kOrderFlip = [] {
  std::array<uint8_t, 64> t{};
  uint32_t x = 0x12345678u;
  for (auto& v : t) {
    x = x * 1103515245u + 12345u;
    v = uint8_t(x >> 24);
  }
  return t;
}();

// Packs bits most significant first, 32 at a time; bytes past the capacity are dropped.
class BitWriter {
 public:
  BitWriter(uint8_t* out, size_t capacity) : out_(out), capacity_(capacity) {}

  // count <= 32.
  void Put(uint32_t value, int count) {
    acc_ = (acc_ << count) | value;
    bits_ += count;
    if (bits_ >= 32) {
      bits_ -= 32;
      EmitWord(uint32_t(acc_ >> bits_));
    }
  }

  // The integer code: k bits of (2^k - 2) then k bits of value - (2^k - 2), with k the
  // largest number >= 1 for which 2^k - 2 <= value.
  // 2^k - 2 <= value is 2^k <= value + 2, so k is the index of the top bit of value + 2
  // (at most 31).
  void PutGamma(uint32_t value) {
    int k = std::min(31, int(std::bit_width(uint64_t(value) + 2)) - 1);
    uint32_t limit = (uint32_t(1) << k) - 2;
    if (k <= 16) {
      Put((limit << k) | (value - limit), 2 * k);
    } else {
      Put(limit, k);
      Put(value - limit, k);
    }
  }

  // Emits the whole bytes still held; the bits of a partial byte are dropped.
  void Finish() {
    while (bits_ >= 8) {
      bits_ -= 8;
      Emit(uint8_t(acc_ >> bits_));
    }
  }

  size_t Written() const { return written_; }

 private:
  void EmitWord(uint32_t word) {
    if (capacity_ - written_ >= 4) {
      word = __builtin_bswap32(word);
      std::memcpy(out_ + written_, &word, 4);
      written_ += 4;
      return;
    }
    for (int shift = 24; shift >= 0; shift -= 8) Emit(uint8_t(word >> shift));
  }
  void Emit(uint8_t byte) {
    if (written_ < capacity_) out_[written_++] = byte;
  }

  uint8_t* out_;
  size_t capacity_;
  size_t written_ = 0;
  uint64_t acc_ = 0;  // the low bits_ bits are pending; bits above them are stale
  int bits_ = 0;
};

// Length of the common run of a and b from index from, at most limit: eight bytes at a
// time (the lowest differing byte of a little-endian word is the first), then byte by byte.
static_assert(std::endian::native == std::endian::little);
int32_t CommonLength(const uint8_t* a, const uint8_t* b, int32_t from, int32_t limit) {
  int32_t n = from;
  while (n + 8 <= limit) {
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    uint64_t diff = x ^ y;
    if (diff != 0) return n + int32_t(__builtin_ctzll(diff) / 8);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

// The sliding window and the match finder. Positions are window indexes (1..16,383; 0 is
// none); when the window slides by 8,192 bytes every stored position moves with it.
//
// A position whose first three bytes differ somewhere is kept in the tree of the hash of
// its first four bytes and in the chain of its first three.
//
// A position whose first m >= 3 bytes are b (and byte m is not) is handled by its run:
// another position shares more than m bytes with it only when it starts with the same
// run and the same next byte x, so such positions are kept in trees by (b, m, x); every
// other position of a run of b shares exactly min(m, its own run) bytes, which the list
// of earlier runs of b answers without comparing (the newest position whose run is at
// least L in a run [S, E) is E - L). Inside a run the position just before shares m bytes
// and is the newest of all. Without this, every position of a long run would walk past
// the positions of all the runs before it.
class MatchFinder {
 public:
  MatchFinder(const EncoderTables& t, const uint8_t* data, size_t length, ProgressFn progress,
              void* progressContext)
      : w_(t.window),
        sons_(reinterpret_cast<Link*>(t.parent)),
        heads_(reinterpret_cast<Link*>(t.next)),
        tripleOlder_(sons_ + 2 * kDic),
        triples_(heads_ + kHeads),
        runStart_(t.level),
        runEnd_(t.childCount),
        runOlder_(t.position),
        runNewest_(t.prev),
        walkLen_(sons_ + 3 * kDic),
        walkStamp_(reinterpret_cast<uint32_t*>(t.prev + 256)),
        input_(data),
        inputLeft_(length),
        progress_(progress),
        progressContext_(progressContext) {}

  // Fills the window with the first input bytes and empties the trees and run lists.
  void SetUp() {
    pos_ = kFirstPos;
    std::memset(w_ + kFirstPos, 0, kWindowBytes - kFirstPos);
    remainder_ = int32_t(Refill(kFirstPos));
    std::fill(sons_, sons_ + 2 * kDic, kNoPosition);
    std::fill(heads_, heads_ + kHeads, kNoPosition);
    std::fill(triples_, triples_ + kTriples, kNoPosition);
    std::fill(runStart_, runStart_ + kDic, 0);
    std::fill(runEnd_, runEnd_ + kDic, 0);
    std::fill(runNewest_, runNewest_ + 256, kNoRun);
    std::fill(walkStamp_, walkStamp_ + kDic, kNoWalk);
    run_ = 0;
  }

  // Moves to the next text position, sliding the window when it is full, and finds the
  // match of the new position. Returns true when the window slid.
  bool Advance(bool countDown = true) {
    if (countDown) --remainder_;
    bool slid = false;
    if (++pos_ == 2 * kDic) {
      std::memmove(w_, w_ + kDic, kDic + kMaxMatch);
      remainder_ += int32_t(Refill(kFirstPos));
      pos_ = kDic;
      Slide();
      slid = true;
      if (progress_) progress_(progressContext_);
    }
    Insert();
    return slid;
  }

  // Finds the longest match of the string at pos_ (matchLen_ below 3 when there is
  // none) and files pos_ for the positions after it.
  void Insert();

  int32_t pos_ = 0;
  int32_t remainder_ = 0;
  int32_t matchLen_ = 0;
  int32_t matchPos_ = 0;
  uint8_t* w_;

 private:
  static constexpr int32_t kNoRun = -1;
  static constexpr uint32_t kNoWalk = UINT32_MAX;  // no walk has this number

  size_t Refill(int32_t at) {
    size_t n = std::min<size_t>(inputLeft_, kDic);
    std::memcpy(w_ + at, input_, n);
    input_ += n;
    inputLeft_ -= n;
    return n;
  }

  // Stored positions follow the window back by 8,192; those that fall off are none.
  void Slide() {
    auto back = [](Link& p) { p = Link(p > kDic ? p - kDic : kNoPosition); };
    std::for_each(sons_, sons_ + 2 * kDic, back);
    std::for_each(heads_, heads_ + kHeads, back);
    std::for_each(tripleOlder_, tripleOlder_ + kDic, back);
    std::for_each(triples_, triples_ + kTriples, back);
    // A run that ended before the window's start can give nothing any more: [0, 0).
    for (int32_t r = 0; r < kDic; ++r) {
      if (runEnd_[r] > kDic) {
        runStart_[r] -= kDic;
        runEnd_[r] -= kDic;
      } else {
        runStart_[r] = runEnd_[r] = 0;
      }
    }
    // Only how far back the window's start lies matters for a start before it.
    runStartPos_ = std::max(runStartPos_ - kDic, -kDic);
  }

  static uint32_t HeadOf(uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kHeadBits); }

  // Files pos_ as the newest of its chain and, when `wanted`, returns the newest position
  // of the dictionary whose first three bytes are those of the string at pos_ (0 when
  // none, or when not wanted).
  int32_t NewestTriple(bool wanted);
  // Searches the tree at head for the longest match of the string at pos_ and makes pos_
  // its root. Returns the length (0 when the tree has no position in the dictionary).
  int32_t SearchTree(uint32_t head, int32_t& bestPos);
  // The longest match of a run start of m bytes b among the earlier runs of b.
  int32_t SearchRuns(uint8_t b, int32_t m, int32_t& bestPos) const;
  // Files the run [start, end) of b (at least 3 bytes) as the newest of b.
  void AddRun(uint8_t b, int32_t start, int32_t end);

  Link* sons_;   // children of position slot p & 8,191: [0] smaller, [1] greater strings
  Link* heads_;  // root of each tree
  // Positions whose first three bytes are not all equal, newest first by a hash of those
  // bytes: the chain link of each position slot and the chain heads.
  Link* tripleOlder_;
  Link* triples_;
  // Runs of three or more equal bytes, each filed in slot (end - 1) & 8,191: start, end,
  // the next older run of the same byte that is longer (shorter older ones can give no
  // newer position than this one), and the newest run of each byte value.
  int32_t* runStart_;
  int32_t* runEnd_;
  int32_t* runOlder_;
  int32_t* runNewest_;
  // The common run of each position the last walk met with the string it walked for
  // (slot p & 8,191), and the number of that walk; walk n searches for the n-th text
  // position, so a slot stamped with the number before the current one holds the run of
  // the position before the current string.
  Link* walkLen_;
  uint32_t* walkStamp_;
  uint32_t walk_ = 0;
  int32_t run_ = 0;          // run length at the previous position (0: none before)
  int32_t runStartPos_ = 0;  // where the current run of 512 or more bytes began
  const uint8_t* input_;
  size_t inputLeft_;
  ProgressFn progress_;
  void* progressContext_;
};

int32_t MatchFinder::SearchTree(uint32_t head, int32_t& bestPos) {
  // The tables in locals: stores through the aliasing links would otherwise make the
  // compiler load the members again after each one.
  const uint8_t* const w = w_;
  Link* const sons = sons_;
  Link* const walkLen = walkLen_;
  uint32_t* const walkStamp = walkStamp_;
  const int32_t pos = pos_;
  const uint8_t* const cur = w + pos;
  int32_t candidate = heads_[head];
  heads_[head] = Link(pos);
  // Where the next smaller and the next greater position hang, and the runs they are
  // known to share with the new string (every position between them shares the shorter).
  // Strings one byte on share one byte less: a candidate whose predecessor the walk for
  // the position before met with a common run of r >= 1 bytes shares r - 1 bytes with the
  // new string (at least 511 when r is 512), with no byte compared. Shifted by one, the
  // trees' orders are much alike, so repeated records meet such candidates all the way down.
  const uint32_t walk = walk_;
  const uint32_t previousWalk = walk - 1;
  Link* smaller = &sons[2 * (pos & (kDic - 1))];
  Link* greater = smaller + 1;
  int32_t smallerLen = 0;
  int32_t greaterLen = 0;
  int32_t best = 0;
  for (;;) {
    // Positions 8,192 or more back have left the dictionary, and so has everything below
    // them in the tree (it is older still). (Every window position is 8,192 or more, so
    // position 0, none, is one of them.)
    if (pos - candidate >= kDic) {
      *smaller = *greater = kNoPosition;
      break;
    }
    const uint8_t* other = w + candidate;
    const int32_t slot = candidate & (kDic - 1);
    const int32_t before = (candidate - 1) & (kDic - 1);
    int32_t len;
    if (walkStamp[before] == previousWalk && walkLen[before] != 0) {
      const int32_t known = walkLen[before] - 1;
      len = known < kMaxMatch - 1 ? known : CommonLength(cur, other, known, kMaxMatch);
    } else {
      len = CommonLength(cur, other, std::min(smallerLen, greaterLen), kMaxMatch);
    }
    walkStamp[slot] = walk;
    walkLen[slot] = Link(len);
    Link* pair = &sons[2 * slot];
    if (len > best) {
      best = len;
      bestPos = candidate;
      if (len == kMaxMatch) {
        // The same 512 bytes: the new position takes the old one's place and children.
        *smaller = pair[0];
        *greater = pair[1];
        break;
      }
    }
    const uint8_t flip = kOrderFlip[len & 63];
    if ((other[len] ^ flip) < (cur[len] ^ flip)) {
      *smaller = Link(candidate);
      smaller = pair + 1;
      candidate = *smaller;
      smallerLen = len;
    } else {
      *greater = Link(candidate);
      greater = pair;
      candidate = *greater;
      greaterLen = len;
    }
  }
  return best;
}

int32_t MatchFinder::NewestTriple(bool wanted) {
  uint32_t word;
  std::memcpy(&word, w_ + pos_, 4);
  const uint32_t three = word & 0xFFFFFFu;
  Link& head = triples_[(three * 0x9E3779B1u) >> (32 - kTripleBits)];
  int32_t found = kNoPosition;
  for (int32_t c = wanted ? head : kNoPosition; c != kNoPosition && pos_ - c < kDic;
       c = tripleOlder_[c & (kDic - 1)]) {
    std::memcpy(&word, w_ + c, 4);
    if ((word & 0xFFFFFFu) == three) {
      found = c;
      break;
    }
  }
  tripleOlder_[pos_ & (kDic - 1)] = head;
  head = Link(pos_);
  return found;
}

int32_t MatchFinder::SearchRuns(uint8_t b, int32_t m, int32_t& bestPos) const {
  const int32_t oldest = pos_ - kDic + 1;
  int32_t best = 0;
  int32_t newerEnd = INT32_MAX;
  for (int32_t r = runNewest_[b]; r != kNoRun; r = runOlder_[r]) {
    const int32_t end = runEnd_[r];
    // Older runs end earlier; a slot reused by a newer run, of this byte or another, ends
    // the list (the run it held had left the dictionary).
    if (end >= newerEnd || end < kMinMatch || w_[end - 1] != b) break;
    newerEnd = end;
    const int32_t available = end - std::max(runStart_[r], oldest);
    if (available < kMinMatch) break;
    const int32_t len = std::min(m, available);
    if (len > best) {
      best = len;
      bestPos = end - len;
      if (len == m) break;
    }
  }
  return best;
}

void MatchFinder::AddRun(uint8_t b, int32_t start, int32_t end) {
  int32_t older = runNewest_[b];
  // Older runs no longer than this one can give no newer position than it.
  int32_t newerEnd = end;
  while (older != kNoRun && runEnd_[older] < newerEnd &&
         runEnd_[older] - runStart_[older] <= end - start) {
    newerEnd = runEnd_[older];
    older = runOlder_[older];
  }
  const int32_t slot = (end - 1) & (kDic - 1);
  runStart_[slot] = start;
  runEnd_[slot] = end;
  runOlder_[slot] = older;
  runNewest_[b] = slot;
}

inline void MatchFinder::Insert() {
  ++walk_;
  const uint8_t* cur = w_ + pos_;
  const uint8_t b = cur[0];
  const bool inRun = run_ > 1;  // the previous position starts with the same byte
  const int32_t previous = run_;
  int32_t m;
  if (inRun && run_ < kMaxMatch) {
    m = run_ - 1;
  } else if (inRun) {
    m = cur[kMaxMatch - 1] == b ? kMaxMatch : kMaxMatch - 1;
  } else {
    m = 1 + CommonLength(cur, cur + 1, 0, kMaxMatch - 1);
  }
  run_ = m;

  int32_t bestPos = matchPos_;
  int32_t best = 0;
  if (m < kMinMatch) {
    // Trees by the first four bytes find matches of four bytes or more; a match of three
    // is the newest position with the same three bytes, which the chains give.
    uint32_t four;
    std::memcpy(&four, cur, 4);
    best = SearchTree(HeadOf(four), bestPos);
    // A longer match from the tree needs no walk of the chain.
    const int32_t triple = NewestTriple(best <= kMinMatch);
    if (best <= kMinMatch) {
      best = triple == kNoPosition ? 0 : kMinMatch;
      bestPos = triple == kNoPosition ? bestPos : triple;
    }
  } else {
    if (m < kMaxMatch) {
      // Positions sharing the run and the byte after it.
      const uint32_t key = uint32_t(b) | uint32_t(m) << 8 | uint32_t(cur[m]) << 17 | 1u << 26;
      best = SearchTree(HeadOf(key), bestPos);
    }
    if (best <= m) {
      best = 0;
      if (inRun) {
        best = m;
        bestPos = pos_ - 1;
      } else {
        best = SearchRuns(b, m, bestPos);
      }
    }
    // File the run once its end is known: at its start when shorter than 512 bytes, or
    // inside it where the rest first falls below 512.
    if (!inRun && m < kMaxMatch) {
      AddRun(b, pos_, pos_ + m);
    } else if (!inRun) {
      runStartPos_ = pos_;
    } else if (previous == kMaxMatch && m < kMaxMatch) {
      AddRun(b, runStartPos_, pos_ + m);
    }
  }
  matchLen_ = best;
  matchPos_ = bestPos;
}

}  // namespace

void RankSymbols(const uint8_t* data, size_t length, uint8_t symbols[256]) {
  // Four tallies, so that runs of one byte value (saves are full of zeros) do not make each
  // increment wait for the one before.
  std::array<std::array<int32_t, 256>, 4> tally{};
  size_t i = 0;
  for (; i + 4 <= length; i += 4) {
    ++tally[0][data[i]];
    ++tally[1][data[i + 1]];
    ++tally[2][data[i + 2]];
    ++tally[3][data[i + 3]];
  }
  for (; i < length; ++i) ++tally[0][data[i]];
  std::array<int32_t, 256> count{};
  for (int v = 0; v < 256; ++v) count[v] = tally[0][v] + tally[1][v] + tally[2][v] + tally[3][v];
  for (int r = 0; r < 256; ++r) symbols[r] = uint8_t(r);
  // Exchange sort: equal counts are never exchanged, so ties keep the order the
  // exchanges leave them in (the reference encoder's table).
  for (int r = 0; r < 255; ++r) {
    for (int i = r + 1; i < 256; ++i) {
      if (count[r] < count[i]) {
        std::swap(symbols[r], symbols[i]);
        std::swap(count[r], count[i]);
      }
    }
  }
}

size_t EncodeStream(const uint8_t* data, size_t length, const uint8_t symbols[256],
                    const EncoderTables& tables, uint8_t* out, size_t capacity, ProgressFn progress,
                    void* progressContext) {
  std::array<uint8_t, 256> rank{};
  for (int r = 0; r < 256; ++r) rank[symbols[r]] = uint8_t(r);

  BitWriter bits(out, capacity);
  MatchFinder tree(tables, data, length, progress, progressContext);
  tree.SetUp();
  tree.Insert();
  while (tree.remainder_ > 0) {
    int32_t lastLen = tree.matchLen_;
    int32_t lastPos = tree.matchPos_;
    if (tree.Advance()) lastPos -= kDic;
    tree.matchLen_ = std::min(tree.matchLen_, tree.remainder_);
    if (tree.matchLen_ > lastLen || lastLen < kMinMatch) {
      bits.PutGamma(rank[tree.w_[tree.pos_ - 1]]);
    } else {
      bits.PutGamma(uint32_t(tree.pos_ - lastPos + (kLiteralLimit - 1)));
      bits.PutGamma(uint32_t(lastLen - kMinMatch));
      tree.remainder_ -= lastLen - 1;
      for (int32_t i = 1; i < lastLen; ++i) tree.Advance(false);
      tree.matchLen_ = std::min(tree.matchLen_, tree.remainder_);
    }
  }
  bits.Put(0, 7);
  bits.Finish();
  return bits.Written();
}

}  // namespace lwc
