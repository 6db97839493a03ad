// The debug head-up display: a process-wide list of debug pages drawn over the frame with
// a header line naming the current page; keys switch pages.
#pragma once

#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"

namespace obgl {

class CDX9GraphicsDevice;
class CHudTextWriter;
class CHeadUpDisplayResource;

// What the HUD asks of an input object: activity, modifiers, key presses, pointer position.
class CHudInput : public CSafeResource {
 public:
  virtual bool IsActive() const = 0;
  // Any bit of the mask set in the modifier word.
  virtual bool HasModifiers(uint32_t mask) const = 0;
  // The key's state byte equals 1 (pressed this frame).
  virtual bool WasPressed(uint32_t key) const = 0;
  virtual void GetPosition(int32_t& x, int32_t& y) const = 0;
};

// Navigation keys and modifiers of the HUD.
inline constexpr uint32_t kHudToggleKey = 58;
inline constexpr uint32_t kHudNextKey = 17;
inline constexpr uint32_t kHudPreviousKey = 5;
inline constexpr uint32_t kHudModifierA = 1u << 0;
inline constexpr uint32_t kHudModifierB = 1u << 2;

using HudPageDrawRoutine = void (*)(CHeadUpDisplayResource* page, CHudTextWriter* writer,
                                    CHudInput* key, CHudInput* second, CHudInput* third);

// A debug page. Constructing one registers it with the HUD when the HUD exists; destroying
// it removes it.
class CHeadUpDisplayResource : public CSafeResource {
 public:
  CHeadUpDisplayResource();
  ~CHeadUpDisplayResource() override;
  virtual const char* GetName() const = 0;
  virtual CDX9GraphicsDevice* GetDevice() const = 0;
  virtual bool WantsThirdInput() const { return false; }
  virtual bool WantsKeyInput() const { return false; }
  virtual bool WantsSecondInput() const { return false; }

  HudPageDrawRoutine drawRoutine = nullptr;

 private:
  friend class CHeadUpDisplay;
  CHeadUpDisplayResource* m_next = nullptr;
};

using HudDrawRoutine = void (*)(class CHeadUpDisplay* hud, CHudTextWriter* writer, CHudInput* key,
                                CHudInput* second, CHudInput* third);

class CHeadUpDisplay final : public CSafeResource {
 public:
  // The singleton, created when absent (count 1); an existing one is returned without a new
  // reference. Null allocator: the system's default.
  static CHeadUpDisplay* CreateHud(IMemoryAllocator* allocator);
  static CHeadUpDisplay* GetHud();
  void Destroy() override;

  void AddPage(CHeadUpDisplayResource* page);
  void SelectPage(CHeadUpDisplayResource* page);
  void RemovePage(CHeadUpDisplayResource* page);
  void SetEnabled(bool enabled);
  bool IsEnabled() const;
  CHeadUpDisplayResource* GetCurrentPage() const;
  uint16_t GetPageCount() const;
  CDX9GraphicsDevice* GetDevice() const;
  CHudInput* GetKeyInput() const;
  CHudInput* GetSecondInput() const;
  CHudInput* GetThirdInput() const;
  void SetKeyInput(CHudInput* input);
  void SetSecondInput(CHudInput* input);
  void SetThirdInput(CHudInput* input);
  // Detaches the HUD from its old device (whose HUD slot is cleared) and attaches it.
  void SetDevice(CDX9GraphicsDevice* device);
  // Called by a device that goes away while holding the HUD.
  void DetachDevice(CDX9GraphicsDevice* device);
  bool CurrentPageWantsKeyInput() const;
  bool CurrentPageWantsSecondInput() const;
  bool CurrentPageWantsThirdInput() const;
  void Draw(CHudTextWriter* writer);

 private:
  CHeadUpDisplay() = default;
  static void StandardDraw(CHeadUpDisplay* hud, CHudTextWriter* writer, CHudInput* key,
                           CHudInput* second, CHudInput* third);
  bool PageCanDraw(const CHeadUpDisplayResource* page) const;
  void SwapInput(CHudInput*& slot, CHudInput* input);

  IMemoryAllocator* m_allocator = nullptr;
  CHeadUpDisplayResource* m_first = nullptr;
  CHeadUpDisplayResource* m_current = nullptr;
  uint16_t m_pageCount = 0;
  bool m_enabled = false;
  CHudInput* m_inputs[3] = {};
  CDX9GraphicsDevice* m_device = nullptr;
  HudDrawRoutine m_draw = nullptr;
};

}  // namespace obgl
