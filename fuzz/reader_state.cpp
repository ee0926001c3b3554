#include "fuzz/reader_state.h"

#include <cstdlib>

// Weak: a section the reader puts nothing into has no bounds.
extern "C" {
extern unsigned char __start_bl8_reader_bss[] __attribute__((weak));
extern unsigned char __stop_bl8_reader_bss[] __attribute__((weak));
extern unsigned char __start_bl8_reader_data[] __attribute__((weak));
extern unsigned char __stop_bl8_reader_data[] __attribute__((weak));
}

namespace fuzzing {

namespace {

struct Block {
  unsigned char* start;
  unsigned char* stop;
  size_t Size() const { return start ? static_cast<size_t>(stop - start) : 0; }
};

Block Bss() { return {__start_bl8_reader_bss, __stop_bl8_reader_bss}; }
Block Data() { return {__start_bl8_reader_data, __stop_bl8_reader_data}; }

// Byte by byte, unseen by AddressSanitizer: the blocks hold the redzones it keeps between variables,
// which a checked copy would report.
__attribute__((no_sanitize("address"))) void CopyBytes(volatile unsigned char* to, const volatile unsigned char* from,
                                                        size_t count) {
  for (size_t i = 0; i < count; ++i) to[i] = from[i];
}

}  // namespace

ReaderState SaveReaderState() {
  const Block bss = Bss();
  const Block data = Data();
  if (bss.Size() == 0) std::abort();  // the section pragma did not reach the reader
  ReaderState state(bss.Size() + data.Size());
  CopyBytes(state.data(), bss.start, bss.Size());
  if (data.Size()) CopyBytes(state.data() + bss.Size(), data.start, data.Size());
  return state;
}

void RestoreReaderState(const ReaderState& state) {
  const Block bss = Bss();
  const Block data = Data();
  CopyBytes(bss.start, state.data(), bss.Size());
  if (data.Size()) CopyBytes(data.start, state.data() + bss.Size(), data.Size());
}

}  // namespace fuzzing
