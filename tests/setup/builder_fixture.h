#pragma once
// A fixture for the builder's pages: the package fixture's builder folder and
// sources, the file dialogs answered from a queue (every request kept), the
// modal dialogs of the pages driven by a callback, and every page gone after
// each test.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "package_fixture.h"
#include "setup/BuilderState.h"
#include "setup/CommonDialogMd.h"
#include "setup/EditFrm.h"
#include "setup/GroupFrm.h"
#include "setup/HelpFileFrm.h"
#include "setup/LinkFrm.h"
#include "setup/MainExeFrm.h"
#include "setup/NewProgrameFrm.h"
#include "setup/RunFrm.h"
#include "setup/WelcomeFrm.h"

class BuilderTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        setup::Builder = setup::BuilderSelection{};
        setup::Routes() = setup::PageRoutes{};
        setup::UseBuilderPages();
        setup::CommonDialogMd.Chooser = [this](const setup::DialogRequest& r) -> std::optional<std::string> {
            requests.push_back(r);
            if (choices.empty()) return std::nullopt;
            std::optional<std::string> c = choices.front();
            choices.pop_front();
            return c;
        };
    }
    void TearDown() override {
        delete setup::WelcomeFrm::instance();
        delete setup::MainExeFrm::instance();
        delete setup::HelpFileFrm::instance();
        delete setup::GroupFrm::instance();
        delete setup::RunFrm::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setup::Routes() = setup::PageRoutes{};
        PackageTest::TearDown();
    }

    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

    // Lets deferred deletions of closed pages happen.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Runs `act` on the modal dialog of type D that `open` shows, then closes
    // the dialog if it is still open. True when it was still open after `act`.
    template <class D>
    bool OnDialog(const std::function<void()>& open, const std::function<void(D&)>& act) {
        bool stayed = false, seen = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* dialog = dynamic_cast<D*>(d);
            if (!dialog) {
                if (d) d->reject();
                return;
            }
            seen = true;
            act(*dialog);
            stayed = dialog->isVisible();
            if (stayed) dialog->reject();
        });
        open();
        EXPECT_TRUE(seen) << "no dialog of the expected kind was shown";
        return stayed;
    }

    // The builder started from its own folder with `argument` on its command
    // line, led from the welcome page to its first page.
    setup::MainExeFrm* StartBuilder(const std::string& argument = "") {
        const std::string own = builder() + "Pakvell";
        setup::mainMoD.OwnFile = [own] { return own; };
        setup::mainMoD.Main(argument);
        setup::WelcomeFrm::instance()->NextCd->click();
        Settle();
        return setup::MainExeFrm::instance();
    }

    std::deque<std::optional<std::string>> choices;
    std::vector<setup::DialogRequest> requests;
};
