/*
 * Runs expression programs, streams of 32-bit words in which a code picks an entry from the table
 * of its group and that entry reads its own operands, often by evaluating nested programs. One
 * cursor is shared by the whole descent, so an operation's read order is the program format.
 * Fields come from the data block passed down, which some operations swap for a linked block,
 * referenced object or computed arguments. Store operations write registers in the context that
 * later operands read. Vector and matrix results are pointers into the caller's buffer, a
 * register, the block or the program.
 */
#include "engine/effect/particle/expression_machine.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/effect/effect_random.h"
#include "engine/effect/particle/effect_vector_math.h"
#include "engine/effect/particle/expression_verifier.h"
#include "engine/effect/particle/transform_tracker.h"
#include "engine/math/fast_trig.h"
#include "engine/math/transform_math.h"

namespace obgl {
namespace {

// Stands in for a zero divisor in scalar code 15, so 1/0 gives about 8.5e37 and 0/0 gives 0
// instead of NaN.
constexpr float kExprSmallestNormal = 1.1754944e-38f;
constexpr float kExprFullTurn = 6.2831855f;
// The same value as kExprFullTurn, widened exactly to double, so the range test and the remainder
// in angle code 1 use one and the same period.
constexpr double kExprTurnDivisor = 6.2831854820251465;
// Scalar code 8 wraps by steps up to this many divisors away, then by the remainder, which
// agrees with stepping for any value the steps could reach exactly.
constexpr float kExprWrapSteps = 64.0f;

using ExprCtx = CExprContext;
using ExprBlock = S_EFFECT_BLOCK;

// Reads carry no length check, so the cursor must stand on a word of the program. Every word,
// literal or operand count goes through here, which is what keeps the cursor in step.
uint32_t ExprWord(ExprCursor* c) { return *(*c)++; }
float ExprLiteral(ExprCursor* c) { return std::bit_cast<float>(ExprWord(c)); }

float EvalS(ExprCtx& x, ExprCursor* c, ExprBlock d) { return EvaluateExprScalar(x, c, d); }
// Returns a copy, because the evaluator may hand back the address of a live register. An operation
// that holds its first operand by value is then unaffected when its second operand runs a store
// into that register.
Vector4 EvalV(ExprCtx& x, ExprCursor* c, ExprBlock d) {
  Vector4 buffer{};
  return *EvaluateExprVector(x, c, d, &buffer);
}
Matrix44 EvalM(ExprCtx& x, ExprCursor* c, ExprBlock d) {
  Matrix44 buffer{};
  return *EvaluateExprMatrix(x, c, d, &buffer);
}
// The cosine comes first here and in the literal form of angle code 0, whereas SinCos and
// AxisAngleMatrix take the sine first.
struct ExprAngle {
  float cosine, sine;
};
ExprAngle EvalA(ExprCtx& x, ExprCursor* c, ExprBlock d) {
  ExprAngle a{1, 0};
  EvaluateExprAngle(x, c, d, &a.cosine, &a.sine);
  return a;
}

// Steps over one operand without running it, so its stores and random draws do not happen. The
// failure paths use it to leave the cursor where a successful evaluation would have left it.
void ExprSkip(EExprGroup group, ExprCursor* c) { *c += ExprProgramWords(group, *c); }

float ExprFieldFloat(ExprBlock d, uint32_t offset) {
  float value = 0;
  d.Read(offset, &value);
  return value;
}

// A field read in place when it lies inside the block and is aligned, else copied (zeros
// outside the block) into the buffer.
template <typename T>
const T* ExprFieldRef(ExprBlock d, uint32_t offset, T* buffer) {
  // Only 4-byte alignment is required, enough for the floats of a vector or matrix. When the test
  // passes, the result points into the block and the buffer stays untouched, so callers must use
  // the returned pointer.
  if (d.Holds(offset, sizeof(T)) && (reinterpret_cast<uintptr_t>(d.bytes + offset) & 3u) == 0) {
    return reinterpret_cast<const T*>(d.bytes + offset);
  }
  *buffer = T{};
  d.Read(offset, buffer);
  return buffer;
}

// Literals in the program: the operand word's own address plus its byte offset.
template <typename T>
const T* ExprProgramLiteral(ExprCursor* c) {
  // The operand's address is saved before the read moves the cursor, since the offset counts from
  // the operand word itself. An offset of 8 names data starting two words after it; the signed
  // cast lets the data lie before it as well. The result points into the program and is not
  // copied.
  const uint32_t* operand = *c;
  const int32_t offset = static_cast<int32_t>(ExprWord(c));
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(operand) + offset);
}

// The block the self-relative link at offset names (empty when it leaves the block).
bool ExprLinkedBlock(ExprBlock d, uint32_t offset, ExprBlock* out) {
  uint32_t target = 0;
  // The output is written only on success; the callers return early on false and do not look at
  // it.
  if (!d.Link(offset, &target)) return false;
  *out = d.From(target);
  return true;
}

// The object the handle at offset names, as a block.
const S_EFFECT_REFERENCE* ExprHandleAt(const ExprCtx& x, ExprBlock d, uint32_t offset) {
  EffectHandle handle = kNoEffectHandle;
  // An unreadable handle field, a context with no reference table and a handle that is not found
  // all come back as null, so callers need a single test.
  if (!d.Read(offset, &handle) || x.References() == nullptr) return nullptr;
  return x.References()->Find(handle);
}
ExprBlock ExprReferenceBlock(const S_EFFECT_REFERENCE& r) {
  return {static_cast<const uint8_t*>(r.object), r.size};
}

// Rodrigues' rotation of v about k: the part across the axis turns with cosine and sine, and the
// part along it is restored by the last term. k must have unit length, since it is not normalised
// here. The w of v passes through unchanged.
Vector4 ExprRotate(const Vector4& v, const Vector4& k, ExprAngle a) {
  const Vector4 kv = effect_math::Cross(k, v);
  const float along = effect_math::Dot3(k, v) * (1.0f - a.cosine);
  return {v.x * a.cosine + kv.x * a.sine + k.x * along,
          v.y * a.cosine + kv.y * a.sine + k.y * along,
          v.z * a.cosine + kv.z * a.sine + k.z * along, v.w};
}

// Computes in double and rounds once to float. The parameter type also selects the double overload
// of std::tan, std::exp and std::log at the call sites.
float ExprRoundedDouble(double (*f)(double), float x) {
  return static_cast<float>(f(static_cast<double>(x)));
}

// Brings a into the range from 0 up to but not including b. With b = 4, a = -1 gives 3 and a = 9
// gives 1. A divisor that is zero, negative or NaN, or an infinite or NaN value, gives 0, which
// also guarantees that the loops below end.
float ExprWrap(float a, float b) {
  if (!(b > 0.0f) || !std::isfinite(a) || !std::isfinite(b)) return 0.0f;
  // Bounds the number of loop steps for distant values. The remainder keeps the sign of a, so the
  // stepping is still needed: a = -130.25 with b = 1 becomes -0.25 here and then 0.75. The upward
  // loop must come first, because adding b to a tiny negative value can round to b itself, which
  // the downward loop then turns into 0.
  if (std::fabs(a) > kExprWrapSteps * b) {
    a = std::fmod(a, b);
  }
  while (a < 0.0f) a += b;
  while (a >= b) a -= b;
  return a;
}

// The switches of every group share one walk: the value, the case count and the length of
// the cases and default; a matching case runs its body, else the default runs; the cursor
// always ends after the default.
template <typename Result, typename Body, typename Limit>
Result ExprSwitch(ExprCtx& x, ExprCursor* c, ExprBlock d, Limit limit, Body body) {
  // The value is evaluated before the count and length are read, matching the word order. Each
  // case is then laid out as bound, body length and body, with the default body last.
  const float value = EvalS(x, c, d);
  const uint32_t count = ExprWord(c);
  const uint32_t length = ExprWord(c);
  // The length counts words from just after the length word, so end is fixed before any case moves
  // the cursor.
  const uint32_t* end = *c + length;
  for (uint32_t i = 0; i < count; ++i) {
    // In the condition switches the bound is itself a program, run only for the cases reached;
    // bounds after the match are not evaluated and their stores do not happen.
    const float bound = limit(c);
    const uint32_t bodyLength = ExprWord(c);
    const uint32_t* bodyEnd = *c + bodyLength;
    // The first bound above the value wins, so bounds should ascend. With bounds 2 and 5, a value
    // of 3 passes over the first body and runs the second, and a value of 5 falls through to the
    // default. A NaN value also reaches the default.
    if (bound > value) {
      Result r = body(c);
      *c = end;
      // The result is held by value while the cursor jumps past the remaining cases, so the switch
      // leaves the same position whichever body ran.
      return r;
    }
    *c = bodyEnd;
  }
  // No case matched, so the cursor already stands on the default body.
  Result r = body(c);
  *c = end;
  return r;
}

// ---- scalar operations ----
using ExprScalarOp = float (*)(ExprCtx&, ExprCursor*, ExprBlock);

// Bounds are literals here; ScalarSwitchCondition computes each bound from a nested program
// instead.
float ScalarSwitchRange(ExprCtx& x, ExprCursor* c, ExprBlock d) {
  return ExprSwitch<float>(
      x, c, d, [](ExprCursor* k) { return ExprLiteral(k); },
      [&](ExprCursor* k) { return EvalS(x, k, d); });
}
float ScalarSwitchCondition(ExprCtx& x, ExprCursor* c, ExprBlock d) {
  return ExprSwitch<float>(
      x, c, d, [&](ExprCursor* k) { return EvalS(x, k, d); },
      [&](ExprCursor* k) { return EvalS(x, k, d); });
}

// Interpolates through n pairs of position and result, held flat outside the range. The pairs (0,
// 10) and (2, 20) give 12.5 at 0.5, 10 below 0 and 20 from 2 upwards.
float ScalarPiecewiseLinear(ExprCtx& x, ExprCursor* c, ExprBlock d) {
  const float value = EvalS(x, c, d);
  const uint32_t n = ExprWord(c);
  // The table is remembered and the cursor moved past it at once, so every return below leaves the
  // cursor at the end of the operation.
  const uint32_t* pairs = *c;
  *c += 2 * n;
  if (n == 0) return 0.0f;
  const auto at = [pairs](uint32_t i, int k) { return std::bit_cast<float>(pairs[2 * i + k]); };
  if (value < at(0, 0)) return at(0, 1);
  for (uint32_t i = 1; i < n; ++i) {
    // The earlier tests failed, so the value is at or above the previous position and below this
    // one. The divisor is therefore above zero even when two neighbouring positions are equal;
    // such a pair makes a step.
    if (value < at(i, 0)) {
      const float x0 = at(i - 1, 0), y0 = at(i - 1, 1);
      return y0 + (at(i, 1) - y0) * (value - x0) / (at(i, 0) - x0);
    }
  }
  return at(n - 1, 1);
}

// Evaluates segments of five words each: the end position, then four coefficients from constant to
// cubic. The start of the first segment comes before the table and the result beyond the last one
// after it.
float ScalarPiecewiseCubic(ExprCtx& x, ExprCursor* c, ExprBlock d) {
  const float value = EvalS(x, c, d);
  const uint32_t n = ExprWord(c);
  const float x0 = ExprLiteral(c);
  const uint32_t* segments = *c;
  *c += 5 * n;
  // Read before any return, because this word lies after the table and the cursor must pass it
  // whichever segment is chosen.
  const float after = ExprLiteral(c);
  const auto at = [segments](uint32_t i, int k) {
    return std::bit_cast<float>(segments[5 * i + k]);
  };
  if (n == 0) return after;
  // Before the start, the first segment's constant is held, which is the curve's value at x0.
  if (value < x0) return at(0, 1);
  float start = x0;
  for (uint32_t i = 0; i < n; ++i) {
    if (at(i, 0) > value) {
      // The cubic runs on the distance from the segment's own start. With x0 = 1, an end of 3 and
      // coefficients 2, 0.5, 0, 0, a value of 2 gives t = 1 and the result 2.5.
      const float t = value - start;
      return at(i, 1) + t * (at(i, 2) + t * (at(i, 3) + t * at(i, 4)));
    }
    // Segments adjoin, so the end of this one is the start of the next.
    start = at(i, 0);
  }
  return after;
}

// Sums n literal coefficients against rising powers, lowest first, and unlike the piecewise forms
// reads its count before the value. Coefficients 1, 2, 3 at 2 give 1 + 4 + 12 = 17. One
// coefficient is read even when n is 0.
float ScalarPolynomial(ExprCtx& x, ExprCursor* c, ExprBlock d) {
  const uint32_t n = ExprWord(c);
  const float value = EvalS(x, c, d);
  float sum = ExprLiteral(c);
  float power = value;
  for (uint32_t i = 1; i < n; ++i, power *= value) sum += ExprLiteral(c) * power;
  return sum;
}

// Adds waves that double in frequency and halve in weight: three terms use the angle, twice it and
// four times it with weights 1, 0.5 and 0.25. Here q weighs the cosine and p the sine. The first
// term is computed even when the count is 0.
float ScalarHarmonic(ExprCtx& x, ExprCursor* c, ExprBlock d) {
  const float t = EvalS(x, c, d);
  const float frequency = ExprLiteral(c);
  const uint32_t terms = ExprWord(c);
  const float p = ExprLiteral(c);
  const float q = ExprLiteral(c);
  float s = 0, co = 1;
  // The only trigonometric call; the higher terms follow from the double-angle identities.
  SinCos(frequency * t, &s, &co);
  float sum = q * co + p * s;
  float weight = 1.0f;
  for (uint32_t k = 1; k < terms; ++k) {
    // Both new values are worked out from the old pair before either is replaced.
    const float c2 = 2.0f * co * co - 1.0f;
    const float s2 = 2.0f * s * co;
    co = c2;
    s = s2;
    weight *= 0.5f;
    sum += weight * (q * co + p * s);
  }
  return sum;
}

// Folds n operands from left to right. The first is evaluated outside the loop, so at least one
// operand must follow the count.
float ScalarFold(ExprCtx& x, ExprCursor* c, ExprBlock d, bool product) {
  const uint32_t n = ExprWord(c);
  float r = EvalS(x, c, d);
  for (uint32_t i = 1; i < n; ++i) r = product ? r * EvalS(x, c, d) : r + EvalS(x, c, d);
  return r;
}

// Divides the product of the first fields by the product of the next ones, each named by one
// offset word, numerator first. A field outside the block counts as 0.
float ScalarFieldRatio(ExprCursor* c, ExprBlock d, int above, int below) {
  float num = 1, den = 1;
  for (int i = 0; i < above; ++i) num *= ExprFieldFloat(d, ExprWord(c));
  for (int i = 0; i < below; ++i) den *= ExprFieldFloat(d, ExprWord(c));
  return num / den;
}

// Evaluates the arguments against the caller's block, then runs the body with the argument array
// as its block, so argument k is the field at byte offset 4k. Inside the body the caller's fields
// are out of reach, while the registers are still shared.
float ScalarCall(ExprCtx& x, ExprCursor* c, ExprBlock d) {
  const uint32_t n = ExprWord(c);
  float arguments[kExprArgumentCount] = {};
  for (uint32_t k = 0; k < n; ++k) {
    // Surplus arguments are still evaluated, because the cursor has to pass them, but they are
    // dropped. Arguments not supplied stay 0.
    const float v = EvalS(x, c, d);
    if (k < kExprArgumentCount) arguments[k] = v;
  }
  return EvalS(x, c, {reinterpret_cast<const uint8_t*>(arguments), sizeof(arguments)});
}

// Feeds the first result to the second program as a 4-byte block, where it is the field at offset
// 0.
float ScalarThen(ExprCtx& x, ExprCursor* c, ExprBlock d) {
  const float first = EvalS(x, c, d);
  return EvalS(x, c, {reinterpret_cast<const uint8_t*>(&first), sizeof(first)});
}

// A negative value gives 0 without running the body, which allows a guarded square root, for
// example. Zero and NaN do run it.
float ScalarIfNotNegative(ExprCtx& x, ExprCursor* c, ExprBlock d) {
  const float value = EvalS(x, c, d);
  const uint32_t length = ExprWord(c);
  const uint32_t* end = *c + length;
  const float r = value < 0.0f ? 0.0f : EvalS(x, c, d);
  *c = end;
  return r;
}

// Runs the operand against the block behind a link, or gives 0 and skips the operand when the link
// does not resolve.
float ScalarLinked(ExprCtx& x, ExprCursor* c, ExprBlock d) {
  ExprBlock moved;
  if (!ExprLinkedBlock(d, ExprWord(c), &moved)) {
    ExprSkip(EExprGroup::Scalar, c);
    return 0.0f;
  }
  return EvalS(x, c, moved);
}

// Like ScalarLinked, but the new block is the object named by a handle field.
float ScalarThrough(ExprCtx& x, ExprCursor* c, ExprBlock d) {
  const S_EFFECT_REFERENCE* r = ExprHandleAt(x, d, ExprWord(c));
  if (r == nullptr) {
    ExprSkip(EExprGroup::Scalar, c);
    return 0.0f;
  }
  return EvalS(x, c, ExprReferenceBlock(*r));
}

// The index is the operation code found in programs, so entries cannot be reordered or removed
// without changing what existing programs mean. Binary entries store the first operand in a local
// before evaluating the second, because C++ does not fix the order of the two sides of an
// arithmetic operator.
constexpr ExprScalarOp kScalarOps[48] = {
    [](ExprCtx&, ExprCursor* c, ExprBlock) { return ExprLiteral(c); },
    [](ExprCtx&, ExprCursor* c, ExprBlock d) { return ExprFieldFloat(d, ExprWord(c)); },
    [](ExprCtx&, ExprCursor* c, ExprBlock) {
      const float centre = ExprLiteral(c);
      const float range = ExprLiteral(c);
      // Maps a draw of 0 to centre - range, 0.5 to centre and 0.75 to centre + range / 2.
      return centre + range * ((EffectRand() - 0.5f) * 2.0f);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float v = EvalS(x, c, d);
      // The scale comes before the last word, which is passed on as a signed integer, not a float.
      const float scale = ExprLiteral(c);
      return EffectFbm1(scale * v, static_cast<int32_t>(ExprWord(c)));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float v = EvalS(x, c, d);
      const float scale = ExprLiteral(c);
      return EffectFbm1Signed(scale * v, static_cast<int32_t>(ExprWord(c)));
    },
    ScalarThen,
    ScalarCall,
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) { return -EvalS(x, c, d); },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float a = EvalS(x, c, d);
      // The sign of a computed divisor is ignored, whereas the literal divisor of code 9 is used
      // as it stands, so a negative literal gives 0.
      return ExprWrap(a, std::fabs(EvalS(x, c, d)));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float a = EvalS(x, c, d);
      return ExprWrap(a, ExprLiteral(c));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float a = EvalS(x, c, d);
      return a + EvalS(x, c, d);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float a = EvalS(x, c, d);
      return a + ExprLiteral(c);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float a = EvalS(x, c, d);
      return a - EvalS(x, c, d);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float a = EvalS(x, c, d);
      return a * EvalS(x, c, d);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float a = EvalS(x, c, d);
      return a * ExprLiteral(c);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float a = EvalS(x, c, d);
      const float b = EvalS(x, c, d);
      // Only an exact zero, of either sign, is replaced; small divisors are used as they are.
      return a / (b == 0.0f ? kExprSmallestNormal : b);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) { return ScalarFold(x, c, d, false); },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) { return ScalarFold(x, c, d, true); },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float v = EvalS(x, c, d);
      return v * v;
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float v = EvalS(x, c, d);
      return v * v * v;
    },
    ScalarPolynomial,
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) { return std::sqrt(EvalS(x, c, d)); },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) { return FastSin(EvalS(x, c, d)); },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) { return FastCos(EvalS(x, c, d)); },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      return ExprRoundedDouble(std::tan, EvalS(x, c, d));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      return ExprRoundedDouble(std::exp, EvalS(x, c, d));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      return ExprRoundedDouble(std::log, EvalS(x, c, d));
    },
    ScalarIfNotNegative,
    ScalarSwitchRange,
    ScalarSwitchCondition,
    ScalarPiecewiseLinear,
    ScalarPiecewiseCubic,
    [](ExprCtx&, ExprCursor* c, ExprBlock d) { return ScalarFieldRatio(c, d, 2, 1); },
    [](ExprCtx&, ExprCursor* c, ExprBlock d) { return ScalarFieldRatio(c, d, 3, 2); },
    [](ExprCtx&, ExprCursor* c, ExprBlock d) { return ScalarFieldRatio(c, d, 4, 3); },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float a = EvalS(x, c, d);
      const float b = EvalS(x, c, d);
      // When either side is NaN the comparison fails and b is returned; the minimum forms behave
      // alike.
      return a > b ? a : b;
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float a = EvalS(x, c, d);
      const float b = ExprLiteral(c);
      return a > b ? a : b;
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float a = EvalS(x, c, d);
      const float b = EvalS(x, c, d);
      return a < b ? a : b;
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const float a = EvalS(x, c, d);
      const float b = ExprLiteral(c);
      return a < b ? a : b;
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) { return effect_math::Length3(EvalV(x, c, d)); },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const Vector4 v = EvalV(x, c, d);
      // The squared length, which avoids the square root when a program only compares distances.
      return effect_math::Dot3(v, v);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const Vector4 a = EvalV(x, c, d);
      return effect_math::Dot3(a, EvalV(x, c, d));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const Vector4 a = EvalV(x, c, d);
      return effect_math::Length3(effect_math::Sub(a, EvalV(x, c, d)));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const Vector4 a = EvalV(x, c, d);
      const Vector4 e = effect_math::Sub(a, EvalV(x, c, d));
      return effect_math::Dot3(e, e);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      // The store runs first, so the expression after it can read the register just written.
      // Vector code 36 and matrix code 17 work the same way.
      ExecuteExprStore(x, c, d);
      return EvalS(x, c, d);
    },
    ScalarLinked,
    ScalarHarmonic,
    ScalarThrough,
};

// ---- vector operations ----
using ExprVectorOp = const Vector4* (*)(ExprCtx&, ExprCursor*, ExprBlock, Vector4*);

// Writes the result into the caller's buffer and returns that buffer, so an operation can finish
// in one expression. It is called after the operands have been evaluated, so out may be a register
// that those operands read.
const Vector4* ExprPut(Vector4* out, const Vector4& v) {
  *out = v;
  return out;
}

const Vector4* VectorSwitchRange(ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
  return ExprPut(out, ExprSwitch<Vector4>(
                          x, c, d, [](ExprCursor* k) { return ExprLiteral(k); },
                          [&](ExprCursor* k) { return EvalV(x, k, d); }));
}
const Vector4* VectorSwitchCondition(ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
  return ExprPut(out, ExprSwitch<Vector4>(
                          x, c, d, [&](ExprCursor* k) { return EvalS(x, k, d); },
                          [&](ExprCursor* k) { return EvalV(x, k, d); }));
}

// Adds n vectors, each followed by its own weight, which is a nested scalar program for code 7 and
// a literal for code 6. A count of 0 gives the zero vector.
const Vector4* VectorWeighted(ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out,
                              bool byProgram) {
  const uint32_t n = ExprWord(c);
  Vector4 sum{0, 0, 0, 0};
  for (uint32_t i = 0; i < n; ++i) {
    const Vector4 v = EvalV(x, c, d);
    const float weight = byProgram ? EvalS(x, c, d) : ExprLiteral(c);
    sum = effect_math::Add(sum, effect_math::Scale(v, weight));
  }
  return ExprPut(out, sum);
}

const Vector4* VectorNormalise(ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
  const Vector4 v = EvalV(x, c, d);
  const float length = effect_math::Length3(v);
  // Guards the division; a zero vector gives zero in all four components, whereas otherwise w is
  // carried over unscaled.
  if (length == 0.0f) return ExprPut(out, {0, 0, 0, 0});
  return ExprPut(out, {v.x / length, v.y / length, v.z / length, v.w});
}

// Codes 24 to 27 name the vector registers 0 to 3, 28 to 31 the rows of matrix register 0 and 32
// to 35 those of register 1. Code 33 gives (33 - 28) % 4 = 1, the second row of register 1. The
// pointer is to the live register, so a later store shows through it.
const Vector4* VectorRegisterOrRow(ExprCtx& x, uint32_t code) {
  if (code < 28) return &x.V(static_cast<int>(code - 24));
  const Matrix44& m = x.M(code < 32 ? 0 : 1);
  return reinterpret_cast<const Vector4*>(m.m[(code - 28) % 4]);
}

// The vector form of ScalarLinked. The result may point into the linked block instead of out.
const Vector4* VectorLinked(ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
  ExprBlock moved;
  if (!ExprLinkedBlock(d, ExprWord(c), &moved)) {
    ExprSkip(EExprGroup::Vector, c);
    return ExprPut(out, {0, 0, 0, 0});
  }
  return EvaluateExprVector(x, c, moved, out);
}

const Vector4* VectorThrough(ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
  const S_EFFECT_REFERENCE* r = ExprHandleAt(x, d, ExprWord(c));
  if (r == nullptr) {
    ExprSkip(EExprGroup::Vector, c);
    return ExprPut(out, {0, 0, 0, 0});
  }
  return EvaluateExprVector(x, c, ExprReferenceBlock(*r), out);
}

// Asks the referenced object for its vector through its operation table. A target without a
// reference, such as one reached by a plain offset or link, gives zero, as does an object that
// lacks the operation.
const Vector4* VectorOfReference(ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
  const S_EXPR_TARGET target = ResolveExprReference(x, c, d);
  const S_EFFECT_REFERENCE* r = target.reference;
  if (r != nullptr && r->ops != nullptr && r->ops->computeVector != nullptr) {
    r->ops->computeVector(r->object, out);
    return out;
  }
  return ExprPut(out, {0, 0, 0, 0});
}

float ExprRawW(ExprCursor* c) { return std::bit_cast<float>(ExprWord(c)); }

// Indexed by operation code like the scalar table. Entries 1, 2 and 24 to 35 can return an address
// of their own and leave out unwritten.
constexpr ExprVectorOp kVectorOps[40] = {
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) -> const Vector4* {
      // Forces the nested result into out, for uses that need the buffer itself filled, such as a
      // register store of a literal, a field or another register.
      const Vector4* v = EvaluateExprVector(x, c, d, out);
      if (v != out) *out = *v;
      return out;
    },
    [](ExprCtx&, ExprCursor* c, ExprBlock, Vector4*) { return ExprProgramLiteral<Vector4>(c); },
    [](ExprCtx&, ExprCursor* c, ExprBlock d, Vector4* out) {
      return ExprFieldRef(d, ExprWord(c), out);
    },
    VectorNormalise,
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      const Vector4 a = EvalV(x, c, d);
      return ExprPut(out, effect_math::Add(a, EvalV(x, c, d)));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      const Vector4 a = EvalV(x, c, d);
      return ExprPut(out, effect_math::Sub(a, EvalV(x, c, d)));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      return VectorWeighted(x, c, d, out, false);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      return VectorWeighted(x, c, d, out, true);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      const Vector4 v = EvalV(x, c, d);
      return ExprPut(out, effect_math::Scale(v, EvalS(x, c, d)));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      const Vector4 v = EvalV(x, c, d);
      return ExprPut(out, effect_math::Scale(v, ExprLiteral(c)));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      const Vector4 a = EvalV(x, c, d);
      return ExprPut(out, effect_math::Cross(a, EvalV(x, c, d)));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      const Vector4 v = EvalV(x, c, d);
      return ExprPut(out, effect_math::RowTimes(v, EvalM(x, c, d)));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      const Vector4 a = EvalV(x, c, d);
      const Vector4 dir = EvalV(x, c, d);
      // Projects a onto dir, which must have unit length because nothing here divides by it. The w
      // is taken from a.
      Vector4 r = effect_math::Scale(dir, effect_math::Dot3(a, dir));
      r.w = a.w;
      return ExprPut(out, r);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      const Vector4 point = EvalV(x, c, d);
      const Vector4 dir = EvalV(x, c, d);
      const Vector4 base = EvalV(x, c, d);
      // The closest point on the line through base along the unit vector dir. Point (3, 5, 0) with
      // base (1, 1, 0) and dir (1, 0, 0) gives (3, 1, 0).
      Vector4 r = effect_math::Add(
          base, effect_math::Scale(dir, effect_math::Dot3(dir, effect_math::Sub(point, base))));
      r.w = point.w;
      return ExprPut(out, r);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      const Vector4 a = EvalV(x, c, d);
      const Vector4 n = EvalV(x, c, d);
      // Removes the part of a along the unit normal n, leaving the part that lies in the plane.
      Vector4 r = effect_math::Sub(a, effect_math::Scale(n, effect_math::Dot3(a, n)));
      r.w = a.w;
      return ExprPut(out, r);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      const Vector4 point = EvalV(x, c, d);
      const Vector4 n = EvalV(x, c, d);
      const Vector4 base = EvalV(x, c, d);
      // Drops the point onto the plane through base with unit normal n. Point (3, 5, 0), base (1,
      // 1, 0) and n (0, 1, 0) have a signed distance of 4 and give (3, 1, 0).
      Vector4 r = effect_math::Sub(
          point, effect_math::Scale(n, effect_math::Dot3(n, effect_math::Sub(point, base))));
      r.w = point.w;
      return ExprPut(out, r);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      const Vector4 a = EvalV(x, c, d);
      const Vector4 b = EvalV(x, c, d);
      return ExprPut(out, {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w});
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      const Vector4 v = EvalV(x, c, d);
      const Vector4 k = EvalV(x, c, d);
      return ExprPut(out, ExprRotate(v, k, EvalA(x, c, d)));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      const Vector4 point = EvalV(x, c, d);
      const Vector4 k = EvalV(x, c, d);
      const Vector4 pivot = EvalV(x, c, d);
      Vector4 r =
          effect_math::Add(ExprRotate(effect_math::Sub(point, pivot), k, EvalA(x, c, d)), pivot);
      // The w is put back from the point, so the pivot's w has no effect on the result.
      r.w = point.w;
      return ExprPut(out, r);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      const float vx = EvalS(x, c, d);
      const float vy = EvalS(x, c, d);
      const float vz = EvalS(x, c, d);
      return ExprPut(out, {vx, vy, vz, ExprRawW(c)});
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      // Spherical coordinates with y as the pole: polar is measured from +y, and azimuth from +z
      // towards +x. Azimuth 0, a polar quarter turn and radius 2 give (0, 0, 2). The w is a raw
      // word read after the operands.
      const ExprAngle azimuth = EvalA(x, c, d);
      const ExprAngle polar = EvalA(x, c, d);
      const float r = EvalS(x, c, d);
      return ExprPut(out, {r * azimuth.sine * polar.sine, r * polar.cosine,
                           r * azimuth.cosine * polar.sine, ExprRawW(c)});
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      // Cylindrical coordinates about y with the same azimuth convention; height is read before
      // radius.
      const ExprAngle azimuth = EvalA(x, c, d);
      const float height = EvalS(x, c, d);
      const float r = EvalS(x, c, d);
      return ExprPut(out, {r * azimuth.sine, height, r * azimuth.cosine, ExprRawW(c)});
    },
    VectorSwitchRange,
    VectorSwitchCondition,
    [](ExprCtx& x, ExprCursor*, ExprBlock, Vector4*) { return VectorRegisterOrRow(x, 24); },
    [](ExprCtx& x, ExprCursor*, ExprBlock, Vector4*) { return VectorRegisterOrRow(x, 25); },
    [](ExprCtx& x, ExprCursor*, ExprBlock, Vector4*) { return VectorRegisterOrRow(x, 26); },
    [](ExprCtx& x, ExprCursor*, ExprBlock, Vector4*) { return VectorRegisterOrRow(x, 27); },
    [](ExprCtx& x, ExprCursor*, ExprBlock, Vector4*) { return VectorRegisterOrRow(x, 28); },
    [](ExprCtx& x, ExprCursor*, ExprBlock, Vector4*) { return VectorRegisterOrRow(x, 29); },
    [](ExprCtx& x, ExprCursor*, ExprBlock, Vector4*) { return VectorRegisterOrRow(x, 30); },
    [](ExprCtx& x, ExprCursor*, ExprBlock, Vector4*) { return VectorRegisterOrRow(x, 31); },
    [](ExprCtx& x, ExprCursor*, ExprBlock, Vector4*) { return VectorRegisterOrRow(x, 32); },
    [](ExprCtx& x, ExprCursor*, ExprBlock, Vector4*) { return VectorRegisterOrRow(x, 33); },
    [](ExprCtx& x, ExprCursor*, ExprBlock, Vector4*) { return VectorRegisterOrRow(x, 34); },
    [](ExprCtx& x, ExprCursor*, ExprBlock, Vector4*) { return VectorRegisterOrRow(x, 35); },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Vector4* out) {
      ExecuteExprStore(x, c, d);
      return EvaluateExprVector(x, c, d, out);
    },
    VectorLinked,
    VectorOfReference,
    VectorThrough,
};

// ---- matrix operations ----
using ExprMatrixOp = const Matrix44* (*)(ExprCtx&, ExprCursor*, ExprBlock, Matrix44*);

const Matrix44* ExprPut(Matrix44* out, const Matrix44& m) {
  *out = m;
  return out;
}

const Matrix44* MatrixSwitchRange(ExprCtx& x, ExprCursor* c, ExprBlock d, Matrix44* out) {
  return ExprPut(out, ExprSwitch<Matrix44>(
                          x, c, d, [](ExprCursor* k) { return ExprLiteral(k); },
                          [&](ExprCursor* k) { return EvalM(x, k, d); }));
}
const Matrix44* MatrixSwitchCondition(ExprCtx& x, ExprCursor* c, ExprBlock d, Matrix44* out) {
  return ExprPut(out, ExprSwitch<Matrix44>(
                          x, c, d, [&](ExprCursor* k) { return EvalS(x, k, d); },
                          [&](ExprCursor* k) { return EvalM(x, k, d); }));
}

// The axis is handed over as it is, and the sine goes before the cosine in this call.
Matrix44 ExprRotationOf(const Vector4& axis, ExprAngle a) {
  Matrix44 r;
  AxisAngleMatrix(&r, axis, a.sine, a.cosine);
  return r;
}

// On a failed link the operand is skipped and a value-initialised matrix is returned, so the
// cursor still ends after the operation.
const Matrix44* MatrixLinked(ExprCtx& x, ExprCursor* c, ExprBlock d, Matrix44* out) {
  ExprBlock moved;
  if (!ExprLinkedBlock(d, ExprWord(c), &moved)) {
    ExprSkip(EExprGroup::Matrix, c);
    return ExprPut(out, Matrix44{});
  }
  return EvaluateExprMatrix(x, c, moved, out);
}

const Matrix44* MatrixThrough(ExprCtx& x, ExprCursor* c, ExprBlock d, Matrix44* out) {
  const S_EFFECT_REFERENCE* r = ExprHandleAt(x, d, ExprWord(c));
  if (r == nullptr) {
    ExprSkip(EExprGroup::Matrix, c);
    return ExprPut(out, Matrix44{});
  }
  return EvaluateExprMatrix(x, c, ExprReferenceBlock(*r), out);
}

constexpr ExprMatrixOp kMatrixOps[20] = {
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Matrix44* out) -> const Matrix44* {
      // Matrix counterpart of vector code 0: it guarantees that the result lies in out.
      const Matrix44* m = EvaluateExprMatrix(x, c, d, out);
      if (m != out) *out = *m;
      return out;
    },
    [](ExprCtx&, ExprCursor* c, ExprBlock, Matrix44*) { return ExprProgramLiteral<Matrix44>(c); },
    [](ExprCtx&, ExprCursor* c, ExprBlock d, Matrix44* out) {
      return ExprFieldRef(d, ExprWord(c), out);
    },
    [](ExprCtx&, ExprCursor*, ExprBlock, Matrix44* out) {
      return ExprPut(out, IdentityMatrix44());
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Matrix44* out) {
      const Matrix44 a = EvalM(x, c, d);
      return ExprPut(out, MatrixProduct(a, EvalM(x, c, d)));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Matrix44* out) {
      Matrix44 m = EvalM(x, c, d);
      const Vector4 s = EvalV(x, c, d);
      const float* k = &s.x;
      // Scales each column by its component, which equals multiplying on the right by a diagonal
      // matrix, so with row vectors the scale applies after m. The fourth column is scaled by s.w,
      // which must be 1 to leave it unchanged.
      for (auto& row : m.m) {
        for (int j = 0; j < 4; ++j) row[j] *= k[j];
      }
      return ExprPut(out, m);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Matrix44* out) {
      const Matrix44 m = EvalM(x, c, d);
      const Vector4 axis = EvalV(x, c, d);
      // The rotation is the right-hand factor, so for row vectors it acts after m.
      return ExprPut(out, MatrixProduct(m, ExprRotationOf(axis, EvalA(x, c, d))));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Matrix44* out) {
      Matrix44 m = EvalM(x, c, d);
      const Vector4 t = EvalV(x, c, d);
      // Equals multiplying on the right by a translation. In an affine matrix only the last row
      // has 1 in its fourth column, so only that row moves: (1, 2, 3, 1) with t = (10, 0, 0)
      // becomes (11, 2, 3, 1). The w of t is not used.
      for (auto& row : m.m) {
        row[0] += t.x * row[3];
        row[1] += t.y * row[3];
        row[2] += t.z * row[3];
      }
      return ExprPut(out, m);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Matrix44* out) {
      Matrix44 m;
      MatrixScaling(&m, EvalV(x, c, d));
      return ExprPut(out, m);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Matrix44* out) {
      const Vector4 axis = EvalV(x, c, d);
      return ExprPut(out, ExprRotationOf(axis, EvalA(x, c, d)));
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Matrix44* out) -> const Matrix44* {
      const Matrix44 m = EvalM(x, c, d);
      // The operand was copied first, so out may be the very register it came from.
      AffineInverse(out, m);
      return out;
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Matrix44* out) {
      const Matrix44 m = EvalM(x, c, d);
      Matrix44 t;
      for (int i = 0; i < 4; ++i) {
        // Fills a separate matrix, since swapping through one buffer would overwrite elements
        // still to be read.
        for (int j = 0; j < 4; ++j) t.m[i][j] = m.m[j][i];
      }
      return ExprPut(out, t);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Matrix44* out) -> const Matrix44* {
      // Runs four vector programs, one for each row, with the row itself as the buffer. The
      // returned pointers are ignored, so a row is filled only by an operand that writes its
      // buffer; vector code 0 makes any operand do so.
      for (auto& row : out->m) EvaluateExprVector(x, c, d, reinterpret_cast<Vector4*>(row));
      return out;
    },
    MatrixSwitchRange,
    MatrixSwitchCondition,
    [](ExprCtx& x, ExprCursor*, ExprBlock, Matrix44*) -> const Matrix44* { return &x.M(0); },
    [](ExprCtx& x, ExprCursor*, ExprBlock, Matrix44*) -> const Matrix44* { return &x.M(1); },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d, Matrix44* out) {
      ExecuteExprStore(x, c, d);
      return EvaluateExprMatrix(x, c, d, out);
    },
    MatrixLinked,
    MatrixThrough,
};

// ---- angle operations ----
using ExprAngleOp = ExprAngle (*)(ExprCtx&, ExprCursor*, ExprBlock);

// Takes the non-negative root, so the angle lies between 0 and half a turn; a cosine of 0.6 gives
// 0.8. Rounding can push a cosine slightly past 1, and the test then gives 0 rather than the root
// of a negative number.
float ExprSineFromCosine(float cosine) {
  const float rest = 1.0f - cosine * cosine;
  return rest > 0.0f ? std::sqrt(rest) : 0.0f;
}

constexpr ExprAngleOp kAngleOps[4] = {
    [](ExprCtx&, ExprCursor* c, ExprBlock) {
      const float cosine = ExprLiteral(c);
      return ExprAngle{cosine, ExprLiteral(c)};
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      float angle = EvalS(x, c, d);
      // Angles within one turn are used untouched. Larger ones are reduced in double and keep
      // their sign, so -7 becomes about -0.717.
      if (std::fabs(angle) > kExprFullTurn) {
        angle = static_cast<float>(std::fmod(static_cast<double>(angle), kExprTurnDivisor));
      }
      ExprAngle a{1, 0};
      SinCos(angle, &a.sine, &a.cosine);
      return a;
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const Vector4 a = EvalV(x, c, d);
      const Vector4 b = EvalV(x, c, d);
      const float lengths = std::sqrt(effect_math::Dot3(a, a) * effect_math::Dot3(b, b));
      // A zero vector has no direction, so the result is cosine 1 and sine 0, which is no
      // rotation.
      if (lengths == 0.0f) return ExprAngle{1, 0};
      const float cosine = effect_math::Dot3(a, b) / lengths;
      return ExprAngle{cosine, ExprSineFromCosine(cosine)};
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const Vector4 a = EvalV(x, c, d);
      // Skips the division by the lengths that code 2 does, so both vectors must already have unit
      // length.
      const float cosine = effect_math::Dot3(a, EvalV(x, c, d));
      return ExprAngle{cosine, ExprSineFromCosine(cosine)};
    },
};

// ---- store operations ----
using ExprStoreOp = void (*)(ExprCtx&, ExprCursor*, ExprBlock);
// Codes 0 to 3 target the vector registers and 4 and 5 the matrix registers. The register is
// passed as the output buffer and the returned pointer is dropped, so the operand has to write its
// buffer; one that returns its own address needs code 0 of its group around it.
constexpr ExprStoreOp kStoreOps[6] = {
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) { EvaluateExprVector(x, c, d, &x.V(0)); },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) { EvaluateExprVector(x, c, d, &x.V(1)); },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) { EvaluateExprVector(x, c, d, &x.V(2)); },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) { EvaluateExprVector(x, c, d, &x.V(3)); },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) { EvaluateExprMatrix(x, c, d, &x.M(0)); },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) { EvaluateExprMatrix(x, c, d, &x.M(1)); },
};

// ---- reference operations ----
using ExprReferenceOp = S_EXPR_TARGET (*)(ExprCtx&, ExprCursor*, ExprBlock);

// The reference is kept beside the block so that callers can reach the object's operations as well
// as its bytes.
S_EXPR_TARGET ExprThroughHandle(const ExprCtx& x, ExprBlock d, uint32_t offset) {
  const S_EFFECT_REFERENCE* r = ExprHandleAt(x, d, offset);
  if (r == nullptr) return {};
  return {ExprReferenceBlock(*r), r};
}

constexpr ExprReferenceOp kReferenceOps[5] = {
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) { return ExprThroughHandle(x, d, ExprWord(c)); },
    [](ExprCtx&, ExprCursor* c, ExprBlock d) {
      const uint32_t offset = ExprWord(c);
      // An offset equal to the block size is accepted and yields an empty block; a larger one
      // yields an empty target. No reference is attached, so only the bytes can be used.
      return offset <= d.size ? S_EXPR_TARGET{d.From(offset), nullptr} : S_EXPR_TARGET{};
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      ExprBlock base;
      // Follows the link and resolves a further reference program inside the block it names; code
      // 4 stops at the linked block itself. Code 3 chains through a handle in the same manner.
      if (!ExprLinkedBlock(d, ExprWord(c), &base)) {
        ExprSkip(EExprGroup::Reference, c);
        return S_EXPR_TARGET{};
      }
      return ResolveExprReference(x, c, base);
    },
    [](ExprCtx& x, ExprCursor* c, ExprBlock d) {
      const S_EXPR_TARGET base = ExprThroughHandle(x, d, ExprWord(c));
      if (base.reference == nullptr) {
        ExprSkip(EExprGroup::Reference, c);
        return S_EXPR_TARGET{};
      }
      return ResolveExprReference(x, c, base.block);
    },
    [](ExprCtx&, ExprCursor* c, ExprBlock d) {
      ExprBlock target;
      if (!ExprLinkedBlock(d, ExprWord(c), &target)) return S_EXPR_TARGET{};
      return S_EXPR_TARGET{target, nullptr};
    },
};

// The matrix a reference's object holds: its matrix of sub-index 0, else the 16 floats at
// the start of its block; false when it has neither.
bool ExprReferencedMatrix(const S_EXPR_TARGET& target, Matrix44* out) {
  const S_EFFECT_REFERENCE* r = target.reference;
  // When the object supplies a matrix operation its answer is final: a false from it does not fall
  // back to reading the block.
  if (r != nullptr && r->ops != nullptr && r->ops->matrix != nullptr) {
    return r->ops->matrix(r->object, 0, out);
  }
  return target.block.Read(0, out);
}

}  // namespace

float EvaluateExprScalar(CExprContext& context, ExprCursor* cursor, S_EFFECT_BLOCK data) {
  const uint32_t code = ExprWord(cursor);
  // An unknown code gives the default result and consumes nothing beyond the code word. The other
  // evaluators follow the same rule with their own defaults.
  if (code >= std::size(kScalarOps)) return 0.0f;
  return kScalarOps[code](context, cursor, data);
}

// The result is the returned pointer, and out serves only as storage for operations that need it.
// Reading out instead is correct only if the operation wrote it.
const Vector4* EvaluateExprVector(CExprContext& context, ExprCursor* cursor, S_EFFECT_BLOCK data,
                                  Vector4* out) {
  const uint32_t code = ExprWord(cursor);
  if (code >= std::size(kVectorOps)) return ExprPut(out, {0, 0, 0, 0});
  return kVectorOps[code](context, cursor, data, out);
}

const Matrix44* EvaluateExprMatrix(CExprContext& context, ExprCursor* cursor, S_EFFECT_BLOCK data,
                                   Matrix44* out) {
  const uint32_t code = ExprWord(cursor);
  if (code >= std::size(kMatrixOps)) return ExprPut(out, Matrix44{});
  return kMatrixOps[code](context, cursor, data, out);
}

void EvaluateExprAngle(CExprContext& context, ExprCursor* cursor, S_EFFECT_BLOCK data,
                       float* cosine, float* sine) {
  const uint32_t code = ExprWord(cursor);
  const ExprAngle a =
      code < std::size(kAngleOps) ? kAngleOps[code](context, cursor, data) : ExprAngle{1, 0};
  *cosine = a.cosine;
  *sine = a.sine;
}

void ExecuteExprStore(CExprContext& context, ExprCursor* cursor, S_EFFECT_BLOCK data) {
  const uint32_t code = ExprWord(cursor);
  if (code < std::size(kStoreOps)) kStoreOps[code](context, cursor, data);
}

S_EXPR_TARGET ResolveExprReference(CExprContext& context, ExprCursor* cursor, S_EFFECT_BLOCK data) {
  const uint32_t code = ExprWord(cursor);
  if (code >= std::size(kReferenceOps)) return {};
  return kReferenceOps[code](context, cursor, data);
}

// Runs a program on a single number, which it reads as the field at offset 0. The program pointer
// is taken by value, so moving the cursor leaves the caller's pointer alone.
float EvaluateExprOfOne(CExprContext& context, const uint32_t* program, float argument) {
  return EvaluateExprScalar(context, &program,
                            {reinterpret_cast<const uint8_t*>(&argument), sizeof(argument)});
}

// Turns the rotation of a referenced matrix into a vector along the axis whose length is the angle
// in radians.
const Vector4* ReferenceRotationVector(CExprContext& context, ExprCursor* cursor,
                                       S_EFFECT_BLOCK data, Vector4* out) {
  Matrix44 m{};
  if (!ExprReferencedMatrix(ResolveExprReference(context, cursor, data), &m)) {
    return ExprPut(out, {0, 0, 0, 0});
  }
  // The trace of a rotation is 1 + 2 cos(angle). A quarter turn about z has trace 1, so the angle
  // is acos(0), about 1.571. This presumes a matrix without scale.
  const float angle = std::acos((m.m[0][0] + m.m[1][1] + m.m[2][2] - 1.0f) * 0.5f);
  // The differences across the diagonal point along the axis with length 2 sin(angle), in the
  // row-vector convention. With m[0][1] = 1 and m[1][0] = -1 they give (0, 0, 2), which the
  // scaling below turns into (0, 0, 1.571).
  const Vector4 axis{m.m[1][2] - m.m[2][1], m.m[2][0] - m.m[0][2], m.m[0][1] - m.m[1][0], 0};
  const float length = effect_math::Length3(axis);
  // A symmetric matrix, the identity included, has no such differences; zero is returned instead
  // of dividing by zero.
  if (length == 0.0f) return ExprPut(out, {0, 0, 0, 0});
  const float k = angle / length;
  return ExprPut(out, {axis.x * k, axis.y * k, axis.z * k, 0.0f});
}

const Vector4* ReferenceMatrixProduct(CExprContext& context, ExprCursor* cursor,
                                      S_EFFECT_BLOCK data, Vector4* out) {
  Matrix44 m{};
  // The reference program comes before the vector program, so it has to be resolved first.
  const bool held = ExprReferencedMatrix(ResolveExprReference(context, cursor, data), &m);
  // Evaluated even when no matrix was found, since the cursor must pass the vector operand. It is
  // copied because the result below is written to out, where the operand may lie.
  const Vector4 v = *EvaluateExprVector(context, cursor, data, out);
  return ExprPut(out, held ? effect_math::RowTimes(v, m) : Vector4{0, 0, 0, 0});
}

}  // namespace obgl
