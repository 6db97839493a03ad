// Adding, rebuilding, blinking and drawing the map's per-frame figures.
#include "game/map/overlay/map_figure_list.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/graphics_device.h"
#include "engine/model/model_tables.h"
#include "engine/scenery/figure_meshes.h"
#include "engine/shaders/shader.h"
#include "engine/shaders/shader_state_manager.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/overlay/district_area_figures.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_material_table.h"
#include "game/map/stage/stage_root.h"
#include "platform/os/clock.h"

namespace {

constexpr int32_t kFigureListAlignmentShift = 4;
constexpr int32_t kFigureListClassShift = 4;
constexpr int32_t kFigureListFreeLists = 16;
constexpr int32_t kFigureAlphaGreater = 4;
constexpr std::uint32_t kBlinkPeriodMs = 1000;
constexpr float kGlobalBlinkFloor = 0.3f;
constexpr float kGlobalBlinkRange = 0.7f;

// The kinds each shader draws, first with the depth test off, then with it on.
constexpr MapFigureKind kFigureShapesBehind[] = {MapFigureKind::kDistrictOutline,
                                                 MapFigureKind::kDistrictFill};
constexpr MapFigureKind kFigureShapesTested[] = {MapFigureKind::kConnectionBar};
constexpr MapFigureKind kFigurePlanesBehind[] = {MapFigureKind::kHighlightPlane};
constexpr MapFigureKind kFigurePlanesTested[] = {MapFigureKind::kObjectMarker};

// Compares exactly, without tolerance, so a colour that drifts slightly from frame to frame makes
// Add rebuild the mesh each time.
bool SameFigureColour(const Vector4& a, const Vector4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

bool IsDistrictKind(MapFigureKind kind) {
  return kind == MapFigureKind::kDistrictOutline || kind == MapFigureKind::kDistrictFill;
}

// 1 at the start of the period, 0 at its middle, 1 again at its end.
float BlinkTriangle(std::uint32_t elapsed) {
  // At 250 ms f is 0.25 and the result 0.5; at 750 ms it is 0.5 again, on the way back up.
  const float f = float(elapsed % kBlinkPeriodMs) / float(kBlinkPeriodMs);
  return f < 0.5f ? (0.5f - f) * 2.0f : (f - 0.5f) * 2.0f;
}

// Truncates instead of rounding, so 0.5 becomes 127; values outside 0..1 are clamped before the
// conversion.
std::uint8_t FigureColourByte(float c) {
  return std::uint8_t(std::clamp(c * 255.0f, 0.0f, 255.0f));
}

// The stage's default material for the shapes; one texture entry for the planes.
obgl::ModelMaterial FigureShapeMaterial() { return LayerMaterial({0, 0, 0xFFFF}); }
obgl::ModelMaterial FigurePlaneMaterial() { return LayerMaterial({1, 1, 0xFFFF, 0, 0, 0, 1}); }

}  // namespace

CMapFigureList::CMapFigureList() { ResetSlots(); }

CMapFigureList::~CMapFigureList() { Release(); }

// Constructed on the first call, without storage: Add refuses every figure until Init has
// succeeded.
CMapFigureList& CMapFigureList::Instance() {
  static CMapFigureList list;
  return list;
}

// Overwrites the figure pointers without releasing them, so the slots must hold no figures when it
// runs; Init calls Release beforehand. The light intensity returns to 0, which blacks out light 0
// in ApplyLight until SetLight is called.
void CMapFigureList::ResetSlots() {
  for (MapFigureSlot& slot : slots_) slot = MapFigureSlot{};
  count_ = 0;
  lightDirection_ = {0.0f, 0.0f, 0.0f, 1.0f};
  lightIntensity_ = 0.0f;
}

// The old figures are released before the storage they were built in is replaced. If the block
// cannot be allocated or the allocator refuses it, the storage is given back and the result is
// false.
bool CMapFigureList::Init() {
  Release();
  storage_.reset(new (std::nothrow) std::uint8_t[kStorageBytes]);
  if (storage_ == nullptr ||
      !allocator_.Initialize(storage_.get(), kStorageBytes, kFigureListAlignmentShift,
                             kFigureListClassShift, kFigureListFreeLists)) {
    storage_.reset();
    return false;
  }
  ResetSlots();
  figuresBuilt_ = 0;
  return true;
}

// The order matters: the figures were created with the allocator, so they are released while it
// and its storage still exist.
void CMapFigureList::Release() {
  for (MapFigureSlot& slot : slots_) {
    if (slot.figure != nullptr) slot.figure->Release();
    slot.figure = nullptr;
  }
  count_ = 0;
  if (allocator_.IsAttached()) allocator_.Clear();
  storage_.reset();
}

const CTerrainHeightField* CMapFigureList::Terrain() const {
  return terrain_ != nullptr ? terrain_ : TerrainDataInstance();
}

// Builds the district's whole polygon to read its centre, so the cost arises on each added outline
// or fill, even when the mesh is reused.
Vector4 CMapFigureList::GetDistrictCentre(const CKukaku& district) const {
  return MakeDistrictPolygon(district, Terrain()).centre;
}

// The position argument is ignored; the place comes from the district's centre and a null district
// is refused. The scale is stored, but WorldMatrix does not apply it to district kinds.
bool CMapFigureList::AddDistrictOutline(const Vector4&, const Vector4& scale, const Vector4& colour,
                                        MapFigureBlink blink, MapFigureBlend blend,
                                        const CKukaku* district) {
  if (district == nullptr) return false;
  MapFigureSlot figure;
  figure.position = GetDistrictCentre(*district);
  figure.position.y += kDistrictOutlineLift;
  figure.scale = scale;
  figure.colour = colour;
  figure.blink = blink;
  figure.blend = blend;
  figure.district = district;
  figure.kind = MapFigureKind::kDistrictOutline;
  return Add(figure);
}

// Placed like the outline but with its own lift. Outlines and fills are drawn in one sweep in the
// order they were added and with the depth test off, so the later one lies on top.
bool CMapFigureList::AddDistrictFill(const Vector4&, const Vector4& scale, const Vector4& colour,
                                     MapFigureBlink blink, MapFigureBlend blend,
                                     const CKukaku* district) {
  if (district == nullptr) return false;
  MapFigureSlot figure;
  figure.position = GetDistrictCentre(*district);
  figure.position.y += kDistrictFillLift;
  figure.scale = scale;
  figure.colour = colour;
  figure.blink = blink;
  figure.blend = blend;
  figure.district = district;
  figure.kind = MapFigureKind::kDistrictFill;
  return Add(figure);
}

bool CMapFigureList::AddPlane(MapFigureKind kind, const Vector4& position, const Vector4& scale,
                              const Vector4& colour, MapFigureBlink blink, MapFigureBlend blend,
                              obgl::CDX9TexContext* texture, std::int32_t textureFrame,
                              const Matrix44& orientation) {
  // District kinds are refused because their meshes are built from a district, which this call
  // does not take.
  if (kind != MapFigureKind::kHighlightPlane && kind != MapFigureKind::kConnectionBar &&
      kind != MapFigureKind::kObjectMarker)
    return false;
  MapFigureSlot figure;
  figure.position = position;
  figure.scale = scale;
  figure.colour = colour;
  figure.blink = blink;
  figure.blend = blend;
  figure.texture = texture;
  figure.textureFrame = textureFrame;
  figure.orientation = orientation;
  figure.kind = kind;
  return Add(figure);
}

// Takes the next slot, whose mesh may survive from an earlier frame, since Draw resets only the
// count. Meshes are reused when callers add the same figures in the same order; inserting one at
// the front shifts the rest and can rebuild them all. A figure whose mesh could not be built still
// occupies its slot and returns true.
bool CMapFigureList::Add(const MapFigureSlot& figure) {
  if (count_ >= kSlotCount || !allocator_.IsAttached()) return false;
  MapFigureSlot& slot = slots_[std::size_t(count_)];
  // Only what is baked into the mesh is compared. Position, scale, orientation, texture and
  // blending are applied at draw time and may change freely. A slot without a mesh never matches,
  // so a failed build is tried again on the next Add.
  const bool same = slot.figure != nullptr && slot.kind == figure.kind &&
                    SameFigureColour(slot.colour, figure.colour) &&
                    slot.district == figure.district;
  obgl::CFigureBase* built = slot.figure;
  if (!same) {
    // Released before the replacement is built, so that both need not fit in the fixed storage at
    // once.
    if (built != nullptr) built->Release();
    built = Build(figure);
  }
  const bool pulses =
      figure.blink == MapFigureBlink::kFromAdd || figure.blink == MapFigureBlink::kGlobal;
  const MapFigureBlink blink = pulses ? figure.blink : MapFigureBlink::kNone;
  // A slot that had the same blink mode before keeps its start time; otherwise adding the figure
  // every frame would restart the blink and hold it at full alpha. A figure first added at tick
  // 5000 and added again each frame reaches half alpha at 5250.
  const std::uint32_t start = pulses && slot.blink == blink ? slot.blinkStart
                              : pulses                      ? plat::os::GetTickCount()
                                                            : 0;
  // This assignment overwrites the mesh pointer and the blink fields, so the values worked out
  // above are put back after it.
  slot = figure;
  slot.figure = built;
  slot.blink = blink;
  slot.blinkStart = start;
  ++count_;
  return true;
}

// Red goes into the lowest byte, and the colour's own w is ignored in favour of the alpha
// argument. Red 1, green 0.5, blue 0 and alpha 255 give 0xFF007FFF.
std::uint32_t CMapFigureList::PackFigureColour(const Vector4& colour, std::uint8_t alpha) {
  return std::uint32_t(FigureColourByte(colour.x)) |
         std::uint32_t(FigureColourByte(colour.y)) << 8 |
         std::uint32_t(FigureColourByte(colour.z)) << 16 | std::uint32_t(alpha) << 24;
}

// Gives null without a device or for kNone. District meshes get a fixed alpha here, and their real
// opacity arrives through the colour factor in DrawKinds; planes carry the colour's w in the mesh.
obgl::CFigureBase* CMapFigureList::Build(const MapFigureSlot& slot) {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr) return nullptr;
  obgl::CFigureBase* figure = nullptr;
  switch (slot.kind) {
    case MapFigureKind::kDistrictOutline:
      figure = CDistrictOutlineFigure::Create(device, &allocator_,
                                              PackFigureColour(slot.colour, kDistrictOutlineAlpha),
                                              slot.district, Terrain());
      break;
    case MapFigureKind::kDistrictFill:
      figure = CDistrictFillFigure::Create(device, &allocator_,
                                           PackFigureColour(slot.colour, kDistrictFillAlpha),
                                           slot.district, Terrain());
      break;
    case MapFigureKind::kHighlightPlane:
    case MapFigureKind::kConnectionBar:
    case MapFigureKind::kObjectMarker:
      // A unit plane: WorldMatrix stretches it by the slot's scale, and the texture is chosen in
      // DrawKinds, so one mesh serves any size or image.
      figure = obgl::CFigurePlane::Create(
          device, &allocator_, PackFigureColour(slot.colour, FigureColourByte(slot.colour.w)), 1.0f,
          1.0f, nullptr);
      break;
    case MapFigureKind::kNone:
      break;
  }
  // Counts successful builds only; a count that keeps rising from frame to frame means slots are
  // not being reused.
  if (figure != nullptr) ++figuresBuilt_;
  return figure;
}

void CMapFigureList::SetLight(float x, float y, float z, float w, float intensity) {
  lightDirection_ = {x, y, z, w};
  lightIntensity_ = intensity;
}

// The record's own y direction is kept. The colour is multiplied in place, so applying this twice
// to the same record applies the intensity twice.
void CMapFigureList::ApplyLight(S_LIGHT_SET_RECORD& light) const {
  light.light0Direction.x = lightDirection_.x;
  light.light0Direction.z = lightDirection_.z;
  light.light0Colour.x *= lightIntensity_;
  light.light0Colour.y *= lightIntensity_;
  light.light0Colour.z *= lightIntensity_;
  light.light0Colour.w *= lightIntensity_;
}

Matrix44 CMapFigureList::WorldMatrix(const MapFigureSlot& slot) {
  Matrix44 translation;
  MatrixTranslation(&translation, slot.position);
  // District figures are only moved to their centre; scale and orientation do not affect them.
  if (IsDistrictKind(slot.kind)) return translation;
  Matrix44 scale;
  MatrixScaling(&scale, slot.scale);
  Matrix44 rotation = IdentityMatrix44();
  // Copies just the upper 3x3 part, so a translation inside the orientation cannot shift the
  // figure away from its position.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) rotation.m[r][c] = slot.orientation.m[r][c];
  return MatrixProduct(MatrixProduct(scale, rotation), translation);
}

float CMapFigureList::BlinkedAlpha(const MapFigureSlot& slot, std::uint32_t t) {
  switch (slot.blink) {
    case MapFigureBlink::kFromAdd:
      // The unsigned difference stays right when the tick count wraps past 32 bits.
      return slot.colour.w * BlinkTriangle(t - slot.blinkStart);
    case MapFigureBlink::kGlobal:
      // Runs on the raw clock, so figures in this mode blink in step whenever they were added. The
      // floor is not scaled by the colour's alpha: alpha 0.5 swings between 0.3 and 0.65.
      return BlinkTriangle(t) * slot.colour.w * kGlobalBlinkRange + kGlobalBlinkFloor;
    case MapFigureBlink::kNone:
      break;
  }
  return slot.colour.w;
}

void CMapFigureList::DrawKinds(obgl::CDX9GraphicsDevice& device, obgl::CShader& shader,
                               std::span<const MapFigureKind> kinds, std::uint32_t savedBlend,
                               std::uint32_t now) {
  obgl::CShaderStateManager* manager = shader.GetStateManager();
  for (std::int32_t i = 0; i < count_; ++i) {
    const MapFigureSlot& slot = slots_[std::size_t(i)];
    if (slot.figure == nullptr || std::find(kinds.begin(), kinds.end(), slot.kind) == kinds.end())
      continue;
    // Connection bars have plane meshes but are shaded like the district shapes, without a
    // texture, so they count as shapes here.
    const bool plane = !IsDistrictKind(slot.kind) && slot.kind != MapFigureKind::kConnectionBar;
    // The shapes take their blinked colour as the light block, the planes white.
    Vector4 light{1.0f, 1.0f, 1.0f, 1.0f};
    if (!plane) {
      light = slot.colour;
      light.w = BlinkedAlpha(slot, now);
    }
    SetLightingWord(shader, plane ? kFigurePlaneLightingWord : kFigureShapeLightingWord);
    if (manager != nullptr) manager->SetColorFactor(light);
    if (plane) shader.SetMaterial(FigurePlaneMaterial(), slot.texture, slot.textureFrame);
    // Set for each figure, because the one before may have left the multiply mode on.
    device.SetBlendMode(slot.blend == MapFigureBlend::kMultiply ? kFigureBlendMultiply
                                                                : savedBlend);
    SetStageWorldMatrix(shader, WorldMatrix(slot));
    shader.CommitChanges();
    slot.figure->Draw();
  }
}

// Consumes the frame's figures: they are drawn once and must be added again for the next frame.
// All blinking figures use the one time read here. Shapes come before planes, so markers and
// highlight planes land over outlines and fills.
void CMapFigureList::Draw(obgl::CDX9GraphicsDevice& device, obgl::CShader* shapes,
                          obgl::CShader* planes) {
  const std::uint32_t saved = device.GetBlendMode();
  const std::uint32_t now = plat::os::GetTickCount();
  device.SetAlphaBlendEnable(0, true);
  device.SetAlphaTestEnable(true);
  device.SetAlphaFunc(kFigureAlphaGreater, 0);
  device.SetCullMode(gfx9::D3DCULL_CW);
  device.SetZEnable(true);
  struct Phase {
    obgl::CShader* shader;
    std::span<const MapFigureKind> behind;  // drawn with the depth test off
    std::span<const MapFigureKind> tested;  // then with it on
  };
  const Phase phases[2] = {{shapes, kFigureShapesBehind, kFigureShapesTested},
                           {planes, kFigurePlanesBehind, kFigurePlanesTested}};
  for (const Phase& phase : phases) {
    obgl::CShader* active = nullptr;
    if (phase.shader == nullptr || !obgl::SetActiveShader(active, phase.shader)) break;
    phase.shader->SelectLightingVariation(obgl::S_LIGHTING_ENTRY{});
    phase.shader->SetMaterial(FigureShapeMaterial(), nullptr, 0);
    if (phase.shader->BeginPass(0)) {
      // With the depth test off, nothing already drawn can hide these figures. It is turned on
      // again before the bars or markers, which scenery in front may cover.
      device.SetZEnable(false);
      DrawKinds(device, *phase.shader, phase.behind, saved, now);
      device.SetZEnable(true);
      DrawKinds(device, *phase.shader, phase.tested, saved, now);
      phase.shader->EndPass();
    }
    phase.shader->EndPasses();
    obgl::SetActiveShader(active, nullptr);
  }
  // Only the blend mode is put back; the alpha, culling and depth settings made above stay in
  // force for whatever draws next.
  device.SetBlendMode(saved);
  // The meshes stay in their slots for Add to reuse.
  count_ = 0;
}

void CMapFigureList::Draw(CStageRoot& root) {
  obgl::CDX9GraphicsDevice* device = root.GetDevice();
  if (device == nullptr) {
    // The figures are dropped even without a device, so that they do not pile up and use up the
    // slots.
    count_ = 0;
    return;
  }
  Draw(*device, root.GetShader(kFigureShapeShaderSlot), root.GetShader(kFigurePlaneShaderSlot));
}
