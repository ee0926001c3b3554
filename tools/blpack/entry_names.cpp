/*
 * Converts host file names into stored entry names, and checks names in both directions: whether
 * the archive's reader could find an entry name, and whether a name can become a host file name.
 * Printable escapes bytes for messages.
 */
#include "tools/blpack/entry_names.h"

#include <cstdint>
#include <cstdio>

#include "archive/archive_format.h"

namespace blpack {
namespace {

// Formats a byte as four characters, for example 0x7F as "\x7F"; the 8-byte buffer holds them with
// the terminating NUL.
std::string Hex(uint8_t c) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", c);
  return text;
}

}  // namespace

// Only the ASCII letters a to z change; bytes from 0x80 upward are kept as they are.
std::string StoredName(std::string_view file_name) {
  std::string name(file_name);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

// The checks run in order (empty, length, a name-ending byte, a leading colon), and only the first
// problem found is reported.
std::optional<std::string> StoredNameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > archive_format::kMaxNameLength) {
    return "the name has " + std::to_string(name.size()) + " characters, more than the " +
           std::to_string(archive_format::kMaxNameLength) + " an entry name may have";
  }
  for (const char c : name) {
    const auto byte = static_cast<uint8_t>(c);
    if (archive_format::EndsName(byte)) return "the name holds the byte " + Hex(byte) + ", which ends a name";
  }
  // A lookup reads a leading ":" as the start of a list of alternatives, so such an entry is never found.
  if (name.front() == ':') return "the name begins with \":\", which starts a list of alternatives";
  return std::nullopt;
}

// Only NUL, both slashes and the names "." and ".." are refused; any other byte passes.
std::optional<std::string> HostNameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name == "." || name == "..") return "the name is a folder reference";
  for (const char c : name) {
    if (c == '\0' || c == '/' || c == '\\') {
      return "the name holds the byte " + Hex(static_cast<uint8_t>(c)) + ", unsafe in a host file name";
    }
  }
  return std::nullopt;
}

// The backslash is escaped as well, so a literal "\x41" in a name cannot be read as an escape. For
// example, "A\tB" prints as "A\x09B".
std::string Printable(std::string_view name) {
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x20 || byte > 0x7E || byte == '\\') {
      out += Hex(byte);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace blpack
