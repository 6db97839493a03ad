/*
 * Runs the map's visual effects from two fixed pools of instances, one transient and one
 * persistent, over a compile-time table that gives each effect id its file, pool, priority class
 * and element count. Initialize must come first: it sets up the arena that backs the allocator,
 * then the shader, effect system, shared resources, one prototype per loadable kind and finally
 * the pools. The Play calls build a transform, take a slot from the pool the kind names and mark
 * it pending; they create no effect object themselves. Callers then steer a slot by its key or
 * through the ownership-checked player calls. Release undoes everything, with the arena last.
 */
#include "game/map/stage/map_effect_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_object.h"
#include "engine/effect/effect_state_numbers.h"
#include "engine/effect/shader/effect_shader.h"
#include "engine/gfx/graphics_device.h"
#include "engine/scene/scene_context.h"
#include "engine/shaders/shader.h"
#include "engine/shaders/shader_file.h"
#include "engine/shaders/shader_state_manager.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/gfx9/types.h"

namespace {

using EffectKindTable = std::array<S_MAP_EFFECT_KIND, kMapEffectKinds>;

// Both ends are inclusive, so a single id has first equal to last. The ranges together must cover
// every id without a gap: an id left out would keep file 0, which is also the real file of id 115.
struct EffectFileRange {
  int32_t first, last, file;
};

// Effect ids a..b take the consecutive files from c.
constexpr EffectFileRange kEffectFileRanges[] = {
    {0, 2, 16},      {3, 3, 20},      {4, 4, 97},      {5, 6, 14},      {7, 8, 11},
    {9, 9, 19},      {10, 10, 13},    {11, 11, 39},    {12, 12, 48},    {13, 13, 51},
    {14, 14, 41},    {15, 15, 40},    {16, 18, 65},    {19, 19, 98},    {20, 20, 104},
    {21, 21, 21},    {22, 22, 103},   {23, 23, 68},    {24, 40, 22},    {41, 42, 122},
    {43, 43, 182},   {44, 44, 190},   {45, 46, 62},    {47, 47, 59},    {48, 48, 64},
    {49, 49, 61},    {50, 50, 60},    {51, 51, 79},    {52, 52, 78},    {53, 53, 80},
    {54, 54, 83},    {55, 55, 85},    {56, 56, 87},    {57, 57, 86},    {58, 58, 84},
    {59, 59, 77},    {60, 62, 88},    {63, 63, 81},    {64, 64, 124},   {65, 65, 82},
    {66, 66, 96},    {67, 67, 95},    {68, 68, 52},    {69, 69, 56},    {70, 70, 47},
    {71, 78, 69},    {79, 79, 58},    {80, 80, 57},    {81, 81, 102},   {82, 84, 42},
    {85, 85, 50},    {86, 86, 49},    {87, 88, 45},    {89, 89, 55},    {90, 90, 10},
    {91, 91, 119},   {92, 92, 111},   {93, 93, 121},   {94, 96, 116},   {97, 99, 113},
    {100, 100, 120}, {101, 101, 112}, {102, 105, 191}, {106, 106, 101}, {107, 107, 100},
    {108, 108, 99},  {109, 110, 2},   {111, 111, 106}, {112, 112, 6},   {113, 113, 1},
    {114, 114, 4},   {115, 115, 0},   {116, 116, 105}, {117, 120, 107}, {121, 122, 8},
    {123, 123, 7},   {124, 128, 183}, {129, 129, 92},  {130, 130, 94},  {131, 131, 91},
    {132, 132, 93},  {133, 134, 53},  {135, 186, 125}, {187, 187, 181}, {188, 191, 177},
    {192, 193, 188}, {194, 291, 195}, {292, 318, 295},
};

// Kinds listed here have the shared texture list passed to their prototype in Initialize; the
// others get null.
constexpr int32_t kSharedTextureIds[] = {
    7,  8,  12, 13, 27,  28,  30,  31,  32,  33,  34,  35,  37,  38,  40,  44,  45,  46,  47, 48,
    52, 55, 83, 88, 100, 124, 126, 127, 137, 153, 154, 167, 168, 183, 185, 187, 188, 192, 193};
// These kinds take slots from the persistent pool, where a slot is not freed by itself. The seven
// placement ids are all among them.
constexpr int32_t kPersistentIds[] = {12, 13, 44, 54, 55,  56,  57,  60,
                                      61, 62, 84, 90, 117, 118, 124, 128};
constexpr int32_t kBattleFlagIds[] = {
    5,   6,   9,   10,  12,  13,  21,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,
    35,  36,  37,  38,  39,  40,  44,  51,  56,  57,  59,  82,  84,  89,  90,  100, 101,
    102, 103, 104, 105, 110, 113, 115, 116, 117, 118, 120, 122, 124, 128, 133, 134};
// Class 0 can displace a running transient effect of any class, see TakeTransient. An id in
// neither class list falls into class 2, which is displaced first.
constexpr int32_t kClass0Ids[] = {13, 45, 46, 47, 48, 49, 50, 59, 116, 117};
constexpr int32_t kClass1Ids[] = {4, 19, 20, 22, 81, 87, 88, 106, 107, 108, 129, 130, 131, 132};
constexpr int32_t kOneElementIds[] = {12, 13, 44, 117, 118, 133, 134};
// The seven placement kinds in the order of the placement records' kind 0..6.
constexpr int32_t kPlacementIds[] = {54, 55, 56, 60, 61, 62, 57};

// A linear scan, usable both while the table is built at compile time and at run time on the short
// placement list.
template <size_t N>
constexpr bool EffectListed(const int32_t (&ids)[N], int32_t id) {
  for (int32_t listed : ids)
    if (listed == id) return true;
  return false;
}

// These 19 ids (13, 3 and 3) still have a file number and a place in the table, but Initialize
// reads no file for them, so their prototype stays null and they are left out of the expected
// total it logs.
constexpr bool IsEffectNeverLoaded(int32_t id) {
  return (id >= 212 && id <= 224) || (id >= 237 && id <= 239) || (id >= 289 && id <= 291);
}

constexpr EffectKindTable BuildEffectKinds() {
  EffectKindTable kinds{};
  // Files run in step with ids inside a range: id 318 lies in 292..318 from file 295, so it gets
  // 295 + 26 = 321.
  for (const EffectFileRange& range : kEffectFileRanges)
    for (int32_t id = range.first; id <= range.last; ++id)
      kinds[size_t(id)].fileId = range.file + (id - range.first);
  for (int32_t id = 0; id < kMapEffectKinds; ++id) {
    S_MAP_EFFECT_KIND& k = kinds[size_t(id)];
    k.usesSharedTextures = EffectListed(kSharedTextureIds, id) ? 1 : 0;
    k.transient = EffectListed(kPersistentIds, id) ? 0 : 1;
    k.battleFlag = EffectListed(kBattleFlagIds, id) ? 1 : 0;
    // Ids 1 and 2 have their own element counts, the listed ones have a single element and the
    // rest have 4.
    const uint32_t count = id == 1 ? 16 : id == 2 ? 2 : EffectListed(kOneElementIds, id) ? 1 : 4;
    const uint32_t priority = EffectListed(kClass0Ids, id)   ? 0
                              : EffectListed(kClass1Ids, id) ? 1
                                                             : 2;
    // The count sits from bit 16 and the class from bit 24. The low 16 bits stay 0 here and
    // receive the running element start in Initialize, so the count must stay below 256 or it
    // would spill into the class.
    k.packed = count << 16 | priority << 24;
  }
  return kinds;
}

constexpr EffectKindTable kEffectKindTable = BuildEffectKinds();
constexpr int32_t kLoadableKinds = [] {
  int32_t n = 0;
  for (int32_t id = 0; id < kMapEffectKinds; ++id) n += IsEffectNeverLoaded(id) ? 0 : 1;
  return n;
}();
// Stands in for any id outside the table, so lookups can return a reference without a null case.
// It has no elements and class 2.
constexpr S_MAP_EFFECT_KIND kNoEffectKind{0, 0, 1, 0, 2u << 24, -1};

// Checks the last id of the last range, the first id of a long range and the one id whose file is
// 0, so a slip in the ranges stops the build.
static_assert(kEffectKindTable[318].fileId == 321 && kEffectKindTable[194].fileId == 195 &&
              kEffectKindTable[115].fileId == 0);

constexpr obgl::S_ALLOCATION_TAG kEffectInstanceTag{43, 0};
constexpr uint32_t kEffectContextWord = 0x8001;
// Indexed by layer when the display lists are created, so the entries must stay in layer order.
constexpr std::array<uint32_t, kMapEffectLayers> kEffectListSizes = {2048, 1,   1,   512,
                                                                     512,  512, 256, 256};
constexpr uint32_t kEffectListBuckets = 128;
constexpr uint32_t kEffectListFrames = 2;
constexpr float kEffectMinDirection = 1.19209e-5f;
constexpr uint32_t kSeffHeaderBytes = 20;
constexpr uint32_t kSeffRecordBytes = 32;

const obgl::CDX9GraphicsDevice* EffectDevice() { return obgl::CDX9GraphicsDevice::GetDevice(); }

// Copied bytewise because a record inside a blob need not be aligned for a float; a pointer cast
// would also break the aliasing rules.
float ReadEffectFloat(const uint8_t* at) {
  float value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

int32_t ReadEffectInt(const uint8_t* at) {
  int32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Builds rotation, then scale, then translation. The position is written into row 3 last, so it is
// never scaled: scale 2 at x = 10 still places the effect at x = 10.
Matrix44 EffectTransform(const Vector4& position, const Vector4& direction, float scale) {
  Matrix44 m = IdentityMatrix44();
  const float length =
      std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  // A direction too short to normalise leaves the identity rotation in place, which also avoids
  // dividing by zero.
  if (length >= kEffectMinDirection) {
    const Vector4 unit{direction.x / length, direction.y / length, direction.z / length, 0.0f};
    LookAtBasis(&m, unit, {0.0f, 1.0f, 0.0f, 0.0f});
  }
  if (scale != 1.0f) {
    Matrix44 s{};
    MatrixScaling(&s, {scale, scale, scale, 1.0f});
    m = MatrixProduct(s, m);
  }
  m.m[3][0] = position.x;
  m.m[3][1] = position.y;
  m.m[3][2] = position.z;
  m.m[3][3] = 1.0f;
  return m;
}

}  // namespace

// Reads the constant table, where the element start is still 0. KindRecord gives the manager's own
// copy with the starts filled in.
const S_MAP_EFFECT_KIND& MapEffectKind(int32_t id) {
  return id >= 0 && id < kMapEffectKinds ? kEffectKindTable[size_t(id)] : kNoEffectKind;
}

int32_t GetEffectBattleFlag(int32_t id) {
  return id >= 0 && id < kMapEffectKinds ? kEffectKindTable[size_t(id)].battleFlag : 0;
}

// Start refuses these ids while the stage's effect option is 0. All seven placement ids are among
// them.
bool IsOptionalMapEffect(int32_t id) {
  return id == 23 || (id >= 25 && id <= 40) || (id >= 51 && id <= 57) || (id >= 59 && id <= 62) ||
         id == 64 || id == 65;
}

bool IsPlacementMapEffect(int32_t id) { return EffectListed(kPlacementIds, id); }

// ---- instances --------------------------------------------------------------------------

CMapEffect::~CMapEffect() { DropEffect(); }

// With a destroying delete the compiler does not run the destructor first, so it is called here by
// hand. The allocator pointer must be read before that, since it lives in the object being
// destroyed.
void CMapEffect::operator delete(CMapEffect* effect, std::destroying_delete_t) {
  obgl::IMemoryAllocator* allocator = effect->allocator_;
  effect->~CMapEffect();
  allocator->Free(effect);
}

// Puts the slot back into the state the Take functions look for: free id and autoFree_ set. It
// leaves effect_, pending_ and the reserved flag alone, so the effect object has to be dropped
// before the slot is reused.
void CMapEffect::MakeFree() {
  id_ = kFreeMapEffect;
  layer_ = 0;
  lod_ = 3;
  autoFree_ = 1;
  key_ = nullptr;
  callback_ = nullptr;
}

// Gives up the slot's effect object. Clearing the pointer makes a second call harmless and lets
// Start accept the slot again.
void CMapEffect::DropEffect() {
  if (effect_ == nullptr) return;
  effect_->StopEmitting();
  effect_->Release();
  effect_ = nullptr;
}

void CMapEffect::SetReserved(bool reserved) {
  flags_ = reserved ? flags_ | kMapEffectReserved : flags_ & ~kMapEffectReserved;
}

// An effect that already exists is only told to end; its slot is not freed here. Immediate kills
// it, otherwise it merely stops emitting, so what it has already emitted can run out.
void CMapEffect::Stop(CMapEffect* effect, bool immediate) {
  if (effect == nullptr) return;
  if (effect->effect_ != nullptr) {
    if (immediate)
      effect->effect_->Kill();
    else
      effect->effect_->StopEmitting();
  }
  // Reached by a request whose effect object was never created. The request is cancelled, and the
  // slot is freed if it is transient; a persistent slot keeps its id.
  if (effect->effect_ == nullptr && !effect->IsFree()) {
    effect->pending_ = 0;
    if (effect->AutoFree()) effect->MakeFree();
  }
}

// Drops the effect at once. A transient slot becomes free, while a persistent one keeps its id,
// key and transform unless force is set. pending_ is cleared either way, which is why StopAll
// saves it around this call.
void CMapEffect::Discard(bool force) {
  DropEffect();
  if (AutoFree() || force) MakeFree();
  pending_ = 0;
}

bool CMapEffect::IsFinished() const {
  if (IsFree()) return true;
  // Requested but not created yet: the effect still has its run ahead of it, so it does not count
  // as finished.
  if (effect_ == nullptr) return false;
  // While the registered flag is set the slot reports unfinished, whatever the effect object
  // itself says.
  if ((flags_ & kMapEffectRegistered) != 0) return false;
  return effect_->IsDone();
}

Vector4 CMapEffect::GetPosition() const {
  return {transform_.m[3][0], transform_.m[3][1], transform_.m[3][2], transform_.m[3][3]};
}

// The key must match the one given to Play. Slots are reused, so a caller holding an old pointer
// with a different key changes nothing.
void CMapEffect::SetTransform(const Matrix44& transform, const void* key) {
  if (key != key_) return;
  transform_ = transform;
  if (effect_ != nullptr) effect_->SetMatrix(transform_);
}

// Replaces only the translation, so the rotation and scale given at the start survive. The key
// rule is that of SetTransform.
void CMapEffect::SetPosition(const Vector4& position, const void* key) {
  if (key != key_) return;
  transform_.m[3][0] = position.x;
  transform_.m[3][1] = position.y;
  transform_.m[3][2] = position.z;
  if (effect_ != nullptr) effect_->SetMatrix(transform_);
}

// ---- the manager ------------------------------------------------------------------------

CMapEffectManager::CMapEffectManager() : kinds_(kEffectKindTable) {}

CMapEffectManager::~CMapEffectManager() { Release(); }

void CMapEffectManager::SetEffectDistances(float nearDistance, float farDistance) {
  nearEffectDistance_ = nearDistance;
  farEffectDistance_ = farDistance;
}

// A loader set in loadFile_ replaces the data files entirely: its failure is final and there is no
// second try through CDataFileLoader. Otherwise the bytes are copied into data, which stays
// untouched on failure.
bool CMapEffectManager::LoadFile(uint32_t fileId, std::vector<uint8_t>& data) const {
  if (loadFile_) return loadFile_(fileId, data);
  void* bytes = nullptr;
  uint32_t size = 0;
  if (!CDataFileLoader::IsReady() || !CDataFileLoader::LoadFile(fileId, &bytes, &size) ||
      bytes == nullptr)
    return false;
  const auto* begin = static_cast<const uint8_t*>(bytes);
  data.assign(begin, begin + size);
  return true;
}

// Leaves effectShader_ either usable or null. Early failures return before the member is assigned.
bool CMapEffectManager::BuildEffectShader() {
  std::vector<uint8_t> data;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr || !LoadFile(kMapEffectShaderFile, data) || data.empty()) return false;
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(data.data(), 0, uint32_t(data.size()))) return false;
  // Effect libraries of older versions load; the effect shader judges them by its own bound.
  obgl::CShaderFile* library = obgl::CShaderFile::Load(stream, &allocator_, &allocator_,
                                                       obgl::ShaderFileVersions::AnyDigits);
  stream.Close();
  if (library == nullptr) return false;
  obgl::S_SHADER_CREATE_ARGS args;
  args.device = device;
  args.allocator = &allocator_;
  args.createPrograms = true;
  args.stateManager = obgl::CShaderStateManager::Instance();
  obgl::CShader* shader = obgl::CreateStageEffectShader(library, args);
  // A shader without a usable technique or without passes could draw nothing, so it is released
  // and counted as a failure.
  if (shader != nullptr && (!shader->ChooseTechnique() || shader->GetPassCount() == 0)) {
    shader->Release();
    shader = nullptr;
  }
  effectShader_ = shader;
  return shader != nullptr;
}

// Only a missing arena ends the setup early and leaves initialized_ false. Any later failure is
// remembered and returned as E_FAIL at the end, yet the manager counts as initialized with
// whatever could be built, and a second call then returns 0 without work.
int32_t CMapEffectManager::Initialize() {
  if (initialized_) return 0;
  bool failed = false;

  // 1. The arena; nothing can be had without it.
  arena_.reset(new (std::nothrow) std::byte[kMapEffectArenaBytes]);
  if (!arena_ || !allocator_.Initialize(arena_.get(), kMapEffectArenaBytes, 4, 4, 16)) {
    arena_.reset();
    return gfx9::E_FAIL;
  }

  // 2. The effect camera.
  const obgl::CDX9GraphicsDevice* device = EffectDevice();
  // Both sizes are converted before dividing, so 1280 by 720 gives 1.78 and not 1. Without a
  // device, or with a height of 0, the aspect falls back to 1.
  const float aspect =
      device != nullptr && device->GetBackBufferHeight() > 0
          ? float(device->GetBackBufferWidth()) / float(device->GetBackBufferHeight())
          : 1.0f;
  camera_.Setup({0, 100, 100, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 0.08726647f, 1.0f, 10000.0f,
                aspect, 1.0f);

  // 3. The scene context with one light.
  sceneContext_ = obgl::CSceneContext::Create(kEffectContextWord, &allocator_);
  // The light is set only if the context has room for at least one directional light.
  if (sceneContext_ != nullptr && sceneContext_->GetCapacity(obgl::LightKind::Directional) >= 1) {
    const Vector4 light[2] = {{0, 1, 0, 0}, {0.5f, 0.5f, 0.5f, 1.0f}};
    sceneContext_->SetDirectionalLights(1, light);
  }

  // 4. The effect shader.
  if (!BuildEffectShader()) {
    failed = true;
    CProcessLog::Instance().Printf("map effects: effect shader %u not built\r\n",
                                   kMapEffectShaderFile);
  }

  // 5. The effect system, its display lists and two channels per layer.
  const obgl::S_EFFECT_SYSTEM_PARAMS params{obgl::kStageEffectWorkHeapBytes};
  obgl::CDX9GraphicsDevice* liveDevice = obgl::CDX9GraphicsDevice::GetDevice();
  system_ = liveDevice != nullptr ? obgl::CEffectSystem::Create(liveDevice, &params, &allocator_)
                                  : nullptr;
  if (system_ == nullptr) {
    failed = true;
  } else {
    // A layer's channels lie side by side at layer * 2 and layer * 2 + 1, so layer 3 owns channels
    // 6 and 7.
    for (int32_t layer = 0; layer < kMapEffectLayers; ++layer) {
      lists_[size_t(layer)] = system_->CreateDisplayList(
          kEffectListBuckets, kEffectListSizes[size_t(layer)], kEffectListFrames, &allocator_, 0);
      for (int32_t k = 0; k < 2; ++k)
        channels_[size_t(layer * 2 + k)] =
            system_->CreateChannel(obgl::kStageEffectChannelDesc, &allocator_);
    }
  }

  // 6. The shared textures and meshes.
  if (system_ != nullptr) {
    // Must run before the kinds are read, because prototypes are created with sharedTextures_. A
    // file that cannot be loaded is skipped without failing the setup, and its pointer stays null.
    for (const uint32_t fileId : {kMapEffectTextureFile, kMapEffectMeshFile}) {
      std::vector<uint8_t> data;
      if (!LoadFile(fileId, data)) continue;
      obgl::CByteArrayInputStream stream;
      stream.Open(data.data(), 0, uint32_t(data.size()));
      if (fileId == kMapEffectTextureFile)
        sharedTextures_ = system_->LoadTextureList(stream);
      else
        meshes_ = system_->LoadMeshContainer(stream, &allocator_);
    }
    for (obgl::CDX9EffectDisplayList* list : lists_)
      if (list != nullptr) list->SetMeshes(meshes_);
  }

  // 7. The kinds: each read into its prototype.
  uint32_t running = 0;
  int32_t loaded = 0;
  for (int32_t id = 0; id < kMapEffectKinds; ++id) {
    S_MAP_EFFECT_KIND& kind = kinds_[size_t(id)];
    // Writes where this kind's elements start into the low 16 bits and keeps count and class. With
    // counts 4, 16 and 2 for ids 0, 1 and 2, the starts are 0, 4 and 20, and id 3 starts at 22.
    kind.packed = (kind.packed & 0xFFFF0000u) | (running & 0xFFFFu);
    running += kind.ElementCount();
    // Skipped only after the elements were counted, so the starts do not depend on which kinds
    // load.
    if (IsEffectNeverLoaded(id) || system_ == nullptr) continue;
    std::vector<uint8_t> data;
    obgl::CByteArrayInputStream stream;
    if (LoadFile(uint32_t(kind.fileId), data) && !data.empty() &&
        stream.Open(data.data(), 0, uint32_t(data.size()))) {
      prototypes_[size_t(id)] = system_->CreateEffectObject(
          stream, kind.usesSharedTextures != 0 ? sharedTextures_ : nullptr, &allocator_);
    }
    // A kind that does not load never starts; the others still do.
    if (prototypes_[size_t(id)] == nullptr) {
      CProcessLog::Instance().Printf("map effects: kind %d (file %d) not loaded\r\n", id,
                                     kind.fileId);
    } else {
      ++loaded;
      // Once one loaded kind uses the scene depth state set, the flag stays set until Release.
      readsSceneDepth_ = readsSceneDepth_ ||
                         prototypes_[size_t(id)]->UsesStateSet(obgl::EffectStateSetId::SceneDepth);
    }
  }
  CProcessLog::Instance().Printf("map effects: %d of %d effect kinds loaded\r\n", loaded,
                                 kLoadableKinds);

  // 8. The pools.
  for (CMapEffect*& slot : persistent_) {
    void* memory = allocator_.Allocate(sizeof(CMapEffect), kEffectInstanceTag);
    slot = memory != nullptr ? new (memory) CMapEffect(&allocator_) : nullptr;
    if (slot == nullptr) failed = true;
  }
  for (CMapEffect*& slot : transient_) {
    void* memory = allocator_.Allocate(sizeof(CMapEffect), kEffectInstanceTag);
    slot = memory != nullptr ? new (memory) CMapEffect(&allocator_) : nullptr;
    if (slot == nullptr) failed = true;
  }
  transientRing_ = persistentRing_ = 0;

  // 9.
  initialized_ = true;
  return failed ? gfx9::E_FAIL : 0;
}

// Tests the arena and not initialized_, so it also cleans up after a partly failed Initialize. A
// second call does nothing, and Initialize can run again afterwards.
void CMapEffectManager::Release() {
  if (arena_ == nullptr) return;
  // The stage's shaders may be gone by now; the next draw begins its own again.
  currentShader_ = nullptr;
  // Instances go first because their destructors release effect objects that belong to the system
  // released below.
  for (auto* pool : {persistent_.data(), transient_.data()}) {
    const size_t count = pool == persistent_.data() ? persistent_.size() : transient_.size();
    for (size_t i = 0; i < count; ++i) {
      delete pool[i];
      pool[i] = nullptr;
    }
  }
  if (system_ != nullptr) {
    // The workers finish what they were given before anything they touch goes.
    for (obgl::CEffectChannel*& channel : channels_) {
      if (channel != nullptr) channel->Release();
      channel = nullptr;
    }
    for (obgl::CEffectObject*& prototype : prototypes_) {
      if (prototype != nullptr) prototype->Release();
      prototype = nullptr;
    }
    for (auto*& list : lists_) {
      if (list != nullptr) list->Release();
      list = nullptr;
    }
    if (sharedTextures_ != nullptr) sharedTextures_->Release();
    if (meshes_ != nullptr) meshes_->Release();
    system_->Release();
  }
  sharedTextures_ = nullptr;
  meshes_ = nullptr;
  system_ = nullptr;
  if (effectShader_ != nullptr) effectShader_->Release();
  effectShader_ = nullptr;
  if (sceneContext_ != nullptr) sceneContext_->Destroy();
  sceneContext_ = nullptr;
  // Drops the element starts written by Initialize and returns to the constant table.
  kinds_ = kEffectKindTable;
  layerShown_ = {};
  playedSinceDrawn_ = false;
  readsSceneDepth_ = false;
  // Everything above got its memory through the allocator working in this block, so it may only be
  // freed once all of that is gone.
  arena_.reset();
  initialized_ = false;
}

bool CMapEffectManager::IsKindLoaded(int32_t id) const {
  return id >= 0 && id < kMapEffectKinds && prototypes_[size_t(id)] != nullptr;
}

int32_t CMapEffectManager::LoadedKinds() const {
  int32_t count = 0;
  for (const obgl::CEffectObject* prototype : prototypes_) count += prototype != nullptr ? 1 : 0;
  return count;
}

const S_MAP_EFFECT_KIND& CMapEffectManager::KindRecord(int32_t id) const {
  return id >= 0 && id < kMapEffectKinds ? kinds_[size_t(id)] : kNoEffectKind;
}

// ---- playing ----------------------------------------------------------------------------

CMapEffect* CMapEffectManager::TakeTransient(int32_t id) {
  if (transient_[0] == nullptr) return nullptr;
  const uint32_t wanted = kinds_[size_t(id)].PriorityClass();
  CMapEffect* chosen = nullptr;
  CMapEffect* candidate = nullptr;
  for (int32_t n = 0; n < kTransientMapEffects; ++n) {
    // The ring position can equal the pool size, so the modulo is what keeps the index in range.
    CMapEffect* instance = transient_[size_t((transientRing_ + n) % kTransientMapEffects)];
    // A reserved slot is neither handed out nor displaced, even when it is free.
    if (instance->IsReserved()) continue;
    if (instance->IsFree() && instance->AutoFree()) {
      chosen = instance;
      break;
    }
    // A higher class number means less important. Each match replaces the one before, so the
    // victim is the last match in ring order.
    if (!instance->IsFree() && KindRecord(instance->id_).PriorityClass() >= wanted)
      candidate = instance;
  }
  if (chosen == nullptr && candidate != nullptr) {
    // Discard drops the old effect object, without which Start would refuse the slot.
    candidate->Discard(false);
    chosen = candidate;
  }
  if (chosen != nullptr)
    transientRing_ = transientRing_ >= kTransientMapEffects ? 0 : transientRing_ + 1;
  return chosen;
}

// Unlike the transient pool, nothing is displaced here: when no slot is free, the request fails.
CMapEffect* CMapEffectManager::TakePersistent() {
  if (persistent_[0] == nullptr) return nullptr;
  for (int32_t n = 0; n < kPersistentMapEffects; ++n) {
    CMapEffect* instance = persistent_[size_t((persistentRing_ + n) % kPersistentMapEffects)];
    if (!instance->IsReserved() && instance->IsFree() && instance->AutoFree()) {
      persistentRing_ = persistentRing_ >= kPersistentMapEffects ? 0 : persistentRing_ + 1;
      return instance;
    }
  }
  return nullptr;
}

// Fills the slot and marks it pending without creating the effect object. Both refusals come
// before the first write, so a refused slot keeps its fields.
bool CMapEffectManager::Start(CMapEffect* instance, int32_t id, const Matrix44& transform,
                              const void* key, int32_t layer, bool transientPool) {
  if (StageRenderOptions().effect == 0 && IsOptionalMapEffect(id)) return false;
  if (instance->effect_ != nullptr) return false;
  instance->layer_ = layer;
  // A persistent slot gets 0, so Stop and an unforced Discard do not hand it back to the pool.
  instance->autoFree_ = transientPool ? 1 : 0;
  instance->id_ = id;
  instance->lod_ = 3;
  instance->pending_ = 1;
  instance->key_ = key;
  instance->transform_ = transform;
  instance->attachment_ = nullptr;
  instance->callback_ = nullptr;
  instance->unshownFrames_ = 0;
  // Lets HasStartingEffects answer true even before the new effect object exists.
  playedSinceDrawn_ = true;
  return true;
}

// Null does not only mean failure: an effect started without a key also returns null, because it
// is not meant to be steered later. Callers that need to know whether it started must pass a key.
CMapEffect* CMapEffectManager::Play(std::int32_t id, const Matrix44& transform, const void* key,
                                    std::int32_t layer) {
  if (id < 0 || id >= kMapEffectKinds) return nullptr;
  const bool transientPool = kinds_[size_t(id)].transient != 0;
  CMapEffect* instance = transientPool ? TakeTransient(id) : TakePersistent();
  if (instance == nullptr || !Start(instance, id, transform, key, layer, transientPool))
    return nullptr;
  return key != nullptr ? instance : nullptr;
}

CMapEffect* CMapEffectManager::PlayAt(int32_t id, const Vector4& position, const void* key,
                                      int32_t layer) {
  return Play(id, EffectTransform(position, {0, 0, 1, 0}, 1.0f), key, layer);
}

CMapEffect* CMapEffectManager::PlayOriented(int32_t id, const Vector4& position,
                                            const Vector4& direction, const void* key,
                                            int32_t layer) {
  return Play(id, EffectTransform(position, direction, 1.0f), key, layer);
}

CMapEffect* CMapEffectManager::PlayScaledOriented(int32_t id, const Vector4& position,
                                                  const Vector4& direction, float scale,
                                                  const void* key, int32_t layer) {
  return Play(id, EffectTransform(position, direction, scale), key, layer);
}

CMapEffect* CMapEffectManager::PlayScaled(int32_t id, const Vector4& position, float scale,
                                          const void* key, int32_t layer) {
  return PlayScaledOriented(id, position, {0, 0, 1, 0}, scale, key, layer);
}

// Searches only the pool this kind plays from. Emission ends, but effects already visible may fade
// out.
void CMapEffectManager::StopAllOfKind(int32_t id) {
  if (id < 0 || id >= kMapEffectKinds) return;
  const bool transientPool = kinds_[size_t(id)].transient != 0;
  auto stop = [id](CMapEffect* instance) {
    if (instance != nullptr && instance->id_ == id && !instance->IsFinished())
      CMapEffect::Stop(instance, false);
  };
  if (transientPool)
    for (CMapEffect* instance : transient_) stop(instance);
  else
    for (CMapEffect* instance : persistent_) stop(instance);
}

void CMapEffectManager::StopAll() {
  if (system_ != nullptr)
    for (obgl::CDX9EffectDisplayList* list : lists_) ClearDisplayList(system_, list);
  for (CMapEffect* instance : transient_)
    if (instance != nullptr) instance->Discard(false);
  for (CMapEffect* instance : persistent_) {
    if (instance == nullptr) continue;
    // Persistent instances stay requested: the update creates their effect again.
    const int32_t pending = instance->pending_;
    instance->Discard(false);
    // Restored only for slots that kept their id; an idle slot was made free by Discard and must
    // not look requested.
    if (!instance->IsFree()) instance->pending_ = pending;
  }
}

// With a capacity of 1000, 249 used is below a quarter and 250 is not. Without an effect system
// the answer is false.
bool CMapEffectManager::IsBelowQuarterLoad() const {
  return system_ != nullptr && system_->WorkHeapUsed() < system_->WorkHeapCapacity() / 4;
}

bool CMapEffectManager::IsNearlyFull() const {
  if (system_ == nullptr) return false;
  const uint32_t capacity = system_->WorkHeapCapacity();
  // Clamped because the subtraction below is unsigned and would wrap to a huge free amount. With a
  // capacity of 1000, 751 used counts as nearly full and 750 does not.
  const uint32_t used = std::min(system_->WorkHeapUsed(), capacity);
  return capacity - used < capacity / 4;
}

bool CMapEffectManager::HasPlayingEffects() const {
  return system_ != nullptr && active_ &&
         std::any_of(layerShown_.begin(), layerShown_.end(), std::identity{});
}

bool CMapEffectManager::HasStartingEffects() const {
  if (system_ == nullptr || !active_) return false;
  if (playedSinceDrawn_) return true;
  // An effect that started in view and whose first particles are still to be born may show
  // at its next step; one whose particles live but show nothing there (all hidden), or that
  // bore none over its start, is taken as drawing nothing.
  const auto starts = [](const CMapEffect* instance) {
    if (instance == nullptr || instance->pending_ == 0 || instance->effect_ == nullptr ||
        instance->unshownFrames_ >= kMapEffectStartFrames || instance->effect_->IsDone())
      return false;
    int32_t live = 0;
    const obgl::CEffectObject& effect = *instance->effect_;
    // One live particle settles the answer, so the loop ends at the first container that reports
    // any.
    for (uint32_t c = 0; c < effect.ContainerCount() && live == 0; ++c)
      effect.Container(c).CountParticles(&live, nullptr);
    return live == 0;
  };
  return std::any_of(persistent_.begin(), persistent_.end(), starts) ||
         std::any_of(transient_.begin(), transient_.end(), starts);
}

// Reads a 20-byte header with the count at offset 16, then 32-byte records: kind at 0, position
// from 4, direction from 16. Returns 1 when every record started, also when there are none. It
// stops with 0 at the first that did not, and earlier placements keep playing.
int32_t CMapEffectManager::PlaceFromBlob(const uint8_t* blob, size_t size) {
  if (blob == nullptr || size < kSeffHeaderBytes || std::memcmp(blob, "SEFF", 4) != 0) return 0;
  int32_t count = ReadEffectInt(blob + 16);
  if (count < 0) count = 0;
  // The count is bounded by the records the blob really holds as well as by the pool.
  const size_t present = (size - kSeffHeaderBytes) / kSeffRecordBytes;
  // A blob of 100 bytes holds (100 - 20) / 32 = 2 whole records, so a header claiming 5 is cut to
  // 2 and no read passes the end.
  if (size_t(count) > present) count = int32_t(present);
  if (count > kMaxEffectPlacements) count = kMaxEffectPlacements;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* record = blob + kSeffHeaderBytes + size_t(i) * kSeffRecordBytes;
    const int32_t kind = ReadEffectInt(record);
    const int32_t id = kind >= 0 && kind <= 6 ? kPlacementIds[size_t(kind)] : kFreeMapEffect;
    const Vector4 position{ReadEffectFloat(record + 4), ReadEffectFloat(record + 8),
                           ReadEffectFloat(record + 12), 1.0f};
    const Vector4 direction{ReadEffectFloat(record + 16), ReadEffectFloat(record + 20),
                            ReadEffectFloat(record + 24), 0.0f};
    // The manager passes itself as key, since Play returns null without one and success could not
    // be told from failure. While the effect option is 0, Start refuses all placement ids, so the
    // first record ends the call.
    if (PlayOriented(id, position, direction, this, 0) == nullptr) return 0;
  }
  return 1;
}

// Restarts the placed effects in their slots, keeping id, key and transform. Slots whose effect
// object does not exist yet are skipped, as there is nothing to rewind.
void CMapEffectManager::ResetAmbientEffects() {
  for (CMapEffect* instance : persistent_) {
    if (instance == nullptr || instance->effect_ == nullptr || !IsPlacementMapEffect(instance->id_))
      continue;
    instance->effect_->StopEmitting();
    instance->effect_->Rearm();
    instance->effect_->Rewind();
  }
}

// ---- the map effect player --------------------------------------------------------------

bool CMapEffectManager::Owns(const CMapEffect* effect) const {
  if (effect == nullptr) return false;
  // Compares addresses only and never reads through the pointer, so a stale or foreign pointer can
  // be tested. A match proves the slot belongs to a pool, not that it still plays the caller's
  // effect.
  for (const CMapEffect* instance : transient_)
    if (instance == effect) return true;
  for (const CMapEffect* instance : persistent_)
    if (instance == effect) return true;
  return false;
}

bool CMapEffectManager::Knows(const CMapEffect* effect) {
  return Owns(effect) && !effect->IsFree();
}

bool CMapEffectManager::IsPlaying(const CMapEffect* effect) {
  return Knows(effect) && !effect->IsFinished();
}

// A pointer from outside the pools counts as finished, so a caller waiting for the end does not
// wait forever.
bool CMapEffectManager::IsFinished(const CMapEffect* effect) {
  return !Owns(effect) || effect->IsFinished();
}

bool CMapEffectManager::HasOwner(const CMapEffect* effect) {
  return Knows(effect) && effect->attachment_ != nullptr;
}

bool CMapEffectManager::IsHeld(const CMapEffect* effect) {
  return Owns(effect) && effect->IsReserved();
}

void CMapEffectManager::SetHeld(CMapEffect* effect, bool held) {
  if (Owns(effect)) effect->SetReserved(held);
}

// Kills the effect at once, where ReleaseThroughOwner only stops its emission.
void CMapEffectManager::Stop(CMapEffect* effect) {
  if (Owns(effect)) CMapEffect::Stop(effect, true);
}

void CMapEffectManager::ReleaseThroughOwner(CMapEffect* effect) {
  if (!Owns(effect)) return;
  effect->attachment_ = nullptr;
  CMapEffect::Stop(effect, false);
}

void CMapEffectManager::SetTransform(CMapEffect* effect, const Matrix44& transform) {
  // Passes the slot's own key, so the key check holds for any owned effect; ownership takes its
  // place here.
  if (Owns(effect)) effect->SetTransform(transform, effect->GetKey());
}

// The map's y becomes the world's z, and the height comes from the stage surface, or is 0 without
// a stage. Point (128, 64) gives x = 10 and z = 5.
Vector4 CMapEffectManager::MapPointToWorld(battle_math::IntVec point) {
  // 64 map units make 5 world units.
  const float x = float(point.x) * (5.0f / 64.0f);
  const float z = float(point.y) * (5.0f / 64.0f);
  CStageRoot* root = GetStageRoot();
  const float y = root != nullptr ? root->Render().GetSurfaceHeightAt(x, z) : 0.0f;
  return {x, y, z, 1.0f};
}
