#pragma once
// The engine's audio facade over the platform audio system.
// Stand-in: forwards nothing yet; the lifecycle is the real one.

namespace zoro {

class Core;

class Audio {
public:
    explicit Audio(Core* core) : core(core) {}
    virtual ~Audio() = default;

    Core* core = nullptr;  // not owned

    virtual void init() {}
    virtual void process() {}
    virtual void destroy() {}
};

}  // namespace zoro
