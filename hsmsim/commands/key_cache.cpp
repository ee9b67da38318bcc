/*
 * Keeps up to 64 decrypted keys per thread in a map, beside a queue of the same names that decides
 * which one goes first. The two must change together, or an eviction would miss its entry. A hit
 * leaves the queue alone, so keys go in order of insertion, not of last use.
 */
#include "key_cache.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace hsmsim::commands {

namespace {

struct ThreadKeys {
    std::unordered_map<std::string, std::shared_ptr<const DecryptedKey>> byForm;
    std::deque<std::string> order; // oldest first
};

std::string EntryName(std::uint64_t holder, std::string_view keyType, std::string_view form)
{
    std::string name = std::to_string(holder);
    name.append(1, '/').append(keyType).append(1, '/').append(form);
    return name;
}

} // namespace

std::shared_ptr<const DecryptedKey> KeptKey(std::uint64_t holder, std::string_view keyType, std::string_view form,
                                            const std::function<paycrypto::ClearKey()>& decrypt)
{
    thread_local ThreadKeys keys;
    std::string name = EntryName(holder, keyType, form);
    if (const auto found = keys.byForm.find(name); found != keys.byForm.end()) {
        return found->second;
    }
    // Decryption comes before the eviction, so that a throw from decrypt leaves the kept entries
    // as they were.
    auto made = std::make_shared<const DecryptedKey>(decrypt());
    if (keys.order.size() == kKeysKeptPerThread) {
        keys.byForm.erase(keys.order.front());
        keys.order.pop_front();
    }
    // The queue takes its copy of the name first, because the next line moves it into the map.
    keys.order.push_back(name);
    keys.byForm.emplace(std::move(name), made);
    return made;
}

} // namespace hsmsim::commands
