// The mini-map projector's mapping and view-area outline.
#include "game/map/view/minimap_projector.h"

#include <new>

#include "engine/core/system.h"
#include "engine/scene/camera.h"
#include "game/map/view/map_projection.h"

namespace {

constexpr obgl::S_ALLOCATION_TAG kMiniMapTag{43, 0};

// One instance at most exists at a time. CreateMiniMapProjector makes it and
// DestroyMiniMapProjector clears both pointers together, so a null here also means there is no
// allocator to return memory to.
CMiniMapProjector* gMiniMapProjector = nullptr;
// The allocator the instance came from, to return it to.
obgl::IMemoryAllocator* gMiniMapAllocator = nullptr;

}  // namespace

CMiniMapProjector::CMiniMapProjector() : transform_(IdentityMatrix44()) {}

CMiniMapProjector::~CMiniMapProjector() {
  // The registry keeps a pointer to this object, so it has to be taken off before the memory goes.
  // This calls through the stored pointer, so the registry must outlive a registered projector.
  if (registered_ && stageObjects_ != nullptr) stageObjects_->Unregister(this);
}

void CMiniMapProjector::Register(const void* owner, CDeviceObjectRegistry* stageObjects) {
  owner_ = owner;
  // The owner is replaced on every call, but the registration happens once. A null registry leaves
  // the projector unregistered, and a later call can still register it.
  if (registered_ || stageObjects == nullptr) return;
  stageObjects->Register(this);
  stageObjects_ = stageObjects;
  registered_ = true;
}

std::int32_t CMiniMapProjector::SetWidgetRect(const gfx9::RECT& pixels) {
  const auto width = static_cast<float>(pixels.right - pixels.left);
  const auto height = static_cast<float>(pixels.bottom - pixels.top);
  widgetOrigin_ = {static_cast<float>(pixels.left), static_cast<float>(pixels.top)};
  widgetSize_ = {width, height};
  widgetCenter_ = {widgetOrigin_.x + width / 2.0f, widgetOrigin_.y + height / 2.0f};
  // The transform is a plain shift to the widget's top left corner. Vectors are rows here, so the
  // translation sits in row 3.
  transform_ = IdentityMatrix44();
  transform_(3, 0) = widgetOrigin_.x;
  transform_(3, 1) = widgetOrigin_.y;
  return pixels.bottom - pixels.top;
}

float CMiniMapProjector::CellsPerPixelX() const {
  // The full map of 1,536 fine cells on the default 212 pixels gives about 7.25 cells a pixel.
  // Both mappings divide or multiply by this, so the widget's size must not be zero.
  return static_cast<float>(region_.right - region_.left) / widgetSize_.x;
}

float CMiniMapProjector::CellsPerPixelY() const {
  return static_cast<float>(region_.bottom - region_.top) / widgetSize_.y;
}

obgl::S_DX9_GD_POINT2 CMiniMapProjector::WorldToMiniMap(const Vector4& world) const {
  const FineCell cell = WorldToFineCell(world);
  // Rotated, the distance is taken from the right and bottom bounds, which turns the map by 180
  // degrees. With the default region and width, cell 384 lies 53 pixels from the left unrotated
  // and 159 rotated.
  const std::int32_t dx = rotated_ != 0 ? region_.right - cell.x : cell.x - region_.left;
  const std::int32_t dz = rotated_ != 0 ? region_.bottom - cell.y : cell.y - region_.top;
  const Vector4 local{static_cast<float>(dx) / CellsPerPixelX(),
                      static_cast<float>(dz) / CellsPerPixelY(), 0.0f, 1.0f};
  const Vector4 screen = TransformRowVector(local, transform_);
  return {screen.x, screen.y};
}

FineCell CMiniMapProjector::MiniMapToFineCell(float px, float py) const {
  // The pixel in the widget's frame: the transform's translation taken off, then its first
  // two axes.
  const float ox = px - transform_(3, 0);
  const float oy = py - transform_(3, 1);
  // Multiplying by the transposed axes undoes a pure rotation; after SetWidgetRect they are the
  // identity and the offset passes through unchanged.
  const float ax = ox * transform_(0, 0) + oy * transform_(0, 1);
  const float ay = ox * transform_(1, 0) + oy * transform_(1, 1);
  const float b = ax * CellsPerPixelX();
  const float e = ay * CellsPerPixelY();
  if (rotated_ != 0) {
    return {TruncateToInt32(static_cast<float>(region_.right) - b),
            TruncateToInt32(static_cast<float>(region_.bottom) - e)};
  }
  return {TruncateToInt32(b + static_cast<float>(region_.left)),
          TruncateToInt32(e + static_cast<float>(region_.top))};
}

bool CMiniMapProjector::HitTest(float px, float py, FineCell* cell) const {
  *cell = MiniMapToFineCell(px, py);
  // The cell is written on a miss too. As the bounds are included, x can equal region_.right,
  // which is 1,536 for the whole map and one past the last fine cell, so clamp it before indexing
  // a grid.
  return cell->x >= region_.left && cell->x <= region_.right && cell->y >= region_.top &&
         cell->y <= region_.bottom;
}

void CMiniMapProjector::DrawViewArea(const obgl::S_CAMERA& camera, std::uint32_t colour) const {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  Matrix44 inverse;
  if (device == nullptr ||
      gfx9::D3DXMatrixInverse(&inverse, nullptr, &camera.viewProjectionMatrix) == nullptr) {
    return;
  }
  constexpr float kFarCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
  obgl::S_DX9_GD_POINT2 corners[4];
  for (int i = 0; i < 4; ++i) {
    // Each far corner of the clip volume is taken back to the world; the inverse yields
    // homogeneous coordinates, hence the division by w.
    Vector4 far = TransformRowVector({kFarCorners[i][0], kFarCorners[i][1], 1.0f, 1.0f}, inverse);
    far = {far.x / far.w, far.y / far.w, far.z / far.w, 1.0f};
    const Vector4 toFar{far.x - camera.eye.x, far.y - camera.eye.y, far.z - camera.eye.z, 0.0f};
    Vector4 ground;
    float t = 0.0f;
    const bool meets = IntersectRayWithHeightPlane(&ground, camera.eye, toFar, 0.0f, &t);
    // The ray runs from the eye at t = 0 to the far corner at t = 1, so a hit beyond 1 lies
    // outside the view and the far corner is used instead.
    corners[i] = WorldToMiniMap(meets && t <= 1.0f ? ground : far);
  }
  // Corners 1 and 2 are diagonal to each other, so the pairs walk the outline 0, 1, 3, 2 and back.
  constexpr int kEdges[4][2] = {{0, 1}, {1, 3}, {2, 0}, {3, 2}};
  for (const auto& edge : kEdges) {
    const obgl::S_DX9_GD_POINT2 a = corners[edge[0]];
    const obgl::S_DX9_GD_POINT2 b = corners[edge[1]];
    device->DrawLine2D(a.x, a.y, b.x, b.y, colour, 0.0f);
    device->DrawLine2D(b.x, b.y, a.x, a.y, colour, 0.0f);
  }
}

bool CreateMiniMapProjector() {
  if (gMiniMapProjector != nullptr) return true;
  obgl::CDX9System* system = obgl::CDX9System::Get();
  if (system == nullptr) return false;
  obgl::IMemoryAllocator& allocator = system->GetSystemAllocator();
  void* memory = allocator.Allocate(sizeof(CMiniMapProjector), kMiniMapTag);
  if (memory == nullptr) return false;
  gMiniMapProjector = new (memory) CMiniMapProjector();
  gMiniMapAllocator = &allocator;
  return true;
}

void DestroyMiniMapProjector() {
  if (gMiniMapProjector == nullptr) return;
  // The instance was built by placement new, so its destructor is called by hand, which also
  // unregisters it, before the memory returns to its allocator.
  gMiniMapProjector->~CMiniMapProjector();
  gMiniMapAllocator->Free(gMiniMapProjector);
  gMiniMapProjector = nullptr;
  gMiniMapAllocator = nullptr;
}

CMiniMapProjector* GetMiniMapProjector() { return gMiniMapProjector; }
