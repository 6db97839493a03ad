// Device resources of the graphics layer: surfaces, 2D/cube/volume textures, vertex and index
// buffers, vertex declarations and shaders. Every resource keeps its contents in CPU memory
// where it can be locked; the backend keeps its own objects beside them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/gfx9/shader/shader_program.h"
#include "platform/gfx9/types.h"

namespace gfx9 {

class IDirect3DDevice9;
class IDirect3DBaseTexture9;

// Reference count shared by every object of the layer. Objects start with one reference.
class Unknown {
 public:
  Unknown(const Unknown&) = delete;
  Unknown& operator=(const Unknown&) = delete;
  virtual uint32_t AddRef();
  virtual uint32_t Release();
  uint32_t RefCount() const { return refs_.load(std::memory_order_relaxed); }

 protected:
  Unknown() = default;
  virtual ~Unknown() = default;

 private:
  std::atomic<uint32_t> refs_{1};
};

// Names of the backend's own objects behind a resource (0: none).
struct BackendHandle {
  uint32_t name = 0;
  uint32_t aux = 0;
};

// A resource made by a device. The device keeps every live resource on a list so that a
// device loss can mark the default-pool ones lost.
class Resource : public Unknown {
 public:
  HRESULT GetDevice(IDirect3DDevice9** device) const;
  D3DRESOURCETYPE GetType() const { return type_; }
  D3DPOOL Pool() const { return pool_; }
  // True once the device was lost while this default-pool resource existed; such a resource
  // refuses locks until it is released and created anew after Reset.
  bool IsLost() const { return lost_; }
  // Serial number given by the device, used to name the resource in the call log.
  uint32_t Serial() const { return serial_; }
  IDirect3DDevice9* Device() const { return device_; }
  BackendHandle& Backend() { return backend_; }
  const BackendHandle& Backend() const { return backend_; }

 protected:
  Resource(IDirect3DDevice9* device, D3DRESOURCETYPE type, D3DPOOL pool);
  ~Resource() override;

 private:
  friend class IDirect3DDevice9;
  IDirect3DDevice9* device_;
  D3DRESOURCETYPE type_;
  D3DPOOL pool_;
  bool lost_ = false;
  bool implicit_ = false;  // a swap-chain surface the device owns
  uint32_t serial_ = 0;
  Resource* prev_ = nullptr;
  Resource* next_ = nullptr;
  BackendHandle backend_;
};

// Zero-filled pixel storage that is not written up front: large blocks are mapped from the
// operating system, whose fresh pages read as zero (in huge pages where it can, so a big texture
// costs a few page faults instead of one per 4 KiB), and small ones come from calloc.
class ZeroedMemory {
 public:
  ZeroedMemory() = default;
  ~ZeroedMemory() { Free(); }
  ZeroedMemory(const ZeroedMemory&) = delete;
  ZeroedMemory& operator=(const ZeroedMemory&) = delete;

  // Takes size zero bytes; false when the memory cannot be had.
  bool Allocate(size_t size);
  uint8_t* data() const { return data_; }
  bool empty() const { return data_ == nullptr; }

 private:
  void Free();

  uint8_t* data_ = nullptr;
  void* mapping_ = nullptr;  // set when data_ lies in a mapping of mappingBytes_
  size_t mappingBytes_ = 0;
};

// A 2D image: a back buffer, a render target, a depth surface, an offscreen plain surface
// or one level (and face) of a texture. Texture levels share their texture's reference count.
class IDirect3DSurface9 : public Resource {
 public:
  IDirect3DSurface9(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc, bool lockable,
                    IDirect3DBaseTexture9* container = nullptr, uint32_t level = 0,
                    uint32_t face = 0);

  uint32_t AddRef() override;
  uint32_t Release() override;

  HRESULT GetDesc(D3DSURFACE_DESC* desc) const;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect();

  const D3DSURFACE_DESC& Desc() const { return desc_; }
  bool Lockable() const { return lockable_; }
  bool Locked() const { return locked_; }
  IDirect3DBaseTexture9* Container() const { return container_; }
  // The device the surface belongs to: its own, or its texture's for a texture level (which
  // stays off the device's list and so holds none itself).
  IDirect3DDevice9* OwnerDevice() const;
  uint32_t Level() const { return level_; }
  uint32_t Face() const { return face_; }
  uint32_t Pitch() const { return pitch_; }
  // The CPU copy of the pixels, allocated on first use (zero-filled); null when out of memory.
  // A loader thread may lock a texture level while the render thread uploads it, so the first
  // use is taken under a lock: both get the one copy.
  uint8_t* Memory();
  bool HasMemory() const;
  size_t MemorySize() const { return size_; }

  // The values a clear left over the whole surface, each kept while nothing else has written
  // it: the device does not repeat a clear that would write what the surface holds already
  // (a target cleared each frame and drawn on only in some).
  struct ClearedContents {
    std::optional<D3DCOLOR> colour;
    std::optional<uint32_t> depth_bits;
    std::optional<DWORD> stencil;
  };
  const ClearedContents& Cleared() const { return cleared_; }
  void SetCleared(const ClearedContents& cleared) { cleared_ = cleared; }
  // A draw, copy, fill or upload wrote the surface.
  void ForgetCleared() { cleared_ = {}; }

 private:
  D3DSURFACE_DESC desc_;
  bool lockable_;
  bool locked_ = false;
  bool lock_read_only_ = false;
  IDirect3DBaseTexture9* container_;
  uint32_t level_;
  uint32_t face_;
  uint32_t pitch_;
  size_t size_;
  mutable std::mutex memory_lock_;
  ZeroedMemory memory_;
  ClearedContents cleared_;
};

class IDirect3DBaseTexture9 : public Resource {
 public:
  DWORD GetLevelCount() const { return levels_; }
  D3DFORMAT Format() const { return format_; }
  DWORD Usage() const { return usage_; }
  // Surface of one level and face (faces are 0 except for cube textures), or null.
  IDirect3DSurface9* LevelSurface(uint32_t level, uint32_t face = 0) const;
  uint32_t FaceCount() const { return faces_; }

 protected:
  IDirect3DBaseTexture9(IDirect3DDevice9* device, D3DRESOURCETYPE type, D3DPOOL pool,
                        D3DFORMAT format, DWORD usage, uint32_t levels, uint32_t faces);
  ~IDirect3DBaseTexture9() override;
  void MakeSurfaces(uint32_t width, uint32_t height);

 private:
  D3DFORMAT format_;
  DWORD usage_;
  uint32_t levels_;
  uint32_t faces_;
  std::vector<IDirect3DSurface9*> surfaces_;  // level-major, then face
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
 public:
  IDirect3DTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                    D3DFORMAT format, D3DPOOL pool);
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect(UINT level);
};

class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
 public:
  IDirect3DCubeTexture9(IDirect3DDevice9* device, UINT edge, UINT levels, DWORD usage,
                        D3DFORMAT format, D3DPOOL pool);
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const;
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface);
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                   DWORD flags);
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level);
};

class IDirect3DVolumeTexture9 : public IDirect3DBaseTexture9 {
 public:
  IDirect3DVolumeTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT depth,
                          UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~IDirect3DVolumeTexture9() override;
  HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) const;
  HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags);
  HRESULT UnlockBox(UINT level);

  // The CPU copy of one level: slices one after another, rows RowPitch apart.
  const uint8_t* LevelMemory(uint32_t level) const { return volumes_[level].memory.data(); }
  // False when the memory of a level could not be had; the device then refuses the texture.
  bool HasMemory() const { return has_memory_; }

 private:
  struct Volume {
    UINT width = 0, height = 0, depth = 0;
    uint32_t row_pitch = 0, slice_pitch = 0;
    ZeroedMemory memory;
    bool locked = false;
    bool read_only = false;
  };
  std::vector<Volume> volumes_;
  bool has_memory_ = true;
};

// Vertex or index data; both keep their bytes in CPU memory.
class BufferResource : public Resource {
 public:
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  UINT Size() const { return static_cast<UINT>(memory_.size()); }
  DWORD Usage() const { return usage_; }
  const uint8_t* Data() const { return memory_.data(); }
  bool Locked() const { return locked_; }

 protected:
  BufferResource(IDirect3DDevice9* device, D3DRESOURCETYPE type, UINT length, DWORD usage,
                 D3DPOOL pool);

 private:
  DWORD usage_;
  bool locked_ = false;
  std::vector<uint8_t> memory_;
};

class IDirect3DVertexBuffer9 : public BufferResource {
 public:
  IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf,
                         D3DPOOL pool);
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) const;

 private:
  DWORD fvf_;
};

class IDirect3DIndexBuffer9 : public BufferResource {
 public:
  IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool);
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) const;
  D3DFORMAT Format() const { return format_; }

 private:
  D3DFORMAT format_;
};

class IDirect3DVertexDeclaration9 : public Unknown {
 public:
  IDirect3DVertexDeclaration9(IDirect3DDevice9* device, std::vector<D3DVERTEXELEMENT9> elements);
  // Copies the elements including the end element; `count` gets their number.
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) const;
  const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }  // without end
  uint32_t Serial() const { return serial_; }

 private:
  std::vector<D3DVERTEXELEMENT9> elements_;
  uint32_t serial_;
};

// Shader bytecode as handed to the device, with the program the validator accepted.
class ShaderResource : public Unknown {
 public:
  HRESULT GetFunction(void* data, UINT* size) const;
  const std::vector<DWORD>& Code() const { return code_; }
  // The decoded program the backends translate.
  const shader::ShaderProgram& Program() const { return program_; }
  uint32_t Serial() const { return serial_; }
  BackendHandle& Backend() { return backend_; }

 protected:
  ShaderResource(IDirect3DDevice9* device, std::vector<DWORD> code, shader::ShaderProgram program);

 private:
  std::vector<DWORD> code_;
  shader::ShaderProgram program_;
  uint32_t serial_;
  BackendHandle backend_;
};

class IDirect3DVertexShader9 : public ShaderResource {
 public:
  IDirect3DVertexShader9(IDirect3DDevice9* device, std::vector<DWORD> code,
                         shader::ShaderProgram program)
      : ShaderResource(device, std::move(code), std::move(program)) {}
};
class IDirect3DPixelShader9 : public ShaderResource {
 public:
  IDirect3DPixelShader9(IDirect3DDevice9* device, std::vector<DWORD> code,
                        shader::ShaderProgram program)
      : ShaderResource(device, std::move(code), std::move(program)) {}
};

// Length in DWORDs of shader bytecode up to and including its end token, or 0 when the
// code has no end token within `max_words`.
size_t ShaderCodeLength(const DWORD* code, size_t max_words);

}  // namespace gfx9
