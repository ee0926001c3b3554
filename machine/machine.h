// The virtual PC: 1 MB of memory, the interrupt vector table with ROM handlers, the ports, the interrupt
// flag and the interrupt controller, a virtual clock that drives the BIOS timer and the display frames,
// and one program running on it. Deterministic: nothing here looks at the wall clock.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/disk_fault.h"
#include "machine/dos.h"
#include "machine/profile.h"
#include "machine/registers.h"
#include "machine/video_card.h"

namespace machine {

class KeyboardController;
class MachineSnapshot;
class MouseDriver;

// Something on the I/O bus besides the display card.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual bool HandlesPort(uint16_t port) const = 0;
  virtual uint8_t InPort(uint16_t port) = 0;
  virtual void OutPort(uint16_t port, uint8_t value) = 0;
};

struct MachineConfig {
  std::string adapter = "vga";
  uint16_t memory_kb = 640;
  MachineProfile profile = kFastProfile;
  // The program's path as DOS puts it behind the environment; empty gives an environment without one.
  std::string program_path;
  // Which DOS file call fails, and how; by default none.
  DiskFault fail_disk;
  // BIOS tick count at power-on (ticks since midnight).
  uint32_t start_ticks = 0;
  // Without a mouse driver, INT 33h points at an IRET and the reset answers "no mouse".
  bool mouse = true;
};

class Machine {
 public:
  // Segments where the machine puts the program.
  static constexpr uint16_t kEnvironmentSegment = 0x0600;
  static constexpr uint16_t kPspSegment = 0x0800;
  static constexpr uint16_t kProgramSegment = 0x0810;
  static constexpr uint16_t kRomSegment = 0xF000;
  static constexpr uint32_t kRamBytes = 0x100000;  // the whole real-mode address space
  static constexpr uint32_t kVideoWindowStart = 0xA0000;
  static constexpr uint32_t kVideoWindowEnd = 0xC0000;
  static constexpr uint64_t kNanosecondsPerTick = 54925493;  // 65536 / 1193182 Hz
  static constexpr uint32_t kTicksPerDay = 0x1800B0;

  using RomHandler = std::function<void(Registers&)>;
  using FrameHook = std::function<void(uint64_t frame)>;

  // Throws std::invalid_argument for an adapter name the machine does not know.
  explicit Machine(const MachineConfig& config);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& config() const { return config_; }
  // Arms the disk to fail on cue from now on (a machine put back to a snapshot can fail differently).
  void SetDiskFault(const DiskFault& fault) { config_.fail_disk = fault; }

  // Everything the machine holds, to be put back later (machine/machine_snapshot.cpp). Not while the
  // program runs. A restore replaces the keyboard controller: references to it lapse.
  std::unique_ptr<MachineSnapshot> TakeSnapshot() const;
  void RestoreSnapshot(const MachineSnapshot& snapshot);

  // Memory. The video window A0000-BFFFF belongs to the display card and costs video-access time. Every
  // platform access of the program comes through these, so the common cases are inline and end in a
  // tail call into the card: plain memory, or a video access that passes no tick and no retrace. The
  // rest (the clock reaching an event, ROM, a word across the window's edge) goes the long way.
  uint8_t Read8(uint32_t linear) {
    linear &= 0xFFFFF;
    if (!IsVideoByte(linear)) return ram_[linear];
    if (!QuietVideoStep()) return Read8Eventful(linear);
    return card_->ReadMemory(linear);
  }
  void Write8(uint32_t linear, uint8_t value) {
    linear &= 0xFFFFF;
    if (linear < kVideoWindowStart) {
      ram_[linear] = value;
      return;
    }
    if (linear < kVideoWindowEnd && QuietVideoStep()) return card_->WriteMemory(linear, value);
    return Write8Eventful(linear, value);
  }
  // A word costs one video access, as the 8088's bus would have it on an 8-bit card.
  uint16_t Read16(uint32_t linear) {
    linear &= 0xFFFFF;
    if (!IsVideoByte(linear)) return static_cast<uint16_t>(ram_[linear] | (ram_[(linear + 1) & 0xFFFFF] << 8));
    if (!QuietVideoStep()) return Read16Eventful(linear);
    return card_->ReadMemoryWord(linear);
  }
  void Write16(uint32_t linear, uint16_t value) {
    linear &= 0xFFFFF;
    if (linear + 1 < kVideoWindowStart) {
      ram_[linear] = static_cast<uint8_t>(value);
      ram_[linear + 1] = static_cast<uint8_t>(value >> 8);
      return;
    }
    if (IsVideoByte(linear) && QuietVideoStep()) return card_->WriteMemoryWord(linear, value);
    return Write16Eventful(linear, value);
  }
  uint8_t* Ram() { return ram_.get(); }
  // The bytes [linear, linear + count) when they are all plain memory below the video window, where an
  // access has no side effect and no cost, so a block can be moved in one piece; otherwise nullptr.
  uint8_t* PlainRam(uint32_t linear, uint32_t count) {
    return linear + count <= kVideoWindowStart ? ram_.get() + linear : nullptr;
  }
  // Blocks inside the video window [linear, linear + count), in one call to the card. The virtual clock
  // advances exactly as `count` single accesses would, and a timer tick or a retrace that falls inside
  // the block happens between the same two bytes as it would then, so frames and traces do not change.
  void WriteVideoBlock(uint32_t linear, const uint8_t* data, uint32_t count);
  void FillVideoBlock(uint32_t linear, uint8_t value, uint32_t count);
  void ReadVideoBlock(uint32_t linear, uint8_t* out, uint32_t count);
  static bool InVideoWindow(uint32_t linear, uint32_t count) {
    return linear >= kVideoWindowStart && count <= kVideoWindowEnd - linear;
  }
  // Reads without side effects or cost, for reports and tests.
  uint8_t InspectByte(uint32_t linear) const;
  uint16_t InspectWord(uint32_t linear) const;

  uint8_t InPort(uint16_t port);
  void OutPort(uint16_t port, uint8_t value);
  void AddPortDevice(PortDevice* device) { port_devices_.push_back(device); }

  // Software interrupts go through the vector table in memory.
  void Interrupt(uint8_t number, Registers& registers);
  void CallHandler(FarPtr handler, Registers& registers);
  FarPtr Vector(uint8_t number) const;
  void SetVector(uint8_t number, FarPtr handler);
  // Puts a machine handler at a ROM address and points the vector at it.
  FarPtr InstallRomHandler(uint8_t number, uint16_t rom_offset, RomHandler handler);
  // Handlers at arbitrary addresses: the program's own, or another program's planted by a test.
  void PlaceHandler(FarPtr address, RomHandler handler);
  FarPtr ProgramHandlerAddress(platform::InterruptHandler handler);

  // Hardware interrupts: raised by devices, delivered between the program's platform accesses while the
  // interrupt flag is set and the controller lets them through.
  void RaiseIrq(int line);
  void SetInterruptFlag(bool enabled);
  bool InterruptFlag() const { return interrupt_flag_; }
  // Called before every platform access, so it costs two tests when no line is pending and the keyboard
  // has nothing to load.
  void DeliverPendingInterrupts() {
    if (InterruptsWaiting()) DeliverInterruptsNow();
  }
  bool InterruptsWaiting() const { return pending_irqs_ != 0 || keyboard_ready_; }
  // The keyboard controller may have a byte to load into its data port (a byte queued, or the last one
  // taken): the next access looks.
  void NoteKeyboardReady() { keyboard_ready_ = true; }

  // Virtual time.
  uint64_t Now() const { return now_ns_; }
  void Advance(uint64_t nanoseconds) {
    const uint64_t target = now_ns_ + nanoseconds;
    if (!StepQuietlyTo(target)) AdvanceThroughEvents(target);
  }
  void AdvanceTo(uint64_t time_ns);
  uint64_t FrameNumber() const { return frame_; }
  uint64_t FramePeriodNs() const;
  uint64_t NextRetraceStart() const;
  uint64_t NextRetraceEnd() const;
  bool InRetrace() const;
  void SetFrameHook(FrameHook hook) { frame_hook_ = std::move(hook); }

  KeyboardController& Keyboard() { return *keyboard_; }
  // nullptr when the machine has no mouse driver.
  MouseDriver* Mouse() { return mouse_.get(); }
  VideoCard& Card() { return *card_; }
  const VideoCard& Card() const { return *card_; }
  Dos& DosServices() { return *dos_; }

  // Runs the program from its entry point until it ends; returns its exit status, or kReturned when the
  // entry function came back without ending the program (only test code does that).
  static constexpr int kReturned = -1;
  int Run(const std::function<void()>& entry);
  // Ends the running program with a status, from anywhere below Run.
  [[noreturn]] void Exit(int status);
  bool Running() const { return running_; }

  // The program's DOS console output, as UTF-8.
  void SetConsoleSink(std::function<void(const std::string&)> sink) { console_sink_ = std::move(sink); }
  void EmitConsole(const std::string& utf8) {
    if (console_sink_) console_sink_(utf8);
  }

  // The transfer area in the program segment used to show near data to services on the host.
  static constexpr uint16_t kTransferOffset = 0x8000;
  static constexpr uint16_t kTransferSize = 0x7000;

 private:
  struct PlacedHandler {
    uint32_t linear;
    std::unique_ptr<RomHandler> handler;
  };

  // How many of `wanted` video accesses can pass before the next tick or retrace is due; the clock is
  // moved past them. 0 when the next access is the one that reaches an event.
  uint32_t TakeQuietVideoAccesses(uint32_t wanted);
  // The common case: the whole block passes before the next event; the clock is moved past it.
  bool TakeQuietVideoBlock(uint32_t count);
  // The walk the video blocks share: quiet runs of accesses go to the card in one call, an access that
  // reaches a tick or a retrace goes alone through the byte path. Both get the offset into the block.
  template <typename SingleAccess, typename QuietRun>
  void WalkVideoBlock(uint32_t count, SingleAccess single, QuietRun run);
  static bool IsVideoByte(uint32_t linear) { return linear >= kVideoWindowStart && linear < kVideoWindowEnd; }
  // Moves the clock to `target` when it reaches no timer tick and no retrace, as most steps do (the next
  // retrace is the one worked out last time); otherwise false, and the clock is left for the long way.
  bool StepQuietlyTo(uint64_t target) {
    if (target >= quiet_until_ns_) return false;
    now_ns_ = target;
    return true;
  }
  // One video access's time, quietly.
  bool QuietVideoStep() { return StepQuietlyTo(now_ns_ + config_.profile.video_access_ns); }
  uint8_t Read8Eventful(uint32_t linear);
  void Write8Eventful(uint32_t linear, uint8_t value);
  uint16_t Read16Eventful(uint32_t linear);
  void Write16Eventful(uint32_t linear, uint16_t value);
  void DeliverInterruptsNow();
  [[gnu::cold]] void AdvanceThroughEvents(uint64_t target);
  void InitMemory();
  void InstallBios();
  uint64_t RetraceStartOf(uint64_t frame) const;

  MachineConfig config_;
  // From calloc: the system hands out zeroed pages, so the megabyte is not written (or made resident)
  // before the programs use it.
  struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<uint8_t[], FreeBytes> ram_;
  std::unique_ptr<VideoCard> card_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<KeyboardController> keyboard_;
  std::unique_ptr<MouseDriver> mouse_;
  std::vector<PortDevice*> port_devices_;
  std::vector<PlacedHandler> handlers_;
  std::vector<platform::InterruptHandler> program_handlers_;

  bool interrupt_flag_ = true;
  uint8_t pending_irqs_ = 0;
  uint8_t in_service_irqs_ = 0;
  uint8_t irq_mask_ = 0;
  bool delivering_ = false;
  bool keyboard_ready_ = false;

  uint64_t now_ns_ = 0;
  // The next timer tick or retrace start, whichever comes first; 0: not worked out yet.
  uint64_t quiet_until_ns_ = 0;
  uint64_t frame_period_ns_ = 0;
  uint64_t active_ns_ = 0;  // of each frame, before the retrace begins
  uint64_t frame_ = 0;
  uint64_t next_tick_ns_ = kNanosecondsPerTick;
  FrameHook frame_hook_;
  bool in_frame_hook_ = false;

  std::function<void(const std::string&)> console_sink_;
  std::jmp_buf exit_jump_{};
  bool running_ = false;
  int exit_status_ = 0;

};

}  // namespace machine
