/*
 * Shows the opening page of the setup program and leads on to the next page according to the run
 * mode. The constructor builds the controls and ends in Form_Load, which takes its texts from
 * mainMoD and, for an installer, loads the package record through Routes(). NextCd_Click then
 * reads that record to choose the route. OwnPath and RunMode must therefore be set before the page
 * is created, and LoadPackageInfo must be in place by then for the record to load.
 */
#include "setup/WelcomeFrm.h"

#include <QCloseEvent>
#include <QFont>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>

#include "PageLayout.h"
#include "QtText.h"
#include "setup/BuilderPage.h"
#include "setup/MAP_filecon.h"
#include "setup/PageDriver.h"
#include "setup/PageLog.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"

namespace setup {

namespace {

// Set by the constructor and cleared by the destructor, so it is null while no page exists.
WelcomeFrm* g_form = nullptr;

}  // namespace

// The function-local static is built on first call, so routes can be filled in without depending
// on the initialization order between source files.
PageRoutes& Routes() {
    static PageRoutes routes;
    return routes;
}

WelcomeFrm* WelcomeFrm::instance() { return g_form; }

WelcomeFrm* WelcomeFrm::ShowForm() {
    // The constructor stores the new page in g_form itself, so the result of new is not lost.
    if (!g_form) new WelcomeFrm;
    g_form->show();
    return g_form;
}

WelcomeFrm::WelcomeFrm(QWidget* parent) : QDialog(parent) {
    g_form = this;
    PreparePage(*this, 7275, 3285);

    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setFrame(false);
    Text1->setReadOnly(true);
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setGeometry(Px(0), Py(720), Px(7215), Py(855));
    QPalette pal = Text1->palette();
    // Gives the read-only field the button colour as background, so that it looks like a label.
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    Text1->setPalette(pal);

    NextCd = new QPushButton(this);
    NextCd->setObjectName("NextCd");
    NextCd->setGeometry(Px(1680), Py(2040), Px(1575), Py(615));
    CancelCd = new QPushButton(this);
    CancelCd->setObjectName("CancelCd");
    CancelCd->setGeometry(Px(3960), Py(2040), Px(1575), Py(615));
    // Buttons in a QDialog are auto-default, so Enter would press one of them; both are switched
    // off.
    NextCd->setAutoDefault(false);
    CancelCd->setAutoDefault(false);

    connect(NextCd, &QPushButton::clicked, this, [this] { NextCd_Click(); });
    connect(CancelCd, &QPushButton::clicked, this, [this] { CancelCd_Click(); });

    Form_Load();
}

WelcomeFrm::~WelcomeFrm() {
    if (g_form == this) g_form = nullptr;
}

void WelcomeFrm::Form_Load() {
    mainMoD.CenterForm(*this);
    MAP_filecon fc;
    const std::string caption = WithoutExe(fc.GetFileShortN(mainMoD.OwnPath));
    setWindowTitle(QtText(caption));
    NextCd->setText(QStringLiteral("下一步"));
    CancelCd->setText(QStringLiteral("取消") + QStringLiteral("安装"));
    QFont font = Text1->font();
    font.setPointSize(12);
    Text1->setFont(font);
    if (mainMoD.RunMode == RoleUninstaller)
        Text1->setText(QStringLiteral("确定") + QStringLiteral("删除") + QtText(caption) +
                       QStringLiteral("和相关文件及程序吗？"));
    else
        Text1->setText(QStringLiteral("欢迎使用") + QtText(caption) + QStringLiteral("软件"));
    // A package whose record cannot be loaded still greets; the later pages
    // then work with an empty project.
    if (mainMoD.RunMode == RoleInstaller && Routes().LoadPackageInfo) Routes().LoadPackageInfo(mainMoD.OwnPath);
}

void WelcomeFrm::NextCd_Click() {
    const PageRoutes& routes = Routes();
    if (mainMoD.RunMode == RoleBuilder) {
        LeaveFor(routes.ShowMainExeFrm);
    } else if (mainMoD.RunMode == RoleInstaller) {
        if (!Project.Info.MainFile.empty()) mainMoD.UnInstallName = UninstallerName(Project.Info.MainFile);
        LeaveFor(Project.Info.AgreementFile.empty() ? routes.ShowProgressFrm : routes.ShowLicenseFrm);
    } else {
        LeaveFor(routes.ShowProgressFrm);
    }
}

void WelcomeFrm::CancelCd_Click() {
    if (mainMoD.EndProgram) mainMoD.EndProgram();
}

void WelcomeFrm::LeaveFor(const std::function<void()>& next) {
    if (!next) return;
    // Must be set before close(), which runs closeEvent at once; otherwise moving on would end the
    // program.
    leaving_ = true;
    close();
    next();
}

void WelcomeFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    NotePageShown("WelcomeFrm", windowTitle().toStdString(), Text1->text().toStdString());
    PageShown(*this);
}

// Escape arrives here in a QDialog; going through close() makes it end the program like the
// frame's close button.
void WelcomeFrm::reject() { close(); }

void WelcomeFrm::closeEvent(QCloseEvent* event) {
    // Not the dialog's own close handling, which would reject (and so close)
    // the page once more.
    event->accept();
    // Closing the page by its frame ends the program, as Cancel does.
    if (!leaving_) CancelCd_Click();
}

}  // namespace setup
