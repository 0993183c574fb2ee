// "current_count" in a comment is no use of the key.
void planted(Store& store, const Value& settings) {
    const auto count = settings.at("current_count");  /* "current_count" */
    store.setStringForKey("current_count", "0");
    store.setIntegerForKey("new_key", 1);
    const auto unit = setting("common", "current_count");
    store.setStringForKey(StoreKeys::kCurrentCount, "1");
    const char* url = "https://example.com/current_count";
    const char quote = '"'; const char* again = "current_count";
}
