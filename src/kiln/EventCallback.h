#pragma once
// What the native run loop hands its records to. Every system event record
// goes to `record`; an input record goes, typed as the native side built it,
// to `input` when the receiver takes it so (the platform core does: its input
// module reads the fields, and it builds the string-keyed record only for a
// host that reads it), and otherwise as its system event to `record`.
//
// Made from any callable that takes a record, so a test's scripted loop or a
// listener of its own hears every record, input ones in their string-keyed
// form.

#include <functional>
#include <type_traits>
#include <utility>

#include "base/Dynamic.h"
#include "kiln/input/native/InputRecord.h"

namespace kiln::native {

class EventCallback {
public:
    using RecordFn = std::function<void(const base::Dynamic&)>;
    using InputFn = std::function<void(const InputRecord&)>;

    EventCallback() = default;
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, const base::Dynamic&> &&
                                                !std::is_same_v<std::decay_t<F>, EventCallback>>>
    EventCallback(F fn) : record_(std::move(fn)) {}  // NOLINT(google-explicit-constructor): a plain listener
    EventCallback(RecordFn record, InputFn input) : record_(std::move(record)), input_(std::move(input)) {}

    void operator()(const base::Dynamic& record) const {
        if (record_) record_(record);
    }
    void operator()(const InputRecord& record) const {
        if (input_)
            input_(record);
        else if (record_)
            record_(input_envelope(record));
    }
    explicit operator bool() const { return record_ || input_; }

private:
    RecordFn record_;
    InputFn input_;
};

}  // namespace kiln::native
