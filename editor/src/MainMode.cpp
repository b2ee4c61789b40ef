// The main module: its state, the start procedure and the splash sequence,
// messages, the data folder's web address and help file, and the resets.
#include "editor/MainMode.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "document/Map_Kivo.h"
#include "editor/MAINFrm.h"
#include "editor/MainFrmCon.h"
#include "editor/WORKFrm.h"
#include "editor/flashFrm.h"
#include "platform/codepage.h"
#include "platform/events.h"
#include "platform/picture_box.h"
#include "platform/shell.h"
#include "platform/window.h"

namespace editor {

namespace {

constexpr const char* kTitle = "terravoss";

void EndAtOnce() {
    std::fflush(nullptr);
    std::_Exit(0);
}

// A text that reads completely as a decimal number, as a free-format input
// field turns it into a number; the number's shortest text.
std::optional<std::string> AsNumberText(const std::string& item) {
    if (item.empty()) return std::nullopt;
    size_t i = 0;
    if (item[i] == '+' || item[i] == '-') ++i;
    size_t digits = 0;
    while (i < item.size() && std::isdigit(static_cast<unsigned char>(item[i]))) ++i, ++digits;
    if (i < item.size() && item[i] == '.') {
        ++i;
        while (i < item.size() && std::isdigit(static_cast<unsigned char>(item[i]))) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < item.size() && (item[i] == 'e' || item[i] == 'E')) {
        size_t j = i + 1;
        if (j < item.size() && (item[j] == '+' || item[j] == '-')) ++j;
        size_t expDigits = 0;
        while (j < item.size() && std::isdigit(static_cast<unsigned char>(item[j]))) ++j, ++expDigits;
        if (expDigits == 0) return std::nullopt;
        i = j;
    }
    if (i != item.size()) return std::nullopt;
    const double v = std::strtod(item.c_str(), nullptr);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    return std::string(buf);
}

}  // namespace

MainModule& MainMode = *new MainModule;

MainModule::MainModule() : EndProgram(EndAtOnce) {}

MainModule::~MainModule() = default;

document::Map_Kivo& MainModule::NowKivo() {
    if (!kivo_) kivo_ = std::make_unique<document::Map_Kivo>();
    return *kivo_;
}

void MainModule::ReleaseKivo() { kivo_.reset(); }

void MainModule::AdoptKivo(std::unique_ptr<document::Map_Kivo> kivo) { kivo_ = std::move(kivo); }

void MainModule::ZeroForTests() {
    MsgResult = 0;
    MsgStyle = 0;
    RecentFiles = {};
    BmapCopy = {};
    SelObj = {};
    ObjDefault = {};
    SelAngle = {};
    SelTangle = {};
    SelCircle = {};
    SelLine = {};
    SelBezier = {};
    SelWord = {};
    SelCompose = {};
    NowTool = ToolNone;
    IfDrawing = kFalse;
    WorkPt = {};
    WorkPtCount = 0;
    NowFile.clear();
    ShowRuler = kFalse;
    ScrollX = 0;
    ScrollY = 0;
    IfChanged = kFalse;
    NowColor = 0;
    ShowGrid = kFalse;
    IfOpen = kFalse;
    kivo_.reset();
}

std::string MainModule::DataFile(const std::string& name) {
    utilities::MAP_filecon fc;
    return fc.getSYSpath() + "/Kivo_Dll/" + name;
}

// ---- start-up -------------------------------------------------------------------

void MainModule::Main(const std::string& CommandLine) {
    std::string prepared;
    try {
        IfOpen = kFalse;

        prepared = "主窗口错误！";
        MAINFrm* frm = MAINFrm::ShowForm();

        prepared = "闪烁窗口错误！";
        if (showFlash().empty()) return;

        frm = MAINFrm::instance();
        if (!frm) return;  // the main window was closed during the splash
        frm->activateWindow();

        // The path keeps its case and spelling (upper-casing it would name
        // another file on a case-sensitive file system) and is made absolute,
        // so the recent list and the caption name the file from any folder.
        if (CommandLine.empty()) return;
        const std::string path = std::filesystem::absolute(CommandLine).string();
        // A document the user opened from the menu while the splash ran stays;
        // the command-line document would otherwise be read over it.
        if (IfOpen != kFalse) return;

        prepared = "文件错误。";
        // Read into a fresh document, so a failed read leaves nothing half
        // read behind: the editor's document is replaced only on success.
        auto doc = std::make_unique<document::Map_Kivo>();
        int32_t opened = 0;
        try {
            opened = doc->OpenKivo(path, frm->ProPic);
        } catch (...) {
            if (MAINFrm* f = MAINFrm::instance()) f->ProPic->hide();
            throw;
        }
        if (opened == 0) {
            ShowMsg("文件错误。", MsgOk);
            return;
        }
        frm = MAINFrm::instance();
        if (!frm) return;
        AdoptKivo(std::move(doc));
        frm->ProPic->hide();
        NowFile = path;
        frm->SetDocumentCaption(NowFile);

        prepared = "工作窗口错误！";
        WORKFrm* work = WORKFrm::ShowForm();

        prepared = "文件绘图错误错误！";
        MainFrmCon::PaintWork(*work->workPic, ShowGrid);
        utilities::MAP_filecon fc;
        fc.SAVE_RECENT_file("KVapp", "KVsection", "KVkey", NowFile);
    } catch (const std::exception&) {
        ShowMsg(prepared, MsgOk);
    }
}

std::string MainModule::showFlash() {
    utilities::MAP_filecon fc;
    if (fc.FILExit(DataFile("flashmap.KVO")) != 1) {
        ShowMsg("文件flashmap.kvo丢失，程序即将关闭", MsgOk);
        if (EndProgram) EndProgram();
        return std::string();
    }

    flashFrm* flash = flashFrm::ShowForm();
    fc.setFIRSTwinpos(flash->hwnd());

    // The main window's handlers may run while events are let through; the
    // window may even be closed meanwhile, which ends the sequence.
    for (int i = 0; i <= 24; ++i) {
        platform::events::let_events_through();
        MAINFrm* frm = MAINFrm::instance();
        if (!frm) break;
        if (frm->toolCnd.at(static_cast<size_t>(i))) frm->toolCnd[static_cast<size_t>(i)]->setVisible(true);
        fc.GetRest(180);
    }
    for (int i = 0; i <= 4; ++i) {
        platform::events::let_events_through();
        MAINFrm* frm = MAINFrm::instance();
        if (!frm) break;
        if (i != 1 && frm->LAYERCnd.at(static_cast<size_t>(i)))
            frm->LAYERCnd[static_cast<size_t>(i)]->setVisible(true);
        fc.GetRest(180);
    }

    if (flashFrm* f = flashFrm::instance()) f->close();
    if (!MAINFrm::instance()) return std::string();
    return "showFlash";
}

void MainModule::ShowMsg(const std::string& prompt, int32_t kind) {
    switch (kind) {
    case MsgOk: MsgStyle = StyleOkOnly; break;
    case MsgOkCancel: MsgStyle = StyleOkCancel; break;
    case MsgInformation: MsgStyle = StyleInformation; break;
    default: break;
    }
    if (MsgAnswerer) {
        const int32_t answer = MsgAnswerer(prompt, MsgStyle);
        MsgResult = (answer == AnswerCancel && MsgStyle == StyleOkCancel) ? AnswerCancel : AnswerOk;
        return;
    }
    // The window and widget that had the focus get it back when the box
    // closes, so the keyboard works on at once.
    // Without an active window (the box came before any window was
    // activated) the main window takes the focus afterwards.
    QWidget* const activeNow = QApplication::activeWindow();
    const QPointer<QWidget> active = activeNow ? activeNow : static_cast<QWidget*>(MAINFrm::instance());
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QMessageBox box(active.data());
    box.setWindowTitle(QString::fromUtf8(kTitle));
    box.setText(QString::fromStdString(prompt));
    box.setIcon(MsgStyle == StyleInformation ? QMessageBox::Information : QMessageBox::NoIcon);
    if (MsgStyle == StyleOkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    MsgResult = (box.clickedButton() == box.button(QMessageBox::Ok)) ? AnswerOk : AnswerCancel;
    if (MsgStyle != StyleOkCancel) MsgResult = AnswerOk;
    if (active && active->isVisible()) {
        active->activateWindow();
        if (focus && focus->window() == active) focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

std::optional<std::string> MainModule::GetWebSite() {
    std::optional<std::string> item;
    try {
        const std::string path = DataFile("website.txt");
        utilities::MAP_filecon fc;
        if (fc.FILExit(path) != 1) {
            ShowMsg("文件website.txt丢失。", MsgOk);
            return std::nullopt;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) throw platform::Error("website.txt cannot be read");
        const std::string text = platform::codepage::gbk_to_utf8(
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        size_t i = 0;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i >= text.size()) throw platform::Error("input past end of file");
        if (text[i] == '"') {
            const size_t close = text.find('"', i + 1);
            item = text.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
        } else {
            const size_t end = text.find_first_of(",\r\n", i);
            std::string raw = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
            while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.pop_back();
            if (std::optional<std::string> number = AsNumberText(raw)) raw = *number;
            item = raw;
        }
        return item;
    } catch (const std::exception&) {
        ShowMsg("文件website.txt丢失。", MsgOk);
        return item;
    }
}

void MainModule::ShowHelp() {
    try {
        utilities::MAP_filecon fc;
        const std::string help = DataFile("helper.hlp");
        // The message says the file is missing only when it is; a help file
        // that is there but cannot be shown names the opener that failed.
        if (fc.FILExit(help) != 1) {
            ShowMsg("帮助文件丢失。", MsgOk);
            return;
        }
        MAINFrm* frm = MAINFrm::instance();
        const platform::Handle owner = frm ? platform::window::register_widget(frm) : platform::kNoHandle;
        if (fc.SHOWhlp(help, owner) == kFalse)
            ShowMsg("帮助文件无法打开：桌面打开程序 " + platform::shell::opener_program() + " 不能启动。", MsgOk);
    } catch (const std::exception&) {
        ShowMsg("帮助文件丢失。", MsgOk);
    }
}

// ---- resets ----------------------------------------------------------------------

void MainModule::ResetBmapInfo() {
    BmapCopy.hasMap = kFalse;
    BmapCopy.byteCount = 0;
    BmapCopy.bytes = records::VbArray<uint8_t>::with_bounds(0, 0);
    BmapCopy.spareS1.clear();
    BmapCopy.spareL1 = 0;
    BmapCopy.height = 0;
    BmapCopy.mode = 0;
    BmapCopy.width = 0;
    BmapCopy.sparePts = records::VbArray<records::SpareXY>::with_bounds(0, 0);
    BmapCopy.spareL2 = 0;
}

void MainModule::ResetDocState() {
    NowFile.clear();
    NowTool = ToolNone;
    IfDrawing = kFalse;
    WorkPt = records::VbArray<PtInfo>::with_bounds(0, 1);
    WorkPtCount = 0;
    ShowRuler = kTrue;
    ScrollX = 0;
    ScrollY = 0;
    IfChanged = kFalse;
    NowColor = 0;
    ShowGrid = kFalse;
    ReleaseKivo();
}

}  // namespace editor
