// The about box (its labels, the link colours under the pointer, the web and
// mail links and what they may open) and the agreement viewer (the text read
// from license.txt, read-only); a recording script stands in for the desktop's
// opener.
#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/MainFrmCon.h"
#include "editor/aboutFrm.h"
#include "editor/licenseFrm.h"
#include "editor_fixture.h"

namespace editor_test {

namespace fs = std::filesystem;
using editor::aboutFrm;

// Colours here keep red in the low byte, the reverse of the QRgb values read from images.
constexpr platform::Colour kRed = 0x0000FF;
constexpr platform::Colour kBlue = 0xFF0000;

// Link tests write website.txt, act on a form or menu, then ask Opened what the script received.
// The environment variable makes the program start that script, so no browser or mail program
// runs.
class HelpForms : public EditorFixture {
protected:
    // The base SetUp comes first because it sets dataFolder and the message recorder that these
    // tests use.
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_TRUE(scriptDir.isValid());
        script = scriptDir.path().toStdString() + "/opener.sh";
        // Each argument is written with a NUL after it, so separate arguments can be told apart.
        // The rename at the end makes the .out file appear complete, never half written. The
        // stream is a temporary, closed at the end of this statement, before the script can be
        // run.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\0' \"$@\" >> \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n";
        ::chmod(script.c_str(), 0755);
        // An optional keeps a variable that was unset apart from one set to an empty text, so
        // TearDown can restore either.
        if (const char* o = std::getenv("TERRAVOSS_OPENER")) oldOpener = o;
        setenv("TERRAVOSS_OPENER", script.c_str(), 1);
    }
    void TearDown() override {
        // The data folder is the process's own: leave it as the other tests expect it.
        fs::remove_all(dataFolder + "/website.txt");
        // remove_all accepts a missing path and also a folder, which one test puts here in place
        // of the file.
        fs::remove_all(dataFolder + "/license.txt");
        if (oldOpener) setenv("TERRAVOSS_OPENER", oldOpener->c_str(), 1);
        else unsetenv("TERRAVOSS_OPENER");
        EditorFixture::TearDown();
    }

    void WriteSite(const std::string& bytes) { WriteFile(dataFolder + "/website.txt", bytes); }

    // What the opener was handed, once it has run; nullopt when it has not
    // run within a few seconds (or, with `expectRun` false, within 300 ms).
    std::optional<std::string> Opened(bool expectRun = true) {
        // The script runs as its own process and may finish after the click has returned, so the
        // result is polled for every 10 ms.
        const std::string out = script + ".out";
        for (int i = 0; i < (expectRun ? 500 : 30) && !fs::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!fs::exists(out)) return std::nullopt;
        std::ifstream in(out, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        // Removed once read, so the next call waits for a new run and cannot return this one
        // again.
        fs::remove(out);
        std::string all = ss.str();
        // Just the last NUL goes. One argument comes back plain, while two would keep the NUL
        // between them and fail a comparison with a single address.
        if (!all.empty() && all.back() == '\0') all.pop_back();
        return all;
    }

    // The event goes straight to the widget, so neither a real pointer nor a shown window is
    // needed.
    static void MoveOver(QWidget* w) {
        QMouseEvent e(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // A release with no press before it, which is enough because the links act on the release.
    static void ReleaseOver(QWidget* w, Qt::MouseButton b) {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), b, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    QTemporaryDir scriptDir;
    std::string script;
    std::optional<std::string> oldOpener;
};

TEST(WebAddress, OnlyHttpAndHttpsAddressesMayBeOpened) {
    // The scheme may be in either case but must match whole, so httpx fails, and something must
    // follow the slashes. A space or line end anywhere refuses the address, even at the start or
    // the end.
    struct Case {
        const char* address;
        bool ok;
    } const cases[] = {
        {"https://terravoss.example.org/", true}, {"http://a.example", true},    {"HTTPS://A.EXAMPLE/x?y=1", true},
        {"http://", false},                       {"https://", false},           {"", false},
        {"file:///etc/passwd", false},            {"javascript:alert(1)", false}, {"mailto:a@b.example", false},
        {"/usr/bin/xterm", false},                {"-e", false},                 {"www.example.org", false},
        {" https://a.example", false},            {"https://a.example/b c", false}, {"https://a.example/\n", false},
        {"ftp://a.example", false},               {"httpx://a.example", false},
    };
    for (const Case& c : cases) EXPECT_EQ(editor::IsWebAddress(c.address), c.ok) << c.address;
}

// ---- the about box ----

TEST_F(HelpForms, TheAboutBoxShowsItsLabelsAndTheWebAddress) {
    // The quotes and the line end belong to the file's format; label 7 must show the address
    // without them.
    WriteSite("\"https://terravoss.example.org/\"\r\n");
    aboutFrm box;
    // The box is not shown here, so the load step that fills the labels and reads website.txt is
    // called directly.
    box.Form_Load();
    EXPECT_EQ(box.windowTitle().toStdString(), "关于 Terravoss");
    const std::vector<std::pair<int, std::string>> texts = {
        {0, "Terravoss"},
        {1, "专业地图绘制软件"},
        {2, aboutFrm::kMaker},
        {3, "版本号  3.1.2"},
        {4, "网站："},
        {5, "客服邮箱："},
        {7, "https://terravoss.example.org/"},
        {8, aboutFrm::kMail},
        {10, std::string("邮编：") + aboutFrm::kPostcode},
        {11, std::string("公司地址：") + aboutFrm::kAddress},
    };
    for (const auto& [i, text] : texts) {
        // A fatal check, since the next line would dereference a null label.
        ASSERT_NE(box.Lb[static_cast<size_t>(i)], nullptr) << i;
        EXPECT_EQ(box.Lb[static_cast<size_t>(i)]->text().toStdString(), text) << i;
    }
    // The label numbers have gaps at 6 and 9, so code that walks through Lb must expect null
    // entries.
    EXPECT_EQ(box.Lb[6], nullptr);
    EXPECT_EQ(box.Lb[9], nullptr);
    EXPECT_TRUE(box.Lb[7]->font().underline());
    EXPECT_TRUE(box.Lb[8]->font().underline());
    EXPECT_FALSE(box.Lb[4]->font().underline());
    EXPECT_EQ(box.LabelColour(7), kRed);
    EXPECT_EQ(box.LabelColour(8), kRed);
    EXPECT_EQ(box.Cd->text().toStdString(), "确     定");
    ASSERT_FALSE(box.Picture1->pixmap().isNull());
    EXPECT_EQ(box.Picture1->pixmap().size(), QSize(113, 302));
    // At 15 twips per pixel, 6555 / 15 = 437 and 5880 / 15 = 392; the size depends on the 96 dots
    // per inch set in SetUp.
    EXPECT_EQ(box.size(), QSize(437, 392));  // 6555 x 5880 twips
    EXPECT_TRUE(messages.empty());
}

TEST_F(HelpForms, TheWebLinkShowsTheFirstItemOfWebsiteTxt) {
    // The first item ends at the comma and loses its quotes. An empty file is treated like a
    // missing one: an empty label and the message.
    struct Case {
        const char* file;  // nullptr: no file
        const char* shown;
        bool message;
    } const cases[] = {
        {"http://a.example/x, our site\r\n", "http://a.example/x", false},
        {"\"https://b.example/\",comment", "https://b.example/", false},
        {nullptr, "", true},
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(missing)");
        fs::remove(dataFolder + "/website.txt");
        if (c.file) WriteSite(c.file);
        // The fixture collects messages over the whole test, so each case starts from an empty
        // list.
        messages.clear();
        aboutFrm box;
        box.Form_Load();
        EXPECT_EQ(box.Lb[7]->text().toStdString(), c.shown);
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{"文件website.txt丢失。"} : std::vector<std::string>{});
    }
}

TEST_F(HelpForms, ThePointerOverALabelColoursTheLinks) {
    WriteSite("https://terravoss.example.org/");
    aboutFrm box;
    box.Form_Load();
    // The steps run on one box, so order matters. A link turns blue under the pointer and the
    // other turns red; a plain label turns both red; the background changes nothing, so after
    // label 7 the web link stays blue there.
    struct Step {
        int label;  // -1: the window's background
        platform::Colour web, mail;
    } const steps[] = {
        {0, kRed, kRed},  {7, kBlue, kRed}, {-1, kBlue, kRed}, {8, kRed, kBlue},
        {-1, kRed, kBlue}, {3, kRed, kRed}, {8, kRed, kBlue},  {7, kBlue, kRed},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        // The cast gives both branches one pointer type, which the conditional operator needs.
        MoveOver(s.label < 0 ? static_cast<QWidget*>(&box) : box.Lb[static_cast<size_t>(s.label)]);
        EXPECT_EQ(box.LabelColour(7), s.web);
        EXPECT_EQ(box.LabelColour(8), s.mail);
    }
}

TEST_F(HelpForms, ReleasingAButtonOverALinkOpensIt) {
    WriteSite("https://terravoss.example.org/");
    aboutFrm box;
    box.Form_Load();
    for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(b);
        // Moving over the link first makes it blue, so the red found after the release is a change
        // the release made.
        MoveOver(box.Lb[7]);
        ReleaseOver(box.Lb[7], b);
        EXPECT_EQ(Opened(), std::optional<std::string>("https://terravoss.example.org/"));
        EXPECT_EQ(box.LabelColour(7), kRed);
    }
    MoveOver(box.Lb[8]);
    ReleaseOver(box.Lb[8], Qt::LeftButton);
    // The mail link opens although IsWebAddress refuses mailto addresses, so that check must not
    // be applied to it.
    EXPECT_EQ(Opened(), std::optional<std::string>(std::string("mailto:") + aboutFrm::kMail));
    EXPECT_EQ(box.LabelColour(8), kRed);
    ReleaseOver(box.Lb[0], Qt::LeftButton);
    ReleaseOver(box.Lb[4], Qt::LeftButton);
    // One short wait covers both releases, as either of them would have produced the file.
    EXPECT_EQ(Opened(false), std::nullopt);
    EXPECT_TRUE(messages.empty());
}

TEST_F(HelpForms, TheWebLinkReadsTheAddressAgainAndOpensOnlyWebAddresses) {
    // This address is loaded into the label but expected in no case below: the release must use
    // what the file holds by then.
    WriteSite("https://first.example/");
    aboutFrm box;
    box.Form_Load();
    // A refused address opens nothing and gives no message; the message is kept for the missing
    // file.
    struct Case {
        const char* file;
        std::optional<std::string> opened;
        bool message;
    } const cases[] = {
        {"https://second.example/", "https://second.example/", false},
        {"file:///etc/passwd", std::nullopt, false},
        {"/usr/bin/xterm", std::nullopt, false},
        {"-e sh", std::nullopt, false},
        {"javascript:alert(1)", std::nullopt, false},
        {nullptr, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(missing)");
        fs::remove(dataFolder + "/website.txt");
        if (c.file) WriteSite(c.file);
        messages.clear();
        ReleaseOver(box.Lb[7], Qt::LeftButton);
        // Cases that expect no opening use the short wait, so five seconds are not spent on each
        // of them.
        EXPECT_EQ(Opened(c.opened.has_value()), c.opened);
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{"文件website.txt丢失。"} : std::vector<std::string>{});
    }
}

TEST_F(HelpForms, TheHelpMenusWebItemOpensOnlyWebAddresses) {
    // The menu belongs to the main window, which exists once the editor has started. No about box
    // is open, so the address comes from the file.
    Start();
    WriteSite("https://terravoss.example.org/");
    Main().MNHelp[2]->trigger();
    EXPECT_EQ(Opened(), std::optional<std::string>("https://terravoss.example.org/"));
    WriteSite("file:///etc/passwd");
    Main().MNHelp[2]->trigger();
    EXPECT_EQ(Opened(false), std::nullopt);
    EXPECT_TRUE(messages.empty());
}

TEST_F(HelpForms, TheHelpMenuOpensBothFormsModallyAndOkUnloadsThem) {
    Start();
    WriteSite("https://terravoss.example.org/");
    WriteFile(dataFolder + "/license.txt", "text");
    bool aboutShown = false;
    // The timer is set before the trigger because a modal form holds the call until it closes. The
    // timer fires inside the form's own event loop, and its click is what lets the trigger return.
    QTimer::singleShot(0, [&] {
        aboutFrm* f = aboutFrm::instance();
        aboutShown = f && f->isVisible() && f->isModal();
        if (f) f->Cd->click();
    });
    Main().MNHelp[8]->trigger();
    EXPECT_TRUE(aboutShown);
    EXPECT_EQ(aboutFrm::instance(), nullptr);
    std::string shownText;
    QTimer::singleShot(0, [&] {
        editor::licenseFrm* f = editor::licenseFrm::instance();
        // If the form never came up, shownText stays empty and the comparison after the trigger
        // fails, with no null dereferenced here.
        if (!f) return;
        shownText = f->TextValue();
        f->Command1->click();
    });
    Main().MNHelp[5]->trigger();
    // The file has no line end, yet the viewer's text has one, as each line read is ended in CR
    // LF.
    EXPECT_EQ(shownText, "text\r\n");
    EXPECT_EQ(editor::licenseFrm::instance(), nullptr);
    EXPECT_TRUE(messages.empty());
}

// ---- the agreement viewer ----

TEST_F(HelpForms, GetLicenseShowsEveryLineEndedInCrLf) {
    // CR, LF and the pair each end one line, so "a\nb\rc\n" gives three. The GBK case turns eight
    // bytes into four characters. An empty file has no lines and gives no message, unlike a
    // missing one.
    struct Case {
        const char* what;
        std::optional<std::string> file;  // nullopt: no file
        std::string text;
        bool message;
    } const cases[] = {
        {"last line without an end", std::string("line one\r\nline two"), "line one\r\nline two\r\n", false},
        {"last line with its end", std::string("a\r\nb\r\n"), "a\r\nb\r\n", false},
        {"an empty line kept", std::string("a\r\n\r\nb"), "a\r\n\r\nb\r\n", false},
        {"LF and CR line ends", std::string("a\nb\rc\n"), "a\r\nb\r\nc\r\n", false},
        {"GBK text", std::string("\xd0\xed\xbf\xc9\xd0\xad\xd2\xe9\r\n"), "许可协议\r\n", false},
        {"an empty file", std::string(), "", false},
        {"no file", std::nullopt, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dataFolder + "/license.txt");
        if (c.file) WriteFile(dataFolder + "/license.txt", *c.file);
        messages.clear();
        editor::licenseFrm viewer;
        viewer.Form_Load();
        EXPECT_EQ(viewer.TextValue(), c.text);
        QString shown = QString::fromStdString(c.text);
        // The text widget hands its lines back with LF alone, while TextValue keeps CR LF, so the
        // expected text is converted before comparing.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(viewer.Text->toPlainText(), shown);
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{"文件license.txt丢失。"} : std::vector<std::string>{});
    }
}

TEST_F(HelpForms, AnUnreadableLicenseGivesTheMessage) {
    // A folder with the file's name exists but cannot be read as a file, which must end in the
    // same message as a missing one.
    fs::create_directory(dataFolder + "/license.txt");
    editor::licenseFrm viewer;
    viewer.Form_Load();
    EXPECT_EQ(messages, std::vector<std::string>{"文件license.txt丢失。"});
    EXPECT_EQ(viewer.TextValue(), "");
    fs::remove(dataFolder + "/license.txt");
}

TEST_F(HelpForms, TheAgreementCannotBeEditedAndEachViewerShowsItOnce) {
    WriteFile(dataFolder + "/license.txt", "one\r\ntwo\r\n");
    // Each round makes a new viewer; text left over from the first would show up doubled in the
    // second.
    for (int round = 0; round < 2; ++round) {
        editor::licenseFrm viewer;
        viewer.Form_Load();
        viewer.show();
        EXPECT_TRUE(viewer.Text->isReadOnly());
        viewer.Text->setFocus();
        QTest::keyClicks(viewer.Text, "typed");
        QTest::keyClick(viewer.Text, Qt::Key_Backspace);
        EXPECT_EQ(viewer.Text->toPlainText().toStdString(), "one\ntwo\n");
        EXPECT_EQ(viewer.TextValue(), "one\r\ntwo\r\n");
        EXPECT_EQ(viewer.windowTitle().toStdString(), "许可协议");
        // 8295 / 15 = 553 and 6180 / 15 = 412 at 96 dots per inch.
        EXPECT_EQ(viewer.size(), QSize(553, 412));  // 8295 x 6180 twips
    }
}

// The two forms as they show, written into the build folder (about_box.png,
// license_viewer.png) to be looked at.
TEST_F(HelpForms, BothFormsPaintTheirPictureAndTexts) {
    WriteSite("\"https://terravoss.example.org/\"");
    // Takes the license.txt beside the sample map by cutting the path at its last slash: dir/a.KVO
    // becomes dir/license.txt. If it cannot be read, an empty file is written and the check for a
    // non-empty text below fails.
    std::ifstream sample(std::string(TERRAVOSS_SAMPLE_MAP).substr(0, std::string(TERRAVOSS_SAMPLE_MAP).rfind('/')) +
                             "/license.txt",
                         std::ios::binary);
    WriteFile(dataFolder + "/license.txt", std::string(std::istreambuf_iterator<char>(sample), {}));
    const std::string folder = QCoreApplication::applicationDirPath().toStdString() + "/..";

    aboutFrm box;
    box.Form_Load();
    box.show();
    // Lets the pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    const QImage about = box.grab().toImage();
    about.save(QString::fromStdString(folder + "/about_box.png"));
    // The picture shows (not one flat colour), and the web link is red.
    const QImage picture = about.copy(box.Picture1->geometry());
    EXPECT_NE(picture.pixel(5, 5), picture.pixel(56, 200));
    const QImage link = about.copy(box.Lb[7]->geometry());
    bool red = false;
    // Looks for mostly red pixels and not pure red, since smoothed letter edges are mixed with the
    // background. One such pixel is enough.
    for (int y = 0; y < link.height(); ++y)
        for (int x = 0; x < link.width(); ++x)
            if (qRed(link.pixel(x, y)) > 200 && qGreen(link.pixel(x, y)) < 80 && qBlue(link.pixel(x, y)) < 80) red = true;
    EXPECT_TRUE(red);

    editor::licenseFrm viewer;
    viewer.Form_Load();
    viewer.show();
    QApplication::processEvents();
    EXPECT_FALSE(viewer.TextValue().empty());
    viewer.grab().toImage().save(QString::fromStdString(folder + "/license_viewer.png"));
    EXPECT_TRUE(messages.empty());
}

}  // namespace editor_test
