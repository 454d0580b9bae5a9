#pragma once
// A scene: entities by name, driven by the core's events.
//
// Stand-in: keeps its entities by name and hears the core's update from its
// construction on (so scenes update in the order they were made); the entity
// lifecycle and the repeated events come later.

#include <map>
#include <memory>
#include <string>

#include "base/Object.h"
#include "zoro/Emitter.h"

namespace zoro {

class Scene : public Emitter {
    BASE_REFLECTED(Scene)
public:
    explicit Scene(std::string name);
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;
    std::map<std::string, std::shared_ptr<base::Object>> entities;
    bool destroyed = false;

    // Adds an object under its `name` field.
    virtual void add(const std::shared_ptr<base::Object>& entity);
    virtual std::shared_ptr<base::Object> get(const std::string& name) const;
    virtual void update(double dt);
    virtual void destroy();

private:
    void on_update(const base::Dynamic& dt);
};

}  // namespace zoro
