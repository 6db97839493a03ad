// Device resources of the graphics layer.
#include "platform/gfx9/resources.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gfx9/device.h"
#include "platform/gfx9/format.h"

namespace gfx9 {

// Holds the CPU side of the graphics objects: their lifetime, their bytes, and the lock and unlock
// calls that hand those bytes to a caller. Objects made with a device enter its list on
// construction and leave it on destruction, while texture levels stay off the list and borrow
// their texture's device, lost state and reference count. A lock checks its arguments, then the
// lost state, and gives out a pointer into the stored memory; unlocking a texture level that was
// locked for writing tells the device. Each surface, volume level or buffer takes one lock at a
// time.
uint32_t Unknown::AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

// Returns the count that remains. The object deletes itself at zero, so it must come from new, and
// the caller may not touch it after giving up its last reference.
uint32_t Unknown::Release() {
  // The acquire-release order makes writes by threads that released earlier visible to the one
  // that runs the destructor.
  const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

// ---- Resource ------------------------------------------------------------------------

Resource::Resource(IDirect3DDevice9* device, D3DRESOURCETYPE type, D3DPOOL pool)
    : device_(device), type_(type), pool_(pool) {
  // A texture level arrives here with a null device: it gets no serial number and never joins the
  // list.
  if (device_) {
    serial_ = device_->NextSerial();
    device_->Attach(*this);
  }
}

// Texture destructors detach earlier on their own, and device_ stays set, so Detach has to accept
// a resource that has already left the list.
Resource::~Resource() {
  if (device_) device_->Detach(*this);
}

// The pointer handed out carries a reference of its own, which the caller has to release. A
// texture level holds no device itself, so this call fails for one.
HRESULT Resource::GetDevice(IDirect3DDevice9** device) const {
  if (!device || !device_) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *device = device_;
  return D3D_OK;
}

// ---- ZeroedMemory --------------------------------------------------------------------

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kPage = 4096;

}  // namespace

// Blocks under 2 MiB come from calloc, larger ones from an anonymous mapping. mapping_ records
// which way was taken, because Free has to give the memory back the same way.
bool ZeroedMemory::Allocate(size_t size) {
  // Dropping the old block first lets an object be allocated again, and leaves it empty if the new
  // request fails.
  Free();
  if (size < kHugePage) {
    data_ = static_cast<uint8_t*>(std::calloc(size, 1));
    return data_ != nullptr;
  }
  // Map one huge page more than needed, then keep the huge-page aligned part.
  const size_t rounded = (size + kPage - 1) & ~(kPage - 1);
  // Example: size 3,000,000 rounds up to 3,002,368 and maps 5,099,520 bytes. If the mapping starts
  // 1 MiB past a huge-page boundary, 1,048,576 bytes are cut in front and 1,048,576 behind, which
  // leaves exactly the rounded size.
  const size_t bytes = rounded + kHugePage;
  void* map = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return false;
  const uintptr_t start = reinterpret_cast<uintptr_t>(map);
  // Rounds up to the next 2 MiB boundary. The extra huge page guarantees that the rounded size
  // still fits behind it, wherever the mapping starts.
  const uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) ::munmap(map, aligned - start);
  // When the start was aligned already, nothing is cut in front and the tail is the whole extra
  // huge page.
  const size_t tail = bytes - (aligned - start) - rounded;
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + rounded), tail);
  ::madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);  // a hint only
  // Keeps the trimmed range, not what mmap returned: Free unmaps exactly these bytes, and the ends
  // are already gone.
  mapping_ = reinterpret_cast<void*>(aligned);
  mappingBytes_ = rounded;
  data_ = static_cast<uint8_t*>(mapping_);
  return true;
}

void ZeroedMemory::Free() {
  if (mapping_ != nullptr) {
    ::munmap(mapping_, mappingBytes_);
  } else {
    // Also reached when nothing is held, where free does nothing with the null pointer.
    std::free(data_);
  }
  // Clearing all three fields makes a second Free harmless and makes empty() true again.
  data_ = nullptr;
  mapping_ = nullptr;
  mappingBytes_ = 0;
}

// ---- Surface -------------------------------------------------------------------------

IDirect3DSurface9::IDirect3DSurface9(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc,
                                     bool lockable, IDirect3DBaseTexture9* container,
                                     uint32_t level, uint32_t face)
    // Texture levels stay off the device list: their texture stands for them.
    : Resource(container ? nullptr : device, D3DRESOURCETYPE::D3DRTYPE_SURFACE, desc.Pool),
      desc_(desc),
      lockable_(lockable),
      container_(container),
      level_(level),
      face_(face),
      pitch_(RowPitch(desc.Format, desc.Width)),
      size_(LevelSize(desc.Format, desc.Width, desc.Height)) {}

// A texture level counts on its texture, so holding any level keeps the whole texture, and with it
// all its levels, alive.
uint32_t IDirect3DSurface9::AddRef() {
  return container_ ? container_->AddRef() : Unknown::AddRef();
}

// For a texture level this may delete the texture and this surface with it, so no member may be
// used after the forwarded call.
uint32_t IDirect3DSurface9::Release() {
  return container_ ? container_->Release() : Unknown::Release();
}

// The mutex covers only the first allocation, not the pixels behind the returned pointer. A
// surface of size 0 also yields null, which is why LockRect tests the size before it reports a
// lack of memory.
uint8_t* IDirect3DSurface9::Memory() {
  std::lock_guard<std::mutex> hold(memory_lock_);
  if (memory_.empty() && size_ > 0 && !memory_.Allocate(size_)) return nullptr;
  return memory_.data();
}

// Asks without allocating. The mutex is needed because another thread may be inside Memory() at
// that moment.
bool IDirect3DSurface9::HasMemory() const {
  std::lock_guard<std::mutex> hold(memory_lock_);
  return !memory_.empty();
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}

// A null rect locks from the first pixel. The result and the lock state are written only after
// every check has passed, so a failed call leaves both untouched.
HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (!locked || !lockable_ || locked_) return D3DERR_INVALIDCALL;
  // The device marks the resources on its list, and a level is not on it, so the texture's state
  // counts.
  const bool lost = container_ ? container_->IsLost() : IsLost();
  if (lost) return D3DERR_DEVICELOST;
  size_t offset = 0;
  if (rect) {
    // Negative left and top are refused first; right and bottom are then positive, so the casts to
    // unsigned cannot wrap. Right and bottom are exclusive and may equal the width and height.
    if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
        static_cast<UINT>(rect->right) > desc_.Width ||
        static_cast<UINT>(rect->bottom) > desc_.Height) {
      return D3DERR_INVALIDCALL;
    }
    const FormatInfo info = GetFormatInfo(desc_.Format);
    if (info.kind == FormatKind::kBlock) {
      // Block formats lock whole 4x4 blocks.
      if ((rect->left | rect->top) & 3) return D3DERR_INVALIDCALL;
      // Here the pitch spans one row of blocks and info.bytes is the size of one block. With a
      // pitch of 1024 and 16-byte blocks, left 8 and top 4 give 1 * 1024 + 2 * 16 = 1056.
      offset = static_cast<size_t>(rect->top / 4) * pitch_ +
               static_cast<size_t>(rect->left / 4) * info.bytes;
    } else {
      offset =
          static_cast<size_t>(rect->top) * pitch_ + static_cast<size_t>(rect->left) * info.bytes;
    }
  }
  // Allocated before locked_ is set, so running out of memory leaves the surface unlocked.
  uint8_t* memory = Memory();
  if (memory == nullptr && size_ > 0) return E_OUTOFMEMORY;
  locked->Pitch = static_cast<int32_t>(pitch_);
  locked->pBits = memory + offset;
  locked_ = true;
  lock_read_only_ = (flags & D3DLOCK_READONLY) != 0;
  // The caller may write through the pointer at any time from now on, so the remembered clear
  // values are dropped at the lock, not at the unlock. A read-only lock keeps them.
  if (!lock_read_only_) ForgetCleared();
  return D3D_OK;
}

IDirect3DDevice9* IDirect3DSurface9::OwnerDevice() const {
  return container_ ? container_->Device() : Device();
}

HRESULT IDirect3DSurface9::UnlockRect() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  // Only a texture level that was open for writing is reported; after a read-only lock the device
  // has nothing new to learn.
  if (container_ && !lock_read_only_) {
    IDirect3DDevice9* device = container_->Device();
    if (device) device->LevelUnlocked(*container_, level_, face_);
  }
  return D3D_OK;
}

// ---- Textures ------------------------------------------------------------------------

IDirect3DBaseTexture9::IDirect3DBaseTexture9(IDirect3DDevice9* device, D3DRESOURCETYPE type,
                                             D3DPOOL pool, D3DFORMAT format, DWORD usage,
                                             uint32_t levels, uint32_t faces)
    : Resource(device, type, pool),
      format_(format),
      usage_(usage),
      levels_(levels),
      faces_(faces) {}

// The base destructor calls Detach once more after this one.
IDirect3DBaseTexture9::~IDirect3DBaseTexture9() {
  // Leave the device first, so that no backend work on this texture runs while its levels
  // go away.
  if (IDirect3DDevice9* device = Device()) device->Detach(*this);
  for (IDirect3DSurface9* surface : surfaces_) {
    // Level surfaces forward their count to us; delete them directly.
    delete surface;
  }
}

// Called by the 2D and cube constructors. The surfaces take their pixel memory only on first use,
// so making a texture allocates none for them.
void IDirect3DBaseTexture9::MakeSurfaces(uint32_t width, uint32_t height) {
  // Render targets and depth textures are never lockable. Others are, except in the default pool,
  // where the dynamic usage is required.
  const bool lockable = (usage_ & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) == 0 &&
                        (Pool() != D3DPOOL::D3DPOOL_DEFAULT || (usage_ & D3DUSAGE_DYNAMIC));
  // LevelSurface computes its index from this order, levels outside and faces inside; the two must
  // change together.
  for (uint32_t level = 0; level < levels_; ++level) {
    for (uint32_t face = 0; face < faces_; ++face) {
      D3DSURFACE_DESC desc{format_,
                           D3DRESOURCETYPE::D3DRTYPE_SURFACE,
                           usage_,
                           Pool(),
                           D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE,
                           0,
                           MipExtent(width, level),
                           MipExtent(height, level)};
      surfaces_.push_back(new IDirect3DSurface9(Device(), desc, lockable, this, level, face));
    }
  }
}

// Example: level 2, face 3 of a cube texture is at 2 * 6 + 3 = 15.
IDirect3DSurface9* IDirect3DBaseTexture9::LevelSurface(uint32_t level, uint32_t face) const {
  if (level >= levels_ || face >= faces_) return nullptr;
  const size_t index = static_cast<size_t>(level) * faces_ + face;
  // A volume texture makes no surfaces, so it gets null here even for a valid level.
  return index < surfaces_.size() ? surfaces_[index] : nullptr;
}

IDirect3DTexture9::IDirect3DTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT levels,
                                     DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : IDirect3DBaseTexture9(device, D3DRESOURCETYPE::D3DRTYPE_TEXTURE, pool, format, usage, levels,
                            1) {
  MakeSurfaces(width, height);
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const {
  IDirect3DSurface9* surface = LevelSurface(level);
  return surface ? surface->GetDesc(desc) : D3DERR_INVALIDCALL;
}

// Checks both pointers before adding the reference, so a failed call leaks none. The reference
// lands on the texture, and the caller releases it through the surface.
HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  IDirect3DSurface9* found = LevelSurface(level);
  if (!surface || !found) return D3DERR_INVALIDCALL;
  found->AddRef();
  *surface = found;
  return D3D_OK;
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                                    DWORD flags) {
  IDirect3DSurface9* surface = LevelSurface(level);
  return surface ? surface->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level) {
  IDirect3DSurface9* surface = LevelSurface(level);
  return surface ? surface->UnlockRect() : D3DERR_INVALIDCALL;
}

IDirect3DCubeTexture9::IDirect3DCubeTexture9(IDirect3DDevice9* device, UINT edge, UINT levels,
                                             DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : IDirect3DBaseTexture9(device, D3DRESOURCETYPE::D3DRTYPE_CUBETEXTURE, pool, format, usage,
                            levels, 6) {
  MakeSurfaces(edge, edge);
}

HRESULT IDirect3DCubeTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const {
  IDirect3DSurface9* surface = LevelSurface(level);
  return surface ? surface->GetDesc(desc) : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DCubeTexture9::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level,
                                                 IDirect3DSurface9** surface) {
  // A face outside 0 to 5 fails the range check in LevelSurface; a negative one turns into a large
  // unsigned number and fails too.
  IDirect3DSurface9* found = LevelSurface(level, static_cast<uint32_t>(face));
  if (!surface || !found) return D3DERR_INVALIDCALL;
  found->AddRef();
  *surface = found;
  return D3D_OK;
}

HRESULT IDirect3DCubeTexture9::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked,
                                        const RECT* rect, DWORD flags) {
  IDirect3DSurface9* surface = LevelSurface(level, static_cast<uint32_t>(face));
  return surface ? surface->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DCubeTexture9::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
  IDirect3DSurface9* surface = LevelSurface(level, static_cast<uint32_t>(face));
  return surface ? surface->UnlockRect() : D3DERR_INVALIDCALL;
}

IDirect3DVolumeTexture9::IDirect3DVolumeTexture9(IDirect3DDevice9* device, UINT width, UINT height,
                                                 UINT depth, UINT levels, DWORD usage,
                                                 D3DFORMAT format, D3DPOOL pool)
    : IDirect3DBaseTexture9(device, D3DRESOURCETYPE::D3DRTYPE_VOLUMETEXTURE, pool, format, usage,
                            levels, 1),
      volumes_(levels) {
  // Unlike surfaces, volume levels get their memory at once. volumes_ is sized once in the
  // initializer list because a Volume, through its memory, can be neither copied nor moved.
  for (UINT level = 0; level < levels; ++level) {
    Volume& volume = volumes_[level];
    volume.width = MipExtent(width, level);
    volume.height = MipExtent(height, level);
    volume.depth = MipExtent(depth, level);
    volume.row_pitch = RowPitch(format, volume.width);
    volume.slice_pitch = static_cast<uint32_t>(LevelSize(format, volume.width, volume.height));
    // A volume the system cannot hold is refused by the device, as a driver out of memory
    // would; nothing throws.
    if (!volume.memory.Allocate(static_cast<size_t>(volume.slice_pitch) * volume.depth)) {
      // A constructor has no result to return, so this flag carries the failure. The levels after
      // the failed one keep extents of 0 and no memory.
      has_memory_ = false;
      return;
    }
  }
}

// The base destructor is too late for this: volumes_ is destroyed before its body runs.
IDirect3DVolumeTexture9::~IDirect3DVolumeTexture9() {
  // Leave the device before the levels go away (see the base texture).
  if (IDirect3DDevice9* device = Device()) device->Detach(*this);
}

HRESULT IDirect3DVolumeTexture9::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) const {
  if (!desc || level >= volumes_.size()) return D3DERR_INVALIDCALL;
  const Volume& v = volumes_[level];
  *desc = D3DVOLUME_DESC{
      Format(), D3DRESOURCETYPE::D3DRTYPE_VOLUME, Usage(), Pool(), v.width, v.height, v.depth};
  return D3D_OK;
}

HRESULT IDirect3DVolumeTexture9::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box,
                                         DWORD flags) {
  if (!locked || level >= volumes_.size()) return D3DERR_INVALIDCALL;
  Volume& v = volumes_[level];
  // The lock state is kept per level, so different levels can be locked at the same time.
  if (v.locked || (Pool() == D3DPOOL::D3DPOOL_DEFAULT && !(Usage() & D3DUSAGE_DYNAMIC))) {
    return D3DERR_INVALIDCALL;
  }
  if (IsLost()) return D3DERR_DEVICELOST;
  size_t offset = 0;
  if (box) {
    // The coordinates are unsigned, so no test for negatives is needed. Block formats can be
    // locked only as a whole level, with a null box.
    if (box->Right <= box->Left || box->Bottom <= box->Top || box->Back <= box->Front ||
        box->Right > v.width || box->Bottom > v.height || box->Back > v.depth ||
        IsBlockFormat(Format())) {
      return D3DERR_INVALIDCALL;
    }
    // Example: with 4-byte pixels, a row pitch of 256 and a slice pitch of 16384, front 2, top 3
    // and left 4 give 32768 + 768 + 16 = 33552.
    offset = static_cast<size_t>(box->Front) * v.slice_pitch +
             static_cast<size_t>(box->Top) * v.row_pitch +
             static_cast<size_t>(box->Left) * GetFormatInfo(Format()).bytes;
  }
  locked->RowPitch = static_cast<int32_t>(v.row_pitch);
  locked->SlicePitch = static_cast<int32_t>(v.slice_pitch);
  locked->pBits = v.memory.data() + offset;
  v.locked = true;
  v.read_only = (flags & D3DLOCK_READONLY) != 0;
  return D3D_OK;
}

HRESULT IDirect3DVolumeTexture9::UnlockBox(UINT level) {
  if (level >= volumes_.size() || !volumes_[level].locked) return D3DERR_INVALIDCALL;
  volumes_[level].locked = false;
  // read_only still holds what LockBox stored. Volumes have a single face, hence the 0.
  if (!volumes_[level].read_only && Device()) Device()->LevelUnlocked(*this, level, 0);
  return D3D_OK;
}

// ---- Buffers -------------------------------------------------------------------------

BufferResource::BufferResource(IDirect3DDevice9* device, D3DRESOURCETYPE type, UINT length,
                               DWORD usage, D3DPOOL pool)
    : Resource(device, type, pool), usage_(usage), memory_(length, 0) {}

// The flags are ignored, so a read-only or discarding lock acts like any other and the old bytes
// stay in place.
HRESULT BufferResource::Lock(UINT offset, UINT size, void** data, DWORD /*flags*/) {
  if (!data || locked_) return D3DERR_INVALIDCALL;
  if (IsLost()) return D3DERR_DEVICELOST;
  // A size of 0 locks from the offset to the end, as does offset 0 with size 0.
  if (offset > memory_.size() || (size != 0 && size > memory_.size() - offset)) {
    return D3DERR_INVALIDCALL;
  }
  *data = memory_.data() + offset;
  locked_ = true;
  return D3D_OK;
}

// Only ends the lock; unlike a texture level, a buffer sends the device no notice.
HRESULT BufferResource::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}

IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage,
                                               DWORD fvf, D3DPOOL pool)
    : BufferResource(device, D3DRESOURCETYPE::D3DRTYPE_VERTEXBUFFER, length, usage, pool),
      fvf_(fvf) {}

HRESULT IDirect3DVertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = D3DVERTEXBUFFER_DESC{D3DFORMAT::D3DFMT_UNKNOWN,
                               D3DRESOURCETYPE::D3DRTYPE_VERTEXBUFFER,
                               Usage(),
                               Pool(),
                               Size(),
                               fvf_};
  return D3D_OK;
}

IDirect3DIndexBuffer9::IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage,
                                             D3DFORMAT format, D3DPOOL pool)
    : BufferResource(device, D3DRESOURCETYPE::D3DRTYPE_INDEXBUFFER, length, usage, pool),
      format_(format) {}

HRESULT IDirect3DIndexBuffer9::GetDesc(D3DINDEXBUFFER_DESC* desc) const {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc =
      D3DINDEXBUFFER_DESC{format_, D3DRESOURCETYPE::D3DRTYPE_INDEXBUFFER, Usage(), Pool(), Size()};
  return D3D_OK;
}

// ---- Declarations and shaders ----------------------------------------------------------

IDirect3DVertexDeclaration9::IDirect3DVertexDeclaration9(IDirect3DDevice9* device,
                                                         std::vector<D3DVERTEXELEMENT9> elements)
    : elements_(std::move(elements)), serial_(device->NextSerial()) {}

// With null elements only the count is returned, so a caller can ask for the size first. The
// incoming count is not read: the array must have room for the end element too, 4 entries for a
// declaration of 3.
HRESULT IDirect3DVertexDeclaration9::GetDeclaration(D3DVERTEXELEMENT9* elements,
                                                    UINT* count) const {
  if (!count) return D3DERR_INVALIDCALL;
  *count = static_cast<UINT>(elements_.size() + 1);
  if (elements) {
    std::copy(elements_.begin(), elements_.end(), elements);
    elements[elements_.size()] = D3DDECL_END;
  }
  return D3D_OK;
}

ShaderResource::ShaderResource(IDirect3DDevice9* device, std::vector<DWORD> code,
                               shader::ShaderProgram program)
    : code_(std::move(code)), program_(std::move(program)), serial_(device->NextSerial()) {}

// With null data this only reports the size in bytes, 40 for 10 DWORDs. A buffer that is too small
// fails and leaves *size as it was.
HRESULT ShaderResource::GetFunction(void* data, UINT* size) const {
  if (!size) return D3DERR_INVALIDCALL;
  const UINT bytes = static_cast<UINT>(code_.size() * sizeof(DWORD));
  if (data) {
    if (*size < bytes) return D3DERR_INVALIDCALL;
    std::memcpy(data, code_.data(), bytes);
  }
  *size = bytes;
  return D3D_OK;
}

// Walks the code token by token instead of searching for the end value, since comment data or
// operands could hold the same bits. Example: FFFF0200, 02000001, two operands, 0000FFFF steps
// from index 1 to 4 and returns 5.
size_t ShaderCodeLength(const DWORD* code, size_t max_words) {
  if (!code || max_words == 0) return 0;
  const DWORD version = code[0];
  const DWORD kind = version >> 16;
  // The high word marks a vertex shader (FFFE) or a pixel shader (FFFF); other data is refused
  // before the walk.
  if (kind != 0xFFFE && kind != 0xFFFF) return 0;
  // From major version 2 on, an instruction token holds the number of words that follow it in bits
  // 24 to 27. Older code lacks this, so it is stepped through one word at a time.
  const bool sized_instructions = ((version >> 8) & 0xFF) >= 2;
  size_t i = 1;
  // Each pass moves at least one word forward, so the loop ends. A length that leads past
  // max_words stops it without a read there, and the result is 0.
  while (i < max_words) {
    const DWORD token = code[i];
    if (token == 0x0000FFFF) return i + 1;
    if ((token & 0xFFFF) == 0xFFFE) {
      i += 1 + ((token >> 16) & 0x7FFF);  // comment block
    } else if (sized_instructions) {
      i += 1 + ((token >> 24) & 0x0F);
    } else {
      ++i;
    }
  }
  return 0;
}

}  // namespace gfx9
