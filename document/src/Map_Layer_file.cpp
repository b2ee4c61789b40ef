// The layer block of the document file: the header with the counts of the
// live records that follow, the live groups, then the live objects kind by
// kind. Reading checks every count and bound before it is used, relinks the
// group members by name and takes the block only once all of it was read.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Map_Kivo_fileio.h"
#include "Map_Layer_kinds.h"
#include "document/Map_Layer.h"
#include "platform/events.h"
#include "records/packing.h"

namespace document {

namespace {

using fileio::damaged;
using fileio::normal_flag;

// Fewest bytes a stored record of type R takes (empty strings, arrays
// without dimensions).
template <class R>
uint64_t least_size() {
    static const uint64_t n = records::pack(R{}).size();
    return n;
}

void check_group(const records::ComposeInfo& g, int32_t number) {
    const std::string where = "group " + std::to_string(number);
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        const int32_t count = layer::member_count<Shape>(g);
        if (count < 0)
            throw damaged(where + " has " + std::to_string(count) + " " + layer::ShapeKind<Shape>::noun + " members");
        if (count == 0) return;
        const records::VbArray<std::string>& names = layer::names_of<Shape>(g);
        if (!names.dimensioned() || names.lower() > 1 || names.upper() < count)
            throw damaged(where + " counts " + std::to_string(count) + " " + layer::ShapeKind<Shape>::noun +
                          " members but lists fewer names");
    });
    if (!g.box.dimensioned() || g.box.lower() != 0 || g.box.count() != 2)
        throw damaged(where + " has a box that is not two corners 0..1");
}

template <class Record>
void check_object(const Record& r, const char* kind, int32_t number) {
    if (r.count < 0 || r.count > r.points.count())
        throw damaged(std::string(kind) + " " + std::to_string(number) + " counts " +
                      std::to_string(r.count) + " points but holds " + std::to_string(r.points.count()));
}

}  // namespace

void Map_Layer::inFile(std::vector<uint8_t>& Fm) const {
    records::Writer w(Fm);
    const size_t mark = w.size();
    try {
        // The counts and the records written come from one test: live is
        // `deleted` 0.
        records::LayerInfo copy = mLayer;
        int32_t groups = 0;
        for (size_t j = 1; j < mCompose.size(); ++j)
            if (mCompose[j].deleted == 0) ++groups;
        copy.composeCount = groups;
        layer::for_each_kind([&](auto tag) {
            using Shape = typename decltype(tag)::type;
            const ShapeList<Shape>& list = list_of<Shape>();
            int32_t live = 0;
            for (size_t j = 1; j < list.size(); ++j)
                if (list[j]->record().deleted == 0) ++live;
            layer::count_in<Shape>(copy) = live;
        });
        records::write(w, copy);

        // The live groups are renumbered from 1 in the file. Each object is
        // written with the number the reader will give it: the last saved
        // group that lists its name, else its own group's saved number, else
        // 0. So a written file reopens to the same groups and saves again to
        // the same bytes.
        std::vector<int32_t> savedNumber(mCompose.size(), 0);
        int32_t next = 0;
        for (size_t j = 1; j < mCompose.size(); ++j) {
            if (mCompose[j].deleted != 0) continue;
            savedNumber[j] = ++next;
            records::write(w, mCompose[j]);
        }
        int kind = 0;
        std::array<std::unordered_map<std::string_view, int32_t>, 6> listedIn;
        for (size_t j = 1; j < mCompose.size(); ++j) {
            if (savedNumber[j] == 0) continue;
            kind = 0;
            layer::for_each_kind([&](auto tag) {
                using Shape = typename decltype(tag)::type;
                const records::VbArray<std::string>& names = layer::names_of<Shape>(mCompose[j]);
                const int32_t members = layer::member_count<Shape>(mCompose[j]);
                if (members > 0 && names.dimensioned())
                    for (int32_t k = std::max(1, names.lower()); k <= std::min(members, names.upper()); ++k)
                        listedIn[kind][names[k]] = savedNumber[j];
                ++kind;
            });
        }
        kind = 0;
        layer::for_each_kind([&](auto tag) {
            using Shape = typename decltype(tag)::type;
            const ShapeList<Shape>& list = list_of<Shape>();
            for (size_t j = 1; j < list.size(); ++j) {
                const typename Shape::RecordType& r = list[j]->record();
                if (r.deleted != 0) continue;
                int32_t g = 0;
                if (const auto found = listedIn[kind].find(r.name); found != listedIn[kind].end())
                    g = found->second;
                else if (r.groupIndex > 0 && static_cast<size_t>(r.groupIndex) < savedNumber.size())
                    g = savedNumber[static_cast<size_t>(r.groupIndex)];
                if (g == r.groupIndex) {
                    records::write(w, r);
                } else {
                    typename Shape::RecordType copy = r;
                    copy.groupIndex = g;
                    records::write(w, copy);
                }
            }
            ++kind;
        });
    } catch (...) {
        w.truncate(mark);
        throw;
    }
}

void Map_Layer::outFile(const std::vector<uint8_t>& Fm, size_t& Fpos) {
    records::Reader rd(Fm);
    rd.get_bytes(Fpos);

    records::LayerInfo info;
    records::read(rd, info);
    info.deleted = normal_flag(info.deleted);
    info.visible = normal_flag(info.visible);

    // Every count is checked against the bytes left before anything is
    // made for it.
    uint64_t need = 0;
    if (info.composeCount < 0)
        throw damaged("the layer counts " + std::to_string(info.composeCount) + " groups");
    need += uint64_t(info.composeCount) * least_size<records::ComposeInfo>();
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        const int32_t count = layer::count_in<Shape>(info);
        if (count < 0)
            throw damaged("the layer counts " + std::to_string(count) + " " + layer::ShapeKind<Shape>::noun + "s");
        need += uint64_t(count) * least_size<typename Shape::RecordType>();
    });
    if (need > rd.remaining())
        throw damaged("the layer's counts need at least " + std::to_string(need) + " bytes, " +
                      std::to_string(rd.remaining()) + " are left");

    // Built aside and taken only once the whole block was read.
    Map_Layer fresh;
    fresh.mLayer = info;
    fresh.mCompose.reserve(static_cast<size_t>(info.composeCount) + 1);
    for (int32_t i = 1; i <= info.composeCount; ++i) {
        records::ComposeInfo g;
        records::read(rd, g);
        g.deleted = normal_flag(g.deleted);
        g.visible = normal_flag(g.visible);
        check_group(g, i);
        fresh.mCompose.push_back(std::move(g));
    }
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        using Record = typename Shape::RecordType;
        const int32_t count = layer::count_in<Shape>(info);
        auto& list = fresh.list_of<Shape>();
        list.reserve(static_cast<size_t>(count) + 1);
        const size_t first = list.size();
        for (int32_t i = 1; i <= count; ++i) {
            Record r;
            records::read(rd, r);
            r.deleted = normal_flag(r.deleted);
            r.opaque = normal_flag(r.opaque);
            check_object(r, layer::ShapeKind<Shape>::noun, i);
            fresh.append_unrecorded<Shape>(r);
        }
        if constexpr (std::is_same_v<Shape, Map_Word>) {
            // The texts' fonts are made while the rest of the document is read.
            std::vector<const records::WordInfo*> texts;
            texts.reserve(list.size() - first);
            for (size_t j = first; j < list.size(); ++j) texts.push_back(&list[j]->record());
            Map_Word::make_fonts_ahead(texts);
        }
        layer::rerecord_each<Shape>(list.size() - first, [&](size_t i) -> Shape& { return *list[first + i]; });
    });

    // Group members are found again by name: the stored group numbers
    // counted the deleted groups of the writing document. A group visited
    // later wins; an object whose name no group lists keeps its number, unless
    // that number lies beyond the groups, which leaves it ungrouped.
    const int32_t groups = info.composeCount;
    std::array<std::vector<int32_t>, 6> joined;
    std::array<std::unordered_map<std::string_view, std::vector<int32_t>>, 6> byName;
    int kind = 0;
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        const ShapeList<Shape>& list = fresh.list_of<Shape>();
        // Names are looked up only for the kinds some group has members of.
        bool listed = false;
        for (int32_t i = 1; i <= groups && !listed; ++i)
            listed = layer::member_count<Shape>(fresh.mCompose[static_cast<size_t>(i)]) > 0;
        joined[kind].assign(list.size(), 0);
        for (size_t j = 1; j < list.size(); ++j) {
            joined[kind][j] = list[j]->record().groupIndex;
            if (listed) byName[kind][list[j]->record().name].push_back(static_cast<int32_t>(j));
        }
        ++kind;
    });
    for (int32_t i = 1; i <= groups; ++i) {
        platform::events::let_events_through();
        const records::ComposeInfo& g = fresh.mCompose[static_cast<size_t>(i)];
        kind = 0;
        layer::for_each_kind([&](auto tag) {
            using Shape = typename decltype(tag)::type;
            const int32_t members = layer::member_count<Shape>(g);
            const records::VbArray<std::string>& names = layer::names_of<Shape>(g);
            for (int32_t k = 1; k <= members; ++k) {
                const auto found = byName[kind].find(names[k]);
                if (found == byName[kind].end()) continue;
                for (const int32_t j : found->second) joined[kind][static_cast<size_t>(j)] = i;
            }
            ++kind;
        });
    }
    kind = 0;
    layer::for_each_kind([&](auto tag) {
        using Shape = typename decltype(tag)::type;
        ShapeList<Shape>& list = fresh.list_of<Shape>();
        for (size_t j = 1; j < list.size(); ++j) {
            int32_t g = joined[kind][j];
            if (g < 0 || g > groups) g = 0;
            if (g == list[j]->record().groupIndex) continue;
            // Membership does not change an object's own drawing.
            typename Shape::RecordType r = list[j]->record();
            r.groupIndex = g;
            layer::ShapeKind<Shape>::store(*list[j], r);
        }
        ++kind;
    });

    std::swap(mLayer, fresh.mLayer);
    std::swap(mAngle, fresh.mAngle);
    std::swap(mTangle, fresh.mTangle);
    std::swap(mCircle, fresh.mCircle);
    std::swap(mLine, fresh.mLine);
    std::swap(mBezier, fresh.mBezier);
    std::swap(mWord, fresh.mWord);
    std::swap(mCompose, fresh.mCompose);
    // The objects report to the marks they were made with.
    std::swap(mChanges, fresh.mChanges);
    Fpos = rd.position();
    DrawerLayer();
}

}  // namespace document
