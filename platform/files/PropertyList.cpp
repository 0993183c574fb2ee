/*
 * Converts property lists to value trees and back with libplist. parse() first has the raw bytes
 * checked for depth and number of values, then lets libplist build its nodes, and TreeBuilder
 * copies those into a Value tree while counting levels again. toXml() goes the other way through
 * nodeFromValue(), which calls itself by way of the array and dictionary helpers and counts the
 * nulls it leaves out. In both directions one PlistPtr owns the root, and the nodes below it go
 * with it.
 */
#include "platform/files/PropertyList.h"

#include "platform/files/PropertyListDepth.h"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace engine {
namespace {

// plist_free() releases a node with everything below it, so this is for roots only; a child
// fetched from an array or dictionary still belongs to its parent.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Builds the value tree, counting levels: the bytes were measured before libplist read them, and
// this count keeps the conversion's own recursion bounded whatever libplist made of them.
class TreeBuilder final {
public:
    explicit TreeBuilder(int maxDepth) : maxDepth_(maxDepth) {}
    bool tooDeep() const { return tooDeep_; }

    Value valueFromNode(plist_t node, int depth) {
        // The root is level 1 and a leaf counts as a level. With a limit of 2, an array inside an
        // array passes, but an item in the inner one is at level 3 and sets the flag.
        if (depth > maxDepth_) {
            tooDeep_ = true;
            return Value();
        }
        switch (plist_get_node_type(node)) {
            case PLIST_ARRAY: return vectorFromArray(node, depth);
            case PLIST_DICT: return mapFromDict(node, depth);
            default: return leafValue(node);
        }
    }

private:
    Value vectorFromArray(plist_t array, int depth) {
        ValueVector items;
        const uint32_t size = plist_array_get_size(array);
        items.reserve(size);
        // Once the flag is set the loops stop at every level, leaving a partial tree that parse()
        // throws away.
        for (uint32_t i = 0; i < size && !tooDeep_; ++i) {
            items.push_back(valueFromNode(plist_array_get_item(array, i), depth + 1));
        }
        return Value(std::move(items));
    }

    Value mapFromDict(plist_t dict, int depth) {
        ValueMap entries;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(dict, &iterator);
        while (!tooDeep_) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(dict, iterator, &key, &item);
            // A null item marks the end of the dictionary. libplist hands over each key as a fresh
            // copy, so it is freed on both ways out.
            if (!item) {
                std::free(key);
                break;
            }
            entries.insert_or_assign(std::string(key ? key : ""), valueFromNode(item, depth + 1));
            std::free(key);
        }
        // The iterator was allocated by libplist for the caller, who has to free it.
        std::free(iterator);
        return Value(std::move(entries));
    }

    static Value leafValue(plist_t node) {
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
                // The text still belongs to the node, so it is copied into the Value before the
                // tree is freed.
                const char* text = plist_get_string_ptr(node, &length);
                return text ? Value(std::string(text, static_cast<size_t>(length))) : Value(std::string());
            }
            // Node kinds without a counterpart here, such as dates and raw data, become null
            // values instead of failing the whole list.
            default: return Value();
        }
    }

    int maxDepth_;
    bool tooDeep_ = false;
};

// Declared ahead because it and the two container helpers below call each other.
plist_t nodeFromValue(const Value& value, int& skippedNulls);

plist_t arrayFromVector(const ValueVector& items, int& skippedNulls) {
    plist_t array = plist_new_array();
    for (const Value& item : items) {
        // The array takes over the node. A null is skipped without a gap, so [1, null, 3] is
        // stored as [1, 3] and later items move down.
        if (plist_t node = nodeFromValue(item, skippedNulls)) plist_array_append_item(array, node);
    }
    return array;
}

plist_t dictFromMap(const ValueMap& entries, int& skippedNulls) {
    plist_t dict = plist_new_dict();
    for (const auto& [key, item] : entries) {
        // The dictionary takes over the node; an entry with a null value loses its key as well.
        if (plist_t node = nodeFromValue(item, skippedNulls)) plist_dict_set_item(dict, key.c_str(), node);
    }
    return dict;
}

plist_t nodeFromValue(const Value& value, int& skippedNulls) {
    switch (value.getType()) {
        case Value::Type::Null: ++skippedNulls; return nullptr;
        case Value::Type::Bool: return plist_new_bool(value.asBool() ? 1 : 0);
        // Negative numbers go in as their two's complement bits: -1 becomes 18446744073709551615,
        // and the cast in leafValue() turns it back into -1.
        case Value::Type::Integer: return plist_new_uint(static_cast<uint64_t>(value.asInt64()));
        case Value::Type::Real: return plist_new_real(value.asDouble());
        case Value::Type::Text: return plist_new_string(value.asString().c_str());
        case Value::Type::Vector: return arrayFromVector(value.asValueVector(), skippedNulls);
        case Value::Type::Map: return dictFromMap(value.asValueMap(), skippedNulls);
    }
    return nullptr;
}

}  // namespace

std::optional<Value> PropertyList::parse(std::string_view bytes, Problem* problem) {
    Problem ignored = Problem::None;
    Problem& found = problem ? *problem : ignored;
    // Set before any check, so the early returns that name no other reason report this one.
    found = Problem::NotAPropertyList;
    // libplist takes the length as 32 bits; a larger size would be cut by the cast below.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    switch (PropertyListDepth::check(bytes, kMaxDepth, kMaxValues)) {
        case PropertyListDepth::Verdict::TooDeep: found = Problem::TooDeep; return std::nullopt;
        case PropertyListDepth::Verdict::TooMany: found = Problem::TooMany; return std::nullopt;
        case PropertyListDepth::Verdict::Unreadable: return std::nullopt;
        case PropertyListDepth::Verdict::Within: break;
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) return std::nullopt;
    const PlistPtr owner(root);
    TreeBuilder builder(kMaxDepth);
    Value tree = builder.valueFromNode(root, 1);
    if (builder.tooDeep()) {
        found = Problem::TooDeep;
        return std::nullopt;
    }
    found = Problem::None;
    return tree;
}

std::string PropertyList::toXml(const ValueMap& map, int& skippedNulls) {
    // Started from zero here, so the count covers this map and everything nested in it, not
    // earlier calls.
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
