// Printing a bitmap through Qt Print Support. See printing.h.
#include "platform/printing.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRectF>

#include "platform/error.h"
#include "platform/image.h"
#include "platform/screen.h"

namespace platform::printing {

namespace {

PrinterMaker& test_printer() {
    static PrinterMaker make;
    return make;
}

}  // namespace

void print_bitmap_on(QPrinter& printer, Handle bitmap) {
    if (handle_kind(bitmap) != HandleKind::Bitmap) throw Error("print: no bitmap");
    const QImage image = gdi::image_of_bitmap(bitmap);
    if (image.isNull()) throw Error("print: the bitmap cannot be read");
    QPainter painter;
    if (!painter.begin(&printer)) throw Error("print: the printer cannot be started");
    // Device units per screen pixel; pixels are copied as they are when scaled.
    const double scale = static_cast<double>(printer.resolution()) / screen::dots_per_inch();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A PDF printer would otherwise store the pixels as JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    painter.drawImage(QRectF(0, 0, image.width() * scale, image.height() * scale), image);
    if (!painter.end() || printer.printerState() == QPrinter::Error) throw Error("print: the job failed");
}

void print_bitmap(Handle bitmap) {
    std::unique_ptr<QPrinter> printer;
    if (test_printer()) {
        printer = test_printer()();
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    if (!printer) throw Error("print: no default printer");
    print_bitmap_on(*printer, bitmap);
}

void set_printer_for_tests(PrinterMaker make) { test_printer() = std::move(make); }

}  // namespace platform::printing
