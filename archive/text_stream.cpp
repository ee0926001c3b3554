#include "archive/text_stream.h"

#include "archive/archive.h"
#include "archive/archive_stream.h"

TextType TextKind;
uint8_t WideFlag;

// Every DOS byte stands for itself except the Hungarian letters of code page 437 and the three that DOS
// texts use in place of the letters it lacks (ô for ő, û for ű, Å for Á).
const uint8_t CodePageTable[128] = {
    0x80, 0xDC, 0xC9, 0x83, 0x84, 0x85, 0x86, 0x87,  // 0x80: 0x81 ü, 0x82 é
    0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0xA1,  // 0x88: 0x8F Á
    0xA9, 0x91, 0x92, 0xD5, 0xD6, 0x95, 0xDB, 0x97,  // 0x90: 0x90 É, 0x93 ő, 0x94 ö, 0x96 ű
    0x98, 0xB6, 0xBC, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 0x98: 0x99 Ö, 0x9A Ü
    0xC1, 0xCD, 0xD3, 0xDA, 0xA4, 0xA5, 0xA6, 0xA7,  // 0xA0: 0xA0 á, 0xA1 í, 0xA2 ó, 0xA3 ú
    0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,  // 0xA8
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7,  // 0xB0
    0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,  // 0xB8
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7,  // 0xC0
    0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,  // 0xC8
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7,  // 0xD0
    0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,  // 0xD8
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7,  // 0xE0
    0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,  // 0xE8
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7,  // 0xF0
    0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,  // 0xF8
};

namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;

// The name OpenText was given, kept to look the entry up a second time.
const char* RememberedName;
platform::FarPtr RememberedFarName;

// Set when the text has nothing to deliver although the stream would read on: an entry of size 0, or a
// WIDE marker line that runs to the end of its entry. ReadTextChar then gives 0 at once.
uint8_t TextEmpty;

Status FindRemembered(uint16_t& size) {
  if (RememberedName) return FindEntry(RememberedName, size);
  return FindEntryAt(RememberedFarName, size);
}

Status FailUnreadable() {
  CloseEntry();
  return Status::Fail(kNotReadableAsText);
}

// A text with nothing to deliver; one byte of room for the callers' terminator is all it needs.
Status Empty(uint16_t& n) {
  TextEmpty = 0xFF;
  n = 1;
  return Status::Ok();
}

Status OpenRemembered(uint16_t& n) {
  uint16_t size = 0;
  BL8_TRY(FindRemembered(size));
  TextKind = TextType::LfText;
  WideFlag = 0;
  TextEmpty = 0;
  // Its size never reaches 0 on a read, so the end would go unseen.
  if (size == 0) return Empty(n);

  if (ReadChunkId().failed) return FailUnreadable();
  // Bytes read beyond a shorter entry are not part of it and cannot make it a WIDE text.
  if (size >= 4 && ChunkIdIs("WIDE")) WideFlag = 0xFF;
  for (;;) {
    uint8_t byte = 0;
    if (ReadByte(byte).failed) return FailUnreadable();
    if (byte == kCarriageReturn) {
      TextKind = TextType::DosText;
      break;
    }
    if (byte == kLineFeed) break;
  }

  CloseEntry();
  BL8_TRY(FindRemembered(size));
  if (WideFlag) {
    if (ReadChunkId().failed) return FailUnreadable();
    // The marker line holds the whole text: what follows it is no longer this entry.
    if (EntryBytesLeft == 0) return Empty(n);
    for (;;) {
      uint8_t c = 0;
      if (ReadTextChar(c).failed) return FailUnreadable();
      if (c == kLineFeed) break;
      if (c == 0) return Empty(n);
    }
  }
  n = EntryBytesLeft;
  return Status::Ok();
}

}  // namespace

Status OpenText(const char* name, uint16_t& n) {
  RememberedName = name;
  return OpenRemembered(n);
}

Status OpenTextAt(platform::FarPtr name, uint16_t& n) {
  RememberedName = nullptr;
  RememberedFarName = name;
  return OpenRemembered(n);
}

Status ReadTextChar(uint8_t& c) {
  if (TextEmpty) {
    c = 0;
    return Status::Ok();
  }
  for (;;) {
    uint8_t byte = 0;
    BL8_TRY(ReadByte(byte));
    if (EntryBytesLeft == 0) {
      c = 0;
      return Status::Ok();
    }
    if (TextKind == TextType::DosText) {
      if (byte == kCarriageReturn) continue;
      c = byte < 0x80 ? byte : CodePageTable[byte - 0x80];
    } else {
      c = byte < 0x80 ? byte : static_cast<uint8_t>(byte - 0x20);
    }
    return Status::Ok();
  }
}

void ResetTextStreamState() {
  TextKind = TextType::LfText;
  WideFlag = 0;
  RememberedName = nullptr;
  RememberedFarName = platform::FarPtr{0, 0};
  TextEmpty = 0;
}
