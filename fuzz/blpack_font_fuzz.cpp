// blpack font on a BDF file made of the input. blpack either refuses cleanly or writes a font sheet that
// the reader loads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/blpack_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = fuzzing::ScratchFolder();
  fuzzing::WriteFile(folder + "/font.bdf", std::string(reinterpret_cast<const char*>(data), size));
  const std::string out = folder + "/BL-FONT.LBM";
  if (!fuzzing::RunBlpackCleanly({"font", folder + "/font.bdf", "-o", out})) return 0;
  if (!fuzzing::ReaderLoadsIlbm(fuzzing::ReadWholeFile(out), Purpose::FontSheet)) std::abort();
  return 0;
}
