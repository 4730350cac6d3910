/*
 * Keeps the cells in one vector, row after row: with a first size of 3, cell (2, 1) is at 2 + 1 *
 * 3 = 5. Element access does not check its range; Contains does.
 */
#pragma once
// A fixed-size two-dimensional array indexed [x, y], x along the first size.
#include <cstddef>
#include <vector>

template <class T>
class Array2D {
public:
    Array2D() = default;
    // One size of zero or less empties both, so (5, -1) gives 0 x 0. cells_ is sized from the
    // other two members, which must stay declared before it.
    Array2D(int sizeX, int sizeY)
        : sizeX_(sizeX > 0 && sizeY > 0 ? sizeX : 0),
          sizeY_(sizeX > 0 && sizeY > 0 ? sizeY : 0),
          cells_(static_cast<size_t>(sizeX_) * static_cast<size_t>(sizeY_), T{}) {}

    int SizeX() const { return sizeX_; }
    int SizeY() const { return sizeY_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < sizeX_ && y < sizeY_; }

    T& operator()(int x, int y) { return cells_[Index(x, y)]; }
    const T& operator()(int x, int y) const { return cells_[Index(x, y)]; }

    friend bool operator==(const Array2D& a, const Array2D& b) = default;

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(sizeX_); }

    int sizeX_ = 0;
    int sizeY_ = 0;
    std::vector<T> cells_;
};
