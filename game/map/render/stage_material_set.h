// CStageMaterialSet: the map renderer's member that owns every season-dependent texture of
// the strategy map and of the field-battle map, the eleven stage shaders, the two raw
// terrain blocks 717 and 718 and the map's shared 4 MiB mesh scratch block. The terrain
// layers, the object pool and the renderer's passes take their textures and shaders from
// it by slot; consumers test every slot for null.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "engine/shaders/shader_create.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_material_table.h"
#include "lib/owinsys/app/device_objects.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9TexContext;
class CDX9Texture;
class CScene;
class CShader;
class CShaderStateManager;
class IInputStream;
class IMemoryAllocator;
}  // namespace obgl
struct CRenderOptions;
class CStageMaterialSet;

// ---- Mesh scratch ----------------------------------------------------------------------

// The map's mesh builders stage their vertex and index data in one shared 4 MiB block, one
// builder after another, each in areas at fixed offsets of its own: vertices (or the town
// ground's classification records) from 0; indices from 512,000 (terrain cells, water
// blocks, line caps), 921,600 (road caps), 1 MiB (province borders), 2,048,000 (line
// strips) or 2,252,800 (road strips); the town ground's vertices from 102,400 and indices
// from 614,400.
inline constexpr std::size_t kMeshScratchBytes = kStageScratchBytes;

// The areas of one builder by their starts, ascending: an area ends where the builder's
// next one starts, its last one at the block's end.
struct MeshScratchLayout {
  std::array<std::size_t, 3> starts{};
  std::size_t count = 0;

  constexpr std::size_t End(std::size_t area) const {
    return area + 1 < count ? starts[area + 1] : kMeshScratchBytes;
  }
  // Whether `bytes` staged in the area stay inside it (and the block).
  constexpr bool Fits(std::size_t area, std::size_t bytes) const {
    return area < count && starts[area] <= End(area) && End(area) <= kMeshScratchBytes &&
           bytes <= End(area) - starts[area];
  }
};
// The full- and reduced-detail terrain cells: vertices, then indices 512,000 bytes in.
inline constexpr MeshScratchLayout kTerrainCellScratch{{0, 512'000}, 2};
inline constexpr std::size_t kScratchVertices = 0, kScratchIndices = 1;

// ---- Seams -----------------------------------------------------------------------------

// The engine's texture reader on a memory stream: `drop` top levels skipped, sizes limited
// to 2^maxLog2 (negative: no limit). Null on failure.
using StageTextureLoader =
    std::function<obgl::CDX9TexContext*(obgl::IInputStream& stream, int32_t drop, int32_t maxLog2)>;
// Builds a shader of one class from a library it always consumes; null on failure.
using StageShaderFactory = std::function<obgl::CShader*(obgl::CShaderFile* library,
                                                        const obgl::S_SHADER_CREATE_ARGS& args)>;

// Winter snow cover around the set's tile loads (the snow cell table fills it in).
class IStageSnowCover {
 public:
  virtual ~IStageSnowCover() = default;
  // The tile step in winter on the strategy map: true when it stored the tile, snow base
  // and snow variant contexts (StoreTileTextures); false leaves the ordinary tiles to load.
  virtual bool LoadWinterTiles(CStageMaterialSet& set) = 0;
  // Around ReloadSeasonTextures: before anything is released, after everything is loaded.
  virtual void BeforeSeasonReload(CStageMaterialSet& set) = 0;
  virtual void AfterSeasonReload(CStageMaterialSet& set) = 0;
  // The return from the field battle while a winter refresh waits (snowPending).
  virtual void ApplyPendingSnowCover(CStageMaterialSet& set) = 0;
};

// What the renderer gives the set. Null members take the program's own: the engine device,
// the data-file loader, the device's texture reader, the published render options, the
// render-state manager's instance and the engine system allocator.
struct StageMaterialSources {
  obgl::CDX9GraphicsDevice* device = nullptr;
  StageFileLoader loadFile;
  StageTextureLoader loadTexture;
  const CRenderOptions* renderOptions = nullptr;
  obgl::CShaderStateManager* stateManager = nullptr;
  obgl::IMemoryAllocator* shaderAllocator = nullptr;
  // The stage root's four light colours (the static-illumination shaders' registers 0, 2,
  // 3 and 4) and its current calm- and stream-water records; null: not loaded.
  const S_STAGE_SHADING_COLOURS* lightColours = nullptr;
  const S_STAGE_WATER_RECORD* calmWater = nullptr;
  const S_STAGE_WATER_RECORD* streamWater = nullptr;
  // The system configuration's reflection setting: 0 still picture, 1 and 2 live.
  int32_t reflectionSetting = 0;
  // The renderer's map mode (0 strategy map, 1 field battle) and battle map variant 0..4.
  int32_t mapMode = 0;
  int32_t battleVariant = 0;
  // The grass shader's class (slot 10); none leaves the slot empty.
  StageShaderFactory grassFactory;
  IStageSnowCover* snowCover = nullptr;
  // Both terrains rebind their cell and sheet textures (RecomposeTextureSets' last step).
  std::function<void()> rebindTerrainTextures;
};

// ---- Slots -----------------------------------------------------------------------------

// Every texture-context slot in member order. Composed contexts (waterTextures,
// waterDetailTextures, groundTextures, groundBlendTextures, detailBlendTextures) point at
// textures of the loaded ones and are refilled whenever a source is reloaded.
enum class StageTextureSlot : uint8_t {
  kTileTextures,
  kSnowBaseTextures,
  kSnowVariantTextures,
  kSeasonTexturesA,
  kSeasonTexturesB,
  kWaterSourceTextures,
  kReflectionPicture,
  kWaterTextures,
  kTextures1302,
  kSeasonTexturesC,
  kWaterDetailTextures,
  kGroundTextures,
  kGroundNoise,
  kGroundSource,
  kBattleOverlay,
  kTextures1297,
  kSeasonTexturesD,
  kGroundBlendTextures,
  kSeasonTexturesE,
  kSeasonTexturesF,
  kDetailBlendTextures,
  kTextures1311,
  kTextures1295,
  kTextures1308,
  kTextures1312,
  kCount,
};
inline constexpr std::size_t kStageTextureSlotCount =
    static_cast<std::size_t>(StageTextureSlot::kCount);

// The water shaders' material state as the set chooses it: state word 0 (1 still
// reflection, 3 live) and word 1 (0), whether the state changed since the render-state set
// was last selected, and the blend mode and factor of the water's material.
struct StageWaterMaterial {
  std::array<uint32_t, 2> words{};
  bool stateChanged = false;
  uint32_t blendMode = 0;
  float blendFactor = 0.0f;
  bool materialChanged = false;
};

class CStageMaterialSet : public IStageDeviceResource {
 public:
  // The address modes of a texture's sampler word (U in bits 0-3, V in bits 4-7).
  static constexpr uint32_t kAddressWrap = 0, kAddressClamp = 1;
  static constexpr int32_t kReflectionSize = 512;
  static constexpr int32_t kReflectionFormat = 3;   // 16-bit float colour
  static constexpr int32_t kSecondWaterFormat = 5;  // 24-bit depth, 8-bit stencil
  static constexpr int32_t kLastFallbackLevel = 9;
  // waterTextures' entry for the reflection (still picture or live target).
  static constexpr uint32_t kWaterReflectionEntry = 2;

  CStageMaterialSet() = default;
  ~CStageMaterialSet() override;
  CStageMaterialSet(const CStageMaterialSet&) = delete;
  CStageMaterialSet& operator=(const CStageMaterialSet&) = delete;

  // The device hooks: the renderer drives the set through the operations below instead.
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override { return 0; }
  gfx9::HRESULT InvalidateDeviceObjects() override { return 0; }
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

  // The renderer's inputs; it keeps mapMode and battleVariant current.
  StageMaterialSources& Sources() { return sources_; }
  void SetSources(StageMaterialSources sources) { sources_ = std::move(sources); }

  // ---- Loading ------------------------------------------------------------------------
  // Fills the set for the current season: data blocks, textures, render textures, the
  // stage shaders; 1.
  int32_t Load(obgl::CScene* scene, const Vector4* cameraEye);
  // Every season-dependent slot again; with `full` also the water slots and 1302, 1311, 1295.
  void ReloadSeasonTextures(bool full);
  void ApplyPendingSnowCover();
  // groundSource for the strategy map (battle false, variant ignored) or a battle variant,
  // and groundTextures from it.
  void LoadGroundTextures(bool battle, int32_t variant);
  void LoadBattleOverlay(int32_t variant);
  void ReleaseBattleOverlay();
  // Refills detailBlendTextures and groundBlendTextures and lets both terrains rebind.
  void RecomposeTextureSets();
  // Every shader and texture released, both data blocks freed, every slot null.
  void Release();

  // ---- The loader every archive texture goes through ---------------------------------
  // The context from a file's bytes; top levels dropped by the render options' full-size
  // field when `allowSkip`, then one level more at each failure up to level 9; null past.
  obgl::CDX9TexContext* LoadTextureContext(const void* data, uint32_t size, bool allowSkip);
  // The archive file through LoadTextureContext; null when the file is missing.
  obgl::CDX9TexContext* LoadArchiveTextureContext(uint32_t fileId, bool allowSkip);
  // Address U and V of every texture of the context (sampler low byte = mode x 17).
  static void SetAddressModeUV(obgl::CDX9TexContext* context, uint32_t mode);
  // Address U and V apart (the sky's textures wrap around and stop at the poles).
  static void SetAddressModes(obgl::CDX9TexContext* context, uint32_t u, uint32_t v);
  // The sRGB-read flag of texture `index` (every texture for a negative index).
  static void SetSrgb(obgl::CDX9TexContext* context, int32_t index);

  // ---- Stage shaders and water ---------------------------------------------------------
  // Builds the eleven stage shaders; a slot whose library is missing, no library or builds
  // no shader stays empty (its pass draws nothing), told in ShaderFaults.
  void LoadStageShaders();
  // The lines of the slots without a shader (the archive, the file, its entry and why) that
  // no earlier call returned: every build loads the shaders again, and a fault is told once.
  std::vector<std::string> TakeUntoldShaderFaults();
  void SelectShaderTechniques();
  void SelectLayerShaderTechnique(int32_t row);
  // Whether the shadow map holds a shadow to show. Without one, the lit, layer and road slots
  // draw with their techniques without shadows (the stage material table takes the scene's
  // shadow mapper away with it): a map holding nothing shades no pixel, so the picture is the
  // same, for less work a pixel. Shadows are shown until told.
  void ShowShadows(bool shown);
  bool ShadowsShown() const { return shadowsShown_; }
  void SelectWaterReflection();
  void ApplyCalmWaterParameters();
  void ApplyStreamWaterParameters();

  // ---- Read access ---------------------------------------------------------------------
  obgl::CScene* Scene() const { return scene_; }
  const Vector4* CameraRecord() const { return cameraRecord_; }
  obgl::CShader* Shader(std::size_t slot) const {
    return slot < shaders_.size() ? shaders_[slot] : nullptr;
  }
  const std::array<obgl::CShader*, kStageShaderCount>& Shaders() const { return shaders_; }
  obgl::CDX9TexContext* Texture(StageTextureSlot slot) const {
    return textures_[static_cast<std::size_t>(slot)];
  }
  obgl::CDX9Texture* ReflectionTarget() const { return reflectionTarget_; }
  obgl::CDX9Texture* SecondWaterTarget() const { return secondWaterTarget_; }
  // Archive files 717 and 718 as read (null and 0 when missing).
  std::span<const std::uint8_t> Data717() const { return {data717_.get(), data717Size_}; }
  std::span<const std::uint8_t> Data718() const { return {data718_.get(), data718Size_}; }
  const StageWaterMaterial& WaterMaterial(bool stream) const { return water_[stream ? 1 : 0]; }
  // The drawing layers' share: the device, the eleven shaders, the road (1302), water and
  // sky (1311) textures and the mesh scratch block.
  void FillLayerResources(StageLayerResources& resources) const;
  bool SnowPending() const { return snowPending_; }
  void SetSnowPending(bool pending) { snowPending_ = pending; }

  // The snow cover's tile step stores its contexts here, each with its one reference; the
  // old ones are released first.
  void StoreTileTextures(obgl::CDX9TexContext* tiles, obgl::CDX9TexContext* snowBase,
                         obgl::CDX9TexContext* snowVariants);
  // Releases tileTextures, snowBaseTextures and snowVariantTextures.
  void ReleaseTileTextures();

  // ---- Mesh scratch --------------------------------------------------------------------
  // The address `offset` bytes into the shared block (no bounds check).
  static std::byte* MeshScratch(std::size_t offset);
  // Area `area` of a builder's layout, `bytes` long; debug builds assert that it ends
  // before the builder's next area and inside the block.
  static std::span<std::byte> MeshScratchArea(const MeshScratchLayout& layout, std::size_t area,
                                              std::size_t bytes);
  static std::span<std::byte> MeshScratchBlock();
  // Whether this build asserts on an area that overruns (debug builds do).
  static bool MeshScratchChecked();

 private:
  int32_t Season() const;
  obgl::CDX9GraphicsDevice* Device() const;
  const CRenderOptions* Options() const;
  bool ReadFile(uint32_t fileId, std::vector<uint8_t>& data) const;
  obgl::CDX9TexContext*& SlotRef(StageTextureSlot slot) {
    return textures_[static_cast<std::size_t>(slot)];
  }
  void ReleaseSlot(StageTextureSlot slot);
  // Releases the slot and loads the file into it; null when it cannot be read.
  obgl::CDX9TexContext* ReloadSlot(StageTextureSlot slot, uint32_t fileId, bool allowSkip);
  obgl::CDX9TexContext* CreateComposed(StageTextureSlot slot, uint32_t entries);
  void LoadDataBlocks();
  void LoadTileTextures();
  void LoadSeasonTexturesA();
  void LoadSeasonTexturesB();
  void LoadWaterTextures();
  void LoadSeasonTexturesC();
  void LoadSeasonTexturesD();
  void LoadSeasonTexturesE();
  void LoadSeasonTexturesF();
  void LoadTextures1297();
  void CreateRenderTargets();
  void FillWaterTextures();
  void FillWaterDetailTextures();
  void FillGroundBlendTextures();
  void FillDetailBlendTextures();
  void BindWaterTextures();
  void LoadLightColours(obgl::CShader& shader) const;
  // The shader of the slot, or null with the reason in *why.
  obgl::CShader* BuildStageShader(std::size_t slot, std::string* why);

  StageMaterialSources sources_;
  obgl::CScene* scene_ = nullptr;
  const Vector4* cameraRecord_ = nullptr;
  std::array<obgl::CShader*, kStageShaderCount> shaders_{};
  std::vector<std::string> shaderFaults_;
  std::set<std::string> toldShaderFaults_;
  std::array<obgl::CDX9TexContext*, kStageTextureSlotCount> textures_{};
  obgl::CDX9Texture* reflectionTarget_ = nullptr;
  obgl::CDX9Texture* secondWaterTarget_ = nullptr;
  std::unique_ptr<std::uint8_t[]> data717_;
  std::size_t data717Size_ = 0;
  std::unique_ptr<std::uint8_t[]> data718_;
  std::size_t data718Size_ = 0;
  std::array<StageWaterMaterial, 2> water_{};
  bool snowPending_ = false;
  bool shadowsShown_ = true;
  // The row SelectLayerShaderTechnique was last given.
  int32_t layerRow_ = 0;
};
