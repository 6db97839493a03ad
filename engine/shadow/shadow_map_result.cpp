/*
 * Lays out a result as one aligned block: the object, then its boxes, counts, starts, caster
 * handles, lists and snapshot, so a single free releases them together. The done event is a
 * separate system object that the destructor closes. A helper turns a box's two corners, with or
 * without a world matrix, into one matrix.
 */
#include "engine/shadow/shadow_map_result.h"

#include <new>

namespace obgl {

namespace {

// Rounds up to a multiple of 16, which keeps each array behind the object on a 16-byte boundary:
// 20 becomes 32, and 32 stays 32.
constexpr size_t RoundResultBytes(size_t bytes) { return (bytes + 15u) & ~size_t{15u}; }

}  // namespace

// Half extents scale the first three rows and the centre fills the last: x from 2 to 6 gives a
// scale of 2 and a centre of 4, so -1 lands on 2 and 1 on 6. The matrix is built in a local and
// stored last, so out may be the matrix that box.world points to.
void BuildBoxTransform(Matrix44* out, const S_SHADOW_BOX& box) {
  const float hx = (box.max.x - box.min.x) * 0.5f;
  const float hy = (box.max.y - box.min.y) * 0.5f;
  const float hz = (box.max.z - box.min.z) * 0.5f;
  const float cx = box.min.x + hx;
  const float cy = box.min.y + hy;
  const float cz = box.min.z + hz;
  Matrix44 m{};
  if (box.world == nullptr) {
    m.m[0][0] = hx;
    m.m[1][1] = hy;
    m.m[2][2] = hz;
    m.m[3][0] = cx;
    m.m[3][1] = cy;
    m.m[3][2] = cz;
    m.m[3][3] = box.min.w + (box.max.w - box.min.w) * 0.5f;
  } else {
    const Matrix44& w = *box.world;
    const float h[3] = {hx, hy, hz};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) m.m[r][c] = w.m[r][c] * h[r];
    }
    for (int c = 0; c < 3; ++c)
      m.m[3][c] = cx * w.m[0][c] + cy * w.m[1][c] + cz * w.m[2][c] + w.m[3][c];
    m.m[3][3] = 1.0f;
  }
  *out = m;
}

CShadowMapChannelResult* CShadowMapChannelResult::Create(IMemoryAllocator* allocator,
                                                         uint32_t receiverCapacity,
                                                         uint32_t casterCapacity, uint32_t views,
                                                         uint32_t snapshotBytes) {
  if (allocator == nullptr || views == 0) return nullptr;
  const size_t head = RoundResultBytes(sizeof(CShadowMapChannelResult));
  const size_t boxBytes =
      RoundResultBytes(sizeof(Matrix44) * (size_t{receiverCapacity} + casterCapacity));
  const size_t viewBytes = RoundResultBytes(sizeof(uint32_t) * views);
  const size_t handleBytes = views > 1 ? RoundResultBytes(sizeof(uint32_t) * casterCapacity) : 0;
  const size_t listBytes = RoundResultBytes(sizeof(uint32_t) * size_t{casterCapacity} * views);
  const size_t snapshotSize = RoundResultBytes(snapshotBytes);
  const size_t total = head + boxBytes + 2 * viewBytes + handleBytes + listBytes + snapshotSize;
  // Made before the block, so a failed allocation has just this handle to undo.
  plat::os::HANDLE event = plat::os::CreateEvent(false, false);
  if (event == nullptr) return nullptr;
  void* memory = allocator->AllocateAligned(total, 16, kShadowChannelAllocationTag);
  if (memory == nullptr) {
    plat::os::CloseHandle(event);
    return nullptr;
  }
  auto* bytes = static_cast<uint8_t*>(memory);
  for (size_t i = head; i < total; ++i) bytes[i] = 0;
  auto* result = new (memory) CShadowMapChannelResult();
  size_t at = head;
  result->boxes_ = reinterpret_cast<Matrix44*>(bytes + at);
  at += boxBytes;
  result->viewCounts_ = reinterpret_cast<uint32_t*>(bytes + at);
  at += viewBytes;
  result->viewStarts_ = reinterpret_cast<uint32_t*>(bytes + at);
  at += viewBytes;
  if (views > 1) {
    result->casterHandles_ = reinterpret_cast<uint32_t*>(bytes + at);
    at += handleBytes;
  }
  result->lists_ = reinterpret_cast<uint32_t*>(bytes + at);
  if (views == 1) result->casterHandles_ = result->lists_;
  at += listBytes;
  // A null snapshot makes the workers' Prepare refuse the job.
  result->snapshot_ = snapshotBytes != 0 ? bytes + at : nullptr;
  result->allocator_ = allocator;
  result->doneEvent_ = event;
  result->casterCapacity_ = casterCapacity;
  result->receiverCapacity_ = receiverCapacity;
  result->views_ = views;
  result->snapshotBytes_ = snapshotBytes;
  result->SetRefCount(1);
  return result;
}

CShadowMapChannelResult::~CShadowMapChannelResult() { plat::os::CloseHandle(doneEvent_); }

void CShadowMapChannelResult::Destroy() {
  // Copied out first, because the member must not be read once the destructor has run. The arrays
  // need no release of their own, as they lie in the same block.
  IMemoryAllocator* allocator = allocator_;
  this->~CShadowMapChannelResult();
  allocator->Free(this);
}

bool CShadowMapChannelResult::Wait(plat::os::DWORD milliseconds) const {
  return plat::os::WaitForSingleObject(doneEvent_, milliseconds) == plat::os::WAIT_OBJECT_0;
}

}  // namespace obgl
