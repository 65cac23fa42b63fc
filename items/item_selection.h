#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pandrel {

// What an item command acts on, collected once from the items grid so every command sees the same set.
struct ItemSelection {
    std::vector<int> rows;                // selected rows of the items grid
    int current_row = -1;                 // the last of them, or -1
    std::vector<std::string> ebayids;     // eBay numbers of the listed items at those rows
    std::vector<std::size_t> positions;   // item-table positions of every item with one of those numbers, in table order
};

}  // namespace pandrel
