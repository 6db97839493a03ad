// A shared library whose code allocates with the global operators, as a graphics driver's
// shader compiler does inside the game's process.
#include <cstddef>
#include <new>

extern "C" {

void* LibraryNew(std::size_t bytes) { return ::operator new(bytes); }

void* LibraryNewAligned(std::size_t bytes, std::size_t alignment) {
  return ::operator new(bytes, std::align_val_t(alignment));
}

void LibraryDelete(void* block) { ::operator delete(block); }

}  // extern "C"
