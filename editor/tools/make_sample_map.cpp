// Writes the sample map that ships in data/sample.KVO: a small town map of two
// layers with every object kind, made through the document model.
//   make_sample_map <output.KVO>
#include <QGuiApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "document/Map_Kivo.h"
#include "platform/codepage.h"
#include "platform/numeric.h"
#include "platform/screen.h"
#include "records/records.h"

namespace {

using records::PtInfo;

// Builds a small town map through the document model and saves it to the path given on the command
// line. The helpers fill records that main then adds: ground shapes while layer 1 is current, then
// roads, rail, river and texts after switching to layer 2. The exit code is 2 for wrong usage, 1
// when an exception ends the work and 0 on success.
records::VbArray<PtInfo> Points(std::vector<PtInfo> pts) { return records::VbArray<PtInfo>::of(0, std::move(pts)); }

// r comes in with the defaults of its records::new_ function, and fields not set here keep them.
// It serves polygons as well as shapes given by two opposite corners.
template <class Rec>
Rec Closed(Rec r, const char* name, std::vector<PtInfo> pts, int32_t lineStyle, int32_t lineColor,
           int32_t fillStyle, int32_t fillColor) {
    r.id = r.name = name;
    // The count must be taken before pts is moved into the record on the next line.
    r.count = static_cast<int32_t>(pts.size());
    r.points = Points(std::move(pts));
    r.lineStyle = lineStyle;
    r.lineColor = lineColor;
    r.fillStyle = fillStyle;
    r.fillColor = fillColor;
    return r;
}

template <class Rec>
Rec Open(Rec r, const char* name, std::vector<PtInfo> pts, int32_t lineStyle, int32_t lineColor) {
    r.id = r.name = name;
    r.count = static_cast<int32_t>(pts.size());
    r.points = Points(std::move(pts));
    r.lineStyle = lineStyle;
    r.lineColor = lineColor;
    return r;
}

// A text laid out one point per character: each next x is the previous x plus
// size x 10 (one byte) or 20 (two bytes) over the twips per pixel across.
records::WordInfo Text(const char* name, const std::string& text, PtInfo at, int32_t size, int32_t colour) {
    records::WordInfo w = records::new_word_info();
    w.id = w.name = name;
    w.text = text;
    w.color = colour;
    w.size = size;
    w.fontName = "宋体";
    // Decoding to whole characters first gives one point per character, not per UTF-8 byte.
    const std::u32string chars = platform::codepage::to_u32(text);
    std::vector<PtInfo> pts;
    PtInfo p = at;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (i > 0) {
            // The step depends on the character before. For "公园 Park" at x 790, size 12 and 15
            // twips per pixel, the wide characters advance 16 pixels and the space 8, giving 790,
            // 806, 822 and 830.
            const int w10 = platform::codepage::char_byte_length(chars[i - 1]) == 1 ? 10 : 20;
            // Each step starts from the already rounded x, so fractions are dropped along the way:
            // size 10 from 520 gives 520, 533, 546, 559, where unrounded steps of 13.33 would end
            // at 560.
            p.x = platform::round_half_even(static_cast<double>(p.x) +
                                            static_cast<double>(size) * w10 / platform::screen::twips_per_pixel_x());
        }
        pts.push_back(p);
    }
    w.count = static_cast<int32_t>(pts.size());
    w.points = Points(std::move(pts));
    return w;
}

// Red sits in the lowest byte: Rgb(40, 90, 160) is 0xA05A28. Each part must lie in 0 to 255, as
// nothing is masked and a larger value would spill into the next colour.
constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_map <output.KVO>\n");
        return 2;
    }
    // Qt picks its platform plugin while the application object is built, so this has to come
    // first. It lets the tool run without a display, yet a value already set by the user wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        document::Map_Kivo kivo;
        // Works on a copy of the header and stores it back, so fields not named here keep their
        // values. At 37.8 pixels per centimetre, 30 cm is 1134 pixels.
        records::KivoInfo head = kivo.kivoM();
        head.name = "示例地图";
        head.scale = 5000.0f;
        head.width = 1134.0f;  // 30 cm
        head.height = 756.0f;  // 20 cm
        kivo.kivoM(head);

        // Layer 1: ground, water, blocks.
        auto lake = Closed(records::new_tangle_info(), "P",
                           {{80, 420}, {160, 360}, {290, 380}, {330, 470}, {260, 560}, {120, 540}, {80, 420}},
                           1, Rgb(40, 90, 160), 28, Rgb(150, 200, 235));
        kivo.Add_Tangle(lake);
        auto park = Closed(records::new_tangle_info(), "P",
                           {{700, 470}, {930, 450}, {1010, 600}, {860, 700}, {690, 640}, {700, 470}}, 2,
                           Rgb(30, 120, 40), 9, Rgb(60, 160, 70));
        kivo.Add_Tangle(park);
        const int32_t blockColours[] = {Rgb(230, 200, 170), Rgb(220, 190, 160), Rgb(235, 210, 180)};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) {
                const int32_t x = 430 + col * 60;
                const int32_t y = 90 + row * 70;
                // Blocks of 45 by 52 pixels on a grid of 60 by 70 leave gaps of 15 and 18. The
                // colour index (row + col) % 3 changes by one with each step across or down, so
                // direct neighbours never share a colour.
                auto block = Closed(records::new_angle_info(), "S", {{x, y}, {x + 45, y + 52}}, 1,
                                    Rgb(120, 80, 50), 28, blockColours[(row + col) % 3]);
                kivo.Add_Angle(block);
            }
        }
        auto field = Closed(records::new_angle_info(), "S", {{800, 80}, {1060, 300}}, 1, Rgb(140, 120, 40), 4,
                            Rgb(170, 150, 60));
        kivo.Add_Angle(field);
        auto pond = Closed(records::new_circle_info(), "C", {{760, 520}, {830, 580}}, 1, Rgb(40, 90, 160), 44,
                           Rgb(80, 150, 220));
        kivo.Add_Circle(pond);
        auto plaza = Closed(records::new_circle_info(), "C", {{520, 330}, {600, 410}}, 6, Rgb(150, 60, 60), 0, 0);
        kivo.Add_Circle(plaza);

        // Layer 2: roads, rail, river and names.
        kivo.Add_Layer("道路与注记");
        // Layers are numbered from 1, so this selects the one just added; it has to precede the
        // Add calls below.
        kivo.mNowLayerM(2);
        // The last point, (330, 470), is also a corner of the lake, so the river meets the shore;
        // move both together.
        auto river = Open(records::new_bezier_info(), "B", {{0, 300}, {150, 250}, {250, 420}, {330, 470}}, 7,
                          Rgb(60, 120, 200));
        kivo.Add_Bezier(river);
        // The second point, (400, 640), lies on the vertical street at x = 400, which makes a
        // junction.
        auto road = Open(records::new_line_info(), "L", {{20, 680}, {400, 640}, {680, 430}, {1110, 380}}, 63,
                         Rgb(200, 60, 40));
        kivo.Add_Line(road);
        auto street = Open(records::new_line_info(), "L", {{400, 60}, {400, 700}}, 8, Rgb(110, 110, 110));
        kivo.Add_Line(street);
        auto rail = Open(records::new_line_info(), "L", {{20, 40}, {380, 40}, {700, 40}, {1110, 40}}, 16, 0);
        kivo.Add_Line(rail);
        // Starts at the park's corner (690, 640).
        auto path = Open(records::new_line_info(), "L", {{690, 640}, {600, 720}, {450, 740}}, 3, Rgb(90, 60, 30));
        kivo.Add_Line(path);
        auto t1 = Text("w", "湖", {190, 455}, 14, Rgb(20, 60, 140));
        kivo.Add_Word(t1);
        auto t2 = Text("w", "中心广场", {520, 415}, 10, Rgb(120, 30, 30));
        kivo.Add_Word(t2);
        auto t3 = Text("w", "公园 Park", {790, 620}, 12, Rgb(20, 90, 30));
        kivo.Add_Word(t3);
        auto t4 = Text("w", "1:5000", {1040, 730}, 9, 0);
        kivo.Add_Word(t4);
        kivo.mNowLayerM(1);

        kivo.SaveAsKivo(argv[1]);
        std::printf("%s written\n", argv[1]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sample_map: %s\n", e.what());
        return 1;
    }
}
