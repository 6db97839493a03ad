// The codec's compressor. The match finder is a path-compressed suffix tree over the
// sliding window; node numbers, hash slots and table sizes are fixed by the block format's
// reference encoder, so that the same input always yields the same bytes.
#include "lib/owinsys/codec/lwc_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "lib/owinsys/codec/lwc_format.h"

namespace lwc {
namespace {

constexpr int32_t kDic = kDictionarySize;        // 8,192
constexpr int32_t kFirstPos = kDic + kMaxMatch;  // 8,704: where the first input lands
constexpr int32_t kHashBase = 2 * kDic;          // 16,384: first hash-chain head
constexpr int32_t kNil = 0;
constexpr uint32_t kHashSlots = uint32_t(kNextInts) - uint32_t(kHashBase);  // 12,528
// The chains use the largest power-of-two count of slots that fits, so that a slot is a
// mask away; an odd step keeps the 256 bytes of one node in 256 different slots.
constexpr int kHashBits = 13;
constexpr uint32_t kUsedSlots = uint32_t(1) << kHashBits;
constexpr uint32_t kSlotStep = 49;
static_assert(kUsedSlots <= kHashSlots && kUsedSlots >= 256 && kSlotStep % 2 == 1);

// Packs bits most significant first; bytes past the capacity are dropped.
class BitWriter {
 public:
  BitWriter(uint8_t* out, size_t capacity) : out_(out), capacity_(capacity) {}

  void Put(uint32_t value, int count) {
    acc_ = (acc_ << count) | value;
    bits_ += count;
    while (bits_ >= 8) {
      bits_ -= 8;
      Emit(uint8_t(acc_ >> bits_));
    }
    acc_ &= (uint64_t(1) << bits_) - 1;
  }

  // The integer code: k bits of (2^k - 2) then k bits of value - (2^k - 2), with k the
  // largest number >= 1 for which 2^k - 2 <= value.
  // 2^k - 2 <= value is 2^k <= value + 2, so k is the index of the top bit of value + 2
  // (at most 31).
  void PutGamma(uint32_t value) {
    int k = std::min(31, int(std::bit_width(uint64_t(value) + 2)) - 1);
    uint32_t limit = (uint32_t(1) << k) - 2;
    Put(limit, k);
    Put(value - limit, k);
  }

  size_t Written() const { return written_; }

 private:
  void Emit(uint8_t byte) {
    if (written_ < capacity_) out_[written_++] = byte;
  }

  uint8_t* out_;
  size_t capacity_;
  size_t written_ = 0;
  uint64_t acc_ = 0;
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

class MatchTree {
 public:
  MatchTree(const EncoderTables& t, const uint8_t* data, size_t length, ProgressFn progress,
            void* progressContext)
      : w_(t.window),
        level_(t.level),
        childCount_(t.childCount),
        position_(t.position),
        parent_(t.parent),
        prev_(t.prev),
        next_(t.next),
        input_(data),
        inputLeft_(length),
        progress_(progress),
        progressContext_(progressContext) {}

  // Fills the window with the first input bytes and resets every table.
  void SetUp() {
    pos_ = kFirstPos;
    std::memset(w_ + kFirstPos, 0, kWindowBytes - kFirstPos);
    remainder_ = int32_t(Refill(kFirstPos));
    for (int32_t i = kDic; i < kDic + 256; ++i) level_[i] = 1;
    std::fill(parent_ + kDic, parent_ + 2 * kDic, 0);
    for (int32_t i = 1; i < kDic - 1; ++i) next_[i] = i + 1;
    next_[kDic - 1] = kNil;
    avail_ = 1;
    std::fill(next_ + kHashBase, next_ + kNextInts, 0);
    std::fill(childCount_, childCount_ + kChildCountInts, 0);
    std::fill(position_, position_ + kPositionInts, 0);
    std::fill(prev_, prev_ + kPrevInts, 0);
  }

  // Moves to the next text position: slides the window when it is full, then replaces
  // the leaf written one dictionary earlier by the leaf of the new position. Returns
  // true when the window slid.
  bool Advance(bool countDown = true) {
    if (countDown) --remainder_;
    bool slid = false;
    if (++pos_ == 2 * kDic) {
      std::memmove(w_, w_ + kDic, kDic + kMaxMatch);
      remainder_ += int32_t(Refill(kFirstPos));
      pos_ = kDic;
      slid = true;
      if (progress_) progress_(progressContext_);
    }
    DeleteNode();
    InsertNode();
    return slid;
  }

  void InsertNode();

  int32_t pos_ = 0;
  int32_t remainder_ = 0;
  int32_t matchLen_ = 0;
  int32_t matchPos_ = 0;
  uint8_t* w_;

 private:
  size_t Refill(int32_t at) {
    size_t n = std::min<size_t>(inputLeft_, kDic);
    std::memcpy(w_ + at, input_, n);
    input_ += n;
    inputLeft_ -= n;
    return n;
  }

  // Chain head of the children of q that start with c. Child finds a child by its
  // parent alone, so for one q every c must have its own slot; beyond that, which pairs
  // share a chain only changes how long the walks are, never the tree. The nodes are
  // spread over the slots with a multiplicative hash instead of q + 16c, which piles
  // the roots' children of varied data into a few thousand slots.
  static int32_t Hash(int32_t q, uint8_t c) {
    uint32_t spread = (uint32_t(q) * 0x9E3779B1u) >> (32 - kHashBits);
    return int32_t((spread + uint32_t(c) * kSlotStep) & (kUsedSlots - 1)) + kHashBase;
  }

  int32_t Child(int32_t q, uint8_t c) {
    int32_t r = next_[Hash(q, c)];
    parent_[kNil] = q;  // sentinel ends the walk
    while (parent_[r] != q) r = next_[r];
    return r;
  }

  void MakeChild(int32_t q, uint8_t c, int32_t r) {
    int32_t h = Hash(q, c);
    int32_t t = next_[h];
    next_[h] = r;
    next_[r] = t;
    prev_[t] = r;
    prev_[r] = h;
    parent_[r] = q;
    ++childCount_[q];
  }

  void Split(int32_t old) {
    int32_t n = avail_;
    avail_ = next_[n];
    childCount_[n] = 0;
    int32_t t = prev_[old];
    prev_[n] = t;
    next_[t] = n;
    t = next_[old];
    next_[n] = t;
    prev_[t] = n;
    parent_[n] = parent_[old];
    level_[n] = matchLen_;
    position_[n] = pos_;
    MakeChild(n, w_[matchPos_ + matchLen_], old);
    MakeChild(n, w_[pos_ + matchLen_], pos_);
  }

  void DeleteNode();

  int32_t* level_;
  int32_t* childCount_;
  int32_t* position_;
  int32_t* parent_;
  int32_t* prev_;
  int32_t* next_;
  int32_t avail_ = 1;
  const uint8_t* input_;
  size_t inputLeft_;
  ProgressFn progress_;
  void* progressContext_;
};

void MatchTree::InsertNode() {
  int32_t q;
  int32_t r;
  if (matchLen_ >= 4) {
    --matchLen_;
    r = (matchPos_ + 1) | kDic;
    while ((q = parent_[r]) == kNil) r = next_[r];
    while (level_[q] >= matchLen_) {
      r = q;
      q = parent_[q];
    }
    for (int32_t t = q; t < kDic; t = parent_[t]) position_[t] = pos_;
  } else {
    q = w_[pos_] + kDic;
    uint8_t c = w_[pos_ + 1];
    if ((r = Child(q, c)) == kNil) {
      MakeChild(q, c, pos_);
      matchLen_ = 1;
      return;
    }
    matchLen_ = 2;
  }
  for (;;) {
    int32_t limit;
    if (r >= kDic) {
      limit = kMaxMatch;
      matchPos_ = r;
    } else {
      limit = level_[r];
      matchPos_ = position_[r];
    }
    if (matchPos_ >= pos_) matchPos_ -= kDic;
    matchLen_ = CommonLength(w_ + pos_, w_ + matchPos_, matchLen_, limit);
    if (matchLen_ < limit) {
      Split(r);
      return;
    }
    const uint8_t* t1 = w_ + pos_ + matchLen_;
    if (matchLen_ >= kMaxMatch) break;
    position_[r] = pos_;
    q = r;
    if ((r = Child(q, *t1)) == kNil) {
      MakeChild(q, *t1, pos_);
      return;
    }
    ++matchLen_;
  }
  // A full-length match: the new leaf takes the old leaf's place in its chain, and the
  // old leaf points to its replacement.
  int32_t t = prev_[r];
  prev_[pos_] = t;
  next_[t] = pos_;
  t = next_[r];
  next_[pos_] = t;
  prev_[t] = pos_;
  parent_[pos_] = q;
  parent_[r] = kNil;
  next_[r] = pos_;
}

void MatchTree::DeleteNode() {
  if (parent_[pos_] == kNil) return;
  int32_t r = prev_[pos_];
  int32_t s = next_[pos_];
  next_[r] = s;
  prev_[s] = r;
  r = parent_[pos_];
  parent_[pos_] = kNil;
  if (r >= kDic || --childCount_[r] > 1) return;
  int32_t t = position_[r];
  if (t >= pos_) t -= kDic;
  s = Child(r, w_[t + level_[r]]);
  t = prev_[s];
  int32_t u = next_[s];
  next_[t] = u;
  prev_[u] = t;
  t = prev_[r];
  next_[t] = s;
  prev_[s] = t;
  t = next_[r];
  prev_[t] = s;
  next_[s] = t;
  parent_[s] = parent_[r];
  parent_[r] = kNil;
  next_[r] = avail_;
  avail_ = r;
}

}  // namespace

void RankSymbols(const uint8_t* data, size_t length, uint8_t symbols[256]) {
  std::array<int32_t, 256> count{};
  for (size_t i = 0; i < length; ++i) ++count[data[i]];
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
  MatchTree tree(tables, data, length, progress, progressContext);
  tree.SetUp();
  tree.InsertNode();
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
  return bits.Written();
}

}  // namespace lwc
