#pragma once
// Identity of engine objects. `ID` is the plain record (text id and name) that
// components, states and transforms carry; `Objects` is an integer-keyed
// emitter with an id and a name behind overridable accessors, the base of
// entities and scenes.
//
// Ids are short random base-62 texts: keys and default names only. Nothing
// keeps a registry of them or checks them for uniqueness.

#include <string>

#include "base/Object.h"
#include "zoro_support/Emitter.h"

namespace zoro {

// A fresh id from the engine's utilities; works before the engine exists too.
std::string unique_id();

class ID : public base::Object {
    BASE_REFLECTED(ID)
public:
    // An empty id draws a fresh one.
    explicit ID(std::string name = {}, std::string id = {});

    std::string id;
    std::string name;
};

class Objects : public Emitter {
    BASE_REFLECTED(Objects)
public:
    // An empty id draws a fresh one. The accessors run during construction,
    // but C++ dispatches them to this class only: a subclass that must react
    // to its first name does so in its own constructor.
    explicit Objects(const std::string& name = {}, const std::string& id = {});

    virtual std::string set_name(const std::string& value);
    virtual std::string set_id(const std::string& value);
    std::string get_name() const { return name_; }
    std::string get_id() const { return id_; }

protected:
    std::string id_;
    std::string name_;
};

}  // namespace zoro
