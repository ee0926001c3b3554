// Host file access for the commands, turning every failure into a ToolError that names the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace blpack {

// The path as it appears in messages.
std::string Shown(const std::filesystem::path& path);

// Opens an existing regular file for binary reading.
std::ifstream OpenForReading(const std::filesystem::path& path);
// The whole file, which must still have the size it was planned with.
std::string ReadFileBytes(const std::filesystem::path& path, uint64_t expected_size);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// A file that appears under its name only once it is complete: written beside it under a temporary name
// and renamed by Commit(). Dropped without Commit(), it leaves nothing behind.
class ReplacingOutput {
 public:
  explicit ReplacingOutput(std::filesystem::path path);
  ~ReplacingOutput();
  ReplacingOutput(const ReplacingOutput&) = delete;
  ReplacingOutput& operator=(const ReplacingOutput&) = delete;

  void Write(std::string_view bytes);
  // Copies exactly `size` bytes of the stream; fails if it holds fewer or more.
  void CopyFrom(std::istream& in, uint64_t size, const std::filesystem::path& source);
  void Commit();

 private:
  std::filesystem::path path_;
  std::filesystem::path temporary_;
  std::ofstream out_;
  bool committed_ = false;
};

}  // namespace blpack
