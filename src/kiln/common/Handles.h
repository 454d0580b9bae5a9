#pragma once
// Native objects (file streams, audio sources) cross to the object side as
// numbers. A number is never an address: it is the key of a live entry in a
// table of its kind, issued once from one process-wide counter and never
// reused, so a stale, forged or wrong-kind handle finds nothing instead of
// pointing into freed or foreign memory. 0 and null mean "no object".

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "base/Dynamic.h"

namespace kiln::native::decoders {

// The next handle number, unique across every table of the process (starts at 1).
std::int64_t next_handle();

// The handle number a value carries: its integer (or a float with an integral
// value), or 0 for anything else.
std::int64_t handle_number(const base::Dynamic& handle);

template <class T>
class HandleTable {
public:
    std::int64_t add(std::unique_ptr<T> item) {
        const std::int64_t id = next_handle();
        items_.emplace(id, std::move(item));
        return id;
    }

    // The live entry behind the handle, or null.
    T* find(const base::Dynamic& handle) const {
        const std::int64_t id = handle_number(handle);
        if (id == 0) return nullptr;
        auto it = items_.find(id);
        return it == items_.end() ? nullptr : it->second.get();
    }

    // Removes the entry and hands it to the caller; null when there is none.
    std::unique_ptr<T> take(const base::Dynamic& handle) {
        auto it = items_.find(handle_number(handle));
        if (it == items_.end()) return nullptr;
        std::unique_ptr<T> item = std::move(it->second);
        items_.erase(it);
        return item;
    }

    std::size_t size() const { return items_.size(); }
    // Drops every entry (the process-wide state of a run that ends).
    void clear() { items_.clear(); }

private:
    std::unordered_map<std::int64_t, std::unique_ptr<T>> items_;
};

}  // namespace kiln::native::decoders
