// The about box: its labels, the link colours and the links.
#include "editor/aboutFrm.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <optional>

#include "editor/DialogWindow.h"
#include "editor/MAINFrm.h"
#include "editor/MainMode.h"
#include "editor/WorkFrmCon.h"
#include "twips.h"
#include "platform/shell.h"
#include "platform/window.h"
#include "utilities/MAP_filecon.h"

namespace editor {

namespace {

using twips::Place;

// Builds the about box and drives its two links, which are plain labels rather than buttons. The
// constructor fills Lb with labels by slot number and puts an event filter on them; eventFilter
// turns their mouse events back into slot numbers for Lb_MouseMove and Lb_MouseUp, which recolour
// the links and open them. Form_Load uses the link slots without testing them, so it must come
// after the constructor. The web address is not kept here: it is fetched from MainMode once for
// display and again at each click.
aboutFrm* g_form = nullptr;

constexpr int kWebLink = 7;
constexpr int kMailLink = 8;

bool StartsWithIgnoringCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsWebAddress(const std::string& address) {
    size_t scheme = 0;
    if (StartsWithIgnoringCase(address, "http://")) scheme = 7;
    else if (StartsWithIgnoringCase(address, "https://")) scheme = 8;
    else return false;
    if (address.size() <= scheme) return false;
    for (const char ch : address) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the test
        // against 0x20; as unsigned values they pass, and only controls, space and DEL are
        // refused.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

aboutFrm* aboutFrm::instance() { return g_form; }

void aboutFrm::ShowForm() { dialogs::ShowModal(g_form, MAINFrm::instance()); }

aboutFrm::aboutFrm(QWidget* parent) : QDialog(parent) {
    g_form = this;
    dialogs::SetUpDialog(*this, QStringLiteral("关于 Terravoss"), 6555, 5880);

    Picture1 = new QLabel(this);
    Place(Picture1, 120, 120, 1695, 4575);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setPixmap(QPixmap(QStringLiteral(":/editor/about_picture.png")));

    struct LabelPlace {
        int index;
        double x, y, width;
        std::string text;
    };
    const LabelPlace labels[] = {
        {0, 2040, 120, 3735, "Terravoss"},
        {1, 2040, 480, 3735, "专业地图绘制软件"},
        {2, 2040, 960, 3735, kMaker},
        {3, 2040, 1320, 3735, "版本号  3.1.2"},
        {4, 2040, 1680, 3735, "网站："},
        {7, 2640, 1680, 3255, ""},
        {5, 2040, 2040, 975, "客服邮箱："},
        {8, 3000, 2040, 2895, kMail},
        {11, 2040, 2400, 4455, std::string("公司地址：") + kAddress},
        {10, 2040, 2760, 3735, std::string("邮编：") + kPostcode},
    };
    // The table gives no label for slots 6 and 9, which stay null, so loops over Lb have to test
    // each entry.
    Lb.assign(12, nullptr);
    for (const LabelPlace& l : labels) {
        auto* label = new QLabel(QString::fromStdString(l.text), this);
        // The table is in twips: at 15 twips per pixel the height of 255 becomes 17 pixels.
        Place(label, l.x, l.y, l.width, 255);
        // Without tracking, Qt sends move events only while a button is held, and the links would
        // not change colour on hovering.
        label->setMouseTracking(true);
        label->installEventFilter(this);
        Lb[static_cast<size_t>(l.index)] = label;
    }
    SetLabelColour(kWebLink, kRed);
    SetLabelColour(kMailLink, kRed);

    Picture3 = dialogs::Rule(this, 0, 4800, 6615, 55);

    Cd = new QPushButton(QStringLiteral("确     定"), this);
    Place(Cd, 4680, 5040, 1455, 495);
    Cd->setDefault(true);
    connect(Cd, &QPushButton::clicked, this, [this] { Cd_Click(); });
}

aboutFrm::~aboutFrm() {
    // A form that has since been replaced as the instance must not clear the pointer to its
    // successor.
    if (g_form == this) g_form = nullptr;
}

void aboutFrm::Form_Load() {
    WorkFrmCon::SetFrmPos(*this);
    for (const int i : {kWebLink, kMailLink}) {
        QFont font = Lb[static_cast<size_t>(i)]->font();
        font.setUnderline(true);
        Lb[static_cast<size_t>(i)]->setFont(font);
    }
    const std::optional<std::string> site = MainMode.GetWebSite();
    Lb[kWebLink]->setText(QString::fromStdString(site.value_or(std::string())));
}

// Both links go back to red first, so at most one is blue, and moving onto an ordinary label
// leaves both red.
void aboutFrm::Lb_MouseMove(int Index) {
    SetLabelColour(kWebLink, kRed);
    SetLabelColour(kMailLink, kRed);
    if (Index == kWebLink || Index == kMailLink) SetLabelColour(Index, kBlue);
}

// The button code is ignored, so releasing any mouse button over a link opens it. Slots other than
// the two links do nothing.
void aboutFrm::Lb_MouseUp(int Index, int16_t /*Button*/) {
    if (Index == kWebLink) {
        SetLabelColour(kWebLink, kRed);
        const std::string site = MainMode.GetWebSite().value_or(std::string());
        if (!IsWebAddress(site)) return;
        utilities::MAP_filecon fc;
        fc.EnterWeb(platform::window::register_widget(this), site);
    } else if (Index == kMailLink) {
        SetLabelColour(kMailLink, kRed);
        platform::shell::open_with_desktop(std::string("mailto:") + kMail);
    }
}

void aboutFrm::Cd_Click() { close(); }

// Gives kInvalidColour for a number outside Lb and for a slot without a label. The range test has
// to come first, as the null test indexes Lb.
platform::Colour aboutFrm::LabelColour(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(Lb.size()) || !Lb[static_cast<size_t>(Index)]) return platform::kInvalidColour;
    const QColor c = Lb[static_cast<size_t>(Index)]->palette().color(QPalette::WindowText);
    return platform::rgb(c.red(), c.green(), c.blue());
}

// Index is not checked here: callers must pass a slot that holds a label. Changing a copy of the
// label's palette keeps its other colour roles.
void aboutFrm::SetLabelColour(int Index, platform::Colour colour) {
    QLabel* label = Lb[static_cast<size_t>(Index)];
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, dialogs::QColorOf(colour));
    label->setPalette(palette);
}

bool aboutFrm::eventFilter(QObject* watched, QEvent* event) {
    for (size_t i = 0; i < Lb.size(); ++i) {
        if (!Lb[i] || watched != Lb[i]) continue;
        if (event->type() == QEvent::MouseMove) {
            Lb_MouseMove(static_cast<int>(i));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int16_t button = mouse->button() == Qt::RightButton    ? 2
                                   : mouse->button() == Qt::MiddleButton ? 4
                                                                         : 1;
            Lb_MouseUp(static_cast<int>(i), button);
        }
        break;
    }
    // Handled events still go on to the base class, so the handlers observe the mouse without
    // consuming anything.
    return QDialog::eventFilter(watched, event);
}

}  // namespace editor
