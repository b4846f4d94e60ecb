#pragma once
// A reflected field that reads and writes through its owner's accessors, so scene data, clones
// and the automation driver's set-field get the same rules (clamping, rounding, mirroring) as
// code that calls the setter.
//
//   Property<float> valueField{this, &Slider::value, &Slider::writeValue};
//   t.field("value", &Slider::valueField);

#include <functional>

#include "platform/engine/reflection.hpp"

namespace zb {

template <class T>
class Property {
public:
    template <class Owner, class R>
    Property(Owner* owner, R (Owner::*get)() const, void (Owner::*set)(T))
        : get_([owner, get] { return T((owner->*get)()); }),
          set_([owner, set](T v) { (owner->*set)(std::move(v)); }) {}
    // The owner pointer is baked in: a copy would write to the wrong component.
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    T get() const { return get_(); }
    void set(T v) const { set_(std::move(v)); }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
};

template <class T>
struct Codec<Property<T>> {
    static FieldType type() { return Codec<T>::type(); }
    static Value to(const Property<T>& p) { return Codec<T>::to(p.get()); }
    static void from(const Value& v, Property<T>& p) {
        T t = p.get();  // codecs leave the value alone when the input does not fit
        Codec<T>::from(v, t);
        p.set(std::move(t));
    }
};

}  // namespace zb
