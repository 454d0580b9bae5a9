#pragma once
// A weak link that also gives the object's address while the object lives,
// without a counted hold: a walk over many links (the draw's, up a chain of
// transforms) reads the object through `get` at the cost of one load of the
// use count, where `lock` would change it twice.
//
// The weak half keeps the object's memory from being reused while the link
// stands, so an address read after `get` saw it alive is this object's. What
// the reader does with it must not let the object go meanwhile: code that
// may run anyone's handlers takes a hold with `lock` first.

#include <memory>

namespace prism {

template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef& operator=(const std::shared_ptr<T>& p) {
        at_ = p.get();
        weak_ = p;
        return *this;
    }

    // The object while it lives, else null; takes no hold.
    T* get() const { return at_ && !weak_.expired() ? at_ : nullptr; }
    std::shared_ptr<T> lock() const { return weak_.lock(); }
    // The address last stored, live or not: for a memory hint, never to be
    // read through.
    const T* address() const { return at_; }
    void reset() {
        at_ = nullptr;
        weak_.reset();
    }

private:
    T* at_ = nullptr;
    std::weak_ptr<T> weak_;
};

}  // namespace prism
