// The effect expression machine: programs of 32-bit words in prefix order that compute a
// scalar, a vector, a matrix or an angle from one data block. Each operation reads its own
// operands and sub-operations from the stream and leaves the cursor past them. Registers
// V0..V3, M0 and M1 belong to an evaluation context, one per thread of effect work, so
// workers never see each other's values. Programs are checked by the verifier when they are
// loaded (expression_verifier.h); the machine reads fields through bounds-checked views and
// gives 0 (or zeros) for a read that leaves the block it was handed.
#pragma once

#include <array>
#include <cstdint>

#include "engine/effect/effect_reference_table.h"
#include "engine/effect/particle/effect_block.h"
#include "engine/math/matrix_builders.h"

namespace obgl {

enum class EExprGroup : uint8_t { Scalar, Vector, Matrix, Angle, Store, Reference };

struct S_EXPR_GROUP_RANGE {
  uint32_t base;
  uint32_t count;
};
// Where each group's codes start in the one table of 123 operations, and how many it has.
inline constexpr std::array<S_EXPR_GROUP_RANGE, 6> kExprGroups{
    {{0, 48}, {48, 40}, {88, 20}, {108, 4}, {112, 6}, {118, 5}}};
inline constexpr uint32_t kExprOperationCount = 123;
// Scalar code 6's argument block.
inline constexpr uint32_t kExprArgumentCount = 8;

using ExprCursor = const uint32_t*;

// The registers of one thread of effect work, and the reference table that handles in the
// data resolve through (null: every handle is none).
class CExprContext {
 public:
  explicit CExprContext(const CEffectReferenceTable* references = nullptr)
      : references_(references) {}

  Vector4& V(int index) { return vectors_[index]; }
  const Vector4& V(int index) const { return vectors_[index]; }
  Matrix44& M(int index) { return matrices_[index]; }
  const Matrix44& M(int index) const { return matrices_[index]; }
  const CEffectReferenceTable* References() const { return references_; }
  void SetReferences(const CEffectReferenceTable* references) { references_ = references; }

 private:
  std::array<Vector4, 4> vectors_{};
  std::array<Matrix44, 2> matrices_{};
  const CEffectReferenceTable* references_;
};

// What a reference operation names: a block of bytes and, when it came through a handle,
// the table entry (for its operations).
struct S_EXPR_TARGET {
  S_EFFECT_BLOCK block;
  const S_EFFECT_REFERENCE* reference = nullptr;
};

// The entries: each reads the code at *cursor, advances past it and runs that operation of
// its group. Vector and matrix entries return the output buffer or a pointer to data that
// already holds the result (a literal, a field, a register); read the result through it.
float EvaluateExprScalar(CExprContext& context, ExprCursor* cursor, S_EFFECT_BLOCK data);
const Vector4* EvaluateExprVector(CExprContext& context, ExprCursor* cursor, S_EFFECT_BLOCK data,
                                  Vector4* out);
const Matrix44* EvaluateExprMatrix(CExprContext& context, ExprCursor* cursor, S_EFFECT_BLOCK data,
                                   Matrix44* out);
void EvaluateExprAngle(CExprContext& context, ExprCursor* cursor, S_EFFECT_BLOCK data,
                       float* cosine, float* sine);
void ExecuteExprStore(CExprContext& context, ExprCursor* cursor, S_EFFECT_BLOCK data);
S_EXPR_TARGET ResolveExprReference(CExprContext& context, ExprCursor* cursor, S_EFFECT_BLOCK data);

// The same from a program's code word, for callers that keep no cursor.
inline float EvaluateExprScalar(CExprContext& context, const uint32_t* program,
                                S_EFFECT_BLOCK data) {
  return EvaluateExprScalar(context, &program, data);
}
inline const Vector4* EvaluateExprVector(CExprContext& context, const uint32_t* program,
                                         S_EFFECT_BLOCK data, Vector4* out) {
  return EvaluateExprVector(context, &program, data, out);
}
inline const Matrix44* EvaluateExprMatrix(CExprContext& context, const uint32_t* program,
                                          S_EFFECT_BLOCK data, Matrix44* out) {
  return EvaluateExprMatrix(context, &program, data, out);
}
// A program of one argument (a falloff, an emitter curve): the data block is the one float.
float EvaluateExprOfOne(CExprContext& context, const uint32_t* program, float argument);

// The two vector-form operations outside the table: the rotation vector (axis x angle,
// w = 0; zero for a matrix without rotation) and the row vector V times the matrix of the
// object a reference names (its matrix of sub-index 0, or the 16 floats of its block).
const Vector4* ReferenceRotationVector(CExprContext& context, ExprCursor* cursor,
                                       S_EFFECT_BLOCK data, Vector4* out);
const Vector4* ReferenceMatrixProduct(CExprContext& context, ExprCursor* cursor,
                                      S_EFFECT_BLOCK data, Vector4* out);

}  // namespace obgl
