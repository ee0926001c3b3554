/*
 * Reads and writes the text form of a disk fault. The form is a call number, then optionally a
 * call kind, then optionally a way of failing, joined by colons. Parsing fills a local copy and
 * stores it into the caller's fault only once the whole text is accepted. DiskFaultText spells
 * every field, so its output parses back.
 */
#include "machine/disk_fault.h"

#include <charconv>

namespace machine {

namespace {

// Indexed by the DiskCall value, so the order must match the enum.
constexpr std::string_view kCallNames[kDiskCallKinds] = {"any", "open", "seek", "read"};
constexpr std::string_view kFailureNames[] = {"critical", "error"};

// The next ":"-separated field, or false at the end of the text.
bool NextField(std::string_view& rest, std::string_view& field) {
  if (rest.empty()) return false;
  const size_t colon = rest.find(':');
  field = rest.substr(0, colon);
  rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  return true;
}

}  // namespace

std::string_view DiskCallName(DiskCall kind) { return kCallNames[static_cast<int>(kind)]; }

bool ParseDiskFault(std::string_view text, DiskFault& fault) {
  DiskFault parsed;
  std::string_view rest = text;
  std::string_view field;
  if (!NextField(rest, field)) return false;
  const char* end = field.data() + field.size();
  auto [ptr, ec] = std::from_chars(field.data(), end, parsed.call);
  // from_chars takes digits only, so a sign, a space, an overflow, trailing text or a 0 rejects
  // the whole text; "3" gives call 3.
  if (ec != std::errc() || ptr != end || parsed.call == 0) return false;
  // The kind and the way of failing are each optional, in this order; a text that ends in ":" is wrong.
  bool kind_given = false;
  bool failure_given = false;
  // NextField turns "3:" into the field "3" with nothing left, so the loop alone cannot see the
  // final colon.
  const bool trailing_colon = !text.empty() && text.back() == ':';
  while (NextField(rest, field)) {
    bool known = false;
    // A kind is accepted only once and only before any failure word, so both "2:error:read" and
    // "2:read:open" fail.
    for (int k = 0; k < kDiskCallKinds && !kind_given && !failure_given; ++k) {
      if (field == kCallNames[k]) {
        parsed.kind = static_cast<DiskCall>(k);
        kind_given = known = true;
      }
    }
    for (int f = 0; f < 2 && !known && !failure_given; ++f) {
      if (field == kFailureNames[f]) {
        parsed.failure = static_cast<DiskFailure>(f);
        failure_given = known = true;
      }
    }
    if (!known) return false;
  }
  if (trailing_colon) return false;
  fault = parsed;
  return true;
}

std::string DiskFaultText(const DiskFault& fault) {
  return std::to_string(fault.call) + ":" + std::string(DiskCallName(fault.kind)) + ":" +
         std::string(kFailureNames[static_cast<int>(fault.failure)]);
}

}  // namespace machine
