// Loading of the effect mesh file into device streams and declarations.
#include "engine/effect/effect_mesh_file.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"

namespace obgl {

namespace {

// Device streams are sized by a signed 32-bit length.
constexpr uint64_t kMeshFileLargestStream = 0x7FFF'FFFF;
// The smallest mesh block: its element count and both descriptions.
constexpr uint64_t kMeshFileSmallestMeshBlock = 4 + 8 + 8;
// A stored element is a 16-bit stream number, a 16-bit offset and four single bytes, the order in
// which LoadMesh takes it apart.
constexpr uint32_t kMeshFileElementBytes = 8;

// Little-endian, put together byte by byte so that the pointer needs no alignment: the bytes 34 12
// (hex) give 0x1234.
uint16_t MeshFileU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t MeshFileU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A short read counts as a failure; the bytes that did arrive stay in `out`.
bool ReadMeshFileBytes(IInputStream& input, uint8_t* out, uint32_t count) {
  return input.Read(out, 0, count) == count;
}

// `value` is written only after all four bytes have arrived.
bool ReadMeshFileU32(IInputStream& input, uint32_t& value) {
  uint8_t bytes[4];
  if (!ReadMeshFileBytes(input, bytes, 4)) return false;
  value = MeshFileU32(bytes);
  return true;
}

// A stream of `size` bytes may be made when the device can hold it and the input can still
// deliver it.
bool MeshFileStreamFits(uint64_t size, const IInputStream& input) {
  // A size of 0 is refused too, so with the default callbacks a mesh without vertices or without
  // indices fails to load.
  return size > 0 && size <= kMeshFileLargestStream && size <= input.BytesLeft();
}

// Rounds up to a multiple of 16: 16 stays 16, 17 becomes 32.
size_t AlignMeshFile16(size_t n) { return (n + 15) & ~size_t{15}; }

// The result is null when no allocator was given and there is no engine system to ask, so the
// caller has to test it.
IMemoryAllocator* ResolveMeshFileAllocator(IMemoryAllocator* allocator) {
  if (allocator) return allocator;
  CDX9System* system = CDX9System::Get();
  return system ? system->GetDefaultAllocator() : nullptr;
}

// Takes a partly filled mesh, and the reset at the end makes a second call on the same mesh do
// nothing.
void ReleaseEffectMesh(S_EFFECT_MESH& mesh) {
  if (mesh.declaration) mesh.declaration->Release();
  if (mesh.vertices) mesh.vertices->Release();
  if (mesh.indices) mesh.indices->Release();
  mesh = S_EFFECT_MESH{};
}

}  // namespace

uint32_t EffectMeshStoredIndexSize(uint32_t format) {
  switch (static_cast<EffectMeshIndexFormat>(format)) {
    case EffectMeshIndexFormat::Bits16:
      return 2;
    case EffectMeshIndexFormat::Bits32:
      return 4;
  }
  // Any other word, 0 included, means byte indices, so no format word is refused for its value.
  return 1;
}

// On a failure after the stream was made, the stream stays in `stream` for the caller to release;
// LoadMesh does so through ReleaseEffectMesh.
bool ICreateEffectMeshContainerCallBack::CreateVertexStream(CDX9VertexStream*& stream,
                                                            uint32_t& offset, uint32_t& consumed,
                                                            const S_EFFECT_MESH_VERTEX_DESC& desc,
                                                            IInputStream& input,
                                                            CDX9GraphicsDevice* device) {
  stream = nullptr;
  offset = 0;
  consumed = 0;
  // The product of two 32-bit words: taken in 64 bits and capped before anything is made.
  const uint64_t size = static_cast<uint64_t>(desc.vertexCount) * desc.stride;
  if (!device || !MeshFileStreamFits(size, input)) return false;
  // The size is capped at 0x7FFFFFFF by now, so neither this cast nor the one in the read below
  // loses bits.
  stream = device->CreateVertexStream(nullptr, static_cast<int32_t>(size), 0);
  if (!stream) return false;
  void* bits = stream->Lock(1);
  if (!bits) return false;
  consumed = input.Read(bits, 0, static_cast<uint32_t>(size));
  // Unlocked before the byte count is judged, so that a stream refused for a short read is not
  // released while locked.
  stream->Unlock();
  return consumed == size;
}

bool ICreateEffectMeshContainerCallBack::CreateIndexStream(CDX9IndexStream*& stream,
                                                           uint32_t& offset, uint32_t& consumed,
                                                           const S_EFFECT_MESH_INDEX_DESC& desc,
                                                           IInputStream& input,
                                                           CDX9GraphicsDevice* device) {
  stream = nullptr;
  offset = 0;
  consumed = 0;
  const uint32_t storedSize = EffectMeshStoredIndexSize(desc.format);
  const bool wide = storedSize == 4;
  // `stored` is what the file holds and `size` what the stream needs. They differ for byte
  // indices: 300 of them take 300 bytes in the file and 600 in the stream.
  const uint64_t stored = static_cast<uint64_t>(desc.indexCount) * storedSize;
  const uint64_t size = static_cast<uint64_t>(desc.indexCount) * (wide ? 4 : 2);
  // The input is measured against the stored bytes and the device limit against the widened ones,
  // since widening can take a count past the limit that its stored bytes still meet.
  if (!device || !MeshFileStreamFits(stored, input) || size > kMeshFileLargestStream) return false;
  stream = device->CreateIndexStream(nullptr, static_cast<int32_t>(size), wide ? 2 : 1, 0);
  if (!stream) return false;
  auto* bits = static_cast<uint8_t*>(stream->Lock(1));
  if (!bits) return false;
  consumed = input.Read(bits, 0, static_cast<uint32_t>(stored));
  if (storedSize == 1) {
    // Widen in place from the last index down: index i's two bytes overwrite only bytes
    // at i and above, which are already read.
    for (uint32_t i = desc.indexCount; i-- > 0;) {
      // The index is taken out before the write because at i = 0 the two bytes written cover the
      // byte read. Stored bytes 5, 7 first put 7 into bytes 2 and 3, then 5 into bytes 0 and 1.
      const uint16_t index = bits[i];
      std::memcpy(bits + 2 * static_cast<size_t>(i), &index, 2);
    }
  }
  stream->Unlock();
  return consumed == stored;
}

// Both counts start at 0 although the tables already have their full size;
// CreateEffectMeshContainer raises them entry by entry.
CEffectMeshFile::CEffectMeshFile(IMemoryAllocator* allocator, S_EFFECT_MESH* meshes,
                                 S_EFFECT_MESH_PRIM* primitives)
    : allocator_(allocator), meshes_(meshes), primitives_(primitives) {
  SetRefCount(1);
}

CEffectMeshFile::~CEffectMeshFile() {
  // Entries past meshCount_ hold no references: an entry is counted after its load succeeds, and a
  // failed LoadMesh releases what it had made.
  for (uint32_t i = 0; i < meshCount_; ++i) ReleaseEffectMesh(meshes_[i]);
}

void CEffectMeshFile::Destroy() {
  // The allocator is copied out first, because the member that holds it lies in the block and ends
  // with the destructor.
  IMemoryAllocator* allocator = allocator_;
  this->~CEffectMeshFile();
  allocator->Free(this);
}

// Checks the header, sizes one block for all tables, then fills the tables in file order. From the
// moment the container exists, each failure goes through Release, which drops its single
// reference.
CEffectMeshFile* CEffectMeshFile::CreateEffectMeshContainer(
    CDX9GraphicsDevice* device, IInputStream* input, IMemoryAllocator* allocator,
    ICreateEffectMeshContainerCallBack* callback) {
  if (!device || !input) return nullptr;
  uint8_t header[kEffectMeshHeaderBytes];
  if (!ReadMeshFileBytes(*input, header, kEffectMeshHeaderBytes) ||
      !std::equal(kEffectMeshMagic.begin(), kEffectMeshMagic.end(), header) ||
      MeshFileU32(header + 4) != 0) {
    return nullptr;
  }
  // Bytes 8 to 11 of the header are passed over. The counts are 16-bit, at most 65535 each, which
  // keeps the size sums below small.
  const uint32_t meshes = MeshFileU16(header + 12);
  const uint32_t primitives = MeshFileU16(header + 14);
  // The tables are sized by the counts: a file too short for them is refused before the
  // block is allocated.
  if (meshes * kMeshFileSmallestMeshBlock + uint64_t{primitives} * kEffectMeshPrimitiveBytes >
      input->BytesLeft()) {
    return nullptr;
  }
  allocator = ResolveMeshFileAllocator(allocator);
  if (!allocator) return nullptr;
  // The block holds the container, the mesh table and the primitive table in this order, each
  // start rounded to 16. The primitives need that alignment for their alignas(16).
  const size_t meshTable = AlignMeshFile16(sizeof(CEffectMeshFile));
  const size_t primitiveTable = AlignMeshFile16(meshTable + meshes * sizeof(S_EFFECT_MESH));
  const size_t bytes = primitiveTable + primitives * sizeof(S_EFFECT_MESH_PRIM);
  auto* block = static_cast<std::byte*>(allocator->AllocateAlignedZeroed(
      bytes, alignof(S_EFFECT_MESH_PRIM), kEffectMeshAllocationTag));
  if (!block) return nullptr;
  auto* meshTableStart = reinterpret_cast<S_EFFECT_MESH*>(block + meshTable);
  auto* primitiveTableStart = reinterpret_cast<S_EFFECT_MESH_PRIM*>(block + primitiveTable);
  // Zeroed memory is not enough here: the default values include an index size of 2.
  std::uninitialized_value_construct_n(meshTableStart, meshes);
  std::uninitialized_value_construct_n(primitiveTableStart, primitives);
  // The container sits at the very start of the block, which is why Destroy can hand `this` to the
  // allocator.
  auto* container = new (block) CEffectMeshFile(allocator, meshTableStart, primitiveTableStart);

  ICreateEffectMeshContainerCallBack defaults;
  ICreateEffectMeshContainerCallBack& create = callback ? *callback : defaults;
  for (uint32_t i = 0; i < meshes; ++i) {
    if (!container->LoadMesh(container->meshes_[i], device, *input, create)) {
      container->Release();
      return nullptr;
    }
    container->meshCount_ = i + 1;
  }
  // The primitives come after all the meshes, in the file and here: LoadPrimitive checks mesh
  // numbers against meshCount_ and reads the index data already loaded.
  for (uint32_t j = 0; j < primitives; ++j) {
    if (!container->LoadPrimitive(container->primitives_[j], *input)) {
      container->Release();
      return nullptr;
    }
    container->primitiveCount_ = j + 1;
  }
  return container;
}

// Builds the mesh in a local and copies it to the table entry at the end, so a failed load leaves
// the entry empty.
bool CEffectMeshFile::LoadMesh(S_EFFECT_MESH& mesh, CDX9GraphicsDevice* device, IInputStream& input,
                               ICreateEffectMeshContainerCallBack& callback) {
  uint32_t elementCount = 0;
  // The limit keeps the elements within the array below, which has room for the 5 instance
  // elements and 11 of the file's.
  if (!ReadMeshFileU32(input, elementCount) || elementCount > kMaxEffectMeshElements) return false;
  // The declaration: the per-instance elements, then the file's own on stream 0.
  std::array<S_VERTEX_ELEMENT, kEffectMeshInstanceElements.size() + kMaxEffectMeshElements>
      elements{};
  std::copy(kEffectMeshInstanceElements.begin(), kEffectMeshInstanceElements.end(),
            elements.begin());
  for (uint32_t k = 0; k < elementCount; ++k) {
    uint8_t raw[kMeshFileElementBytes];
    if (!ReadMeshFileBytes(input, raw, kMeshFileElementBytes)) return false;
    // The stored stream number is ignored: a mesh's own vertices are stream 0.
    elements[kEffectMeshInstanceElements.size() + k] =
        S_VERTEX_ELEMENT{0, MeshFileU16(raw + 2), raw[4], raw[5], raw[6], raw[7]};
  }
  S_EFFECT_MESH_VERTEX_DESC vertexDesc;
  S_EFFECT_MESH_INDEX_DESC indexDesc;
  if (!ReadMeshFileU32(input, vertexDesc.vertexCount) ||
      !ReadMeshFileU32(input, vertexDesc.stride) || !ReadMeshFileU32(input, indexDesc.indexCount) ||
      !ReadMeshFileU32(input, indexDesc.format)) {
    return false;
  }
  S_EFFECT_MESH loaded;
  loaded.stride = vertexDesc.stride;
  loaded.vertexCount = vertexDesc.vertexCount;
  loaded.indexCount = indexDesc.indexCount;
  // Byte indices count as 2 here because the stream holds them widened.
  loaded.indexSize = EffectMeshStoredIndexSize(indexDesc.format) == 4 ? 4 : 2;
  loaded.declaration = device->GetVertexDeclaration(
      elements.data(), static_cast<uint32_t>(kEffectMeshInstanceElements.size()) + elementCount);
  // Nothing else is held yet, so a plain return is enough.
  if (!loaded.declaration) return false;
  uint32_t consumed = 0;
  // The order matters: both calls read from the same input, where the vertex data lies before the
  // index data. A failed vertex stream also keeps the index call from running.
  const bool made = callback.CreateVertexStream(loaded.vertices, loaded.vertexOffset, consumed,
                                                vertexDesc, input, device) &&
                    callback.CreateIndexStream(loaded.indices, loaded.indexOffset, consumed,
                                               indexDesc, input, device);
  // A callback's streams must hold what the descriptions promise past their offsets.
  if (!made || !loaded.vertices || !loaded.indices ||
      static_cast<uint64_t>(loaded.vertices->Length()) <
          loaded.vertexOffset + uint64_t{loaded.vertexCount} * loaded.stride ||
      static_cast<uint64_t>(loaded.indices->IndexCount()) <
          uint64_t{loaded.indexOffset} + loaded.indexCount) {
    // A callback may fail or fall short with streams already made, so whatever is present goes,
    // along with the declaration.
    ReleaseEffectMesh(loaded);
    return false;
  }
  // The plain copy hands the three references to the table entry; S_EFFECT_MESH has no destructor
  // that would release them a second time.
  mesh = loaded;
  return true;
}

bool CEffectMeshFile::LoadPrimitive(S_EFFECT_MESH_PRIM& primitive, IInputStream& input) const {
  uint8_t raw[kEffectMeshPrimitiveBytes];
  if (!ReadMeshFileBytes(input, raw, kEffectMeshPrimitiveBytes)) return false;
  S_EFFECT_MESH_PRIM read;
  read.mesh = MeshFileU32(raw);
  read.type = MeshFileU32(raw + 4);
  read.lowestVertex = MeshFileU16(raw + 8);
  read.vertexCount = MeshFileU16(raw + 10);
  read.firstIndex = MeshFileU16(raw + 12);
  read.indexCount = MeshFileU16(raw + 14);
  // The type must be one of the six known ones, since DrawPrimitive passes it straight to the
  // device.
  if (read.mesh >= meshCount_ || read.type >= kEffectMeshPrimitiveTypeCount) return false;
  // The draw reads exactly these ranges: they must lie inside the mesh, and so must every
  // index the range holds.
  const S_EFFECT_MESH& mesh = meshes_[read.mesh];
  // Summed in 32 bits, as two 16-bit values can reach 131070. With lowestVertex 10 and vertexCount
  // 20 the end is 30, so the scan below must give a minimum of at least 10 and a minimum plus
  // range of at most 30.
  const uint32_t vertexEnd = uint32_t{read.lowestVertex} + read.vertexCount;
  if (vertexEnd > mesh.vertexCount || uint32_t{read.firstIndex} + read.indexCount > mesh.indexCount)
    return false;
  // A primitive without indices is accepted, with nothing to scan.
  if (read.indexCount > 0) {
    const auto* indices = static_cast<const uint8_t*>(mesh.indices->Lock(0));
    if (!indices) return false;
    int32_t minimum = 0;
    int32_t range = 0;
    // indexOffset counts indices, not bytes, so the sum is scaled by the index size afterwards.
    const size_t first = static_cast<size_t>(mesh.indexOffset) + read.firstIndex;
    const bool scanned = ScanIndices(indices + first * mesh.indexSize, read.indexCount,
                                     mesh.indexSize, minimum, range);
    // Unlocked before the result is judged, so that both outcomes leave the stream unlocked.
    mesh.indices->Unlock();
    if (!scanned || minimum < read.lowestVertex ||
        static_cast<int64_t>(minimum) + range > static_cast<int64_t>(vertexEnd)) {
      return false;
    }
  }
  primitive = read;
  return true;
}

// The mesh number needs no test here, because LoadPrimitive let no primitive into the count
// without it.
bool CEffectMeshFile::DrawPrimitive(CDX9GraphicsDevice& device, uint32_t primitive) const {
  if (primitive >= primitiveCount_) return false;
  const S_EFFECT_MESH_PRIM& p = primitives_[primitive];
  const S_EFFECT_MESH& mesh = MeshOf(p);
  device.SetVertexDeclaration(mesh.declaration);
  device.SetStreamSource(0, mesh.vertices, static_cast<int32_t>(mesh.stride),
                         static_cast<int32_t>(mesh.vertexOffset));
  device.SetIndices(mesh.indices);
  // The index offset is added to the start index, while the vertex offset went into the stream
  // binding in bytes; the primitive's own vertex numbers therefore stay relative to its mesh.
  return gfx9::SUCCEEDED(device.DrawIndexedPrimitive(
      static_cast<int32_t>(p.type), p.lowestVertex, p.vertexCount,
      static_cast<int32_t>(mesh.indexOffset + p.firstIndex), p.indexCount));
}

}  // namespace obgl
