/*
 * Turns a failure count into a retry delay and a list position into an ad unit. The counter and
 * index stay with the caller, so nothing is remembered here between calls.
 */
#include "ads/ad_retry.hpp"

#include <algorithm>
#include <cmath>

namespace zb::adretry {

std::optional<float> countFailure(int& counter, Curve curve) {
    int k = counter;
    counter = k + 1;
    if (curve == Curve::Linear) return k >= 10 ? std::nullopt : std::optional<float>(float(k + 1));
    if (k >= 20) return std::nullopt;
    // With the counter at 2, the third failure waits 2^3 = 8 s.
    return std::pow(2.0f, float(std::min(6, k + 1)));
}

int advance(int index, size_t count) { return count ? int((size_t(index) + 1) % count) : 0; }

std::optional<std::string> unitFor(bool useTest, const std::string& testId,
                                   const std::vector<std::string>& ids, int index,
                                   const std::string& listName, std::string& problem) {
    if (useTest) return testId;
    if (index >= 0 && size_t(index) < ids.size()) return ids[size_t(index)];
    problem = listName + "[" + std::to_string(index) + "], which is not set.";
    return std::nullopt;
}

}  // namespace zb::adretry
