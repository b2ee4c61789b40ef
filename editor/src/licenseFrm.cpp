// The agreement viewer and the reading of the agreement text.
#include "editor/licenseFrm.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/DialogWindow.h"
#include "editor/MAINFrm.h"
#include "editor/MainMode.h"
#include "editor/WorkFrmCon.h"
#include "twips.h"
#include "platform/codepage.h"
#include "platform/error.h"

namespace editor {

namespace {

using twips::Place;

// Shows the agreement text in a read-only box. Form_Load starts GetLicense, which reads
// license.txt as raw bytes, converts them from GBK to UTF-8, gathers the lines in text_ and puts
// the result into Text. The constructor creates Text, so it must have run before Form_Load.
licenseFrm* g_form = nullptr;

}  // namespace

licenseFrm* licenseFrm::instance() { return g_form; }

void licenseFrm::ShowForm() { dialogs::ShowModal(g_form, MAINFrm::instance()); }

licenseFrm::licenseFrm(QWidget* parent) : QDialog(parent) {
    g_form = this;
    dialogs::SetUpDialog(*this, QStringLiteral("许可协议"), 8295, 6180);

    Text = new QPlainTextEdit(this);
    Place(Text, 120, 120, 7935, 4935);
    Text->setReadOnly(true);
    // Lines keep their full length, hence the horizontal scroll bar.
    Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Picture1 = dialogs::Rule(this, 0, 5160, 8295, 55);

    Command1 = new QPushButton(QStringLiteral("确     定"), this);
    Place(Command1, 6240, 5400, 1695, 495);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

licenseFrm::~licenseFrm() {
    if (g_form == this) g_form = nullptr;
}

void licenseFrm::Form_Load() {
    WorkFrmCon::SetFrmPos(*this);
    GetLicense();
}

void licenseFrm::GetLicense() {
    try {
        const std::string path = MainMode.DataFile("license.txt");
        // The three errors thrown here are caught below in this same method, so the user sees one
        // message whichever step failed, and the window still opens.
        if (!std::filesystem::is_regular_file(path)) throw platform::Error("license.txt is missing");
        // Binary mode keeps CR and LF as they stand in the file; the loop below does the splitting
        // itself.
        std::ifstream in(path, std::ios::binary);
        if (!in) throw platform::Error("license.txt cannot be opened");
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw platform::Error("license.txt cannot be read");
        // GBK's second bytes are never CR or LF, so lines split alike before
        // and after the conversion.
        const std::string all = platform::codepage::gbk_to_utf8(bytes);
        size_t at = 0;
        while (at < all.size()) {
            const size_t end = all.find_first_of("\r\n", at);
            const std::string line = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
            text_ += line + "\r\n";
            if (end == std::string::npos) break;
            // Skips two characters for CR LF and one for a lone CR or LF. In "a\r\nb" the break is
            // at 1 and the next line starts at 3; in "a\n\nb" the second pass finds a break at
            // once and adds an empty line. A break at the very end adds no further line, since at
            // then equals the size.
            at = end + (all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n' ? 2 : 1);
        }
    } catch (const std::exception&) {
        MainMode.ShowMsg("文件license.txt丢失。", MsgOk);
    }
    QString shown = QString::fromStdString(text_);
    // text_ itself keeps CR LF; only the displayed copy gets bare LF.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text->setPlainText(shown);
}

void licenseFrm::Command1_Click() { close(); }

}  // namespace editor
