/*
 * Gives each test a reset MainMode and an empty scratch folder, and replaces its message and
 * program-end hooks with recorders. A test that uses the windows calls Start or StartBlank first,
 * because Main, Work and Canvas dereference the current instances unchecked. The mouse helpers
 * send events to the canvas and share one set of held buttons, and the readers take records from
 * the document MainMode holds. WriteMap builds a separate document and saves it to disk. TearDown
 * deletes the windows before it resets MainMode and drops the hooks, which point back at the
 * fixture.
 */
#pragma once
// Drives the real editor windows headless: a fresh main module per test,
// message boxes answered from a queue and recorded, the program's end
// recorded instead of ending the process, the data folder filled, and helpers
// for mouse input on the canvas and for reading the document back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "document/Map_Kivo.h"
#include "editor/MAINFrm.h"
#include "editor/MainMode.h"
#include "editor/WORKFrm.h"
#include "editor/flashFrm.h"
#include "platform/files.h"
#include "platform/picture_box.h"
#include "platform/screen.h"
#include "platform/settings.h"

namespace editor_test {

using editor::MainMode;

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::screen::set_dots_per_inch_for_tests(96);
        // MainMode is global and outlives a test, so it is cleared at both ends of each one.
        MainMode.ZeroForTests();
        MainMode.MsgAnswerer = [this](const std::string& prompt, int32_t style) {
            messages.push_back(prompt);
            styles.push_back(style);
            // With nothing queued the answer is 1, so a test fills the queue just where another
            // button matters.
            if (answers.empty()) return int32_t{1};
            const int32_t a = answers.front();
            answers.pop_front();
            return a;
        };
        MainMode.EndProgram = [this] { ++ends; };
        // TearDown does not remove this folder, unlike tempDir. A file a test adds here stays for
        // later tests unless that test deletes it.
        dataFolder = platform::files::system_folder() + "/Kivo_Dll";
        std::filesystem::create_directories(dataFolder);
        WriteFile(dataFolder + "/flashmap.KVO", "data");
        std::filesystem::remove(dataFolder + "/Edit_File");
        platform::settings::remove_application("KVapp");
        // The process id and the test name keep test programs running side by side out of each
        // other's files.
        tempDir = std::filesystem::temp_directory_path() /
                  ("terravoss-editor-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(tempDir);
        std::filesystem::create_directories(tempDir);
    }

    void TearDown() override {
        // Deleting null does nothing, so windows a test never opened need no check.
        delete editor::WORKFrm::instance();
        delete editor::flashFrm::instance();
        delete editor::MAINFrm::instance();
        // Objects given to deleteLater wait for an event loop that no longer runs here; sending
        // their events now destroys them before the next test.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainMode.ZeroForTests();
        // Both hooks capture this fixture, which is destroyed after TearDown, so they must not
        // stay set.
        MainMode.MsgAnswerer = nullptr;
        MainMode.EndProgram = nullptr;
        std::filesystem::remove_all(tempDir);
        platform::screen::set_dots_per_inch_for_tests(0);
    }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        // Binary mode writes the bytes as given, which tests of line ends and encodings rely on.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // A document file of the given size (pixels) and name, with one rectangle.
    std::string WriteMap(const std::string& fileName, float width, float height,
                         const std::string& mapName = "map") {
        document::Map_Kivo kivo;
        records::KivoInfo head = kivo.kivoM();
        head.name = mapName;
        head.width = width;
        head.height = height;
        head.scale = 1000.0f;
        kivo.kivoM(head);
        records::AngleInfo a = records::new_angle_info();
        a.id = a.name = "S";
        // The count is set beside the points and must agree with them: two corners, (5, 5) and
        // (20, 20).
        a.count = 2;
        a.points = records::VbArray<records::PtInfo>::of(0, {{5, 5}, {20, 20}});
        kivo.Add_Angle(a);
        const std::string path = (tempDir / fileName).string();
        // fileName may name a subfolder of tempDir, which is made here if needed.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        kivo.SaveAsKivo(path);
        return path;
    }

    // Starts the editor with a command line.
    void Start(const std::string& commandLine = std::string()) { MainMode.Main(commandLine); }

    // Starts the editor on an empty map of the given size, as a new map would.
    void StartBlank(float width, float height, const std::string& name = "blank") {
        Start();
        // The header is read, changed and set back, so the fields not named here keep the values
        // the start gave them.
        records::KivoInfo head = MainMode.NowKivo().kivoM();
        head.name = name;
        head.width = width;
        head.height = height;
        MainMode.NowKivo().kivoM(head);
        MainMode.NowFile = name;
        editor::WORKFrm::ShowForm();
    }

    editor::MAINFrm& Main() { return *editor::MAINFrm::instance(); }
    editor::WORKFrm& Work() { return *editor::WORKFrm::instance(); }
    platform::PictureBox& Canvas() { return *Work().workPic; }

    // ---- mouse on the canvas ----
    void Press(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        held_ |= b;
        QTest::mousePress(&Canvas(), b, Qt::NoModifier, at);
    }
    void Release(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        // Clears one button and keeps the others: with left and right held, releasing right leaves
        // left for the next Move.
        held_ &= ~Qt::MouseButtons(b);
        QTest::mouseRelease(&Canvas(), b, Qt::NoModifier, at);
    }
    void Click(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        Press(at, b);
        Release(at, b);
    }
    // A move with the buttons held now.
    void Move(QPoint at) {
        // Built by hand so that it carries the held buttons. The button argument is NoButton
        // because a move is not caused by one.
        QMouseEvent e(QEvent::MouseMove, QPointF(at), Canvas().mapToGlobal(QPointF(at)), Qt::NoButton,
                      held_, Qt::NoModifier);
        QApplication::sendEvent(&Canvas(), &e);
    }
    void Drag(QPoint from, QPoint to) {
        Press(from);
        Move(to);
        Release(to);
    }
    void Key(Qt::Key key) { QTest::keyClick(&Canvas(), key); }

    // The shown canvas pixel at a canvas position.
    QRgb CanvasPixel(int x, int y) { return Canvas().shown_image().pixel(x, y) & 0xFFFFFFu; }

    // ---- reading the document back ----
    int32_t Count(int32_t kind) {
        const records::LayerObjList list = MainMode.NowKivo().layerObjM();
        int32_t n = 0;
        // The list counts from 1, and deleted objects stay in it with their flag set, so they have
        // to be skipped.
        for (int32_t i = 1; i <= list.total; ++i)
            if (list.kind[i] == kind && list.deleted[i] == 0) ++n;
        return n;
    }
    // The stored record of object `index` of a kind, through the document's selection.
    template <class Rec, class Get>
    Rec Object(int32_t kind, int32_t index, Get get) {
        // The getters read whichever object is selected, so the wanted one is selected first. Any
        // selection the document had before is lost.
        records::ObjInfo o;
        o.kind = kind;
        o.index = index;
        MainMode.NowKivo().objM(o);
        const auto rec = (MainMode.NowKivo().*get)();
        // The selection is emptied before the check below, so a missing object leaves nothing
        // selected when it throws.
        o = records::ObjInfo();
        MainMode.NowKivo().objM(o);
        if (!rec) throw std::runtime_error("no such object");
        return *rec;
    }
    records::AngleInfo Angle(int32_t i) { return Object<records::AngleInfo>(1, i, &document::Map_Kivo::angleM); }
    records::TangleInfo Tangle(int32_t i) { return Object<records::TangleInfo>(2, i, &document::Map_Kivo::tangleM); }
    records::CircleInfo Circle(int32_t i) { return Object<records::CircleInfo>(3, i, &document::Map_Kivo::circleM); }
    records::LineInfo Line(int32_t i) { return Object<records::LineInfo>(4, i, &document::Map_Kivo::lineM); }
    records::BezierInfo Bezier(int32_t i) { return Object<records::BezierInfo>(5, i, &document::Map_Kivo::bezierM); }

    static std::vector<records::PtInfo> PointsOf(const records::VbArray<records::PtInfo>& a) { return a.items(); }

    // messages and styles grow together: the same index in both is the same box, in the order
    // shown.
    std::vector<std::string> messages;
    std::vector<int32_t> styles;
    std::deque<int32_t> answers;
    int ends = 0;
    std::string dataFolder;
    std::filesystem::path tempDir;

private:
    Qt::MouseButtons held_ = Qt::NoButton;
};

}  // namespace editor_test
