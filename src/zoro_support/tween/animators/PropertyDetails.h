#pragma once
// One tweened member of one target. The member is resolved once, when the
// tween begins, so that each step is arithmetic and one write: a reflected
// member of a class object is found in its class table, a record is reached
// through its map. Nothing here owns the target: the animator holds it and
// keeps it alive across each step.

#include <cstdint>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"

namespace zoro::tween::animators {

class PropertyDetails {
public:
    // How a step writes the member: as a number, as a Bool (a member that held
    // a Bool, such as "visible", stays one), or not at all (a member the target
    // lacks or cannot write, or one holding text, a list or an object, which a
    // number would not fit).
    enum class Write : std::uint8_t { Number, Bool, None };

    PropertyDetails(const base::Dynamic& target, std::string propertyName, double start, double change,
                    bool isField = true);

    double change = 0;
    bool isField = true;
    std::string propertyName;
    double start = 0;

    Write write_as = Write::Number;
    // A rotation member, which smartRotation turns the short way round.
    bool rotation = false;

    // Picks the write from the member's value as read at the start.
    void set_write_from(const base::Dynamic& start_value);
    // The property write of the member.
    void write(double value) const;

private:
    base::Object* object_ = nullptr;
    const base::Reflection::Member* member_ = nullptr;
    base::Map* record_ = nullptr;
};

}  // namespace zoro::tween::animators
