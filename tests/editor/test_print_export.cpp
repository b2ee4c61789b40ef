// Printing and picture export: the whole map as PaintKivo paints it, written
// to every picture type and read back, printed to a PDF file and read back
// with pdftoppm; the replace question, a cancelled dialog, failed writes and
// map sizes that give no bitmap.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QToolButton>
#include <cmath>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/FileOutTo.h"
#include "editor/MainFrmCon.h"
#include "editor/MainFrmCon_print.h"
#include "editor/Picture_control.h"
#include "editor_fixture.h"
#include "picture_compare.h"
#include "platform/gdi.h"
#include "platform/image.h"
#include "platform/picture_file.h"
#include "platform/printing.h"

namespace editor_test {

namespace fs = std::filesystem;
namespace gdi = platform::gdi;

// Both texts are compared whole with the recorded messages, so a changed character in the program
// must be changed here too.
constexpr const char* kPrinterText = "打印机未连接或错误！";
constexpr const char* kReplaceText = "文件已存在,是否替换？";

// Runs the output commands without a user or a real printer. Three hooks stand in for the file
// dialog, the error box and the printer: a test queues file names in paths, runs a command, then
// looks at dialogs, errorBoxes, the files in tempDir and the PDF. Ordinary message boxes and their
// answers are handled by the base fixture through messages, styles and answers.
class Output : public EditorFixture {
protected:
    void SetUp() override {
        // The base goes first, as tempDir is used further down.
        EditorFixture::SetUp();
        editor::MainFrmCon::SetCmDlgAnswerer([this](editor::MainFrmCon::CmDlgKind kind, const std::vector<std::string>& patterns) {
            dialogs.emplace_back(kind, patterns);
            // An empty queue answers with an empty string, which the commands take as Cancel. The
            // request is recorded before that, so cancelled dialogs are counted too.
            if (paths.empty()) return std::string();
            std::string p = paths.front();
            paths.pop_front();
            return p;
        });
        editor::Picture_control::SetErrorBoxForTests([this](const std::string& title, const std::string& text) {
            errorBoxes.push_back(title + "|" + text);
            // The hourglass is gone before the box shows.
            pointerWhileBoxShown = QApplication::overrideCursor() != nullptr;
        });
        // The PDF gets a folder of its own, which Entries() leaves out, so printing never disturbs
        // the count of exported files. The hook reads pdf anew each time a printer is asked for.
        pdf = (tempDir / "print" / "page.pdf").string();
        fs::create_directories(tempDir / "print");
        platform::printing::set_printer_for_tests([this] { return PdfPrinter(pdf); });
    }
    void TearDown() override {
        // The hooks hold a pointer to this fixture and are kept outside it, so they must be taken
        // out before it is destroyed. The base is torn down last, in the reverse of SetUp.
        platform::printing::set_printer_for_tests(nullptr);
        editor::Picture_control::SetErrorBoxForTests(nullptr);
        editor::MainFrmCon::SetCmDlgAnswerer(nullptr);
        EditorFixture::TearDown();
    }

    // A printer writing `path`: 300 dpi, a page of 600 x 840 points (whole
    // pixels at 96 dpi), margins of half an inch (48 pixels).
    static std::unique_ptr<QPrinter> PdfPrinter(const std::string& path) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(path));
        printer->setResolution(300);
        // A point is 1/72 inch, so the page is 800 x 1120 pixels at 96 dpi, and a margin of 36
        // points is 48 pixels. With whole numbers the printed page can be compared pixel by pixel.
        printer->setPageSize(QPageSize(QSizeF(600, 840), QPageSize::Point));
        printer->setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
        return printer;
    }

    // An open 241 x 163 map: a base map, a filled rectangle, a hatched polygon,
    // a circle, a styled polyline and a text, the canvas scrolled and its grid
    // shown (neither may reach the picture).
    void StartMap() {
        // The odd width matters for the file formats: 241 pixels of 3 bytes are 723 bytes, no
        // multiple of 4, so the rows of a 24-bit BMP need padding.
        StartBlank(241, 163, "out");
        document::Map_Kivo& k = MainMode.NowKivo();
        QImage base(50, 30, QImage::Format_RGB32);
        base.fill(QColor(204, 255, 204));
        // A dot in every fifth column of row 15 gives the plain base map some detail, so a shifted
        // or stretched copy would show.
        for (int x = 0; x < 50; x += 5) base.setPixel(x, 15, qRgb(153, 51, 0));
        const std::string bmp = (tempDir / "base.bmp").string();
        base.save(QString::fromStdString(bmp), "BMP");
        k.AddBmap(bmp, 1);
        records::AngleInfo a = Shape(records::new_angle_info(), "S", {{60, 10}, {120, 60}});
        a.fillStyle = 28;
        // Record colours keep red in the low byte: 0x0000FF fills with red and 0xFF0000 draws a
        // blue outline. QImage pixels have it the other way round, which is why a test below
        // expects 0xFF0000 inside this rectangle.
        a.fillColor = 0x0000FF;
        a.lineColor = 0xFF0000;
        k.Add_Angle(a);
        // The polygon is closed by its data: the last point repeats the first.
        records::TangleInfo t = Shape(records::new_tangle_info(), "P", {{130, 20}, {230, 30}, {170, 150}, {130, 20}});
        t.fillStyle = 1;
        t.fillColor = 0x006600;
        k.Add_Tangle(t);
        records::CircleInfo c = Shape(records::new_circle_info(), "C", {{20, 90}, {80, 150}});
        k.Add_Circle(c);
        records::LineInfo l = Shape(records::new_line_info(), "L", {{5, 70}, {100, 120}, {235, 158}});
        l.lineStyle = 5;
        k.Add_Line(l);
        records::WordInfo w = Shape(records::new_word_info(), "w", {{90, 130}, {106, 130}});
        w.text = "地图";
        w.size = 12;
        w.fontName = "宋体";
        k.Add_Word(w);
        MainMode.ScrollX = 37;
        MainMode.ScrollY = 21;
        MainMode.ShowGrid = -1;
        // Painting the canvas with the scroll and grid set puts the editor in the state a user
        // would export from, which the picture has to ignore.
        editor::MainFrmCon::PaintWork(Canvas(), MainMode.ShowGrid);
        // Cleared last, after all the shapes are added, so that a later check for 0 shows that the
        // export itself did not mark the map as changed.
        MainMode.IfChanged = 0;
    }

    // A shape record named `name` with its points.
    template <class Record>
    static Record Shape(Record r, const char* name, std::vector<records::PtInfo> points) {
        r.id = r.name = name;
        // The count is taken before the points are moved into the array; afterwards the vector can
        // no longer be relied on for its size.
        r.count = static_cast<int32_t>(points.size());
        r.points = records::VbArray<records::PtInfo>::of(0, std::move(points));
        return r;
    }

    // The map as PaintKivo paints it with no offset into a white memory DC
    // with a transparent background.
    QImage Reference() {
        // The expected picture comes from the painter itself and not from a stored image, so the
        // tests stay valid when the look of a shape changes; they check the way from PaintKivo to
        // the file or page.
        const records::KivoInfo head = MainMode.NowKivo().kivoM();
        // nearbyint rounds a half to the even neighbour, so 1.5 gives 2 and 0.5 gives 0.
        const int w = static_cast<int>(std::nearbyint(head.width));
        const int h = static_cast<int>(std::nearbyint(head.height));
        const platform::Handle dc = gdi::create_memory_dc();
        const platform::Handle bitmap = gdi::create_bitmap(w, h);
        const platform::Handle old = gdi::select_object(dc, bitmap);
        // The bitmap is made white before painting because PaintKivo covers only part of it, and
        // what it leaves alone must match the white paper of the export.
        gdi::fill_rect(dc, gdi::Rect{0, 0, w, h}, gdi::stock_object(gdi::StockWhiteBrush));
        gdi::set_background_mode(dc, gdi::BkTransparent);
        MainMode.NowKivo().PaintKivo(dc, 0, 0);
        // The image is taken while the bitmap is still selected. Then the old bitmap goes back
        // into the DC before the new one is deleted, since GDI does not delete a selected bitmap.
        QImage image = gdi::image_of_dc(dc);
        gdi::select_object(dc, old);
        gdi::delete_object(bitmap);
        gdi::delete_dc(dc);
        return image;
    }

    std::string Temp(const std::string& name) const { return (tempDir / name).string(); }

    // Counts the files and folders directly in tempDir, without the two the fixture makes itself.
    // Tests use it to show that no extra or half-written file stays behind.
    size_t Entries() const {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(tempDir))
            if (e.path().filename() != "print" && e.path().filename() != "base.bmp") ++n;
        return n;
    }

    // Answers for the coming file dialogs, used up from the front; each dialog takes one.
    std::deque<std::string> paths;
    std::vector<std::pair<editor::MainFrmCon::CmDlgKind, std::vector<std::string>>> dialogs;
    std::vector<std::string> errorBoxes;
    // Holds the state at the latest error box only, as every box overwrites it.
    bool pointerWhileBoxShown = false;
    std::string pdf;
};

// ---- every picture type ----

TEST_F(Output, EveryTypeReadsBackAsTheWholeMapPainted) {
    StartMap();
    const QImage expected = Reference();
    // The map shows more than white, the base map included.
    ASSERT_EQ(expected.pixel(10, 5) & 0xFFFFFFu, 0xCCFFCCu);
    // Probes a pixel of the base map and one inside the red rectangle. Without them, a painter
    // that drew nothing would make every comparison below pass on white pictures.
    ASSERT_EQ(expected.pixel(90, 30) & 0xFFFFFFu, 0xFF0000u);
    // A GIF holds palette colours only, so each expected pixel is replaced by the palette colour
    // the writer picks for it. The GIF can then be compared exactly, like the lossless types.
    QImage gifExpected = expected.copy();
    for (int y = 0; y < gifExpected.height(); ++y)
        for (int x = 0; x < gifExpected.width(); ++x) {
            const QRgb p = gifExpected.pixel(x, y);
            const platform::Colour kept = platform::picture::gif_palette_colour(platform::rgb(qRed(p), qGreen(p), qBlue(p)));
            // A platform colour has red in its low byte, so the channels are unpacked from the low
            // end and put together again in Qt's order.
            gifExpected.setPixel(x, y, qRgb(kept & 0xFF, (kept >> 8) & 0xFF, (kept >> 16) & 0xFF));
        }
    struct Case {
        const char* type;
        const char* reader;
        bool exact;
    } const cases[] = {{".jpg", "jpeg", false}, {".png", "png", true}, {".bmp", "bmp", true},
                       {".tiff", "tiff", true}, {".gif", "gif", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string path = Temp(std::string("map") + c.type);
        EXPECT_TRUE(editor::FileOutTo::PicFileOut(path, c.type));
        // Naming the reader makes Qt decode the file as that format, so a PNG written under the
        // name map.bmp would fail here.
        const QImage back(QString::fromStdString(path), c.reader);
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.size(), QSize(241, 163));
        if (!c.exact) {
            // JPEG loses detail, so only the mean difference per channel is limited; the other
            // types must match in every pixel.
            EXPECT_LT(picture_test::mean_channel_difference(back, expected), 4.0);
        } else {
            EXPECT_EQ(picture_test::differing_pixels(back, std::string(c.type) == ".gif" ? gifExpected : expected), 0);
        }
    }
    EXPECT_EQ(picture_test::bmp_bits_per_pixel(picture_test::read_bytes(Temp("map.bmp"))), 24);
    const auto tags = picture_test::tiff_tags(picture_test::read_bytes(Temp("map.tiff")));
    // TIFF tag 259 is the compression, where 1 means none, and tag 277 is the number of samples
    // per pixel, 3 for RGB.
    EXPECT_EQ(tags.at(259), std::vector<uint32_t>{1});
    EXPECT_EQ(tags.at(277), std::vector<uint32_t>{3});
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errorBoxes.empty());
    // Neither the document nor its state changes.
    EXPECT_EQ(MainMode.IfChanged, 0);
    EXPECT_EQ(MainMode.NowFile, "out");
    EXPECT_EQ(MainMode.ScrollX, 37);
    // One file for each of the five types, so no temporary file was left beside them.
    EXPECT_EQ(Entries(), 5u);
}

TEST_F(Output, ExportAsksForANameAndWritesItAsGiven) {
    StartMap();
    struct Case {
        int kind;
        const char* name;
        const char* reader;
        const char* pattern;
    } const cases[] = {{1, "plain", "jpeg", "*.JPG"}, {2, "plain.bmp", "bmp", "*.BMP"}, {1, "map.JPG", "jpeg", "*.JPG"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paths = {Temp(c.name)};
        dialogs.clear();
        // The kind alone picks the format, 1 for JPEG and 2 for BMP. The name has no say: "plain"
        // becomes a JPEG without any extension.
        editor::MainFrmCon::SavePicAs(c.kind);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].first, editor::MainFrmCon::CmDlgKind::Save);
        EXPECT_EQ(dialogs[0].second.front(), c.pattern);
        const QImage back(QString::fromStdString(Temp(c.name)), c.reader);
        EXPECT_EQ(back.size(), QSize(241, 163));
    }
    EXPECT_FALSE(fs::exists(Temp("plain.jpg")));  // no extension added
    EXPECT_EQ(Entries(), 3u);
    // Another kind asks nothing.
    dialogs.clear();
    editor::MainFrmCon::SavePicAs(3);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(Output, ACancelledDialogPaintsAndWritesNothing) {
    StartMap();
    for (const int kind : {1, 2}) {
        editor::MainFrmCon::SavePicAs(kind);  // the answerer has no path: Cancel
    }
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errorBoxes.empty());
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(Output, AnExistingNameIsReplacedOnlyAfterOk) {
    StartMap();
    const std::string path = Temp("old.jpg");
    WriteFile(path, "old bytes");
    // The answers are the usual message box results: 2 is Cancel, 1 is OK.
    answers = {2};
    paths = {path};
    editor::MainFrmCon::SavePicAs(1);
    EXPECT_EQ(messages, std::vector<std::string>{kReplaceText});
    EXPECT_EQ(styles, std::vector<int32_t>{1});  // OK and Cancel
    // The old bytes must still be there after Cancel, so the file may not be opened for writing
    // before the question is answered.
    EXPECT_EQ(picture_test::read_bytes(path), QByteArray("old bytes"));

    answers = {1};
    paths = {path};
    editor::MainFrmCon::SavePicAs(1);
    // The list is not cleared in this test, so it grows by one question per export: 1, then 2,
    // then 3 for the folder.
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(QImage(QString::fromStdString(path), "jpeg").size(), QSize(241, 163));
    EXPECT_EQ(Entries(), 1u);

    // A folder of that name: asked too, then refused with the error box.
    fs::create_directory(Temp("folder.bmp"));
    answers = {1};
    paths = {Temp("folder.bmp")};
    editor::MainFrmCon::SavePicAs(2);
    EXPECT_EQ(messages.size(), 3u);
    ASSERT_EQ(errorBoxes.size(), 1u);
    // rfind with position 0 matches at the start only, so this asks whether the text begins so and
    // leaves its remaining part open.
    EXPECT_EQ(errorBoxes[0].rfind("错误|在保存图片的过程中发生错误:\r\n\r\n错误号:  75\r\n错误描述:  路径/文件访问错误", 0), 0u)
        << errorBoxes[0];
    EXPECT_TRUE(fs::is_empty(Temp("folder.bmp")));
}

TEST_F(Output, AFailedWriteIsReportedAndLeavesNothing) {
    StartMap();
    WriteFile(Temp("a file"), "x");
    // The two paths fail for different reasons, a folder that does not exist and a plain file used
    // as a folder, yet both must be reported as error 75.
    for (const std::string& path : {Temp("missing/map.bmp"), Temp("a file/map.bmp")}) {
        SCOPED_TRACE(path);
        errorBoxes.clear();
        EXPECT_FALSE(editor::FileOutTo::PicFileOut(path, ".bmp"));
        ASSERT_EQ(errorBoxes.size(), 1u);
        EXPECT_NE(errorBoxes[0].find("错误号:  75"), std::string::npos);
        // A wait cursor left on would hide that the box expects a click; the check after the loop
        // makes sure it does not return later either.
        EXPECT_FALSE(pointerWhileBoxShown);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Entries(), 1u);  // "a file" alone
    EXPECT_EQ(picture_test::read_bytes(Temp("a file")), QByteArray("x"));
}

TEST_F(Output, TypeTextsAreComparedExactly) {
    StartMap();
    // Case, the leading dot and the spelling all count. No near match is mapped to a known type;
    // each gives error 5, and no file is created.
    for (const char* type : {".JPG", ".tif", "jpg", "", ".jpeg", ".Bmp"}) {
        SCOPED_TRACE(type);
        errorBoxes.clear();
        EXPECT_FALSE(editor::FileOutTo::PicFileOut(Temp("t"), type));
        ASSERT_EQ(errorBoxes.size(), 1u);
        EXPECT_EQ(errorBoxes[0].rfind("错误|在保存图片的过程中发生错误:\r\n\r\n错误号:  5\r\n错误描述:  无效的过程调用或参数", 0), 0u)
            << errorBoxes[0];
    }
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(Output, SavePicRefusesWhatItCannotWrite) {
    StartMap();
    editor::Picture_control control;
    // The table below keeps pointers to this picture and to the map, so both have to outlive it.
    const editor::PictureObject empty;
    struct Case {
        const char* what;
        const editor::PictureObject* picture;
        const char* type;
        int32_t quality, depth, compression;
        int32_t number;
    };
    editor::PictureObject map = editor::FileOutTo::MapPicture();
    ASSERT_TRUE(map);
    const Case cases[] = {
        {"a quality above 100", &map, ".jpg", 250, 24, 6, 5},
        {"a negative quality", &map, ".jpg", -1, 24, 6, 5},
        {"a TIFF of 8 bits", &map, ".tiff", 100, 8, 6, 5},
        {"a compressed TIFF", &map, ".tiff", 100, 24, 2, 5},
        {"an empty picture", &empty, ".png", 100, 24, 6, 481},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errorBoxes.clear();
        EXPECT_FALSE(control.Save_Pic(*c.picture, Temp("s"), c.type, c.quality, c.depth, c.compression));
        ASSERT_EQ(errorBoxes.size(), 1u);
        // The line end belongs to the search text: without it, number 5 would also be found in an
        // error such as 53.
        EXPECT_NE(errorBoxes[0].find("错误号:  " + std::to_string(c.number) + "\r\n"), std::string::npos) << errorBoxes[0];
    }
    // The same zeros that a TIFF could not use are ignored for a JPEG, and a quality of 0 is the
    // lowest one allowed.
    EXPECT_TRUE(control.Save_Pic(map, Temp("s"), ".jpg", 0, 0, 0));  // the TIFF parameters serve TIFF only
    // The one file is from the accepted call; the five refused ones wrote nothing under that same
    // name.
    EXPECT_EQ(Entries(), 1u);
    EXPECT_EQ(editor::Picture_control::ErrorText(75, "说明"),
              "在保存图片的过程中发生错误:\r\n\r\n错误号:  75\r\n错误描述:  说明");
}

TEST_F(Output, AMapSizeThatGivesNoBitmapIsToldClearly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float w, h;
        bool ok;
    } const cases[] = {{0, 100, false},  {100, 0, false},      {0.5f, 10, false},    {-20, 10, false},
                       {nan, 10, false}, {1e10f, 10, false},   {40000, 10, false},   {20000, 20000, false},
                       {1.5f, 1, true},  {0.51f, 0.51f, true}};
    StartBlank(10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        // head is a copy, so the changed size has to be handed back to the map before it has any
        // effect.
        records::KivoInfo head = MainMode.NowKivo().kivoM();
        head.width = c.w;
        head.height = c.h;
        MainMode.NowKivo().kivoM(head);
        messages.clear();
        const std::string path = Temp("size.png");
        // Accepted rows write the same names again, so the old picture and PDF are removed first;
        // otherwise the checks could find a file from an earlier row.
        fs::remove(path);
        EXPECT_EQ(editor::FileOutTo::PicFileOut(path, ".png"), c.ok);
        EXPECT_EQ(fs::exists(path), c.ok);
        fs::remove(pdf);
        editor::MainFrmCon::PrintPic();
        EXPECT_EQ(fs::exists(pdf), c.ok);
        if (c.ok) {
            EXPECT_TRUE(messages.empty());
        } else {
            // One clear message each, and no word of a printer.
            EXPECT_EQ(messages, (std::vector<std::string>{editor::FileOutTo::kMapSizeText, editor::FileOutTo::kMapSizeText}));
        }
        EXPECT_TRUE(errorBoxes.empty());
    }
}

// The sample map opened from its file and exported as PNG into the build
// folder (sample_map.png), to be looked at.
TEST_F(Output, TheSampleMapExportsAsItPaints) {
    Start(TERRAVOSS_SAMPLE_MAP);
    ASSERT_EQ(MainMode.IfOpen, -1);
    ASSERT_TRUE(messages.empty());
    // Written outside tempDir, one folder above the test program, so the picture is still there
    // after the run.
    const std::string path = QCoreApplication::applicationDirPath().toStdString() + "/../sample_map.png";
    ASSERT_TRUE(editor::FileOutTo::PicFileOut(path, ".png"));
    const QImage back(QString::fromStdString(path), "png");
    const QImage expected = Reference();
    EXPECT_EQ(picture_test::differing_pixels(back, expected), 0);
    // Two blank pictures would also be equal, so the expected one must contain some ink.
    EXPECT_NE(picture_test::inked_box(expected), QRect());
}

// ---- printing ----

TEST_F(Output, PrintShowsTheWholeMapAtItsNaturalSizeAtThePageOrigin) {
    StartMap();
    editor::MainFrmCon::PrintPic();
    EXPECT_TRUE(messages.empty());
    // One map pixel is 1/96 inch on paper, so the page is read back at 96 dpi, and the map must
    // start 48 pixels in, right at the half-inch margin.
    picture_test::expect_printed(pdf, Reference(), 96, 48);
    // From memory: no picture file is written on the way.
    EXPECT_FALSE(fs::exists("c:/Kivo_temp_pic.bmp"));
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(Output, NoPrinterOrAFailingOneGivesTheMessage) {
    StartMap();
    // An empty pointer stands for a computer without a printer.
    platform::printing::set_printer_for_tests([] { return std::unique_ptr<QPrinter>(); });
    editor::MainFrmCon::PrintPic();
    EXPECT_EQ(messages, std::vector<std::string>{kPrinterText});
    EXPECT_EQ(styles, std::vector<int32_t>{0});  // OK alone
    // This printer exists but cannot begin its job, because the folder for its PDF is missing. The
    // user gets the same message as without a printer.
    platform::printing::set_printer_for_tests([this] { return PdfPrinter(Temp("missing/page.pdf")); });
    editor::MainFrmCon::PrintPic();
    EXPECT_EQ(messages, (std::vector<std::string>{kPrinterText, kPrinterText}));
}

// ---- the commands reached from the main window ----

TEST_F(Output, TheOutputMenuAndThePrintButtonReachTheCommands) {
    StartMap();
    Main().SetDocumentCaption("out");
    paths = {Temp("menu.jpg")};
    // In the output menu, entry 1 prints, 2 exports a JPEG and 3 a BMP.
    Main().MNFILEout[2]->trigger();
    EXPECT_EQ(QImage(QString::fromStdString(Temp("menu.jpg")), "jpeg").size(), QSize(241, 163));
    paths = {Temp("menu.bmp")};
    Main().MNFILEout[3]->trigger();
    EXPECT_EQ(QImage(QString::fromStdString(Temp("menu.bmp")), "bmp").size(), QSize(241, 163));
    Main().MNFILEout[1]->trigger();
    EXPECT_TRUE(fs::exists(pdf));
    // Removed so that the next check can only be met by the toolbar button's own print.
    fs::remove(pdf);
    Main().toolCnd[3]->click();
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_TRUE(messages.empty());
    // Print is a command and not a drawing tool, so its button must not change the current tool.
    EXPECT_EQ(MainMode.NowTool, 0);
}

TEST_F(Output, CommandsRegisteredBeforeTheMainWindowLoadsAreKept) {
    std::vector<std::string> ran;
    for (const char* name : {"PrintPic", "aboutFrm"})
        editor::MainFrmCon::RegisterCommand(name, [&ran, name](int32_t) { ran.push_back(name); });
    // Loading the main window registers the editor's own commands; a name that is already taken
    // must keep its earlier handler.
    Start();
    EXPECT_TRUE(editor::MainFrmCon::RunCommand("PrintPic"));
    EXPECT_TRUE(editor::MainFrmCon::RunCommand("aboutFrm"));
    EXPECT_EQ(ran, (std::vector<std::string>{"PrintPic", "aboutFrm"}));
    // The others are this part's own.
    EXPECT_TRUE(editor::MainFrmCon::HasCommand("SavePicAs"));
    EXPECT_TRUE(editor::MainFrmCon::HasCommand("licenseFrm"));
    // The handlers refer to the local list and the registry outlives this test, so they are taken
    // out before the list goes away.
    for (const char* name : {"PrintPic", "aboutFrm"}) editor::MainFrmCon::RegisterCommand(name, nullptr);
}

}  // namespace editor_test
