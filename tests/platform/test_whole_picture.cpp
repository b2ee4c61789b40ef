// A whole picture painted while drawings are not kept (an export or a print):
// its bands play the recording a run of shapes at a time, with the pixels of a
// paint whose drawings are kept; each shape is drawn at most twice however
// many bands it reaches over, and the drawings are given up as the paint goes
// on.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "gdi_internal.h"
#include "platform/parallel.h"
#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

constexpr int kWidth = 320, kHeight = 900;  // tall enough for many bands

// Keeps the largest of the values it is shown, from any thread.
struct Most {
    std::atomic<int64_t> value{0};
    void note(int64_t now) {
        int64_t seen = value.load();
        while (now > seen && !value.compare_exchange_weak(seen, now)) {
        }
    }
};

// A deferred shape of every kind the document draws, counting its drawings:
// a hatched box with a wide outline, a dashed walk, a text and a picture
// (which makes up most of its drawing's weight), `tall` rows high (across
// several bands). It sets no mix mode, so it takes the one of whatever it is
// played in.
struct Shape {
    std::shared_ptr<std::atomic<int>> drawn = std::make_shared<std::atomic<int>>(0);
    Handle h;
    Shape(int x, int y, int tall, Colour colour, std::function<void()> during = {}) {
        auto n = drawn;
        h = create_deferred_recording(Rect{x - 4, y - 4, x + 64, y + tall + 4}, [=](Handle dc) {
            ++*n;
            if (during) during();
            const Handle pen = create_pen(PenSolid, 3, colour);
            const Handle dashed = create_pen(PenDash, 1, colour ^ 0x808080);
            const Handle brush = create_hatch_brush(HatchDiagCross, colour);
            const Handle old_pen = select_object(dc, pen);
            const Handle old_brush = select_object(dc, brush);
            rectangle(dc, x, y, x + 40, y + tall);
            select_object(dc, dashed);
            const Point walk[4] = {{x, y}, {x + 60, y + tall / 3}, {x + 2, y + 2 * tall / 3}, {x + 58, y + tall}};
            polyline(dc, walk, 4);
            set_text_colour(dc, colour);
            text_out(dc, x + 2, y + tall / 2, "Map");
            const Handle picture_dc = create_memory_dc();
            const Handle picture = create_bitmap(48, tall);
            const Handle old_picture = select_object(picture_dc, picture);
            const Handle light = create_solid_brush(0xF0E0F0);
            fill_rect(picture_dc, Rect{0, 0, 48, tall}, light);
            bit_blt(dc, x + 8, y, 48, tall, picture_dc, 0, 0, RopSrcAnd);
            delete_object(light);
            select_object(picture_dc, old_picture);
            delete_object(picture);
            delete_dc(picture_dc);
            select_object(dc, old_pen);
            select_object(dc, old_brush);
            delete_object(pen);
            delete_object(dashed);
            delete_object(brush);
        });
    }
    ~Shape() { delete_metafile(h); }
};

// A document's recording: layers (closed recordings) that play shapes, with
// lines drawn from the layer's own current position between them, modes set
// for the shapes that follow, a layer nested in a layer, and one shape
// played twice at two origins.
struct Picture {
    std::vector<std::unique_ptr<Shape>> shapes;
    Handle h = kNoHandle;

    Picture(int per_layer, const std::function<void()>& during = {}) {
        const Handle outer_dc = create_recording_dc();
        std::vector<Handle> layers;
        for (int layer = 0; layer < 3; ++layer) {
            const Handle dc = create_recording_dc();
            move_to(dc, 5 + layer * 100, 3);
            for (int i = 0; i < per_layer; ++i) {
                const int x = (i * 37 + layer * 53) % (kWidth - 40), y = (i * 71 + layer * 29) % kHeight - 20;
                const int tall = 20 + (i * 13) % 300;
                shapes.push_back(std::make_unique<Shape>(x, y, tall, rgb(i * 5 % 256, 90 + layer * 60, 200 - i % 150),
                                                         during));
                if (i == per_layer / 2) set_mix_mode(dc, MixXorPen);
                play_metafile(dc, shapes.back()->h);
                if (i % 17 == 0) line_to(dc, (i * 29) % kWidth, (i * 43) % kHeight);
            }
            if (layer == 1) {  // the first layer again, nested, at another origin
                set_viewport_origin(dc, 7, 90);
                play_metafile(dc, layers[0]);
                play_metafile(dc, shapes.front()->h);
                set_viewport_origin(dc, 0, 0);
            }
            line_to(dc, kWidth - 1, kHeight - 1);
            layers.push_back(close_recording(dc));
            play_metafile(outer_dc, layers.back());
        }
        h = close_recording(outer_dc);
        for (Handle layer : layers) delete_metafile(layer);
    }
    ~Picture() { delete_metafile(h); }
    int drawings() const {
        int n = 0;
        for (const auto& s : shapes) n += *s->drawn;
        return n;
    }
    QImage paint(int ox, int oy) const {
        Surface s(kWidth, kHeight);
        set_viewport_origin(s.dc, ox, oy);
        EXPECT_TRUE(play_metafile(s.dc, h));
        return s.image();
    }
};

class WholePicture : public ::testing::Test {
protected:
    void SetUp() override {
        if (platform::worker_threads() < 2) GTEST_SKIP() << "one thread: no bands";
        set_deferred_budget(0);  // nothing kept from before
        set_deferred_budget(int64_t{64} << 20);
    }
    void TearDown() override {
        set_deferred_budget(0);
        set_deferred_budget(budget);
    }
    const int64_t budget = set_deferred_budget(int64_t{64} << 20);
};

// Runs of shapes end within layers, between a layer's lines and its shapes
// and inside the nested layer; each band carries its positions and modes over.
TEST_F(WholePicture, PlayedInRunsAsWhenDrawingsAreKept) {
    const Picture picture(200);
    struct Origin {
        int x, y;
    };
    for (const Origin o : {Origin{0, 0}, Origin{-11, 37}, Origin{5, -123}}) {
        SCOPED_TRACE(std::to_string(o.x) + "," + std::to_string(o.y));
        const QImage kept = picture.paint(o.x, o.y);
        set_deferred_budget(0);
        QImage whole;
        {
            const DrawingsNotKept not_kept;
            whole = picture.paint(o.x, o.y);
        }
        set_deferred_budget(int64_t{64} << 20);
        EXPECT_EQ(whole, kept);
    }
}

// Shapes reaching over several bands, far more of them than the store of a
// whole picture's drawings holds: each is drawn at most twice, once to find
// the shapes it hides and once for its run (the nested layer's and the shape
// played twice besides), what is held at a time is a small part of them all,
// and nothing is held once the paint is over.
TEST_F(WholePicture, EachShapeIsDrawnAtMostTwiceAndGivenUpAsThePaintGoesOn) {
    Most most;
    const Picture picture(400, [&] { most.note(platform::gdi::detail::passing_bytes()); });
    const DrawingsNotKept not_kept;
    picture.paint(0, 0);
    EXPECT_EQ(platform::gdi::detail::passing_bytes(), 0);
    const int shapes = static_cast<int>(picture.shapes.size());
    EXPECT_LE(picture.drawings(), 2 * (shapes + 400 + 1));
    EXPECT_GE(picture.drawings(), shapes);
    const int before = picture.drawings();
    picture.paint(0, 0);
    EXPECT_GE(picture.drawings(), before + shapes) << "the first paint's drawings were kept";
    EXPECT_LE(most.value.load(), int64_t{12} << 20);
}

// A whole paint holds the drawings of the few runs its bands are playing, a
// small part of them all: those of a run go once every band has played it.
TEST_F(WholePicture, HoldsTheDrawingsOfAFewRunsAtATime) {
    Most most;
    const Picture picture(400, [&] { most.note(platform::gdi::detail::passing_bytes()); });
    picture.paint(0, 0);  // drawings kept: all of them at once
    const int64_t all = deferred_bytes();
    set_deferred_budget(0);
    {
        const DrawingsNotKept not_kept;
        picture.paint(0, 0);
    }
    set_deferred_budget(int64_t{64} << 20);
    EXPECT_GT(all, int64_t{24} << 20);
    EXPECT_LE(most.value.load(), int64_t{6} << 20);
}

}  // namespace
