/*
 * One virtual PC per display card, each built once and restored to its first snapshot on every
 * request, plus the process's issue file that each PC names as its program.
 */
#include "fuzz/fuzz_pc.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <map>
#include <memory>

namespace fuzzing {

const std::string& IssuePath() {
  // In memory where there is a tmpfs: a file system on disk writes a rewritten file back at every close.
  static const std::string path = std::filesystem::is_directory("/dev/shm")
                                      ? "/dev/shm/bl8-fuzz-" + std::to_string(getpid()) + ".exe"
                                      : testing_support::WriteTempFile("fuzz-" + std::to_string(getpid()) + ".exe", "");
  return path;
}

void WriteIssue(const std::string& bytes) {
  std::FILE* f = std::fopen(IssuePath().c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

testing_support::VirtualPc& FreshPc(const char* adapter) {
  static std::map<std::string, std::unique_ptr<testing_support::VirtualPc>> pcs;
  // The first request for a card name creates a null slot, and the PC is then built only once.
  std::unique_ptr<testing_support::VirtualPc>& pc = pcs[adapter];
  if (!pc) {
    machine::MachineConfig config;
    config.adapter = adapter;
    config.program_path = IssuePath();
    pc = std::make_unique<testing_support::VirtualPc>(config);
    // The snapshot is taken right after construction, so the Restore below returns every call,
    // including the first, to that same state.
    pc->TakeSnapshot();
  }
  pc->Restore();
  return *pc;
}

}  // namespace fuzzing
