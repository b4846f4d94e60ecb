/*
 * Keeps typed values in an ordered map, and SqlitePrefs answers its reads from it. The typed
 * getters go through lookup and the typed setters through set, so the rules for absent and
 * mismatched keys each sit in one place.
 */
#include "platform/prefs/memory_prefs.hpp"

namespace zb {

// The pointer refers into the map: a later set on the same key changes what it shows, and
// deleteKey leaves it dangling.
const PrefValue* MemoryPrefs::lookup(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int MemoryPrefs::getInt(std::string_view key, int fallback) const {
    const PrefValue* v = lookup(key);
    // No conversion between types: after setFloat("a", 2.0f), getInt("a", 7) gives 7.
    return v && v->type == PrefType::Int ? v->i : fallback;
}

float MemoryPrefs::getFloat(std::string_view key, float fallback) const {
    const PrefValue* v = lookup(key);
    return v && v->type == PrefType::Float ? v->f : fallback;
}

std::string MemoryPrefs::getString(std::string_view key, std::string_view fallback) const {
    const PrefValue* v = lookup(key);
    return v && v->type == PrefType::String ? v->s : std::string(fallback);
}

void MemoryPrefs::set(std::string_view key, PrefValue value) {
    // Searching by view first builds a key string only for a new key; emplace alone would keep the
    // old value.
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

void MemoryPrefs::setInt(std::string_view key, int value) {
    set(key, PrefValue{.type = PrefType::Int, .i = value, .s = {}});
}

void MemoryPrefs::setFloat(std::string_view key, float value) {
    set(key, PrefValue{.type = PrefType::Float, .f = value, .s = {}});
}

void MemoryPrefs::setString(std::string_view key, std::string_view value) {
    set(key, PrefValue{.type = PrefType::String, .s = std::string(value)});
}

bool MemoryPrefs::hasKey(std::string_view key) const {
    return lookup(key) != nullptr;
}

void MemoryPrefs::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

std::optional<PrefValue> MemoryPrefs::find(std::string_view key) const {
    const PrefValue* v = lookup(key);
    return v ? std::optional<PrefValue>(*v) : std::nullopt;
}

std::vector<std::string> MemoryPrefs::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    // Map iteration order supplies the bytewise sorting that Prefs promises.
    for (const auto& [key, value] : values_) out.push_back(key);
    return out;
}

}  // namespace zb
