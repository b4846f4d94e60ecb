#pragma once
// Weak references to scene objects and components. A reference to something that has been
// destroyed reads as empty, so fields that outlive their target never dangle.

#include <memory>

namespace zb {

struct LiveFlag {
    bool alive = true;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* ptr, std::shared_ptr<LiveFlag> flag) : ptr_(ptr), flag_(std::move(flag)) {
        if (!ptr_) flag_.reset();
    }
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.get()), flag_(ptr_ ? other.flag() : nullptr) {}

    T* get() const { return flag_ && flag_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    const std::shared_ptr<LiveFlag>& flag() const { return flag_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LiveFlag> flag_;
};

// Anything that can be destroyed and referred to weakly.
class Live {
public:
    Live() : live_(std::make_shared<LiveFlag>()) {}
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;
    virtual ~Live() { live_->alive = false; }

    bool alive() const { return live_->alive; }
    const std::shared_ptr<LiveFlag>& liveFlag() const { return live_; }

protected:
    void markDead() { live_->alive = false; }

private:
    std::shared_ptr<LiveFlag> live_;
};

template <class T>
Ref<T> refTo(T* p) {
    return p ? Ref<T>(p, p->liveFlag()) : Ref<T>();
}

}  // namespace zb
