#pragma once
// Number text without locales: std::from_chars / std::to_chars where the standard library has
// them for floating point, our own equivalents where it does not (libc++ 13, the browser build).
// The same results either way; tests compare the two.
//
//   float f;  auto r = zb::port::fromChars(s.data(), s.data() + s.size(), f);
//   char buf[32];  auto w = zb::port::toChars(buf, buf + sizeof buf, f);   // shortest round trip

#include <charconv>
#include <system_error>
#include <type_traits>

namespace zb::port {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
inline constexpr bool kStdFloatChars = true;
#else
inline constexpr bool kStdFloatChars = false;
#endif

// The equivalents themselves, built everywhere so they can be checked against the standard.
namespace fallback {
std::from_chars_result fromChars(const char* first, const char* last, float& value);
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::to_chars_result toChars(char* first, char* last, float value);
std::to_chars_result toChars(char* first, char* last, double value);
std::to_chars_result toChars(char* first, char* last, float value, std::chars_format format);
std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format);
}  // namespace fallback

// Integers: the standard library everywhere. Floating point: general format, no leading '+'.
template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
    if constexpr (std::is_floating_point_v<T> && !kStdFloatChars) {
        return fallback::fromChars(first, last, value);
    } else {
        return std::from_chars(first, last, value);
    }
}

// Shortest text that reads back as the same value; fixed or scientific, whichever is shorter.
template <class T>
std::to_chars_result toChars(char* first, char* last, T value) {
    if constexpr (std::is_floating_point_v<T> && !kStdFloatChars) {
        return fallback::toChars(first, last, value);
    } else {
        return std::to_chars(first, last, value);
    }
}

// Shortest text in the given format (fixed, scientific or general).
template <class T>
requires std::is_floating_point_v<T> std::to_chars_result toChars(char* first, char* last, T value,
                                                                  std::chars_format format) {
    if constexpr (!kStdFloatChars) {
        return fallback::toChars(first, last, value, format);
    } else {
        return std::to_chars(first, last, value, format);
    }
}

}  // namespace zb::port
