/*
 * Wraps one machine::Machine as a test PC. Both construction and Restore bind the host platform to
 * it and reset the reader's program state. Console output is collected through a sink, and memory
 * can be read back by segment:offset or by linear address. WriteTempFile gives tests a per-process
 * scratch file.
 */
#include "tests/support/virtual_pc.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/host/host_platform.h"
#include "reader/program_state.h"

namespace testing_support {

VirtualPc::VirtualPc(machine::MachineConfig config) : machine_(std::make_unique<machine::Machine>(config)) {
  // VirtualPc can be neither copied nor moved, so the captured this stays valid for as long as the
  // machine it owns.
  machine_->SetConsoleSink([this](const std::string& text) { console_ += text; });
  platform::host::Bind(machine_.get());
  ResetProgramState();
}

VirtualPc::~VirtualPc() {
  // Unbinds only if the platform still points at this PC, so destroying one VirtualPc leaves
  // another that bound later alone.
  if (platform::host::Bound() == machine_.get()) platform::host::Bind(nullptr);
}

void VirtualPc::TakeSnapshot() { snapshot_ = machine_->TakeSnapshot(); }

void VirtualPc::Restore() {
  // Requires an earlier TakeSnapshot.
  machine_->RestoreSnapshot(*snapshot_);
  console_.clear();
  // Rebinds, because another VirtualPc may have bound the platform since.
  platform::host::Bind(machine_.get());
  ResetProgramState();
}

int VirtualPc::Run(const std::function<void()>& program) { return machine_->Run(program); }

std::string VirtualPc::Bytes(uint16_t segment, uint16_t offset, size_t count) const {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    // The offset is 16-bit and wraps within the segment, so bytes past offset 0xFFFF come from
    // offset 0 onward.
    out.push_back(static_cast<char>(machine_->InspectByte(machine::Linear(segment, static_cast<uint16_t>(offset + i)))));
  }
  return out;
}

std::string VirtualPc::LinearBytes(uint32_t linear, size_t count) const {
  std::string out;
  for (size_t i = 0; i < count; ++i) out.push_back(static_cast<char>(machine_->InspectByte(static_cast<uint32_t>(linear + i))));
  return out;
}

std::string WriteTempFile(const std::string& name, const std::string& bytes) {
  // Per process: ctest runs test programs side by side.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bl8-tests-" + std::to_string(getpid()));
  // Unlike FreshDirectory, this directory is not emptied; a file of the same name is overwritten
  // through trunc.
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path.string();
}

}  // namespace testing_support
