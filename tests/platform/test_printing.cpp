// Printing a bitmap: on a printer that writes a PDF file, the page turned back
// into an image with pdftoppm shows the bitmap at the page origin at its
// natural size; no printer and no bitmap are errors.
#include <gtest/gtest.h>

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "picture_compare.h"
#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/image.h"
#include "platform/printing.h"
#include "platform/screen.h"

namespace {

using namespace platform;

// A PDF printer at `dpi`: a page of 600 x 840 points (800 x 1120 pixels at 96
// dpi: whole pixels, so the page rendered back has no part-pixel shift) with
// margins of half an inch.
std::unique_ptr<QPrinter> pdf_printer(const std::string& path, int dpi) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(path));
    printer->setResolution(dpi);
    printer->setPageSize(QPageSize(QSizeF(600, 840), QPageSize::Point));
    printer->setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    return printer;
}

// A bitmap of colour blocks, a frame and single pixels.
Handle sample_bitmap(int w, int h) {
    const Handle bitmap = gdi::create_bitmap(w, h);
    const Handle dc = gdi::create_memory_dc();
    const Handle old = gdi::select_object(dc, bitmap);
    const auto fill = [dc](int l, int t, int r, int b, Colour c) { picture_test::fill(dc, l, t, r, b, c); };
    fill(0, 0, w, h, rgb(250, 240, 200));
    fill(0, 0, w, 1, rgb(0, 0, 0));
    fill(0, h - 1, w, h, rgb(0, 0, 0));
    fill(0, 0, 1, h, rgb(0, 0, 0));
    fill(w - 1, 0, w, h, rgb(0, 0, 0));
    fill(10, 10, 60, 40, rgb(255, 0, 0));
    fill(70, 10, 120, 40, rgb(0, 0, 255));
    for (int x = 5; x < w - 5; x += 7) gdi::set_pixel(dc, x, h / 2, rgb(0, 128, 0));
    gdi::select_object(dc, old);
    gdi::delete_dc(dc);
    return bitmap;
}

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        screen::set_dots_per_inch_for_tests(96);
        pdf = dir.filePath(QStringLiteral("page.pdf")).toStdString();
    }
    void TearDown() override {
        printing::set_printer_for_tests(nullptr);
        screen::set_dots_per_inch_for_tests(0);
    }

    QTemporaryDir dir;
    std::string pdf;
};

TEST_F(Printing, ThePageShowsTheBitmapAtItsNaturalSizeAtThePageOrigin) {
    struct Case {
        int printer_dpi, screen_dpi, width, height;
    } const cases[] = {{300, 96, 150, 90}, {600, 96, 150, 90}, {300, 96, 1, 1}, {600, 120, 120, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.printer_dpi << " dpi, screen " << c.screen_dpi);
        screen::set_dots_per_inch_for_tests(c.screen_dpi);
        const Handle bitmap = sample_bitmap(c.width, c.height);
        auto printer = pdf_printer(pdf, c.printer_dpi);
        printing::print_bitmap_on(*printer, bitmap);
        printer.reset();
        // The margin is half an inch.
        picture_test::expect_printed(pdf, gdi::image_of_bitmap(bitmap), c.screen_dpi, c.screen_dpi / 2);
        gdi::delete_object(bitmap);
    }
}

TEST_F(Printing, TheDefaultPrinterIsTheOneTestsChoose) {
    const Handle bitmap = sample_bitmap(40, 30);
    printing::set_printer_for_tests([this] { return pdf_printer(pdf, 300); });
    printing::print_bitmap(bitmap);
    picture_test::expect_printed(pdf, gdi::image_of_bitmap(bitmap), 96, 48);
    gdi::delete_object(bitmap);
}

TEST_F(Printing, NoPrinterOrNoBitmapIsAnError) {
    const Handle bitmap = sample_bitmap(40, 30);
    printing::set_printer_for_tests([] { return std::unique_ptr<QPrinter>(); });
    EXPECT_THROW(printing::print_bitmap(bitmap), Error);
    auto printer = pdf_printer(pdf, 300);
    EXPECT_THROW(printing::print_bitmap_on(*printer, kNoHandle), Error);
    const Handle brush = gdi::create_solid_brush(0);
    EXPECT_THROW(printing::print_bitmap_on(*printer, brush), Error);
    gdi::delete_object(brush);
    gdi::delete_object(bitmap);
}

}  // namespace
