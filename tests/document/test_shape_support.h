#pragma once
// Shared helpers of the shape, text and layer tests: records built from a few
// fields, the commands that a paint member records, and small bitmaps to
// paint on for pixel checks.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <QImage>

#include "platform/gdi.h"
#include "platform/handles.h"
#include "platform/image.h"
#include "platform/recording.h"
#include "records/records.h"
#include "test_document_support.h"

namespace shape_test {

using platform::Handle;
using records::PtInfo;
namespace gdi = platform::gdi;

using doc_test::items;
using doc_test::pts;
using doc_test::with_points;

// The commands that paint(dc) records, nested recordings expanded.
template <class Paint>
std::vector<gdi::RecordedCommand> painted(Paint&& paint) {
    const Handle dc = gdi::create_recording_dc();
    paint(dc);
    const Handle metafile = gdi::close_recording(dc);
    std::vector<gdi::RecordedCommand> commands = gdi::metafile_commands(metafile);
    gdi::delete_metafile(metafile);
    return commands;
}

inline std::vector<gdi::RecordedCommand> of_kind(const std::vector<gdi::RecordedCommand>& all,
                                                 gdi::CommandKind kind) {
    std::vector<gdi::RecordedCommand> out;
    for (const auto& c : all)
        if (c.kind == kind) out.push_back(c);
    return out;
}

// A memory DC over a w x h bitmap filled with one colour; released on scope exit.
class Canvas {
public:
    Canvas(int32_t width, int32_t height, platform::Colour ground) {
        dc_ = gdi::create_memory_dc();
        bitmap_ = gdi::create_bitmap(width, height);
        previous_ = gdi::select_object(dc_, bitmap_);
        const Handle brush = gdi::create_solid_brush(ground);
        gdi::fill_rect(dc_, gdi::Rect{0, 0, width, height}, brush);
        gdi::delete_object(brush);
    }
    ~Canvas() {
        gdi::select_object(dc_, previous_);
        gdi::delete_object(bitmap_);
        gdi::delete_dc(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Handle dc() const { return dc_; }
    platform::Colour pixel(int32_t x, int32_t y) const { return gdi::get_pixel(dc_, x, y); }
    QImage image() const { return gdi::image_of_dc(dc_); }

private:
    Handle dc_ = platform::kNoHandle;
    Handle bitmap_ = platform::kNoHandle;
    Handle previous_ = platform::kNoHandle;
};

// Live handles of the kinds a shape or layer makes, to find leaks.
struct HandleCounts {
    int dcs = platform::live_handle_count(platform::HandleKind::DC);
    int metafiles = platform::live_handle_count(platform::HandleKind::Metafile);
    int fonts = platform::live_handle_count(platform::HandleKind::Font);
    int pens = platform::live_handle_count(platform::HandleKind::Pen);
    int brushes = platform::live_handle_count(platform::HandleKind::Brush);
    friend bool operator==(const HandleCounts&, const HandleCounts&) = default;
};

}  // namespace shape_test
