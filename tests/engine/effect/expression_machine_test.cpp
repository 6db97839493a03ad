// The effect expression machine: the edge cases of its operations, the cursor after every one
// of the 123 operations, registers that belong to one evaluation context each, and references
// through the run-time table.
#include "engine/effect/particle/expression_machine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "engine/effect/effect_random.h"
#include "engine/effect/particle/expression_verifier.h"
#include "engine/math/fast_trig.h"
#include "fixtures/effect/expr_assembler.h"

namespace obgl {
namespace {

using namespace fixtures::expr;

// A data block of 32 floats: float k holds k.
struct ExprTestData {
  // Since float k sits at byte 4 x k, a field operand of 8 reads 2.0; the expected values of field
  // reads below come from this.
  std::array<float, 32> values{};
  ExprTestData() {
    for (size_t k = 0; k < values.size(); ++k) values[k] = static_cast<float>(k);
  }
  S_EFFECT_BLOCK Block() const {
    return {reinterpret_cast<const uint8_t*>(values.data()), sizeof(values)};
  }
};

// A finished program and what one evaluation left.
struct ExprRun {
  std::vector<uint32_t> words;
  size_t programWords = 0;  // without the literal pool
  ptrdiff_t cursorAt = 0;
};

// Evaluates one program of the given group and copies the result to the matching output; outputs
// the group does not fill are left alone. Store and Reference programs are run for their effect on
// the context and the cursor only, and an angle reports its cosine alone.
ExprRun RunExpr(EExprGroup group, const Code& code, CExprContext& context, const ExprTestData& data,
                float* scalar = nullptr, Vector4* vector = nullptr, Matrix44* matrix = nullptr) {
  ExprRun run;
  run.words = Finish(code);
  run.programWords = code.words.size();
  ExprCursor cursor = run.words.data();
  // Zeroed, because an operation may leave parts of its buffer unwritten, and a test below then
  // expects to see 0.
  Vector4 vbuf{};
  Matrix44 mbuf{};
  float c = 0, s = 0;
  switch (group) {
    case EExprGroup::Scalar: {
      const float r = EvaluateExprScalar(context, &cursor, data.Block());
      if (scalar) *scalar = r;
      break;
    }
    case EExprGroup::Vector: {
      // The returned pointer may name something other than vbuf, such as a literal in the program,
      // so the value is read through it at once. Reading vbuf instead would miss those.
      const Vector4 r = *EvaluateExprVector(context, &cursor, data.Block(), &vbuf);
      if (vector) *vector = r;
      break;
    }
    case EExprGroup::Matrix: {
      const Matrix44 r = *EvaluateExprMatrix(context, &cursor, data.Block(), &mbuf);
      if (matrix) *matrix = r;
      break;
    }
    case EExprGroup::Angle:
      EvaluateExprAngle(context, &cursor, data.Block(), &c, &s);
      if (scalar) *scalar = c;
      break;
    case EExprGroup::Store:
      ExecuteExprStore(context, &cursor, data.Block());
      break;
    case EExprGroup::Reference:
      ResolveExprReference(context, &cursor, data.Block());
      break;
  }
  run.cursorAt = cursor - run.words.data();
  return run;
}

// Without a context the registers are fresh for each call; pass one to see what a program stored.
float EvalScalarCode(const Code& code, CExprContext* context = nullptr) {
  CExprContext own;
  ExprTestData data;
  float r = 0;
  RunExpr(EExprGroup::Scalar, code, context ? *context : own, data, &r);
  return r;
}

Vector4 EvalVectorCode(const Code& code, CExprContext& context) {
  ExprTestData data;
  Vector4 r{};
  RunExpr(EExprGroup::Vector, code, context, data, nullptr, &r);
  return r;
}

Code Lit(float v) { return ScalarLiteral(v); }
// Wraps the literal in a copy, because a bare VectorLiteral only returns a reference and does not
// write the buffer it is given. Stores and matrix rows use what is in the buffer.
Code VLit(float x, float y, float z, float w) { return VectorCopy(VectorLiteral(x, y, z, w)); }
Code AnyV() { return VectorRegister(1); }
Code AnyM() { return MatrixIdentity(); }
Code AnyA() { return AngleLiteral(1, 0); }
Code AnyT() { return StoreVector(3, VectorRegister(2)); }
Code AnyR() { return ReferenceField(0); }

struct ExprOpCase {
  EExprGroup group;
  uint32_t code;
  Code program;
};

// One program per operation, in table order: the groups follow each other and, within a group,
// codes rise by position. A new operation has to be added at its own place, or the index check in
// the next test fails from there on.
std::vector<ExprOpCase> EveryExprOperation() {
  std::vector<ExprOpCase> c;
  const auto add = [&c](EExprGroup g, Code p) {
    // The first word is the operation code. It is read before the program is moved into the list,
    // after which p can no longer be relied on.
    const uint32_t code = p.words[0];
    c.push_back({g, code, std::move(p)});
  };
  const EExprGroup S = EExprGroup::Scalar, V = EExprGroup::Vector, M = EExprGroup::Matrix;
  add(S, ScalarLiteral(1));
  add(S, ScalarField(8));
  add(S, ScalarRandom(0, 1));
  add(S, ScalarNoise(Lit(0.3f), 2, 3));
  add(S, ScalarNoiseSigned(Lit(0.3f), 2, 3));
  add(S, ScalarThen(Lit(2), ScalarField(0)));
  add(S, ScalarCall({Lit(1), Lit(2)}, ScalarField(4)));
  add(S, ScalarNegate(Lit(1)));
  add(S, ScalarWrap(Lit(7), Lit(-3)));
  add(S, ScalarWrapLiteral(Lit(-1), 4));
  add(S, ScalarAdd(Lit(1), Lit(2)));
  add(S, ScalarAddLiteral(Lit(1), 2));
  add(S, ScalarSubtract(Lit(1), Lit(2)));
  add(S, ScalarMultiply(Lit(1), Lit(2)));
  add(S, ScalarMultiplyLiteral(Lit(1), 2));
  add(S, ScalarDivide(Lit(1), Lit(2)));
  add(S, ScalarSum(3, {Lit(1), Lit(2), Lit(3)}));
  add(S, ScalarProduct(2, {Lit(1), Lit(2)}));
  add(S, ScalarSquare(Lit(3)));
  add(S, ScalarCube(Lit(3)));
  add(S, ScalarPolynomial(3, Lit(2), {1, 2, 3}));
  add(S, ScalarSqrt(Lit(4)));
  add(S, ScalarSin(Lit(1)));
  add(S, ScalarCos(Lit(1)));
  add(S, ScalarTan(Lit(1)));
  add(S, ScalarExp(Lit(1)));
  add(S, ScalarLog(Lit(1)));
  add(S, ScalarIfNotNegative(Lit(1), Lit(5)));
  add(S, ScalarRangeSwitch(Lit(1), {{0.5f, Lit(1)}, {2, Lit(2)}}, Lit(3)));
  add(S, ScalarConditionSwitch(Lit(1), {{Lit(0.5f), Lit(1)}, {Lit(2), Lit(2)}}, Lit(3)));
  add(S, ScalarPiecewiseLinear(Lit(1), {{0, 0}, {2, 4}}));
  add(S, ScalarPiecewiseCubic(Lit(1), 0, {{2, 1, 1, 1, 1}}, 9));
  add(S, ScalarFieldRatio3(4, 8, 12));
  add(S, ScalarFieldRatio5({4, 8, 12, 16, 20}));
  add(S, ScalarFieldRatio7({4, 8, 12, 16, 20, 24, 28}));
  add(S, ScalarMax(Lit(1), Lit(2)));
  add(S, ScalarMaxLiteral(Lit(1), 2));
  add(S, ScalarMin(Lit(1), Lit(2)));
  add(S, ScalarMinLiteral(Lit(1), 2));
  add(S, ScalarLength(AnyV()));
  add(S, ScalarLengthSquared(AnyV()));
  add(S, ScalarDot(AnyV(), AnyV()));
  add(S, ScalarDistance(AnyV(), AnyV()));
  add(S, ScalarDistanceSquared(AnyV(), AnyV()));
  add(S, ScalarAfterStore(AnyT(), Lit(1)));
  add(S, ScalarLinked(0, Lit(1)));
  add(S, ScalarHarmonic(Lit(1), 2, 3, 0.5f, 0.25f));
  add(S, ScalarThrough(0, Lit(1)));

  add(V, VectorCopy(AnyV()));
  add(V, VectorLiteral(1, 2, 3, 4));
  add(V, VectorField(16));
  add(V, VectorNormalize(VLit(3, 4, 0, 1)));
  add(V, VectorAdd(AnyV(), AnyV()));
  add(V, VectorSubtract(AnyV(), AnyV()));
  add(V, VectorWeightedSum({{AnyV(), 1}, {AnyV(), 2}}));
  add(V, VectorWeightedSumBy({{AnyV(), Lit(1)}, {AnyV(), Lit(2)}}));
  add(V, VectorScale(AnyV(), Lit(2)));
  add(V, VectorScaleLiteral(AnyV(), 2));
  add(V, VectorCross(AnyV(), AnyV()));
  add(V, VectorTransform(AnyV(), AnyM()));
  add(V, VectorProjectOnDirection(AnyV(), AnyV()));
  add(V, VectorProjectOnLine(AnyV(), AnyV(), AnyV()));
  add(V, VectorProjectOnPlane(AnyV(), AnyV()));
  add(V, VectorProjectOnPlaneAt(AnyV(), AnyV(), AnyV()));
  add(V, VectorMultiply(AnyV(), AnyV()));
  add(V, VectorRotate(AnyV(), AnyV(), AnyA()));
  add(V, VectorRotateAbout(AnyV(), AnyV(), AnyV(), AnyA()));
  add(V, VectorCompose(Lit(1), Lit(2), Lit(3), FloatBits(4)));
  add(V, VectorSpherical(AnyA(), AnyA(), Lit(1), 0));
  add(V, VectorCylindrical(AnyA(), Lit(1), Lit(2), 0));
  add(V, VectorRangeSwitch(Lit(1), {{2, AnyV()}}, VLit(1, 1, 1, 1)));
  add(V, VectorConditionSwitch(Lit(1), {{Lit(2), AnyV()}}, VLit(1, 1, 1, 1)));
  // Each register and matrix row has an operation code of its own, so four of each are listed.
  for (uint32_t k = 0; k < 4; ++k) add(V, VectorRegister(k));
  for (uint32_t k = 0; k < 4; ++k) add(V, VectorM0Row(k));
  for (uint32_t k = 0; k < 4; ++k) add(V, VectorM1Row(k));
  add(V, VectorAfterStore(AnyT(), AnyV()));
  add(V, VectorLinked(0, AnyV()));
  add(V, VectorOfReference(AnyR()));
  add(V, VectorThrough(0, AnyV()));

  add(M, MatrixCopy(AnyM()));
  add(M, MatrixLiteral({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  add(M, MatrixField(0));
  add(M, MatrixIdentity());
  add(M, MatrixMultiply(AnyM(), AnyM()));
  add(M, MatrixScaleColumns(AnyM(), AnyV()));
  add(M, MatrixRotateBy(AnyM(), VLit(0, 1, 0, 0), AnyA()));
  add(M, MatrixTranslateBy(AnyM(), AnyV()));
  add(M, MatrixScale(AnyV()));
  add(M, MatrixRotation(VLit(0, 1, 0, 0), AnyA()));
  add(M, MatrixAffineInverse(AnyM()));
  add(M, MatrixTranspose(AnyM()));
  add(M, MatrixRows(AnyV(), AnyV(), AnyV(), AnyV()));
  add(M, MatrixRangeSwitch(Lit(1), {{2, AnyM()}}, AnyM()));
  add(M, MatrixConditionSwitch(Lit(1), {{Lit(2), AnyM()}}, AnyM()));
  add(M, MatrixRegister(0));
  add(M, MatrixRegister(1));
  add(M, MatrixAfterStore(AnyT(), AnyM()));
  add(M, MatrixLinked(0, AnyM()));
  add(M, MatrixThrough(0, AnyM()));

  add(EExprGroup::Angle, AngleLiteral(1, 0));
  add(EExprGroup::Angle, AngleRadians(Lit(1)));
  add(EExprGroup::Angle, AngleBetween(AnyV(), AnyV()));
  add(EExprGroup::Angle, AngleBetweenUnit(AnyV(), AnyV()));
  for (uint32_t k = 0; k < 4; ++k) add(EExprGroup::Store, StoreVector(k, AnyV()));
  add(EExprGroup::Store, StoreMatrix(0, AnyM()));
  add(EExprGroup::Store, StoreMatrix(1, AnyM()));
  add(EExprGroup::Reference, ReferenceHandle(0));
  add(EExprGroup::Reference, ReferenceField(4));
  add(EExprGroup::Reference, ReferenceLinked(0, AnyR()));
  add(EExprGroup::Reference, ReferenceThrough(0, AnyR()));
  add(EExprGroup::Reference, ReferenceLinkTarget(0));
  return c;
}

TEST(ExpressionMachine, EveryOperationLeavesTheCursorPastWhatItTook) {
  const std::vector<ExprOpCase> cases = EveryExprOperation();
  ASSERT_EQ(cases.size(), kExprOperationCount);
  ExprTestData data;
  for (size_t i = 0; i < cases.size(); ++i) {
    const ExprOpCase& c = cases[i];
    const auto group = static_cast<size_t>(c.group);
    // An operation's table index is its group's base plus its code; the first vector one comes
    // after 48 scalar ones, at index 48.
    EXPECT_EQ(kExprGroups[group].base + c.code, i) << "table order";
    CExprContext context;
    const ExprRun run = RunExpr(c.group, c.program, context, data);
    // Evaluator, verifier and ExprProgramWords each report the length of a program, and all three
    // must agree. An evaluator off by one word would take an operand for the next operation code.
    EXPECT_EQ(run.cursorAt, static_cast<ptrdiff_t>(run.programWords))
        << "group " << group << " code " << c.code;
    size_t used = 0;
    // The verifier gets all the words, literal pool included, and the data block's size of 128
    // bytes; used counts only the program.
    EXPECT_TRUE(
        VerifyExprProgram(c.group, run.words.data(), run.words.size(), sizeof(data.values), &used))
        << "group " << group << " code " << c.code;
    EXPECT_EQ(used, run.programWords) << "group " << group << " code " << c.code;
    EXPECT_EQ(ExprProgramWords(c.group, run.words.data()), run.programWords);
  }
}

struct ExprValueCase {
  const char* name;
  Code program;
  float expected;
};

TEST(ExpressionMachine, ScalarOperationsGiveTheirEdgeValues) {
  // Some of the sums: the four-term polynomial at 2 is 1 + 2 x 2 + 3 x 4 + 4 x 8 = 49,
  // coefficients from the lowest power up. The line at 1.5 lies halfway from 3 to 11, so 7. The
  // cubic uses the distance from its segment's start, t = 2 - 1 = 1, giving 4 + 1 + 1 + 1 = 7. The
  // field ratio reads 2 x 3 / 1 = 6. In the call, the arguments 6 and 7 become the data block, so
  // byte 4 holds 7.
  const ExprValueCase cases[] = {
      {"polynomial with n = 0 reads one coefficient", ScalarPolynomial(0, Lit(3), {5}), 5},
      {"polynomial with n = 1 is its coefficient", ScalarPolynomial(1, Lit(3), {5}), 5},
      {"polynomial of four terms", ScalarPolynomial(4, Lit(2), {1, 2, 3, 4}), 49},
      {"linear below x0 is y0", ScalarPiecewiseLinear(Lit(-1), {{0, 1}, {1, 3}, {2, 11}}), 1},
      {"linear at x1 takes the next segment",
       ScalarPiecewiseLinear(Lit(1), {{0, 1}, {1, 3}, {2, 11}}), 3},
      {"linear inside a segment", ScalarPiecewiseLinear(Lit(1.5f), {{0, 1}, {1, 3}, {2, 11}}), 7},
      {"linear at the last x is the last y",
       ScalarPiecewiseLinear(Lit(2), {{0, 1}, {1, 3}, {2, 11}}), 11},
      {"cubic at x0 has t = 0", ScalarPiecewiseCubic(Lit(1), 1, {{2, 4, 1, 1, 1}}, 9), 4},
      {"cubic inside", ScalarPiecewiseCubic(Lit(2), 1, {{3, 4, 1, 1, 1}}, 9), 7},
      {"cubic past every end", ScalarPiecewiseCubic(Lit(5), 1, {{3, 4, 1, 1, 1}}, 9), 9},
      {"x = 0 runs the body", ScalarIfNotNegative(Lit(0), Lit(5)), 5},
      {"x < 0 gives 0", ScalarIfNotNegative(Lit(-0.0001f), Lit(5)), 0},
      {"range switch skips an equal threshold",
       ScalarRangeSwitch(Lit(1), {{1, Lit(10)}, {2, Lit(20)}}, Lit(30)), 20},
      {"range switch default", ScalarRangeSwitch(Lit(5), {{1, Lit(10)}, {2, Lit(20)}}, Lit(30)),
       30},
      {"condition switch",
       ScalarConditionSwitch(Lit(1), {{Lit(1), Lit(10)}, {Lit(3), Lit(20)}}, Lit(30)), 20},
      {"division by 0 uses the smallest normal", ScalarDivide(Lit(1), Lit(0)), 1 / 1.1754944e-38f},
      {"wrap by the absolute divisor", ScalarWrap(Lit(-1), Lit(-4)), 3},
      {"wrap far values by the remainder", ScalarWrapLiteral(Lit(1000.5f), 1), 0.5f},
      {"wrap by a runtime zero gives 0", ScalarWrap(Lit(3), Lit(0)), 0},
      {"sum of n = 0 evaluates one term", ScalarSum(0, {Lit(4)}), 4},
      {"product", ScalarProduct(3, {Lit(2), Lit(3), Lit(4)}), 24},
      {"call with arguments", ScalarCall({Lit(6), Lit(7)}, ScalarField(4)), 7},
      {"then reads the first value", ScalarThen(Lit(6), ScalarMultiplyLiteral(ScalarField(0), 2)),
       12},
      {"field ratio", ScalarFieldRatio3(8, 12, 4), 6},
      {"harmonic of one term", ScalarHarmonic(Lit(0), 1, 1, 2, 3), 3},
      {"harmonic of two terms", ScalarHarmonic(Lit(0), 1, 2, 2, 3), 4.5f},
      {"tangent in double", ScalarTan(Lit(1)), static_cast<float>(std::tan(1.0))},
      {"a field read outside the block gives 0", ScalarLinked(4, ScalarField(0)), 0},
  };
  // Each case runs with its own context and data, so registers do not carry over between them. A
  // switch takes the first threshold above x, so x = 1 passes over 1 and picks 2; division by 0
  // divides by the smallest normal float instead, which keeps 1 / 0 finite.
  for (const ExprValueCase& c : cases)
    EXPECT_FLOAT_EQ(EvalScalarCode(c.program), c.expected) << c.name;
}

TEST(ExpressionMachine, SkippedBodiesLeaveTheRandomStateAndTheCursorPastThem) {
  EffectRandSeed(77);
  CExprContext context;
  ExprTestData data;
  float r = 1;
  // The body is skipped, not run: the random state is still 77, yet the cursor has moved past the
  // body's words so that an enclosing program could go on.
  const ExprRun run =
      RunExpr(EExprGroup::Scalar, ScalarIfNotNegative(Lit(-0.0001f), ScalarRandom(0, 1)), context,
              data, &r);
  EXPECT_EQ(r, 0.0f);
  EXPECT_EQ(run.cursorAt, static_cast<ptrdiff_t>(run.programWords));
  EXPECT_EQ(EffectRandState(), 77u);
}

TEST(ExpressionMachine, RandomWithRangeZeroStillAdvancesTheState) {
  EffectRandSeed(5);
  EXPECT_EQ(EvalScalarCode(ScalarRandom(2.5f, 0)), 2.5f);
  // One generator step from 5: 5 x 69069 + 1 = 345346. The draw happens even though range 0 makes
  // the result 2.5 whatever it is, so the sequence does not depend on the range.
  EXPECT_EQ(EffectRandState(), 5u * 69069u + 1u);
}

TEST(ExpressionMachine, AnglesAboveAFullTurnAreReducedFirst) {
  CExprContext context;
  ExprTestData data;
  const std::vector<uint32_t> words = Finish(AngleRadians(Lit(7.0f)));
  ExprCursor cursor = words.data();
  float c = 0, s = 0;
  EvaluateExprAngle(context, &cursor, data.Block(), &c, &s);
  float es = 0, ec = 0;
  // 7 is reduced by the float value of two pi in double precision, then narrowed, to about
  // 0.716815; the exact comparisons need the same rounding. SinCos takes the sine first, whereas
  // EvaluateExprAngle gives the cosine first.
  SinCos(static_cast<float>(7.0 - 6.2831854820251465), &es, &ec);
  EXPECT_EQ(c, ec);
  EXPECT_EQ(s, es);
}

TEST(ExpressionMachine, StoresUseOnlyWhatTheSubOperationWrites) {
  CExprContext context;
  context.V(0) = {9, 9, 9, 9};
  EvalScalarCode(ScalarAfterStore(StoreVector(0, VectorLiteral(1, 2, 3, 4)), Lit(0)), &context);
  EXPECT_EQ(context.V(0).x, 9.0f) << "a literal returns a reference, the register keeps its value";
  EvalScalarCode(ScalarAfterStore(StoreVector(0, VLit(1, 2, 3, 4)), Lit(0)), &context);
  EXPECT_EQ(context.V(0).y, 2.0f) << "through the copy operation it is written";

  ExprTestData data;
  Matrix44 m{};
  // Row 0 is a bare literal and the others are copies, so only rows 1 to 3 reach the matrix
  // buffer.
  RunExpr(
      EExprGroup::Matrix,
      MatrixRows(VectorLiteral(5, 5, 5, 5), VLit(1, 2, 3, 4), VLit(0, 0, 1, 0), VLit(0, 0, 0, 1)),
      context, data, nullptr, nullptr, &m);
  EXPECT_EQ(m.m[0][0], 0.0f) << "row 0 stays as the zeroed buffer held it";
  EXPECT_EQ(m.m[1][1], 2.0f);
}

TEST(ExpressionMachine, VectorOperationsGiveTheirEdgeValues) {
  CExprContext context;
  // x cross y is z; the w inputs of 7 do not carry over, as the result's w is 0.
  const Vector4 cross = EvalVectorCode(VectorCross(VLit(1, 0, 0, 7), VLit(0, 1, 0, 7)), context);
  EXPECT_EQ(cross.z, 1.0f);
  EXPECT_EQ(cross.w, 0.0f);
  const Vector4 zero = EvalVectorCode(VectorNormalize(VLit(0, 0, 0, 5)), context);
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.w, 0.0f) << "a zero vector normalised is the zero vector";
  // The length is taken from x, y and z only: 3 / 5 = 0.6, and w stays 5. A zero vector is
  // different, as its w is cleared too.
  const Vector4 unit = EvalVectorCode(VectorNormalize(VLit(3, 4, 0, 5)), context);
  EXPECT_FLOAT_EQ(unit.x, 0.6f);
  EXPECT_EQ(unit.w, 5.0f);
  const Vector4 w = EvalVectorCode(VectorCompose(Lit(1), Lit(2), Lit(3), FloatBits(4.5f)), context);
  EXPECT_EQ(w.w, 4.5f);
  const Vector4 field = EvalVectorCode(VectorField(16), context);
  EXPECT_EQ(field.x, 4.0f);
  EXPECT_EQ(field.w, 7.0f);
  // The angle is given as cosine 0 and sine 1, a quarter turn about y that takes x to -z; w passes
  // through.
  const Vector4 turned =
      EvalVectorCode(VectorRotate(VLit(1, 0, 0, 2), VLit(0, 1, 0, 0), AngleLiteral(0, 1)), context);
  EXPECT_NEAR(turned.z, -1.0f, 1e-6f);
  EXPECT_EQ(turned.w, 2.0f);
}

// A referenced object that answers a vector and a matrix.
struct ExprTestObject {
  // The order of the fields matters: the vector fills bytes 0 to 15 and the matrix starts at byte
  // 16, which the field reads through a handle count on.
  Vector4 vector{1, 2, 3, 4};
  Matrix44 matrix = IdentityMatrix44();
};
const S_EFFECT_REFERENCE_OPS kExprTestObjectOps{
    [](const void* o, Vector4* out) { *out = static_cast<const ExprTestObject*>(o)->vector; },
    [](const void* o, uint32_t, Matrix44* out) {
      *out = static_cast<const ExprTestObject*>(o)->matrix;
      return true;
    }};

TEST(ExpressionMachine, HandlesInTheDataResolveThroughTheReferenceTable) {
  CEffectReferenceTable table;
  ExprTestObject object;
  object.matrix.m[3][0] = 10;
  const EffectHandle handle = table.Add({&object, sizeof(object), &kExprTestObjectOps});
  CExprContext context(&table);
  ExprTestData data;
  // The handle's bits are copied as they are; converting it to a float value could change them.
  std::memcpy(&data.values[0], &handle, sizeof(handle));
  Vector4 v{};
  RunExpr(EExprGroup::Vector, VectorOfReference(ReferenceHandle(0)), context, data, nullptr, &v);
  EXPECT_EQ(v.z, 3.0f);
  RunExpr(EExprGroup::Vector, VectorThrough(0, VectorField(0)), context, data, nullptr, &v);
  EXPECT_EQ(v.x, 1.0f) << "the data block moved to the object";
  float s = 0;
  // 16 bytes of vector plus three matrix rows of 16 lead to m[3][0], set to 10 above.
  RunExpr(EExprGroup::Scalar, ScalarThrough(0, ScalarField(16 + 48)), context, data, &s);
  EXPECT_EQ(s, 10.0f);

  // Two programs back to back, read in turn with one cursor: the handle, then the vector. (1, 1,
  // 1, 1) times the matrix gives x = 1 + 10 = 11.
  const std::vector<uint32_t> product = Finish(Concat({ReferenceHandle(0), VLit(1, 1, 1, 1)}));
  ExprCursor cursor = product.data();
  ReferenceMatrixProduct(context, &cursor, data.Block(), &v);
  EXPECT_EQ(v.x, 11.0f);

  table.Remove(handle);
  // The body would give 3 if it ran, since its range is 0. The 0 shows that it was skipped once
  // the handle was removed.
  RunExpr(EExprGroup::Scalar, ScalarThrough(0, ScalarRandom(3, 0)), context, data, &s);
  EXPECT_EQ(s, 0.0f) << "a stale handle names nothing";
}

TEST(ExpressionMachine, RotationVectorOfAReferencedMatrix) {
  CEffectReferenceTable table;
  ExprTestObject object;
  const float a = 0.5f;
  // A turn by 0.5 about z in the row-vector layout; the rotation vector is axis times angle, so
  // (0, 0, 0.5).
  object.matrix.m[0][0] = std::cos(a);
  object.matrix.m[0][1] = std::sin(a);
  object.matrix.m[1][0] = -std::sin(a);
  object.matrix.m[1][1] = std::cos(a);
  const EffectHandle handle = table.Add({&object, sizeof(object), &kExprTestObjectOps});
  CExprContext context(&table);
  ExprTestData data;
  std::memcpy(&data.values[0], &handle, sizeof(handle));
  const std::vector<uint32_t> words = Finish(ReferenceHandle(0));
  ExprCursor cursor = words.data();
  Vector4 v{};
  ReferenceRotationVector(context, &cursor, data.Block(), &v);
  EXPECT_NEAR(v.z, a, 1e-5f);
  EXPECT_EQ(v.w, 0.0f);
  // The table refers to the object and holds no copy, so the change is seen through the same
  // handle. The first call moved the cursor on, hence the reset before the second.
  object.matrix = IdentityMatrix44();
  cursor = words.data();
  ReferenceRotationVector(context, &cursor, data.Block(), &v);
  EXPECT_EQ(v.x, 0.0f) << "no rotation gives the zero vector";
}

TEST(ExpressionMachine, RegistersBelongToTheirContextAcrossThreads) {
  // Each thread stores its own field into V0 and reads it back; a shared register would let
  // one thread see the other's value.
  const std::vector<uint32_t> program =
      Finish(ScalarAfterStore(StoreVector(0, VectorCompose(ScalarField(0), Lit(0), Lit(0), 0)),
                              ScalarDot(VectorRegister(0), VectorLiteral(1, 0, 0, 0))));
  constexpr int kRounds = 1000000;
  // The program is shared but only read; context, data block and error counter belong to one
  // thread each. The dot product with (1, 0, 0, 0) returns the stored value unchanged, so an exact
  // comparison works.
  const auto worker = [&program](float mine, int* wrong) {
    CExprContext context;
    const float block[1] = {mine};
    const S_EFFECT_BLOCK data{reinterpret_cast<const uint8_t*>(block), sizeof(block)};
    for (int i = 0; i < kRounds; ++i) {
      if (EvaluateExprScalar(context, program.data(), data) != mine) ++*wrong;
    }
  };
  int wrongA = 0, wrongB = 0;
  std::thread a(worker, 1.0f, &wrongA);
  std::thread b(worker, 2.0f, &wrongB);
  a.join();
  b.join();
  EXPECT_EQ(wrongA, 0);
  EXPECT_EQ(wrongB, 0);
}

}  // namespace
}  // namespace obgl
