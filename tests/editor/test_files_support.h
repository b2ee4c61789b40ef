#pragma once
// The file commands' tests: the editor fixture with the file dialog answered
// from a queue (each answer a path, the empty text for Cancel), the new-map
// dialog filled and confirmed, a restart of the editor, and the stored
// recent list.
#include <QApplication>
#include <QLineEdit>
#include <deque>
#include <string>
#include <vector>

#include "editor/MainFrmCon.h"
#include "editor/NewFrm.h"
#include "editor_fixture.h"
#include "platform/settings.h"

namespace editor_test {

class FilesFixture : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        editor::MainFrmCon::SetCmDlgAnswerer(
            [this](editor::MainFrmCon::CmDlgKind kind, const std::vector<std::string>& patterns) {
                dialogKinds.push_back(kind);
                dialogPatterns = patterns;
                if (paths.empty()) return std::string();
                std::string p = paths.front();
                paths.pop_front();
                return p;
            });
    }
    void TearDown() override {
        editor::MainFrmCon::SetCmDlgAnswerer(nullptr);
        EditorFixture::TearDown();
    }

    std::string Temp(const std::string& name) const { return (tempDir / name).string(); }

    // Fills the new-map dialog and presses OK; the message shown, if any.
    void NewMap(const std::string& name, const std::string& w = "8", const std::string& h = "8",
                const std::string& s = "1") {
        editor::NewFrm dlg(&Main());
        dlg.Form_Load();
        dlg.NameTxt->setText(QString::fromStdString(name));
        dlg.Wtxt->setText(QString::fromStdString(w));
        dlg.Htxt->setText(QString::fromStdString(h));
        dlg.Stxt->setText(QString::fromStdString(s));
        dlg.Command1_Click();
    }

    // Ends the editor (without questions) and starts it again.
    void Restart() {
        MainMode.IfChanged = 0;
        delete editor::WORKFrm::instance();
        delete editor::flashFrm::instance();
        delete editor::MAINFrm::instance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainMode.ZeroForTests();
        Start();
    }

    // The recent list as stored, oldest first.
    static std::vector<std::string> StoredRecent() {
        std::vector<std::string> list;
        const std::string count = platform::settings::get("KVapp", "KVsection", "KVkey");
        const int n = count.empty() ? 0 : std::stoi(count);
        for (int i = 1; i <= n; ++i)
            list.push_back(platform::settings::get("KVapp", "KVsection", "KVkey" + std::to_string(i)));
        return list;
    }

    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::deque<std::string> paths;
    std::vector<editor::MainFrmCon::CmDlgKind> dialogKinds;
    std::vector<std::string> dialogPatterns;
};

}  // namespace editor_test
