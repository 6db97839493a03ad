/*
 * Fills, refreshes and frees a table of texture slots whose archive file numbers depend on the
 * season and battle variant. File bytes come through ReadFile, are decoded into a texture context
 * by LoadTextureContext, and land in a slot through ReloadSlot, which then gets its sampler flags.
 * Composed contexts hold pointers to records of those loaded contexts, so a source must be loaded
 * before the Fill methods run and they must run again after it is reloaded. A failed load leaves
 * its slot null, and the helpers accept null contexts. Load builds the whole set,
 * ReloadSeasonTextures swaps the seasonal part, and Release empties it.
 */
#include "game/map/render/stage_material_set.h"

#include <cassert>
#include <cstring>
#include <utility>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/shader.h"
#include "game/map/stage/render_options.h"
#include "lib/owinsys/archive/data_file_loader.h"

namespace {

using Slot = StageTextureSlot;

constexpr uint32_t kDataFileA = 717, kDataFileB = 718;
constexpr uint32_t kGroundNoiseFile = 1226;
constexpr uint32_t kWaterSourceFile = 1304;
constexpr uint32_t kRoadTextureFile = 1302;
constexpr uint32_t kFullSizeFile = 1297;
constexpr uint32_t kSkyFile = 1311, kFile1295 = 1295, kFile1308 = 1308, kFile1312 = 1312;

// By season: spring, summer, autumn, winter.
using SeasonFiles = std::array<uint32_t, 4>;
constexpr SeasonFiles kTileSeasonFiles = {1229, 1233, 1237, 1241};
constexpr SeasonFiles kSeasonFilesA = {1228, 1232, 1236, 1240};
// The winter number breaks the step of four (1238, then 1243), so these file numbers cannot be
// computed from the season index.
constexpr SeasonFiles kSeasonFilesB = {1230, 1234, 1238, 1243};
constexpr SeasonFiles kSeasonFilesC = {1300, 1300, 1301, 1301};
constexpr SeasonFiles kSeasonFilesD = {1293, 1294, 1292, 1296};
constexpr SeasonFiles kSeasonFilesE = {1247, 1249, 1245, 1251};
constexpr SeasonFiles kSeasonFilesF = {1246, 1248, 1244, 1250};

// The strategy map's four ground files, then the twenty battle files 1252, 1254, ..., 1290
// (variant-major, season-minor).
constexpr std::size_t kBattleVariants = 5;
constexpr auto kGroundFiles = [] {
  std::array<uint32_t, 4 + 4 * kBattleVariants> files{1227, 1231, 1235, 1239};
  for (std::size_t i = 4; i < files.size(); ++i) files[i] = 1252 + 2 * uint32_t(i - 4);
  return files;
}();
constexpr uint32_t kBattleOverlayFirst = 1253;

// groundTextures entry <- groundSource texture; entry 2 is groundNoise's texture 0.
struct ComposedEntry {
  // The position written in the composed context, then the position read in the loaded one.
  uint8_t entry;
  uint8_t source;
};
// Entry 2 is absent here, so the clearing and refilling in LoadGroundTextures leaves the noise
// texture that Load placed there untouched.
constexpr ComposedEntry kGroundEntries[] = {{0, 0}, {1, 2}, {3, 3}, {4, 1}};
constexpr uint32_t kGroundNoiseEntry = 2;
constexpr uint32_t kGroundEntryCount = 5;
constexpr uint32_t kWaterEntryCount = 4;
constexpr uint32_t kWaterDetailEntryCount = 7;
constexpr uint32_t kBlendEntryCount = 4;

// One static block serves the whole program, whatever the number of sets. Staged data lasts only
// until the next builder writes over the same offsets, so it must be consumed before another
// builder starts.
alignas(16) std::byte g_meshScratch[kMeshScratchBytes];

// On failure the caller's vector keeps its old contents. A file of size zero with a non-null
// pointer counts as success and yields an empty vector, which is why the texture loaders also test
// for empty data.
bool ReadMaterialArchiveFile(uint32_t fileId, std::vector<uint8_t>& data) {
  void* bytes = nullptr;
  uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(fileId, &bytes, &size) || !bytes) return false;
  const auto* begin = static_cast<const uint8_t*>(bytes);
  data.assign(begin, begin + size);
  return true;
}

// A null context or an index past its end gives null, so a missing source turns into an empty
// composed entry instead of an out-of-range read.
obgl::S_DX9_GD_TEX_RECORD* ComposedSource(obgl::CDX9TexContext* context, uint32_t index) {
  return context && index < context->Count() ? context->Record(static_cast<int32_t>(index))
                                             : nullptr;
}

// Stores the pointer alone, without copying the record. A null record is a valid argument and
// empties the entry.
void SetComposedEntry(obgl::CDX9TexContext* composed, uint32_t entry,
                      obgl::S_DX9_GD_TEX_RECORD* record) {
  if (composed && entry < composed->Count()) composed->Records()[entry] = record;
}

}  // namespace

CStageMaterialSet::~CStageMaterialSet() { Release(); }

// ---- Sources ----------------------------------------------------------------------------

int32_t CStageMaterialSet::Season() const { return StageEnvKey().season & 3; }

// The fallback is looked up at each call and not cached. The result can still be null, so callers
// test it.
obgl::CDX9GraphicsDevice* CStageMaterialSet::Device() const {
  return sources_.device ? sources_.device : obgl::CDX9GraphicsDevice::GetDevice();
}

const CRenderOptions* CStageMaterialSet::Options() const {
  return sources_.renderOptions ? sources_.renderOptions : GetRenderOptions();
}

bool CStageMaterialSet::ReadFile(uint32_t fileId, std::vector<uint8_t>& data) const {
  return sources_.loadFile ? sources_.loadFile(fileId, data)
                           : ReadMaterialArchiveFile(fileId, data);
}

// ---- Texture loading --------------------------------------------------------------------

obgl::CDX9TexContext* CStageMaterialSet::LoadTextureContext(const void* data, uint32_t size,
                                                            bool allowSkip) {
  obgl::CDX9GraphicsDevice* device = Device();
  // A supplied loadTexture replaces the device's reader entirely, so the device is required only
  // when there is none.
  if (!data || size == 0 || (!device && !sources_.loadTexture)) return nullptr;
  const CRenderOptions* options = Options();
  // The starting level is the number of top levels to drop. With fullSizeTextures at 2 and
  // allowSkip set, levels 2 to 9 are tried, eight attempts at most; without allowSkip the count
  // starts at 0. A start above 9 makes no attempt and returns null.
  int32_t level = allowSkip && options ? options->fullSizeTextures : 0;
  const int32_t maxLog2 = options ? options->textureSizeLevels : -1;
  for (; level <= kLastFallbackLevel; ++level) {
    // The stream is opened afresh for each attempt, so a reader that failed halfway does not leave
    // the next one starting in the middle of the data.
    obgl::CByteArrayInputStream stream;
    if (!stream.Open(data, 0, size)) return nullptr;
    obgl::CDX9TexContext* context = sources_.loadTexture
                                        ? sources_.loadTexture(stream, level, maxLog2)
                                        : device->LoadTexture(stream, level, maxLog2);
    stream.Close();
    if (context) return context;
  }
  return nullptr;
}

obgl::CDX9TexContext* CStageMaterialSet::LoadArchiveTextureContext(uint32_t fileId,
                                                                   bool allowSkip) {
  std::vector<uint8_t> data;
  if (!ReadFile(fileId, data) || data.empty()) return nullptr;
  return LoadTextureContext(data.data(), static_cast<uint32_t>(data.size()), allowSkip);
}

void CStageMaterialSet::SetAddressModeUV(obgl::CDX9TexContext* context, uint32_t mode) {
  SetAddressModes(context, mode, mode);
}

void CStageMaterialSet::SetAddressModes(obgl::CDX9TexContext* context, uint32_t u, uint32_t v) {
  if (!context) return;
  // U fills bits 0-3 and V bits 4-7: wrap for U and clamp for V gives 0x10, clamp for both gives
  // 0x11. The high byte of the address word is kept below, as it is not part of these modes.
  const auto low = static_cast<uint16_t>((u & 0xF) | (v & 0xF) << 4);
  for (uint32_t i = 0; i < context->Count(); ++i)
    if (obgl::S_DX9_GD_TEX_RECORD* record = context->Record(static_cast<int32_t>(i)))
      record->sampler.address = static_cast<uint16_t>((record->sampler.address & 0xFF00) | low);
}

// Only ever sets the flag and never clears it. An index past the end matches no texture and
// changes nothing.
void CStageMaterialSet::SetSrgb(obgl::CDX9TexContext* context, int32_t index) {
  if (!context) return;
  for (uint32_t i = 0; i < context->Count(); ++i)
    if (index < 0 || i == static_cast<uint32_t>(index))
      if (obgl::S_DX9_GD_TEX_RECORD* record = context->Record(static_cast<int32_t>(i)))
        record->sampler.srgb = 1;
}

void CStageMaterialSet::ReleaseSlot(Slot slot) {
  if (obgl::CDX9TexContext*& context = SlotRef(slot)) {
    context->Release();
    context = nullptr;
  }
}

obgl::CDX9TexContext* CStageMaterialSet::ReloadSlot(Slot slot, uint32_t fileId, bool allowSkip) {
  // The old context goes before the new one is read, so a failed load leaves the slot null and not
  // holding last season's texture. Composed entries taken from the old context must be filled
  // again afterwards.
  ReleaseSlot(slot);
  return SlotRef(slot) = LoadArchiveTextureContext(fileId, allowSkip);
}

// Needs a real device even when loadTexture is supplied; without one the slot stays null and the
// Fill methods for it return early.
obgl::CDX9TexContext* CStageMaterialSet::CreateComposed(Slot slot, uint32_t entries) {
  ReleaseSlot(slot);
  obgl::CDX9GraphicsDevice* device = Device();
  return SlotRef(slot) = device ? device->CreateTexContext(entries, 0, 0) : nullptr;
}

// ---- Load -------------------------------------------------------------------------------

int32_t CStageMaterialSet::Load(obgl::CScene* scene, const Vector4* cameraEye) {
  // Both pointers are stored as given, so the scene and the camera record must stay alive for as
  // long as the set hands them out, or until Release clears them.
  scene_ = scene;
  cameraRecord_ = cameraEye;
  LoadDataBlocks();
  LoadTileTextures();
  LoadSeasonTexturesA();
  CreateRenderTargets();
  LoadSeasonTexturesB();
  LoadWaterTextures();
  SelectWaterReflection();
  ReloadSlot(Slot::kTextures1302, kRoadTextureFile, true);
  SetSrgb(Texture(Slot::kTextures1302), 0);
  // Must follow the water steps: it copies all four water entries into the water detail context,
  // and would otherwise pick up entries of a context not yet filled.
  LoadSeasonTexturesC();
  ReloadSlot(Slot::kGroundNoise, kGroundNoiseFile, true);
  CreateComposed(Slot::kGroundTextures, kGroundEntryCount);
  // Placed before LoadGroundTextures, whose closing fills copy ground entry 2 onward into the
  // ground blend context.
  SetComposedEntry(Texture(Slot::kGroundTextures), kGroundNoiseEntry,
                   ComposedSource(Texture(Slot::kGroundNoise), 0));
  LoadGroundTextures(false, 0);
  ReleaseBattleOverlay();
  LoadTextures1297();
  LoadSeasonTexturesD();
  LoadSeasonTexturesE();
  LoadSeasonTexturesF();
  // By now seasonTexturesB and the ground textures are loaded, so the fill that follows finds both
  // of its sources.
  CreateComposed(Slot::kDetailBlendTextures, kBlendEntryCount);
  FillDetailBlendTextures();
  ReloadSlot(Slot::kTextures1311, kSkyFile, true);
  SetSrgb(Texture(Slot::kTextures1311), 0);
  SetAddressModes(Texture(Slot::kTextures1311), kAddressWrap, kAddressClamp);
  ReloadSlot(Slot::kTextures1295, kFile1295, true);
  SetSrgb(Texture(Slot::kTextures1295), 0);
  ReloadSlot(Slot::kTextures1308, kFile1308, true);
  ReloadSlot(Slot::kTextures1312, kFile1312, true);
  LoadStageShaders();
  // Drops the flag that LoadTileTextures raises in map mode 1.
  snowPending_ = false;
  // The result does not reflect missing files or failed textures; those show only as null slots.
  return 1;
}

void CStageMaterialSet::LoadDataBlocks() {
  const auto read = [this](uint32_t fileId, std::unique_ptr<uint8_t[]>& block, std::size_t& size) {
    // Cleared first, so a file that cannot be read leaves null and size 0. An empty file gives a
    // non-null block of size 0, and the copy is skipped for it because the vector's data pointer
    // may be null.
    block.reset();
    size = 0;
    std::vector<uint8_t> data;
    if (!ReadFile(fileId, data)) return;
    block = std::make_unique<uint8_t[]>(data.size());
    if (!data.empty()) std::memcpy(block.get(), data.data(), data.size());
    size = data.size();
  };
  read(kDataFileA, data717_, data717Size_);
  read(kDataFileB, data718_, data718Size_);
}

void CStageMaterialSet::StoreTileTextures(obgl::CDX9TexContext* tiles,
                                          obgl::CDX9TexContext* snowBase,
                                          obgl::CDX9TexContext* snowVariants) {
  // The three old contexts are released before the new ones are stored, so a caller must not pass
  // in a context that these slots already hold on their only reference.
  ReleaseTileTextures();
  SlotRef(Slot::kTileTextures) = tiles;
  SlotRef(Slot::kSnowBaseTextures) = snowBase;
  SlotRef(Slot::kSnowVariantTextures) = snowVariants;
}

void CStageMaterialSet::ReleaseTileTextures() {
  ReleaseSlot(Slot::kSnowVariantTextures);
  ReleaseSlot(Slot::kSnowBaseTextures);
  ReleaseSlot(Slot::kTileTextures);
}

void CStageMaterialSet::LoadTileTextures() {
  // Matches the position of winter in the season file tables.
  constexpr int32_t kWinter = 3;
  // In map mode 1 the ordinary tiles are loaded whatever the season and the snow cover is left for
  // ApplyPendingSnowCover. In other modes winter tiles come from the snow cover object, which
  // stores them itself, hence the early return.
  if (sources_.mapMode == 1) {
    snowPending_ = true;
  } else if (Season() == kWinter && sources_.snowCover &&
             sources_.snowCover->LoadWinterTiles(*this)) {
    return;
  }
  // Empties the two snow slots as well, so ordinary tiles are never paired with snow contexts from
  // an earlier load.
  ReleaseTileTextures();
  obgl::CDX9TexContext* tiles = ReloadSlot(Slot::kTileTextures, kTileSeasonFiles[Season()], false);
  SetSrgb(tiles, -1);
  SetAddressModeUV(tiles, kAddressClamp);
}

void CStageMaterialSet::LoadSeasonTexturesA() {
  // ReloadSlot may return null here; SetSrgb ignores a null context, so no check is needed.
  SetSrgb(ReloadSlot(Slot::kSeasonTexturesA, kSeasonFilesA[Season()], true), 0);
}

void CStageMaterialSet::LoadSeasonTexturesB() {
  obgl::CDX9TexContext* context = ReloadSlot(Slot::kSeasonTexturesB, kSeasonFilesB[Season()], true);
  SetSrgb(context, 0);
  // Clamps every texture of the context. FillDetailBlendTextures later switches the first one back
  // to wrap, so it has to run after this.
  SetAddressModeUV(context, kAddressClamp);
}

void CStageMaterialSet::LoadSeasonTexturesC() {
  SetSrgb(ReloadSlot(Slot::kSeasonTexturesC, kSeasonFilesC[Season()], true), 0);
  SetSrgb(Texture(Slot::kSeasonTexturesC), 1);
  CreateComposed(Slot::kWaterDetailTextures, kWaterDetailEntryCount);
  FillWaterDetailTextures();
}

void CStageMaterialSet::LoadSeasonTexturesD() {
  SetSrgb(ReloadSlot(Slot::kSeasonTexturesD, kSeasonFilesD[Season()], true), 0);
  // Created once and then reused, so the pointer given out by FillLayerResources stays valid
  // across season reloads while only its entries change.
  if (!Texture(Slot::kGroundBlendTextures))
    CreateComposed(Slot::kGroundBlendTextures, kBlendEntryCount);
  FillGroundBlendTextures();
}

void CStageMaterialSet::LoadSeasonTexturesE() {
  obgl::CDX9TexContext* context =
      ReloadSlot(Slot::kSeasonTexturesE, kSeasonFilesE[Season()], false);
  SetSrgb(context, -1);
  SetAddressModeUV(context, kAddressClamp);
}

void CStageMaterialSet::LoadSeasonTexturesF() {
  SetSrgb(ReloadSlot(Slot::kSeasonTexturesF, kSeasonFilesF[Season()], true), 0);
}

void CStageMaterialSet::LoadTextures1297() {
  ReleaseSlot(Slot::kTextures1297);
  std::vector<uint8_t> data;
  obgl::CDX9GraphicsDevice* device = Device();
  // Goes round LoadTextureContext on purpose of its arguments: one attempt at level 0 with no size
  // limit, so the render options do not shrink this texture and a failure is not retried at a
  // smaller size.
  if (!ReadFile(kFullSizeFile, data) || data.empty() || (!device && !sources_.loadTexture)) return;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(data.data(), 0, static_cast<uint32_t>(data.size()))) return;
  constexpr int32_t kNoSizeLimit = -1;
  SlotRef(Slot::kTextures1297) = sources_.loadTexture
                                     ? sources_.loadTexture(stream, 0, kNoSizeLimit)
                                     : device->LoadTexture(stream, 0, kNoSizeLimit);
  stream.Close();
  SetSrgb(Texture(Slot::kTextures1297), 0);
}

void CStageMaterialSet::CreateRenderTargets() {
  obgl::CDX9GraphicsDevice* device = Device();
  // Without a device the existing targets are left as they are.
  if (!device) return;
  // Iterates over the addresses of the members so that each pointer can be nulled after its
  // release, before a new target is created.
  for (obgl::CDX9Texture** target : {&reflectionTarget_, &secondWaterTarget_}) {
    if (*target) (*target)->Release();
    *target = nullptr;
  }
  reflectionTarget_ =
      device->CreateTexture(kReflectionSize, kReflectionSize, 1, kReflectionFormat, 0, 0);
  secondWaterTarget_ =
      device->CreateTexture(kReflectionSize, kReflectionSize, 1, kSecondWaterFormat, 0, 0);
}

void CStageMaterialSet::LoadWaterTextures() {
  // The flag on source texture 2 also shows in water entry 3, because both refer to the same
  // record.
  SetSrgb(ReloadSlot(Slot::kWaterSourceTextures, kWaterSourceFile, true), 2);
  CreateComposed(Slot::kWaterTextures, kWaterEntryCount);
  FillWaterTextures();
  BindWaterTextures();
}

// ---- Composed contexts ------------------------------------------------------------------

void CStageMaterialSet::FillWaterTextures() {
  obgl::CDX9TexContext* water = Texture(Slot::kWaterTextures);
  obgl::CDX9TexContext* source = Texture(Slot::kWaterSourceTextures);
  // Entry 2 is skipped below: it is kWaterReflectionEntry, reserved for the reflection.
  if (!water || !source) return;
  SetComposedEntry(water, 0, ComposedSource(source, 0));
  SetComposedEntry(water, 1, ComposedSource(source, 1));
  SetComposedEntry(water, 3, ComposedSource(source, 2));
}

void CStageMaterialSet::FillWaterDetailTextures() {
  obgl::CDX9TexContext* detail = Texture(Slot::kWaterDetailTextures);
  obgl::CDX9TexContext* water = Texture(Slot::kWaterTextures);
  obgl::CDX9TexContext* season = Texture(Slot::kSeasonTexturesC);
  // Entries 0 to 3 mirror the water context and 4 to 6 take seasonal textures 0 to 2, which makes
  // the seven of kWaterDetailEntryCount. A missing source leaves its range of entries unchanged.
  if (!detail) return;
  if (water)
    for (uint32_t i = 0; i < kWaterEntryCount; ++i)
      SetComposedEntry(detail, i, ComposedSource(water, i));
  if (season)
    for (uint32_t i = 0; i < 3; ++i)
      SetComposedEntry(detail, kWaterEntryCount + i, ComposedSource(season, i));
}

void CStageMaterialSet::FillGroundBlendTextures() {
  obgl::CDX9TexContext* blend = Texture(Slot::kGroundBlendTextures);
  obgl::CDX9TexContext* season = Texture(Slot::kSeasonTexturesD);
  obgl::CDX9TexContext* ground = Texture(Slot::kGroundTextures);
  // Before the context has been created there is nothing to fill. LoadGroundTextures reaches this
  // point during the first Load, and LoadSeasonTexturesD does the real fill later.
  if (!blend) return;
  if (season) {
    SetComposedEntry(blend, 0, ComposedSource(season, 0));
    SetComposedEntry(blend, 1, ComposedSource(season, 1));
  }
  if (ground) {
    SetComposedEntry(blend, 2, ComposedSource(ground, 2));
    SetComposedEntry(blend, 3, ComposedSource(ground, 3));
  }
}

void CStageMaterialSet::FillDetailBlendTextures() {
  obgl::CDX9TexContext* blend = Texture(Slot::kDetailBlendTextures);
  obgl::CDX9TexContext* season = Texture(Slot::kSeasonTexturesB);
  obgl::CDX9TexContext* ground = Texture(Slot::kGroundTextures);
  // Entry 2 of this context is not written below; only 0, 1 and 3 are.
  if (!blend) return;
  if (obgl::S_DX9_GD_TEX_RECORD* first = ComposedSource(season, 0)) {
    // Entry 0 is seasonTexturesB's first texture itself, switched to wrap: composed
    // contexts share the loaded records instead of copying them.
    first->sampler.address = static_cast<uint16_t>(first->sampler.address & 0xFF00);
    SetComposedEntry(blend, 0, first);
  }
  if (ground) {
    SetComposedEntry(blend, 1, ComposedSource(ground, 1));
    SetComposedEntry(blend, 3, ComposedSource(ground, 3));
  }
}

void CStageMaterialSet::RecomposeTextureSets() {
  // Both contexts are refilled before the callback, so the terrains rebind to the new records and
  // not to the earlier ones.
  FillDetailBlendTextures();
  FillGroundBlendTextures();
  if (sources_.rebindTerrainTextures) sources_.rebindTerrainTextures();
}

// ---- Ground and battle ------------------------------------------------------------------

void CStageMaterialSet::LoadGroundTextures(bool battle, int32_t variant) {
  ReleaseSlot(Slot::kGroundSource);
  obgl::CDX9TexContext* ground = Texture(Slot::kGroundTextures);
  // Emptied while the source is being replaced, so these entries do not point at records of the
  // released context. If the new file fails to load, they stay null.
  for (const ComposedEntry& e : kGroundEntries) SetComposedEntry(ground, e.entry, nullptr);
  // Out-of-range variants are clamped: -3 becomes 0 and 7 becomes 4. The 4 is the last variant, so
  // it must change together with kBattleVariants, here and in LoadBattleOverlay.
  const int32_t v = variant < 0 ? 0 : variant >= int32_t(kBattleVariants) ? 4 : variant;
  // The first four files belong to the strategy map, hence v + 1. Battle variant 2 in winter gives
  // 3 + 4 * 3 = 15, which is file 1252 + 2 * 11 = 1274.
  const std::size_t index = static_cast<std::size_t>(Season() + (battle ? 4 * (v + 1) : 0));
  obgl::CDX9TexContext* source = ReloadSlot(Slot::kGroundSource, kGroundFiles[index], true);
  for (const ComposedEntry& e : kGroundEntries)
    SetComposedEntry(ground, e.entry, ComposedSource(source, e.source));
  // Both blend contexts borrow records through the ground context, so they are refilled as soon as
  // its entries change.
  FillGroundBlendTextures();
  FillDetailBlendTextures();
}

void CStageMaterialSet::LoadBattleOverlay(int32_t variant) {
  const int32_t v = variant < 0 ? 0 : variant >= int32_t(kBattleVariants) ? 4 : variant;
  // Overlay files sit one number above their ground files: variant 2 in winter gives 1253 + 2 * (3
  // + 8) = 1275, next to ground file 1274.
  const auto file = kBattleOverlayFirst + 2 * static_cast<uint32_t>(Season() + 4 * v);
  SetSrgb(ReloadSlot(Slot::kBattleOverlay, file, false), -1);
}

void CStageMaterialSet::ReleaseBattleOverlay() { ReleaseSlot(Slot::kBattleOverlay); }

// ---- Season reload ----------------------------------------------------------------------

void CStageMaterialSet::ReloadSeasonTextures(bool full) {
  // Runs while the old textures are still in their slots.
  if (sources_.snowCover) sources_.snowCover->BeforeSeasonReload(*this);
  // The mode and variant are read from the sources, so they must be up to date before this call.
  if (sources_.mapMode == 1) {
    LoadGroundTextures(true, sources_.battleVariant);
    LoadBattleOverlay(sources_.battleVariant);
  } else {
    LoadGroundTextures(false, 0);
  }
  // Frees the old tiles before LoadTileTextures may hand control to the snow cover object.
  ReleaseTileTextures();
  LoadTileTextures();
  LoadSeasonTexturesA();
  LoadSeasonTexturesB();
  LoadSeasonTexturesD();
  LoadSeasonTexturesE();
  LoadSeasonTexturesF();
  if (full) {
    LoadWaterTextures();
    SelectWaterReflection();
    ReloadSlot(Slot::kTextures1302, kRoadTextureFile, true);
    SetSrgb(Texture(Slot::kTextures1302), 0);
    ReloadSlot(Slot::kTextures1311, kSkyFile, true);
    SetSrgb(Texture(Slot::kTextures1311), 0);
    SetAddressModes(Texture(Slot::kTextures1311), kAddressWrap, kAddressClamp);
    ReloadSlot(Slot::kTextures1295, kFile1295, true);
    SetSrgb(Texture(Slot::kTextures1295), 0);
  }
  // Stays after the optional water block, since it copies the water entries, which a full reload
  // has just replaced.
  LoadSeasonTexturesC();
  // The ground textures were loaded first, before seasonTexturesB and D were replaced, so both
  // blend contexts are filled again to point at the final records.
  FillGroundBlendTextures();
  FillDetailBlendTextures();
  if (sources_.snowCover) sources_.snowCover->AfterSeasonReload(*this);
}

void CStageMaterialSet::ApplyPendingSnowCover() {
  if (sources_.snowCover) sources_.snowCover->ApplyPendingSnowCover(*this);
  // Cleared after the hook, which can therefore still see the flag set. It is cleared even when
  // there is no snow cover object.
  snowPending_ = false;
}

// ---- Release ----------------------------------------------------------------------------

void CStageMaterialSet::Release() {
  // Each pointer is nulled after its release, so calling this again, as the destructor does,
  // releases nothing twice. The sources are kept, so Load can fill the set again.
  for (obgl::CShader*& shader : shaders_) {
    if (shader) shader->Release();
    shader = nullptr;
  }
  for (obgl::CDX9TexContext*& context : textures_) {
    if (context) context->Release();
    context = nullptr;
  }
  for (obgl::CDX9Texture** target : {&reflectionTarget_, &secondWaterTarget_}) {
    if (*target) (*target)->Release();
    *target = nullptr;
  }
  data717_.reset();
  data717Size_ = 0;
  data718_.reset();
  data718Size_ = 0;
  water_ = {};
  scene_ = nullptr;
  cameraRecord_ = nullptr;
  snowPending_ = false;
}

void CStageMaterialSet::FillLayerResources(StageLayerResources& resources) const {
  // Copies the current slot values. A full ReloadSeasonTextures puts new contexts in the road,
  // water and sky slots, so resources filled earlier must be filled again after it.
  resources.device = Device();
  resources.shaders = shaders_;
  resources.roadTexture = Texture(Slot::kTextures1302);
  resources.waterTextures = Texture(Slot::kWaterTextures);
  resources.skyTextures = Texture(Slot::kTextures1311);
  // The full-size picture the far-view plane lays over the map at the farthest zoom.
  resources.farViewTexture = Texture(Slot::kTextures1297);
  // The composed context stays the same object while its sources are reloaded.
  resources.groundTextures = Texture(Slot::kGroundTextures);
  resources.groundBlendTextures = Texture(Slot::kGroundBlendTextures);
  resources.scratch = MeshScratchBlock();
}

// ---- Mesh scratch -----------------------------------------------------------------------

std::byte* CStageMaterialSet::MeshScratch(std::size_t offset) { return g_meshScratch + offset; }

std::span<std::byte> CStageMaterialSet::MeshScratchArea(const MeshScratchLayout& layout,
                                                        std::size_t area, std::size_t bytes) {
  // In kTerrainCellScratch area 0 holds up to 512,000 bytes, and one more trips the assert. With
  // NDEBUG the check is gone and the span has whatever length was asked for, so callers must keep
  // to the layout themselves.
  assert(layout.Fits(area, bytes) && "mesh data runs into the builder's next scratch area");
  return {g_meshScratch + layout.starts[area], bytes};
}

std::span<std::byte> CStageMaterialSet::MeshScratchBlock() { return g_meshScratch; }

// Tests the same macro that switches assert off, so the answer matches what MeshScratchArea does
// in this build.
bool CStageMaterialSet::MeshScratchChecked() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}
