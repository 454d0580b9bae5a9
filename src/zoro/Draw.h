#pragma once
// The immediate drawing helper. Stand-in: keeps the core; no shapes yet.

namespace zoro {

class Core;

class Draw {
public:
    explicit Draw(Core* core) : core(core) {}
    virtual ~Draw() = default;

    Core* core = nullptr;  // not owned
};

}  // namespace zoro
