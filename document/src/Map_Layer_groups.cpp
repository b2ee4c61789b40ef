// Group candidates, and making, deleting, dissolving and reshaping groups.
//
// A group lists its members by name, kind by kind; each member points back
// to it through its groupIndex. Groups are flat: a group drawn around groups
// takes over their members.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Map_Layer_groups.h"
#include "geometry/Direction.h"
#include "geometry/MapPUB.h"
#include "platform/numeric.h"
#include "platform/screen.h"
#include "utilities/NewName.h"

namespace document {

namespace layer {

// A count of zero or less gives 0, so callers skip such a record's points. A count above the
// stored points throws. Both planning methods call this before the layer is touched, so a bad
// record stops a grouping or reshaping while nothing has changed.
int32_t point_count(const records::ShapeHead& record) {
    if (record.count <= 0) return 0;
    if (static_cast<size_t>(record.count) > record.points.items().size())
        throw platform::Error("subscript out of range: the record holds " +
                              std::to_string(record.points.items().size()) +
                              " points, its count is " + std::to_string(record.count));
    return record.count;
}

// Size 9 at factor 1.5 gives 13.5, a tie that goes to the even 14. Size 12 at factor 0.1 gives
// 1.2, rounds to 1 and is held at 5. A negative factor, from a box whose corners changed sides,
// also ends at 5.
int32_t scaled_text_size(double factor, int32_t size) {
    const double scaled = factor * size;
    // A NaN would pass through the clamp, and converting it to an integer is undefined, so it has
    // to be stopped here.
    if (!std::isfinite(scaled)) throw platform::Error("overflow: text size out of range");
    // Held to 5 .. 72 before the conversion, so a huge factor gives 72.
    const double rounded = platform::round_half_even_real(scaled);
    return static_cast<int32_t>(std::clamp(rounded, 5.0, 72.0));
}

}  // namespace layer

namespace {

constexpr int32_t kNoBoxMin = 21111;  // the box of a group whose names match no object
constexpr const char* kGroupProposal = "com1";

// The names that a candidate takes of one kind, and whether any came through
// a group (which decides the bounds of the list).
struct TakenNames {
    std::vector<std::string> names;
    bool viaGroup = false;
};

// A candidate's name list: 0 .. 0 holding the empty text when empty, 0 .. 1
// for one name of an object taken directly, 1 .. count otherwise.
records::VbArray<std::string> name_list(const TakenNames& taken) {
    if (taken.names.empty()) return records::VbArray<std::string>::of(0, {std::string()});
    // The empty element 0 puts the single name at index 1. In each layout the names therefore sit
    // at 1 .. count, which is how the loops over members read them.
    if (taken.names.size() == 1 && !taken.viaGroup)
        return records::VbArray<std::string>::of(0, {std::string(), taken.names.front()});
    return records::VbArray<std::string>::of(1, taken.names);
}

// The two corners of a box, or nothing when it lacks element 0 or 1.
std::optional<std::vector<records::PtInfo>> corners_of(const records::VbArray<records::PtInfo>& box) {
    // A group without both corners yields nothing and is passed over as a candidate; it does not
    // raise an error.
    if (!box.dimensioned() || box.lower() > 0 || box.upper() < 1) return std::nullopt;
    return std::vector<records::PtInfo>{box[0], box[1]};
}

}  // namespace

// ---- candidates -------------------------------------------------------------

records::ComposeInfo Map_Layer::Get_compOBJ(const std::vector<records::PtInfo>& pt, int32_t PTI,
                                            int32_t IsDo) {
    geometry::MapPUB pub;

    // A point more than 2 pixels outside the outline's box fails the probe
    // (its square cannot touch the outline's region), so most objects of a
    // large layer are settled without building a region.
    std::optional<std::array<int64_t, 4>> outlineBox;
    // When PTI does not fit the outline's points, no box is made and each object goes to the
    // region test instead.
    if (PTI > 0 && static_cast<size_t>(PTI) <= pt.size()) {
        // The box is held in 64 bits so that the margin of 2 can be added or subtracted at the
        // ends of the 32-bit range without overflow.
        std::array<int64_t, 4> b{pt[0].x, pt[0].y, pt[0].x, pt[0].y};
        for (int32_t k = 1; k < PTI; ++k) {
            b[0] = std::min<int64_t>(b[0], pt[static_cast<size_t>(k)].x);
            b[1] = std::min<int64_t>(b[1], pt[static_cast<size_t>(k)].y);
            b[2] = std::max<int64_t>(b[2], pt[static_cast<size_t>(k)].x);
            b[3] = std::max<int64_t>(b[3], pt[static_cast<size_t>(k)].y);
        }
        outlineBox = b;
    }
    const auto inside = [&](const std::vector<records::PtInfo>& points, int32_t count) {
        if (outlineBox && count > 0 && static_cast<size_t>(count) <= points.size()) {
            const std::array<int64_t, 4>& b = *outlineBox;
            for (int32_t k = 0; k < count; ++k) {
                const records::PtInfo& p = points[static_cast<size_t>(k)];
                // With a left edge at 100, a point at x = 97 is rejected here, while one at 98
                // still goes to the region test. This check can only reject; acceptance is left to
                // IFrgnINrgn.
                if (p.x < b[0] - 2 || p.y < b[1] - 2 || p.x > b[2] + 2 || p.y > b[3] + 2) return false;
            }
        }
        return pub.IFrgnINrgn(points, count, pt, PTI) == records::kTrue;
    };

    std::array<TakenNames, 7> taken;  // by kind code

    // Free objects wholly inside, kind by kind.
    layer::for_each_kind_reshape([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        const ShapeList<Shape>& list = list_of<Shape>();
        for (size_t i = 1; i < list.size(); ++i) {
            const auto& record = list[i]->record();
            // An object that belongs to a group is left to the pass over the groups below, which
            // takes a group's whole name list or none of it.
            if (record.groupIndex != 0 || record.deleted != 0 || record.opaque != records::kTrue)
                continue;
            if (!inside(record.points.items(), record.count)) continue;
            taken[layer::ShapeKind<Shape>::code].names.push_back(record.name);
        }
    });

    // The members of the shown live groups whose box lies inside. Every name
    // is read before any group is dissolved, so a group whose name list is
    // short fails before anything changes.
    std::vector<int32_t> groups;
    for (size_t g = 1; g < mCompose.size(); ++g) {
        const records::ComposeInfo& group = mCompose[g];
        if (group.visible != records::kTrue || group.deleted != 0) continue;
        const std::optional<std::vector<records::PtInfo>> corners = corners_of(group.box);
        // Only the two stored corners are tested, not the points of the members, so the answer
        // depends on the group's box being up to date.
        if (!corners || !inside(*corners, 2)) continue;
        layer::for_each_kind([&](auto tag) {
            using Shape = typename decltype(tag)::type;
            const int32_t count = layer::member_count<Shape>(group);
            if (count <= 0) return;
            TakenNames& kind = taken[layer::ShapeKind<Shape>::code];
            const records::VbArray<std::string>& names = layer::names_of<Shape>(group);
            for (int32_t i = 1; i <= count; ++i) kind.names.push_back(names.at(i));
            // Even a single name is then listed as 1 .. 1 and not as 0 .. 1.
            kind.viaGroup = true;
        });
        groups.push_back(static_cast<int32_t>(g));
    }

    // The name, the counts and the name lists are replaced here. The box and the flags keep what
    // composeWork held before; plan_grouping sets its own values for them.
    composeWork.name.clear();
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        const TakenNames& kind = taken[layer::ShapeKind<Shape>::code];
        layer::member_count<Shape>(composeWork) =
            platform::checked_int32(static_cast<int64_t>(kind.names.size()));
        layer::names_of<Shape>(composeWork) = name_list(kind);
    });

    // Dissolving comes last because the name lists are already copied by then. It only flags a
    // group as deleted and keeps its slot, so the remaining numbers in the list stay valid during
    // the loop.
    if (IsDo > 0)
        for (const int32_t g : groups) Dis_compose(g, 0);
    return composeWork;
}

// ---- making a group ---------------------------------------------------------

Map_Layer::GroupingPlan Map_Layer::plan_grouping(const records::ComposeInfo& candidate) const {
    GroupingPlan plan;
    // The sum is taken in 64 bits, since six 32-bit counts could overflow together.
    const int64_t members = int64_t{candidate.lineCount} + candidate.bezierCount +
                            candidate.circleCount + candidate.angleCount +
                            candidate.tangleCount + candidate.wordCount;
    // Fewer than two listed names give a plan that apply_grouping and undo_grouping ignore. Names
    // are counted here, not objects found, so a group can still end up with fewer objects than
    // names.
    if (members < 2) return plan;

    records::ComposeInfo work = candidate;
    const int32_t n = mLayer.composeCount;
    if (n == 0) {
        work.name = kGroupProposal;
    } else {
        utilities::NewNameFinder names(kGroupProposal, mCompose.size() - 1);
        for (size_t g = 1; g < mCompose.size(); ++g) names.take(mCompose[g].name);
        work.name = names.result();
    }
    // The new number must equal the index that push_back will use. Deleted groups keep their slots
    // and count too: with three groups, one of them deleted, the new one is number 4.
    const int32_t N = platform::checked_add(n, 1);
    work.deleted = 0;
    work.visible = records::kTrue;
    work.boxCount = 2;

    // The box grows from the first member's point, so it is true wherever the
    // members lie.
    bool anyPoint = false;
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    const auto take = [&](int64_t x, int64_t y, int64_t farX, int64_t farY) {
        if (!anyPoint) {
            minX = maxX = x;
            minY = maxY = y;
            anyPoint = true;
        }
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, farX);
        maxY = std::max(maxY, farY);
    };
    // These turn text sizes into pixels at 20 twips to the point. At 15 twips per pixel, text of
    // size 12 at x = 100 reaches 12 * 20 / 15 + 100 = 116.
    const double tppX = platform::screen::twips_per_pixel_x();
    const double tppY = platform::screen::twips_per_pixel_y();

    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        const int32_t count = layer::member_count<Shape>(work);
        if (count == 0) return;
        const records::VbArray<std::string>& names = layer::names_of<Shape>(work);
        const ShapeList<Shape>& list = list_of<Shape>();

        // Objects by name (exact comparison); every object bearing a listed
        // name is taken, once, whatever its deleted flag and current group.
        std::unordered_map<std::string, std::vector<int32_t>> byName;
        for (size_t j = 1; j < list.size(); ++j)
            byName[list[j]->record().name].push_back(static_cast<int32_t>(j));
        // A name may be listed twice, or several objects may share it. The marks keep each object
        // to one stamp, so its former group is recorded once for undo_grouping.
        std::vector<bool> stamped(list.size(), false);
        for (int32_t i = 1; i <= count; ++i) {
            const auto found = byName.find(names.at(i));
            // A name without an object is passed over, yet it stays in the finished group's list
            // and count.
            if (found == byName.end()) continue;
            for (const int32_t j : found->second) {
                if (stamped[static_cast<size_t>(j)]) continue;
                stamped[static_cast<size_t>(j)] = true;
                const auto& record = list[static_cast<size_t>(j)]->record();
                // The former groupIndex is kept for undo_grouping. An object taken from another
                // group is still listed by name there; only its own groupIndex will point to the
                // new group.
                plan.stamped.push_back({layer::ShapeKind<Shape>::code, j, record.groupIndex});
                const int32_t points = layer::point_count(record);
                const std::vector<records::PtInfo>& held = record.points.items();
                for (int32_t k = 0; k < points; ++k) {
                    const records::PtInfo& p = held[static_cast<size_t>(k)];
                    if constexpr (std::is_same_v<Shape, Map_Word>) {
                        // A character reaches its size towards the maximum corner.
                        const double ex = record.size * 20.0 / tppX + p.x;
                        const double ey = record.size * 20.0 / tppY + p.y;
                        take(p.x, p.y, platform::round_half_even(ex), platform::round_half_even(ey));
                    } else {
                        take(p.x, p.y, p.x, p.y);
                    }
                }
            }
        }
    });

    // If no point was found, the corners stay reversed, from 21111 down to -21111. They differ, so
    // the widening below leaves them alone.
    records::PtInfo b0{kNoBoxMin, kNoBoxMin};
    records::PtInfo b1{-kNoBoxMin, -kNoBoxMin};
    if (anyPoint) {
        // The far corner of a text can lie beyond the 32-bit range even when its point does not,
        // hence the checked conversion.
        b0 = {platform::checked_int32(minX), platform::checked_int32(minY)};
        b1 = {platform::checked_int32(maxX), platform::checked_int32(maxY)};
    }
    // Members on one vertical line at x = 40 get a box from 40 to 41. plan_compose divides by the
    // width and height of this box, so neither may be zero.
    if (b1.x == b0.x) b1.x = platform::checked_add(b0.x, 1);
    if (b1.y == b0.y) b1.y = platform::checked_add(b0.y, 1);
    work.box = records::VbArray<records::PtInfo>::of(0, {b0, b1});

    plan.group = N;
    plan.finished = std::move(work);
    plan.previousWork = composeWork;
    return plan;
}

namespace {

// Sets the groupIndex of object `index` of the kind `kind` through its record
// property.
template <class Lists>
void set_group_index(Lists&& list_of_kind, int32_t kind, int32_t index, int32_t group) {
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        // This return leaves only the visit to one kind; the walk goes on until the matching code
        // comes up.
        if (kind != layer::ShapeKind<Shape>::code) return;
        Shape& shape = list_of_kind(tag, index);
        // This is a copy, so the new groupIndex reaches the object only through store.
        auto record = shape.record();
        record.groupIndex = group;
        layer::ShapeKind<Shape>::store(shape, record);
    });
}

}  // namespace

// The plan must be applied to the layer in the state it was planned for: plan.group and the object
// indexes are used as they stand, without another check.
void Map_Layer::apply_grouping(const GroupingPlan& plan) {
    if (plan.group == 0) return;
    mCompose.push_back(plan.finished);
    mLayer.composeCount = plan.group;
    const auto object = [this](auto tag, int32_t index) -> typename decltype(tag)::type& {
        return object_at<typename decltype(tag)::type>(index);
    };
    for (const GroupingPlan::Stamp& s : plan.stamped) set_group_index(object, s.kind, s.index, plan.group);
    composeWork = plan.finished;
}

void Map_Layer::undo_grouping(const GroupingPlan& plan) {
    // Only the newest group can be undone, because pop_back removes the last slot. If another
    // group has been added since, nothing is changed.
    if (plan.group == 0 || mLayer.composeCount != plan.group) return;
    const auto object = [this](auto tag, int32_t index) -> typename decltype(tag)::type& {
        return object_at<typename decltype(tag)::type>(index);
    };
    for (auto s = plan.stamped.rbegin(); s != plan.stamped.rend(); ++s)
        set_group_index(object, s->kind, s->index, s->previous);
    mCompose.pop_back();
    mLayer.composeCount = plan.group - 1;
    composeWork = plan.previousWork;
}

// The plan is complete before anything is applied, so an error found while planning leaves the
// layer as it was. The second argument is ignored.
void Map_Layer::Add_compose(const records::ComposeInfo& mCmp, int32_t) {
    apply_grouping(plan_grouping(mCmp));
}

// ---- deleting and dissolving ------------------------------------------------

void Map_Layer::release_group(int32_t CompI, bool deleteMembers) {
    // A copy is held so that the member counts stay the same while members are being released and
    // deleted.
    const records::ComposeInfo group = group_at(CompI);
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        if (layer::member_count<Shape>(group) == 0) return;
        ShapeList<Shape>& list = list_of<Shape>();
        for (size_t j = 1; j < list.size(); ++j) {
            // Membership goes by groupIndex, not by the name list, so an object that has since
            // moved to another group is left alone.
            if (list[j]->record().groupIndex != CompI) continue;
            auto record = list[j]->record();
            // The object is freed before it is deleted, so del meets it with groupIndex 0.
            record.groupIndex = 0;
            layer::ShapeKind<Shape>::store(*list[j], record);
            if (deleteMembers) layer::del<Shape>(*this, static_cast<int32_t>(j));
        }
    });
    // The slot and its name lists stay, so the numbers of later groups, and the groupIndex values
    // that refer to them, remain right.
    group_at(CompI).deleted = records::kTrue;
}

void Map_Layer::Del_compose(int32_t CompI, int32_t) { release_group(CompI, true); }

// The members stay in the layer as free objects. Get_compOBJ uses this to break up the groups it
// has gathered.
void Map_Layer::Dis_compose(int32_t CompI, int32_t) { release_group(CompI, false); }

// ---- reshaping ----------------------------------------------------------------

Map_Layer::ComposePlan Map_Layer::plan_compose(int32_t IndexComp, const std::string& CompN,
                                               records::Flag Dvisible,
                                               const records::VbArray<records::PtInfo>& mpt) const {
    const records::ComposeInfo& group = group_at(IndexComp);
    ComposePlan plan;
    plan.group = IndexComp;
    plan.name = CompN;
    plan.visible = Dvisible;

    const records::PtInfo m0 = mpt.at(0);
    const records::PtInfo m1 = mpt.at(1);
    const records::PtInfo b0 = group.box.at(0);
    const records::PtInfo b1 = group.box.at(1);
    const int64_t oldWidth = int64_t{b1.x} - b0.x;
    const int64_t oldHeight = int64_t{b1.y} - b0.y;
    if (oldWidth == 0 || oldHeight == 0)
        throw platform::Error("division by zero: the group's box has no width or no height");
    // An old box from 100 to 200 and a new one from 50 to 250 give a factor of 2, so a point at
    // 130 goes to 50 + 2 * 30 = 110. If m1 lies before m0, the factor is negative and the members
    // are mirrored.
    const float sx = static_cast<float>(static_cast<double>(int64_t{m1.x} - m0.x) / static_cast<double>(oldWidth));
    const float sy = static_cast<float>(static_cast<double>(int64_t{m1.y} - m0.y) / static_cast<double>(oldHeight));

    // The factors were taken from m1 before this widening. A flat target therefore gives factor 0
    // and puts the members' points on one line, while the stored box keeps a width and height of
    // at least 1 for the next reshaping.
    records::PtInfo n1 = m1;
    if (n1.x == m0.x) n1.x = platform::checked_add(m0.x, 1);
    if (n1.y == m0.y) n1.y = platform::checked_add(m0.y, 1);
    plan.box = records::VbArray<records::PtInfo>::of(0, {m0, n1});

    // Each coordinate keeps its place relative to the box: the old minimum
    // corner goes to m0, distances from it scale by the factors.
    const auto map = [](int32_t origin, float factor, int32_t oldOrigin, int32_t v) {
        const float product = static_cast<float>(static_cast<double>(factor) *
                                                 static_cast<double>(int64_t{v} - oldOrigin));
        // The sum is formed in 64 bits and checked before it is narrowed, so a large factor cannot
        // wrap a coordinate around.
        return platform::checked_int32(int64_t{origin} + geometry::GetSureLng(product));
    };
    layer::for_each_kind_reshape([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        if (layer::member_count<Shape>(group) <= 0) return;
        const ShapeList<Shape>& list = list_of<Shape>();
        for (size_t j = 1; j < list.size(); ++j) {
            if (list[j]->record().groupIndex != IndexComp) continue;
            auto record = list[j]->record();
            const int32_t points = layer::point_count(record);
            std::vector<records::PtInfo>& held = record.points.items();
            // Only the counted points move; points held beyond the count keep their old
            // coordinates.
            for (int32_t k = 0; k < points; ++k) {
                records::PtInfo& p = held[static_cast<size_t>(k)];
                p = {map(m0.x, sx, b0.x, p.x), map(m0.y, sy, b0.y, p.y)};
            }
            // Only the horizontal factor scales text.
            if constexpr (std::is_same_v<Shape, Map_Word>) record.size = layer::scaled_text_size(sx, record.size);
            // Whole changed records are collected with their indexes. The layer itself is
            // untouched until apply_compose, so an overflow at the last member cannot leave a
            // group half moved.
            plan.members.of<Shape>().emplace_back(static_cast<int32_t>(j), std::move(record));
        }
    });
    return plan;
}

void Map_Layer::apply_compose(const ComposePlan& plan) {
    records::ComposeInfo& group = group_at(plan.group);
    group.name = plan.name;
    group.visible = plan.visible;
    group.box = plan.box;
    layer::for_each_kind_reshape([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        // The indexes are those found while planning, so objects must not be added to or removed
        // from the lists between the plan and this call.
        for (const auto& [j, record] : plan.members.of<Shape>()) layer::mody(*this, j, record);
    });
    // DrawerLayer is called once, after the last member has its new record, and not per member.
    DrawerLayer();
}

void Map_Layer::Mody_compose(int32_t IndexComp, const std::string& CompN, records::Flag Dvisible,
                             const records::VbArray<records::PtInfo>& mpt, int32_t) {
    apply_compose(plan_compose(IndexComp, CompN, Dvisible, mpt));
}

}  // namespace document
