/*
 * Keeps one message and its start time; the end of the window is exclusive, so a toast shown at 10
 * is gone at 13.5.
 */
#include "platform/services/toast.hpp"

#include "platform/engine/log.hpp"

namespace zb {

void Toast::showLong(std::string_view text, double nowSeconds) {
    text_ = text;
    shownAt_ = nowSeconds;
    any_ = true;
    log_.info("toast: " + text_);
}

std::optional<std::string> Toast::current(double nowSeconds) const {
    if (!any_ || nowSeconds < shownAt_ || nowSeconds >= shownAt_ + kLongSeconds)
        return std::nullopt;
    return text_;
}

}  // namespace zb
