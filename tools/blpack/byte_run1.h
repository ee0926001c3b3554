// ByteRun1, the run-length scheme of IFF ILBM bodies: a control byte n, then n + 1 literal bytes
// (0 <= n <= 127) or one byte repeated 1 - n times (-127 <= n <= -1); -128 is never written.
#pragma once

#include <string>
#include <string_view>

namespace blpack {

// One row, packed on its own: no run reaches into the next row, as ILBM readers decode row by row.
std::string PackByteRun1Row(std::string_view row);

}  // namespace blpack
