#pragma once
// The map, group and layer dialogs under test: the editor started on the
// menus' fixture document, a dialog's real form put in place of its stand-in,
// a snapshot of everything a refused dialog must leave alone, and a save and
// reopen through the document file.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "editor/DialogForm.h"
#include "editor/Forms.h"
#include "editor/MainFrmCon.h"
#include "test_menus_fixture.h"

namespace editor_test {

class DialogsFixture : public MenusFixture {
protected:
    // What a refused dialog leaves as it was: the document's file bytes, its
    // header and current layer, the current-object record and IfChanged.
    struct State {
        std::string bytes;
        records::KivoInfo head;
        int32_t layer = 0;
        records::ObjInfo sel;
        records::Flag changed = 0;
        int32_t tool = 0;
        friend bool operator==(const State&, const State&) = default;
    };
    State Snapshot() {
        const std::string path = (tempDir / "snapshot.KVO").string();
        MainMode.NowKivo().SaveAsKivo(path);
        std::ifstream in(path, std::ios::binary);
        State s;
        s.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        s.head = MainMode.NowKivo().kivoM();
        s.layer = MainMode.NowKivo().mNowLayerM();
        s.sel = MainMode.SelObj;
        s.changed = MainMode.IfChanged;
        s.tool = MainMode.NowTool;
        return s;
    }

    // A refusal: one OK box with `message`, and nothing else changed.
    void ExpectRefused(const std::string& message, const State& before) {
        EXPECT_EQ(messages, std::vector<std::string>{message});
        EXPECT_EQ(styles.back(), 0);  // an OK box
        EXPECT_EQ(Snapshot(), before);
    }

    // The dialog `name` runs its real form from now on.
    static void UseRealForm(const char* name) {
        editor::MainFrmCon::RegisterCommand(name, nullptr);
        editor::forms::RegisterForms();
    }

    // Saves the document under a new path with the editor's save-as and opens
    // that file again with its open command.
    void SaveAndReopen() {
        dialogAnswer = (tempDir / "round.KVO").string();
        std::filesystem::remove(dialogAnswer);
        editor::MainFrmCon::SaveFileAs();
        ASSERT_EQ(MainMode.IfChanged, 0);
        editor::MainFrmCon::OpenFile();
        ASSERT_EQ(MainMode.NowFile, dialogAnswer);
        ASSERT_NE(editor::WORKFrm::instance(), nullptr);
    }

    // Runs `open` (a command that shows the modal dialog Form) and, once the
    // dialog is up, `act` on it.
    template <class Form>
    void WhileShown(const std::function<void()>& open, const std::function<void(Form&)>& act) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            Form* f = Form::instance();
            ASSERT_NE(f, nullptr);
            seen = true;
            EXPECT_TRUE(f->isModal());
            act(*f);
            // A dialog still open after `act` is closed by its close box.
            if (Form::instance() && Form::instance()->isVisible()) Form::instance()->close();
        });
        open();
        QApplication::processEvents();
        EXPECT_TRUE(seen);
        EXPECT_EQ(Form::instance(), nullptr);  // unloaded on closing
    }

    static void Type(QLineEdit* field, const std::string& text) { field->setText(QString::fromStdString(text)); }

    const std::string kFailed = editor::DialogForm::kFailedText;
};

}  // namespace editor_test
