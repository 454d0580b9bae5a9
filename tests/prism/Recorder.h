/*
 * Gathers the calls of several listeners into one list, so tests can compare their order across
 * components.
 */
#pragma once
// Records listener calls as (component name, value) in call order.

#include <ostream>
#include <string>
#include <vector>

#include "prism/Listener.h"

namespace prism_test {

struct Call {
    std::string component;
    double value;
    // NaN matches NaN here, unlike plain comparison.
    bool operator==(const Call& o) const {
        return component == o.component && (value == o.value || (value != value && o.value != o.value));
    }
};

inline std::ostream& operator<<(std::ostream& os, const Call& c) { return os << c.component << "=" << c.value; }

struct Recorder {
    std::vector<Call> calls;
    // The listener holds this, so the recorder must outlive it and not move.
    prism::Listener on(std::string component) {
        return [this, component](double v) { calls.push_back({component, v}); };
    }
};

}  // namespace prism_test
