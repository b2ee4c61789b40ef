/*
 * Shows the agreement carried by the running installer and lets the user go on once it is
 * accepted. Form_Load starts with refusal chosen and the next button off, then LoadLicenseText
 * takes the text out of the package at mainMoD.OwnPath, evens out its line ends and converts it
 * from GBK. The radio button handlers switch the next button, and NextCd_Click hands over to
 * ProgressFrm. Closing the page in another way ends the program, and leaving_ is what lets
 * closeEvent tell the two apart.
 */
#include "setup/LicenseFrm.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <exception>
#include <string>

#include "InstallMd_internal.h"
#include "PageLayout.h"
#include "QtText.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "setup/InstallMd.h"
#include "setup/MAP_filecon.h"
#include "setup/PageDriver.h"
#include "setup/PageLog.h"
#include "setup/ProgressFrm.h"
#include "setup/mainMoD.h"

namespace setup {

namespace {

// Set by the constructor and cleared by the destructor, so it is null whenever no page exists.
LicenseFrm* g_form = nullptr;

}  // namespace

// Turns "\r\n", a lone "\r" and a lone "\n" into "\r\n" and ends the last line with one too. For
// example "a\n\rb" becomes "a\r\n\r\nb\r\n", with an empty line in the middle, while empty input
// stays empty.
std::string LicenseLines(const std::string& bytes) {
    std::string out;
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t end = bytes.find_first_of("\r\n", i);
        if (end == std::string::npos) {
            out += bytes.substr(i) + "\r\n";
            break;
        }
        out += bytes.substr(i, end - i) + "\r\n";
        i = end + 1;
        // Skips the second half of a "\r\n" pair, which would otherwise count as an empty line of
        // its own.
        if (bytes[end] == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
    }
    return out;
}

LicenseFrm* LicenseFrm::instance() { return g_form; }

LicenseFrm* LicenseFrm::ShowForm() {
    // The result of new can be dropped because the constructor stores the page in g_form itself.
    if (!g_form) new LicenseFrm;
    g_form->show();
    return g_form;
}

LicenseFrm::LicenseFrm(QWidget* parent) : QDialog(parent) {
    g_form = this;
    PreparePage(*this, 7680, 6435);

    LicenseTxt = new QPlainTextEdit(this);
    LicenseTxt->setObjectName("LicenseTxt");
    LicenseTxt->setLineWrapMode(QPlainTextEdit::NoWrap);
    LicenseTxt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LicenseTxt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LicenseTxt->setGeometry(TwipsRect(360, 240, 6975, 4095));
    AgreeOp = new QRadioButton(this);
    AgreeOp->setObjectName("AgreeOp");
    AgreeOp->setGeometry(TwipsRect(600, 4440, 3255, 255));
    UnAgreeOp = new QRadioButton(this);
    UnAgreeOp->setObjectName("UnAgreeOp");
    UnAgreeOp->setGeometry(TwipsRect(4200, 4440, 3375, 375));
    NextCd = new QPushButton(this);
    NextCd->setObjectName("NextCd");
    NextCd->setGeometry(TwipsRect(1800, 5160, 1575, 615));
    CancelCd = new QPushButton(this);
    CancelCd->setObjectName("CancelCd");
    CancelCd->setGeometry(TwipsRect(4680, 5160, 1575, 615));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // of them.
    NextCd->setAutoDefault(false);
    CancelCd->setAutoDefault(false);

    connect(AgreeOp, &QRadioButton::clicked, this, [this] { AgreeOp_Click(); });
    connect(UnAgreeOp, &QRadioButton::clicked, this, [this] { UnAgreeOp_Click(); });
    connect(NextCd, &QPushButton::clicked, this, [this] { NextCd_Click(); });
    connect(CancelCd, &QPushButton::clicked, this, [this] { CancelCd_Click(); });

    // Runs last, since it sets texts and states on the widgets made above.
    Form_Load();
}

LicenseFrm::~LicenseFrm() {
    if (g_form == this) g_form = nullptr;
}

void LicenseFrm::Form_Load() {
    mainMoD.CenterForm(*this);
    setWindowTitle(QtText(WithoutExe(MAP_filecon().GetFileShortN(mainMoD.OwnPath))));
    AgreeOp->setText(QStringLiteral("我同意以上协议"));
    UnAgreeOp->setText(QStringLiteral("我不同意以上协议"));
    NextCd->setText(QStringLiteral("下一步"));
    CancelCd->setText(QStringLiteral("取消"));
    UnAgreeOp->setChecked(true);
    AgreeOp->setChecked(false);
    NextCd->setEnabled(false);
    LoadLicenseText();
}

void LicenseFrm::LoadLicenseText() {
    std::string bytes;
    try {
        const std::string path = InstallMd::ExtractLicense(mainMoD.OwnPath);
        // An empty path means that there is no agreement or that it could not be extracted. Both
        // leave the page blank, as does a failed read.
        if (!path.empty()) bytes = platform::files::read_file(path);
    } catch (const std::exception&) {
        bytes.clear();
    }
    // The page keeps the text; no file of it is left behind, however the
    // program ends.
    InstallMd::DropExtractedLicense();
    // The lines are split while the text is still GBK. That cannot cut a character in two, because
    // the second byte of a GBK pair is never a carriage return or line feed.
    LicenseTxt->setPlainText(QtText(platform::codepage::gbk_to_utf8(LicenseLines(bytes))));
}

void LicenseFrm::AgreeOp_Click() {
    // Qt emits clicked for a user's click but not for setChecked, so the two handlers do not set
    // each other off.
    UnAgreeOp->setChecked(false);
    AgreeOp->setChecked(true);
    NextCd->setEnabled(true);
}

void LicenseFrm::UnAgreeOp_Click() {
    AgreeOp->setChecked(false);
    UnAgreeOp->setChecked(true);
    NextCd->setEnabled(false);
}

void LicenseFrm::NextCd_Click() {
    if (!AgreeOp->isChecked()) return;
    // Must be set before close(), which runs closeEvent before it returns; otherwise going on to
    // the next page would end the program.
    leaving_ = true;
    close();
    ProgressFrm::ShowForm();
}

void LicenseFrm::CancelCd_Click() {
    if (mainMoD.ShowMsg(std::string("确定") + "关闭" + "吗？", MsgOkCancel) == AnswerOk && mainMoD.EndProgram)
        mainMoD.EndProgram();
}

// Qt turns Escape into reject(), so sending it to close() makes Escape take the same way out
// through closeEvent as the close box.
void LicenseFrm::reject() { close(); }

void LicenseFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // One log line: the text's line breaks as "\n".
    NotePageShown("LicenseFrm", windowTitle().toStdString(),
                  LicenseTxt->toPlainText().replace(QChar('\n'), QStringLiteral("\\n")).toStdString());
    PageShown(*this);
}

void LicenseFrm::closeEvent(QCloseEvent* event) {
    event->accept();
    // The close box ends the program, as no other page is open then.
    if (!leaving_ && mainMoD.EndProgram) mainMoD.EndProgram();
}

}  // namespace setup
