// Copy, cut, paste and delete of the selected object through the clipboard
// file Edit_File in the data folder: a head {kind, index}, then the object's
// record, or a group's record followed by its members' records, kind by kind.
//
// The writer makes a group's record describe exactly the member records that
// follow it; the reader reads the whole file before it adds anything and
// refuses a file that is not such a description.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Map_Kivo_fileio.h"
#include "Map_Layer_groups.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "records/packing.h"
#include "utilities/MAP_filecon.h"

namespace document {

namespace {

platform::Error damaged_clipboard(const std::string& what) {
    return platform::Error("the clipboard file is damaged: " + what);
}

// Whether a name list holds the elements 1 .. count.
bool holds_names(const records::VbArray<std::string>& names, int32_t count) {
    if (count <= 0) return true;
    return names.dimensioned() && names.lower() <= 1 && names.upper() >= count;
}

// What a clipboard file holds.
struct ClipContent {
    records::ClipHead head;
    layer::KindChanges objects;  // kinds 1-6: the one record; a group: its members
    records::ComposeInfo group;
};

// Reads a clipboard file whole; a short, overlong or inconsistent file
// throws platform::Error.
ClipContent read_clipboard(const std::vector<uint8_t>& bytes) {
    ClipContent clip;
    records::Reader rd(bytes);
    try {
        records::read(rd, clip.head);
        const auto read_one = [&](auto tag) {
            using Shape = typename decltype(tag)::type;
            auto record = records::read_record<typename Shape::RecordType>(rd);
            layer::point_count(record);  // a count beyond the points held is damage
            clip.objects.of<Shape>().emplace_back(0, std::move(record));
        };
        if (clip.head.kind >= records::ObjAngle && clip.head.kind <= records::ObjWord) {
            layer::for_each_kind([&](auto tag) {
                using Shape = typename decltype(tag)::type;
                if (clip.head.kind == layer::ShapeKind<Shape>::code) read_one(tag);
            });
        } else if (clip.head.kind == records::ObjCompose) {
            records::read(rd, clip.group);
            layer::for_each_kind([&](auto tag) {
                using Shape = typename decltype(tag)::type;
                const int32_t count = layer::member_count<Shape>(clip.group);
                if (count < 0) throw platform::Error("a member count below 0");
                if (!holds_names(layer::names_of<Shape>(clip.group), count))
                    throw platform::Error("a member name list shorter than its count");
                for (int32_t j = 1; j <= count; ++j) read_one(tag);
            });
        } else {
            return clip;  // nothing of an unknown kind is read
        }
    } catch (const platform::Error& e) {
        throw damaged_clipboard(e.what());
    }
    if (!rd.at_end()) throw damaged_clipboard("bytes follow the last record");
    return clip;
}

}  // namespace

std::string Map_Layer::GetEditFile() const {
    return utilities::MAP_filecon().getSYSpath() + "/Kivo_Dll/Edit_File";
}

void Map_Layer::Copy_Obj() {
    const int32_t kind = mObj.kind;
    const int32_t index = mObj.index;
    if (kind == records::ObjNone || index == 0 || kind < records::ObjAngle || kind > records::ObjCompose)
        return;

    std::vector<uint8_t> bytes;
    records::Writer w(bytes);
    records::write(w, records::ClipHead{kind, index});
    if (kind != records::ObjCompose) {
        layer::for_each_kind([&](auto tag) {
            using Shape = typename decltype(tag)::type;
            if (kind == layer::ShapeKind<Shape>::code) records::write(w, object_at<Shape>(index).record());
        });
    } else {
        // The members are the shapes that carry the group's index, in index
        // order, of the kinds the group counts. The record written counts
        // and names exactly those, so that the reader finds what it expects
        // whatever became of the group's names since it was made.
        records::ComposeInfo group = group_at(index);
        std::vector<uint8_t> memberBytes;
        records::Writer mw(memberBytes);
        layer::for_each_kind([&](auto tag) {
            using Shape = typename decltype(tag)::type;
            const int32_t listed = layer::member_count<Shape>(group);
            std::vector<std::string> names;
            if (listed > 0) {
                const ShapeList<Shape>& list = list_of<Shape>();
                for (size_t j = 1; j < list.size(); ++j) {
                    const auto& record = list[j]->record();
                    if (record.groupIndex != index) continue;
                    records::write(mw, record);
                    names.push_back(record.name);
                }
            }
            const int32_t held = platform::checked_int32(static_cast<int64_t>(names.size()));
            if (held == listed && holds_names(layer::names_of<Shape>(group), held)) return;
            layer::member_count<Shape>(group) = held;
            layer::names_of<Shape>(group) =
                held == 0 ? records::VbArray<std::string>::of(0, {std::string()})
                          : records::VbArray<std::string>::of(1, std::move(names));
        });
        records::write(w, group);
        w.put_bytes(memberBytes);
    }
    platform::files::write_file_replacing(
        GetEditFile(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void Map_Layer::Paste_Obj(int32_t& Off_X, int32_t& Off_Y, records::Flag ifMove) {
    const std::string path = GetEditFile();
    if (utilities::MAP_filecon().FILExit(path) != 1) return;
    const std::optional<std::vector<uint8_t>> bytes = fileio::read_file_bytes(path);
    if (!bytes) return;
    ClipContent clip = read_clipboard(*bytes);
    const int32_t kind = clip.head.kind;

    if (kind >= records::ObjAngle && kind <= records::ObjWord) {
        // The object's top-left corner goes to the offsets; worked out before
        // the object is added, so an overflow adds nothing.
        layer::for_each_kind([&](auto tag) {
            using Shape = typename decltype(tag)::type;
            if (kind != layer::ShapeKind<Shape>::code) return;
            auto& record = clip.objects.of<Shape>().front().second;
            // A pasted object belongs to no group of its new layer.
            record.groupIndex = 0;
            const int32_t points = layer::point_count(record);
            std::vector<records::PtInfo>& held = record.points.items();
            if (ifMove == records::kTrue && points > 0) {
                int32_t minX = held[0].x;
                int32_t minY = held[0].y;
                for (int32_t k = 1; k < points; ++k) {
                    minX = std::min(minX, held[static_cast<size_t>(k)].x);
                    minY = std::min(minY, held[static_cast<size_t>(k)].y);
                }
                const int64_t dx = int64_t{Off_X} - minX;
                const int64_t dy = int64_t{Off_Y} - minY;
                for (int32_t k = 0; k < points; ++k) {
                    records::PtInfo& p = held[static_cast<size_t>(k)];
                    p = {platform::checked_int32(p.x + dx), platform::checked_int32(p.y + dy)};
                }
            }
            if (ifMove == 0) Off_X = Off_Y = 0;
            layer::add(*this, record);
        });
    } else if (kind == records::ObjCompose) {
        // Members first, each under a fresh name that the group record then
        // lists; then the group, and the move of its box. A failure after the
        // first member was added takes everything added back out.
        std::array<size_t, 7> sizes{};
        layer::for_each_kind([&](auto tag) {
            using Shape = typename decltype(tag)::type;
            sizes[layer::ShapeKind<Shape>::code] = list_of<Shape>().size();
        });
        records::ComposeInfo& group = clip.group;
        GroupingPlan plan;
        bool made = false;
        try {
            layer::for_each_kind([&](auto tag) {
                using Shape = typename decltype(tag)::type;
                int32_t j = 0;
                for (auto& entry : clip.objects.of<Shape>()) {
                    auto& record = entry.second;
                    record.groupIndex = 0;
                    layer::add(*this, record);
                    layer::names_of<Shape>(group)[++j] = list_of<Shape>().back()->record().name;
                }
            });
            plan = plan_grouping(group);
            apply_grouping(plan);
            made = plan.group != 0;
            if (made && ifMove == records::kTrue) {
                const records::PtInfo b0 = plan.finished.box.at(0);
                const records::PtInfo b1 = plan.finished.box.at(1);
                const records::PtInfo m0{Off_X, Off_Y};
                const records::PtInfo m1{
                    platform::checked_int32(int64_t{Off_X} + (int64_t{b1.x} - b0.x)),
                    platform::checked_int32(int64_t{Off_Y} + (int64_t{b1.y} - b0.y))};
                apply_compose(plan_compose(plan.group, composeWork.name, composeWork.visible,
                                           records::VbArray<records::PtInfo>::of(0, {m0, m1})));
            }
        } catch (...) {
            if (made) undo_grouping(plan);
            layer::for_each_kind([&](auto tag) {
                using Shape = typename decltype(tag)::type;
                const size_t size = sizes[layer::ShapeKind<Shape>::code];
                ShapeList<Shape>& list = list_of<Shape>();
                if (list.size() > size) list.resize(size);
                count_of<Shape>() = static_cast<int32_t>(list.size()) - 1;
            });
            DrawerLayer();
            throw;
        }
        if (ifMove == 0) Off_X = Off_Y = 0;
    } else if (ifMove == 0) {
        Off_X = Off_Y = 0;
    }
    DrawerLayer();
}

void Map_Layer::Del_Obj() {
    const int32_t kind = mObj.kind;
    const int32_t index = mObj.index;
    if (index == 0 || kind == records::ObjNone) return;
    if (kind == records::ObjCompose) return Del_compose(index, 0);
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        if (kind == layer::ShapeKind<Shape>::code) layer::del<Shape>(*this, index);
    });
}

void Map_Layer::Cut_Obj() {
    Copy_Obj();
    Del_Obj();
}

}  // namespace document
