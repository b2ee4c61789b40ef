#pragma once
// Helpers that the shape, layer, hit-test and document-file tests share:
// point arrays, records named and placed in one call, a layer whose groups a
// test plants and reads directly, the event-service guard and the width of
// the progress bar a picture box shows.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "document/Map_Layer.h"
#include "platform/events.h"
#include "platform/picture_box.h"
#include "records/records.h"

namespace doc_test {

using records::PtInfo;

inline records::VbArray<PtInfo> pts(std::initializer_list<PtInfo> list) {
    return records::VbArray<PtInfo>::of(0, std::vector<PtInfo>(list));
}

inline std::vector<PtInfo> items(const records::VbArray<PtInfo>& array) { return array.items(); }

// The record with points 0 .. n-1 and their count n.
template <class Record>
Record with_points(Record record, std::initializer_list<PtInfo> list) {
    record.points = pts(list);
    record.count = static_cast<int32_t>(list.size());
    return record;
}

// The record with id and name `name`, the points and the group index.
template <class Record>
Record named(Record r, const std::string& name, std::initializer_list<PtInfo> points,
             int32_t groupIndex = 0) {
    r.id = r.name = name;
    r.groupIndex = groupIndex;
    return with_points(std::move(r), points);
}

// A layer whose group list a test can fill and read directly.
class GroupsLayer : public document::Map_Layer {
public:
    // Appends the group record as given; the header's group count follows.
    void plant_group(records::ComposeInfo g) {
        mCompose.push_back(std::move(g));
        mLayer.composeCount = static_cast<int32_t>(mCompose.size()) - 1;
    }
    const records::ComposeInfo& group(int32_t g) const { return group_at(g); }
    records::ComposeInfo& group_ref(int32_t g) { return group_at(g); }
    int32_t groups() const { return static_cast<int32_t>(mCompose.size()) - 1; }
    platform::Handle recording() const { return mLayerMeta; }
};

// Replaces the event service for one test.
class ServiceGuard {
public:
    explicit ServiceGuard(platform::events::Service s) : previous_(platform::events::set_service(std::move(s))) {}
    ~ServiceGuard() { platform::events::set_service(previous_); }

private:
    platform::events::Service previous_;
};

// Pixels of the progress bar's colour along a row near the box's bottom.
inline int bar_width(const platform::PictureBox& box) {
    const QImage img = box.shown_image();
    int n = 0;
    for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, img.height() - 3) & 0xFFFFFF) == 0xB4B4FAu) ++n;
    return n;
}

// The event service for the life of the probe: every pause is noted, with the
// progress bar's width in the box at that moment when a box is given, and at
// every pump whether input was held off.
class ProgressProbe {
public:
    explicit ProgressProbe(const platform::PictureBox* box = nullptr)
        : guard_(platform::events::Service{
              [this, box](int ms) {
                  pauses.push_back(ms);
                  if (box != nullptr) bars.push_back(bar_width(*box));
              },
              [this] { blocked.push_back(platform::events::input_blocked()); }}) {}
    ProgressProbe(const ProgressProbe&) = delete;
    ProgressProbe& operator=(const ProgressProbe&) = delete;

    std::vector<int> pauses;
    std::vector<int> bars;
    std::vector<bool> blocked;

private:
    ServiceGuard guard_;
};

}  // namespace doc_test
