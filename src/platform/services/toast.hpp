#pragma once
// The system toast: a short message over the game. Times are unscaled seconds, so a toast still
// goes away while the game is paused.

#include <optional>
#include <string>
#include <string_view>

namespace zb {

class Log;

class Toast {
  public:
    static constexpr double kLongSeconds = 3.5;

    explicit Toast(Log& log) : log_(log) {}

    // Logged as "toast: <text>". A new toast replaces the one on screen rather than queueing
    // behind it: a child tapping the same button again should not get half a minute of toasts.
    void showLong(std::string_view text, double nowSeconds);
    std::optional<std::string> current(double nowSeconds) const;  // the text on screen, if any

  private:
    Log& log_;
    std::string text_;
    double shownAt_ = 0;
    bool any_ = false;
};

}  // namespace zb
