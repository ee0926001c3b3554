// Every code a reader operation can fail with, in one table. Negative codes end the program when they
// reach the error reporter; positive ones are recovered from (see reader/error_reporter.cpp).
#pragma once

#include "core/status.h"

// The program's own file and its archive.
inline constexpr ErrorCode kArchiveUnreadable = -32;  // own file cannot be opened, or trailer/directory unreadable
inline constexpr ErrorCode kEntryNotFound = 1;
inline constexpr ErrorCode kReadFailed = 5;  // a DOS read failed
inline constexpr ErrorCode kEndOfFile = 6;   // the program's file ended inside an entry
inline constexpr ErrorCode kNotReadableAsText = 27;  // replaced by the text's callers, never reported

// Memory.
inline constexpr ErrorCode kNoMemory = -4;  // at start-up, or no room for the page view
inline constexpr ErrorCode kArenaExhausted = 24;

// The sheets and the menu, loaded at start-up.
inline constexpr ErrorCode kIconsNotFound = -15;
inline constexpr ErrorCode kIconsUnreadable = -16;
inline constexpr ErrorCode kFontNotFound = -20;
inline constexpr ErrorCode kFontUnreadable = -21;
inline constexpr ErrorCode kMenuNotReadable = -22;
inline constexpr ErrorCode kMenuReadFailed = -23;

// The display speed measurement of start-up.
inline constexpr ErrorCode kVideoSpeedFailed = -25;

// A DOS critical error (INT 24h) during a disk call.
inline constexpr ErrorCode kCriticalDiskError = -28;

// A picture that is not a readable IFF ILBM, in the order of its checks.
inline constexpr ErrorCode kNotAForm = 3;
inline constexpr ErrorCode kNotAnIlbm = 7;
inline constexpr ErrorCode kFormIncomplete = 8;
inline constexpr ErrorCode kChunkUnreadable = 9;
inline constexpr ErrorCode kChunkOutOfOrder = 10;
inline constexpr ErrorCode kPlainRowUnreadable = 11;
inline constexpr ErrorCode kHeaderRefused = 12;
inline constexpr ErrorCode kChunkTooLong = 13;
inline constexpr ErrorCode kPackedRowUnreadable = 17;
inline constexpr ErrorCode kColourRowUnreadable = -18;

// Articles.
inline constexpr ErrorCode kArticleNotReadable = 29;
inline constexpr ErrorCode kArticleReadFailed = 30;

// Classified by the reporter, raised by nothing today: kept so that their class does not change.
inline constexpr ErrorCode kReservedArchiveFault = -30;
inline constexpr ErrorCode kReservedProgramFault2 = -2;
inline constexpr ErrorCode kReservedProgramFault14 = -14;
inline constexpr ErrorCode kUnspecifiedFault = 0;
