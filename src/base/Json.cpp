#include "base/Json.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "base/Object.h"

namespace base::json {

namespace {
using nlohmann::json;

// Reading a document into Dynamic values recurses once per level, and so does
// releasing them: a document nested deeper than this is refused rather than
// let run the stack out. Real documents stay within a handful of levels.
constexpr int max_depth = 512;

Dynamic from_json(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return Dynamic(nullptr);
        case json::value_t::boolean: return Dynamic(j.get<bool>());
        case json::value_t::number_integer: return Dynamic(j.get<std::int64_t>());
        case json::value_t::number_unsigned: {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return Dynamic(static_cast<double>(u));
            return Dynamic(static_cast<std::int64_t>(u));
        }
        case json::value_t::number_float: return Dynamic(j.get<double>());
        case json::value_t::string: return Dynamic(j.get<std::string>());
        case json::value_t::array: {
            Array a;
            a.reserve(j.size());
            for (const json& e : j) a.push_back(from_json(e));
            return Dynamic(std::move(a));
        }
        case json::value_t::object: {
            Map m;
            for (auto it = j.begin(); it != j.end(); ++it) m.emplace(it.key(), from_json(it.value()));
            return Dynamic(std::move(m));
        }
        default: return Dynamic(nullptr);
    }
}

json to_json(const Dynamic& d, int depth) {
    // Objects can refer to each other in cycles; a bound keeps printing finite.
    if (depth > 64) return json(nullptr);
    switch (d.type()) {
        case Type::Absent:
        case Type::Null:
        case Type::Callable: return json(nullptr);
        case Type::Bool: return json(d.as_bool());
        case Type::Int: return json(d.as_int());
        case Type::Float: {
            double v = d.as_float();
            return std::isfinite(v) ? json(v) : json(nullptr);
        }
        case Type::String: return json(d.as_string());
        case Type::Array: {
            json a = json::array();
            for (const Dynamic& e : d.as_array()) a.push_back(to_json(e, depth + 1));
            return a;
        }
        case Type::Map: {
            json o = json::object();
            for (const auto& [k, v] : d.as_map())
                if (!v.is_absent()) o[k] = to_json(v, depth + 1);
            return o;
        }
        case Type::Object: {
            json o = json::object();
            for (const auto& [k, v] : d.as_object()->to_map())
                if (!v.is_absent()) o[k] = to_json(v, depth + 1);
            return o;
        }
    }
    return json(nullptr);
}
}  // namespace

Dynamic parse(std::string_view text) {
    try {
        const json::parser_callback_t limit = [](int depth, json::parse_event_t event, json&) {
            if (depth >= max_depth &&
                (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start))
                throw JsonError("JSON nested deeper than " + std::to_string(max_depth) + " levels");
            return true;
        };
        return from_json(json::parse(text.begin(), text.end(), limit));
    } catch (const json::exception& e) {
        throw JsonError(e.what());
    }
}

std::string stringify(const Dynamic& value, int indent) {
    // Invalid UTF-8 in a string is replaced rather than thrown over.
    return to_json(value, 0).dump(indent, ' ', false, json::error_handler_t::replace);
}

}  // namespace base::json
