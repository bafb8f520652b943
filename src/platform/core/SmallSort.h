#pragma once
// Stable like std::stable_sort, without the temporary buffer that one allocates on every call:
// for the short lists sorted every frame (cameras, canvases).

#include <cstddef>
#include <vector>

namespace platform {

template <class T, class Less>
void StableSortSmall(std::vector<T>& v, Less less) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        T x = v[i];
        std::size_t j = i;
        for (; j > 0 && less(x, v[j - 1]); --j) v[j] = v[j - 1];
        v[j] = x;
    }
}

}  // namespace platform
