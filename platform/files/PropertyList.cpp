#include "platform/files/PropertyList.h"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace engine {
namespace {

struct PlistDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

Value valueFromNode(plist_t node);

Value vectorFromArray(plist_t array) {
    ValueVector items;
    const uint32_t size = plist_array_get_size(array);
    items.reserve(size);
    for (uint32_t i = 0; i < size; ++i) items.push_back(valueFromNode(plist_array_get_item(array, i)));
    return Value(std::move(items));
}

Value mapFromDict(plist_t dict) {
    ValueMap entries;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(dict, &iterator);
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(dict, iterator, &key, &item);
        if (!item) {
            std::free(key);
            break;
        }
        entries.insert_or_assign(std::string(key ? key : ""), valueFromNode(item));
        std::free(key);
    }
    std::free(iterator);
    return Value(std::move(entries));
}

Value valueFromNode(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            return Value(flag != 0);
        }
        case PLIST_UINT: {
            // This libplist keeps every integer in 64 unsigned bits; negative ones are stored in
            // two's complement, so the signed reading is the one that gives them back.
            uint64_t bits = 0;
            plist_get_uint_val(node, &bits);
            return Value(static_cast<int64_t>(bits));
        }
        case PLIST_REAL: {
            double real = 0.0;
            plist_get_real_val(node, &real);
            return Value(real);
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return text ? Value(std::string(text, static_cast<size_t>(length))) : Value(std::string());
        }
        case PLIST_ARRAY: return vectorFromArray(node);
        case PLIST_DICT: return mapFromDict(node);
        default: return Value();
    }
}

plist_t nodeFromValue(const Value& value, int& skippedNulls);

plist_t arrayFromVector(const ValueVector& items, int& skippedNulls) {
    plist_t array = plist_new_array();
    for (const Value& item : items) {
        if (plist_t node = nodeFromValue(item, skippedNulls)) plist_array_append_item(array, node);
    }
    return array;
}

plist_t dictFromMap(const ValueMap& entries, int& skippedNulls) {
    plist_t dict = plist_new_dict();
    for (const auto& [key, item] : entries) {
        if (plist_t node = nodeFromValue(item, skippedNulls)) plist_dict_set_item(dict, key.c_str(), node);
    }
    return dict;
}

plist_t nodeFromValue(const Value& value, int& skippedNulls) {
    switch (value.getType()) {
        case Value::Type::Null: ++skippedNulls; return nullptr;
        case Value::Type::Bool: return plist_new_bool(value.asBool() ? 1 : 0);
        case Value::Type::Integer: return plist_new_uint(static_cast<uint64_t>(value.asInt64()));
        case Value::Type::Real: return plist_new_real(value.asDouble());
        case Value::Type::Text: return plist_new_string(value.asString().c_str());
        case Value::Type::Vector: return arrayFromVector(value.asValueVector(), skippedNulls);
        case Value::Type::Map: return dictFromMap(value.asValueMap(), skippedNulls);
    }
    return nullptr;
}

}  // namespace

std::optional<Value> PropertyList::parse(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) return std::nullopt;
    const PlistPtr owner(root);
    return valueFromNode(root);
}

std::string PropertyList::toXml(const ValueMap& map, int& skippedNulls) {
    skippedNulls = 0;
    const PlistPtr root(dictFromMap(map, skippedNulls));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    std::string text = xml ? std::string(xml, length) : std::string();
    plist_to_xml_free(xml);
    return text;
}

}  // namespace engine
