/*
 * Plays a script of page steps against the program's own widgets, with a canned reply to each
 * message it would show. StartPageDriver reads the whole script into the shared queue; PageShown
 * then starts the chain by asking Schedule for a timer. Advance takes the front step, acts on the
 * named page and asks for the next timer, so steps run one after another from the event loop, and
 * a step whose page is not visible is tried again every 50 ms.
 */
#include "setup/PageDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>

#include "QtText.h"
#include "setup/PageLog.h"
#include "setup/mainMoD.h"

namespace setup {

namespace {

struct Step {
    std::string page;
    std::string action;
    std::string target;
    std::string text;
};

struct Driver {
    bool active = false;
    // True while a timer is pending, so several calls to Schedule still lead to a single Advance.
    bool scheduled = false;
    // Given to every message until an "answer" step changes it.
    int32_t answer = AnswerOk;
    std::deque<Step> steps;
};

Driver& TheDriver() {
    static Driver d;
    return d;
}

QWidget* ShownPage(const std::string& page) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        const std::string cls = w->metaObject()->className();
        // Qt's class name carries the namespace, so a script may write ProgressFrm for
        // setup::ProgressFrm.
        if (cls == page || cls == "setup::" + page) return w;
    }
    return nullptr;
}

void Schedule(int ms);

// Runs the first step when its page is shown; a click on a disabled button
// waits for it.
void Advance() {
    Driver& d = TheDriver();
    d.scheduled = false;
    if (d.steps.empty()) return;
    // A copy, because pop_front destroys the queued step while its fields are still needed.
    const Step s = d.steps.front();
    if (s.page == "answer") {
        d.answer = s.action == "cancel" ? AnswerCancel : AnswerOk;
        d.steps.pop_front();
        Schedule(0);
        return;
    }
    QWidget* page = ShownPage(s.page);
    if (!page) {
        Schedule(50);
        return;
    }
    if (s.action == "click") {
        auto* button = page->findChild<QAbstractButton*>(QtText(s.target));
        if (button && !button->isEnabled()) {
            Schedule(50);
            return;
        }
        // Taken off before the click: an Advance that runs inside the click's handler would
        // otherwise click again.
        d.steps.pop_front();
        // The next step may run while the click's handler lets events
        // through (a step that looks at a page during its run).
        Schedule(0);
        if (button) button->click();
        return;
    } else if (s.action == "wait") {
        auto* button = page->findChild<QAbstractButton*>(QtText(s.target));
        if (button && !button->isEnabled()) {
            Schedule(50);
            return;
        }
        d.steps.pop_front();
    } else if (s.action == "type") {
        d.steps.pop_front();
        if (auto* box = page->findChild<QLineEdit*>(QtText(s.target))) box->setText(QtText(s.text));
    } else if (s.action == "grab") {
        d.steps.pop_front();
        page->grab().save(QtText(s.target), "PNG");
    } else if (s.action == "close") {
        d.steps.pop_front();
        page->close();
    } else {
        d.steps.pop_front();
    }
    Schedule(0);
}

void Schedule(int ms) {
    Driver& d = TheDriver();
    if (d.scheduled || d.steps.empty()) return;
    d.scheduled = true;
    QTimer::singleShot(ms, [] { Advance(); });
}

}  // namespace

void StartPageDriver() {
    const char* test = std::getenv("TERRAVOSS_TEST");
    const char* script = std::getenv("PAKVELL_PAGE_SCRIPT");
    // Without both variables the queue stays empty and active stays false, so PageShown does
    // nothing.
    if (!test || std::string(test) != "1" || !script || !*script) return;
    std::ifstream in(script, std::ios::binary);
    if (!in) return;
    Driver& d = TheDriver();
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Step s;
        words >> s.page >> s.action >> s.target;
        if (s.page.empty()) continue;
        // The rest of the line, inner spaces included: "ProgressFrm type DestTxt /opt/my app"
        // gives the text "/opt/my app".
        std::getline(words >> std::ws, s.text);
        d.steps.push_back(s);
    }
    d.active = true;
    mainMoD.MsgAnswerer = [](const std::string& prompt, int32_t kind) {
        NotePageShown("Message", std::to_string(kind), prompt);
        return TheDriver().answer;
    };
}

void PageShown(QWidget&) {
    if (TheDriver().active) Schedule(0);
}

}  // namespace setup
