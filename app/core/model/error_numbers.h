#pragma once
// The error numbers the program raises, named after what they mean, so that the code that
// raises or checks one, and the comments that speak of it, say what it is.
//
// - The run-time errors of a formula (invalid argument, overflow, index out of range,
//   division by zero, type mismatch) are base::PlatformError (base/error.h).
// - Those of the numeric boxes (invalid property value, property not settable or not
//   readable at run time, property not found) are controls::ControlError
//   (controls/control_support.h).
// - Those of the database layer are core::kDbErr... (core/database.h).
// - Each engine names its own component errors in its headers.

#include <cstdint>

namespace core {

// ---- Platform errors ------------------------------------------------------------------

/// Out of memory.
inline constexpr std::int32_t kErrOutOfMemory = 7;
/// A file that does not exist.
inline constexpr std::int32_t kErrFileNotFound = 53;
/// A file that ends before the reading does.
inline constexpr std::int32_t kErrInputPastEnd = 62;
/// A path or file that cannot be opened, written or renamed.
inline constexpr std::int32_t kErrPathFileAccess = 75;
/// A null where a value is needed.
inline constexpr std::int32_t kErrInvalidUseOfNull = 94;
/// A key that a collection already holds.
inline constexpr std::int32_t kErrKeyAlreadyExists = 457;
/// A file that is no picture the program can read.
inline constexpr std::int32_t kErrInvalidPicture = 481;

// ---- Component errors of the project's structure (added to base::kComponentBase) ------

/// A layer key that names no layer.
inline constexpr std::int32_t kErrLayerMissing = 512;
/// A layer key outside 1 to the number of layers (plus one, to add a layer).
inline constexpr std::int32_t kErrInvalidLayerIndex = 513;
/// A layer parameter outside its range.
inline constexpr std::int32_t kErrInvalidLayerParameter = 768;

}  // namespace core
