#pragma once
// The reference-counted resource registry. Stand-in: an empty registry that
// only answers whether an id is registered; the resource kinds come later.

#include <set>
#include <string>

namespace zoro {

class Resources {
public:
    Resources() = default;
    virtual ~Resources() = default;

    std::set<std::string> ids;

    virtual bool has(const std::string& id) const { return ids.count(id) > 0; }
};

}  // namespace zoro
