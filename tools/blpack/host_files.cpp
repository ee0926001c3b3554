/*
 * Reads and writes host files for blpack, turning each failure into a ToolError that names the
 * path as Shown prints it. Reading checks the file's kind first, and given a size found
 * beforehand, fails when the file has changed length. ReplacingOutput writes to a sibling
 * NAME.blpack-partial and renames it over the target only in Commit. Destroying it before Commit
 * deletes that temporary, so a failed run leaves any old target untouched.
 */
#include "tools/blpack/host_files.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "tools/blpack/entry_names.h"
#include "tools/blpack/errors.h"

namespace blpack {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& problem) {
  throw ToolError(Shown(path) + ": " + problem);
}

std::string LastSystemError() {
  // errno is cleared before each open, so 0 here means the stream failed without setting a system
  // error.
  return errno != 0 ? std::strerror(errno) : "input/output error";
}

}  // namespace

std::string Shown(const std::filesystem::path& path) {
  return Printable(path.string());
}

std::ifstream OpenForReading(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec) Fail(path, "cannot read it: " + ec.message());
  if (std::filesystem::is_directory(status)) Fail(path, "is a folder, not a file");
  if (!std::filesystem::is_regular_file(status)) Fail(path, "is not a regular file");
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "cannot open it: " + LastSystemError());
  return in;
}

std::string ReadFileBytes(const std::filesystem::path& path, uint64_t expected_size) {
  std::ifstream in = OpenForReading(path);
  std::string bytes(expected_size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const bool short_read = static_cast<uint64_t>(in.gcount()) != expected_size;
  // A short read means the file shrank; a byte still waiting after expected_size means it grew.
  if (short_read || in.peek() != std::ifstream::traits_type::eof()) Fail(path, "changed while being read");
  return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) Fail(path, "cannot create it: " + LastSystemError());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) Fail(path, "cannot write it: " + LastSystemError());
}

ReplacingOutput::ReplacingOutput(std::filesystem::path path)
    : path_(std::move(path)), temporary_(path_.string() + ".blpack-partial") {
  errno = 0;
  out_.open(temporary_, std::ios::binary | std::ios::trunc);
  if (!out_) Fail(path_, "cannot create it: " + LastSystemError());
}

ReplacingOutput::~ReplacingOutput() {
  // Once committed, the temporary has been renamed away. Before that, it is closed and deleted
  // with errors ignored, since a destructor must not throw.
  if (committed_) return;
  out_.close();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void ReplacingOutput::Write(std::string_view bytes) {
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out_) Fail(path_, "cannot write it: " + LastSystemError());
}

void ReplacingOutput::CopyFrom(std::istream& in, uint64_t size, const std::filesystem::path& source) {
  std::vector<char> chunk(1 << 16);
  uint64_t left = size;
  while (left > 0) {
    // Copies at most 64 KiB per step: 100000 bytes go as 65536 and then 34464.
    const size_t want = left < chunk.size() ? static_cast<size_t>(left) : chunk.size();
    in.read(chunk.data(), static_cast<std::streamsize>(want));
    if (static_cast<size_t>(in.gcount()) != want) Fail(source, "changed while being read");
    Write(std::string_view(chunk.data(), want));
    left -= want;
  }
  // The source must end exactly after `size` bytes.
  if (in.peek() != std::istream::traits_type::eof()) Fail(source, "changed while being read");
}

void ReplacingOutput::Commit() {
  // Closing flushes, and a failed flush shows only here, before the rename could put a short file
  // in place.
  out_.close();
  if (!out_) Fail(path_, "cannot write it: " + LastSystemError());
  std::error_code ec;
  std::filesystem::rename(temporary_, path_, ec);
  if (ec) Fail(path_, "cannot put it in place: " + ec.message());
  // Set only after a successful rename, so any earlier failure leaves the destructor to delete the
  // temporary.
  committed_ = true;
}

}  // namespace blpack
