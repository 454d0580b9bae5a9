/*
 * Resolves a member once and then writes numbers to it in the form the member can take. The
 * constructor finds the map or the reflected member, set_write_from() adjusts the form to the
 * starting value, and write() follows that choice.
 */
#include "zoro_support/tween/animators/PropertyDetails.h"

namespace zoro::tween::animators {

PropertyDetails::PropertyDetails(const base::Dynamic& target, std::string name, double start_, double change_,
                                 bool isField_)
    : change(change_), isField(isField_), propertyName(std::move(name)), start(start_) {
    rotation = propertyName == "rotation" || propertyName == "rotationX" || propertyName == "rotationY" ||
               propertyName == "rotationZ";
    if (target.is_map()) {
        record_ = &target.as_map();
    } else if (target.is_object()) {
        object_ = target.as_object().get();
        member_ = object_->reflection().find(propertyName);
        if (!member_ || !member_->set) write_as = Write::None;
    } else {
        write_as = Write::None;
    }
}

// An absent or null start still allows number writes, so a record can gain the field.
void PropertyDetails::set_write_from(const base::Dynamic& start_value) {
    if (write_as == Write::None) return;
    if (start_value.is_bool())
        write_as = Write::Bool;
    else if (!start_value.is_number() && !start_value.is_nothing())
        write_as = Write::None;
}

void PropertyDetails::write(double value) const {
    if (write_as == Write::None) return;
    // Any value but 0 is true: a Bool going from true to false stays true at 0.25 and turns false
    // only at exactly 0.
    const base::Dynamic v = write_as == Write::Bool ? base::Dynamic(value != 0) : base::Dynamic(value);
    if (record_) {
        auto it = record_->find(propertyName);
        if (it != record_->end())
            it->second = v;
        else
            record_->emplace(propertyName, v);
    } else {
        // Without a record, a write that is not None implies that the constructor found both the
        // object and a settable member.
        member_->set(*object_, v);
    }
}

}  // namespace zoro::tween::animators
