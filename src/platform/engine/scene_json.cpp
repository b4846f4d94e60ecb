#include "platform/engine/scene_json.hpp"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

namespace zb {

// ---- arena --------------------------------------------------------------------------------

JsonArena::~JsonArena() {
    for (std::byte* b : blocks_) ::operator delete(b);
}

// A new block: the current one cannot hold the request.
void* JsonArena::takeFresh(size_t bytes) {
    // Big requests get a block of their own so the current block's rest is not wasted.
    if (bytes > kLargestBlock / 4) {
        auto* b = static_cast<std::byte*>(::operator new(bytes));
        blocks_.push_back(b);
        return b;
    }
    // Blocks grow so a small file takes little and a big one few blocks.
    size_t grown = kFirstBlock << std::min<size_t>(blocks_.size(), 6);
    size_t size = std::max(bytes, std::min(kLargestBlock, grown));
    std::byte* b = static_cast<std::byte*>(::operator new(size));
    blocks_.push_back(b);
    next_ = b + bytes;
    left_ = size - bytes;
    return b;
}

std::string_view JsonArena::keep(std::string_view text) {
    if (text.empty()) return {};
    auto* p = static_cast<char*>(take(text.size(), 1));
    std::memcpy(p, text.data(), text.size());
    return {p, text.size()};
}

// ---- values -------------------------------------------------------------------------------

SceneJson SceneJson::boolean(bool b) {
    SceneJson j(Kind::Bool, 0);
    j.bool_ = b;
    return j;
}

SceneJson SceneJson::integer(std::int64_t i) {
    SceneJson j(Kind::Int, 0);
    j.int_ = i;
    return j;
}

SceneJson SceneJson::unsignedInteger(std::uint64_t u) {
    SceneJson j(Kind::Unsigned, 0);
    j.unsigned_ = u;
    return j;
}

SceneJson SceneJson::floating(double d) {
    SceneJson j(Kind::Float, 0);
    j.float_ = d;
    return j;
}

SceneJson SceneJson::string(std::string_view s) {
    SceneJson j(Kind::String, s.size());
    j.text_ = s.data();
    return j;
}

SceneJson SceneJson::array(const SceneJson* items, size_t n) {
    SceneJson j(Kind::Array, n);
    j.items_ = items;
    return j;
}

SceneJson SceneJson::object(const Member* members, size_t n) {
    SceneJson j(Kind::Object, n);
    j.members_ = members;
    return j;
}

size_t SceneJson::size() const {
    switch (kind_) {
        case Kind::Null: return 0;
        case Kind::Array:
        case Kind::Object: return size_;
        default: return 1;
    }
}

std::span<const SceneJson::Member> SceneJson::items() const {
    if (!is_object()) return {};
    return {members_, size_};
}

const SceneJson* SceneJson::find(std::string_view key) const {
    auto members = items();
    if (members.size() <= 8) {  // most objects: a scan beats halving
        for (auto& m : members)
            if (m.key == key) return &m.value;
        return nullptr;
    }
    auto it = std::lower_bound(members.begin(), members.end(), key,
                               [](const Member& m, std::string_view k) { return m.key < k; });
    return it != members.end() && it->key == key ? &it->value : nullptr;
}

const SceneJson& SceneJson::operator[](std::string_view key) const {
    static const SceneJson none{};
    const SceneJson* found = find(key);
    return found ? *found : none;
}

namespace {

nlohmann::json toNlohmann(const SceneJson& j) {
    switch (j.kind()) {
        case SceneJson::Kind::Null: return nullptr;
        case SceneJson::Kind::Bool: return j.get<bool>();
        case SceneJson::Kind::Int: return j.get<std::int64_t>();
        case SceneJson::Kind::Unsigned: return j.get<std::uint64_t>();
        case SceneJson::Kind::Float: return j.get<double>();
        case SceneJson::Kind::String: return j.get<std::string>();
        case SceneJson::Kind::Array: {
            auto out = nlohmann::json::array();
            for (auto& e : j) out.push_back(toNlohmann(e));
            return out;
        }
        case SceneJson::Kind::Object: {
            auto out = nlohmann::json::object();
            for (auto& [key, value] : j.items()) out[std::string(key)] = toNlohmann(value);
            return out;
        }
    }
    return nullptr;
}

}  // namespace

// Only error messages show values, so going through nlohmann::json keeps its exact spelling
// of numbers and strings at no cost to a load that succeeds.
std::string SceneJson::dump() const { return toNlohmann(*this).dump(); }

// ---- parsing ------------------------------------------------------------------------------

namespace {

// Builds values straight from nlohmann's parser events: the members of every open array or
// object wait on one stack and are copied into the arena, sorted, when it closes.
class Builder {
public:
    explicit Builder(JsonArena& arena) : arena_(arena) {}

    bool null() { return add(SceneJson()); }
    bool boolean(bool b) { return add(SceneJson::boolean(b)); }
    bool number_integer(std::int64_t i) { return add(SceneJson::integer(i)); }
    bool number_unsigned(std::uint64_t u) { return add(SceneJson::unsignedInteger(u)); }
    bool number_float(double d, const std::string&) { return add(SceneJson::floating(d)); }
    bool string(std::string& s) { return add(SceneJson::string(arena_.keep(s))); }
    bool binary(nlohmann::json::binary_t&) { return false; }  // JSON text has no binary values

    bool start_object(size_t) { return open(); }
    bool key(std::string& k) {
        key_ = arena_.keep(k);
        return true;
    }
    bool end_object() {
        size_t start = open_.back().start;
        size_t n = stack_.size() - start;
        auto* members = n ? static_cast<SceneJson::Member*>(
                                arena_.take(n * sizeof(SceneJson::Member), alignof(SceneJson::Member)))
                          : nullptr;
        std::copy(stack_.begin() + long(start), stack_.end(), members);
        return close(SceneJson::object(members, sortMembers(members, n)));
    }

    bool start_array(size_t) { return open(); }
    bool end_array() {
        size_t start = open_.back().start;
        size_t n = stack_.size() - start;
        auto* items = n ? static_cast<SceneJson*>(arena_.take(n * sizeof(SceneJson), alignof(SceneJson)))
                        : nullptr;
        for (size_t i = 0; i < n; ++i) items[i] = stack_[start + i].value;
        return close(SceneJson::array(items, n));
    }

    // The parser hands over the exception nlohmann::json::parse would throw.
    template <class Exception>
    bool parse_error(size_t, const std::string&, const Exception& e) {
        throw e;
    }

    const SceneJson& root() {
        auto* r = static_cast<SceneJson*>(arena_.take(sizeof(SceneJson), alignof(SceneJson)));
        *r = stack_.empty() ? SceneJson() : stack_.front().value;
        return *r;
    }

private:
    struct Open {
        size_t start;
        std::string_view key;  // the key this array or object is the value of
    };

    bool add(SceneJson v) {
        stack_.push_back({key_, v});
        key_ = {};
        return true;
    }

    bool open() {
        open_.push_back({stack_.size(), key_});
        key_ = {};
        return true;
    }

    bool close(SceneJson v) {
        stack_.resize(open_.back().start);
        key_ = open_.back().key;
        open_.pop_back();
        return add(v);
    }

    // Key order, and of a repeated key only the last, as nlohmann::json's std::map keeps them.
    // Objects are small: an insertion sort, stable, needs no buffer.
    static size_t sortMembers(SceneJson::Member* m, size_t n) {
        bool sorted = true;
        for (size_t i = 1; i < n && sorted; ++i) sorted = m[i - 1].key < m[i].key;
        if (sorted) return n;
        if (n > 32) {
            std::stable_sort(m, m + n, [](auto& a, auto& b) { return a.key < b.key; });
        } else {
            for (size_t i = 1; i < n; ++i) {
                SceneJson::Member x = m[i];
                size_t k = i;
                for (; k > 0 && x.key < m[k - 1].key; --k) m[k] = m[k - 1];
                m[k] = x;
            }
        }
        size_t kept = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i + 1 < n && m[i + 1].key == m[i].key) continue;  // a later value of this key
            m[kept++] = m[i];
        }
        return kept;
    }

    JsonArena& arena_;
    std::vector<SceneJson::Member> stack_;
    std::vector<Open> open_;
    std::string_view key_;
};

}  // namespace

const SceneJson& parseSceneJson(std::string_view text, JsonArena& arena) {
    Builder builder(arena);
    nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    return builder.root();
}

}  // namespace zb
