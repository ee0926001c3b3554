// blpack ilbm on a PNG made of the input: the first byte picks the planes (1 to 5) and whether the rest
// is the PNG file itself or the pixels of a PNG made here (then two more bytes give its size). blpack
// either refuses cleanly or writes a picture that the reader loads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/blpack_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int planes = 1 + data[0] % 5;
  std::string png;
  if (data[0] & 0x80) {
    png.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else {
    const int width = 1 + (data[1] * 3) % 700;
    const int height = 1 + (data[2] * 2) % 300;
    png = fuzzing::MakePng(width, height, data + 3, size - 3, false);
  }
  const std::string folder = fuzzing::ScratchFolder();
  fuzzing::WriteFile(folder + "/in.png", png);
  const std::string out = folder + "/out.lbm";
  if (!fuzzing::RunBlpackCleanly({"ilbm", folder + "/in.png", "-o", out, "--planes", std::to_string(planes)})) {
    return 0;
  }
  if (!fuzzing::ReaderLoadsIlbm(fuzzing::ReadWholeFile(out), Purpose::Picture)) std::abort();
  return 0;
}
