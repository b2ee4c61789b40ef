#pragma once
// Realistic maps for the benchmarks and tests, the same for a seed on every
// machine: objects of the six kinds in turn over 10 layers of an 8000 x 6000
// map (or a size given), every
// line style (1-66) and fill style (0-50) equally likely, polylines and curves
// of 3-40 points with steps of up to 150 pixels, rectangles, polygons and
// circles of up to 400 pixels across their centre, texts of 5-72 points
// mixing Chinese and ASCII characters.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "generated_map.h"
#include "records/packing.h"
#include "records/records.h"

namespace bench {

constexpr int32_t kRealisticWidth = 8000;
constexpr int32_t kRealisticHeight = 6000;
constexpr int kRealisticLayers = 10;

// splitmix64: a small generator whose sequence does not depend on the
// standard library (its distributions are not the same everywhere).
class MapRandom {
public:
    explicit MapRandom(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in lo..hi, both included.
    int32_t in(int32_t lo, int32_t hi) {
        return lo + static_cast<int32_t>(next() % static_cast<uint64_t>(int64_t{hi} - lo + 1));
    }
    records::Colour colour() { return static_cast<records::Colour>(next() & 0xFFFFFF); }

private:
    uint64_t state_;
};

namespace realistic {

inline records::VbArray<records::PtInfo> as_points(const std::vector<records::PtInfo>& list) {
    return records::VbArray<records::PtInfo>::of(0, list);
}

// A walk of n points from a random start, steps of up to 150 pixels along
// each axis, kept on the map.
inline std::vector<records::PtInfo> walk(MapRandom& r, int n, int32_t W, int32_t H) {
    std::vector<records::PtInfo> pts;
    records::PtInfo p{r.in(0, W - 1), r.in(0, H - 1)};
    for (int i = 0; i < n; ++i) {
        pts.push_back(p);
        p.x = std::clamp(p.x + r.in(-150, 150), 0, W - 1);
        p.y = std::clamp(p.y + r.in(-150, 150), 0, H - 1);
    }
    return pts;
}

template <class Record>
void style_closed(MapRandom& r, Record& rec) {
    rec.opaque = records::kTrue;
    rec.lineStyle = r.in(1, 66);
    rec.lineColor = r.colour();
    rec.fillStyle = r.in(0, 50);
    rec.fillColor = r.colour();
}

template <class Record>
void style_open(MapRandom& r, Record& rec) {
    rec.opaque = records::kTrue;
    rec.lineStyle = r.in(1, 66);
    rec.lineColor = r.colour();
}

// A closed shape of two defining points in random styles, named.
template <class Record>
Record two_points(MapRandom& r, Record rec, records::PtInfo a, records::PtInfo b, const std::string& name) {
    rec.points = as_points({a, b});
    rec.count = 2;
    style_closed(r, rec);
    rec.id = rec.name = name;
    return rec;
}

inline const char* const kHanzi[] = {"地", "图", "山", "河", "路", "村", "镇", "林", "湖", "桥",
                                     "铁", "站", "县", "市", "江", "岭"};

// Object i of a layer, its kind (i % 6)-th of rectangle, polygon, circle,
// polyline, curve, text; visit is called with the finished record.
template <class Visit>
void object(MapRandom& r, int i, int32_t W, int32_t H, Visit&& visit) {
    const std::string name = std::to_string(i);
    switch (i % 6) {
    case 0: {
        const int32_t x = r.in(0, W - 1), y = r.in(0, H - 1);
        const int32_t w = r.in(2, 400), h = r.in(2, 400);
        visit(two_points(r, records::new_angle_info(), {x, y}, {x + w, y + h}, "S" + name));
        break;
    }
    case 1: {
        auto rec = records::new_tangle_info();
        const int n = r.in(3, 12);
        const int32_t cx = r.in(0, W - 1), cy = r.in(0, H - 1);
        const int32_t radius = r.in(5, 400);
        std::vector<records::PtInfo> pts;
        for (int k = 0; k < n; ++k) pts.push_back({cx + r.in(-radius, radius), cy + r.in(-radius, radius)});
        pts.push_back(pts.front());
        rec.count = static_cast<int32_t>(pts.size());
        rec.points = as_points(pts);
        style_closed(r, rec);
        rec.id = rec.name = "P" + name;
        visit(rec);
        break;
    }
    case 2: {
        const int32_t cx = r.in(0, W - 1), cy = r.in(0, H - 1);
        const int32_t radius = r.in(2, 400);
        visit(two_points(r, records::new_circle_info(), {cx - radius, cy - radius}, {cx + radius, cy + radius},
                         "C" + name));
        break;
    }
    case 3:
    case 4: {
        const std::vector<records::PtInfo> pts = walk(r, r.in(3, 40), W, H);
        const auto finish = [&](auto rec, const char* proposal) {
            rec.count = static_cast<int32_t>(pts.size());
            rec.points = as_points(pts);
            style_open(r, rec);
            rec.id = rec.name = proposal + name;
            visit(rec);
        };
        if (i % 6 == 3)
            finish(records::new_line_info(), "L");
        else
            finish(records::new_bezier_info(), "B");
        break;
    }
    default: {
        auto rec = records::new_word_info();
        rec.size = r.in(5, 72);
        rec.fontName = r.in(0, 1) ? "宋体" : "黑体";
        rec.color = r.colour();
        rec.opaque = r.in(0, 3) ? records::kTrue : 0;
        const int chars = r.in(1, 8);
        const int32_t cell = rec.size * 4 / 3;  // the character height in pixels at 96 dpi
        int32_t x = r.in(0, W - 1);
        const int32_t y = r.in(0, H - 1);
        std::vector<records::PtInfo> pts;
        for (int k = 0; k < chars; ++k) {
            pts.push_back({x, y});
            if (r.in(0, 2) == 0) {
                rec.text += static_cast<char>(r.in(0, 1) ? 'A' + r.in(0, 25) : '0' + r.in(0, 9));
                x += cell / 2;
            } else {
                rec.text += kHanzi[r.in(0, 15)];
                x += cell;
            }
        }
        rec.count = chars;
        rec.points = as_points(pts);
        rec.id = rec.name = "w" + name;
        visit(rec);
        break;
    }
    }
}

inline void layer_block(std::vector<uint8_t>& out, MapRandom& r, int layer, int objects, int32_t W, int32_t H,
                        bool texts) {
    LayerLists lists;
    for (int i = 0; i < objects; ++i)
        object(r, i, W, H, [&](const auto& rec) {
            if (texts || !std::is_same_v<std::remove_cvref_t<decltype(rec)>, records::WordInfo>) lists.add(rec);
        });
    records::LayerInfo info = records::new_layer_info();
    info.name = info.name2 = "layer" + std::to_string(layer + 1);
    lists.count_into(info);
    put(out, info);
    lists.put_shapes(out);
}

}  // namespace realistic

// The bytes of a realistic document file of `objects` objects (spread evenly
// over the layers) made from `seed`, on a map of width x height pixels;
// without `texts`, the texts are left out (their pixels depend on the fonts).
inline std::vector<uint8_t> realistic_map_file(int objects, uint64_t seed, int32_t width = kRealisticWidth,
                                               int32_t height = kRealisticHeight, bool texts = true) {
    MapRandom r(seed);
    std::vector<uint8_t> file;
    put(file, kivo_header(kRealisticLayers, static_cast<float>(width), static_cast<float>(height)));
    put(file, records::no_bmap_info());
    for (int l = 0; l < kRealisticLayers; ++l)
        realistic::layer_block(file, r, l, objects / kRealisticLayers + (l < objects % kRealisticLayers ? 1 : 0),
                                width, height, texts);
    return file;
}

inline void write_realistic_map(const std::string& path, int objects, uint64_t seed,
                                int32_t width = kRealisticWidth, int32_t height = kRealisticHeight,
                                bool texts = true) {
    const std::vector<uint8_t> file = realistic_map_file(objects, seed, width, height, texts);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

}  // namespace bench
