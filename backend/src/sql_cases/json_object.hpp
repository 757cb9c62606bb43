#pragma once
// Appends keys to an ordered JSON object without the per-key duplicate
// search of operator[]; callers write each key exactly once.
#include <string_view>
#include <utility>

#include "core/json.hpp"

namespace vantrel::json_object {

inline Json::object_t& begin(Json& object, std::size_t keys) {
    object = Json::object();
    auto& map = object.get_ref<Json::object_t&>();
    map.reserve(keys);
    return map;
}

template <class Value>
inline void append(Json::object_t& map, std::string_view key, Value&& value) {
    using Base = Json::object_t::Container;
    static_cast<Base&>(map).emplace_back(std::string(key), Json(std::forward<Value>(value)));
}

}  // namespace vantrel::json_object
