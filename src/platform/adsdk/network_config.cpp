// The --ads configuration file of the simulated ad network (docs/ads.md).

#include <nlohmann/json.hpp>

#include "platform/adsdk/simulated_network.hpp"

namespace zb::ads {

namespace {

using nlohmann::json;

// A key as one reference token of a JSON pointer: "~" and "/" escaped (RFC 6901).
std::string token(const std::string& key) {
    // Works character by character, so the "~" an escape brings in is not escaped again: "a/b~c"
    // becomes "a~1b~0c".
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Checks one JSON value at a time and copies it into the configuration. Its methods return false
// after writing the message, so the first fault ends the parse and is the one reported, with the
// file and the JSON pointer of the offending value.
struct Reader {
    const std::string& file;
    std::string& error;

    // Returns false so that a check can report and leave in one statement. An empty pointer, the
    // document root, is printed as "/".
    bool fail(const std::string& pointer, const std::string& what) {
        error = file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what;
        return false;
    }

    bool seconds(const json& v, const std::string& at, double& out) {
        // Both ends are accepted: 0 completes on the network's next step, and kMaxLatency itself
        // still passes.
        if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= kMaxLatency))
            return fail(at, "expected a number of seconds from 0 to " + std::to_string(int(kMaxLatency)));
        out = v.get<double>();
        return true;
    }

    bool outcomes(const json& v, const std::string& at, std::deque<Outcome>& out) {
        if (!v.is_array()) return fail(at, "expected a list of fill, nofill, fail or null");
        for (size_t i = 0; i < v.size(); ++i) {
            // All four outcomes are strings here, the last one included: "null" in quotes is an
            // outcome, while a bare JSON null is not a string and is refused.
            auto o = v[i].is_string() ? outcomeNamed(v[i].get<std::string>()) : std::nullopt;
            if (!o) return fail(at + "/" + std::to_string(i), "expected fill, nofill, fail or null");
            out.push_back(*o);
        }
        return true;
    }

    // Writes only the settings whose keys are present, so whatever the caller put in out
    // beforehand survives for the others. That is how a named format keeps the values of "all"
    // that it does not mention.
    bool format(const json& v, const std::string& at, FormatConfig& out) {
        if (!v.is_object()) return fail(at, "expected an object with fillRate, sequence or latency");
        for (auto& [key, value] : v.items()) {
            std::string here = at + "/" + token(key);
            if (key == "fillRate") {
                if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 1)
                    return fail(here, "expected a number from 0 to 1");
                out.fillRate = value.get<double>();
            } else if (key == "sequence") {
                if (!outcomes(value, here, out.sequence)) return false;
            } else if (key == "latency") {
                // The format's latency is optional, and leaving it unset means the network-wide
                // one applies, so it is set only after the number has passed the check.
                double s = 0;
                if (!seconds(value, here, s)) return false;
                out.latency = s;
            } else {
                return fail(here, "unknown key; expected fillRate, sequence or latency");
            }
        }
        return true;
    }
};

}  // namespace

// Returns the configuration, or nullopt with error filled in. Keys that are left out keep the
// defaults of NetworkConfig, so "{}" is a valid file; unknown keys are refused, which catches
// misspellings.
std::optional<NetworkConfig> NetworkConfig::parse(const std::string& text, const std::string& file,
                                                  std::string& error) {
    Reader r{file, error};
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        r.fail("", "not valid JSON at byte " + std::to_string(e.byte));
        return std::nullopt;
    } catch (const json::exception& e) {  // a number too large for a double
        r.fail("", std::string("not valid JSON: ") + e.what());
        return std::nullopt;
    }
    if (!root.is_object()) {
        r.fail("", "expected an object");
        return std::nullopt;
    }
    NetworkConfig c;
    // "all" applies first, so a named format refines it whatever the key order.
    if (auto formats = root.find("formats"); formats != root.end() && formats->is_object())
        if (auto all = formats->find("all"); all != formats->end()) {
            // Reached only when "formats" is an object; another kind of value is passed over here
            // and reported by the loop below.
            FormatConfig shared;
            if (!r.format(*all, "/formats/all", shared)) return std::nullopt;
            // Each format receives its own copy of the sequence, so using up an outcome for one
            // format does not shorten the list of another.
            for (auto& f : c.formats) f = shared;
        }
    for (auto& [key, value] : root.items()) {
        if (key == "latency") {
            if (!r.seconds(value, "/latency", c.latency)) return std::nullopt;
        } else if (key == "formats") {
            if (!value.is_object()) {
                r.fail("/formats", "expected an object keyed by format");
                return std::nullopt;
            }
            for (auto& [name, f] : value.items()) {
                // Already read and checked in the first pass; applying it again here could
                // overwrite a named format that came earlier in the iteration.
                if (name == "all") continue;
                auto format = formatNamed(name);
                if (!format) {
                    r.fail("/formats/" + token(name), "unknown format; expected banner, rectangle, interstitial, "
                                               "rewarded, appopen or all");
                    return std::nullopt;
                }
                if (!r.format(f, "/formats/" + token(name), c.formats[int(*format)])) return std::nullopt;
            }
        } else if (key == "consent") {
            if (!value.is_object()) {
                r.fail("/consent", "expected an object with canRequestAds and error");
                return std::nullopt;
            }
            for (auto& [k, v] : value.items()) {
                // The type test is part of the condition, so a known key with the wrong type ends
                // up in the last branch with the unknown keys, where the key's name picks the
                // message.
                if (k == "canRequestAds" && v.is_boolean()) {
                    c.canRequestAds = v.get<bool>();
                } else if (k == "error" && (v.is_string() || v.is_null())) {
                    // An explicit null is accepted and has the same effect as leaving the key out.
                    if (v.is_string()) c.consentError = v.get<std::string>();
                } else {
                    r.fail("/consent/" + token(k), k == "canRequestAds" ? "expected true or false"
                                           : k == "error"        ? "expected a text or null"
                                                                 : "unknown key; expected canRequestAds or error");
                    return std::nullopt;
                }
            }
        } else if (key == "initialize") {
            if (!value.is_array()) {
                r.fail("/initialize", "expected a list of \"ok\" or \"fail\"");
                return std::nullopt;
            }
            // One entry is used up per initialize call, in order, and calls after the last entry
            // succeed. With ["fail", "ok"] the first attempt fails and the second works.
            for (size_t i = 0; i < value.size(); ++i) {
                const json& v = value[i];
                if (!v.is_string() || (v != "ok" && v != "fail")) {
                    r.fail("/initialize/" + std::to_string(i), "expected \"ok\" or \"fail\"");
                    return std::nullopt;
                }
                c.initializations.push_back(v == "ok");
            }
        } else {
            r.fail("/" + token(key), "unknown key; expected latency, formats, consent or initialize");
            return std::nullopt;
        }
    }
    return c;
}

}  // namespace zb::ads
