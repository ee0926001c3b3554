/*
 * Shared helpers for the blpack fuzz targets: a scratch folder that each call to ScratchFolder
 * empties again, whole-file writing and reading, blpack run in-process with its exit judged, PNGs
 * built from input bytes, and a written ILBM judged by loading it on a fresh VGA PC. MakePng
 * writes into the scratch folder, so its result is kept as a string: a later ScratchFolder call
 * deletes the file.
 */
#include "fuzz/blpack_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "archive/archive.h"
#include "core/memory_arena.h"
#include "display/adapter.h"
#include "frontend/png_writer.h"
#include "fuzz/fuzz_pc.h"
#include "tests/support/archive_image.h"
#include "tools/blpack/cli.h"

namespace fuzzing {

namespace fs = std::filesystem;

const std::string& ScratchFolder() {
  // Built once per process; the process id keeps parallel fuzzing processes out of each other's
  // folder, and /dev/shm is used when it exists.
  static const std::string folder =
      (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()).string() + "/bl8-blpack-" +
      std::to_string(getpid());
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing, so the folder is still created
  // afterwards.
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  return folder;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool RunBlpackCleanly(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = blpack::RunBlpack(arguments, out, err);
  if (status == blpack::kExitOk) return true;
  const std::string message = err.str();
  // The message counts as clean only when it starts with "blpack: " and its single newline is the
  // last character. For example, "blpack: bad\n" has its newline at index 11, which is size - 1.
  const bool one_line = message.rfind("blpack: ", 0) == 0 && message.find('\n') == message.size() - 1;
  if (status != blpack::kExitFailure || !one_line) {
    std::fprintf(stderr, "blpack ended with status %d and said:\n%s", status, message.c_str());
    std::abort();
  }
  return false;
}

std::string MakePng(int width, int height, const uint8_t* bytes, size_t size, bool grey) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0, p = 0; i < rgba.size(); i += 4, ++p) {
    // When size is 0 every byte is 0. Grey pixels cycle by pixel index, RGBA pixels by byte index.
    const uint8_t b = size ? bytes[(grey ? p : i) % size] : 0;
    if (grey) {
      // An odd byte gives white; a byte with bit 1 set gives black; any other byte is kept as its
      // own grey level. For example, 0x05 gives 255, 0x06 gives 0 and 0x08 gives 8.
      const uint8_t level = b & 1 ? 255 : (b & 2 ? 0 : b);
      rgba[i] = rgba[i + 1] = rgba[i + 2] = level;
      rgba[i + 3] = 255;
    } else {
      for (int c = 0; c < 4; ++c) rgba[i + c] = size ? bytes[(i + c) % size] : 0;
    }
  }
  const std::string path = ScratchFolder() + "/made.png";
  std::string error;
  if (!frontend::WritePng(path, width, height, rgba.data(), error)) std::abort();
  return ReadWholeFile(path);
}

bool ReaderLoadsIlbm(const std::string& ilbm, Purpose purpose) {
  // The entry is put last in the image, so a read that runs past it meets the end of the file.
  WriteIssue(testing_support::BuildArchiveImageEndingWith({{"P.LBM", ilbm}}));
  testing_support::VirtualPc& vpc = FreshPc("vga");
  bool loaded = false;
  vpc.Run([&] {
    AdapterKind = kAdapterVga;
    LoadPurpose = purpose;
    if (SetUpArena().failed || OpenArchive().failed) return;
    uint16_t size = 0;
    if (FindEntry("P.LBM", size).failed) return;
    // Any failed step before this line leaves loaded false.
    loaded = !LoadIlbm().failed;
  });
  return loaded;
}

}  // namespace fuzzing
