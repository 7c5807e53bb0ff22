// DOS and runtime error numbers.
#pragma once

#include <cstdint>

namespace gk {

// DOS and runtime error numbers, as DOS services and the runtime report them.
// 0 means success.
using DosError = std::uint16_t;

inline constexpr DosError kDosOk = 0;
inline constexpr DosError kDosFileNotFound = 2;
inline constexpr DosError kDosPathNotFound = 3;
inline constexpr DosError kDosTooManyOpenFiles = 4;
inline constexpr DosError kDosAccessDenied = 5;
inline constexpr DosError kDosInvalidHandle = 6;
inline constexpr DosError kDosInvalidDrive = 15;
inline constexpr DosError kDosNoMoreFiles = 18;
inline constexpr DosError kDosDiskReadError = 100;
inline constexpr DosError kDosDiskWriteError = 101;
inline constexpr DosError kDosFileNotOpen = 103;

}  // namespace gk
