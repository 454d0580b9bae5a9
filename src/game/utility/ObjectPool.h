#pragma once
// Spare objects kept for reuse: objects that come and go often are taken from
// the pool and given back instead of being rebuilt.
//
// The pool owns only its free objects, kept as a stack (the object given back
// last is handed out first). An object handed out belongs to the caller until
// it is given back; the pool keeps no record of it and never refuses: when it
// is empty it makes a new object with the factory. Nothing is reset or checked
// on return, so resetting an object is the caller's task, and giving the same
// object back twice puts it in the pool twice.

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/Object.h"

namespace game::utility {

template <class T>
class ObjectPool final : public base::Object {
public:
    using Ptr = std::shared_ptr<T>;
    using Factory = std::function<Ptr()>;

    // Fills the pool with `count` objects of the factory (none for 0 or less).
    ObjectPool(Factory onInit, int count) : m_onInit(std::move(onInit)) {
        for (int i = 0; i < count; ++i) ret(make());
    }

    static const base::Reflection& static_reflection() {
        static const base::Reflection r = [] {
            base::Reflection r("ObjectPool", &base::Object::static_reflection());
            r.property("size", &ObjectPool::get_size);
            return r;
        }();
        return r;
    }
    const base::Reflection& reflection() const override { return static_reflection(); }

    // The number of free objects.
    int get_size() const { return static_cast<int>(m_pool.size()); }

    // The object given back last, or a new one from the factory.
    Ptr get() {
        if (m_pool.empty()) return make();
        Ptr last = std::move(m_pool.back());
        m_pool.pop_back();
        return last;
    }

    void ret(Ptr object) { m_pool.push_back(std::move(object)); }

private:
    Ptr make() const {
        if (!m_onInit) throw std::runtime_error("ObjectPool has no factory to create an object with");
        return m_onInit();
    }

    std::vector<Ptr> m_pool;
    Factory m_onInit;
};

}  // namespace game::utility
