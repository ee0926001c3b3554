#include "reader/title_text.h"

// Code page 437: 0xDA 0xC4 0xBF 0xB3 0xC0 0xD9 box lines, 0xFA middle dot, 0x82 é, 0x81 ü. The 0x1A stops
// a TYPE of the executable at the end of the box.
#define BL8_SPACES28 "                            "
#define BL8_RULE21 "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
const char TitleText[] =
    "\r   \r"
    "\n\n\n\n\n\n\n\n\n\n\n\n\n"
    BL8_SPACES28 "\xDA" BL8_RULE21 "\xBF\r\n"
    BL8_SPACES28 "\xB3  \xFA" " Brass Lantern " "\xFA  \xB3\r\n"
    BL8_SPACES28 "\xB3     8 / 6D / 1P     \xB3\r\n"
    BL8_SPACES28 "\xC0" BL8_RULE21 "\xD9\r"
    "\n\n\n\n\n\n\n\n\n"
    "\x1A"
    "\r" BL8_SPACES28 "  l\x82gy t\x81relemmel... $";
#undef BL8_RULE21
#undef BL8_SPACES28

static_assert(sizeof TitleText == kTitleTextLength + 1, "the title is 290 bytes and its terminator");
