#include "engine/effect/particle/expression_verifier.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace obgl {
namespace {

// Operand shapes, one string per operation in code order. Letters:
//   S V M A T R  a sub-operation of that group, reading the current block
//   f a float, w a raw word, p a positive finite float
//   n a count (any), N a count where 0 counts as 1, q a count of at least 1, k a count <= 8
//   O a noise octave count, H a harmonic term count (1..kExprMaxTerms): loops without words
//   O a noise octave count, H a harmonic term count (1..kExprMaxTerms): loops without words
//   O a noise octave count, H a harmonic term count (1..kExprMaxTerms): loops without words
//   [ ... ]      the bracketed shape repeated count times
//   o v m        a float, vector or matrix field of the current block
//   d            a byte offset into the current block (a reference to data + o)
//   e            a self-relative link word in the current block
//   l h          a link word or a handle word; the next sub-operation reads a block known only
//                at run time
//   a 1          the next sub-operation reads the 8-float argument block / the one float
//   L X          a vector or matrix literal inside the program
//   D            scalar code 8's divisor: a sub-operation that may not be a literal <= 0
//   B            a length word, then one S whose words it must count exactly
//   r c          a range / condition switch whose bodies are of the operation's group
constexpr std::array<std::string_view, 48> kScalarShapes{
    "f",      "o",           "ff",  "SfO",   "SfO",     "S1S", "k[S]aS", "S",    "SD", "Sp",
    "SS",     "Sf",          "SS",  "SS",    "Sf",      "SS",  "N[S]",   "N[S]", "S",  "S",
    "NS[f]",  "S",           "S",   "S",     "S",       "S",   "S",      "SB",   "r",  "c",
    "Sq[ff]", "Sqf[fffff]f", "ooo", "ooooo", "ooooooo", "SS",  "Sf",     "SS",   "Sf", "V",
    "V",      "VV",          "VV",  "VV",    "TS",      "lS",  "SfHff",  "hS"};
constexpr std::array<std::string_view, 40> kVectorShapes{
    "V",  "L",   "v",  "V",   "VV",   "VV",   "n[Vf]", "n[VS]", "VS", "Vf", "VV", "VM", "VV", "VVV",
    "VV", "VVV", "VV", "VVA", "VVVA", "SSSw", "AASw",  "ASSw",  "r",  "c",  "",   "",   "",   "",
    "",   "",    "",   "",    "",     "",     "",      "",      "TV", "lV", "R",  "hV"};
constexpr std::array<std::string_view, 20> kMatrixShapes{"M",  "X", "m",  "",   "MM", "MV",   "MVA",
                                                         "MV", "V", "VA", "M",  "M",  "VVVV", "r",
                                                         "c",  "",  "",   "TM", "lM", "hM"};
constexpr std::array<std::string_view, 4> kAngleShapes{"ff", "S", "VV", "VV"};
constexpr std::array<std::string_view, 6> kStoreShapes{"V", "V", "V", "V", "M", "M"};
constexpr std::array<std::string_view, 5> kReferenceShapes{"e", "d", "lR", "hR", "e"};

std::string_view ExprShapeOf(EExprGroup group, uint32_t code) {
  switch (group) {
    case EExprGroup::Scalar:
      return code < kScalarShapes.size() ? kScalarShapes[code] : "!";
    case EExprGroup::Vector:
      return code < kVectorShapes.size() ? kVectorShapes[code] : "!";
    case EExprGroup::Matrix:
      return code < kMatrixShapes.size() ? kMatrixShapes[code] : "!";
    case EExprGroup::Angle:
      return code < kAngleShapes.size() ? kAngleShapes[code] : "!";
    case EExprGroup::Store:
      return code < kStoreShapes.size() ? kStoreShapes[code] : "!";
    case EExprGroup::Reference:
      return code < kReferenceShapes.size() ? kReferenceShapes[code] : "!";
  }
  return "!";
}

constexpr uint32_t kExprUnknownSize = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kExprScalarLiteralCode = 0;

EExprGroup ExprGroupOfLetter(char letter) {
  switch (letter) {
    case 'V':
      return EExprGroup::Vector;
    case 'M':
      return EExprGroup::Matrix;
    case 'A':
      return EExprGroup::Angle;
    case 'T':
      return EExprGroup::Store;
    case 'R':
      return EExprGroup::Reference;
    default:
      return EExprGroup::Scalar;
  }
}

bool IsExprSubOperation(char letter) {
  return letter == 'S' || letter == 'V' || letter == 'M' || letter == 'A' || letter == 'T' ||
         letter == 'R';
}

// Walks a program by its shapes. Checked walks (end set) refuse what the machine could not
// run safely; trusted walks (no end) only measure a program already checked.
class ExprWalker {
 public:
  ExprWalker(const uint32_t* begin, const uint32_t* end) : begin_(begin), end_(end), at_(begin) {}

  bool Walk(EExprGroup group, uint32_t blockSize, uint32_t depth) {
    if (depth > kExprMaxDepth) return false;
    uint32_t code = 0;
    if (!Take(&code)) return false;
    const std::string_view shape = ExprShapeOf(group, code);
    if (shape == "!") return false;
    return WalkShape(group, shape, blockSize, depth);
  }

  const uint32_t* At() const { return at_; }

 private:
  bool Checked() const { return end_ != nullptr; }
  bool Take(uint32_t* word) {
    if (Checked() && at_ >= end_) return false;
    *word = *at_++;
    return true;
  }
  bool Fits(uint32_t offset, uint32_t length, uint32_t blockSize) const {
    if (!Checked() || blockSize == kExprUnknownSize) return true;
    return offset % 4 == 0 && offset <= blockSize && length <= blockSize - offset;
  }
  bool Literal(const uint32_t* operand, uint32_t word, uint32_t length) const {
    if (!Checked()) return true;
    const int32_t offset = static_cast<int32_t>(word);
    if (offset % 4 != 0) return false;
    const int64_t start = (operand - begin_) * 4 + static_cast<int64_t>(offset);
    return start >= 0 && start + length <= (end_ - begin_) * 4;
  }

  bool WalkShape(EExprGroup group, std::string_view shape, uint32_t blockSize, uint32_t depth) {
    uint32_t count = 0;
    uint32_t nextBlock = blockSize;
    size_t repeatStart = 0;
    uint32_t repeatsLeft = 0;
    for (size_t i = 0; i < shape.size(); ++i) {
      const char letter = shape[i];
      uint32_t word = 0;
      if (IsExprSubOperation(letter)) {
        if (!Walk(ExprGroupOfLetter(letter), nextBlock, depth + 1)) return false;
        nextBlock = blockSize;
        continue;
      }
      switch (letter) {
        case '[':
          repeatStart = i;
          repeatsLeft = count;
          if (repeatsLeft == 0) i = shape.find(']', i);
          break;
        case ']':
          if (--repeatsLeft > 0) i = repeatStart;
          break;
        case 'a':
          nextBlock = kExprArgumentCount * 4;
          break;
        case '1':
          nextBlock = 4;
          break;
        case 'B':
          if (!Take(&word) || !Body(EExprGroup::Scalar, word, blockSize, depth)) return false;
          break;
        case 'r':
        case 'c':
          if (!Switch(group, letter == 'c', blockSize, depth)) return false;
          break;
        case 'D':
          if (Checked() && at_ + 1 < end_ && *at_ == kExprScalarLiteralCode) {
            const float divisor = std::fabs(std::bit_cast<float>(at_[1]));
            if (!(divisor > 0.0f && std::isfinite(divisor))) return false;
          }
          if (!Walk(EExprGroup::Scalar, blockSize, depth + 1)) return false;
          break;
        default:
          if (!Take(&word) || !Operand(letter, word, blockSize, &count, &nextBlock)) {
            return false;
          }
      }
    }
    return true;
  }

  bool Operand(char letter, uint32_t word, uint32_t blockSize, uint32_t* count,
               uint32_t* nextBlock) {
    const float value = std::bit_cast<float>(word);
    switch (letter) {
      case 'f':
      case 'w':
        return true;
      case 'p':
        return !Checked() || (value > 0.0f && std::isfinite(value));
      case 'n':
        *count = word;
        return true;
      case 'N':
        *count = word == 0 ? 1 : word;
        return true;
      case 'q':
        *count = word;
        return !Checked() || word >= 1;
      case 'k':
        *count = word;
        return !Checked() || word <= kExprArgumentCount;
      case 'O':
        return !Checked() || word <= kExprMaxTerms;
      case 'H':
        return !Checked() || (word >= 1 && word <= kExprMaxTerms);
      case 'o':
        return Fits(word, 4, blockSize);
      case 'v':
        return Fits(word, 16, blockSize);
      case 'm':
        return Fits(word, 64, blockSize);
      case 'd':
        return !Checked() || blockSize == kExprUnknownSize || word <= blockSize;
      case 'e':
        return Fits(word, 4, blockSize);
      case 'l':
      case 'h':
        *nextBlock = kExprUnknownSize;
        return Fits(word, 4, blockSize);
      case 'L':
        return Literal(at_ - 1, word, 16);
      case 'X':
        return Literal(at_ - 1, word, 64);
      default:
        return false;
    }
  }

  // One sub-operation of `group` that takes exactly `length` words.
  bool Body(EExprGroup group, uint32_t length, uint32_t blockSize, uint32_t depth) {
    if (Checked() && length > static_cast<size_t>(end_ - at_)) return false;
    const uint32_t* expected = at_ + length;
    if (!Checked()) {
      at_ = expected;
      return true;
    }
    return Walk(group, blockSize, depth + 1) && at_ == expected;
  }

  bool Switch(EExprGroup group, bool conditions, uint32_t blockSize, uint32_t depth) {
    uint32_t count = 0, length = 0;
    if (!Walk(EExprGroup::Scalar, blockSize, depth + 1) || !Take(&count) || !Take(&length)) {
      return false;
    }
    if (!Checked()) {
      at_ += length;
      return true;
    }
    if (length > static_cast<size_t>(end_ - at_)) return false;
    const uint32_t* expected = at_ + length;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t word = 0;
      const bool limit = conditions ? Walk(EExprGroup::Scalar, blockSize, depth + 1) : Take(&word);
      if (!limit || !Take(&word) || !Body(group, word, blockSize, depth)) return false;
      if (at_ > expected) return false;
    }
    return Walk(group, blockSize, depth + 1) && at_ == expected;
  }

  const uint32_t* begin_;
  const uint32_t* end_;
  const uint32_t* at_;
};

}  // namespace

bool VerifyExprProgram(EExprGroup group, const uint32_t* program, size_t maxWords, size_t dataBytes,
                       size_t* usedWords) {
  if (program == nullptr || maxWords == 0) return false;
  const uint32_t blockSize =
      dataBytes >= kExprUnknownSize ? kExprUnknownSize - 1 : static_cast<uint32_t>(dataBytes);
  ExprWalker walker(program, program + maxWords);
  if (!walker.Walk(group, blockSize, 0)) return false;
  if (usedWords != nullptr) *usedWords = static_cast<size_t>(walker.At() - program);
  return true;
}

size_t ExprProgramWords(EExprGroup group, const uint32_t* program) {
  ExprWalker walker(program, nullptr);
  walker.Walk(group, kExprUnknownSize, 0);
  return static_cast<size_t>(walker.At() - program);
}

}  // namespace obgl
