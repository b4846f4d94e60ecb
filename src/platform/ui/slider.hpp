#pragma once
// A bar with a value in [minValue, maxValue], filled left to right. Every write of value, from
// code, scene data or set-field, is clamped into the range (and rounded with wholeNumbers);
// changing the range clamps the value again. A range given the wrong way round
// (minValue > maxValue) clamps between the two.
//
// The code setters raise onValueChanged when the value changes; reflected writes (scene data,
// template copies, set-field) are data edits and raise nothing. While the slider is not active
// (its scene data being applied, a copy being made), a change of range clamps the value that data
// last wrote, not the clamped one, so the fields may arrive in any order.
//
// fillRect and handleRect, when set, are moved with the value: the fill's right anchor and the
// handle's horizontal anchors follow the normalized value.

#include <optional>

#include "platform/engine/object.hpp"
#include "platform/ui/property.hpp"

namespace zb {

class Slider : public Component {
    ZB_COMPONENT(Slider)
public:
    bool interactable = true;
    Event onValueChanged;
    Ref<GameObject> fillRect;
    Ref<GameObject> handleRect;

    float value() const { return value_; }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    float normalizedValue() const;  // 0 at minValue, 1 at maxValue; 0 for an empty range

    void setValue(float v);
    void setValueWithoutNotify(float v);
    void setMin(float v);
    void setMax(float v);
    void setWholeNumbers(bool on);

    void onEnable() override;

    static void reflect(TypeBuilder<Slider>& t);

private:
    float clamp(float v) const;
    void apply(float v, bool notify);
    void updateVisuals();
    void writeValue(float v);
    float dataValue() const;
    void writeMin(float v);
    void writeMax(float v);
    void writeWhole(bool on);

    float value_ = 0, min_ = 0, max_ = 1;
    bool whole_ = false;
    std::optional<float> written_;  // the value data last wrote while inactive

    Property<float> valueField{this, &Slider::value, &Slider::writeValue};
    Property<float> minField{this, &Slider::minValue, &Slider::writeMin};
    Property<float> maxField{this, &Slider::maxValue, &Slider::writeMax};
    Property<bool> wholeField{this, &Slider::wholeNumbers, &Slider::writeWhole};
};

}  // namespace zb
