// Things made once and kept: the faces fonts resolve to, a backend's brushes,
// fonts and icons.
#pragma once

#include <map>
#include <utility>

namespace vcl {

// The value kept under `key`, made with `make()` the first time it is asked
// for.
template <class Key, class Value, class Compare, class Make>
const Value &FindOrInsert(std::map<Key, Value, Compare> &cache, const Key &key, Make &&make)
{
    auto found = cache.lower_bound(key);
    if (found != cache.end() && !cache.key_comp()(key, found->first))
        return found->second;
    return cache.emplace_hint(found, key, std::forward<Make>(make)())->second;
}

} // namespace vcl
