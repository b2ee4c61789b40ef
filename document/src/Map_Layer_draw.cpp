// The layer's recording: made by playing the recordings of its objects.
//
// The objects are played through parts: the members of the shown groups form
// one part, the ungrouped objects one part per run of kPartSize indexes of a
// kind. A part is re-recorded only when the object recordings it would play
// differ from those it played before, so changing one object of a large layer
// re-records one part and the short list of parts, not every object. Only the
// parts whose objects reported a change (ShapeChanges) or whose range of
// indexes changed are looked at: the others play what they recorded before.
#include <algorithm>
#include <exception>
#include <vector>

#include "Map_Layer_kinds.h"
#include "document/Map_Layer.h"
#include "platform/gdi.h"

namespace document {

namespace gdi = platform::gdi;

namespace {

// One member of a shown group, in the order it is played.
struct GroupMember {
    int32_t group;  // 1-based group index
    int32_t kind;   // kind code, 1..6
    int32_t index;  // position in its kind's list
};

// What the object's paint member plays: its last recording, nothing for a
// deleted record or an object without a recording.
template <class Shape>
platform::Handle played_by(const Shape& shape) {
    return shape.record().deleted == 0 ? shape.recording() : platform::kNoHandle;
}

}  // namespace

template <class Paint>
void Map_Layer::play_part(DrawPart& part, std::vector<platform::Handle>& played, Paint&& paint) {
    if (played != part.played || (part.recording == platform::kNoHandle && !played.empty())) {
        if (part.recording != platform::kNoHandle) gdi::delete_metafile(part.recording);
        part.recording = platform::kNoHandle;
        part.played.swap(played);
        if (!part.played.empty()) {
            const platform::Handle dc = gdi::create_recording_dc();
            paint(dc);
            part.recording = gdi::close_recording(dc);
        }
    }
    if (part.recording != platform::kNoHandle) gdi::play_metafile(mLayerDC, part.recording);
}

void Map_Layer::release_parts() {
    if (mGroupPart.recording != platform::kNoHandle) gdi::delete_metafile(mGroupPart.recording);
    mGroupPart = DrawPart{};
    for (std::vector<DrawPart>& parts : mKindParts) {
        for (DrawPart& part : parts)
            if (part.recording != platform::kNoHandle) gdi::delete_metafile(part.recording);
        parts.clear();
    }
}

void Map_Layer::DrawerLayer() {
    if (mLayerRecorded) {
        if (mLayerMeta != platform::kNoHandle) gdi::delete_metafile(mLayerMeta);
        mLayerMeta = platform::kNoHandle;
        if (mLayerDC != platform::kNoHandle) {
            const platform::Handle left = gdi::close_recording(mLayerDC);
            if (left != platform::kNoHandle) gdi::delete_metafile(left);
        }
        mLayerDC = gdi::create_recording_dc();
    } else {
        mLayerRecorded = true;
    }
    std::vector<platform::Handle> played;

    // The members of the shown groups lie under everything else: group by
    // group in index order, within a group the kinds in drawing order, within
    // a kind by index. Members are played by their kind's paint member, which
    // leaves out a deleted record.
    std::vector<GroupMember> members;
    const int32_t groups = static_cast<int32_t>(mCompose.size()) - 1;
    if (groups > 0) {
        layer::for_each_kind([&](auto tag) {
            using Shape = typename decltype(tag)::type;
            const ShapeList<Shape>& list = list_of<Shape>();
            for (size_t j = 1; j < list.size(); ++j) {
                const int32_t g = list[j]->record().groupIndex;
                if (g < 1 || g > groups) continue;
                const records::ComposeInfo& group = mCompose[static_cast<size_t>(g)];
                if (group.visible != records::kTrue || group.deleted != 0) continue;
                if (layer::member_count<Shape>(group) <= 0) continue;
                members.push_back({g, layer::ShapeKind<Shape>::code, static_cast<int32_t>(j)});
            }
        });
        std::stable_sort(members.begin(), members.end(),
                         [](const GroupMember& a, const GroupMember& b) { return a.group < b.group; });
    }
    const auto for_each_member = [&](auto&& visit) {
        for (const GroupMember& m : members) {
            layer::for_each_kind([&](auto tag) {
                using Shape = typename decltype(tag)::type;
                if (layer::ShapeKind<Shape>::code == m.kind)
                    visit(*list_of<Shape>()[static_cast<size_t>(m.index)]);
            });
        }
    };
    played.clear();
    for_each_member([&](const auto& shape) {
        if (const platform::Handle h = played_by(shape)) played.push_back(h);
    });
    play_part(mGroupPart, played, [&](platform::Handle dc) {
        for_each_member([&](const auto& shape) {
            using Shape = std::decay_t<decltype(shape)>;
            layer::ShapeKind<Shape>::paint(shape, dc);
        });
    });

    // The live ungrouped objects on top, the kinds in drawing order. A layer
    // whose marks are not those its parts were made from looks at every part,
    // and has every object report to its own marks.
    const bool everything = mChanges->take_everything(ShapeChanges::kDrawing) || mPartsFrom != mChanges.get();
    mPartsFrom = mChanges.get();
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        constexpr size_t slot = layer::kind_slot<Shape>();
        const ShapeList<Shape>& list = list_of<Shape>();
        std::vector<DrawPart>& parts = mKindParts[slot];
        const size_t objects = list.size() - 1;
        const size_t before = mPartsObjects[slot];
        mPartsObjects[slot] = objects;
        if (everything) {
            mChanges->reserve(slot, objects);
            for (size_t j = 1; j <= objects; ++j) list[j]->report_changes_to(mChanges.get(), slot, j);
        }
        const size_t partCount = (objects + kPartSize - 1) / kPartSize;
        const size_t partsBefore = parts.size();
        for (size_t p = partCount; p < parts.size(); ++p)
            if (parts[p].recording != platform::kNoHandle) gdi::delete_metafile(parts[p].recording);
        parts.resize(partCount);
        for (size_t p = 0; p < partCount; ++p) {
            const size_t first = 1 + p * kPartSize;
            const size_t last = std::min(objects, first + kPartSize - 1);
            const bool marked = mChanges->take(slot, p, ShapeChanges::kDrawing);
            const bool sameRange = p < partsBefore && std::min(before, first + kPartSize - 1) == last;
            if (!marked && sameRange && !everything) {
                if (parts[p].recording != platform::kNoHandle) gdi::play_metafile(mLayerDC, parts[p].recording);
                continue;
            }
            const auto drawn = [&](const Shape& shape) {
                return shape.record().groupIndex == 0 && shape.record().deleted == 0;
            };
            played.clear();
            for (size_t j = first; j <= last; ++j)
                if (drawn(*list[j]))
                    if (const platform::Handle h = played_by(*list[j])) played.push_back(h);
            play_part(parts[p], played, [&](platform::Handle dc) {
                for (size_t j = first; j <= last; ++j)
                    if (drawn(*list[j])) layer::ShapeKind<Shape>::paint(*list[j], dc);
            });
        }
    });

    mLayerMeta = gdi::close_recording(mLayerDC);
    mLayerDC = platform::kNoHandle;
}

int32_t Map_Layer::paintLayer(platform::Handle mHdc) const {
    try {
        if (mLayer.visible == records::kTrue && mLayer.deleted == 0 &&
            mLayerMeta != platform::kNoHandle)
            gdi::play_metafile(mHdc, mLayerMeta);
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace document
