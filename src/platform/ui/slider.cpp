/*
 * Each new value goes through apply, which clamps it and stops if nothing changed; otherwise it
 * updates the visuals and, if asked, raises the event. Reflected writes take the same path
 * quietly. While inactive they also keep the unclamped value in written_, so that a range arriving
 * later can be applied to it.
 */
#include "platform/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/ui/layout.hpp"

namespace zb {

float Slider::clamp(float v) const {
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (!whole_) return v;
    // In a range of 0.4 to 2.6, 2.6 rounds to 3 and comes back to 2, while 0.4 rounds to 0 and
    // goes up to 1. In 0.2 to 0.8 neither end helps, so 0.2 is kept.
    float r = std::round(v);
    if (r < lo) r = std::ceil(lo);
    if (r > hi) r = std::floor(hi);
    // A range holding no whole number keeps its lower end.
    return r >= lo && r <= hi ? r : lo;
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero.
    if (max_ == min_) return 0;
    return (value_ - min_) / (max_ - min_);
}

void Slider::apply(float v, bool notify) {
    if (std::isnan(v)) return;  // not a value; keep the one we have
    float next = clamp(v);
    if (next == value_) return;
    value_ = next;
    updateVisuals();
    if (notify) onValueChanged.invoke(engine().log());
}

void Slider::setValue(float v) {
    // A value set by code replaces what data wrote, so a later range write can't bring the old one
    // back.
    written_.reset();
    apply(v, true);
}

void Slider::setValueWithoutNotify(float v) {
    written_.reset();
    apply(v, false);
}

void Slider::onEnable() {
    written_.reset();
    updateVisuals();
}

void Slider::writeValue(float v) {
    // With the default range, writing 50 stores 1 here but remembers 50; when a maximum of 100
    // follows, writeMax clamps the 50 again and it survives.
    if (!gameObject().activeInHierarchy() && !std::isnan(v)) written_ = v;
    apply(v, false);
}

float Slider::dataValue() const {
    return written_ && !gameObject().activeInHierarchy() ? *written_ : value_;
}

void Slider::setMin(float v) {
    if (std::isnan(v)) return;
    min_ = v;
    apply(value_, true);
    // Needed even when the value stays the same, because apply then returns early although its
    // share of the range has changed: 5 is half of 0..10 but a quarter of 0..20.
    updateVisuals();
}

void Slider::setMax(float v) {
    if (std::isnan(v)) return;
    max_ = v;
    apply(value_, true);
    updateVisuals();
}

void Slider::setWholeNumbers(bool on) {
    whole_ = on;
    apply(value_, true);
}

void Slider::writeMin(float v) {
    if (std::isnan(v)) return;
    min_ = v;
    apply(dataValue(), false);
    updateVisuals();
}

void Slider::writeMax(float v) {
    if (std::isnan(v)) return;
    max_ = v;
    apply(dataValue(), false);
    updateVisuals();
}

void Slider::writeWhole(bool on) {
    whole_ = on;
    apply(dataValue(), false);
}

void Slider::updateVisuals() {
    float n = std::clamp(normalizedValue(), 0.0f, 1.0f);
    if (GameObject* fill = fillRect.get()) {
        RectSpec& r = ensureRect(*fill);
        r.anchorMax.x = n;
    }
    if (GameObject* handle = handleRect.get()) {
        RectSpec& r = ensureRect(*handle);
        r.anchorMin.x = n;
        r.anchorMax.x = n;
    }
}

void Slider::reflect(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minField);
    t.field("maxValue", &Slider::maxField);
    t.field("wholeNumbers", &Slider::wholeField);
    t.field("value", &Slider::valueField);
    t.field("interactable", &Slider::interactable);
    t.field("onValueChanged", &Slider::onValueChanged);
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
}

}  // namespace zb
