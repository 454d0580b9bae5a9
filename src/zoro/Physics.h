#pragma once
// The physics system: physics engines stepped at a fixed rate.
// Stand-in: holds no engines yet; the lifecycle is the real one.

namespace zoro {

class Core;

class Physics {
public:
    explicit Physics(Core* core) : core(core) {}
    virtual ~Physics() = default;

    Core* core = nullptr;  // not owned

    virtual void init() {}
    virtual void process() {}
    virtual void reset() {}
    virtual void destroy() {}
};

}  // namespace zoro
