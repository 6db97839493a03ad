// The stage frame: the fixed order of the scene passes with their pass contexts and draw
// queues, the water-reflection pre-pass, the lights of every pass context, the shadow-map
// preparation and the shadow pass.
#include "game/map/stage/stage_frame.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/effect/shader/effect_shader.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_context.h"
#include "engine/shaders/map/shadow_map_shader.h"
#include "engine/shaders/map/water_camera.h"
#include "engine/shaders/map/water_shader.h"
#include "engine/shaders/shader.h"
#include "engine/shadow/shadow_map_channel.h"
#include "engine/shadow/shadow_mapper.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/stage/models/part_model_pool.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_draw_coordinator.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_material_table.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "game/save/system_config.h"
#include "platform/gfx9/device.h"

namespace {

// Pass contexts of the frame's passes.
constexpr int32_t kOpaqueContext = 0;
constexpr int32_t kCoordinatorContext = 1;
constexpr int32_t kAlphaContext = 10;
constexpr int32_t kModelContext = 15;
// Material slots the frame reads.
constexpr int32_t kEffectShaderSlot = 28;
constexpr int32_t kShadowMapSlot = 32;
constexpr int32_t kSecondShadowSlot = 57;

constexpr Vector4 kUnitScale{1.0f, 1.0f, 1.0f, 1.0f};

const CRenderOptions* Options() { return GetRenderOptions(); }

// The entry is made only when a trace is kept.
template <class Entry>
void Trace(StageFrameInputs& inputs, Entry entry) {
  if (inputs.passTrace) inputs.passTrace->push_back(entry());
}

// The stage's fog description unless the camera in use is in its overview mode, the options
// have no fog, or (for the overlay pass) a field battle runs.
const obgl::S_FOG* PassFog(CStageRoot& root, bool overlay) {
  const CRenderOptions* options = Options();
  const CMapCameraController* camera = root.Render().ActiveCamera();
  if ((camera && camera->IsOverviewActive()) || !options || options->fogType == 0) return nullptr;
  if (overlay && root.Render().MapMode() == 1) return nullptr;
  return &root.FogBlock();
}

// One scene pass: begin with the camera, fog and context, draw, end. False (nothing drawn)
// when the scene refuses the pass.
template <class Draw>
bool ScenePass(CStageRoot& root, const obgl::S_CAMERA& camera, const obgl::S_FOG* fog,
               int32_t context, Draw draw) {
  obgl::CScene* scene = root.Scene();
  if (!scene || !scene->Begin(camera, fog, root.PassContext(context))) return false;
  Trace(root.FrameInputs(),
        [&] { return "Pass:" + std::to_string(context) + (fog ? ":fog" : ":nofog"); });
  draw(*scene);
  scene->End();
  Trace(root.FrameInputs(), [] { return std::string("End"); });
  return true;
}

void DrawCoordinator(CStageRoot& root, obgl::CScene& scene, int32_t index) {
  Trace(root.FrameInputs(), [&] { return "Coordinator:" + std::to_string(index); });
  root.Coordinator(index).Render(scene);
}

void ResetEffectColourScale(CStageRoot& root) {
  SetEffectColorScale(kUnitScale, root.GetShader(kEffectShaderSlot), root.FrameInputs());
}

void WriteReflectionProjection(obgl::CWaterShaderBase* water, const obgl::S_CAMERA& reflected) {
  if (!water) return;
  water->SetEyeMatrix(
      StageReflectionProjection(reflected, water->GetHalfTexelU(), water->GetHalfTexelV()));
}

// The water-reflection pre-pass: the stage drawn mirrored about the water plane into the
// reflection target, which the water materials then project.
void RenderReflection(CStageRoot& root, obgl::CDX9GraphicsDevice* device) {
  const int32_t quality = CSystemConfig::GetInstance().GetOptions().GetCgQuality();
  if (quality != 1 && quality != 2) return;
  StageReflectionSet& set = root.FrameInputs().reflection;
  obgl::CDX9Surface* colour = set.colour ? set.colour->LevelSurface(0) : nullptr;
  if (!colour ||
      !device->PushRenderTargetsAndClear(
          &colour, set.depth, 1, true, obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
          kStageReflectionClear, 1.0f, 0))
    return;
  Trace(root.FrameInputs(), [] { return std::string("Reflection"); });
  MarkStageSection(device, "reflection");
  if (set.calmWater) set.calmWater->SetReflectionTexture(set.colour);
  obgl::CCamera reflected;
  obgl::MakeReflectionCameraY(reflected, root.GetCamera(), kStageWaterHeight, 1.0f);
  const Vector4 plane = StageReflectionClipPlane(reflected, kStageWaterHeight);
  device->SetClipPlane(0, &plane.x);
  ScenePass(root, reflected, PassFog(root, false), kOpaqueContext, [&](obgl::CScene&) {
    Trace(root.FrameInputs(), [] { return std::string("Renderer:Reflection"); });
    root.Render().DrawReflection();
  });
  device->PopRenderTarget();
  WriteReflectionProjection(set.calmWater, reflected);
  WriteReflectionProjection(set.streamWater, reflected);
}

// The overlay set's free geometry in the frame's passes: the opaque batch with the solid
// objects, the translucent then the additive batch after the models, and the opaque batch
// again, depth only, in the shadow pass. The shadow pass runs first, so every pass uploads
// what has been built (the CPU side stays until the builders reset the batches for the next
// frame): the shadow never lags the geometry by a frame.
enum class OverlayGeometryPass : uint8_t { kSolid, kBlended, kDepth };

void DrawOverlayGeometry(CStageRoot& root, OverlayGeometryPass pass) {
  CMapOverlaySet* set = GetMapOverlaySet();
  if (set == nullptr || !set->IsRegistered()) return;
  StageFrameState& frame = root.Render().FrameState();
  const auto draw = [&](CMapGeometryBatch& batch, bool depthOnly) {
    frame.currentShader = nullptr;
    batch.Upload();
    batch.Draw(frame, set->Shaders(), false, depthOnly);
  };
  switch (pass) {
    case OverlayGeometryPass::kSolid:
      draw(set->OpaqueGeometry(), false);
      break;
    case OverlayGeometryPass::kBlended:
      draw(set->TranslucentGeometry(), false);
      draw(set->AdditiveGeometry(), false);
      break;
    case OverlayGeometryPass::kDepth:
      draw(set->OpaqueGeometry(), true);
      break;
  }
  frame.currentShader = nullptr;
}

// The scissor test over the top `rows` rows of the viewport while it lives (nothing when
// that is the whole viewport); the device's scissor as it was afterwards.
class ScopedScissorRows {
 public:
  ScopedScissorRows(obgl::CDX9GraphicsDevice& device, const obgl::S_DX9_GD_VIEWPORT& viewport,
                    int32_t rows)
      : device_(rows < viewport.height ? &device : nullptr) {
    if (device_ == nullptr) return;
    wasOn_ = device.GetScissorTestEnable();
    was_ = device.GetScissorRect();
    device.SetScissorRect(viewport.x, viewport.y, viewport.width, rows);
    device.SetScissorTestEnable(true);
  }
  ~ScopedScissorRows() {
    if (device_ == nullptr) return;
    device_->SetScissorRect(was_.x, was_.y, was_.width, was_.height);
    device_->SetScissorTestEnable(wasOn_);
  }
  ScopedScissorRows(const ScopedScissorRows&) = delete;
  ScopedScissorRows& operator=(const ScopedScissorRows&) = delete;

 private:
  obgl::CDX9GraphicsDevice* device_;
  bool wasOn_ = false;
  obgl::S_DX9_GD_RECT was_{};
};

}  // namespace

Vector4 StageReflectionClipPlane(const obgl::S_CAMERA& reflected, float height) {
  Matrix44 inverse{};
  gfx9::D3DXMatrixInverse(&inverse, nullptr, &reflected.viewProjectionMatrix);
  const float plane[4] = {0.0f, 1.0f, 0.0f, -height};
  // A clip-space point c is the world point c x inverse: the plane row times the
  // inverse's transpose.
  float out[4];
  for (int j = 0; j < 4; ++j) {
    out[j] = 0.0f;
    for (int i = 0; i < 4; ++i) out[j] += plane[i] * inverse.m[j][i];
  }
  return Vector4{out[0], out[1], out[2], out[3]};
}

Matrix44 StageReflectionProjection(const obgl::S_CAMERA& reflected, float halfTexelU,
                                   float halfTexelV) {
  const Matrix44& vp = reflected.viewProjectionMatrix;
  Matrix44 out{};
  for (int i = 0; i < 4; ++i) {
    out.m[0][i] = 0.5f * vp.m[i][0] + (0.5f + halfTexelU) * vp.m[i][3];
    out.m[1][i] = -0.5f * vp.m[i][1] + (0.5f + halfTexelV) * vp.m[i][3];
    out.m[2][i] = vp.m[i][3];
  }
  return out;
}

void MarkStageSection(obgl::CDX9GraphicsDevice* device, const char* section) {
  if (device != nullptr && device->D3DDevice() != nullptr)
    device->D3DDevice()->MarkCountedSection(section);
}

void SetEffectColorScale(const Vector4& scale, obgl::CShader* effectShader,
                         StageFrameInputs& inputs) {
  const Vector4& now = inputs.effectColourScale;
  if (now.x == scale.x && now.y == scale.y && now.z == scale.z && now.w == scale.w) return;
  inputs.effectColourScale = scale;
  auto* effect = dynamic_cast<obgl::COBGLEffectShader*>(effectShader);
  if (!effect) return;
  for (uint32_t i = 0; i < obgl::COBGLEffectShader::kColourConstants; ++i) {
    const Vector4& base = effect->GetBaseColour(i);
    effect->SetColourConstant(
        i, Vector4{base.x * scale.x, base.y * scale.y, base.z * scale.z, base.w * scale.w});
  }
}

void CStageRoot::RenderFrame(obgl::CDX9GraphicsDevice* device) {
  const CRenderOptions* options = Options();
  if (!options || !options->capabilitiesChecked || !device) return;
  pattern_.Update(*this);
  sunFlare_.UpdateSun(*this);
  RenderReflection(*this, device);

  device->ResetRenderStates();
  if (options->instancing) device->SetInstancing(true, -1);

  ScenePass(*this, camera_, PassFog(*this, false), kOpaqueContext, [&](obgl::CScene&) {
    Trace(FrameInputs(), [] { return std::string("Renderer:Terrain"); });
    render_.DrawTerrain();
    // Without a map there is nothing for the backdrop to stand behind: the frame keeps the
    // application's clear colour.
    if (render_.Built() != 0) {
      MarkStageSection(device, "sky dome and haze");
      render_.BackdropSky() = GetEnvironmentParameters();
      render_.FillBackdrop();
      // The ground hides the sky's lower rows: they are not rasterized.
      const obgl::S_DX9_GD_VIEWPORT viewport = device->GetViewport();
      const ScopedScissorRows sky(*device, viewport, render_.SkyRows(viewport.height));
      render_.DrawBackdrop(*device);
    }
  });
  if (ScenePass(*this, camera_, PassFog(*this, false), kCoordinatorContext,
                [&](obgl::CScene& scene) {
                  MarkStageSection(device, "queued opaque");
                  DrawCoordinator(*this, scene, 0);
                  DrawCoordinator(*this, scene, 1);
                  Trace(FrameInputs(), [] { return std::string("Renderer:Instances"); });
                  render_.DrawInstances();
                }))
    ResetEffectColourScale(*this);
  if (ScenePass(*this, camera_, PassFog(*this, false), kAlphaContext, [&](obgl::CScene& scene) {
        device->SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_CULLMODE, gfx9::D3DCULL_CW);
        MarkStageSection(device, "queued alpha");
        DrawCoordinator(*this, scene, 2);
        device->SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_CULLMODE, gfx9::D3DCULL_NONE);
        MarkStageSection(device, "placed objects");
        placedObjects_.PrepareGroup(0);
        placedObjects_.DrawGroup(0);
        MarkStageSection(device, "overlay solid");
        DrawOverlayGeometry(*this, OverlayGeometryPass::kSolid);
      }))
    ResetEffectColourScale(*this);
  if (ScenePass(*this, camera_, PassFog(*this, false), kModelContext, [&](obgl::CScene&) {
        Trace(FrameInputs(), [] { return std::string("Renderer:Models"); });
        MarkStageSection(device, "models");
        render_.DrawModels(0);
        MarkStageSection(device, "banners");
        bannerBatch_.Draw(device);
        MarkStageSection(device, "overlay blended");
        DrawOverlayGeometry(*this, OverlayGeometryPass::kBlended);
      }))
    ResetEffectColourScale(*this);
  DrawRenderer();
  if (ScenePass(*this, camera_, PassFog(*this, true), kAlphaContext, [&](obgl::CScene&) {
        MarkStageSection(device, "placed objects upper");
        for (int32_t group = 1; group <= 2; ++group) {
          placedObjects_.PrepareGroup(group);
          placedObjects_.DrawGroup(group);
        }
      }))
    ResetEffectColourScale(*this);

  if (device->Begin2D()) {
    MarkStageSection(device, "sun flare");
    sunFlare_.Draw(device, *this);
    device->End2D();
  }
  for (uint32_t stage = 0; stage < 4; ++stage) device->SetTexture(stage, nullptr);
  if (scene_ && scene_->GetBatch()) {
    scene_->GetBatch()->Flush();
    scene_->SetBatch(nullptr);
  }
  MarkStageSection(device, "view overlays");
}

namespace {

// Where a pass context's light comes from.
enum class PassLightSource : uint8_t {
  kMainLightSet,    // GetMainLightSet with the stage camera
  kLightSet1,       // GetLightSet1
  kOwnerTint,       // record 1's light in the owner tint's colour
  kLightSet2,       // GetLightSet2
  kPartColour,      // record 2's light in a castle part colour
  kCameraLightSet,  // GetCameraLightSet with the stage camera
  kPairedLightSet0,
  kPairedLightSet1,
  kFixed,  // record 6: the main game view's overlay light
};
// When the directional colour's red, green and blue are halved.
enum class PassLightHalving : uint8_t { kShadersOff, kShadersOffOrLimited, kNever };

struct PassLightRow {
  int32_t firstContext;
  int32_t lastContext;
  PassLightSource source;
  int32_t record;  // the pass-lighting record filled or read
  PassLightHalving halving;
};

constexpr PassLightRow kPassLights[] = {
    {0, 0, PassLightSource::kMainLightSet, 0, PassLightHalving::kShadersOff},
    {1, 1, PassLightSource::kLightSet1, 1, PassLightHalving::kShadersOffOrLimited},
    {2, 9, PassLightSource::kOwnerTint, 1, PassLightHalving::kShadersOffOrLimited},
    {10, 10, PassLightSource::kLightSet2, 2, PassLightHalving::kShadersOffOrLimited},
    {11, 14, PassLightSource::kPartColour, 2, PassLightHalving::kShadersOffOrLimited},
    {15, 15, PassLightSource::kCameraLightSet, 3, PassLightHalving::kShadersOff},
    {16, 16, PassLightSource::kPairedLightSet0, 4, PassLightHalving::kShadersOff},
    {17, 17, PassLightSource::kPairedLightSet1, 5, PassLightHalving::kShadersOff},
    {18, 18, PassLightSource::kFixed, 6, PassLightHalving::kNever},
};

// The secondary light of the contexts without a record of their own: axis (0, 1, 0),
// colours of one half.
constexpr Vector4 kFixedSecondaryLight[3] = {
    {0.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f, 0.0f}};
constexpr Vector4 kOverlayLightColour{2.3f, 2.3f, 2.3f, 1.0f};
constexpr Vector4 kOverlayAmbient{0.1f, 0.1f, 0.1f, 1.0f};

void FillLightRecord(PassLightSource source, const CStageEnvTable& table,
                     const obgl::S_CAMERA& camera, S_LIGHT_SET_RECORD* out) {
  switch (source) {
    case PassLightSource::kMainLightSet:
      table.GetMainLightSet(camera, GetZoomTableEntry(0), out);
      break;
    case PassLightSource::kLightSet1:
      table.GetLightSet1(out);
      break;
    case PassLightSource::kLightSet2:
      table.GetLightSet2(out);
      break;
    case PassLightSource::kCameraLightSet:
      table.GetCameraLightSet(camera, out);
      break;
    case PassLightSource::kPairedLightSet0:
      table.GetPairedLightSet(0, out);
      break;
    case PassLightSource::kPairedLightSet1:
      table.GetPairedLightSet(1, out);
      break;
    case PassLightSource::kOwnerTint:
    case PassLightSource::kPartColour:
    case PassLightSource::kFixed:
      break;
  }
}

bool Halved(PassLightHalving halving, const CRenderOptions& options) {
  switch (halving) {
    case PassLightHalving::kShadersOff:
      return !options.useShaders;
    case PassLightHalving::kShadersOffOrLimited:
      return !options.useShaders || options.limitedDevice;
    case PassLightHalving::kNever:
      return false;
  }
  return false;
}

// One directional and one secondary light when the capacity word has room for them; the
// ambient light only where the capacity word has it and `ambient` is given.
void SetContextLights(obgl::CSceneContext& context, const Vector4 light[2],
                      const Vector4 secondary[3], const Vector4* ambient) {
  context.SetDirectionalLights(1, light);
  context.SetHemisphereLights(1, secondary);
  if (ambient && (context.GetCapacityWord() & obgl::kContextAmbientBit))
    context.SetAmbient(*ambient);
}

}  // namespace

void CStageRoot::SetUpPassLights() {
  const CRenderOptions* options = Options();
  if (!options) return;
  const bool highQuality = CSystemConfig::GetInstance().GetOption58() != 0;
  const CStageEnvTable& table = EnvironmentTable(highQuality ? 1 : 0);
  for (const PassLightRow& row : kPassLights) {
    S_LIGHT_SET_RECORD& record = PassLighting(row.record);
    FillLightRecord(row.source, table, camera_, &record);
    if (row.source == PassLightSource::kFixed) {
      record.light0Colour = kOverlayLightColour;
      record.ambient = kOverlayAmbient;
    }
    const bool halve = Halved(row.halving, *options);
    for (int32_t index = row.firstContext; index <= row.lastContext; ++index) {
      obgl::CSceneContext* context = PassContext(index);
      if (!context) continue;
      Vector4 light[2] = {record.light0Direction, record.light0Colour};
      const int32_t offset = index - row.firstContext;
      if (row.source == PassLightSource::kOwnerTint)
        light[1] = FrameInputs().ownerTints[size_t(offset)];
      if (row.source == PassLightSource::kPartColour) {
        const S_PART_COLOUR& part = PartColour(uint32_t(offset));
        light[1] = Vector4{part.r, part.g, part.b, part.a};
      }
      if (halve) {
        light[1].x *= 0.5f;
        light[1].y *= 0.5f;
        light[1].z *= 0.5f;
      }
      const bool ownRecord =
          row.source != PassLightSource::kOwnerTint && row.source != PassLightSource::kPartColour;
      if (row.source == PassLightSource::kFixed) {
        const Vector4 none[3] = {};
        SetContextLights(*context, light, none, &record.ambient);
      } else {
        SetContextLights(*context, light, ownRecord ? &record.direction2 : kFixedSecondaryLight,
                         nullptr);
      }
    }
  }
}

namespace {

constexpr uint32_t kInstancedCasterWord = 256;

// The view-space box of the shadow casters and the camera's world matrix.
struct StageShadowRegion {
  Vector4 boxMin{};
  Vector4 boxMax{};
  Matrix44 world{};
};

// The frustum's corner at the far shadow distance, widened by 2, from the far distance to
// just behind the camera's near plane.
StageShadowRegion ShadowRegion(const obgl::CCamera& camera, float farZ) {
  const Matrix44& p = camera.projectionMatrix;
  const float far[4] = {0.0f, 0.0f, -farZ, 1.0f};
  float clip[4] = {};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) clip[j] += far[i] * p.m[i][j];
  Matrix44 inverse{};
  gfx9::D3DXMatrixInverse(&inverse, nullptr, &p);
  const float corner[4] = {clip[3], clip[3], clip[2], clip[3]};
  float view[4] = {};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) view[j] += corner[i] * inverse.m[i][j];
  StageShadowRegion region;
  region.boxMin = Vector4{-view[0] - 2.0f, -view[1] - 2.0f, -farZ, 1.0f};
  region.boxMax = Vector4{view[0] + 2.0f, view[1] + 2.0f, 2.0f - camera.nearZ, 1.0f};
  camera.GetWorldMatrix(0, &region.world);
  return region;
}

}  // namespace

bool CStageRoot::PrepareShadowMap() {
  shadowJobPrepared_ = true;
  const CRenderOptions* options = Options();
  obgl::CShader* material = GetShader(kShadowMapSlot);
  if (!options || !options->useShaders || options->limitedDevice || !options->shadow || !material ||
      !shadowChannel_ || !shadowMapper_)
    return false;
  const bool large = CSystemConfig::GetInstance().GetOption58() != 0;
  if (obgl::CDX9Texture* colour = ShadowColour(large))
    shadowMapper_->SetTarget(colour, ShadowDepth(large), 0);

  // The camera in use keeps its depth fade range for the frame; without one, 50 to 100.
  float nearZ = 50.0f, farZ = 100.0f;
  if (const CMapCameraController* controller = render_.ActiveCamera()) {
    nearZ = controller->GetFadeNear();
    farZ = controller->GetFadeFar();
  }
  if (nearZ > camera_.farZ) {
    nearZ = camera_.farZ;
    farZ = 1.5f * camera_.farZ;
  }
  if (auto* shadowMap = dynamic_cast<obgl::CShadowMapShader*>(material))
    shadowMap->SetShadowRange(nearZ, farZ);

  const StageShadowRegion region = ShadowRegion(camera_, farZ);
  // A frame that showed the map's held picture drew no shadow pass: its job goes to the mapper
  // now, so that every job posted is applied and the mapper holds the newest fit.
  WaitShadowWorker();
  if (!shadowChannel_->Begin(shadowMapper_, shadowWork_)) return true;
  shadowChannel_->AddReceiver({region.boxMin, region.boxMax, &region.world});
  // The casters of this frame, handles counted from 1.
  std::uint32_t casters = 0;
  std::vector<StageShadowCaster>& list = render_.ShadowCasters();
  list.clear();
  render_.CollectShadowCasters(list, casters);
  Trace(FrameInputs(), [&] { return "Renderer:ShadowCasters:" + std::to_string(casters); });
  for (std::uint32_t i = 0; i < casters && i < list.size(); ++i)
    shadowChannel_->AddCaster({list[i].boundsMin, list[i].boundsMax, list[i].world}, i + 1);
  battleStore_.RegisterShadowCasters();
  // The mapper renders from the same camera that the worker fits to.
  shadowMapper_->View().camera = camera_;
  if (shadowChannel_->KickDirectional(camera_, PassLightingBlock().data(), 0)) {
    ++shadowJobsPosted_;
    Trace(FrameInputs(), [] { return std::string("Shadow:Kick"); });
  }
  return true;
}

void CStageRoot::RenderShadowPass(obgl::CDX9GraphicsDevice* device) {
  const CRenderOptions* options = Options();
  if (!device || !options || !options->shadow || !shadowMapper_) return;
  for (uint32_t stage = 0; stage < 16; ++stage) device->SetTexture(stage, nullptr);
  device->FlushPending();
  device->ApplyRenderTargets();
  // The mapper refuses the pass when the fit found no caster, after clearing a map that held
  // one: the map then holds no shadow, and the receivers need not read it this frame.
  bool cast = false;
  ScenePass(*this, camera_, nullptr, kOpaqueContext, [&](obgl::CScene& scene) {
    if (!scene.BeginShadowPass(shadowMapper_, nullptr, 0, 0)) return;
    cast = true;
    Trace(FrameInputs(), [] { return std::string("Shadow"); });
    MarkStageSection(device, "shadow casters");
    if (obgl::CShader* shadowMap = GetShader(kShadowMapSlot)) {
      if (options->instancing) {
        SetLightingWord(*shadowMap, kInstancedCasterWord);
        DrawCoordinator(*this, scene, 4);
      }
      SetLightingWord(*shadowMap, 0);
      DrawCoordinator(*this, scene, 3);
      if (render_.MapMode() != 1) placedObjects_.DrawShadowCasters(0);
      if (scene.GetBatch()) scene.GetBatch()->Flush();
      DrawOverlayGeometry(*this, OverlayGeometryPass::kDepth);
    }
    if (GetShader(kSecondShadowSlot)) {
      DrawCoordinator(*this, scene, 5);
      if (scene.GetBatch()) scene.GetBatch()->Flush();
    }
    scene.EndShadowPass();
  });
  const bool shown = cast || everyPassDrawn_;
  materials_.ShowShadows(shown);
  render_.Materials().ShowShadows(shown);
  device->FlushPending();
  // With the post-effect chain on, the frame's scene targets are pushed and cleared next, depth
  // and stencil included: this clear would be overwritten before anything reads it.
  if (!postEffect_.IsActive()) device->Clear(obgl::kClearDepth | obgl::kClearStencil, 0, 1.0f, 0);
}

void CStageRoot::RenderFigurePass(CMapFigureList& figures) {
  constexpr int32_t kFigureContext = 18;
  constexpr int32_t kFigureLightRecord = 6;
  obgl::CSceneContext* context = PassContext(kFigureContext);
  if (context != nullptr) {
    S_LIGHT_SET_RECORD light = PassLighting(kFigureLightRecord);
    figures.ApplyLight(light);
    const Vector4 directional[2] = {light.light0Direction, light.light0Colour};
    const Vector4 none[3] = {};
    SetContextLights(*context, directional, none, &light.ambient);
  }
  if (!ScenePass(*this, camera_, PassFog(*this, true), kFigureContext,
                 [&](obgl::CScene&) { figures.Draw(*this); }))
    figures.Clear();
}

void CStageRoot::DrawRenderer() {
  Trace(FrameInputs(), [] { return std::string("Renderer:MapLayers"); });
  render_.Draw();
}

void CStageRoot::BeginFrameTargets(obgl::CDX9GraphicsDevice* device) {
  MarkStageSection(device, "shadow map");
  RenderShadowPass(device);
  MarkStageSection(device, "scene targets");
  postEffect_.BeginSceneTargets(63, 0, 1.0f, 0);
}
