// Moving between the views: the page view built from nothing (start-up, after a picture), the current
// view redrawn and revealed, opening a menu line's item, and going back to the menu.
#pragma once

#include "core/status.h"

// Allocates the PageImage, draws the current page view into it, sets the 640x200 mode and reveals it.
// Fails with -4 when the block cannot be had.
Status EnterPageView();
// Draws the whole page view into the PageImage from nothing, without touching the screen.
void RebuildPageImage();
// Redraws the current view's page, title and icon bar into the PageImage and reveals it.
void ShowCurrentPage();
// Opens the entry named at a position of MenuText: a picture is shown, anything else read as an article.
// Failures go to the error reporter; the menu stays usable.
void OpenItem(uint16_t name_position);
// The back-to-menu icon.
void BackToMenu();
