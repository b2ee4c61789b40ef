// Feeds arbitrary bytes to the document reader as a document file. A damaged
// file must be refused with platform::Error, never crash. Whatever it reads
// must save, and what it saved must read back. The first save may still hold
// group numbers that counted deleted groups (the reader relinks them by
// name), so it is the second save that a third must repeat byte for byte.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/Map_Kivo.h"
#include "gdi_internal.h"
#include "platform/error.h"
#include "platform/events.h"
#include "platform/gdi.h"

namespace {

// The files of one run live in the platform root, which the caller removes.
struct Setting {
    std::string folder = qEnvironmentVariable("TERRAVOSS_ROOT").toStdString();
    std::string input = folder + "/input.KVO";
    std::string first = folder + "/first.KVO";
    std::string second = folder + "/second.KVO";
};

Setting* setting = nullptr;

std::vector<uint8_t> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small surface to paint the document on, at a scroll offset.
void paint(document::Map_Kivo& doc) {
    namespace gdi = platform::gdi;
    const platform::Handle dc = gdi::create_memory_dc();
    const platform::Handle bitmap = gdi::create_bitmap(64, 48);
    const platform::Handle old = gdi::select_object(dc, bitmap);
    doc.PaintKivo(dc, 3, 5);
    gdi::select_object(dc, old);
    gdi::delete_object(bitmap);
    gdi::delete_dc(dc);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kvo_reader_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    // libFuzzer may end the process without running static destructors, so a
    // root given by the caller (scripts/fuzz.sh removes its own) is preferred
    // to a temporary folder of ours.
    if (qEnvironmentVariableIsEmpty("TERRAVOSS_ROOT")) {
        static QTemporaryDir root;
        qputenv("TERRAVOSS_ROOT", root.path().toLocal8Bit());
    }
    platform::events::set_service(platform::events::instant_service());
    static Setting s;
    setting = &s;
    return 0;
}

// The fonts and texts a document makes ahead are made on a thread of their
// own, which may still be at work when the input is done. What it has not
// begun is dropped at the end of each input, and the input waits for the one
// in hand: a fault there is then the input's own, and the process never ends
// while that thread uses Qt (the application here is a static, and at exit the
// statics Qt made after it are destroyed first).
struct FontsAheadDropped {
    ~FontsAheadDropped() { platform::gdi::detail::drop_fonts_ahead(); }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FontsAheadDropped dropped;
    {
        std::ofstream out(setting->input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        document::Map_Kivo doc;
        try {
            if (doc.OpenKivo(setting->input, nullptr) != 1) return 0;
        } catch (const platform::Error&) {
            return 0;  // refused: the document stays as it was
        }
        paint(doc);
        try {
            doc.SaveAsKivo(setting->first);
        } catch (const platform::Error&) {
            return 0;  // e.g. a name the file format cannot hold again
        }
    }
    // What was saved reads back; from then on a save repeats itself.
    std::vector<uint8_t> twice;
    {
        document::Map_Kivo again;
        if (again.OpenKivo(setting->first, nullptr) != 1) {
            std::fprintf(stderr, "a saved document did not open again\n");
            std::abort();
        }
        again.SaveAsKivo(setting->second);
        twice = read_all(setting->second);
    }
    document::Map_Kivo third;
    if (third.OpenKivo(setting->second, nullptr) != 1) {
        std::fprintf(stderr, "a saved document did not open again\n");
        std::abort();
    }
    third.SaveAsKivo(setting->first);
    if (read_all(setting->first) != twice) {
        std::fprintf(stderr, "a saved document saved again to other bytes\n");
        std::abort();
    }
    return 0;
}
