// What the furniture's clicks do: the icon actions and opening a menu line's item. The page and menu
// actions belong to the navigation; the furniture only dispatches.
#pragma once

#include <cstdint>

// Runs the action of a clickable slot 0..5; the pressed icon is still shown when it starts.
void RunIconAction(uint16_t slot);
// A press on a linked menu line: opens the item the line names.
void OpenLinkedLine(uint8_t line);
// Slot 3: inertia on or off, with its icon.
void ToggleInertia();
