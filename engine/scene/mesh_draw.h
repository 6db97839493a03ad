// Drawing one mesh entry of a model with one shader: per submesh the bone palette, the
// colour block, the material, the shader parameters, the commit and the draw calls, each
// binding skipped when it is unchanged since the previous submesh.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "engine/model/model_tables.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9TexContext;
class CModelData;
class CModelInstanceContext;
class CShader;
class CShaderStateManager;

// What a draw list fills per instance.
struct S_INSTANCE_DRAW_PARAMS {
  const ModelMatrix* nodeTables[2] = {};  // bit 31 of a node index picks the table
  const Vector4* palette = nullptr;       // precomputed bone palette, or null
  const void* parameterOverride = nullptr;
  uint16_t instanceCount[2] = {};  // per pass; 0: not instanced
  uint16_t firstInstance[2] = {};
  uint8_t rowsPerBone = 3;
  uint8_t paletteMode = 0;  // 1: the palette buffer is used
  uint8_t motionBlur = 0;
  uint8_t previousPaletteFlag = 0;    // bit 0: the previous palette follows the current one
  uint8_t previousPaletteStride = 0;  // palette entries between the two
};

// The drawn instance.
struct S_DRAW_INSTANCE {
  CModelData* main = nullptr;
  CModelData* secondary = nullptr;
  CModelInstanceContext* streams = nullptr;  // null: not drawn instanced
  CDX9TexContext* textures = nullptr;
  int32_t textureOffset = 0;
};

// The draw state a draw list keeps from call to call; zero-filled before its first use.
struct S_MESH_DRAW {
  const MeshEntry* entry = nullptr;
  const S_DRAW_INSTANCE* instance = nullptr;
  const S_INSTANCE_DRAW_PARAMS* params = nullptr;
  const S_INSTANCE_DRAW_PARAMS* paletteParams = nullptr;
  const BoneMap* paletteBoneMap = nullptr;
  const CShader* paletteShader = nullptr;
  const ModelColourBlock* colourBlock = nullptr;
  const ModelMaterial* material = nullptr;
  const CDX9TexContext* materialTextures = nullptr;
  int32_t materialOffset = 0;
  const CShader* lastShader = nullptr;
  int32_t pass = 0;  // 0 main pass, 1 the alpha-tested second pass
  // The submesh whose declaration, index and vertex streams the last draw bound, and the
  // device's binding stamp after it: while the stamp is unchanged they are not bound again.
  const CDX9GraphicsDevice* boundDevice = nullptr;
  const Submesh* boundSubmesh = nullptr;
  uint32_t bindingStamp = 0;
};

void DrawMesh(S_MESH_DRAW& state, CDX9GraphicsDevice& device, CShader& shader);
// In pass 1 also sets the alpha test to GREATER against the colour block's byte 62.
void DrawMeshAlphaTested(S_MESH_DRAW& state, CDX9GraphicsDevice& device, CShader& shader);
// Entries with a cloth reference pass its simulation record's count as the skinning extra.
void DrawClothMesh(S_MESH_DRAW& state, CDX9GraphicsDevice& device, CShader& shader);
void DrawClothMeshAlphaTested(S_MESH_DRAW& state, CDX9GraphicsDevice& device, CShader& shader);

// The steps, for callers that draw submeshes themselves. `cursor` walks the palette buffer.
void UploadPalette(S_MESH_DRAW& state, const Submesh& submesh, CShader& shader,
                   const CModelData& main, const CModelData* secondary, const Vector4** cursor,
                   uint32_t extra);
void ApplySubmeshParams(S_MESH_DRAW& state, const Submesh& submesh, CShader& shader,
                        const CModelData& model);
void DrawSubmesh(S_MESH_DRAW& state, const Submesh& submesh, CDX9GraphicsDevice& device,
                 const CModelData& model);
void BindInstanceStreams(S_MESH_DRAW& state, CDX9GraphicsDevice& device);
// `count` bones of three rows as the bone block's external array.
void UploadBoneMatrices(CShaderStateManager& manager, uint32_t count, const Vector4* rows);
bool IsMotionBlurShader(const CShader& shader);
// Whether two materials bind alike: header words 0-2, entry 0's word 3, words 1, 3, 4, 5 of
// entries 1..k-1 and words 1, 2, 3 of entries max(1, k)..n-1 (n textures, split k).
bool MaterialsMatch(const ModelMaterial& a, const ModelMaterial& b);

}  // namespace obgl
