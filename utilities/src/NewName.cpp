#include "utilities/NewName.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace utilities {

namespace {

// k when `name` is `proposal` followed by the decimal digits of k >= 1 as the
// rule writes them (no sign, no leading zero), 0 when `name` is the proposal
// itself, -1 for any other name.
int64_t suffix_number(const std::string& name, const std::string& proposal) {
    if (name.size() < proposal.size() || name.compare(0, proposal.size(), proposal) != 0) return -1;
    if (name.size() == proposal.size()) return 0;
    const size_t digits = name.size() - proposal.size();
    // Longer numbers than any list can reach are of no interest.
    if (digits > 18 || name[proposal.size()] == '0') return -1;
    int64_t k = 0;
    for (size_t i = proposal.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        k = k * 10 + (name[i] - '0');
    }
    return k;
}

}  // namespace

NewNameFinder::NewNameFinder(std::string proposal, size_t expected)
    : proposal_(std::move(proposal)), taken_(expected + 1, false) {}

void NewNameFinder::take(const std::string& name) {
    const int64_t k = suffix_number(name, proposal_);
    if (k >= 0 && static_cast<uint64_t>(k) < taken_.size()) taken_[static_cast<size_t>(k)] = true;
}

std::string NewNameFinder::result() const {
    const size_t k = static_cast<size_t>(std::find(taken_.begin(), taken_.end(), false) - taken_.begin());
    return k == 0 ? proposal_ : proposal_ + std::to_string(k);
}

}  // namespace utilities
