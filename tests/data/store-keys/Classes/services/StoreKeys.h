// The one key a planted source may name.
struct StoreKeys {
    static constexpr DecimalKey kCurrentCount{"current_count"};
};
