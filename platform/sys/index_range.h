// A run of consecutive parameter indices, first to last inclusive: what a plug-in's
// index header names its ranges with (locators, options, buttons...), so that a table
// or a test of "is this index one of them" is written once.
#pragma once

namespace qsys {

struct IndexRange {
    int first;
    int last;

    constexpr bool contains(int index) const { return index >= first && index <= last; }
    constexpr int size() const { return last - first + 1; }
    // The k-th index of the run (k from 0).
    constexpr int operator[](int k) const { return first + k; }
};

}  // namespace qsys
