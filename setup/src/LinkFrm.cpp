/*
 * Edits the file association of the project: an extension, kept without its dot in Info.Assoc[1],
 * and an icon file in Info.Assoc[2]. The constructor fills the boxes from the project, and the
 * browse button changes nothing but the icon box. OkCd_Click checks both boxes before it stores
 * either, so a refused entry or a cancelled dialog leaves the project as it was.
 */
#include "setup/LinkFrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "QtText.h"
#include "platform/files.h"
#include "setup/BuilderPage.h"
#include "setup/MAP_filecon.h"
#include "setup/PlainName.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"

namespace setup {

namespace {

// An empty path passes, because the icon is optional. The test on the short name matches the one
// FirstUnsafeName makes on Assoc[2] when a package is read, and a file query that throws counts as
// a refusal.
bool IconAcceptable(const std::string& path) {
    if (path.empty()) return true;
    try {
        return CodePageHolds(path) && platform::files::is_regular_file(path) &&
               IsPlainName(MAP_filecon().GetFileShortN(path));
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// Takes the extension without its dot and allows ASCII letters, digits, "_", "+" and "-". So "7z"
// and "c++" pass, while "tar.gz" fails at its inner dot.
bool ExtensionAcceptable(const std::string& Ext) {
    if (Ext.empty()) return false;
    for (const char c : Ext) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '_' && c != '+' && c != '-') return false;
    }
    return true;
}

LinkFrm::LinkFrm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(*this, 6630, 3615, false);
    LinkLb = PlaceLabel(this, "LinkLb", 240, 240, 2175, 375, true);
    ExtTxt = PlaceTextBox(this, "ExtTxt", 2400, 240, 3975, 270, true);
    IcoLb = PlaceLabel(this, "IcoLb", 120, 1440, 1335, 375, true);
    IcoTxt = PlaceTextBox(this, "IcoTxt", 1440, 1440, 3375, 270, true);
    IcoCd = PlaceButton(this, "IcoCd", 4800, 1440, 1575, 375);
    OkCd = PlaceButton(this, "OkCd", 1320, 2520, 1575, 495);
    CancelCd = PlaceButton(this, "CancelCd", 3840, 2520, 1575, 495);
    connect(IcoCd, &QPushButton::clicked, this, [this] { IcoCd_Click(); });
    connect(OkCd, &QPushButton::clicked, this, [this] { OkCd_Click(); });
    connect(CancelCd, &QPushButton::clicked, this, [this] { CancelCd_Click(); });

    mainMoD.CenterForm(*this);
    setWindowTitle(QStringLiteral("关联") + QStringLiteral("文件"));
    LinkLb->setText(QStringLiteral("关联") + QStringLiteral("文件") + QStringLiteral("扩展名") + QStringLiteral("比如") +
                    QStringLiteral(".txt"));
    IcoLb->setText(QStringLiteral("文件"));
    IcoCd->setText(QStringLiteral("浏览......"));
    OkCd->setText(QStringLiteral("确定"));
    CancelCd->setText(QStringLiteral("取消"));
    const ProjectInfo& info = Project.Info;
    // The dot is put back for display, as OkCd_Click demands one and strips it again.
    if (!info.Assoc[1].empty()) ExtTxt->setText(QtText("." + info.Assoc[1]));
    if (!info.Assoc[2].empty()) IcoTxt->setText(QtText(info.Assoc[2]));
}

void LinkFrm::IcoCd_Click() {
    const std::string chosen = ChooseFileToOpen(this, "ico Files (*.ico)", "*.ico");
    // An empty result leaves the icon chosen earlier in the box.
    if (!chosen.empty()) IcoTxt->setText(QtText(chosen));
}

void LinkFrm::OkCd_Click() {
    const std::string ext = Trimmed(ExtTxt->text());
    // A lone "." passes and stores an empty extension, which setMINEFILEtype takes as nothing to
    // register. The size test is needed for this, since ExtensionAcceptable refuses empty text.
    if (ext.empty() || ext[0] != '.' || (ext.size() > 1 && !ExtensionAcceptable(ext.substr(1)))) {
        mainMoD.ShowMsg(std::string("关联") + "文件" + "错误", MsgOk);
        return;
    }
    const std::string icon = Trimmed(IcoTxt->text());
    if (!IconAcceptable(icon)) {
        mainMoD.ShowMsg(std::string("文件") + "错误", MsgOk);
        return;
    }
    // For ".txt" this stores "txt".
    Project.Info.Assoc[1] = ext.substr(1);
    Project.Info.Assoc[2] = icon;
    accept();
}

void LinkFrm::CancelCd_Click() { reject(); }

}  // namespace setup
