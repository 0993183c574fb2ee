#pragma once
// How a stored value reads as another kind. Text reads by its leading number, so "123.45"
// is 123 as an integer; text that holds no number reads as 0. Out-of-range numbers clamp.

#include "platform/store.h"

#include <cstdint>
#include <string>

namespace engine {

int64_t storeValueAsInteger64(const StoreValue& value);
int storeValueAsInteger(const StoreValue& value);
bool storeValueAsBool(const StoreValue& value);
double storeValueAsDouble(const StoreValue& value);
std::string storeValueAsText(const StoreValue& value);

}  // namespace engine
