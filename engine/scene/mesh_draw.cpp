// Mesh drawing: palettes, colour blocks, materials, parameters and draw calls per submesh.
#include "engine/scene/mesh_draw.h"

#include <algorithm>

#include "engine/gfx/graphics_device.h"
#include "engine/model/model_data.h"
#include "engine/model/model_instance_context.h"
#include "engine/shaders/shader.h"

namespace obgl {

namespace {

constexpr uint32_t kNodeTableBit = 0x8000'0000u;
constexpr uint32_t kSecondaryClothBit = 0x8000;
constexpr uint32_t kFirstSecondClothRecord = 10'000;
constexpr uint32_t kBoneRows = 3;
constexpr uint32_t kOwnBoneCapacity = 128;  // bones the manager's own bone storage holds
constexpr uint16_t kSkippedParam = 0xFFFF;
constexpr int32_t kCompareGreater = 5;
constexpr uint32_t kAlphaReferenceByte = 62;

enum class Variant { kPlain, kAlphaTested, kCloth, kClothAlphaTested };

bool IsAlphaTested(Variant v) {
  return v == Variant::kAlphaTested || v == Variant::kClothAlphaTested;
}
bool IsCloth(Variant v) { return v == Variant::kCloth || v == Variant::kClothAlphaTested; }

template <class Table>
auto* Element(const Table* table, uint32_t index) {
  return table && index < table->count ? &table->entries[index] : nullptr;
}

// The simulation record's second word of a cloth reference, 0 when it names none.
uint32_t ClothExtra(const MeshEntry& entry, const S_DRAW_INSTANCE& instance) {
  const uint32_t reference = entry.clothReference;
  const CModelData* model = (reference & kSecondaryClothBit) ? instance.secondary : instance.main;
  const uint32_t index = reference & ~kSecondaryClothBit;
  if (!model) return 0;
  if (index < kFirstSecondClothRecord) {
    const SimObject1Table* table = model->GetSimObjects1();
    return table && index < table->count ? table->objects[index].words[1] : 0;
  }
  const SimObject4Table* table = model->GetSimObjects4();
  const uint32_t i = index - kFirstSecondClothRecord;
  return table && i < table->count ? table->objects[i].words[1] : 0;
}

// A row-vector matrix as the three transposed rows a bone takes.
void StoreBone(Vector4* rows, const Matrix44& m) {
  for (uint32_t r = 0; r < kBoneRows; ++r) rows[r] = {m(0, r), m(1, r), m(2, r), m(3, r)};
}

Matrix44 ToMatrix(const ModelMatrix& m) {
  Matrix44 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out(r, c) = m.m[r][c];
  return out;
}

// Whether the device's bindings are those the state recorded after its last binding.
bool BindsUnchanged(const S_MESH_DRAW& state, const CDX9GraphicsDevice& device) {
  return state.boundDevice == &device && state.bindingStamp == device.BindingStamp();
}

void RecordBindings(S_MESH_DRAW& state, const CDX9GraphicsDevice& device) {
  state.boundDevice = &device;
  state.bindingStamp = device.BindingStamp();
}

void BindColourBlock(S_MESH_DRAW& state, CDX9GraphicsDevice& device, CShader& shader,
                     const ModelColourBlock* block, bool alphaTested) {
  if (!block) return;
  if (block != state.colourBlock || &shader != state.lastShader) {
    shader.SetColorSource(block->words[7], reinterpret_cast<const Vector4*>(block->words + 8));
    state.colourBlock = block;
  }
  if (!alphaTested || state.pass != 1) return;
  device.Flush2DBatch();
  const int32_t reference = reinterpret_cast<const uint8_t*>(block->words)[kAlphaReferenceByte];
  if (device.GetAlphaFunc() != kCompareGreater || device.GetAlphaRef() != reference)
    device.SetAlphaFunc(kCompareGreater, reference);
}

void BindMaterial(S_MESH_DRAW& state, CShader& shader, const ModelMaterial* material) {
  const S_DRAW_INSTANCE& instance = *state.instance;
  if (!material) return;
  if (material == state.material && instance.textures == state.materialTextures &&
      instance.textureOffset == state.materialOffset)
    return;
  shader.SetMaterial(*material, instance.textures, instance.textureOffset);
  state.material = material;
  state.materialTextures = instance.textures;
  state.materialOffset = instance.textureOffset;
}

// A model parameter by its lookup code: a code of the own block's range that names one of its
// parameters is stored there with that parameter's type; any other goes to the shared blocks.
void StoreModelParam(CShader& shader, const ModelShaderParam& p, const void* values) {
  const CShaderParamBlock* own = shader.GetOwnBlock();
  const int32_t code = p.lookupCode;
  const int32_t slot =
      own && code <= CShader::kOwnHandleLimit ? own->FindParameter(code, p.name) : -1;
  const S_SHADER_PARAM_ENTRY* entry = slot >= 0 ? own->Entry(static_cast<uint32_t>(slot)) : nullptr;
  if (entry)
    shader.SetParameter(code, entry->type, p.elementCount, values, p.name);
  else
    shader.SetParamByCode(code, 0, p.elementCount, values, p.name);
}

// The parameters of a submesh's non-empty set, each by its kind.
void StoreParamSet(const S_MESH_DRAW& state, const ModelShaderParamSet& set, CShader& shader) {
  for (uint32_t i = 0; i < set.count; ++i) {
    const ModelShaderParam& p = set.params[i];
    if (p.lookupCode == kSkippedParam) continue;
    switch (p.kind) {
      case 0:
        StoreModelParam(shader, p, p.value);
        break;
      case 1:
        shader.CallHook(p.lookupCode, p.value, p.name);
        break;
      case 2:
        StoreModelParam(
            shader, p, state.params->parameterOverride ? state.params->parameterOverride : p.value);
        break;
      default:
        break;
    }
  }
}

// The palette's upload when its bone map or parameters changed: from the instance's buffer
// or built here from the node and inverse bind matrices.
void UploadBones(S_MESH_DRAW& state, const BoneMap& map, CShader& shader, const CModelData& main,
                 const CModelData* secondary, const Vector4** cursor) {
  const S_INSTANCE_DRAW_PARAMS& params = *state.params;
  const uint32_t m = map.count;
  CShaderStateManager& manager = *shader.GetStateManager();
  if (cursor && *cursor) {
    const uint32_t bones = (shader.GetSkinningEntry().flags & 0x80) ? 2 * m : m;
    UploadBoneMatrices(manager, bones, *cursor);
    if (params.motionBlur && IsMotionBlurShader(shader)) {
      const Vector4* previous =
          (params.previousPaletteFlag & 1)
              ? *cursor + size_t{params.rowsPerBone} * params.previousPaletteStride
              : *cursor;
      shader.SetPreviousPalette(previous, m);
    }
    *cursor += size_t{m} * params.rowsPerBone;
  } else {
    // Without a palette the bones are built here, at most as many as the storage and the
    // shader's variation hold.
    const uint32_t capacity = (shader.GetCapabilities() & kHasSkinningTable)
                                  ? shader.GetSkinningEntry().capacity
                                  : kOwnBoneCapacity;
    const uint32_t count = std::min({m, kOwnBoneCapacity, capacity});
    Vector4* storage = manager.BoneStorage();
    UploadBoneMatrices(manager, count, storage);
    for (uint32_t i = 0; i < count; ++i) {
      const BoneMapEntry& bone = map.entries[i];
      const uint32_t c = bone.slot;
      const ModelMatrix* node = params.nodeTables[(c & kNodeTableBit) ? 1 : 0];
      if (!node) continue;
      const Matrix44 nodeMatrix = ToMatrix(node[c & ~kNodeTableBit]);
      if (bone.referenceSlot == c) {
        StoreBone(storage + kBoneRows * i, nodeMatrix);
        continue;
      }
      const CModelData* owner = (bone.boneId & kNodeTableBit) && secondary ? secondary : &main;
      const ModelMatrixTable* inverse = owner->GetMatrices();
      const uint32_t k = bone.boneId & ~kNodeTableBit;
      const Matrix44 bind =
          inverse && k < inverse->count ? ToMatrix(inverse->matrices[k]) : nodeMatrix;
      StoreBone(storage + kBoneRows * i, MatrixProduct(bind, nodeMatrix));
    }
  }
  state.paletteParams = &params;
  state.paletteBoneMap = &map;
  state.paletteShader = &shader;
}

// The palette of a submesh: the skinning switches every time, the bones when the bone map,
// the parameters or the shader changed.
inline void PaletteStep(S_MESH_DRAW& state, const Submesh& submesh, CShader& shader,
                        const CModelData& main, const CModelData* secondary, const Vector4** cursor,
                        uint32_t extra) {
  const S_INSTANCE_DRAW_PARAMS& params = *state.params;
  const BoneMapTable* maps = main.GetBoneMaps();
  const BoneMap* map =
      maps && submesh.boneMap < maps->count ? &maps->maps[submesh.boneMap] : nullptr;
  const uint32_t m = map ? map->count : 0;
  uint32_t mode = 32;
  if (params.paletteMode == 1) mode = params.rowsPerBone == 3 ? 96 : 160;
  shader.SetSkinning(submesh.influences, (submesh.flags & kSubmeshNoMatrices) ? 0 : m, mode, extra);
  if (m == 0) return;
  if (state.paletteParams == &params && state.paletteBoneMap == map &&
      state.paletteShader == &shader)
    return;
  UploadBones(state, *map, shader, main, secondary, cursor);
}

inline void ParamsStep(S_MESH_DRAW& state, const Submesh& submesh, CShader& shader,
                       const CModelData& model) {
  const ModelShaderParamTable* table = model.GetShaderParams();
  if (table && submesh.paramSet < table->count && table->sets[submesh.paramSet].count > 0)
    StoreParamSet(state, table->sets[submesh.paramSet], shader);
}

// Binds the submesh's declaration, index and vertex streams; false without a layout or an
// index stream.
bool BindSubmesh(S_MESH_DRAW& state, const Submesh& submesh, CDX9GraphicsDevice& device,
                 const CModelData& model, const S_MODEL_INDEX_STREAM_ENTRY* index) {
  const VertexLayoutTable* layouts = model.GetVertexLayouts();
  const VertexLayout* layout =
      layouts && submesh.layout < layouts->count ? &layouts->layouts[submesh.layout] : nullptr;
  state.boundSubmesh = nullptr;
  if (!layout || !index) return false;
  device.SetVertexDeclaration(layout->declaration);
  device.SetIndices(index->stream);
  const S_MODEL_VERTEX_STREAM_TABLE* vertices = model.GetVertexBuffers();
  for (uint32_t i = 0; i < layout->bufferCount; ++i) {
    const S_MODEL_VERTEX_STREAM_ENTRY* buffer = Element(vertices, layout->buffers[i]);
    if (buffer) device.SetStreamSource(i, buffer->stream, static_cast<int32_t>(buffer->stride), 0);
  }
  state.boundSubmesh = &submesh;
  RecordBindings(state, device);
  return true;
}

inline void DrawSubmeshStep(S_MESH_DRAW& state, const Submesh& submesh, CDX9GraphicsDevice& device,
                            const CModelData& model) {
  const S_MODEL_INDEX_STREAM_TABLE* indices = model.GetIndexBuffers();
  const S_MODEL_INDEX_STREAM_ENTRY* index = Element(indices, submesh.indexBuffer);
  if ((!BindsUnchanged(state, device) || state.boundSubmesh != &submesh) &&
      !BindSubmesh(state, submesh, device, model, index))
    return;
  const uint32_t pass = state.pass == 1 ? 1 : 0;
  const uint16_t instances = state.params->instanceCount[pass];
  for (uint32_t r = 0; r < submesh.rangeCount; ++r) {
    const DrawRange& range = submesh.ranges[r];
    if (state.instance->streams && instances) {
      device.DrawIndexedInstanced(static_cast<int32_t>(range.primitiveType), instances);
      continue;
    }
    device.DrawIndexedPrimitive(static_cast<int32_t>(range.primitiveType),
                                static_cast<int32_t>(range.baseVertex),
                                static_cast<int32_t>(range.minimumIndex),
                                static_cast<int32_t>(range.startIndex + index->reserved),
                                static_cast<int32_t>(range.indexCount));
  }
}

// The instance streams of the current set from the first instance on, each bound unless the
// device holds it already (compared here, without a call for the usual unchanged draw).
inline void InstanceStep(S_MESH_DRAW& state, CDX9GraphicsDevice& device) {
  const CModelInstanceContext* streams = state.instance->streams;
  const CModelData* model = state.instance->main;
  if (!streams || !model) return;
  const uint32_t pass = state.pass == 1 ? 1 : 0;
  const uint32_t set = streams->GetCurrentSet();
  const int32_t first = state.params->firstInstance[pass];
  for (uint32_t i = 0; i < streams->GetStreamCount(); ++i) {
    CDX9VertexStream* stream = streams->GetStream(set, i);
    if (!stream) continue;
    const uint32_t slot = model->GetInstanceStreamSlot(i);
    const int32_t stride = stream->Stride();
    int32_t boundStride = 0, boundOffset = 0;
    if (device.GetStreamSource(slot, &boundStride, &boundOffset) == stream &&
        boundStride == stride && boundOffset == stride * first)
      continue;
    device.SetStreamSource(slot, stream, stride, stride * first);
  }
}

void Draw(S_MESH_DRAW& state, CDX9GraphicsDevice& device, CShader& shader, Variant variant) {
  const S_INSTANCE_DRAW_PARAMS* params = state.params;
  const S_DRAW_INSTANCE* instance = state.instance;
  const MeshEntry* entry = state.entry;
  if (!params || !instance || !instance->main || !entry) return;
  const uint32_t pass = state.pass == 1 ? 1 : 0;
  if (params->instanceCount[0] || params->instanceCount[1]) {
    if (params->instanceCount[pass] == 0) return;
    InstanceStep(state, device);
  }
  const Vector4* cursor = params->palette
                              ? params->palette + size_t{params->rowsPerBone} * entry->paletteOffset
                              : nullptr;
  const uint32_t extra = IsCloth(variant) ? ClothExtra(*entry, *instance) : 0;
  const CModelData& main = *instance->main;
  const SubmeshTable* submeshes = main.GetSubmeshes();
  for (uint32_t s = 0; s < entry->submeshCount; ++s) {
    const uint32_t index = entry->submeshes[s];
    if (!submeshes || index >= submeshes->count) continue;
    const Submesh& submesh = submeshes->submeshes[index];
    PaletteStep(state, submesh, shader, main, instance->secondary, cursor ? &cursor : nullptr,
                extra);
    const CModelData* colourModel = (submesh.flags & kSubmeshOwnColourBlock) || !instance->secondary
                                        ? &main
                                        : instance->secondary;
    const ModelColourBlockTable* blocks = colourModel->GetColourBlocks();
    BindColourBlock(state, device, shader,
                    blocks && submesh.colourBlock < blocks->count
                        ? &blocks->blocks[submesh.colourBlock]
                        : nullptr,
                    IsAlphaTested(variant));
    const ModelMaterialTable* materials = main.GetMaterials();
    BindMaterial(state, shader,
                 materials && submesh.material < materials->count
                     ? &materials->materials[submesh.material]
                     : nullptr);
    ParamsStep(state, submesh, shader, main);
    shader.CommitChanges();
    DrawSubmeshStep(state, submesh, device, main);
    state.lastShader = &shader;
  }
}

}  // namespace

void DrawMesh(S_MESH_DRAW& state, CDX9GraphicsDevice& device, CShader& shader) {
  Draw(state, device, shader, Variant::kPlain);
}

void DrawMeshAlphaTested(S_MESH_DRAW& state, CDX9GraphicsDevice& device, CShader& shader) {
  Draw(state, device, shader, Variant::kAlphaTested);
}

void DrawClothMesh(S_MESH_DRAW& state, CDX9GraphicsDevice& device, CShader& shader) {
  Draw(state, device, shader, Variant::kCloth);
}

void DrawClothMeshAlphaTested(S_MESH_DRAW& state, CDX9GraphicsDevice& device, CShader& shader) {
  Draw(state, device, shader, Variant::kClothAlphaTested);
}

void UploadBoneMatrices(CShaderStateManager& manager, uint32_t count, const Vector4* rows) {
  CShaderParamBlock* bones = manager.Builtin(BuiltinBlock::Transforms);
  const uint32_t n = count * kBoneRows;
  bones->SetArray(transform_slot::mL2W, const_cast<Vector4*>(rows),
                  n * static_cast<uint32_t>(sizeof(Vector4)));
  bones->MarkRowsChanged(transform_slot::mL2W, 0, n);
}

bool IsMotionBlurShader(const CShader& shader) {
  return shader.GetClassId() == ShaderClassId::MotionBlur;
}

void UploadPalette(S_MESH_DRAW& state, const Submesh& submesh, CShader& shader,
                   const CModelData& main, const CModelData* secondary, const Vector4** cursor,
                   uint32_t extra) {
  PaletteStep(state, submesh, shader, main, secondary, cursor, extra);
}

void ApplySubmeshParams(S_MESH_DRAW& state, const Submesh& submesh, CShader& shader,
                        const CModelData& model) {
  ParamsStep(state, submesh, shader, model);
}

void DrawSubmesh(S_MESH_DRAW& state, const Submesh& submesh, CDX9GraphicsDevice& device,
                 const CModelData& model) {
  DrawSubmeshStep(state, submesh, device, model);
}

void BindInstanceStreams(S_MESH_DRAW& state, CDX9GraphicsDevice& device) {
  InstanceStep(state, device);
}

bool MaterialsMatch(const ModelMaterial& a, const ModelMaterial& b) {
  if (a.textureCount != b.textureCount || a.usedCount != b.usedCount ||
      a.sphereMapStage != b.sphereMapStage)
    return false;
  const uint32_t n = std::min<uint32_t>(a.textureCount, kMaxMaterialTextures);
  const uint32_t k = std::min<uint32_t>(a.usedCount, n);
  const auto same = [&](uint32_t entry, std::initializer_list<uint32_t> words) {
    for (uint32_t w : words)
      if (a.textures[entry].values[w] != b.textures[entry].values[w]) return false;
    return true;
  };
  if (n > 0 && !same(0, {3})) return false;
  for (uint32_t i = 1; i < k; ++i)
    if (!same(i, {1, 3, 4, 5})) return false;
  for (uint32_t i = std::max(1u, k); i < n; ++i)
    if (!same(i, {1, 2, 3})) return false;
  return true;
}

}  // namespace obgl
