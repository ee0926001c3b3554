// Entry names: how a host file name becomes a directory name, which names the archive can hold, which
// can safely become host file names again, and how to show any of them on one line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace blpack {

// The name stored for a host file: ASCII letters upper-cased, as the reader upper-cases what it looks up.
std::string StoredName(std::string_view file_name);

// Why the reader could never find an entry of this name, or nothing when the name is fine.
std::optional<std::string> StoredNameProblem(std::string_view name);

// Why writing a file of this name into a folder could escape or misuse the folder, or nothing.
std::optional<std::string> HostNameProblem(std::string_view name);

// The name with bytes outside printable ASCII (and the backslash) shown as \xNN, for messages and listings.
std::string Printable(std::string_view name);

}  // namespace blpack
