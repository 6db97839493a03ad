// Billboard and sprite accessories, their creators and the frame functions they share.
#include "engine/shaders/map/billboard_accessory.h"

#include <cmath>
#include <new>

#include "engine/scene/scene_light_set.h"
#include "engine/shaders/shader.h"
#include "engine/shaders/shader_state_manager.h"

namespace obgl {

namespace {

constexpr float kBillboardEpsilon = 1.1920929e-05f;

// Entry order is slot order, counted from the accessory's first slot. LinkSet takes only a leading
// part of the list, so the direction and step entries must stay last.
constexpr S_SHADER_PARAM_ENTRY kBillboardDefaultSet[] = {
    ParamEntryFromWord("mBbL2W", 0x30401), ParamEntryFromWord("mBbL2P", 0x30401),
    ParamEntryFromWord("BbDir", 0x301), ParamEntryFromWord("BbStep", 0x401)};
// Three base entries, then the optional two; WritePosition and OnCommit address them as first slot
// + 0 to + 3.
constexpr S_SHADER_PARAM_ENTRY kBillboardPositionSet[] = {
    ParamEntryFromWord("BbPos", 0x301), ParamEntryFromWord("BbAxisY", 0x301),
    ParamEntryFromWord("BbL2WScl", 0x301), ParamEntryFromWord("BbDir", 0x301),
    ParamEntryFromWord("BbStep", 0x401)};
// The third entry is a plain vector that the sprite commit fills, so the optional direction moves
// one slot further than in the default set.
constexpr S_SHADER_PARAM_ENTRY kBillboardViewSet[] = {
    ParamEntryFromWord("mBbL2W", 0x30401), ParamEntryFromWord("mBbL2P", 0x30401),
    ParamEntryFromWord("BbScl", 0x401), ParamEntryFromWord("BbDir", 0x301),
    ParamEntryFromWord("BbStep", 0x401)};

// Parameters of each "Type" before "BbDir" and "BbStep".
constexpr uint32_t kBillboardBaseCounts[kBillboardTypeCount] = {3, 2, 3, 2, 2, 2, 2, 2, 3, 0};
// Indexed by the record's "Type". Each entry must be the size of the class that Construct builds
// for that type, because the object is placed in memory supplied by the caller.
constexpr uint32_t kBillboardObjectSizes[kBillboardTypeCount] = {
    sizeof(CSpriteAccessoryImplement),
    sizeof(CBillboardAccessoryImplement),
    sizeof(CEyeOrientBillboardAccessoryImplement),
    sizeof(CSpriteShadowAccessoryImplement),
    sizeof(CBillboardShadowAccessoryImplement),
    sizeof(CBillboardShadowAccessoryImplement),
    sizeof(CSpriteShadowTypeCAccessoryImplement),
    sizeof(CBillboardShadowTypeCAccessoryImplement),
    sizeof(CEyeOrientBillboardShadowTypeCAccessoryImplement),
    sizeof(CNoRotationBillboardAccessoryImplement)};

// The turns of switches 1, 2 and 3 as (cos, sin): 90, 135 and 157.5 degrees.
struct BillboardTurn {
  float c, s;
};
constexpr BillboardTurn kBillboardTurns[3] = {
    {0.0f, 1.0f}, {-0.70710677f, 0.70710677f}, {-0.9238795f, 0.38268343f}};

struct BillboardVec3 {
  float x, y, z;
};
// Parallel or zero inputs give a zero vector, which BillboardNormalize then hands back unchanged
// instead of dividing by 0.
BillboardVec3 BillboardCross(const BillboardVec3& a, const BillboardVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
BillboardVec3 BillboardNormalize(const BillboardVec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.0f ? BillboardVec3{v.x / length, v.y / length, v.z / length} : v;
}
BillboardVec3 BillboardXyz(const Vector4& v) { return {v.x, v.y, v.z}; }

// Each axis fills one row; the last row and last column are those of an identity matrix, so the
// frame carries no translation.
void BillboardFrameRows(Matrix44& out, const BillboardVec3& x, const BillboardVec3& y,
                        const BillboardVec3& z) {
  const BillboardVec3 rows[3] = {x, y, z};
  for (int r = 0; r < 3; ++r) {
    out.m[r][0] = rows[r].x;
    out.m[r][1] = rows[r].y;
    out.m[r][2] = rows[r].z;
    out.m[r][3] = 0.0f;
  }
  out.m[3][0] = out.m[3][1] = out.m[3][2] = 0.0f;
  out.m[3][3] = 1.0f;
}

// Z along the direction, X = normalize(up x direction), Y = Z x X.
void MakeBillboardLookFrame(Matrix44& out, const BillboardVec3& direction,
                            const BillboardVec3& up) {
  const BillboardVec3 z = BillboardNormalize(direction);
  const BillboardVec3 x = BillboardNormalize(BillboardCross(up, direction));
  BillboardFrameRows(out, x, BillboardCross(z, x), z);
}

Matrix44 BillboardTranspose(const Matrix44& m) {
  Matrix44 out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[r][c] = m.m[c][r];
  return out;
}

// The object's axes, their lengths, the projection and the cameras a commit reads.
struct BillboardInputs {
  float scale[3] = {1, 1, 1};
  Vector4 up{0, 1, 0, 0};  // the object's Y axis in world space
  Matrix44 worldToProjection{};
  const S_CAMERA* state = nullptr;
  const S_CAMERA* chosen = nullptr;
};

// Fills the inputs from the transforms block and the light set. The result is false when there is
// no light set or it has no camera; callers must then leave the cameras alone.
bool GatherBillboardInputs(const CShader& shader, bool stereo, BillboardInputs& in) {
  const CShaderStateManager* manager = shader.GetStateManager();
  const CShaderParamBlock* transforms = manager->Builtin(BuiltinBlock::Transforms);
  Matrix44 rows{};
  // The identity remains when the slot holds no array, which gives scales of 1 and an up axis of
  // (0, 1, 0).
  gfx9::D3DXMatrixIdentity(&rows);
  if (const auto* l2w =
          static_cast<const Vector4*>(transforms->Slot(transform_slot::mL2W).value.array.data)) {
    for (int r = 0; r < 3; ++r) {
      rows.m[r][0] = l2w[r].x;
      rows.m[r][1] = l2w[r].y;
      rows.m[r][2] = l2w[r].z;
      rows.m[r][3] = l2w[r].w;
    }
  }
  GetAxisScales(in.scale, rows);
  // Column 1 is taken with its length, so up is not a unit vector for a scaled object; the frame
  // builders normalise what they derive from it.
  in.up = Vector4{rows.m[0][1], rows.m[1][1], rows.m[2][1], 0.0f};
  gfx9::D3DXMatrixIdentity(&in.worldToProjection);
  if (const auto* p =
          static_cast<const Matrix44*>(transforms->Slot(transform_slot::mW2P).value.array.data))
    in.worldToProjection = *p;
  const S_SCENE_LIGHT_SET* lights = manager->LightSet();
  in.state = lights ? lights->camera : nullptr;
  const S_CAMERA* centre = GetStereoCenterCamera();
  // The chosen camera decides which way a billboard faces, while the state camera supplies the
  // projection. With a stereo centre set, both can differ, and the facing then comes from the
  // shared centre.
  in.chosen = stereo && centre ? centre : in.state;
  return in.state != nullptr;
}

// Columns 0, 1 and 2 times the axis scales.
Matrix44 BillboardScaled(Matrix44 m, const float scale[3]) {
  for (auto& row : m.m) {
    row[0] *= scale[0];
    row[1] *= scale[1];
    row[2] *= scale[2];
  }
  return m;
}

// Points from the target back to the eye and is not normalised.
Vector4 BillboardCameraDirection(const S_CAMERA& camera) {
  return Vector4{camera.eye.x - camera.target.x, camera.eye.y - camera.target.y,
                 camera.eye.z - camera.target.z, 0.0f};
}

// A slot of 64 or more counts as not read; the bound is tested first so that the shift stays
// within the mask's width.
bool BillboardReads(const CShaderParamBlock& block, uint32_t slot) {
  return slot < 64 && (block.UseMask() >> slot & 1u) != 0;
}

struct StereoCentre {
  S_CAMERA camera;
  bool set = false;
};
StereoCentre& StereoCentreCamera() {
  static StereoCentre centre;
  return centre;
}

}  // namespace

// ---- Free functions ------------------------------------------------------------------------

void SetStereoCenterCamera(const S_CAMERA* camera) {
  // The camera is copied, so the caller's object may go away afterwards, but later changes to it
  // are not seen until this is called again. Null clears the centre.
  StereoCentre& centre = StereoCentreCamera();
  centre.set = camera != nullptr;
  if (camera) centre.camera = *camera;
}

// The pointer leads to the one shared copy, whose contents change with the next set call.
const S_CAMERA* GetStereoCenterCamera() {
  const StereoCentre& centre = StereoCentreCamera();
  return centre.set ? &centre.camera : nullptr;
}

// Brings (a, b) to unit length and turns it. Switches 1 to 3 pick a fixed turn, and 4 picks it
// from the fourth float of the step register. With switch 1, (0, 2) becomes (0, 1) and then x =
// -1, z = 0.
void TurnDirection(float& x, float& z, const CShaderParamBlock& block, uint32_t stepSlot,
                   int32_t switchValue, float a, float b) {
  const float length = std::sqrt(a * a + b * b);
  // A zero vector stays (0, 0) instead of being divided by its length.
  const float u = length > 0.0f ? a / length : 0.0f;
  const float v = length > 0.0f ? b / length : 0.0f;
  int32_t turn = switchValue;
  if (switchValue == 4) {
    turn = 0;
    if (BillboardReads(block, stepSlot)) {
      const float w = block.Slot(stepSlot).value.f[3];
      // These are exact comparisons, so only these very values select a turn; anything else, such
      // as the initial 3, means no turn.
      turn = w == 2.0f ? 1 : w == 4.0f ? 2 : w == 0.70710677f ? 3 : 0;
    }
    if (turn == 0) {
      x = u;
      z = v;
      return;
    }
  }
  // Switch 0 and unknown switches leave x and z as the caller set them, and the table index below
  // stays within 0 to 2.
  if (turn < 1 || turn > 3) return;
  const BillboardTurn& t = kBillboardTurns[turn - 1];
  x = t.c * u - t.s * v;
  z = t.s * u + t.c * v;
}

// Y follows up exactly and only the heading comes from the direction, so its tilt is lost. Up (0,
// 1, 0) with direction (0, 3, 4) gives X = (1, 0, 0) and Z = (0, 0, 1).
void MakeCylinderFrame(Matrix44& out, const Vector4& direction, const Vector4& up) {
  const BillboardVec3 u = BillboardXyz(up);
  // A direction parallel to up has no heading: the cross product is zero, and X and Z both become
  // zero rows.
  const BillboardVec3 x = BillboardNormalize(BillboardCross(u, BillboardXyz(direction)));
  const BillboardVec3 y = BillboardNormalize(u);
  BillboardFrameRows(out, x, y, BillboardCross(x, y));
}

// Takes the facing direction from the projection alone, without a camera. An identity projection
// with up (0, 1, 0) gives Z = (0, 0, -1) and X = (-1, 0, 0).
void MakeShadowFacingFrame(Matrix44& out, const Matrix44& worldToProjection, const Vector4& up) {
  Matrix44 inverse{};
  // A projection that cannot be inverted is treated as the identity.
  if (!gfx9::D3DXMatrixInverse(&inverse, nullptr, &worldToProjection))
    gfx9::D3DXMatrixIdentity(&inverse);
  const float w = inverse.m[3][3];
  // A w close to 0 is not used as a divisor. When inverse.m[2][3] is 0, h is 0 too and the
  // direction is row 2 negated.
  const float h = std::fabs(w) > kBillboardEpsilon ? inverse.m[2][3] / w : inverse.m[2][3];
  const BillboardVec3 direction{-(inverse.m[2][0] + h * inverse.m[3][0]),
                                -(inverse.m[2][1] + h * inverse.m[3][1]),
                                -(inverse.m[2][2] + h * inverse.m[3][2])};
  MakeBillboardLookFrame(out, direction, BillboardXyz(up));
}

// Measures the columns, not the rows: column (0, 3, 4) gives a scale of 5.
void GetAxisScales(float out[3], const Matrix44& m) {
  for (int c = 0; c < 3; ++c)
    out[c] = std::sqrt(m.m[0][c] * m.m[0][c] + m.m[1][c] * m.m[1][c] + m.m[2][c] * m.m[2][c]);
}

// With c as sine and d as cosine this turns (a, b) by the negative angle: (1, 0) with c = 1 and d
// = 0 gives (0, -1). The inputs are copies, so p and q may be the same variables as a and b.
void Rotate2D(float& p, float& q, float a, float b, float c, float d) {
  p = a * d + b * c;
  q = b * d - a * c;
}

// ---- CBillboardAccessory ---------------------------------------------------------------------

bool CBillboardAccessory::ReadParams(const S_ACCESSORY_RECORD& record) {
  const int32_t* type = GetAccessoryOption(record, "Type");
  // Failure here makes Construct destroy the accessory and return null.
  if (!type) return false;
  type_ = static_cast<BillboardType>(*type);
  switch_ = 0;
  stereo_ = false;
  // Only types up to EyeOrient take a switch. If it is absent the read succeeds at once with
  // switch 0 and stereo off, and "S3D" is not looked at.
  if (*type <= static_cast<int32_t>(BillboardType::EyeOrient)) {
    const int32_t* value = GetAccessoryOption(record, "Switch");
    if (!value) return true;
    switch_ = *value;
  }
  const int32_t* stereo = GetAccessoryOption(record, "S3D");
  // For a record that gets this far "S3D" is required, even when its value is 0.
  if (!stereo) return false;
  stereo_ = *stereo != 0;
  return true;
}

// Chains this accessory's parameters behind the previous ones. The result points to a member, so
// the accessory must outlive every use of the chain, and a second call overwrites the first link.
const S_SHADER_PARAM_DESC* CBillboardAccessory::LinkSet(const S_SHADER_PARAM_DESC* previous,
                                                        const S_SHADER_PARAM_ENTRY* entries,
                                                        uint32_t baseCount) {
  // Any switch adds the direction, and switch 4 adds the step as well: a base of 2 gives 2, 3 or 4
  // parameters. The first slot follows the previous link, so one with first 4 and count 6 puts
  // this one at 10.
  const uint32_t count = baseCount + (switch_ != 0 ? 1u : 0u) + (switch_ == 4 ? 1u : 0u);
  header_ = S_SHADER_PARAM_DESC{previous, previous ? previous->first + previous->count : 0, count,
                                entries};
  return &header_;
}

void CBillboardAccessory::InitDirection(CShaderParamBlock& block, uint32_t dirSlot) const {
  // Without a switch these slots are not part of this accessory's set, so writing them would touch
  // someone else's parameters.
  if (switch_ == 0) return;
  const float zero[3] = {0, 0, 0};
  block.SetFloat3(dirSlot, zero);
  // The fourth float of 3 matches none of the values TurnDirection looks for, so the direction
  // stays unturned until another step is written.
  if (switch_ == 4) block.SetVector(dirSlot + 1, Vector4{3, 3, 3, 3});
}

void CBillboardAccessory::WriteDirection(CShaderParamBlock& block, uint32_t dirSlot, float a,
                                         float b) const {
  if (switch_ == 0 || !BillboardReads(block, dirSlot)) return;
  // Preset to 0 because TurnDirection writes nothing for a switch outside 1 to 4.
  float x = 0.0f, z = 0.0f;
  TurnDirection(x, z, block, dirSlot + 1, switch_, a, b);
  // The x value is stored twice, the second time negated: an unturned (3, 4) gives (0.6, -0.6,
  // 0.8).
  const float direction[3] = {x, -x, z};
  block.SetFloat3(dirSlot, direction);
}

// ---- Matrix parameter sets -------------------------------------------------------------------

const S_SHADER_PARAM_DESC* CBillboardDefaultParamAccessoryImplement::LinkParamDescription(
    const S_SHADER_PARAM_DESC* previous) {
  return LinkSet(previous, kBillboardDefaultSet, kMatrixParams);
}

bool CBillboardDefaultParamAccessoryImplement::OnInitialize(CShader& shader) {
  CShaderParamBlock& block = *shader.GetOwnBlock();
  gfx9::D3DXMatrixIdentity(&localToWorld_);
  gfx9::D3DXMatrixIdentity(&localToProjection_);
  // Three of the four rows are registered. SetMatrices later rewrites these same members and only
  // marks their rows, without registering them again.
  block.SetArray(FirstSlot(), &localToWorld_, 3 * sizeof(Vector4));
  block.SetArray(FirstSlot() + 1, &localToProjection_, 3 * sizeof(Vector4));
  InitDirection(block, DirSlot());
  return true;
}

// Lets a commit skip all its matrix work when the program uses none of the base parameters.
bool CBillboardDefaultParamAccessoryImplement::ReadsMatrices(const CShaderParamBlock& block) const {
  for (uint32_t i = 0; i < matrixParams_; ++i)
    if (BillboardReads(block, FirstSlot() + i)) return true;
  return false;
}

// Covers just the two matrices even when there are three base parameters, since the third is a
// vector set by value. A slot without an array is passed over.
void CBillboardDefaultParamAccessoryImplement::MarkMatrices(CShaderParamBlock& block) const {
  for (uint32_t i = 0; i < 2; ++i)
    if (block.Slot(FirstSlot() + i).value.array.data) block.MarkRowsChanged(FirstSlot() + i, 0, 3);
}

void CBillboardDefaultParamAccessoryImplement::SetMatrices(CShaderParamBlock& block,
                                                           const Matrix44& m,
                                                           const Matrix44& second) {
  localToWorld_ = m;
  // The product uses the new world matrix, and the rows are marked only after both members are
  // written.
  localToProjection_ = MatrixProduct(m, second);
  MarkMatrices(block);
}

CBillboardUseW2VParamAccessoryImplement::CBillboardUseW2VParamAccessoryImplement(BillboardType type)
    : CBillboardDefaultParamAccessoryImplement(type) {
  // Counts the scale vector too, so a program that reads only that one still gets its commit.
  matrixParams_ = 3;
}

const S_SHADER_PARAM_DESC* CBillboardUseW2VParamAccessoryImplement::LinkParamDescription(
    const S_SHADER_PARAM_DESC* previous) {
  return LinkSet(previous, kBillboardViewSet, 3);
}

bool CBillboardUseW2VParamAccessoryImplement::OnInitialize(CShader& shader) {
  CBillboardDefaultParamAccessoryImplement::OnInitialize(shader);
  // The base has already set up the matrices and the direction; this adds the one parameter it
  // does not know.
  shader.GetOwnBlock()->SetVector(FirstSlot() + 2, Vector4{1, 1, 1, 1});
  return true;
}

// ---- Position parameter set ------------------------------------------------------------------

const S_SHADER_PARAM_DESC* CBillboardUsePosParamAccessoryImplement::LinkParamDescription(
    const S_SHADER_PARAM_DESC* previous) {
  return LinkSet(previous, kBillboardPositionSet, 3);
}

// Until the first commit the program sees the origin, a Y axis pointing up and unit scales.
bool CBillboardUsePosParamAccessoryImplement::OnInitialize(CShader& shader) {
  CShaderParamBlock& block = *shader.GetOwnBlock();
  const float position[3] = {0, 0, 0}, up[3] = {0, 1, 0}, scale[3] = {1, 1, 1};
  block.SetFloat3(FirstSlot(), position);
  block.SetFloat3(FirstSlot() + 1, up);
  block.SetFloat3(FirstSlot() + 2, scale);
  InitDirection(block, FirstSlot() + 3);
  return true;
}

bool CBillboardUsePosParamAccessoryImplement::WritePosition(CShader& shader) const {
  CShaderParamBlock& block = *shader.GetOwnBlock();
  // Position and axis are written together as soon as either is read. A false result also makes
  // OnCommit skip the direction.
  if (!BillboardReads(block, FirstSlot()) && !BillboardReads(block, FirstSlot() + 1)) return false;
  BillboardInputs in;
  if (!GatherBillboardInputs(shader, stereo_, in)) return false;
  // The position parameter receives the camera's eye, not the place of the object.
  const float eye[3] = {in.chosen->eye.x, in.chosen->eye.y, in.chosen->eye.z};
  block.SetFloat3(FirstSlot(), eye);
  const BillboardVec3 axis = BillboardNormalize(BillboardXyz(in.up));
  const float up[3] = {axis.x, axis.y, axis.z};
  block.SetFloat3(FirstSlot() + 1, up);
  if (BillboardReads(block, FirstSlot() + 2)) block.SetFloat3(FirstSlot() + 2, in.scale);
  return true;
}

void CBillboardUsePosParamAccessoryImplement::OnCommit(CShader& shader) {
  // Only the camera-facing form has a switch; the shadow form's is 0 and writes nothing.
  if (WritePosition(shader)) WriteDirection(*shader.GetOwnBlock(), FirstSlot() + 3, 0.0f, 1.0f);
}

// ---- Variants --------------------------------------------------------------------------------

void CBillboardAccessoryImplement::OnCommit(CShader& shader) {
  CShaderParamBlock& block = *shader.GetOwnBlock();
  BillboardInputs in;
  // The cheap mask test comes first, so the transforms are gathered only when something will be
  // written.
  if (!ReadsMatrices(block) || !GatherBillboardInputs(shader, stereo_, in)) return;
  Matrix44 frame{};
  MakeCylinderFrame(frame, BillboardCameraDirection(*in.chosen), in.up);
  const Matrix44 m = BillboardScaled(frame, in.scale);
  // The frame faces the chosen camera, but the projection is that of the state camera.
  SetMatrices(block, m, in.state->viewProjectionMatrix);
  // The x and z of row 2, the frame's Z axis after scaling, serve as the horizontal facing;
  // WriteDirection brings them to unit length.
  float a = m.m[2][0], b = m.m[2][2];
  if (a == 0.0f && b == 0.0f) {
    // With no horizontal part in row 2, the x and z of row 0 x row 2 stand in for it.
    a = m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2];
    b = m.m[0][0] * m.m[2][1] - m.m[0][1] * m.m[2][0];
  }
  WriteDirection(block, DirSlot(), a, b);
}

void CBillboardShadowAccessoryImplement::OnCommit(CShader& shader) {
  CShaderParamBlock& block = *shader.GetOwnBlock();
  BillboardInputs in;
  if (!ReadsMatrices(block) || !GatherBillboardInputs(shader, stereo_, in)) return;
  Matrix44 frame{};
  // The frame is derived from the same projection that the matrices are then multiplied by; the
  // chosen camera plays no part.
  MakeShadowFacingFrame(frame, in.worldToProjection, in.up);
  SetMatrices(block, BillboardScaled(frame, in.scale), in.worldToProjection);
}

void CBillboardShadowTypeCAccessoryImplement::OnCommit(CShader& shader) {
  CShaderParamBlock& block = *shader.GetOwnBlock();
  BillboardInputs in;
  if (!ReadsMatrices(block) || !GatherBillboardInputs(shader, stereo_, in)) return;
  Matrix44 frame{};
  // The same camera-facing frame as the visible billboard, but combined with the transforms
  // block's projection instead of the camera's.
  MakeCylinderFrame(frame, BillboardCameraDirection(*in.chosen), in.up);
  SetMatrices(block, BillboardScaled(frame, in.scale), in.worldToProjection);
}

void CSpriteShadowAccessoryImplement::OnCommit(CShader& shader) {
  CShaderParamBlock& block = *shader.GetOwnBlock();
  BillboardInputs in;
  if (!ReadsMatrices(block) || !GatherBillboardInputs(shader, stereo_, in)) return;
  Matrix44 frame{};
  // Uses the world's Y axis as up, so the object's own tilt does not turn the sprite; its scales
  // still apply.
  MakeShadowFacingFrame(frame, in.worldToProjection, Vector4{0, 1, 0, 0});
  SetMatrices(block, BillboardScaled(frame, in.scale), in.worldToProjection);
}

void CSpriteAccessoryImplement::OnCommit(CShader& shader) {
  CShaderParamBlock& block = *shader.GetOwnBlock();
  BillboardInputs in;
  if (!ReadsMatrices(block) || !GatherBillboardInputs(shader, stereo_, in)) return;
  const Matrix44& view = in.chosen->viewMatrix;
  // Facing comes from the chosen camera's view matrix directly, so unlike the cylinder frame it
  // follows the camera's tilt and roll as well.
  SetMatrices(block, BillboardScaled(BillboardTranspose(view), in.scale),
              in.state->viewProjectionMatrix);
  const Matrix44& p = in.state->projectionMatrix;
  // Axis scales times the projection's diagonal, with p.m[2][3] passed on unscaled: scale 2 and
  // p.m[0][0] = 1.5 give 3.
  block.SetVector(FirstSlot() + 2, Vector4{in.scale[0] * p.m[0][0], in.scale[1] * p.m[1][1],
                                           in.scale[2] * p.m[2][2], p.m[2][3]});
  float a = view.m[0][2], b = view.m[2][2];
  // A view looking straight up or down has no horizontal part in column 2; the x and z of column 0
  // x column 2 then give the heading.
  if (a == 0.0f && b == 0.0f) {
    a = view.m[1][0] * view.m[2][2] - view.m[2][0] * view.m[1][2];
    b = view.m[1][2] * view.m[0][0] - view.m[1][0] * view.m[0][2];
  }
  WriteDirection(block, DirSlot(), a, b);
}

void CSpriteShadowTypeCAccessoryImplement::OnCommit(CShader& shader) {
  CShaderParamBlock& block = *shader.GetOwnBlock();
  BillboardInputs in;
  if (!ReadsMatrices(block) || !GatherBillboardInputs(shader, stereo_, in)) return;
  const Matrix44& view = in.chosen->viewMatrix;
  // The inverse of the rigid view: its rotation transposed, its translation turned back.
  Matrix44 inverse = BillboardTranspose(view);
  for (int c = 0; c < 3; ++c) {
    // Transposing moved the view's translation into this column, so it is cleared before the
    // translation is rebuilt in row 3.
    inverse.m[c][3] = 0.0f;
    // For an unrotated view with translation (0, 0, -5) this row becomes (0, 0, 5).
    inverse.m[3][c] =
        -(view.m[3][0] * view.m[c][0] + view.m[3][1] * view.m[c][1] + view.m[3][2] * view.m[c][2]);
  }
  inverse.m[3][3] = 1.0f;
  // SetMatrices does not fit here, because the two matrices start from different sources: the
  // plain transpose for the world one, the rebuilt inverse for the projected one. The scales go on
  // after the product, and the rows must still be marked at the end.
  localToWorld_ = BillboardScaled(BillboardTranspose(view), in.scale);
  localToProjection_ = BillboardScaled(MatrixProduct(inverse, in.worldToProjection), in.scale);
  MarkMatrices(block);
}

// ---- Creators --------------------------------------------------------------------------------

namespace {

// Null for a missing or out-of-range type, so callers may index the tables with the value they
// get.
const int32_t* BillboardTypeOption(const S_ACCESSORY_RECORD& record) {
  const int32_t* type = GetAccessoryOption(record, "Type");
  return type && *type >= 0 && *type < kBillboardTypeCount ? type : nullptr;
}

}  // namespace

// Adds the same two extras as LinkSet: type 0 with switch 4 counts 3 + 1 + 1 = 5. An unknown type
// counts 0.
uint32_t CBillboardAccessoryCreator::GetParamCount(const S_ACCESSORY_RECORD& record) const {
  const int32_t* type = BillboardTypeOption(record);
  if (!type) return 0;
  const int32_t* switchValue = GetAccessoryOption(record, "Switch");
  const int32_t value = switchValue ? *switchValue : 0;
  return kBillboardBaseCounts[*type] + (value != 0 ? 1u : 0u) + (value == 4 ? 1u : 0u);
}

uint32_t CBillboardAccessoryCreator::GetObjectSize(const S_ACCESSORY_RECORD& record) const {
  const int32_t* type = BillboardTypeOption(record);
  // An unknown type still reports a usable size; Construct is what turns it down by returning
  // null.
  return type ? kBillboardObjectSizes[*type] : sizeof(CNoRotationBillboardAccessoryImplement);
}

// Builds the object in the caller's memory and then reads its options. On failure nothing is freed
// here, so the memory remains the caller's to deal with.
CShaderAccessory* CBillboardAccessoryCreator::Construct(void* memory,
                                                        const S_ACCESSORY_RECORD& record) {
  const int32_t* type = BillboardTypeOption(record);
  if (!type) return nullptr;
  CBillboardAccessory* accessory = nullptr;
  switch (static_cast<BillboardType>(*type)) {
    case BillboardType::Sprite:
      accessory = new (memory) CSpriteAccessoryImplement();
      break;
    case BillboardType::Billboard:
      accessory = new (memory) CBillboardAccessoryImplement();
      break;
    case BillboardType::EyeOrient:
      accessory = new (memory) CEyeOrientBillboardAccessoryImplement();
      break;
    case BillboardType::SpriteShadow:
      accessory = new (memory) CSpriteShadowAccessoryImplement();
      break;
    case BillboardType::BillboardShadow:
    case BillboardType::BillboardShadow2:
      // Two types share this class, so the type is passed in; ReadParams later stores the same
      // value from the record.
      accessory =
          new (memory) CBillboardShadowAccessoryImplement(static_cast<BillboardType>(*type));
      break;
    case BillboardType::SpriteShadowTypeC:
      accessory = new (memory) CSpriteShadowTypeCAccessoryImplement();
      break;
    case BillboardType::BillboardShadowTypeC:
      accessory = new (memory) CBillboardShadowTypeCAccessoryImplement();
      break;
    case BillboardType::EyeOrientShadowTypeC:
      accessory = new (memory) CEyeOrientBillboardShadowTypeCAccessoryImplement();
      break;
    case BillboardType::NoRotation:
      accessory = new (memory) CNoRotationBillboardAccessoryImplement();
      break;
  }
  if (accessory && !accessory->ReadParams(record)) {
    // Placement new needs an explicit destructor call, and it must run before the memory is
    // reused.
    accessory->~CBillboardAccessory();
    return nullptr;
  }
  return accessory;
}

CBillboardAccessoryCreator& CBillboardAccessoryCreator::RegisterInstance() {
  // Constructed on the first call and kept until the process ends, so the reference stays valid
  // for callers that hold on to it.
  static CBillboardAccessoryCreator creator;
  return creator;
}

CBillboardShadowAccessoryCreator& CBillboardShadowAccessoryCreator::RegisterInstance() {
  // A separate object from the other creator's instance, with the same lifetime.
  static CBillboardShadowAccessoryCreator creator;
  return creator;
}

}  // namespace obgl
