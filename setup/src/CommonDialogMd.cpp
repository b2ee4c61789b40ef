/*
 * Runs the open, save and folder dialogs and returns their results both in the caller's string and
 * in the module's LastOpenFile, LastSaveFile or TargetFolder. ShowOpen and ShowSave pack a
 * DialogRequest and share ShowFileDialog, while BrowseFolder does its own checks; all of them ask
 * Choose, which prefers a set Chooser over the Qt dialogs. The module's fields are overwritten on
 * cancel too, so success shows only in the returned Flag. File results are padded with NULs, so
 * readers must cut them at the first NUL; folder results get no padding.
 */
#include "setup/CommonDialogMd.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include "QtText.h"
#include "platform/codepage.h"
#include "platform/window.h"
#include "setup/PlainName.h"

namespace setup {

CommonDialogModule& CommonDialogMd = *new CommonDialogModule();

namespace {

constexpr size_t kFileBuffer = 255;
constexpr size_t kLongestFolder = 259;

// Limits and padding are counted in code-page bytes, which differ from s.size() for text outside
// ASCII, since the strings are UTF-8.
size_t CodePageLength(const std::string& s) { return static_cast<size_t>(platform::codepage::byte_length(s)); }

// "Text files\0*.txt;*.log\0" becomes "Text files (*.txt *.log)", and
// "ico Files (*.ico)\0*.ico\0" stays "ico Files (*.ico)".
QString QtFilter(const std::string& filter) {
    QStringList parts;
    size_t i = 0;
    while (i < filter.size()) {
        const size_t d = filter.find('\0', i);
        // A description with no NUL after it has no pattern and is dropped.
        if (d == std::string::npos) break;
        const size_t p = filter.find('\0', d + 1);
        // The last pattern may lack its closing NUL; it then runs to the end of the filter.
        const std::string pattern = filter.substr(d + 1, (p == std::string::npos ? filter.size() : p) - d - 1);
        const QString description = QtText(filter.substr(i, d - i));
        const QString patterns = "(" + QtText(pattern).replace(';', ' ') + ")";
        // A description that already shows its patterns is shown as it is.
        parts << (description.endsWith(patterns) ? description : description + " " + patterns);
        if (p == std::string::npos) break;
        i = p + 1;
    }
    // Qt separates the entries of a filter list with ";;".
    return parts.join(";;");
}

std::optional<std::string> DesktopChooser(const DialogRequest& r) {
    QWidget* owner = r.owner ? platform::window::widget_of(r.owner) : nullptr;
    QString chosen;
    switch (r.kind) {
    case DialogRequest::Kind::Open:
        chosen = QFileDialog::getOpenFileName(owner, QtText(r.title), QtText(r.initialDir), QtFilter(r.filter));
        break;
    case DialogRequest::Kind::Save: {
        QFileDialog::Options options;
        // Qt asks before overwriting by default, so the question is switched off unless the flag
        // is set.
        if ((r.flags & 2) == 0) options |= QFileDialog::DontConfirmOverwrite;
        chosen = QFileDialog::getSaveFileName(owner, QtText(r.title), QtText(r.initialDir), QtFilter(r.filter), nullptr,
                                              options);
        break;
    }
    case DialogRequest::Kind::Folder:
        chosen = QFileDialog::getExistingDirectory(owner, QtText(r.title), QString(), QFileDialog::ShowDirsOnly);
        break;
    }
    // Qt reports a cancelled dialog as an empty string.
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

std::optional<std::string> Choose(CommonDialogModule& m, const DialogRequest& r) {
    return m.Chooser ? m.Chooser(r) : DesktopChooser(r);
}

// The open and save dialogs: `buffer` code-page bytes of file buffer, at most
// `longest` of them for the path.
Flag ShowFileDialog(CommonDialogModule& m, DialogRequest r, std::string& FileName, size_t buffer, size_t longest,
                    std::string& result) {
    r.name = FileName;
    // The result for a cancelled or refused choice: the incoming name plus padding. FileName
    // itself then stays unchanged.
    std::string left = FileName + std::string(kFileBuffer, '\0');
    Flag answer = kFalse;
    const std::optional<std::string> chosen = Choose(m, r);
    // A path that the code page cannot hold, or that is too long, is treated like a cancel, with
    // no message.
    if (chosen && !chosen->empty() && CodePageHolds(*chosen) && CodePageLength(*chosen) <= longest) {
        const size_t used = CodePageLength(*chosen);
        // Neither subtraction can wrap, because used <= longest <= buffer. With an empty starting
        // name in ShowOpen, an 8-byte path gets 247 NULs in both strings; with a 6-byte starting
        // name the buffer is 261, so the module's copy gets 253 and FileName still 247.
        left = *chosen + std::string(buffer - used, '\0');
        FileName = *chosen + std::string(longest - used, '\0');
        answer = kTrue;
    }
    result = left;
    return answer;
}

}  // namespace

Flag CommonDialogModule::ShowOpen(platform::Handle Owner, std::string& FileName, const std::string& Title,
                                  const std::string& Filter, int32_t FilterIndex, const std::string& InitialDir,
                                  int32_t Flags) {
    const DialogRequest r{DialogRequest::Kind::Open, Owner, Title, Filter, FilterIndex, InitialDir, Flags, {}};
    // Measured before the call, which overwrites FileName. The chosen path may take 255 bytes
    // whatever the starting name's length.
    const size_t buffer = CodePageLength(FileName) + kFileBuffer;
    return ShowFileDialog(*this, r, FileName, buffer, kFileBuffer, LastOpenFile);
}

Flag CommonDialogModule::ShowSave(platform::Handle Owner, std::string& FileName, const std::string& Title,
                                  const std::string& Filter, int32_t FilterIndex, const std::string& InitialDir,
                                  int32_t Flags) {
    const DialogRequest r{DialogRequest::Kind::Save, Owner, Title, Filter, FilterIndex, InitialDir, Flags, {}};
    const size_t buffer = CodePageLength(FileName) + kFileBuffer;
    // Here the whole buffer is open to the path, so a 10-byte starting name raises the limit to
    // 265 bytes.
    return ShowFileDialog(*this, r, FileName, buffer, buffer, LastSaveFile);
}

Flag CommonDialogModule::BrowseFolder(platform::Handle Owner, std::string& FolderName, const std::string& Title,
                                      int32_t Flags, int32_t /*Root*/) {
    const DialogRequest r{DialogRequest::Kind::Folder, Owner, Title, {}, 0, {}, Flags, FolderName};
    Flag answer = kFalse;
    std::optional<std::string> chosen = Choose(*this, r);
    // Trailing slashes go before the length is checked, so "/data/pkg//" becomes "/data/pkg",
    // while the root "/" stays.
    if (chosen) {
        while (chosen->size() > 1 && chosen->back() == '/') chosen->pop_back();
        if (!chosen->empty() && CodePageHolds(*chosen) && CodePageLength(*chosen) <= kLongestFolder) {
            FolderName = *chosen;
            answer = kTrue;
        }
    }
    // Set on every outcome; after a cancel it holds the folder name the caller passed in.
    TargetFolder = FolderName;
    return answer;
}

// Chooser is kept, so a test's replacement dialog survives the reset.
void CommonDialogModule::ZeroForTests() {
    LastOpenFile.clear();
    LastSaveFile.clear();
    TargetFolder.clear();
}

}  // namespace setup
