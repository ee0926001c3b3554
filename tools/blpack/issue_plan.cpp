/*
 * Works out an issue file's layout from a BuildRequest without writing anything. PlanIssue puts
 * the front (the built-in DOS reader, a given file, or nothing) at position 0, then the folder's
 * regular files one after another in stored-name order, building directory records as it goes. A
 * map of taken names catches clashes, and the entry size, directory length and 32-bit file size
 * limits are all checked before the plan is returned. Each refusal is thrown by Fail as a
 * ToolError naming the path concerned.
 */
#include "tools/blpack/issue_plan.h"

#include <algorithm>
#include <map>
#include <string>
#include <system_error>

#include "archive/archive_format.h"
#include "tools/blpack/dos_front.h"
#include "tools/blpack/entry_names.h"
#include "tools/blpack/errors.h"
#include "tools/blpack/host_files.h"

namespace blpack {
namespace {

namespace fs = std::filesystem;

// How a name clash with the DOS reader in front names it.
constexpr const char* kBuiltInFrontShownAs = "the DOS reader in front (give --front FILE or --no-front)";

// Positions are 32-bit, so every byte of the issue file must be reachable by one.
constexpr uint64_t kMaxFileSize = 0xFFFFFFFFu;

[[noreturn]] void Fail(const fs::path& path, const std::string& problem) {
  throw ToolError(Shown(path) + ": " + problem);
}

struct Candidate {
  fs::path source;
  std::string name;
  uint64_t size = 0;
};

uint64_t SizeOf(const fs::path& path) {
  std::error_code ec;
  const uint64_t size = fs::file_size(path, ec);
  if (ec) Fail(path, "cannot read it: " + ec.message());
  return size;
}

void CheckStoredName(const fs::path& source, const std::string& name) {
  if (const auto problem = StoredNameProblem(name)) Fail(source, *problem);
}

// False when b is absent or either file cannot be examined, for instance an output that does not
// exist yet.
bool SameFile(const fs::path& a, const std::optional<fs::path>& b) {
  if (!b) return false;
  std::error_code ec;
  return fs::equivalent(a, *b, ec) && !ec;
}

// Entries that are not regular files, or whose type cannot be read, are skipped silently; a
// failure while iterating fails the whole folder.
std::vector<Candidate> FolderFiles(const BuildRequest& request) {
  std::error_code ec;
  if (!fs::is_directory(request.folder, ec)) {
    Fail(request.folder, ec ? "cannot read it: " + ec.message() : "is not a folder");
  }
  std::vector<Candidate> files;
  fs::directory_iterator it(request.folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path& path = it->path();
    std::error_code type_ec;
    if (!fs::is_regular_file(path, type_ec)) continue;
    if (SameFile(path, request.front) || SameFile(path, request.output)) continue;
    files.push_back({path, StoredName(path.filename().string()), SizeOf(path)});
  }
  if (ec) Fail(request.folder, "cannot read it: " + ec.message());
  // Ties on stored name are ordered by source path, so of two files with the same stored name the
  // same one is always reported as the clash.
  std::sort(files.begin(), files.end(), [](const Candidate& a, const Candidate& b) {
    return a.name != b.name ? a.name < b.name : a.source < b.source;
  });
  return files;
}

}  // namespace

IssuePlan PlanIssue(const BuildRequest& request) {
  IssuePlan plan;
  std::map<std::string, fs::path> taken;  // stored names and the files they came from

  if (request.front_choice == FrontChoice::kDosReader) {
    // The DOS reader always fits a record: it is a program of one 64 KB segment.
    plan.front_bytes = kDosFront;
    plan.front_size = kDosFront.size();
    plan.records.push_back({kDosFrontName, 0, static_cast<uint16_t>(plan.front_size)});
    // The map value is a message rather than a real path; Shown prints it when a folder file
    // clashes with it.
    taken.emplace(kDosFrontName, kBuiltInFrontShownAs);
  }
  if (request.front_choice == FrontChoice::kFile && request.front) {
    const fs::path& front = *request.front;
    // Called only to fail early if the front cannot be opened; the stream is discarded.
    OpenForReading(front);
    plan.front = front;
    plan.front_size = SizeOf(front);
    // A front over 65,535 bytes cannot be described by a 16-bit size, so it goes without a record.
    if (plan.front_size <= archive_format::kMaxEntrySize) {
      const std::string name = StoredName(front.filename().string());
      CheckStoredName(front, name);
      if (!HasFrontSuffix(name)) {
        Fail(front, "the front program's name must end in " + std::string(kFrontSuffix) +
                        ", which marks its directory record as the unscrambled front");
      }
      plan.records.push_back({name, 0, static_cast<uint16_t>(plan.front_size)});
      taken.emplace(name, front);
    }
  }

  // The front always takes its bytes at position 0, with or without a record; with no front the
  // first entry starts at 0.
  uint64_t position = plan.front_size;
  uint64_t directory_length = 0;
  for (const Candidate& file : FolderFiles(request)) {
    CheckStoredName(file.source, file.name);
    if (const auto owner = taken.find(file.name); owner != taken.end()) {
      Fail(file.source, "its name " + Printable(file.name) + " is taken by " + Shown(owner->second));
    }
    if (file.size > archive_format::kMaxEntrySize) {
      Fail(file.source, "it has " + std::to_string(file.size) + " bytes, more than the " +
                            std::to_string(archive_format::kMaxEntrySize) + " an entry may have");
    }
    // A zero-byte entry leaves position at 0, so this test also applies to the entry after it.
    if (position == 0 && HasFrontSuffix(file.name)) {
      Fail(file.source,
           "it would lie at position 0 and be taken for the unscrambled front program; give --front or leave out "
           "--no-front");
    }
    // A position past 32 bits is never handed out: the size check below refuses the whole issue.
    const DirectoryRecord record{file.name, static_cast<uint32_t>(position),
                                 static_cast<uint16_t>(file.size)};
    plan.entries.push_back({file.source, record});
    plan.records.push_back(record);
    taken.emplace(file.name, file.source);
    position += file.size;
  }

  // The front's record, when there is one, counts towards the directory length too.
  for (const DirectoryRecord& record : plan.records) directory_length += RecordSize(record);
  if (directory_length > archive_format::kMaxDirectoryLength) {
    Fail(request.folder, "the directory would have " + std::to_string(directory_length) +
                             " bytes, more than the " + std::to_string(archive_format::kMaxDirectoryLength) +
                             " the reader can hold");
  }
  // Example: a 1000-byte front and 2000 bytes of entries with a 60-byte directory give 3060 plus
  // the trailer size.
  plan.file_size = position + directory_length + archive_format::kTrailerSize;
  if (plan.file_size > kMaxFileSize) {
    Fail(request.output, "the issue file would have " + std::to_string(plan.file_size) +
                             " bytes, past the 4 GiB that 32-bit positions reach");
  }
  // The checks above keep position within 32 bits and the directory length within its limit before
  // these casts.
  plan.directory_position = static_cast<uint32_t>(position);
  plan.directory_length = static_cast<uint16_t>(directory_length);
  return plan;
}

}  // namespace blpack
