#pragma once
// The name maker's rule: the proposal itself when no taken name equals it,
// else the proposal followed by the first number 1, 2, 3 ... that makes it
// free. Worked out in one pass over the taken names, however many share the
// proposal.
#include <cstddef>
#include <string>
#include <vector>

namespace utilities {

class NewNameFinder {
public:
    // `expected` is the number of names that will be taken (n names leave one
    // of 0 .. n free, so no larger number needs marking).
    NewNameFinder(std::string proposal, size_t expected);

    void take(const std::string& name);
    std::string result() const;

private:
    std::string proposal_;
    std::vector<bool> taken_;  // [0]: the proposal itself, [k]: proposal + k
};

}  // namespace utilities
