#pragma once
// The loader's parsed JSON: plain values whose arrays, members and strings live in a
// JsonArena, so a big scene's document costs no allocation per value and nothing to free but
// the arena's blocks. It reads like the part of nlohmann::json the loader uses, and keeps what
// the loader relies on from it: an object's members sorted by key (a repeated key keeps its
// last value), numbers as signed, unsigned or floating, and the same text from dump().

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zb {

// Memory taken in big blocks and given back in one go when the arena goes.
class JsonArena {
public:
    JsonArena() = default;
    ~JsonArena();
    JsonArena(const JsonArena&) = delete;
    JsonArena& operator=(const JsonArena&) = delete;

    void* take(size_t bytes, size_t align = alignof(std::max_align_t)) {
        size_t pad = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
        if (pad + bytes > left_) return takeFresh(bytes);
        std::byte* p = next_ + pad;
        next_ = p + bytes;
        left_ -= pad + bytes;
        return p;
    }
    // A copy of text that lives as long as the arena.
    std::string_view keep(std::string_view text);

private:
    void* takeFresh(size_t bytes);

    static constexpr size_t kFirstBlock = size_t(16) << 10;
    static constexpr size_t kLargestBlock = size_t(1) << 20;
    std::vector<std::byte*> blocks_;
    std::byte* next_ = nullptr;
    size_t left_ = 0;
};

class SceneJson {
public:
    enum class Kind : std::uint8_t { Null, Bool, Int, Unsigned, Float, String, Array, Object };
    struct Member;

    SceneJson() = default;
    static SceneJson boolean(bool b);
    static SceneJson integer(std::int64_t i);
    static SceneJson unsignedInteger(std::uint64_t u);
    static SceneJson floating(double d);
    static SceneJson string(std::string_view s);  // s must outlive the value (arena text)
    static SceneJson array(const SceneJson* items, size_t n);
    static SceneJson object(const Member* members, size_t n);  // sorted, keys unique

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }
    bool is_boolean() const { return kind_ == Kind::Bool; }
    bool is_number() const { return is_number_integer() || kind_ == Kind::Float; }
    bool is_number_integer() const { return kind_ == Kind::Int || kind_ == Kind::Unsigned; }
    bool is_number_float() const { return kind_ == Kind::Float; }
    bool is_string() const { return kind_ == Kind::String; }
    bool is_array() const { return kind_ == Kind::Array; }
    bool is_object() const { return kind_ == Kind::Object; }

    // Elements of an array, members of an object; null counts 0 and other values 1.
    size_t size() const;
    // Array elements (empty for anything else).
    const SceneJson* begin() const { return is_array() ? items_ : nullptr; }
    const SceneJson* end() const { return is_array() ? items_ + size_ : nullptr; }
    const SceneJson& operator[](size_t i) const { return items_[i]; }
    // Members of an object in key order (empty for anything else).
    std::span<const Member> items() const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    const SceneJson* find(std::string_view key) const;
    // The member's value; null when the object has no such member.
    const SceneJson& operator[](std::string_view key) const;
    const SceneJson& operator[](const char* key) const { return (*this)[std::string_view(key)]; }

    std::string_view str() const { return is_string() ? std::string_view(text_, size_) : ""; }
    // The value as T, converted as nlohmann::json converts numbers; the caller checks the kind.
    template <class T>
    T get() const;

    std::string dump() const;  // compact, as nlohmann::json::dump() writes it

private:
    SceneJson(Kind kind, size_t size) : kind_(kind), size_(std::uint32_t(size)) {}

    Kind kind_ = Kind::Null;
    std::uint32_t size_ = 0;
    union {
        std::int64_t int_ = 0;
        bool bool_;
        std::uint64_t unsigned_;
        double float_;
        const char* text_;
        const SceneJson* items_;
        const Member* members_;
    };
};

struct SceneJson::Member {
    std::string_view key;
    SceneJson value;
};

template <class T>
T SceneJson::get() const {
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(str());
    } else if constexpr (std::is_same_v<T, bool>) {
        return kind_ == Kind::Bool && bool_;
    } else {
        static_assert(std::is_arithmetic_v<T>);
        switch (kind_) {
            case Kind::Int: return static_cast<T>(int_);
            case Kind::Unsigned: return static_cast<T>(unsigned_);
            case Kind::Float: return static_cast<T>(float_);
            default: return T();
        }
    }
}

// Parses text into values in the arena. On malformed text throws nlohmann's exception for it
// (parse_error with the byte offset, or out_of_range for a number too large), as
// nlohmann::json::parse does.
const SceneJson& parseSceneJson(std::string_view text, JsonArena& arena);

}  // namespace zb
