// A fresh virtual PC with the reader's platform bound to it, for unit tests and benchmarks.
#pragma once

#include <functional>
#include <string>

#include "machine/machine.h"
#include "machine/machine_snapshot.h"

namespace testing_support {

class VirtualPc {
 public:
  explicit VirtualPc(machine::MachineConfig config = {});
  ~VirtualPc();
  VirtualPc(const VirtualPc&) = delete;
  VirtualPc& operator=(const VirtualPc&) = delete;

  machine::Machine& pc() { return *machine_; }
  // Runs reader code as the program: its exit status, or Machine::kReturned when it came back.
  int Run(const std::function<void()>& program);
  // Everything the program wrote to the DOS console, as UTF-8.
  const std::string& Console() const { return console_; }
  // Bytes of memory at segment:offset.
  std::string Bytes(uint16_t segment, uint16_t offset, size_t count) const;
  // Bytes from a linear address on, for blocks larger than a segment.
  std::string LinearBytes(uint32_t linear, size_t count) const;

  // Keeps the machine as it is now, so that Restore can put it back: a fresh PC for every run of a fuzzer
  // without building one.
  void TakeSnapshot();
  // The machine as it was at TakeSnapshot, the program's state reset, the console emptied, and the
  // platform bound to this PC.
  void Restore();

 private:
  std::unique_ptr<machine::Machine> machine_;
  std::unique_ptr<machine::MachineSnapshot> snapshot_;
  std::string console_;
};

// Writes bytes to a fresh file under the test temp directory and returns its path.
std::string WriteTempFile(const std::string& name, const std::string& bytes);

}  // namespace testing_support
