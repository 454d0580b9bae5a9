#pragma once
// A short sequence that keeps its first entry inside itself and the others in
// a vector made only when a second one comes. Most of the renderer's small
// lists (a transform's handlers, the batchers that hold a geometry) have one
// entry for their whole life, and a vector would make a block for it.
//
// The entries keep their order. A slot is counted whatever its value, so a
// user may leave empty values in place as holes and drop them later with
// `erase_if`. Erasing moves the later entries up by one: a walk by index that
// reads `size()` again at each step sees every entry that stays.

#include <cstddef>
#include <utility>
#include <vector>

namespace prism {

template <class T>
class FirstInPlace {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Entry `i`, below `size()`.
    T& operator[](std::size_t i) { return i == 0 ? first_ : rest_[i - 1]; }
    const T& operator[](std::size_t i) const { return i == 0 ? first_ : rest_[i - 1]; }
    // Where the first entry lives, also when there is none (a hint's address).
    const T* in_place() const { return &first_; }

    void push_back(T value) {
        if (size_ == 0)
            first_ = std::move(value);
        else
            rest_.push_back(std::move(value));
        ++size_;
    }

    // Removes entry `i` (below `size()`); the later ones move up.
    void erase_at(std::size_t i) {
        if (i > 0) {
            rest_.erase(rest_.begin() + static_cast<std::ptrdiff_t>(i - 1));
        } else if (rest_.empty()) {
            first_ = T();
        } else {
            first_ = std::move(rest_.front());
            rest_.erase(rest_.begin());
        }
        --size_;
    }

    // Removes every entry `drop` holds for, in one pass; the others keep
    // their order. `drop` sees each entry once, before anything moves it.
    template <class Drop>
    void erase_if(Drop&& drop) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            if (drop(std::as_const((*this)[i]))) continue;
            if (kept != i) (*this)[kept] = std::move((*this)[i]);
            ++kept;
        }
        const std::size_t rest = kept > 0 ? kept - 1 : 0;
        rest_.erase(rest_.begin() + static_cast<std::ptrdiff_t>(rest), rest_.end());
        if (kept == 0) first_ = T();
        size_ = kept;
    }

    class const_iterator {
    public:
        const_iterator(const FirstInPlace& seq, std::size_t i) : seq_(&seq), i_(i) {}
        const T& operator*() const { return (*seq_)[i_]; }
        const T* operator->() const { return &(*seq_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return i_ == other.i_; }

    private:
        const FirstInPlace* seq_;
        std::size_t i_;
    };
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size_}; }

private:
    T first_{};
    std::vector<T> rest_;
    std::size_t size_ = 0;
};

}  // namespace prism
