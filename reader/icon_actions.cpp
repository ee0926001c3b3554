// The icon bar's actions and the opening of a menu line: where the furniture hands over to the views.
#include "reader/icon_actions.h"

#include "input/pointer_motion.h"
#include "reader/idle_effect.h"
#include "reader/menu.h"
#include "reader/navigation.h"
#include "reader/page_turns.h"
#include "ui/transitions.h"
#include "reader/page_renderer.h"
#include "ui/icon_bar.h"
#include "ui/pointer_sprite.h"

namespace {
// Icon numbers for the two inertia states and the icon bar slot the inertia toggle lives in.
constexpr uint16_t kInertiaOnIcon = 10;
constexpr uint16_t kInertiaOffIcon = 12;
constexpr uint16_t kInertiaSlot = 3;
}  // namespace

void ToggleInertia() {
  // Complementing turns 0 into 0xFF and 0xFF into 0; any nonzero value counts as on when the icon
  // is chosen below.
  InertiaMode = static_cast<uint8_t>(~InertiaMode);
  // The pointer comes off before the icon is redrawn, and the area under it is saved again
  // afterwards, so the saved background holds the new icon.
  ErasePointer();
  SlotIcons[kInertiaSlot] = InertiaMode ? kInertiaOnIcon : kInertiaOffIcon;
  DrawIcon(SlotIcons[kInertiaSlot], kInertiaSlot);
  IdleCount = 0;
  SaveUnderPointer();
}

void RunIconAction(uint16_t slot) {
  switch (slot) {
    case 0:
      PreviousPage();
      return;
    case 1:
      NextPage();
      return;
    case 2:
      BackToMenu();
      return;
    case 3:
      ToggleInertia();
      return;
    // Slot 4 only puts the pressed icon back and restarts the idle countdown, which delays the
    // page flip.
    case 4:
      RestoreIcon();
      ResetIdleCountdown();
      return;
    // Slot 5 and any other number only put the pressed icon back.
    default:
      RestoreIcon();
      return;
  }
}

void OpenLinkedLine(uint8_t line) {
  // The line indexes LinkTable as filled by the last RenderPage, so it refers to the page now
  // drawn.
  CurrentLink = LinkTable[line];
  OpenItem(CurrentLink);
}

void ActOnClick() {
  const Click click = HandleClick();
  switch (click.kind) {
    case ClickKind::IconSlot:
      RunIconAction(click.index);
      return;
    case ClickKind::LinkedLine:
      OpenLinkedLine(static_cast<uint8_t>(click.index));
      return;
    case ClickKind::Nothing:
      return;
  }
}
