#pragma once
// Lower-bound search by name over a list of records whose first field points
// to a NUL-terminated name, kept in byte-wise (strcmp) order.

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace GameTools {

template <typename Record>
const char* RecordName(const Record* record)
{
    static_assert(std::is_standard_layout<Record>::value, "the name pointer must be the first field");
    return *reinterpret_cast<const char* const*>(record);
}

// Of several equal names it finds the first in list order.
template <typename Record, typename Allocator>
bool BinarySearchByName(const std::vector<Record*, Allocator>& list, const char* name, int32_t* index = nullptr)
{
    size_t low = 0;
    size_t remaining = list.size();
    while (remaining > 0) {
        const size_t half = remaining / 2;
        const size_t middle = low + half;
        if (std::strcmp(RecordName(list[middle]), name) < 0) {
            low = middle + 1;
            remaining = remaining - half - 1;
        } else {
            remaining = half;
        }
    }
    if (low < list.size() && std::strcmp(RecordName(list[low]), name) == 0) {
        if (index != nullptr) *index = static_cast<int32_t>(low);
        return true;
    }
    return false;
}

}  // namespace GameTools
