// The magazine's table of contents: "BL-MENU.TXT" read once at start-up into MenuText, its title line
// and its body in display form, split into pages of 28 lines.
#pragma once

#include <cstdint>

#include "core/error_codes.h"
#include "core/status.h"

inline constexpr uint8_t kMenuPages = 8;
inline constexpr uint8_t kLinesPerPage = 28;

// Paragraph of the MenuText block: MenuTitle and its 0x00, then the body ended by a TextEnd.
extern uint16_t MenuText;
// Position in MenuText of the first byte of each page; entry 0 is the body's first byte.
extern uint16_t MenuPageIndex[kMenuPages];
extern uint8_t MenuPage;
// Position in MenuText of the entry name of the menu line opened last.
extern uint16_t CurrentLink;

// Start-up: reads the menu. Fails with -22 (cannot be opened as text), -4 (no memory) or -23 (a read
// fails, or the file ends before its body begins). A menu of more than 8 pages ends with its eighth.
Status LoadMenu();

void ResetMenuState();
