/*
 * Writes an issue file in one pass through a ReplacingOutput: first the front, taken from a file
 * or from bytes in the plan, then each entry scrambled, then the directory and the trailer,
 * committing only at the end.
 */
#include "tools/blpack/archive_writer.h"

#include <fstream>
#include <string>

#include "tools/blpack/host_files.h"

namespace blpack {

void WriteIssue(const IssuePlan& plan, const std::filesystem::path& output) {
  ReplacingOutput out(output);
  if (plan.front) {
    // Stored plain: the issue file must stay a program that runs.
    std::ifstream front = OpenForReading(*plan.front);
    out.CopyFrom(front, plan.front_size, *plan.front);
  } else if (!plan.front_bytes.empty()) {
    out.Write(std::string(plan.front_bytes.begin(), plan.front_bytes.end()));
  }
  for (const PlannedEntry& entry : plan.entries) {
    std::string bytes = ReadFileBytes(entry.source, entry.record.size);
    Scramble(bytes);
    out.Write(bytes);
  }
  std::string directory;
  for (const DirectoryRecord& record : plan.records) AppendRecord(directory, record);
  out.Write(directory);
  out.Write(EncodeTrailer(plan.directory_position, plan.directory_length));
  // Nothing shows at the output path until Commit.
  out.Commit();
}

}  // namespace blpack
