#include "machine/machine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "machine/bios.h"
#include "machine/bios_data_area.h"
#include "machine/keyboard_controller.h"
#include "machine/mouse_driver.h"
#include "machine/video_cards.h"

namespace machine {

namespace {
constexpr uint32_t kVideoWindowStart = Machine::kVideoWindowStart;
constexpr uint32_t kVideoWindowEnd = Machine::kVideoWindowEnd;
constexpr uint16_t kPicCommandPort = 0x20;
constexpr uint16_t kPicMaskPort = 0x21;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint16_t kProgramHandlerBase = 0xFF00;
constexpr int kMaxProgramHandlers = 64;

bool IsVideo(uint32_t linear) { return linear >= kVideoWindowStart && linear < kVideoWindowEnd; }
}  // namespace

Machine::Machine(const MachineConfig& config)
    : config_(config), ram_(static_cast<uint8_t*>(std::calloc(kRamBytes, 1))) {
  if (!ram_) throw std::bad_alloc();
  card_ = MakeVideoCard(*this, config_.adapter);
  if (!card_) throw std::invalid_argument("no display adapter called '" + config_.adapter + "'");
  dos_ = std::make_unique<Dos>(*this);
  keyboard_ = std::make_unique<KeyboardController>(*this);
  AddPortDevice(keyboard_.get());
  if (config_.mouse) mouse_ = std::make_unique<MouseDriver>();
  next_tick_ns_ = kNanosecondsPerTick;
  // A card's rates are its own for good: worked out once, not asked on every access.
  frame_period_ns_ = static_cast<uint64_t>(1e9 / card_->RefreshHz());
  active_ns_ = frame_period_ns_ -
               static_cast<uint64_t>(static_cast<double>(frame_period_ns_) * card_->RetraceShare());
  InitMemory();
  InstallBios();
  card_->PowerOn();
}

Machine::~Machine() = default;

void Machine::InitMemory() {
  uint8_t* m = ram_.get();
  auto put16 = [m](uint32_t at, uint16_t v) {
    m[at] = static_cast<uint8_t>(v);
    m[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  const uint32_t bda = Linear(bda::kSegment, 0);
  put16(bda + bda::kMemorySizeKb, config_.memory_kb);
  put16(bda + bda::kKeyBufferHead, bda::kKeyBuffer);
  put16(bda + bda::kKeyBufferTail, bda::kKeyBuffer);
  const uint32_t ticks = config_.start_ticks % kTicksPerDay;
  for (int i = 0; i < 4; ++i) m[bda + bda::kTickCount + i] = static_cast<uint8_t>(ticks >> (8 * i));

  // The environment: one variable, then the word 1 and the program's path.
  const uint32_t env = Linear(kEnvironmentSegment, 0);
  static constexpr char kComspec[] = "COMSPEC=C:\\COMMAND.COM";
  std::memcpy(m + env, kComspec, sizeof kComspec);  // with its NUL
  uint32_t at = env + sizeof kComspec;
  m[at++] = 0;  // end of the variables
  if (!config_.program_path.empty()) {
    put16(at, 1);
    at += 2;
    const size_t room = Linear(kPspSegment, 0) - at - 1;
    const size_t n = std::min(config_.program_path.size(), room);
    std::memcpy(m + at, config_.program_path.data(), n);
    m[at + n] = 0;
  } else {
    put16(at, 0);
  }

  // The program segment prefix: INT 20h, top of memory, environment segment.
  const uint32_t psp = Linear(kPspSegment, 0);
  m[psp] = 0xCD;
  m[psp + 1] = 0x20;
  put16(psp + 2, static_cast<uint16_t>(config_.memory_kb * 64u));
  put16(psp + 0x2C, kEnvironmentSegment);
}

void Machine::InstallBios() {
  // The ROM addresses are those of the original PC BIOS entry points.
  InstallRomHandler(0x10, 0xF065, [this](Registers& r) { card_->VideoBios(r); });
  InstallRomHandler(0x1A, 0xFE6E, [this](Registers& r) { Bios::TimeOfDay(*this, r); });
  InstallRomHandler(0x09, 0xE987, [this](Registers&) { Bios::KeyboardInterrupt(*this); });
  InstallRomHandler(0x16, 0xE82E, [this](Registers& r) { Bios::Keyboard(*this, r); });
  InstallRomHandler(0x21, 0x1460, [this](Registers& r) { dos_->Int21(r); });
  // The IRET that INT 33h finds without a driver leaves AX=0: "no mouse".
  if (mouse_) InstallRomHandler(0x33, 0x14A0, [this](Registers& r) { mouse_->Int33(r); });
  else InstallRomHandler(0x33, 0x14A0, [](Registers&) {});
  // DOS's own critical-error handler fails the call without asking (a batch-mode answer).
  InstallRomHandler(0x24, 0x1480, [](Registers& r) { r.set_al(3); });
}

uint8_t Machine::Read8Eventful(uint32_t linear) {
  Advance(config_.profile.video_access_ns);
  return card_->ReadMemory(linear);
}

void Machine::Write8Eventful(uint32_t linear, uint8_t value) {
  if (IsVideo(linear)) {
    Advance(config_.profile.video_access_ns);
    card_->WriteMemory(linear, value);
    return;
  }
  if (linear >= 0xF0000) return;  // ROM
  ram_[linear] = value;
}

uint16_t Machine::Read16Eventful(uint32_t linear) {
  Advance(config_.profile.video_access_ns);
  return card_->ReadMemoryWord(linear);
}

void Machine::Write16Eventful(uint32_t linear, uint16_t value) {
  if (IsVideo(linear)) {
    Advance(config_.profile.video_access_ns);
    card_->WriteMemoryWord(linear, value);
    return;
  }
  Write8(linear, static_cast<uint8_t>(value));
  Write8(linear + 1, static_cast<uint8_t>(value >> 8));
}

uint32_t Machine::TakeQuietVideoAccesses(uint32_t wanted) {
  const uint64_t cost = config_.profile.video_access_ns;
  // Advance's own shortcut holds only while the card's rates are those it worked the retrace out with.
  const uint64_t event = quiet_until_ns_;
  if (now_ns_ >= event) return 0;
  uint64_t quiet = wanted;
  // The whole block is quiet far more often than not; the division is for the block that meets an event.
  if (cost != 0 && now_ns_ + wanted * cost >= event) quiet = std::min<uint64_t>(wanted, (event - now_ns_ - 1) / cost);
  now_ns_ += quiet * cost;
  return static_cast<uint32_t>(quiet);
}

template <typename SingleAccess, typename QuietRun>
void Machine::WalkVideoBlock(uint32_t count, SingleAccess single, QuietRun run) {
  uint32_t done = 0;
  while (done < count) {
    const uint32_t quiet = TakeQuietVideoAccesses(count - done);
    if (quiet == 0) {
      single(done);
      ++done;
    } else {
      run(done, quiet);
      done += quiet;
    }
  }
}

bool Machine::TakeQuietVideoBlock(uint32_t count) {
  return StepQuietlyTo(now_ns_ + count * config_.profile.video_access_ns);
}

void Machine::WriteVideoBlock(uint32_t linear, const uint8_t* data, uint32_t count) {
  if (TakeQuietVideoBlock(count)) return card_->WriteMemoryBlock(linear, data, count);
  WalkVideoBlock(
      count, [&](uint32_t i) { Write8(linear + i, data[i]); },
      [&](uint32_t i, uint32_t n) { card_->WriteMemoryBlock(linear + i, data + i, n); });
}

void Machine::FillVideoBlock(uint32_t linear, uint8_t value, uint32_t count) {
  if (TakeQuietVideoBlock(count)) return card_->FillMemoryBlock(linear, value, count);
  WalkVideoBlock(
      count, [&](uint32_t i) { Write8(linear + i, value); },
      [&](uint32_t i, uint32_t n) { card_->FillMemoryBlock(linear + i, value, n); });
}

void Machine::ReadVideoBlock(uint32_t linear, uint8_t* out, uint32_t count) {
  if (TakeQuietVideoBlock(count)) return card_->ReadMemoryBlock(linear, out, count);
  WalkVideoBlock(
      count, [&](uint32_t i) { out[i] = Read8(linear + i); },
      [&](uint32_t i, uint32_t n) { card_->ReadMemoryBlock(linear + i, out + i, n); });
}

uint8_t Machine::InspectByte(uint32_t linear) const {
  linear &= 0xFFFFF;
  // Inspecting is free and has no side effect, whatever a read of the card would do.
  if (IsVideo(linear)) return card_->InspectMemory(linear);
  return ram_[linear];
}

uint16_t Machine::InspectWord(uint32_t linear) const {
  return static_cast<uint16_t>(InspectByte(linear) | (InspectByte(linear + 1) << 8));
}

uint8_t Machine::InPort(uint16_t port) {
  Advance(config_.profile.port_read_ns);
  if (card_->HandlesPort(port)) return card_->InPort(port);
  if (port == kPicMaskPort) return irq_mask_;
  if (port == kPicCommandPort) return in_service_irqs_;
  for (PortDevice* d : port_devices_) {
    if (d->HandlesPort(port)) return d->InPort(port);
  }
  return 0xFF;
}

void Machine::OutPort(uint16_t port, uint8_t value) {
  if (card_->HandlesPort(port)) {
    card_->OutPort(port, value);
    return;
  }
  if (port == kPicCommandPort) {
    if (value == kEndOfInterrupt && in_service_irqs_) {
      in_service_irqs_ = static_cast<uint8_t>(in_service_irqs_ & (in_service_irqs_ - 1));
    }
    return;
  }
  if (port == kPicMaskPort) {
    irq_mask_ = value;
    return;
  }
  for (PortDevice* d : port_devices_) {
    if (d->HandlesPort(port)) {
      d->OutPort(port, value);
      return;
    }
  }
}

FarPtr Machine::Vector(uint8_t number) const {
  const uint32_t at = number * 4u;
  return FarPtr{InspectWord(at + 2), InspectWord(at)};
}

void Machine::SetVector(uint8_t number, FarPtr handler) {
  const uint32_t at = number * 4u;
  Write16(at, handler.offset);
  Write16(at + 2, handler.segment);
}

void Machine::PlaceHandler(FarPtr address, RomHandler handler) {
  const uint32_t linear = Linear(address);
  for (PlacedHandler& h : handlers_) {
    if (h.linear == linear) {
      *h.handler = std::move(handler);
      return;
    }
  }
  handlers_.push_back({linear, std::make_unique<RomHandler>(std::move(handler))});
}

FarPtr Machine::InstallRomHandler(uint8_t number, uint16_t rom_offset, RomHandler handler) {
  const FarPtr address{kRomSegment, rom_offset};
  PlaceHandler(address, std::move(handler));
  SetVector(number, address);
  return address;
}

FarPtr Machine::ProgramHandlerAddress(platform::InterruptHandler handler) {
  size_t index = 0;
  for (; index < program_handlers_.size(); ++index) {
    if (program_handlers_[index] == handler) break;
  }
  if (index == program_handlers_.size()) {
    if (index >= kMaxProgramHandlers) return FarPtr{0, 0};
    program_handlers_.push_back(handler);
  }
  const FarPtr address{kProgramSegment, static_cast<uint16_t>(kProgramHandlerBase + index * 4)};
  PlaceHandler(address, [handler](Registers& r) { handler(r); });
  return address;
}

void Machine::CallHandler(FarPtr handler, Registers& registers) {
  const uint32_t linear = Linear(handler);
  for (const PlacedHandler& h : handlers_) {
    if (h.linear == linear) {
      // Through a stable pointer: a handler may place new handlers while it runs, and the program may end
      // inside it, so no copy lives on this frame.
      RomHandler* call = h.handler.get();
      (*call)(registers);
      return;
    }
  }
  // No code at that address: an IRET is the most harmless thing a real PC could find there.
}

void Machine::Interrupt(uint8_t number, Registers& registers) {
  Advance(config_.profile.bios_call_ns);
  const bool saved_flag = interrupt_flag_;
  CallHandler(Vector(number), registers);
  interrupt_flag_ = saved_flag;
}

void Machine::RaiseIrq(int line) { pending_irqs_ = static_cast<uint8_t>(pending_irqs_ | (1u << line)); }

void Machine::SetInterruptFlag(bool enabled) {
  interrupt_flag_ = enabled;
  if (enabled) DeliverPendingInterrupts();
}

void Machine::DeliverInterruptsNow() {
  keyboard_ready_ = false;
  keyboard_->Pump();
  if (pending_irqs_ == 0 || delivering_ || !interrupt_flag_) return;
  delivering_ = true;
  // After each handler returns, look again: as on a PC, an interrupt that became pending meanwhile is
  // taken right after the IRET.
  for (;;) {
    int line = 0;
    for (; line < 8; ++line) {
      const uint8_t bit = static_cast<uint8_t>(1u << line);
      if ((pending_irqs_ & bit) && !(irq_mask_ & bit)) break;
    }
    if (line == 8) break;
    const uint8_t bit = static_cast<uint8_t>(1u << line);
    // A line of equal or higher priority still in service holds this one back.
    if (in_service_irqs_ & static_cast<uint8_t>((bit << 1) - 1)) break;
    pending_irqs_ = static_cast<uint8_t>(pending_irqs_ & ~bit);
    in_service_irqs_ = static_cast<uint8_t>(in_service_irqs_ | bit);
    Registers r{};
    interrupt_flag_ = false;
    CallHandler(Vector(static_cast<uint8_t>(0x08 + line)), r);
    interrupt_flag_ = true;
    keyboard_->Pump();
  }
  delivering_ = false;
}

uint64_t Machine::FramePeriodNs() const { return frame_period_ns_; }

uint64_t Machine::RetraceStartOf(uint64_t frame) const { return frame * frame_period_ns_ + active_ns_; }

uint64_t Machine::NextRetraceStart() const {
  const uint64_t period = FramePeriodNs();
  uint64_t frame = now_ns_ / period;
  uint64_t start = RetraceStartOf(frame);
  if (start <= now_ns_) start = RetraceStartOf(frame + 1);
  return start;
}

uint64_t Machine::NextRetraceEnd() const {
  const uint64_t period = FramePeriodNs();
  return (now_ns_ / period + 1) * period;
}

bool Machine::InRetrace() const {
  const uint64_t period = FramePeriodNs();
  return now_ns_ >= RetraceStartOf(now_ns_ / period);
}

void Machine::AdvanceTo(uint64_t time_ns) {
  if (time_ns > now_ns_) Advance(time_ns - now_ns_);
}

void Machine::AdvanceThroughEvents(uint64_t target) {
  for (;;) {
    const uint64_t retrace = NextRetraceStart();
    const uint64_t next = std::min({target, retrace, next_tick_ns_});
    now_ns_ = next;
    if (now_ns_ == next_tick_ns_) {
      next_tick_ns_ += kNanosecondsPerTick;
      Bios::TimerTick(*this);
    }
    if (now_ns_ == retrace) {
      ++frame_;
      if (frame_hook_ && !in_frame_hook_) {
        in_frame_hook_ = true;
        frame_hook_(frame_);
        in_frame_hook_ = false;
      }
    }
    if (now_ns_ >= target) break;
  }
  quiet_until_ns_ = std::min(NextRetraceStart(), next_tick_ns_);
}

int Machine::Run(const std::function<void()>& entry) {
  running_ = true;
  exit_status_ = kReturned;
  if (setjmp(exit_jump_) == 0) {
    entry();
  }
  running_ = false;
  return exit_status_;
}

// The program's end unwinds by longjmp back into Run, as DOS's terminate never returns to the program.
// That is sound because nothing between Run and here owns anything: the reader code has no destructors
// (no heap, only trivially destructible locals), and the machine calls on the way (the interrupt
// dispatch, the frame hook) hold no objects that need one; their flags are cleared just below.
void Machine::Exit(int status) {
  exit_status_ = status;
  in_frame_hook_ = false;
  delivering_ = false;
  std::longjmp(exit_jump_, 1);
}

}  // namespace machine
