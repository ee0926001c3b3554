// What the furniture's clicks do: the icon actions and opening a menu line's item. The furniture only
// says what was clicked; the actions belong to the program.
#pragma once

#include <cstdint>

// The main loop's answer to a press: follows it through the furniture, then runs what it came to.
void ActOnClick();

// Runs the action of a clickable slot 0..5; the pressed icon is still shown when it starts.
void RunIconAction(uint16_t slot);
// A press on a linked menu line: opens the item the line names.
void OpenLinkedLine(uint8_t line);
// Slot 3: inertia on or off, with its icon.
void ToggleInertia();
