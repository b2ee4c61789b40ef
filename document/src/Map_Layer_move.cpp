// Moving and scaling a whole layer, and putting back the records a
// whole-map change replaced when it fails further on.
//
// Both work out everything first (the scale every new record, the move only
// whether every point can move; then each live group through the reshaping
// plan of its members) and only then change the layer, so an overflow
// anywhere leaves the layer as it was.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Map_Layer_groups.h"
#include "geometry/Direction.h"
#include "platform/numeric.h"

namespace document {

template <class Change, class Finish>
Map_Layer::LayerPlan Map_Layer::plan_reshape(const Change& change, const Finish& finish) const {
    LayerPlan plan;
    layer::for_each_kind_reshape([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        const ShapeList<Shape>& list = list_of<Shape>();
        for (size_t j = 1; j < list.size(); ++j) {
            const auto& current = list[j]->record();
            if (current.deleted != 0 || current.groupIndex != 0) continue;
            auto record = current;
            const int32_t points = layer::point_count(record);
            std::vector<records::PtInfo>& held = record.points.items();
            for (int32_t k = 0; k < points; ++k) held[static_cast<size_t>(k)] = change(held[static_cast<size_t>(k)]);
            finish(record);
            plan.objects.of<Shape>().emplace_back(static_cast<int32_t>(j), std::move(record));
        }
    });
    plan.groups = plan_groups(change);
    return plan;
}

template <class Change>
std::vector<Map_Layer::ComposePlan> Map_Layer::plan_groups(const Change& change) const {
    // The members of a group are reshaped with its box.
    std::vector<ComposePlan> plans;
    for (size_t g = 1; g < mCompose.size(); ++g) {
        const records::ComposeInfo& group = mCompose[g];
        if (group.deleted != 0) continue;
        const records::VbArray<records::PtInfo> box =
            records::VbArray<records::PtInfo>::of(0, {change(group.box.at(0)), change(group.box.at(1))});
        plans.push_back(plan_compose(static_cast<int32_t>(g), group.name, group.visible, box));
    }
    return plans;
}

Map_Layer::LayerPlan Map_Layer::plan_scale(float mScale) const {
    // The product is held as a 32-bit float, then rounded with halves down.
    const auto scale = [&](int32_t v) {
        return geometry::GetSureLng(static_cast<float>(static_cast<double>(mScale) * v));
    };
    const auto change = [&](const records::PtInfo& p) { return records::PtInfo{scale(p.x), scale(p.y)}; };
    // Ungrouped texts scale their size here; texts inside groups get theirs
    // from the reshaping of the group.
    const auto finish = [&](auto& record) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record)>, records::WordInfo>)
            record.size = layer::scaled_text_size(mScale, record.size);
    };
    return plan_reshape(change, finish);
}

template <class Change>
void Map_Layer::finish_layer_change(const LayerPlan& plan, RecordSnapshot& replaced, Change&& change) {
    // From here on a failure puts back what was replaced.
    try {
        change();
        for (const ComposePlan& group : plan.groups) {
            layer::for_each_kind_reshape([&](auto tag) {
                using Shape = typename decltype(tag)::type;
                auto& kept = replaced.objects.of<Shape>();
                for (const auto& member : group.members.of<Shape>())
                    kept.emplace_back(member.first, object_at<Shape>(member.first).record());
            });
            apply_compose(group);
        }
        DrawerLayer();
    } catch (...) {
        restore_records(replaced);
        throw;
    }
}

Map_Layer::RecordSnapshot Map_Layer::apply_layer_plan(LayerPlan& plan) {
    RecordSnapshot replaced;
    replaced.groups = mCompose;
    // The exchanges cannot fail.
    layer::for_each_kind_reshape([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        auto& planned = plan.objects.of<Shape>();
        for (auto& [j, record] : planned) object_at<Shape>(j).exchange_record(record);
        replaced.objects.of<Shape>().swap(planned);
    });
    finish_layer_change(plan, replaced, [&] {
        layer::for_each_kind_reshape([&](auto tag) {
            using Shape = typename decltype(tag)::type;
            const auto& changed = replaced.objects.of<Shape>();
            layer::rerecord_each<Shape>(changed.size(),
                                        [&](size_t i) -> Shape& { return object_at<Shape>(changed[i].first); });
        });
    });
    return replaced;
}

Map_Layer::RecordSnapshot Map_Layer::shift_layer(int32_t Dx, int32_t DY) {
    // The ungrouped objects move where they are held, with no copy of their
    // records: every point is checked first, so that an overflow anywhere
    // changes nothing. The groups go through their reshaping plans.
    const auto change = [&](records::PtInfo p) {
        if (Dx != 0) p.x = platform::checked_add(p.x, Dx);
        if (DY != 0) p.y = platform::checked_add(p.y, DY);
        return p;
    };
    RecordSnapshot replaced;
    layer::for_each_kind_reshape([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        const ShapeList<Shape>& list = list_of<Shape>();
        std::vector<int32_t>& shifted = replaced.shifted[layer::kind_slot<Shape>()];
        for (size_t j = 1; j < list.size(); ++j) {
            const auto& record = list[j]->record();
            if (record.deleted != 0 || record.groupIndex != 0) continue;
            const int32_t points = layer::point_count(record);
            const std::vector<records::PtInfo>& held = record.points.items();
            for (int32_t k = 0; k < points; ++k) change(held[static_cast<size_t>(k)]);
            shifted.push_back(static_cast<int32_t>(j));
        }
    });
    LayerPlan plan;
    plan.groups = plan_groups(change);

    replaced.groups = mCompose;
    replaced.shift = {Dx, DY};
    finish_layer_change(plan, replaced, [&] { shift_in_place(replaced.shifted, Dx, DY); });
    return replaced;
}

void Map_Layer::shift_in_place(const std::array<std::vector<int32_t>, 6>& objects, int32_t Dx, int32_t DY) {
    // Only with points that were checked: the sums cannot overflow.
    const auto move = [&](auto& record) {
        const int32_t points = record.count;
        std::vector<records::PtInfo>& held = record.points.items();
        for (int32_t k = 0; k < points; ++k) {
            held[static_cast<size_t>(k)].x += Dx;
            held[static_cast<size_t>(k)].y += DY;
        }
    };
    layer::for_each_kind_reshape([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        for (const int32_t j : objects[layer::kind_slot<Shape>()]) object_at<Shape>(j).change_in_place(move);
    });
    layer::for_each_kind_reshape([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        const std::vector<int32_t>& indexes = objects[layer::kind_slot<Shape>()];
        layer::rerecord_each<Shape>(indexes.size(), [&](size_t i) -> Shape& { return object_at<Shape>(indexes[i]); });
    });
}

Map_Layer::RecordSnapshot Map_Layer::scale_layer(float mScale) {
    LayerPlan plan = plan_scale(mScale);
    return apply_layer_plan(plan);
}

void Map_Layer::MoveLayer(int32_t OffsetI, int32_t XorY, int32_t) {
    shift_layer(XorY == 1 ? OffsetI : 0, XorY == 2 ? OffsetI : 0);
}

void Map_Layer::ScaleLayer(float mScale, int32_t) { scale_layer(mScale); }

void Map_Layer::restore_records(const RecordSnapshot& snapshot) {
    shift_in_place(snapshot.shifted, -snapshot.shift.x, -snapshot.shift.y);
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        ShapeList<Shape>& list = list_of<Shape>();
        for (const auto& [j, record] : snapshot.objects.of<Shape>()) {
            if (j <= 0 || static_cast<size_t>(j) >= list.size()) continue;
            Shape& shape = *list[static_cast<size_t>(j)];
            if (shape.record() == record) continue;
            layer::ShapeKind<Shape>::store(shape, record);
            layer::ShapeKind<Shape>::rerecord(shape);
        }
    });
    mCompose = snapshot.groups;
    mLayer.composeCount = static_cast<int32_t>(mCompose.size()) - 1;
    DrawerLayer();
}

}  // namespace document
