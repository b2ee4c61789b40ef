#pragma once
// A one-dimensional array that carries its own lower and upper bound and can
// also hold no dimensions at all ("undimensioned"). The bounds travel with the
// array into files, so a round trip keeps them exactly.
//
//  * Indexed access uses the array's own indices (lower()..upper()) and is
//    checked: an index outside the bounds throws platform::Error.
//  * A dimensioned array may hold no element (upper() == lower() - 1), as a
//    file may store one.
//  * items() / data() give 0-based access to the elements for code that works
//    on plain point lists. Growing an undimensioned array through items()
//    dimensions it with lower bound 0.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"

namespace records {

template <class T>
class VbArray {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    // Undimensioned.
    VbArray() = default;

    // Bounds lower..upper, every element value-initialised.
    static VbArray with_bounds(int32_t lower, int32_t upper) {
        VbArray a;
        a.redim(lower, upper);
        return a;
    }

    // Elements given in index order, the first at index lower.
    static VbArray of(int32_t lower, std::vector<T> items) {
        check_bounds(lower, items.size());
        VbArray a;
        a.lower_ = lower;
        a.dimensioned_ = true;
        a.items_ = std::move(items);
        return a;
    }
    static VbArray of(int32_t lower, std::initializer_list<T> items) {
        return of(lower, std::vector<T>(items));
    }

    bool dimensioned() const { return dimensioned_ || !items_.empty(); }

    // Bounds of a dimensioned array; an undimensioned one has none.
    int32_t lower() const {
        require_dimensioned();
        return lower_;
    }
    int32_t upper() const {
        require_dimensioned();
        const int64_t u = int64_t{lower_} + static_cast<int64_t>(items_.size()) - 1;
        if (u > std::numeric_limits<int32_t>::max() || u < std::numeric_limits<int32_t>::min())
            throw platform::Error("array upper bound outside the 32-bit range");
        return static_cast<int32_t>(u);
    }

    // Number of elements; 0 when undimensioned.
    int32_t count() const {
        if (items_.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            throw platform::Error("array has more elements than a 32-bit count holds");
        return static_cast<int32_t>(items_.size());
    }
    bool empty() const { return items_.empty(); }

    // New bounds, every element value-initialised (what was held is dropped).
    // upper may be lower - 1 for a dimensioned array without elements.
    void redim(int32_t lower, int32_t upper) {
        const size_t n = element_count(lower, upper);
        std::vector<T> fresh(n);
        items_.swap(fresh);
        lower_ = lower;
        dimensioned_ = true;
    }

    // New bounds keeping the elements by their position from the lower bound;
    // new elements are value-initialised. On an undimensioned array: redim.
    void redim_preserve(int32_t lower, int32_t upper) {
        const size_t n = element_count(lower, upper);
        items_.resize(n);
        lower_ = lower;
        dimensioned_ = true;
    }

    // New upper bound, lower bound kept (0 for an undimensioned array).
    void redim_preserve(int32_t upper) {
        redim_preserve(dimensioned() ? lower_ : 0, upper);
    }

    // Back to undimensioned.
    void erase() {
        std::vector<T>().swap(items_);
        lower_ = 0;
        dimensioned_ = false;
    }

    T& operator[](int32_t i) { return items_[offset(i)]; }
    const T& operator[](int32_t i) const { return items_[offset(i)]; }
    T& at(int32_t i) { return items_[offset(i)]; }
    const T& at(int32_t i) const { return items_[offset(i)]; }

    // 0-based access.
    std::vector<T>& items() { return items_; }
    const std::vector<T>& items() const { return items_; }
    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    friend bool operator==(const VbArray& a, const VbArray& b) {
        if (a.dimensioned() != b.dimensioned()) return false;
        if (!a.dimensioned()) return true;
        return a.lower_ == b.lower_ && a.items_ == b.items_;
    }

private:
    // Elements lower..upper; checks that the bounds are well formed.
    static size_t element_count(int32_t lower, int32_t upper) {
        const int64_t n = int64_t{upper} - int64_t{lower} + 1;
        if (n < 0)
            throw platform::Error("array bounds " + std::to_string(lower) + " to " +
                                  std::to_string(upper) + " are reversed");
        if (n > int64_t{std::numeric_limits<int32_t>::max()})
            throw platform::Error("array has more elements than a 32-bit count holds");
        return static_cast<size_t>(n);
    }

    static void check_bounds(int32_t lower, size_t n) {
        if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            throw platform::Error("array has more elements than a 32-bit count holds");
        const int64_t u = int64_t{lower} + static_cast<int64_t>(n) - 1;
        if (u > std::numeric_limits<int32_t>::max() || u < std::numeric_limits<int32_t>::min())
            throw platform::Error("array upper bound outside the 32-bit range");
    }

    void require_dimensioned() const {
        if (!dimensioned()) throw platform::Error("subscript out of range: array not dimensioned");
    }

    size_t offset(int32_t i) const {
        if (!dimensioned()) throw platform::Error("subscript out of range: array not dimensioned");
        const int64_t k = int64_t{i} - int64_t{lower_};
        if (k < 0 || k >= static_cast<int64_t>(items_.size()))
            throw platform::Error("subscript out of range: index " + std::to_string(i));
        return static_cast<size_t>(k);
    }

    std::vector<T> items_;
    int32_t lower_ = 0;
    bool dimensioned_ = false;
};

}  // namespace records
