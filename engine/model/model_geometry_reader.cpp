// The geometry chunk: body header, the nine sections, and the mesh-group finalisation that
// runs after the last chunk.
#include <algorithm>
#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "engine/model/model_name_registry.h"
#include "engine/model/model_reader.h"

namespace obgl {

namespace {

// Filled directly from the stream, so the order and size of the fields are the format: two words,
// six floats and the section count make 36 bytes.
struct GeometryBodyHeader {
  uint32_t word0;
  uint32_t word4;
  float pointA[3];
  float pointB[3];
  uint32_t sectionCount;
};
static_assert(sizeof(GeometryBodyHeader) == 36);

struct SectionHeader {
  uint16_t type;
  uint16_t unused;
  uint32_t size;  // counting these 8 bytes
};

struct MaterialHeader {
  uint32_t unused;
  uint32_t textureCount;
  uint32_t usedCount;
  uint32_t sphereMapStage;
};

struct ShaderParamHeader {
  uint32_t entrySize;  // header, name and value
  uint32_t nameLength;
  uint16_t kind;
  uint16_t lookupCode;
  uint16_t valueType;
  uint16_t elementCount;
};

// Value types 4 (four floats) and 7 (4x4 matrix) sit 16-byte aligned at the value region's
// upper end.
bool IsAlignedValueType(uint16_t type) { return type == 4 || type == 7; }
// A parameter of this name is always applied with the instance's override values.
constexpr char kOverrideParamName[] = "fBW";
constexpr uint16_t kOverrideParamKind = 2;

struct SubmeshHeader {
  uint32_t flags, layout, boneMap, colourBlock, influences, paramSet, material, indexBuffer,
      rangeCount;
};

// Before 0042 the stream holds only the first five words, 20 bytes; the four id words bring it to
// 36.
struct MeshGroupHeader {
  uint32_t skeleton;
  uint32_t kindWord;  // bit 31 a flag; 0 primary, 1 secondary
  uint32_t unused;
  uint32_t entryCountA;
  uint32_t entryCountB;
  uint32_t firstPlainId, plainIdCount, firstMarkedId, markedIdCount;  // from 0042
};
constexpr uint32_t kGroupFlagBit = 0x8000'0000u;
constexpr uint32_t kPrimaryGroup = 0;
constexpr uint32_t kSecondaryGroup = 1;

struct MeshEntryHeader {
  char name[16];
  uint16_t kind;
  uint8_t value0;
  uint8_t value1;
  uint16_t clothReference;
  uint16_t unused;
  uint32_t submeshCount;
};
static_assert(sizeof(MeshEntryHeader) == 28);
// Entries of this kind take no palette from 0042 on.
constexpr uint16_t kEntryWithoutPalette = 3;

}  // namespace

bool ModelReader::ReadGeometry(const ChunkHeader& chunk) {
  GeometryBodyHeader body;
  if (!Read(&body, sizeof body)) return false;
  // Set before the sections, because their readers choose header sizes and the handling of older
  // data by it.
  geometryVersion_ = chunk.version;
  model_->SetBounds(body.pointA, body.pointB);
  for (uint32_t i = 0; i < body.sectionCount; ++i) {
    SectionHeader section;
    if (!Read(&section, sizeof section) || !ReadSection(section.type, section.size)) return false;
  }
  return true;
}

// Types 1 to 9 select kSections[type - 1]. The size serves only to step over other types: 20 skips
// the 12 bytes after the header, and less than 8 is refused because the subtraction would wrap. A
// known section ends where its reader stops.
bool ModelReader::ReadSection(uint32_t type, uint32_t size) {
  using SectionReader = bool (ModelReader::*)();
  static constexpr SectionReader kSections[] = {
      &ModelReader::ReadColourBlocks,  &ModelReader::ReadMaterials,
      &ModelReader::ReadShaderParams,  &ModelReader::ReadVertexBuffers,
      &ModelReader::ReadVertexLayouts, &ModelReader::ReadBoneMaps,
      &ModelReader::ReadIndexBuffers,  &ModelReader::ReadSubmeshes,
      &ModelReader::ReadMeshGroups};
  if (type < 1 || type > std::size(kSections))
    return size >= sizeof(SectionHeader) && Skip(size - sizeof(SectionHeader));
  // A second section of a kind would replace a table whose device objects it holds.
  if (sectionsSeen_ & (1u << type)) return false;
  sectionsSeen_ |= 1u << type;
  return (this->*kSections[type - 1])();
}

// The second head word is read to keep the stream position and is not used. The byte size is
// worked out in 64 bits, so a large count cannot wrap to a small one.
bool ModelReader::ReadColourBlocks() {
  uint32_t head[2];
  if (!Read(head, sizeof head)) return false;
  auto* table = Bottom<ModelColourBlockTable>(1);
  ModelColourBlock* blocks = Top<ModelColourBlock>(head[0]);
  if (!table || !blocks || !Read(blocks, uint64_t{head[0]} * sizeof(ModelColourBlock)))
    return false;
  *table = ModelColourBlockTable{head[0], blocks};
  model_->SetColourBlocks(table);
  return true;
}

bool ModelReader::ReadMaterials() {
  uint32_t n = 0;
  if (!ReadU32(n)) return false;
  auto* table = Bottom<ModelMaterialTable>(1);
  auto* materials = Bottom<ModelMaterial>(n);
  if (!table || !materials) return false;
  for (uint32_t i = 0; i < n; ++i) {
    MaterialHeader header;
    // The texture count is tested before the entries are read, because m.textures has a fixed
    // length.
    if (!Read(&header, sizeof header) || header.textureCount > kMaxMaterialTextures) return false;
    ModelMaterial& m = materials[i];
    m.textureCount = static_cast<uint16_t>(header.textureCount);
    m.usedCount = static_cast<uint16_t>(header.usedCount);
    // The 32-bit word is narrowed to a signed 16-bit one: 0xFFFFFFFF is stored as -1.
    m.sphereMapStage = static_cast<int16_t>(header.sphereMapStage);
    if (!Read(m.textures, uint64_t{header.textureCount} * sizeof(ModelTextureEntry))) return false;
  }
  *table = ModelMaterialTable{n, materials};
  model_->SetMaterials(table);
  return true;
}

// Values go into a region at the upper end of the free room. Inside it, values that need 16-byte
// alignment fill downwards from valueHigh_ and the others upwards from valueLow_, so the gaps left
// by alignment stay on the upper side.
bool ModelReader::ReadShaderParams() {
  // The value region: the top bytes the counts set aside for every parameter value.
  const uint64_t region = (uint64_t{counts_[9]} + 15) & ~uint64_t{15};
  // The region size is rounded up to a multiple of 16, so 50 becomes 64, and is tested before top_
  // - region is formed.
  if (region > static_cast<uint64_t>(top_ - bottom_)) return false;
  valueHigh_ = top_;
  valueLow_ = top_ - region;
  uint32_t n = 0;
  if (!ReadU32(n)) return false;
  auto* table = Bottom<ModelShaderParamTable>(1);
  auto* sets = Bottom<ModelShaderParamSet>(n);
  if (!table || !sets) return false;
  *table = ModelShaderParamTable{n, sets};
  for (uint32_t s = 0; s < n; ++s) {
    uint32_t m = 0;
    if (!ReadU32(m)) return false;
    auto* params = Bottom<ModelShaderParam>(m);
    if (!params) return false;
    sets[s] = ModelShaderParamSet{m, params};
    for (uint32_t i = 0; i < m; ++i) {
      ShaderParamHeader h;
      if (!Read(&h, sizeof h)) return false;
      const uint64_t valueBytes = int64_t{h.entrySize} - int64_t{sizeof h} - h.nameLength;
      // The header is 16 bytes, so entrySize 40 with an 8-byte name leaves 16 bytes of value. With
      // entrySize 20 the subtraction above would give a huge unsigned number; this test refuses it
      // before valueBytes is used.
      if (uint64_t{h.entrySize} < sizeof h + uint64_t{h.nameLength}) return false;
      ModelShaderParam& p = params[i];
      p = ModelShaderParam{static_cast<uint32_t>(valueBytes),
                           h.nameLength,
                           h.kind,
                           h.lookupCode,
                           h.valueType,
                           h.elementCount,
                           nullptr,
                           nullptr};
      if (h.nameLength > 0) {
        // One byte more than the stored name, for the terminator that strcmp needs.
        auto* name = static_cast<char*>(TakeBottom(uint64_t{h.nameLength} + 1));
        if (!name || !Read(name, h.nameLength)) return false;
        name[h.nameLength] = '\0';
        p.name = name;
        if (std::strcmp(name, kOverrideParamName) == 0) p.kind = kOverrideParamKind;
      }
      if (valueBytes == 0) continue;
      uint8_t* value = nullptr;
      if (IsAlignedValueType(h.valueType)) {
        const uint64_t room = static_cast<uint64_t>(valueHigh_ - valueLow_);
        // Both tests are needed. This one keeps the subtraction inside the region; the one after
        // it catches the rounding, which moves the start further down: an upper end of 0x1000 and
        // 20 bytes give 0xFEC, then 0xFE0.
        if (valueBytes > room) return false;
        value = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(valueHigh_ - valueBytes) &
                                           ~uintptr_t{15});
        if (value < valueLow_) return false;
        valueHigh_ = value;
      } else {
        // These values are packed end to end without padding: after one of 12 bytes the next
        // starts 12 bytes on.
        if (valueBytes > static_cast<uint64_t>(valueHigh_ - valueLow_)) return false;
        value = valueLow_;
        valueLow_ += valueBytes;
      }
      if (!Read(value, valueBytes)) return false;
      p.value = value;
    }
  }
  top_ -= region;
  model_->SetShaderParams(table);
  return true;
}

bool ModelReader::ReadVertexBuffers() {
  uint32_t n = 0;
  if (!ReadU32(n)) return false;
  auto* table = Bottom<S_MODEL_VERTEX_STREAM_TABLE>(1);
  auto* entries = Bottom<S_MODEL_VERTEX_STREAM_ENTRY>(n);
  if (!table || !entries) return false;
  // The count grows with each buffer made, so the destructor releases exactly those.
  *table = S_MODEL_VERTEX_STREAM_TABLE{0, entries};
  // Attached before the loop, so the model can release a partly filled table. The table owns the
  // references the streams are created with; passing the filled table to SetVertexBuffers instead
  // would add a second one to each stream.
  model_->vertexBuffers_ = table;
  const uint32_t headerBytes = geometryVersion_ > kGeometry0040 ? 16 : 12;
  for (uint32_t i = 0; i < n; ++i) {
    S_MODEL_VERTEX_STREAM_HEADER header;
    uint32_t consumed = 0;
    if (!Read(&header, headerBytes)) return false;
    const bool made = callback_.CreateVertexStream(entries[i], consumed, header, stream_, device_);
    // Counted before `made` is tested, so a stream stored by a callback that then reports failure
    // is still released. The count ends one past the last entry that has a stream.
    if (entries[i].stream) table->count = i + 1;
    if (!made) return false;
  }
  return true;
}

bool ModelReader::ReadVertexLayouts() {
  if (!device_) return false;
  uint32_t n = 0;
  if (!ReadU32(n)) return false;
  auto* table = Bottom<VertexLayoutTable>(1);
  auto* layouts = Bottom<VertexLayout>(n);
  if (!table || !layouts) return false;
  *table = VertexLayoutTable{0, layouts};
  model_->layouts_ = table;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t k = 0;
    if (!ReadU32(k)) return false;
    auto* buffers = Bottom<uint32_t>(k);
    uint32_t e = 0;
    // The element count is tested before the elements are read, since they go into an array of
    // kMaxVertexElements.
    if (!buffers || !Read(buffers, uint64_t{k} * 4) || !ReadU32(e) || e > kMaxVertexElements)
      return false;
    S_VERTEX_ELEMENT elements[kMaxVertexElements];
    if (!Read(elements, uint64_t{e} * sizeof(S_VERTEX_ELEMENT))) return false;
    CDX9VertexDeclaration* declaration = device_->GetVertexDeclaration(elements, e);
    if (!declaration) return false;
    // The table takes over the declaration's reference, and the count includes the layout only
    // once it is filled. Buffer numbers are left to CheckMeshReferences, because the vertex buffer
    // section may come later.
    layouts[i] = VertexLayout{declaration, k, buffers};
    table->count = i + 1;
  }
  return true;
}

bool ModelReader::ReadBoneMaps() {
  uint32_t n = 0;
  if (!ReadU32(n)) return false;
  auto* table = Bottom<BoneMapTable>(1);
  auto* maps = Bottom<BoneMap>(n);
  if (!table || !maps) return false;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t m = 0;
    if (!ReadU32(m)) return false;
    auto* entries = Bottom<BoneMapEntry>(m);
    if (!entries || !Read(entries, uint64_t{m} * sizeof(BoneMapEntry))) return false;
    maps[i] = BoneMap{m, entries};
  }
  *table = BoneMapTable{n, maps};
  // Handed over once the last map is complete, so a failed read leaves the model's earlier bone
  // map table in place.
  model_->SetBoneMaps(table);
  return true;
}

bool ModelReader::ReadIndexBuffers() {
  uint32_t n = 0;
  if (!ReadU32(n)) return false;
  auto* table = Bottom<S_MODEL_INDEX_STREAM_TABLE>(1);
  auto* entries = Bottom<S_MODEL_INDEX_STREAM_ENTRY>(n);
  if (!table || !entries) return false;
  *table = S_MODEL_INDEX_STREAM_TABLE{0, entries};
  model_->indexBuffers_ = table;
  const uint32_t headerBytes = geometryVersion_ > kGeometry0040 ? 12 : 8;
  for (uint32_t i = 0; i < n; ++i) {
    S_MODEL_INDEX_STREAM_HEADER header;
    // Preset because the 8-byte header of 0040 and earlier does not fill the whole structure.
    header.usage = 0;
    uint32_t consumed = 0;
    if (!Read(&header, headerBytes)) return false;
    const bool made = callback_.CreateIndexStream(entries[i], consumed, header, stream_, device_);
    if (entries[i].stream) table->count = i + 1;
    if (!made) return false;
    // Index data is padded to a multiple of 4: 10 bytes consumed are followed by 2 to skip, 12 by
    // none.
    if (consumed % 4 != 0 && !Skip(4 - consumed % 4)) return false;
  }
  return true;
}

bool ModelReader::ReadSubmeshes() {
  uint32_t n = 0;
  if (!ReadU32(n)) return false;
  auto* table = Bottom<SubmeshTable>(1);
  auto* submeshes = Bottom<Submesh>(n);
  if (!table || !submeshes) return false;
  for (uint32_t i = 0; i < n; ++i) {
    SubmeshHeader h;
    if (!Read(&h, sizeof h)) return false;
    auto* ranges = Bottom<DrawRange>(h.rangeCount);
    if (!ranges || !Read(ranges, uint64_t{h.rangeCount} * sizeof(DrawRange))) return false;
    // The numbers are stored as read, because the tables they refer to may come in later sections.
    // CheckMeshReferences has to pass before they are used as indexes.
    submeshes[i] = Submesh{h.flags,    h.layout,   h.boneMap,     h.colourBlock, h.influences,
                           h.paramSet, h.material, h.indexBuffer, h.rangeCount,  ranges};
  }
  *table = SubmeshTable{n, submeshes};
  model_->SetSubmeshes(table);
  return true;
}

// Skeleton data is copied from skeletons_ here, so the skeletons must have been read earlier.
// Palette totals and offsets are left to FinalizeMeshGroups, which needs the submeshes and bone
// maps too.
bool ModelReader::ReadMeshGroups() {
  uint32_t n = 0;
  if (!ReadU32(n)) return false;
  auto* table = Bottom<MeshGroupTable>(1);
  auto* groups = Bottom<MeshGroup>(n);
  if (!table || !groups) return false;
  *table = MeshGroupTable{n, 0, 0, nullptr, nullptr, groups};
  const uint32_t headerBytes = geometryVersion_ >= kGeometry0042 ? 36 : 20;
  uint32_t previousKind = UINT32_MAX;
  for (uint32_t g = 0; g < n; ++g) {
    // Zeroed because before 0042 the four id words are not read; FinalizeMeshGroups then works
    // them out from the bone maps.
    MeshGroupHeader h{};
    if (!Read(&h, headerBytes) || h.skeleton >= kMaxSkeletons) return false;
    const uint32_t kind = h.kindWord & ~kGroupFlagBit;
    if (kind != kPrimaryGroup && kind != kSecondaryGroup) return false;
    // References into the table let one path serve both kinds. The order primary, primary,
    // secondary passes; primary, secondary, primary fails at the third group, because
    // table->primary is already set.
    MeshGroup*& first = kind == kPrimaryGroup ? table->primary : table->secondary;
    uint32_t& count = kind == kPrimaryGroup ? table->primaryCount : table->secondaryCount;
    if (kind != previousKind) {
      // Each kind forms one run: a second run would break the groups' numbering.
      if (first) return false;
      first = &groups[g];
      previousKind = kind;
    }
    ++count;
    // Added in 64 bits, so two large counts cannot wrap to a small allocation.
    const uint64_t entryCount = uint64_t{h.entryCountA} + h.entryCountB;
    auto* entries = Bottom<MeshEntry>(entryCount);
    if (!entries) return false;
    groups[g] = MeshGroup{skeletons_[h.skeleton].header,
                          skeletons_[h.skeleton].bones,
                          (h.kindWord & kGroupFlagBit) ? 1u : 0u,
                          h.entryCountA,
                          h.entryCountB,
                          0,
                          h.firstPlainId,
                          h.plainIdCount,
                          h.firstMarkedId,
                          h.markedIdCount,
                          entries};
    for (uint64_t e = 0; e < entryCount; ++e) {
      MeshEntryHeader eh;
      if (!Read(&eh, sizeof eh)) return false;
      // The name field is 16 bytes; the hash reads no further.
      char name[sizeof eh.name + 1] = {};
      // The last of the 17 bytes stays 0, so a name that fills all 16 is still terminated when it
      // is registered.
      std::memcpy(name, eh.name, sizeof eh.name);
      auto* indices = Bottom<uint32_t>(eh.submeshCount);
      if (!indices || !Read(indices, uint64_t{eh.submeshCount} * 4)) return false;
      MeshEntry& entry = entries[e];
      entry = MeshEntry{callback_.GetNameHash(name, sizeof eh.name),
                        0xFFFF,
                        eh.kind,
                        eh.value0,
                        eh.value1,
                        eh.clothReference,
                        0,
                        eh.submeshCount,
                        indices};
      RegisterModelName(entry.nameHash, name);
    }
  }
  // Before 0044 the stored value1 is replaced by the entry's own number, which pairs secondary
  // entry 2 with primary entry 2. From 0044 on the stored value1 itself names the primary entry.
  if (geometryVersion_ < kGeometry0044) {
    for (uint32_t g = 0; g < table->secondaryCount; ++g) {
      MeshGroup& group = table->secondary[g];
      for (uint32_t e = 0; e < group.EntryCount(); ++e)
        group.entries[e].value1 = static_cast<uint8_t>(e);
    }
  }
  model_->SetMeshGroups(table);
  return true;
}

// Works on the finished tables, because sections may come in any order. FinalizeMeshGroups indexes
// the same tables without tests of its own, so it must not run unless this has returned true.
bool ModelReader::CheckMeshReferences() const {
  const uint32_t vertexBuffers = model_->vertexBuffers_ ? model_->vertexBuffers_->count : 0;
  if (const VertexLayoutTable* layouts = model_->layouts_) {
    for (uint32_t i = 0; i < layouts->count; ++i) {
      const VertexLayout& l = layouts->layouts[i];
      if (std::any_of(l.buffers, l.buffers + l.bufferCount,
                      [&](uint32_t b) { return b >= vertexBuffers; }))
        return false;
    }
  }
  // A missing table counts as empty, so even index 0 into it is refused.
  auto countOf = [](const auto* table) { return table ? table->count : 0u; };
  const SubmeshTable* submeshes = model_->submeshes_;
  if (submeshes) {
    for (uint32_t i = 0; i < submeshes->count; ++i) {
      const Submesh& s = submeshes->submeshes[i];
      // The colour block number is tested only when the submesh has the flag for it; without the
      // flag its value does not matter here.
      if (s.layout >= countOf(model_->layouts_) || s.boneMap >= countOf(model_->boneMaps_) ||
          s.material >= countOf(model_->materials_) ||
          s.indexBuffer >= countOf(model_->indexBuffers_) ||
          ((s.flags & kSubmeshOwnColourBlock) && s.colourBlock >= countOf(model_->colourBlocks_)))
        return false;
    }
  }
  const MeshGroupTable* groups = model_->meshGroups_;
  if (!groups) return true;
  for (uint32_t g = 0; g < groups->count; ++g) {
    const MeshGroup& group = groups->groups[g];
    for (uint32_t e = 0; e < group.EntryCount(); ++e) {
      const MeshEntry& entry = group.entries[e];
      if (std::any_of(entry.submeshes, entry.submeshes + entry.submeshCount,
                      [&](uint32_t s) { return s >= countOf(submeshes); }))
        return false;
    }
  }
  // Secondary group i takes its palette from primary group i, entry by entry.
  for (uint32_t g = 0; g < groups->secondaryCount; ++g) {
    // Tested before groups->primary[g] is read: with two primary and three secondary groups,
    // secondary group 2 has no partner.
    if (g >= groups->primaryCount) return false;
    const MeshGroup& group = groups->secondary[g];
    const uint32_t primaryEntries = groups->primary[g].EntryCount();
    for (uint32_t e = 0; e < group.EntryCount(); ++e)
      if (group.entries[e].value1 >= primaryEntries) return false;
  }
  return true;
}

// Lays the bone maps of a primary group's submeshes one after another in a palette and gives each
// entry its start. Neighbouring submeshes with the same map share its room. Let map A have 20
// entries and B 30: entry 0 using A, then entry 1 using A and B, give both entries offset 0 and a
// total of 50.
void ModelReader::FinalizeMeshGroups() {
  MeshGroupTable* groups = model_->meshGroups_;
  if (!groups) return;
  const bool scanIds = geometryVersion_ <= kGeometry0041;
  const bool skipUnpalettedEntries = geometryVersion_ >= kGeometry0042;
  for (uint32_t g = 0; g < groups->primaryCount; ++g) {
    MeshGroup& group = groups->primary[g];
    uint32_t total = 0;
    const BoneMap* current = nullptr;
    uint32_t plainMin = UINT32_MAX, plainMax = 0, markedMin = UINT32_MAX, markedMax = 0;
    bool anyPlain = false, anyMarked = false;
    for (uint32_t e = 0; e < group.EntryCount(); ++e) {
      MeshEntry& entry = group.entries[e];
      entry.paletteOffset = total;
      // A skipped entry still gets an offset, but adds nothing to the total and leaves `current`
      // alone, so the next entry can share the map used before it.
      if (skipUnpalettedEntries && entry.kind == kEntryWithoutPalette) continue;
      for (uint32_t k = 0; k < entry.submeshCount; ++k) {
        const Submesh& submesh = model_->submeshes_->submeshes[entry.submeshes[k]];
        const BoneMap* map = &model_->boneMaps_->maps[submesh.boneMap];
        // Only the map used last is compared, so the sequence A, B, A takes room for A twice.
        if (map != current) {
          total += map->count;
          current = map;
          if (!scanIds) continue;
          for (uint32_t b = 0; b < map->count; ++b) {
            const uint32_t id = map->entries[b].boneId;
            // The bit sorts ids into two ranges and is removed first, so both ranges are measured
            // in plain numbers.
            const uint32_t plain = id & ~kAttachedBoneBit;
            if (id & kAttachedBoneBit) {
              markedMin = std::min(markedMin, plain);
              markedMax = std::max(markedMax, plain);
              anyMarked = true;
            } else {
              plainMin = std::min(plainMin, plain);
              plainMax = std::max(plainMax, plain);
              anyPlain = true;
            }
          }
        } else if (k == 0) {
          // The entry starts with the map the previous one ended on, so its offset goes back to
          // the start of that map: with a total of 50 and a last map of 30, it is 20.
          entry.paletteOffset = total - map->count;
        }
      }
    }
    group.paletteTotal = total;
    if (scanIds) {
      // The range runs from the smallest to the largest id, gaps included: ids 5, 9 and 7 give
      // first 5 and count 5.
      group.firstPlainId = anyPlain ? plainMin : UINT32_MAX;
      // Without the flag, a group with no such ids would compute 0 - UINT32_MAX + 1, which wraps
      // to a count of 2 instead of 0.
      group.plainIdCount = anyPlain ? plainMax - plainMin + 1 : 0;
      group.firstMarkedId = anyMarked ? markedMin : UINT32_MAX;
      group.markedIdCount = anyMarked ? markedMax - markedMin + 1 : 0;
    }
  }
  // Must follow the primary loop, whose results it copies. The submeshes of a secondary group are
  // not examined: an entry with value1 = 2 takes the offset of primary entry 2.
  for (uint32_t g = 0; g < groups->secondaryCount; ++g) {
    MeshGroup& group = groups->secondary[g];
    const MeshGroup& primary = groups->primary[g];
    group.paletteTotal = primary.paletteTotal;
    for (uint32_t e = 0; e < group.EntryCount(); ++e)
      group.entries[e].paletteOffset = primary.entries[group.entries[e].value1].paletteOffset;
  }
}

}  // namespace obgl
