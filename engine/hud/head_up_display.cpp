// The debug head-up display and its pages.
#include "engine/hud/head_up_display.h"
#include "engine/core/critical_section.h"
#include "engine/core/system.h"

#include <mutex>
#include <new>

#include "engine/gfx/graphics_device.h"
#include "engine/hud/hud_text_writer.h"

namespace obgl {

namespace {

// Keeps one process-wide display and its chain of pages, and draws a header line followed by the
// current page. Pages are linked through their own m_next and held as plain pointers, so a page
// unlinks itself when destroyed. Public methods take the system lock and call one another while
// holding it, so that lock has to be re-entrant; PageCanDraw, SwapInput and StandardDraw rely on
// their caller for it. Draw goes through m_draw to StandardDraw, which handles navigation keys
// before printing.
CHeadUpDisplay* g_hud = nullptr;
constexpr S_ALLOCATION_TAG kHudTag{5, 0};
constexpr uint32_t kHeaderColour = 0xAF2FAF2Fu;
constexpr uint32_t kValueColour = 0xAF5FAFAFu;

}  // namespace

CHeadUpDisplayResource::CHeadUpDisplayResource() {
  CScopedLock lock(true, &CDX9System::SystemLock());
  // The derived part of the page does not exist yet, so AddPage must not call its virtual methods.
  // A page built before the HUD stays unlisted until AddPage or SelectPage is called for it.
  if (g_hud) g_hud->AddPage(this);
}

CHeadUpDisplayResource::~CHeadUpDisplayResource() {
  CScopedLock lock(true, &CDX9System::SystemLock());
  if (g_hud) g_hud->RemovePage(this);
}

CHeadUpDisplay* CHeadUpDisplay::CreateHud(IMemoryAllocator* allocator) {
  CScopedLock lock(true, &CDX9System::SystemLock());
  if (g_hud) return g_hud;
  IMemoryAllocator* alloc =
      allocator ? allocator
                : (CDX9System::Get() ? CDX9System::Get()->GetDefaultAllocator() : nullptr);
  if (!alloc) return nullptr;
  void* memory = alloc->AllocateZeroed(sizeof(CHeadUpDisplay), kHudTag);
  if (!memory) return nullptr;
  auto* hud = new (memory) CHeadUpDisplay();
  hud->m_allocator = alloc;
  // Draw calls m_draw without a null test, so it is set before g_hud makes the HUD reachable.
  hud->m_draw = StandardDraw;
  hud->SetRefCount(1);
  g_hud = hud;
  return hud;
}

CHeadUpDisplay* CHeadUpDisplay::GetHud() {
  CScopedLock lock(true, &CDX9System::SystemLock());
  return g_hud;
}

void CHeadUpDisplay::Destroy() {
  CScopedLock lock(true, &CDX9System::SystemLock());
  for (CHudInput*& input : m_inputs) SwapInput(input, nullptr);
  // The pages are not owned: they are unlinked, neither released nor destroyed.
  while (m_first) {
    CHeadUpDisplayResource* page = m_first;
    m_first = page->m_next;
    page->m_next = nullptr;
  }
  m_pageCount = 0;
  m_current = nullptr;
  // Page destructors that run after this find no HUD and skip RemovePage.
  g_hud = nullptr;
  // Copied out first because the destructor ends the life of m_allocator, which is still needed to
  // free the memory.
  IMemoryAllocator* alloc = m_allocator;
  this->~CHeadUpDisplay();
  alloc->Free(this);
}

void CHeadUpDisplay::AddPage(CHeadUpDisplayResource* page) {
  CScopedLock lock(true, &CDX9System::SystemLock());
  if (!page) return;
  // link holds the address of the pointer to follow, so an empty list and a tail append need no
  // separate case. A page found on the way leaves order and count unchanged.
  CHeadUpDisplayResource** link = &m_first;
  for (; *link; link = &(*link)->m_next) {
    if (*link == page) return;
  }
  *link = page;
  page->m_next = nullptr;
  ++m_pageCount;
  if (!m_current) m_current = page;
}

void CHeadUpDisplay::SelectPage(CHeadUpDisplayResource* page) {
  CScopedLock lock(true, &CDX9System::SystemLock());
  // AddPage does nothing for a listed page, so any page can be selected in one call. Selecting
  // does not enable the HUD.
  AddPage(page);
  if (page) m_current = page;
}

void CHeadUpDisplay::RemovePage(CHeadUpDisplayResource* page) {
  CScopedLock lock(true, &CDX9System::SystemLock());
  for (CHeadUpDisplayResource** link = &m_first; *link; link = &(*link)->m_next) {
    if (*link != page) continue;
    *link = page->m_next;
    --m_pageCount;
    if (m_current == page) {
      // The page is already unlinked, so m_first is the new head. With A, B, C and C current,
      // removing C selects A; removing the only page leaves null.
      m_current = page->m_next ? page->m_next : m_first;
      m_enabled = false;
    }
    page->m_next = nullptr;
    return;
  }
}

void CHeadUpDisplay::SetEnabled(bool enabled) {
  CScopedLock lock(true, &CDX9System::SystemLock());
  m_enabled = enabled;
}

bool CHeadUpDisplay::IsEnabled() const {
  CScopedLock lock(true, &CDX9System::SystemLock());
  return m_enabled;
}

CHeadUpDisplayResource* CHeadUpDisplay::GetCurrentPage() const {
  CScopedLock lock(true, &CDX9System::SystemLock());
  return m_current;
}

uint16_t CHeadUpDisplay::GetPageCount() const {
  CScopedLock lock(true, &CDX9System::SystemLock());
  return m_pageCount;
}

CDX9GraphicsDevice* CHeadUpDisplay::GetDevice() const {
  CScopedLock lock(true, &CDX9System::SystemLock());
  return m_device;
}

CHudInput* CHeadUpDisplay::GetKeyInput() const {
  CScopedLock lock(true, &CDX9System::SystemLock());
  return m_inputs[0];
}

CHudInput* CHeadUpDisplay::GetSecondInput() const {
  CScopedLock lock(true, &CDX9System::SystemLock());
  return m_inputs[1];
}

CHudInput* CHeadUpDisplay::GetThirdInput() const {
  CScopedLock lock(true, &CDX9System::SystemLock());
  return m_inputs[2];
}

// Takes the new reference before dropping the old one, and updates the slot in between so that it
// never holds a released input.
void CHeadUpDisplay::SwapInput(CHudInput*& slot, CHudInput* input) {
  if (slot == input) return;
  if (input) input->AddRef();
  CHudInput* old = slot;
  slot = input;
  if (old) old->Release();
}

void CHeadUpDisplay::SetKeyInput(CHudInput* input) {
  CScopedLock lock(true, &CDX9System::SystemLock());
  SwapInput(m_inputs[0], input);
}

void CHeadUpDisplay::SetSecondInput(CHudInput* input) {
  CScopedLock lock(true, &CDX9System::SystemLock());
  SwapInput(m_inputs[1], input);
}

void CHeadUpDisplay::SetThirdInput(CHudInput* input) {
  CScopedLock lock(true, &CDX9System::SystemLock());
  SwapInput(m_inputs[2], input);
}

void CHeadUpDisplay::SetDevice(CDX9GraphicsDevice* device) {
  CScopedLock lock(true, &CDX9System::SystemLock());
  if (m_device == device) return;
  AddRef();  // keep this object alive while the old device lets go of it
  if (m_device && m_device->GetHud() == this) m_device->SetHud(nullptr);
  m_device = device;
  if (device) device->SetHud(this);
  Release();
}

void CHeadUpDisplay::DetachDevice(CDX9GraphicsDevice* device) {
  CScopedLock lock(true, &CDX9System::SystemLock());
  // A late call from a device already replaced must not cut the new attachment.
  if (m_device == device) m_device = nullptr;
}

bool CHeadUpDisplay::PageCanDraw(const CHeadUpDisplayResource* page) const {
  // A page draws only while the HUD is attached to the page's own device; two null devices also
  // count as equal.
  return m_enabled && page && page->drawRoutine && page->GetDevice() == m_device;
}

bool CHeadUpDisplay::CurrentPageWantsKeyInput() const {
  CScopedLock lock(true, &CDX9System::SystemLock());
  return PageCanDraw(m_current) && m_current->WantsKeyInput();
}

bool CHeadUpDisplay::CurrentPageWantsSecondInput() const {
  CScopedLock lock(true, &CDX9System::SystemLock());
  return PageCanDraw(m_current) && m_current->WantsSecondInput();
}

bool CHeadUpDisplay::CurrentPageWantsThirdInput() const {
  CScopedLock lock(true, &CDX9System::SystemLock());
  return PageCanDraw(m_current) && m_current->WantsThirdInput();
}

void CHeadUpDisplay::Draw(CHudTextWriter* writer) {
  CScopedLock lock(true, &CDX9System::SystemLock());
  m_draw(this, writer, m_inputs[0], m_inputs[1], m_inputs[2]);
}

void CHeadUpDisplay::StandardDraw(CHeadUpDisplay* hud, CHudTextWriter* writer, CHudInput* key,
                                  CHudInput* second, CHudInput* third) {
  // HasModifiers accepts any bit of its mask, so one call with both bits would pass with either
  // modifier; two calls demand both.
  const bool navigation = key && key->IsActive() && key->HasModifiers(kHudModifierA) &&
                          key->HasModifiers(kHudModifierB);
  if (navigation) {
    if (key->WasPressed(kHudToggleKey)) hud->m_enabled = !hud->m_enabled;
    if (hud->m_enabled && hud->m_current) {
      if (key->WasPressed(kHudNextKey)) {
        hud->m_current = hud->m_current->m_next ? hud->m_current->m_next : hud->m_first;
      }
      if (key->WasPressed(kHudPreviousKey)) {
        CHeadUpDisplayResource* previous = nullptr;
        // The list has no back links, so the predecessor is searched for. With A, B, C: from B it
        // finds A; from A the second test picks the tail C; a single page finds itself.
        for (CHeadUpDisplayResource* p = hud->m_first; p; p = p->m_next) {
          if (p->m_next == hud->m_current || (hud->m_current == hud->m_first && !p->m_next))
            previous = p;
        }
        if (previous) hud->m_current = previous;
      }
    }
  }
  CHeadUpDisplayResource* page = hud->m_current;
  const bool canDraw = hud->PageCanDraw(page);
  if (hud->m_device) {
    hud->m_device->Set2DPixelMode(4, nullptr);
    hud->m_device->SetPixelShader(nullptr);
  }
  writer->SetColour(kHeaderColour);
  writer->Print("-- OBGL HUD(");
  writer->SetColour(kValueColour);
  writer->Printf("%2d", hud->m_pageCount);
  writer->SetColour(kHeaderColour);
  writer->Print(")[");
  writer->SetColour(kValueColour);
  if (!hud->m_enabled) {
    writer->Print("DISABLE");
  } else if (canDraw) {
    writer->Printf("%s", page->GetName());
  } else if (page) {
    // OTHER marks a page whose device is not the HUD's, INVALID one with no draw routine.
    writer->Printf("%s(%s)", page->GetName(), page->drawRoutine ? "OTHER" : "INVALID");
  } else {
    writer->Print("NO_ENTRY");
  }
  writer->SetColour(kHeaderColour);
  writer->PrintLine("] --");
  if (!canDraw) return;
  if (navigation) {
    // The page gets no input while both modifiers are held, so a navigation key does not also act
    // on the page.
    page->drawRoutine(page, writer, nullptr, nullptr, nullptr);
  } else {
    page->drawRoutine(page, writer, page->WantsKeyInput() ? key : nullptr,
                      page->WantsSecondInput() ? second : nullptr,
                      page->WantsThirdInput() ? third : nullptr);
  }
}

}  // namespace obgl
