// How every reader operation reports its outcome: success, or failure with a signed 16-bit code.
#pragma once

#include <cstdint>

using ErrorCode = int16_t;

struct [[nodiscard]] Status {
  bool failed;
  ErrorCode code;

  static constexpr Status Ok() { return Status{false, 0}; }
  static constexpr Status Fail(ErrorCode error) { return Status{true, error}; }
  constexpr bool ok() const { return !failed; }
};

// Returns from the calling function when the expression failed, passing the failure on unchanged.
#define BL8_TRY(expression)            \
  do {                                 \
    const Status bl8_status_ = (expression); \
    if (bl8_status_.failed) return bl8_status_; \
  } while (0)
