#pragma once
// A shared, growable byte buffer: the byte array that travels in records
// (decoded pixels and samples, file contents, the store under typed views).
// Held in a Dynamic as an object reference.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Object.h"

namespace base {

class Bytes : public Object {
    BASE_REFLECTED(Bytes)
public:
    Bytes() = default;
    explicit Bytes(std::size_t length) : data_(length, 0) {}
    explicit Bytes(std::vector<std::uint8_t> data) : data_(std::move(data)) {}

    static std::shared_ptr<Bytes> alloc(std::size_t length) { return std::make_shared<Bytes>(length); }
    static std::shared_ptr<Bytes> of(std::vector<std::uint8_t> data) {
        return std::make_shared<Bytes>(std::move(data));
    }
    static std::shared_ptr<Bytes> of_string(std::string_view text) {
        return std::make_shared<Bytes>(std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    std::size_t length() const { return data_.size(); }
    bool empty() const { return data_.empty(); }
    std::uint8_t* data() { return data_.data(); }
    const std::uint8_t* data() const { return data_.data(); }
    std::vector<std::uint8_t>& vector() { return data_; }
    const std::vector<std::uint8_t>& vector() const { return data_; }

    // True when [offset, offset + count) lies inside the buffer (no overflow).
    bool contains(std::size_t offset, std::size_t count) const {
        return offset <= data_.size() && count <= data_.size() - offset;
    }

    // The bytes as text, unchanged.
    std::string to_string() const { return std::string(data_.begin(), data_.end()); }
    std::string_view view() const {
        return std::string_view(reinterpret_cast<const char*>(data_.data()), data_.size());
    }

private:
    std::vector<std::uint8_t> data_;
};

}  // namespace base
