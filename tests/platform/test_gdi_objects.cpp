// Handles, selection, stock objects, saved states and every check of bad input.
#include <thread>
#include <vector>

#include "platform/recording.h"
#include "test_gdi_support.h"

namespace {

using namespace gdi_test;

// The count is compared with a baseline taken in this test, not with a fixed number, because stock
// pens count as live too. Were they first made between the baseline and the next reading, the
// difference would be more than one.
TEST(Handles, KindsAndCounts) {
    stock_object(StockBlackPen);  // the stock objects are made at first use
    const int pens = live_handle_count(HandleKind::Pen);
    const Handle pen = create_pen(PenSolid, 1, kRed);
    const Handle brush = create_solid_brush(kRed);
    const Handle dc = create_memory_dc();
    EXPECT_EQ(handle_kind(pen), HandleKind::Pen);
    EXPECT_EQ(handle_kind(brush), HandleKind::Brush);
    EXPECT_EQ(handle_kind(dc), HandleKind::DC);
    EXPECT_EQ(handle_kind(kNoHandle), HandleKind::None);
    EXPECT_EQ(live_handle_count(HandleKind::Pen), pens + 1);
    EXPECT_TRUE(delete_object(pen));
    EXPECT_EQ(handle_kind(pen), HandleKind::None);
    EXPECT_EQ(live_handle_count(HandleKind::Pen), pens);
    EXPECT_FALSE(delete_object(pen));  // twice
    delete_object(brush);
    delete_dc(dc);
    // Handles are never given out again.
    const Handle next = create_pen(PenSolid, 1, kRed);
    // The first pen is gone by now, yet its number must not come back: code that still holds the
    // old handle would otherwise act on an unrelated new pen.
    EXPECT_NE(next, pen);
    delete_object(next);
}

TEST(Handles, StaleAndUnknownHandlesDrawNothing) {
    Surface s(10, 10);
    const Point line[2] = {{0, 5}, {9, 5}};
    const Handle dead_dc = create_memory_dc();
    delete_dc(dead_dc);
    const Handle pen = create_pen(PenSolid, 1, kRed);
    // Five ways to be no DC: one already deleted, two made-up numbers, the null handle, and a live
    // handle of the wrong kind. Each call must answer with the failure value of its return type:
    // false, 0, kInvalidColour, kNoHandle or a null image.
    for (Handle bad : {dead_dc, Handle{12345}, Handle{-7}, kNoHandle, pen}) {
        EXPECT_FALSE(polyline(bad, line, 2));
        EXPECT_FALSE(polygon(bad, line, 2));
        EXPECT_FALSE(rectangle(bad, 0, 0, 5, 5));
        EXPECT_FALSE(ellipse(bad, 0, 0, 5, 5));
        EXPECT_FALSE(line_to(bad, 5, 5));
        EXPECT_FALSE(move_to(bad, 5, 5));
        EXPECT_FALSE(text_out(bad, 0, 0, "a"));
        EXPECT_EQ(set_pixel(bad, 1, 1, 0), kInvalidColour);
        EXPECT_EQ(get_pixel(bad, 1, 1), kInvalidColour);
        EXPECT_EQ(set_mix_mode(bad, MixXorPen), 0);
        EXPECT_EQ(set_text_colour(bad, 0), kInvalidColour);
        EXPECT_EQ(select_object(bad, pen), kNoHandle);
        EXPECT_EQ(save_dc(bad), 0);
        EXPECT_FALSE(restore_dc(bad, -1));
        EXPECT_FALSE(play_metafile(bad, kNoHandle));
        EXPECT_FALSE(bit_blt(bad, 0, 0, 2, 2, s.dc, 0, 0, RopSrcCopy));
        // The same bad handle as the source this time, with a good DC to draw on, so that both
        // ends of a blit are checked.
        EXPECT_FALSE(bit_blt(s.dc, 0, 0, 2, 2, bad, 0, 0, RopSrcCopy));
        EXPECT_FALSE(fill_rect(s.dc, Rect{0, 0, 4, 4}, bad));
        // A live pen may rightly be selected into a good DC, so the dead DC takes its place in
        // that round. Otherwise the call would succeed and leave the pen selected.
        EXPECT_EQ(select_object(s.dc, bad == pen ? dead_dc : bad), kNoHandle);
        EXPECT_FALSE(delete_dc(bad));
        EXPECT_TRUE(image_of_dc(bad).isNull());
    }
    delete_object(pen);
    const Handle dead_pen = create_pen(PenSolid, 1, kRed);
    delete_object(dead_pen);
    EXPECT_EQ(select_object(s.dc, dead_pen), kNoHandle);
    // The good DC was the target of the blits and fills with a bad source or brush, so an unmarked
    // surface shows that they failed before any pixel was set.
    EXPECT_TRUE(s.marked().empty());
}

// Selecting hands back the object that was replaced, and the test relies on this to undo the
// selection. The same pen is refused for deletion while the DC holds it and accepted once the old
// pen is back.
TEST(Handles, SelectedObjectsCannotBeDeleted) {
    Surface s(4, 4);
    const Handle pen = create_pen(PenDot, 1, kRed);
    const Handle old = select_object(s.dc, pen);
    EXPECT_EQ(old, stock_object(StockBlackPen));
    EXPECT_EQ(current_object(s.dc, HandleKind::Pen), pen);
    EXPECT_FALSE(delete_object(pen));
    EXPECT_EQ(select_object(s.dc, old), pen);
    EXPECT_TRUE(delete_object(pen));
    EXPECT_FALSE(delete_object(stock_object(StockWhiteBrush)));
    EXPECT_FALSE(delete_object(s.bitmap));  // still selected
}

TEST(Handles, ABitmapLivesInOneMemoryDcAtATime) {
    Surface s(4, 4);
    const Handle other = create_memory_dc();
    // Refused because the surface's own DC still holds the bitmap. It becomes free for the other
    // DC only after s.previous has replaced it below.
    EXPECT_EQ(select_object(other, s.bitmap), kNoHandle);
    EXPECT_EQ(select_object(s.dc, s.bitmap), s.bitmap);  // again into its own DC
    const Handle replaced = select_object(s.dc, s.previous);
    EXPECT_EQ(replaced, s.bitmap);
    const Handle back = select_object(other, s.bitmap);
    EXPECT_NE(back, kNoHandle);
    // The order matters when undoing the move: the other DC has to let go of s.bitmap first, or
    // selecting it into s.dc again would be refused by the rule tested above.
    select_object(other, back);
    delete_dc(other);
    select_object(s.dc, s.bitmap);
}

TEST(Handles, DefaultsOfANewDc) {
    const Handle dc = create_memory_dc();
    EXPECT_EQ(get_mix_mode(dc), MixCopyPen);
    EXPECT_EQ(get_background_mode(dc), BkOpaque);
    // The setters return the value they replace, so these three calls read the defaults while
    // changing them. The DC is deleted at the end, so the changes reach no other test.
    EXPECT_EQ(set_background_colour(dc, kRed), kWhite);
    EXPECT_EQ(set_text_colour(dc, kRed), kBlack);
    EXPECT_EQ(set_poly_fill_mode(dc, FillWinding), FillAlternate);
    // Starts away from the expected origin, so a getter that returned true without writing
    // anything would be caught.
    Point o{9, 9};
    EXPECT_TRUE(get_viewport_origin(dc, &o));
    EXPECT_EQ(o, (Point{0, 0}));
    EXPECT_EQ(current_object(dc, HandleKind::Pen), stock_object(StockBlackPen));
    EXPECT_EQ(current_object(dc, HandleKind::Brush), stock_object(StockWhiteBrush));
    EXPECT_EQ(current_object(dc, HandleKind::Font), stock_object(StockSystemFont));
    Size size;
    EXPECT_TRUE(surface_size(dc, &size));
    // A new memory DC has a surface of one pixel until a bitmap is selected into it.
    EXPECT_EQ(size, (Size{1, 1}));
    EXPECT_TRUE(delete_dc(dc));
    EXPECT_FALSE(delete_dc(screen_dc()));
    EXPECT_EQ(handle_kind(screen_dc()), HandleKind::DC);
}

// Level 1 holds the defaults and level 2 the XOR state. Restoring -1 goes back to the newest save,
// so MixNot gives way to MixXorPen; restoring the number 1 then brings the defaults back. Each
// restore uses up the save it returns to, which is why a further -1 fails.
TEST(Handles, SaveAndRestoreTheWholeState) {
    Surface s(4, 4);
    const Handle pen = create_pen(PenSolid, 3, kRed);
    const int level = save_dc(s.dc);
    EXPECT_EQ(level, 1);
    select_object(s.dc, pen);
    set_mix_mode(s.dc, MixXorPen);
    set_background_mode(s.dc, BkTransparent);
    set_viewport_origin(s.dc, 4, 5);
    move_to(s.dc, 2, 2);
    EXPECT_EQ(save_dc(s.dc), 2);
    set_mix_mode(s.dc, MixNot);
    EXPECT_TRUE(restore_dc(s.dc, -1));
    EXPECT_EQ(get_mix_mode(s.dc), MixXorPen);
    EXPECT_TRUE(restore_dc(s.dc, level));
    EXPECT_EQ(get_mix_mode(s.dc), MixCopyPen);
    EXPECT_EQ(get_background_mode(s.dc), BkOpaque);
    Point o;
    get_viewport_origin(s.dc, &o);
    EXPECT_EQ(o, (Point{0, 0}));
    EXPECT_EQ(current_object(s.dc, HandleKind::Pen), stock_object(StockBlackPen));
    // Succeeds only if neither the DC nor a leftover saved state still holds the pen.
    EXPECT_TRUE(delete_object(pen));  // no longer selected
    EXPECT_FALSE(restore_dc(s.dc, -1));  // nothing saved any more
    EXPECT_FALSE(restore_dc(s.dc, 3));
}

TEST(Handles, BadValuesAreRejected) {
    EXPECT_EQ(create_pen(9, 1, 0), kNoHandle);
    EXPECT_EQ(create_pen(PenSolid, -1, 0), kNoHandle);
    EXPECT_EQ(create_pen(PenSolid, 1 << 20, 0), kNoHandle);
    EXPECT_EQ(create_hatch_brush(6, 0), kNoHandle);
    EXPECT_EQ(create_hatch_brush(-1, 0), kNoHandle);
    EXPECT_EQ(create_pattern_brush(kNoHandle), kNoHandle);
    EXPECT_EQ(stock_object(-1), kNoHandle);
    EXPECT_EQ(stock_object(99), kNoHandle);
    struct Size2 {
        int32_t w, h;
    };
    // Besides zero and negative sides, 100000 x 10 is refused although it has only 1,000,000
    // pixels. The last two are large in both directions: 32767 x 32767 is 1,073,676,289 pixels,
    // and the product of INT32_MAX with itself does not fit in 32 bits.
    for (Size2 bad : {Size2{0, 5}, Size2{5, 0}, Size2{-3, 5}, Size2{100000, 10}, Size2{32767, 32767},
                      Size2{INT32_MAX, INT32_MAX}}) {
        EXPECT_EQ(create_bitmap(bad.w, bad.h), kNoHandle) << bad.w << " x " << bad.h;
    }
    Surface s(8, 8);
    const Point p[2] = {{0, 0}, {5, 5}};
    EXPECT_FALSE(polyline(s.dc, p, -1));
    EXPECT_FALSE(polyline(s.dc, p, 1));
    // The array holds two points, so the count has to be refused before any point is read; going
    // through it would run far past the end.
    EXPECT_FALSE(polyline(s.dc, p, 1 << 30));
    EXPECT_FALSE(polyline(s.dc, nullptr, 2));
    EXPECT_FALSE(polygon(s.dc, p, -5));
    // A mode setter reports failure as 0, which is no valid mode here. The later get_mix_mode
    // shows that the refused values, one below and one above the range, left the mode as it was.
    EXPECT_EQ(set_mix_mode(s.dc, 0), 0);
    EXPECT_EQ(set_mix_mode(s.dc, 17), 0);
    EXPECT_EQ(set_background_mode(s.dc, 3), 0);
    EXPECT_EQ(set_poly_fill_mode(s.dc, 0), 0);
    EXPECT_EQ(get_mix_mode(s.dc), MixCopyPen);
    EXPECT_FALSE(bit_blt(s.dc, 0, 0, -1, 4, s.dc, 0, 0, RopSrcCopy));
    EXPECT_FALSE(text_extent(s.dc, "a", nullptr));
    // Columns run from 0 to 7, so 8 is the first one outside.
    EXPECT_EQ(get_pixel(s.dc, 8, 0), kInvalidColour);
    EXPECT_EQ(get_pixel(s.dc, -1, 0), kInvalidColour);
    EXPECT_EQ(set_pixel(s.dc, 100, 100, kRed), kInvalidColour);
    EXPECT_TRUE(s.marked().empty());
}

// The blocks of deleted pens, brushes and regions are kept for the next ones:
// an object made from a kept block is only what it was made as, also when the
// blocks were freed on another thread, or by one that has ended since.
TEST(Handles, ObjectsMadeFromKeptBlocksAreNew) {
    struct Case {
        const char* where;
        bool delete_on_worker;  // else the worker makes them and the test thread deletes them
    };
    for (const Case& c : {Case{"worker deletes", true}, Case{"test thread deletes", false}}) {
        // Taken anew in each round, so a round is measured only by what it makes and deletes
        // itself.
        const int pens = live_handle_count(HandleKind::Pen), regions = live_handle_count(HandleKind::Region);
        std::vector<Handle> made;
        // The worker fills the vector by reference without a lock. That holds because the test
        // thread does not touch it until join() has returned.
        std::thread worker([&] {
            for (int i = 0; i < 200; ++i) {
                made.push_back(create_pen(PenSolid, 1, kRed));
                made.push_back(create_rect_region(0, 0, 2, 2));
            }
            if (c.delete_on_worker) {
                for (Handle h : made) EXPECT_TRUE(delete_object(h)) << c.where;
            }
        });
        worker.join();
        if (!c.delete_on_worker) {
            for (Handle h : made) EXPECT_TRUE(delete_object(h)) << c.where;
        }
        EXPECT_EQ(live_handle_count(HandleKind::Pen), pens) << c.where;
        EXPECT_EQ(live_handle_count(HandleKind::Region), regions) << c.where;
        // New objects, likely in the kept blocks, answer as themselves.
        Surface s(12, 4);
        const Handle pen = create_pen(PenSolid, 1, kBlue);
        const Handle region = create_rect_region(5, 0, 9, 4);
        // The deleted regions covered (0,0) to (2,2) and so contained (1,1), while this one starts
        // at x = 5. Data left over from an old block would give true here.
        EXPECT_FALSE(point_in_region(region, 1, 1)) << c.where;
        EXPECT_TRUE(point_in_region(region, 6, 1)) << c.where;
        select_object(s.dc, pen);
        const Point line[2] = {{0, 2}, {11, 2}};
        EXPECT_TRUE(polyline(s.dc, line, 2));
        // The pen has to leave the DC before it can be deleted below.
        select_object(s.dc, stock_object(StockBlackPen));
        // The deleted pens were red, so a red pixel would mean that the new pen kept an old one's
        // colour.
        EXPECT_EQ(s.at(3, 2), kBlue) << c.where;
        EXPECT_TRUE(delete_object(pen));
        EXPECT_TRUE(delete_object(region));
    }
}

TEST(Bitmaps, PixelsAndBlits) {
    Surface src(8, 8, kBlue);
    set_pixel(src.dc, 1, 1, kRed);
    EXPECT_EQ(get_pixel(src.dc, 1, 1), kRed);
    EXPECT_EQ(bitmap_size(src.bitmap), (Size{8, 8}));

    struct Case {
        uint32_t rop;
        Colour ground, at_red, at_blue;
    };
    // Source pixel (1,1) red, the rest blue, onto grounds of white or green.
    const Colour green = rgb(0, 255, 0);
    // The operations work on the bits of each channel: red AND green is black, red OR green is
    // (255,255,0), and red XOR white is (0,255,255). RopDstInvert, RopBlackness and RopWhiteness
    // ignore the source, so both expected colours are equal.
    for (const Case& c : {Case{RopSrcCopy, kWhite, kRed, kBlue}, Case{RopSrcAnd, kWhite, kRed, kBlue},
                          Case{RopSrcAnd, green, kBlack, kBlack}, Case{RopSrcPaint, green, rgb(255, 255, 0), rgb(0, 255, 255)},
                          Case{RopSrcInvert, kWhite, rgb(0, 255, 255), rgb(255, 255, 0)},
                          Case{RopNotSrcCopy, kWhite, rgb(0, 255, 255), rgb(255, 255, 0)},
                          Case{RopDstInvert, kWhite, kBlack, kBlack}, Case{RopBlackness, kWhite, kBlack, kBlack},
                          Case{RopWhiteness, kBlack, kWhite, kWhite}}) {
        Surface dst(8, 8, c.ground);
        // The block lands at (2,2), so the red source pixel (1,1) arrives at (3,3) and the blue
        // (0,0) at (2,2). It covers 2 to 5 both ways, which leaves (6,6) as ground.
        ASSERT_TRUE(bit_blt(dst.dc, 2, 2, 4, 4, src.dc, 0, 0, c.rop));
        EXPECT_EQ(dst.at(3, 3), c.at_red) << std::hex << c.rop;
        EXPECT_EQ(dst.at(2, 2), c.at_blue) << std::hex << c.rop;
        EXPECT_EQ(dst.at(6, 6), c.ground);
    }
}

TEST(Bitmaps, StretchCopiesNearestPixels) {
    Surface src(2, 2, kWhite);
    set_pixel(src.dc, 0, 0, kRed);
    set_pixel(src.dc, 1, 1, kBlue);
    Surface dst(8, 8, kBlack);
    ASSERT_TRUE(stretch_blt(dst.dc, 0, 0, 8, 8, src.dc, 0, 0, 2, 2, RopSrcCopy));
    // Scaling 2 x 2 up to 8 x 8 turns each source pixel into a 4 x 4 block of 16 pixels. The
    // blocks meet between 3 and 4, where the next checks look.
    EXPECT_EQ(dst.count(kRed), 16);
    EXPECT_EQ(dst.count(kBlue), 16);
    EXPECT_EQ(dst.at(3, 3), kRed);
    EXPECT_EQ(dst.at(4, 4), kBlue);
    EXPECT_EQ(dst.at(4, 3), kWhite);
    // Shrinking takes every other pixel, no blending.
    Surface big(8, 8, kWhite);
    // Red goes on columns 0, 2, 4 and 6 of row 0 only. Four red pixels in the result mean that the
    // even columns and the upper of the two rows were taken.
    for (int i = 0; i < 8; i += 2) set_pixel(big.dc, i, 0, kRed);
    Surface small(4, 1, kBlack);
    stretch_blt(small.dc, 0, 0, 4, 1, big.dc, 0, 0, 8, 2, RopSrcCopy);
    EXPECT_EQ(small.count(kRed), 4);
}

TEST(Bitmaps, BlitWithinOneSurfaceReadsTheOldPixels) {
    Surface s(10, 1, kWhite);
    for (int x = 0; x < 5; ++x) set_pixel(s.dc, x, 0, x % 2 ? kRed : kBlue);
    bit_blt(s.dc, 1, 0, 5, 1, s.dc, 0, 0, RopSrcCopy);
    // The source reads blue, red, blue, red, blue and moves right by one, while x = 0 keeps its
    // blue. Copying in place from left to right would read pixels already overwritten and spread
    // blue over all of 0 to 5.
    EXPECT_EQ(s.row(0, kBlue), "##.#.#....");
}

TEST(Bitmaps, ImagesInAndOut) {
    QImage img(3, 2, QImage::Format_ARGB32);
    img.fill(Qt::red);
    const Handle b = bitmap_from_image(img);
    ASSERT_NE(b, kNoHandle);
    EXPECT_EQ(bitmap_size(b), (Size{3, 2}));
    const QImage back = image_of_bitmap(b);
    // The image went in as ARGB32 and comes out as RGB32, so callers cannot count on getting their
    // own format back.
    EXPECT_EQ(back.format(), QImage::Format_RGB32);
    EXPECT_EQ(back.pixel(2, 1), qRgb(255, 0, 0));
    img.fill(Qt::blue);  // the bitmap holds its own pixels
    EXPECT_EQ(image_of_bitmap(b).pixel(0, 0), qRgb(255, 0, 0));
    // A null image gives no bitmap, so there is no handle to delete.
    EXPECT_EQ(bitmap_from_image(QImage()), kNoHandle);
    delete_object(b);
}

}  // namespace
