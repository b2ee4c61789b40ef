// The layer's recording: made by playing the recordings of its objects.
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
    int32_t kind;   // drawing order of its kind, 1..6
    int32_t index;  // position in its kind's list
};

}  // namespace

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
    const platform::Handle dc = mLayerDC;

    // The members of the shown groups lie under everything else: group by
    // group in index order, within a group the kinds in drawing order, within
    // a kind by index. One pass over the objects finds them all; a member is
    // played by its kind's paint member, which leaves out a deleted record.
    const int32_t groups = static_cast<int32_t>(mCompose.size()) - 1;
    if (groups > 0) {
        std::vector<GroupMember> members;
        layer::for_each_kind([&](auto tag) {
            using Shape = typename decltype(tag)::type;
            const ShapeList<Shape>& list = list_of<Shape>();
            const int32_t kind = layer::ShapeKind<Shape>::code;
            for (size_t j = 1; j < list.size(); ++j) {
                const int32_t g = list[j]->record().groupIndex;
                if (g < 1 || g > groups) continue;
                const records::ComposeInfo& group = mCompose[static_cast<size_t>(g)];
                if (group.visible != records::kTrue || group.deleted != 0) continue;
                if (layer::ShapeKind<Shape>::members(group) <= 0) continue;
                members.push_back({g, kind, static_cast<int32_t>(j)});
            }
        });
        std::stable_sort(members.begin(), members.end(),
                         [](const GroupMember& a, const GroupMember& b) { return a.group < b.group; });
        for (const GroupMember& m : members) {
            layer::for_each_kind([&](auto tag) {
                using Shape = typename decltype(tag)::type;
                if (layer::ShapeKind<Shape>::code != m.kind) return;
                layer::ShapeKind<Shape>::paint(*list_of<Shape>()[static_cast<size_t>(m.index)], dc);
            });
        }
    }

    // The live ungrouped objects on top, the kinds in drawing order.
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        const ShapeList<Shape>& list = list_of<Shape>();
        for (size_t j = 1; j < list.size(); ++j) {
            const auto& record = list[j]->record();
            if (record.groupIndex == 0 && record.deleted == 0)
                layer::ShapeKind<Shape>::paint(*list[j], dc);
        }
    });

    mLayerMeta = gdi::close_recording(dc);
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
