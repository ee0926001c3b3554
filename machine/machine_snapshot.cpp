/*
 * Copies everything a Machine holds into a MachineSnapshot and writes it back. The display card,
 * DOS and the mouse are restored into the objects the machine already has. The keyboard controller
 * and the placed handlers are rebuilt from copies. Flags and the quiet limit that the snapshot
 * does not carry are reset on restore.
 */
#include "machine/machine_snapshot.h"

#include <algorithm>
#include <cstring>

#include "machine/video_cards.h"

namespace machine {

std::unique_ptr<MachineSnapshot> Machine::TakeSnapshot() const {
  auto s = std::make_unique<MachineSnapshot>();
  s->ram_.assign(ram_.get(), ram_.get() + kRamBytes);
  s->card_ = CopyVideoCard(*card_);
  s->dos_ = dos_->SaveState();
  s->keyboard_ = std::make_unique<KeyboardController>(*keyboard_);
  if (mouse_) s->mouse_ = *mouse_;
  // Each handler is copied out of its unique_ptr, so the snapshot owns its functions and can hand
  // them out again on every restore.
  for (const PlacedHandler& h : handlers_) s->handlers_.emplace_back(h.linear, *h.handler);
  s->program_handlers_ = program_handlers_;
  s->interrupt_flag_ = interrupt_flag_;
  s->pending_irqs_ = pending_irqs_;
  s->in_service_irqs_ = in_service_irqs_;
  s->irq_mask_ = irq_mask_;
  s->now_ns_ = now_ns_;
  s->frame_ = frame_;
  s->next_tick_ns_ = next_tick_ns_;
  return s;
}

void Machine::RestoreSnapshot(const MachineSnapshot& s) {
  // memcpy, not std::copy: under AddressSanitizer a memmove is copied byte by byte.
  std::memcpy(ram_.get(), s.ram_.data(), kRamBytes);
  CopyVideoCardInto(*card_, *s.card_);
  dos_->RestoreState(s.dos_);
  KeyboardController* old_keyboard = keyboard_.get();
  keyboard_ = std::make_unique<KeyboardController>(*s.keyboard_);
  // The port list holds the controller by raw pointer, so it must be pointed at the new one or
  // keyboard port I/O would miss the restored controller.
  std::replace(port_devices_.begin(), port_devices_.end(), static_cast<PortDevice*>(old_keyboard),
               static_cast<PortDevice*>(keyboard_.get()));
  // Only when both have a mouse driver; otherwise the machine's mouse stays as it is.
  if (mouse_ && s.mouse_) *mouse_ = *s.mouse_;
  handlers_.clear();
  for (const auto& [linear, handler] : s.handlers_) {
    handlers_.push_back({linear, std::make_unique<RomHandler>(handler)});
  }
  program_handlers_ = s.program_handlers_;
  interrupt_flag_ = s.interrupt_flag_;
  pending_irqs_ = s.pending_irqs_;
  in_service_irqs_ = s.in_service_irqs_;
  irq_mask_ = s.irq_mask_;
  delivering_ = false;
  keyboard_ready_ = true;  // the restored controller may hold a byte to load
  now_ns_ = s.now_ns_;
  frame_ = s.frame_;
  next_tick_ns_ = s.next_tick_ns_;
  // Worked out afresh at the next step of the clock.
  quiet_until_ns_ = 0;
  in_frame_hook_ = false;
  running_ = false;
  exit_status_ = 0;
}

}  // namespace machine
