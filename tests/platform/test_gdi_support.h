#pragma once
// A small drawing surface for the drawing tests: a memory DC over a white
// bitmap, with helpers that read pixels in device coordinates.
#include <gtest/gtest.h>

#include <QImage>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/image.h"

namespace gdi_test {

using namespace platform;
using namespace platform::gdi;

// A figure of count(random) points, each coordinate coord(random).
inline std::vector<Point> random_figure(std::mt19937& random, std::uniform_int_distribution<int>& count,
                                        std::uniform_int_distribution<int>& coord) {
    std::vector<Point> p(static_cast<size_t>(count(random)));
    for (Point& q : p) q = Point{coord(random), coord(random)};
    return p;
}

class Surface {
public:
    Surface(int width, int height, Colour ground = 0xFFFFFF) : width_(width), height_(height) {
        dc = create_memory_dc();
        bitmap = create_bitmap(width, height);
        previous = select_object(dc, bitmap);
        clear(ground);
    }
    ~Surface() {
        select_object(dc, previous);
        delete_object(bitmap);
        delete_dc(dc);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    void clear(Colour ground) {
        const Handle b = create_solid_brush(ground);
        Point o;
        set_viewport_origin(dc, 0, 0, &o);
        fill_rect(dc, Rect{0, 0, width_, height_}, b);
        set_viewport_origin(dc, o.x, o.y);
        delete_object(b);
    }

    QImage image() const { return image_of_dc(dc); }

    // Colour of a device pixel (the viewport origin does not apply).
    Colour at(int x, int y) const {
        const QImage img = image();
        const QRgb p = img.pixel(x, y);
        return rgb(qRed(p), qGreen(p), qBlue(p));
    }

    // Pixels not of the ground colour, as device points in row order.
    std::vector<Point> marked(Colour ground = 0xFFFFFF) const {
        std::vector<Point> out;
        const QImage img = image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                if (rgb(qRed(p), qGreen(p), qBlue(p)) != ground) out.push_back(Point{x, y});
            }
        return out;
    }

    int count(Colour c) const {
        int n = 0;
        const QImage img = image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                if (rgb(qRed(p), qGreen(p), qBlue(p)) == c) ++n;
            }
        return n;
    }

    // One row as text: '#' for `ink`, '.' for anything else.
    std::string row(int y, Colour ink, int x0 = 0, int x1 = -1) const {
        const QImage img = image();
        if (x1 < 0) x1 = img.width();
        std::string s;
        for (int x = x0; x < x1; ++x) {
            const QRgb p = img.pixel(x, y);
            s += rgb(qRed(p), qGreen(p), qBlue(p)) == ink ? '#' : '.';
        }
        return s;
    }

    // One column as text, top to bottom.
    std::string column(int x, Colour ink, int y0 = 0, int y1 = -1) const {
        const QImage img = image();
        if (y1 < 0) y1 = img.height();
        std::string s;
        for (int y = y0; y < y1; ++y) {
            const QRgb p = img.pixel(x, y);
            s += rgb(qRed(p), qGreen(p), qBlue(p)) == ink ? '#' : '.';
        }
        return s;
    }

    Handle dc = kNoHandle;
    Handle bitmap = kNoHandle;
    Handle previous = kNoHandle;

private:
    int width_, height_;
};

// Selects a new pen for the life of the object and deletes it afterwards.
class ScopedPen {
public:
    ScopedPen(Handle dc, int32_t style, int32_t width, Colour colour) : dc_(dc) {
        pen_ = create_pen(style, width, colour);
        old_ = select_object(dc, pen_);
    }
    ~ScopedPen() {
        select_object(dc_, old_);
        delete_object(pen_);
    }
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;
    Handle handle() const { return pen_; }

private:
    Handle dc_, pen_, old_;
};

class ScopedBrush {
public:
    ScopedBrush(Handle dc, Handle brush) : dc_(dc), brush_(brush) { old_ = select_object(dc, brush_); }
    ~ScopedBrush() {
        select_object(dc_, old_);
        delete_object(brush_);
    }
    ScopedBrush(const ScopedBrush&) = delete;
    ScopedBrush& operator=(const ScopedBrush&) = delete;
    Handle handle() const { return brush_; }

private:
    Handle dc_, brush_, old_;
};

// Whether a pixel lies in a op b, from whether it lies in a and in b.
inline bool combined(int32_t op, bool a, bool b) {
    switch (op) {
    case RgnAnd: return a && b;
    case RgnOr: return a || b;
    case RgnXor: return a != b;
    default: return a && !b;
    }
}

constexpr Colour kBlack = 0x000000;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kRed = 0x0000FF;
constexpr Colour kBlue = 0xFF0000;

// A recording played at `origin` onto a fresh w x h surface of the ground
// colour, with no view kept.
inline QImage fresh_play(Handle recording, int w, int h, Point origin, Colour ground = 0xFFFFFF) {
    const DrawingsNotKept as_usual;
    Surface s(w, h, ground);
    set_viewport_origin(s.dc, origin.x, origin.y);
    play_metafile(s.dc, recording);
    return s.image();
}

// The same on a surface that may keep its last view of the recording.
inline QImage play_on(Surface& s, Handle recording, Point origin, Colour ground = 0xFFFFFF) {
    set_viewport_origin(s.dc, 0, 0);
    s.clear(ground);
    set_viewport_origin(s.dc, origin.x, origin.y);
    play_metafile(s.dc, recording);
    return s.image();
}

}  // namespace gdi_test
