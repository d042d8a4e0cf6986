#pragma once
// Which entry a polling pass queries at each position.
#include <functional>
#include <vector>

#include "serverlist/AddressFile.h"

// Position N of a pass is the N-th entry that holds(n) says the list holds, in entry-number order,
// so that an address file with gaps in its numbers still has every listed server polled.
inline std::vector<int> PolledEntries(const std::function<bool(int)>& holds) {
    std::vector<int> accepted;
    for (int n = 0; n < kEntryKeyCount; ++n)
        if (holds(n))
            accepted.push_back(n);
    return accepted;
}
