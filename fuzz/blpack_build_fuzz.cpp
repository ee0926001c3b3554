// blpack build from a folder of files made of the input: a name length byte, the name, a size byte and
// that many bytes, again and again. blpack either refuses cleanly or writes an issue whose every entry
// the reader finds by its name and reads back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "core/memory_arena.h"
#include "fuzz/blpack_run.h"
#include "fuzz/fuzz_pc.h"
#include "tools/blpack/archive_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = fuzzing::ScratchFolder();
  const std::string files = folder + "/files";
  std::filesystem::create_directory(files);
  for (size_t at = 0; at < size;) {
    const size_t name_length = 1 + data[at++] % 40;
    if (at + name_length > size) break;
    std::string name(reinterpret_cast<const char*>(data + at), name_length);
    at += name_length;
    // The host's own rules for a file name are not blpack's to check.
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos || name == "." || name == "..") {
      continue;
    }
    const size_t length = at < size ? data[at++] * 4u : 0;
    std::string bytes;
    for (size_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>(at + i < size ? data[at + i] : i));
    at += length;
    fuzzing::WriteFile(files + "/" + name, bytes);
  }
  const std::string out = folder + "/ISSUE.EXE";
  if (!fuzzing::RunBlpackCleanly({"build", files, "-o", out})) return 0;

  std::ifstream issue(out, std::ios::binary);
  const blpack::ArchiveIndex index = blpack::ReadArchiveIndex(issue);
  std::vector<std::string> contents;
  for (const blpack::DirectoryRecord& record : index.records) contents.push_back(blpack::ReadEntry(issue, record));
  fuzzing::WriteIssue(fuzzing::ReadWholeFile(out));
  testing_support::VirtualPc& vpc = fuzzing::FreshPc();
  vpc.Run([&] {
    if (SetUpArena().failed || OpenArchive().failed) std::abort();
    for (size_t i = 0; i < index.records.size(); ++i) {
      uint16_t entry_size = 0;
      if (FindEntry(index.records[i].name.c_str(), entry_size).failed) std::abort();
      if (entry_size != contents[i].size()) std::abort();
      for (char expected : contents[i]) {
        uint8_t byte = 0;
        if (ReadByte(byte).failed || byte != static_cast<uint8_t>(expected)) std::abort();
      }
    }
  });
  return 0;
}
