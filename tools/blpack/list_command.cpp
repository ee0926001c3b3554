/*
 * Prints an issue file's directory as a table, one row per record with its printable name,
 * position and size, and marks the front program. It then prints the record count and where the
 * directory lies and how long it is. Last, it names the entries the reader needs that the
 * directory lacks. Row pads each name to a fixed column so the numbers line up.
 */
#include <cstdio>
#include <string>

#include "archive/archive_format.h"
#include "tools/blpack/arguments.h"
#include "tools/blpack/commands.h"
#include "tools/blpack/entry_names.h"
#include "tools/blpack/issue_check.h"
#include "tools/blpack/issue_file.h"

namespace blpack {
namespace {

// Wide enough for the longest name the reader can find; longer (or escaped) names push the row right.
constexpr size_t kNameColumn = archive_format::kMaxNameLength;

// Pads the name with spaces to kNameColumn but never cuts it. The position is right-aligned in 10
// columns and the size in 5, so a position of "1234" is preceded by six spaces.
std::string Row(const std::string& name, const std::string& position, const std::string& size) {
  std::string row = name;
  if (row.size() < kNameColumn) row.append(kNameColumn - row.size(), ' ');
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "  %10s  %5s", position.c_str(), size.c_str());
  return row + numbers;
}

}  // namespace

void RunList(const std::vector<std::string>& arguments, std::ostream& out) {
  // No options; the issue file is the first positional argument.
  const ParsedArguments parsed = ParseArguments(arguments, {}, 1);
  const IssueFile issue(parsed.positional[0]);
  const ArchiveIndex& index = issue.index();
  out << Row("NAME", "POSITION", "SIZE") << "\n";
  for (const DirectoryRecord& record : index.records) {
    out << Row(Printable(record.name), std::to_string(record.position), std::to_string(record.size));
    if (IsFrontRecord(record)) out << "  front program, stored plain";
    out << "\n";
  }
  // Chooses "record" for exactly one and "records" otherwise, so zero prints "0 records".
  out << index.records.size() << (index.records.size() == 1 ? " record" : " records") << "; directory at "
      << index.directory_position << ", " << index.directory_length << " bytes\n";
  const std::vector<std::string> missing = MissingRequiredEntries(index.records);
  // Prints the missing names comma-separated after "no", with a plain space before the first.
  if (!missing.empty()) {
    out << "the reader cannot start from it: it has no";
    for (size_t i = 0; i < missing.size(); ++i) out << (i == 0 ? " " : ", ") << missing[i];
    out << "\n";
  }
}

}  // namespace blpack
