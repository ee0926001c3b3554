#include "tools/blpack/byte_run1.h"

#include <cstddef>

namespace blpack {
namespace {

constexpr size_t kMaxRun = 128;

size_t RunLength(std::string_view row, size_t at) {
  size_t n = 1;
  while (at + n < row.size() && n < kMaxRun && row[at + n] == row[at]) ++n;
  return n;
}

}  // namespace

std::string PackByteRun1Row(std::string_view row) {
  std::string out;
  size_t literal_start = 0;
  size_t literal_length = 0;
  const auto flush_literal = [&] {
    if (literal_length == 0) return;
    out.push_back(static_cast<char>(literal_length - 1));
    out.append(row.substr(literal_start, literal_length));
    literal_length = 0;
  };
  size_t i = 0;
  while (i < row.size()) {
    const size_t run = RunLength(row, i);
    // Three equal bytes always pay as a repeat. Two pay only between repeats or at the row's end: inside
    // a literal, or opening one, they would cost a control byte more than they save.
    const bool pair_pays =
        run == 2 && literal_length == 0 && (i + 2 == row.size() || RunLength(row, i + 2) >= 2);
    if (run >= 3 || pair_pays) {
      flush_literal();
      out.push_back(static_cast<char>(1 - static_cast<int>(run)));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    if (literal_length == 0) literal_start = i;
    literal_length += run;
    i += run;
    if (literal_length >= kMaxRun) {
      // A pair can straddle the limit: keep 128 bytes and let the rest open the next literal.
      const size_t over = literal_length - kMaxRun;
      literal_length = kMaxRun;
      flush_literal();
      if (over > 0) {
        literal_start = i - over;
        literal_length = over;
      }
    }
  }
  flush_literal();
  return out;
}

}  // namespace blpack
