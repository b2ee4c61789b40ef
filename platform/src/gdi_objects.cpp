// Pens, brushes, fonts, bitmaps, regions and stock objects.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPolygon>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "gdi_dc.h"
#include "handle_table.h"
#include "platform/image.h"
#include "slab.h"

namespace platform::gdi {

using namespace detail;
using platform::detail::find_as;
using platform::detail::find_raw_as;

namespace {

// The longest face name a font is made for, in bytes.
constexpr size_t kMaxFaceBytes = 256;
// The longest text shaped ahead, in bytes: as long as a text whose width a
// font keeps.
constexpr size_t kMaxShapedText = 32;

// Pens, brushes and regions come and go by the hundred while a patterned line
// is drawn: their blocks are kept for reuse by the thread.
template <class T, class... Args>
std::shared_ptr<T> make_object(Args&&... args) {
    return std::allocate_shared<T>(platform::detail::ThreadCacheAllocator<T>(), std::forward<Args>(args)...);
}

// The data of a stock object, which lives as long as the process, held
// without a count of its owners: every recording state and DC selection
// copies it, and the threads drawing shapes at once would all write the one
// count.
// Made once, when the stock objects are.
template <class T>
std::shared_ptr<const T> immortal(std::shared_ptr<const T> data) {
    static auto* const owners = new std::vector<std::shared_ptr<const T>>;  // never freed
    const T* raw = data.get();
    owners->push_back(std::move(data));
    return std::shared_ptr<const T>(std::shared_ptr<const T>(), raw);
}

template <class T>
Handle register_object(std::shared_ptr<T> obj) {
    const HandleKind kind = obj->kind;
    const bool permanent = obj->stock;  // stock objects live as long as the process
    return platform::detail::add_handle(kind, std::move(obj), permanent);
}

Handle new_pen(int32_t style, int32_t width, Colour colour, bool stock) {
    auto obj = make_object<PenObject>();
    auto data = make_object<PenData>();
    data->style = style;
    data->width = width;
    data->colour = colour & 0xFFFFFF;
    obj->data = stock ? immortal<PenData>(std::move(data)) : std::move(data);
    obj->stock = stock;
    return register_object(std::move(obj));
}

Handle new_brush(BrushKind kind, int32_t hatch, Colour colour, QImage pattern, bool stock) {
    auto obj = make_object<BrushObject>();
    auto data = make_object<BrushData>();
    data->kind = kind;
    data->hatch = hatch;
    data->colour = colour & 0xFFFFFF;
    data->pattern = std::move(pattern);
    obj->data = stock ? immortal<BrushData>(std::move(data)) : std::move(data);
    obj->stock = stock;
    return register_object(std::move(obj));
}

// The faces that stand for the system's Chinese face names, the first one
// installed wins. A map text advances a single-byte character by half its
// size, as the original faces' half-width Latin glyphs did, so a substitute
// must draw every single-byte glyph inside half an em: with wider glyphs the
// next character's opaque cell covers part of the one before ("bD" reads as
// "bI"). Measured at every text size of the editor (5 to 72 points), Noto
// Sans Mono CJK SC keeps its Latin glyphs in half an em but for a pixel of a
// few wide ones at small odd pixel heights (see build_font_data); the Ming and
// Kai faces that Debian ships, and the proportional Noto faces, overhang at the
// common sizes, and WenQuanYi Zen Hei Mono loses thin strokes (underscore,
// bar) below 10 pixels.
constexpr const char* kHalfWidthFaces[] = {"Noto Sans Mono CJK SC"};

const QString& chinese_face() {
    static const QString face = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* f : kHalfWidthFaces)
            if (installed.contains(QString::fromUtf8(f), Qt::CaseInsensitive)) return QString::fromUtf8(f);
        return QString::fromUtf8(kHalfWidthFaces[0]);
    }();
    return face;
}

// The Chinese face names of the system, all drawn by the one substitute.
void install_substitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        const char* const names[] = {
            "宋体", "SimSun",      "新宋体", "NSimSun",  "仿宋", "仿宋_GB2312", "FangSong", "楷体",
            "楷体_GB2312", "KaiTi", "华文宋体", "STSong", "黑体", "SimHei", "微软雅黑", "Microsoft YaHei",
            "隶书", "LiSu",         "幼圆", "YouYuan",    "华文黑体", "STHeiti",
        };
        for (const char* name : names) QFont::insertSubstitutions(QString::fromUtf8(name), {chinese_face()});
    });
}

bool is_cjk_face(const QString& family) {
    const QString f = family.toLower();
    if (f.contains(QStringLiteral("cjk"))) return true;
    for (const char* face : kHalfWidthFaces)
        if (f == QString::fromUtf8(face).toLower()) return true;
    return false;
}

}  // namespace

namespace detail {

namespace {

// The font and its metrics follow from the specification alone, and finding
// the face costs more than anything drawn with it, so fonts are kept by
// specification (a document makes a font for every text it draws).
std::string font_key(const FontSpec& s) {
    std::string k;
    k.reserve(40 + s.face.size());
    for (int32_t v : {s.height, s.width, s.escapement, s.weight, s.charset, int32_t(s.italic), int32_t(s.underline),
                      int32_t(s.strike_out)}) {
        k.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    k += s.face;
    return k;
}

std::shared_ptr<FontData> build_font_data(const FontSpec& spec);

// The thread that makes the fonts' engines. A thread's FreeType faces go when
// the thread ends, and an engine must be released where it was made: this
// thread never ends, runs no event loop (its font cache lets engines go only
// on a timer) and does nothing else, so its engines stay valid for every
// thread for the life of the process. It is left running at exit, idle.
class FontThread {
public:
    FontThread() : thread_([this] { serve(); }) { thread_.detach(); }

    // Runs job on the font thread and returns when it has ended, throwing what
    // it threw. It goes before every job posted (`after_posted` false), or
    // after all of them.
    void run(const std::function<void()>& job, bool after_posted = false) {
        std::exception_ptr error;
        bool done = false;
        std::unique_lock lock(mutex_);
        (after_posted ? later_ : waited_).emplace_back([&] {
            try {
                job();
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard finished(mutex_);
            done = true;
            ended_.notify_all();
        });
        waiting_.notify_one();
        ended_.wait(lock, [&] { return done; });
        if (error) std::rethrow_exception(error);
    }

    // Queues job behind the others and returns at once; what it throws is
    // dropped. A job posted `later` waits for every other one.
    void post(std::function<void()> job, bool later = false) {
        std::lock_guard lock(mutex_);
        (later ? later_ : posted_).emplace_back([job = std::move(job)] {
            try {
                job();
            } catch (...) {
            }
        });
        waiting_.notify_one();
    }

    // Drops the jobs posted and not yet begun, and returns once the one in
    // hand, if any, has ended.
    void drop_posted() {
        std::deque<std::function<void()>> dropped, dropped_later;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(posted_);
            dropped_later.swap(later_);
        }
        run([] {});
    }

private:
    void serve() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                waiting_.wait(lock, [this] { return !waited_.empty() || !posted_.empty() || !later_.empty(); });
                auto& from = !waited_.empty() ? waited_ : !posted_.empty() ? posted_ : later_;
                job = std::move(from.front());
                from.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable waiting_, ended_;
    // A thread waits for each job of waited_; posted_ holds the fonts made
    // ahead, which no one waits for yet, and later_ the texts shaped ahead.
    std::deque<std::function<void()>> waited_, posted_, later_;
    std::thread thread_;
};

FontThread& font_thread() {
    static auto* thread = new FontThread;  // never destroyed: see FontThread
    return *thread;
}

}  // namespace

std::shared_mutex& text_lock() {
    static auto* lock = new std::shared_mutex;  // outlives every font
    return *lock;
}

namespace {

// The fonts made, by specification, and those posted to be made ahead.
struct KeptFonts {
    static constexpr size_t kKeep = 256;
    // Fonts made ahead leave this many places to the fonts asked for, so that
    // making them never empties the list.
    static constexpr size_t kAheadRoom = kKeep - 64;
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const FontData>> made;
    std::unordered_set<std::string> posted;
    // The texts posted to be shaped ahead, by font (at most kAheadTexts a font).
    static constexpr size_t kAheadTexts = 1024;
    std::unordered_map<std::string, std::unordered_set<std::string>> texts;
    size_t count = 0;  // of the fonts ever made
    // The application the fonts made ahead are made for: they are given up
    // before it goes, which takes the font database with it.
    const QCoreApplication* app = nullptr;
};

KeptFonts& kept_fonts() {
    static auto* fonts = new KeptFonts;  // outlives every font
    return *fonts;
}

// Runs on the font thread: the font of spec, made unless it already was.
// The font is kept before the next job can look for it, so a font two threads
// ask for at once is made once: a second engine would stop every text drawn
// meanwhile.
std::shared_ptr<const FontData> make_on_font_thread(const FontSpec& spec, const std::string& key) {
    KeptFonts& kept = kept_fonts();
    {
        std::lock_guard lock(kept.mutex);
        auto it = kept.made.find(key);
        if (it != kept.made.end()) return it->second;
    }
    std::shared_ptr<FontData> made;
    {
        std::lock_guard lock(text_lock());  // the new engine may share a face with ones in use
        made = build_font_data(spec);
        // Fonts alike are drawn by one engine, so they share its lock, and
        // the texts shaped in it at one ascent. The list is the font thread's
        // own; it holds each engine for good anyway, and its shaped texts as
        // long as a font of it is kept.
        struct Engine {
            QRawFont face;
            std::shared_ptr<std::mutex> lock;
            struct Shapes {
                int ascent;
                bool fills_outlines;
                std::weak_ptr<TextShapes> kept;
            };
            std::vector<Shapes> shapes;
        };
        static auto* engines = new std::vector<Engine>;
        auto it = std::find_if(engines->begin(), engines->end(), [&](const Engine& e) { return e.face == made->face; });
        if (it == engines->end()) it = engines->insert(engines->end(), {made->face, std::make_shared<std::mutex>(), {}});
        made->engine_lock = it->lock;
        auto shapes = std::find_if(it->shapes.begin(), it->shapes.end(), [&](const Engine::Shapes& k) {
            return k.ascent == made->ascent && k.fills_outlines == made->fills_outlines;
        });
        if (shapes == it->shapes.end())
            shapes = it->shapes.insert(it->shapes.end(), {made->ascent, made->fills_outlines, {}});
        made->shapes = shapes->kept.lock();
        if (!made->shapes) {
            made->shapes = std::make_shared<TextShapes>();
            shapes->kept = made->shapes;
        }
    }
    std::lock_guard lock(kept.mutex);
    if (kept.made.size() >= KeptFonts::kKeep) {
        kept.made.clear();
        kept.texts.clear();
    }
    ++kept.count;
    return kept.made.emplace(key, std::move(made)).first->second;
}

// Called as the application goes, before its font database does.
void give_up_fonts_ahead() {
    drop_fonts_ahead();
    KeptFonts& kept = kept_fonts();
    std::lock_guard lock(kept.mutex);
    kept.app = nullptr;
}

}  // namespace

void drop_fonts_ahead() {
    font_thread().drop_posted();
    KeptFonts& kept = kept_fonts();
    std::lock_guard lock(kept.mutex);
    kept.posted.clear();
    kept.texts.clear();
}

std::shared_ptr<const FontData> make_font_data(const FontSpec& spec) {
    KeptFonts& kept = kept_fonts();
    const std::string key = font_key(spec);
    {
        std::lock_guard lock(kept.mutex);
        auto it = kept.made.find(key);
        if (it != kept.made.end()) return it->second;
    }
    std::shared_ptr<const FontData> data;
    font_thread().run([&] { data = make_on_font_thread(spec, key); });
    return data;
}

size_t fonts_made() {
    KeptFonts& kept = kept_fonts();
    std::lock_guard lock(kept.mutex);
    return kept.count;
}

void finish_fonts_ahead() {
    font_thread().run([] {}, true);
}

namespace {

std::shared_ptr<FontData> build_font_data(const FontSpec& spec) {
    install_substitutions();
    auto data = std::make_shared<FontData>();
    data->spec = spec;
    QString face = QString::fromUtf8(spec.face.data(), static_cast<qsizetype>(spec.face.size()));
    if (face.isEmpty()) face = QStringLiteral("宋体");
    const QStringList subs = QFont::substitutes(face);
    QFont font(subs.isEmpty() ? face : subs.front());
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setHintingPreference(QFont::PreferFullHinting);
    const int weight = spec.weight <= 0 ? 400 : std::clamp(spec.weight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strike_out);
    const bool cjk = is_cjk_face(font.family());
    // Height: negative = the character (em) height, positive = the cell height,
    // 0 = the default cell of 16 pixels.
    int cell = spec.height > 0 ? spec.height : (spec.height == 0 ? 16 : 0);
    int em = spec.height < 0 ? -static_cast<int>(std::max<int64_t>(spec.height, -32767)) : 0;
    cell = std::min(cell, 32767);
    if (em == 0) {
        if (cjk) {
            em = cell;  // the Chinese faces' cell is one em high
        } else {
            font.setPixelSize(std::max(cell, 1));
            const QFontMetrics m(font);
            const int h = std::max(1, m.ascent() + m.descent());
            em = std::max(1, static_cast<int>(std::lround(double(cell) * cell / h)));
        }
    }
    em = std::max(em, 1);
    font.setPixelSize(em);
    // At a small odd pixel height half an em is a half pixel the layout does
    // not give a single-byte character, and the face's side bearings are too
    // small to absorb it: the glyphs are narrowed to the whole pixels below.
    constexpr int kSideBearingsAbsorb = 23;
    if (cjk && spec.width <= 0 && em % 2 == 1 && em < kSideBearingsAbsorb) font.setStretch(100 * (em - 1) / em);
    if (spec.width > 0) {
        const QFontMetrics m(font);
        const int natural = std::max(1, m.averageCharWidth());
        font.setStretch(std::clamp(spec.width * 100 / natural, 1, 4000));
    }
    const QFontMetrics m(font);
    if (cjk) {
        // As the Chinese system faces: the em box fills the cell, baseline at 7/8.
        data->ascent = static_cast<int>(std::lround(em * 0.88));
        data->descent = em - data->ascent;
    } else {
        data->ascent = m.ascent();
        data->descent = m.descent();
    }
    data->font = font;
    data->face = QRawFont::fromFont(font);
    // Qt's raster engine fills the outlines of glyphs above this many pixels
    // (the limit is Qt's own, its variable included) instead of caching them.
    static const int max_cached = [] {
        const int v = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
        return v ? v : 64;
    }();
    const qreal px = data->face.pixelSize();
    data->fills_outlines = cjk && data->face.isValid() && px * px > qreal(max_cached) * max_cached;
    return data;
}

}  // namespace

}  // namespace detail

void make_font_ahead(const FontSpec& spec, const std::vector<std::string>& texts) {
    if (spec.face.size() > kMaxFaceBytes) return;  // create_font refuses it
    const QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<const QGuiApplication*>(app) || QCoreApplication::closingDown()) return;
    KeptFonts& kept = kept_fonts();
    std::string key = font_key(spec);
    bool post_font = false;
    std::vector<std::string> to_shape;
    {
        std::lock_guard lock(kept.mutex);
        if (!kept.made.contains(key) && !kept.posted.contains(key)) {
            if (kept.made.size() + kept.posted.size() >= KeptFonts::kAheadRoom) return;
            kept.posted.insert(key);
            post_font = true;
        }
        if (!texts.empty()) {
            std::unordered_set<std::string>& posted = kept.texts[key];
            for (const std::string& text : texts) {
                if (posted.size() >= KeptFonts::kAheadTexts) break;
                if (!text.empty() && text.size() <= kMaxShapedText && posted.insert(text).second)
                    to_shape.push_back(text);
            }
        }
        if (kept.app != app) {
            kept.app = app;
            qAddPostRoutine(give_up_fonts_ahead);
        }
    }
    if (post_font) {
        font_thread().post([spec, key] {
            struct Unposted {
                const std::string& key;
                ~Unposted() {
                    KeptFonts& kept = kept_fonts();
                    std::lock_guard lock(kept.mutex);
                    kept.posted.erase(key);
                }
            } unposted{key};
            make_on_font_thread(spec, key);
        });
    }
    if (!to_shape.empty()) {
        // Shaped once every font posted so far is made, in the font the paint
        // will be given, measured as drawing measures them.
        font_thread().post(
            [key = std::move(key), to_shape = std::move(to_shape)] {
                std::shared_ptr<const FontData> font;
                {
                    KeptFonts& kept = kept_fonts();
                    std::lock_guard lock(kept.mutex);
                    auto it = kept.made.find(key);
                    if (it == kept.made.end()) return;
                    font = it->second;
                }
                for (const std::string& text : to_shape) measure_text(*font, text);
            },
            true);
    }
}

// ---- stock objects ---------------------------------------------------------------
Handle stock_object(int32_t which) {
    static const std::vector<Handle> stock = [] {
        std::vector<Handle> s(StockSystemFont + 1, kNoHandle);
        s[StockWhiteBrush] = new_brush(BrushKind::Solid, 0, 0xFFFFFF, {}, true);
        s[StockLightGrayBrush] = new_brush(BrushKind::Solid, 0, 0xC0C0C0, {}, true);
        s[StockGrayBrush] = new_brush(BrushKind::Solid, 0, 0x808080, {}, true);
        s[StockDarkGrayBrush] = new_brush(BrushKind::Solid, 0, 0x404040, {}, true);
        s[StockBlackBrush] = new_brush(BrushKind::Solid, 0, 0x000000, {}, true);
        s[StockNullBrush] = new_brush(BrushKind::Null, 0, 0, {}, true);
        s[StockWhitePen] = new_pen(PenSolid, 1, 0xFFFFFF, true);
        s[StockBlackPen] = new_pen(PenSolid, 1, 0x000000, true);
        s[StockNullPen] = new_pen(PenNull, 1, 0, true);
        FontSpec system;
        system.height = 16;
        system.weight = 700;
        auto font = std::make_shared<FontObject>();
        font->data = immortal<FontData>(make_font_data(system));
        font->stock = true;
        s[StockSystemFont] = register_object(std::move(font));
        return s;
    }();
    if (which < 0 || which >= static_cast<int32_t>(stock.size())) return kNoHandle;
    return stock[which];
}

Handle create_pen(int32_t style, int32_t width, Colour colour) {
    if (style < PenSolid || style > 6 || width < 0 || width > 32767) return kNoHandle;
    if (style == 6) style = PenSolid;  // inside-frame pens draw as solid ones
    return new_pen(style, width, colour, false);
}

Handle create_solid_brush(Colour colour) { return new_brush(BrushKind::Solid, 0, colour, {}, false); }

Handle create_hatch_brush(int32_t hatch, Colour colour) {
    if (hatch < HatchHorizontal || hatch > HatchDiagCross) return kNoHandle;
    return new_brush(BrushKind::Hatch, hatch, colour, {}, false);
}

Handle create_pattern_brush(Handle bitmap) {
    auto* bmp = find_raw_as<BitmapObject>(bitmap, HandleKind::Bitmap);
    if (!bmp || bmp->canvas.width() <= 0 || bmp->canvas.height() <= 0) return kNoHandle;
    QImage tile = bmp->canvas.image().copy();  // a deep copy: the bitmap may change or go
    if (tile.format() != QImage::Format_RGB32) tile = tile.convertToFormat(QImage::Format_RGB32);
    return new_brush(BrushKind::Pattern, 0, 0, std::move(tile), false);
}

Handle create_font(const FontSpec& spec) {
    if (spec.face.size() > kMaxFaceBytes) return kNoHandle;
    auto obj = std::make_shared<FontObject>();
    obj->data = make_font_data(spec);
    return register_object(std::move(obj));
}

Handle create_bitmap(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return kNoHandle;
    if (int64_t{width} * height > kMaxBitmapPixels) return kNoHandle;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return kNoHandle;  // out of memory
    image.fill(0xFF000000u);
    auto obj = std::make_shared<BitmapObject>();
    obj->canvas.reset(std::move(image));
    return register_object(std::move(obj));
}

Size bitmap_size(Handle bitmap) {
    auto* bmp = find_raw_as<BitmapObject>(bitmap, HandleKind::Bitmap);
    if (!bmp) return {};
    return Size{bmp->canvas.width(), bmp->canvas.height()};
}

bool delete_object(Handle object) {
    HandleKind kind = HandleKind::None;
    void* raw = platform::detail::find_raw_any(object, &kind);
    switch (kind) {
    case HandleKind::Pen:
    case HandleKind::Brush:
    case HandleKind::Font:
    case HandleKind::Region: {
        auto* obj = static_cast<GdiObject*>(raw);
        if (!obj || obj->stock || obj->selected > 0) return false;
        return platform::detail::remove_handle(object, kind);
    }
    case HandleKind::Bitmap: {
        auto* bmp = static_cast<BitmapObject*>(raw);
        if (!bmp || bmp->stock || bmp->selected_in != kNoHandle) return false;
        return platform::detail::remove_handle(object, kind);
    }
    default: return false;
    }
}

// ---- regions ---------------------------------------------------------------------
// A region holds its shape (gdi_region.h): building and combining cost no scan
// conversion; fills convert what reaches the surface, tests look at the pixels
// they ask about.
namespace {

RegionObject* find_region(Handle h) { return find_raw_as<RegionObject>(h, HandleKind::Region); }

Handle new_region(RegionRef shape) {
    return register_object(make_object<RegionObject>(std::move(shape)));
}

// Region coordinates: rectangles reach +-2^24; polygons and ellipses are cut
// to +-2^18.
constexpr int64_t kRegionLimit = 1 << 24;

QRect normalised(int64_t l, int64_t t, int64_t r, int64_t b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    l = std::clamp(l, -kRegionLimit, kRegionLimit);
    r = std::clamp(r, -kRegionLimit, kRegionLimit);
    t = std::clamp(t, -kRegionLimit, kRegionLimit);
    b = std::clamp(b, -kRegionLimit, kRegionLimit);
    if (r == l || b == t) return {};
    return QRect(QPoint(static_cast<int>(l), static_cast<int>(t)), QPoint(static_cast<int>(r - 1), static_cast<int>(b - 1)));
}

bool combine_into(Handle dest, Handle a, Handle b, int32_t op) {
    RegionObject* d = find_region(dest);
    RegionObject* ra = find_region(a);
    if (!d || !ra || op < RgnAnd || op > RgnCopy) return false;
    if (op == RgnCopy) {
        d->shape = ra->shape;
        return true;
    }
    RegionObject* rb = find_region(b);
    if (!rb) return false;
    d->shape = combine_shapes(op, ra->shape, rb->shape);
    return true;
}

}  // namespace

Handle create_polygon_region(const Point* points, int32_t count, int32_t fill_mode) {
    if (count < 0 || count > kMaxPoints || (count > 0 && !points)) return kNoHandle;
    if (fill_mode != FillAlternate && fill_mode != FillWinding) return kNoHandle;
    if (count < 3) return new_region(empty_shape());
    static_assert(kShapeRegionLimit <= kWholeLimit);
    // -limit <= x, y <= limit for every point: x + limit below 2 limit + 1,
    // modulo 2^32, two points at a time.
    constexpr auto kLimit = static_cast<uint32_t>(kShapeRegionLimit);
    const PointLanes limit{kLimit, kLimit, kLimit, kLimit};
    if (all_below(points, count, limit, 2 * limit + 1))
        return new_region(polygon_shape(points, static_cast<size_t>(count), fill_mode == FillWinding));
    // A polygon wholly beyond one side of the region space holds nothing of it.
    int64_t lo_x = points[0].x, hi_x = lo_x, lo_y = points[0].y, hi_y = lo_y;
    for (int32_t i = 1; i < count; ++i) {
        lo_x = std::min<int64_t>(lo_x, points[i].x), hi_x = std::max<int64_t>(hi_x, points[i].x);
        lo_y = std::min<int64_t>(lo_y, points[i].y), hi_y = std::max<int64_t>(hi_y, points[i].y);
    }
    if (hi_x < -kShapeRegionLimit || lo_x > kShapeRegionLimit || hi_y < -kShapeRegionLimit || lo_y > kShapeRegionLimit)
        return new_region(empty_shape());
    // Cut the polygon to the region space; the cut keeps every winding number inside it.
    std::vector<QPointF> f;
    f.reserve(count);
    for (int32_t i = 0; i < count; ++i) f.emplace_back(points[i].x, points[i].y);
    const double lim = static_cast<double>(kShapeRegionLimit);
    for (int edge = 0; edge < 4; ++edge) {
        auto coord = [&](const QPointF& q) { return edge < 2 ? q.x() : q.y(); };
        const double e = (edge % 2 == 0) ? -lim : lim;
        auto inside = [&](const QPointF& q) { return (edge % 2 == 0) ? coord(q) >= e : coord(q) <= e; };
        std::vector<QPointF> out;
        out.reserve(f.size() + 2);  // room for a side that crosses the polygon twice
        for (size_t i = 0; i < f.size(); ++i) {
            const QPointF& a = f[i];
            const QPointF& b = f[(i + 1) % f.size()];
            if (inside(a)) out.push_back(a);
            if (inside(a) != inside(b)) {
                const double t = (e - coord(a)) / (coord(b) - coord(a));
                out.push_back(edge < 2 ? QPointF(e, a.y() + t * (b.y() - a.y()))
                                       : QPointF(a.x() + t * (b.x() - a.x()), e));
            }
        }
        f.swap(out);
        if (f.size() < 3) return new_region(empty_shape());  // wholly beyond this side
    }
    return new_region(polygon_shape(f, fill_mode == FillWinding));
}

Handle create_rect_region(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return new_region(rect_shape(normalised(left, top, right, bottom)));
}

Handle create_ellipse_region(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const QRect r = normalised(left, top, right, bottom);
    if (std::max(std::abs(int64_t{r.left()}), std::abs(int64_t{r.right()})) > kShapeRegionLimit ||
        std::max(std::abs(int64_t{r.top()}), std::abs(int64_t{r.bottom()})) > kShapeRegionLimit)
        return kNoHandle;  // an ellipse region that large would hold millions of bands
    if (r.isEmpty()) return new_region(empty_shape());
    return new_region(pixels_shape(QRegion(r, QRegion::Ellipse)));
}

int32_t combine_region(Handle dest, Handle a, Handle b, int32_t op) {
    if (!combine_into(dest, a, b, op)) return RegionError;
    return shape_facts(*find_region(dest)->shape, false).type;
}

bool combine_region_untyped(Handle dest, Handle a, Handle b, int32_t op) { return combine_into(dest, a, b, op); }

bool point_in_region(Handle region, int32_t x, int32_t y) {
    RegionObject* r = find_region(region);
    return r && shape_contains(*r->shape, x, y);
}

bool rect_in_region(Handle region, const Rect& rect) {
    RegionObject* r = find_region(region);
    if (!r) return false;
    const QRect q = normalised(rect.left, rect.top, rect.right, rect.bottom);
    if (q.isEmpty()) return false;
    return shape_meets(*r->shape, PixelBox{q.left(), q.top(), int64_t{q.right()} + 1, int64_t{q.bottom()} + 1});
}

int32_t region_box(Handle region, Rect* box) {
    RegionObject* r = find_region(region);
    if (!r) return RegionError;
    const ShapeFacts f = shape_facts(*r->shape, true);
    if (box) {
        *box = f.type == RegionNull ? Rect{}
                                    : Rect{static_cast<int32_t>(f.box.left), static_cast<int32_t>(f.box.top),
                                           static_cast<int32_t>(f.box.right), static_cast<int32_t>(f.box.bottom)};
    }
    return f.type;
}

int64_t region_area(Handle region) {
    RegionObject* r = find_region(region);
    if (!r) return 0;
    return shape_facts(*r->shape, true).area;
}

// ---- images ----------------------------------------------------------------------
QImage image_of_bitmap(Handle bitmap) {
    auto* bmp = find_raw_as<BitmapObject>(bitmap, HandleKind::Bitmap);
    return bmp ? bmp->canvas.image().copy() : QImage();
}

QImage image_of_dc(Handle dc) {
    DcObject* d = find_dc(dc);
    if (!d) return {};
    const QImage* img = d->shown();
    return img ? img->copy() : QImage();
}

Handle bitmap_from_image(const QImage& image) {
    if (image.isNull() || image.width() > kMaxBitmapSide || image.height() > kMaxBitmapSide) return kNoHandle;
    QImage copy = image.convertToFormat(QImage::Format_RGB32);
    if (copy.isNull()) return kNoHandle;
    if (copy.constBits() == image.constBits()) copy = copy.copy();  // never share pixels with the caller
    auto obj = std::make_shared<BitmapObject>();
    obj->canvas.reset(std::move(copy));
    return register_object(std::move(obj));
}

}  // namespace platform::gdi
