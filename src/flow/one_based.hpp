#pragma once
// The program's tables count from 1; this array does the same and checks
// every index.
#include <array>
#include <cstddef>

namespace kwirl {

template <typename T, std::size_t N>
class OneBased {
public:
    T& operator()(int index) { return items_.at(static_cast<std::size_t>(index - 1)); }
    const T& operator()(int index) const { return items_.at(static_cast<std::size_t>(index - 1)); }
    static constexpr int size() { return static_cast<int>(N); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::array<T, N> items_{};
};

}  // namespace kwirl
