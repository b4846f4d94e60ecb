#pragma once
// The retry and rotation rules every ad format shares, written once.

#include <optional>
#include <string>
#include <vector>

namespace zb::adretry {

// Exponential: after the failure that makes the counter n, retry in 2^min(6, n) s; the 21st
// failure gives up. Linear (app-open): retry in n s; the 11th failure in a row gives up.
enum class Curve { Exponential, Linear };

// Counts one failure on `counter`; the delay before the retry, or nullopt when the format stops.
std::optional<float> countFailure(int& counter, Curve curve);

// The next index into a list of `count` ad units, wrapping to 0.
int advance(int index, size_t count);

// The ad unit for a load: the test unit when asked for, else ids[index]; nullopt when the list
// has no such entry (`problem` then says which).
std::optional<std::string> unitFor(bool useTest, const std::string& testId,
                                   const std::vector<std::string>& ids, int index,
                                   const std::string& listName, std::string& problem);

}  // namespace zb::adretry
