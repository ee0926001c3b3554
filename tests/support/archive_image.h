// Issue-file images built in memory for tests: an independent writer of the archive layout, so a fault in
// blpack cannot hide the same fault in the reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct ImageEntry {
  std::string name;  // stored exactly as given (tests may store lower case on purpose)
  std::string bytes; // plain bytes; scrambled when the image is built
};

// front bytes, then the scrambled entries, the directory and the trailer.
std::string BuildArchiveImage(const std::vector<ImageEntry>& entries, const std::string& front = "MZ-front");

// The same with the directory in front of the entries, so the last entry is followed only by the trailer:
// reading on past it soon meets the end of the file.
std::string BuildArchiveImageEndingWith(const std::vector<ImageEntry>& entries, const std::string& front = "MZ");

// A raw directory record.
std::string DirectoryRecord(const std::string& name, uint32_t position, uint16_t size);
void AppendLe16(std::string& out, uint16_t value);
void AppendLe32(std::string& out, uint32_t value);

}  // namespace testing_support
