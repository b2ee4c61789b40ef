// The canvas repaint with the picture the canvas keeps under the pending
// outline: after any edit between two paints, the repaint shows exactly what
// a repaint with nothing kept shows, and the kept picture is used only when
// nothing under the outline changed.
#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/MainFrmCon.h"
#include "editor/WorkFrmCon.h"
#include "editor_fixture.h"
#include "platform/gdi.h"

namespace editor_test {
namespace {

using Pts = std::vector<records::PtInfo>;

template <class Info>
Info Placed(Info info, const std::string& name, const Pts& pts) {
    info.id = info.name = name;
    info.count = static_cast<int32_t>(pts.size());
    info.points = records::VbArray<records::PtInfo>::of(0, pts);
    return info;
}

class KeptCanvas : public EditorFixture {
public:  // the edits of the table reach the fixture through a reference
    using EditorFixture::Canvas;

    // A 300 x 200 map: a centred base map, a filled rectangle, a polyline
    // and a circle on layer 1, the canvas scrolled.
    void StartMap() {
        StartBlank(300, 200, "kept");
        document::Map_Kivo& k = MainMode.NowKivo();
        k.AddBmap(Picture("base.bmp", 60, 40, QColor(204, 255, 204)), records::BmapCentre);
        Fill(k);
        MainMode.ScrollX = 7;
        MainMode.ScrollY = 5;
    }

    static void Fill(document::Map_Kivo& k) {
        records::AngleInfo a = Placed(records::new_angle_info(), "S", {{40, 30}, {120, 90}});
        a.fillStyle = 1;
        a.fillColor = 0x0000FF;
        k.Add_Angle(a);
        records::LineInfo l = Placed(records::new_line_info(), "L", {{10, 150}, {90, 110}, {200, 170}});
        l.lineStyle = 6;
        k.Add_Line(l);
        records::CircleInfo c = Placed(records::new_circle_info(), "C", {{200, 40}, {240, 80}});
        k.Add_Circle(c);
    }

    std::string Picture(const std::string& name, int w, int h, QColor colour) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        for (int x = 0; x < w; x += 4) img.setPixel(x, h / 2, qRgb(153, 51, 0));
        const std::string path = (tempDir / name).string();
        img.save(QString::fromStdString(path), "BMP");
        return path;
    }

    // A selection outline pending for the next paint, as a drag records it.
    static void Outline() {
        MainMode.NowKivo().DrawerEadge(records::ObjAngle, Pts{{50, 60}, {150, 130}}, 2, 0, std::string(), 0);
    }

    QImage Paint() {
        editor::MainFrmCon::PaintWork(Canvas(), MainMode.ShowGrid);
        return Canvas().shown_image();
    }
};

TEST_F(KeptCanvas, RepaintAfterAnEditEqualsARepaintWithNothingKept) {
    struct Case {
        const char* what;
        std::function<void(KeptCanvas&)> edit;
        bool outline;       // an outline pending for the repaint
        bool keeps;         // the kept picture stands for what lies under the outline
        bool changes = true;  // (when it does not) the edit changes what lies there
    };
    const Case cases[] = {
        {"outline only", [](KeptCanvas&) {}, true, true},
        {"nothing changed, no outline", [](KeptCanvas&) {}, false, true},
        {"object moved",
         [](KeptCanvas&) {
             records::AngleInfo a = Placed(records::new_angle_info(), "S", {{60, 40}, {140, 100}});
             a.fillStyle = 1;
             a.fillColor = 0x0000FF;
             MainMode.NowKivo().Mody_Angle(1, a, 0);
         },
         true, false},
        {"object added",
         [](KeptCanvas&) {
             records::TangleInfo t = Placed(records::new_tangle_info(), "P", {{150, 100}, {250, 120}, {180, 190}, {150, 100}});
             t.fillStyle = 1;
             t.fillColor = 0x006600;
             MainMode.NowKivo().Add_Tangle(t);
         },
         true, false},
        {"object deleted", [](KeptCanvas&) { MainMode.NowKivo().Del_Line(1, 0); }, false, false},
        {"layer hidden",
         [](KeptCanvas&) {
             records::LayerInfo layer = MainMode.NowKivo().layerM();
             layer.visible = 0;
             MainMode.NowKivo().layerM(layer);
         },
         true, false},
        {"base map replaced",
         [](KeptCanvas& t) { MainMode.NowKivo().AddBmap(t.Picture("other.bmp", 90, 30, QColor(255, 204, 153)), records::BmapCentre); },
         true, false},
        {"base map cleared", [](KeptCanvas&) { MainMode.NowKivo().DelBmap(); }, true, false},
        {"base map hidden", [](KeptCanvas&) { MainMode.NowKivo().BaseMapVisible(0); }, false, false},
        {"base map mode", [](KeptCanvas&) {
             records::BmapInfo b = MainMode.NowKivo().bmapM();
             b.mode = records::BmapTopLeft;
             MainMode.NowKivo().bmapM(b);
         }, true, false},
        {"map size (moves the centred base map)",
         [](KeptCanvas&) {
             records::KivoInfo head = MainMode.NowKivo().kivoM();
             head.width = 340;
             MainMode.NowKivo().kivoM(head);
         },
         true, false},
        {"scrolled across", [](KeptCanvas&) { MainMode.ScrollX += 10; }, true, false},
        {"scrolled down", [](KeptCanvas&) { MainMode.ScrollY -= 3; }, false, false},
        {"canvas resized", [](KeptCanvas& t) { t.Canvas().resize(t.Canvas().width() + 13, t.Canvas().height()); }, true, false},
        {"grid shown", [](KeptCanvas&) { MainMode.ShowGrid = records::kTrue; }, true, false},
        {"new document",
         [](KeptCanvas&) {
             auto other = std::make_unique<document::Map_Kivo>();
             records::KivoInfo head = other->kivoM();
             head.width = 300;
             head.height = 200;
             other->kivoM(head);
             records::CircleInfo c = Placed(records::new_circle_info(), "C", {{100, 100}, {160, 160}});
             other->Add_Circle(c);
             MainMode.AdoptKivo(std::move(other));
         },
         true, false},
        {"document released", [](KeptCanvas&) { MainMode.ReleaseKivo(); }, false, false},
        {"drawing state of the canvas changed",
         [](KeptCanvas& t) { platform::gdi::set_text_colour(t.Canvas().hdc(), platform::rgb(0, 128, 0)); }, true, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartMap();
        Outline();
        Paint();  // keeps the picture
        // What lies under the outline before the edit (kept again).
        Canvas().drop_kept();
        const QImage firstBare = Paint();
        c.edit(*this);
        EXPECT_EQ(Canvas().show_kept(editor::MainFrmCon::UnderOutlineKey(MainMode.ShowGrid)), c.keeps);
        if (c.outline) Outline();
        const QImage kept = Paint();
        Canvas().drop_kept();
        if (c.outline) Outline();
        const QImage fresh = Paint();
        ASSERT_EQ(kept.size(), fresh.size());
        EXPECT_TRUE(kept == fresh);
        if (!c.keeps && c.changes) {
            EXPECT_FALSE(fresh == firstBare) << "the edit must change the picture to show a stale one";
        }
        if (c.outline) {
            Canvas().drop_kept();
            EXPECT_FALSE(fresh == Paint()) << "the outline must show";
        }
        TearDown();
        SetUp();
    }
}

// A drag: every mouse move shows the outline at its new place over the kept
// picture, exactly as a full repaint draws it.
TEST_F(KeptCanvas, DragMovesEqualFullRepaints) {
    StartMap();
    MainMode.ShowGrid = records::kTrue;
    Paint();
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        const Pts at{{50 + 9 * step, 60 + 4 * step}, {150 + 9 * step, 130 + 4 * step}};
        EXPECT_TRUE(Canvas().show_kept(editor::MainFrmCon::UnderOutlineKey(MainMode.ShowGrid)));
        MainMode.NowKivo().DrawerEadge(records::ObjAngle, at, 2, 0, std::string(), 0);
        const QImage kept = Paint();
        Canvas().drop_kept();
        MainMode.NowKivo().DrawerEadge(records::ObjAngle, at, 2, 0, std::string(), 0);
        EXPECT_TRUE(kept == Paint());
    }
}

}  // namespace
}  // namespace editor_test
