// The few library functions the compiler itself calls for block copies and clears; there is no C library
// in the DOS build. Near pointers are offsets in the program's one segment, which DS and ES both hold.
#include <cstddef>
#include <cstdint>

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
  uint32_t di = reinterpret_cast<uintptr_t>(destination);
  uint32_t si = reinterpret_cast<uintptr_t>(source);
  uint32_t cx = count;
  asm volatile("rep movsb" : "+D"(di), "+S"(si), "+c"(cx) : : "memory");
  return destination;
}

void* memmove(void* destination, const void* source, size_t count) {
  const auto d = reinterpret_cast<uintptr_t>(destination);
  const auto s = reinterpret_cast<uintptr_t>(source);
  if (d <= s || d >= s + count) return memcpy(destination, source, count);
  // Overlapping with the destination above: copy from the top down.
  uint32_t di = d + count - 1;
  uint32_t si = s + count - 1;
  uint32_t cx = count;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(di), "+S"(si), "+c"(cx) : : "memory");
  return destination;
}

void* memset(void* destination, int value, size_t count) {
  uint32_t di = reinterpret_cast<uintptr_t>(destination);
  uint32_t cx = count;
  asm volatile("rep stosb" : "+D"(di), "+c"(cx) : "a"(value) : "memory");
  return destination;
}

}  // extern "C"
