// blpack sheet on a PNG made of the input: the first byte says whether the rest is the PNG file itself
// or the pixels of a black-and-white PNG made here (its size from the next two bytes, mostly 640x84).
// blpack either refuses cleanly or writes an icon sheet that the reader loads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/blpack_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  std::string png;
  if (data[0] & 0x80) {
    png.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else {
    const bool exact = (data[0] & 0x40) == 0;
    const int width = exact ? 640 : 1 + data[1] * 3;
    const int height = exact ? 84 : 1 + data[2];
    png = fuzzing::MakePng(width, height, data + 3, size - 3, (data[0] & 0x20) == 0);
  }
  const std::string folder = fuzzing::ScratchFolder();
  fuzzing::WriteFile(folder + "/icons.png", png);
  const std::string out = folder + "/BL-ICON.LBM";
  if (!fuzzing::RunBlpackCleanly({"sheet", folder + "/icons.png", "-o", out})) return 0;
  if (!fuzzing::ReaderLoadsIlbm(fuzzing::ReadWholeFile(out), Purpose::IconSheet)) std::abort();
  return 0;
}
