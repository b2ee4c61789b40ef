// The main window's common file dialog CmDlg: the open and the save dialog,
// with no title, default extension or starting folder of their own.
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "editor/MAINFrm.h"
#include "editor/MainFrmCon.h"

namespace editor::MainFrmCon {

namespace {

CmDlgAnswerer& Answerer() {
    static CmDlgAnswerer answerer;
    return answerer;
}

std::string AsciiCase(std::string text, bool upper) {
    for (char& c : text) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The filter's (description, patterns) pairs: "desc|pat;pat|desc|pat|".
std::vector<std::pair<std::string, std::vector<std::string>>> FilterPairs(const std::string& Filter) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (from < Filter.size()) {
        const size_t bar = Filter.find('|', from);
        parts.push_back(Filter.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> pairs;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::vector<std::string> patterns;
        const std::string& list = parts[i + 1];
        size_t at = 0;
        while (at <= list.size()) {
            const size_t semi = list.find(';', at);
            const std::string p = list.substr(at, semi == std::string::npos ? std::string::npos : semi - at);
            // Each pattern in its own, its upper- and its lower-case spelling.
            for (const std::string& spelling : {p, AsciiCase(p, true), AsciiCase(p, false)})
                if (!spelling.empty() && std::find(patterns.begin(), patterns.end(), spelling) == patterns.end())
                    patterns.push_back(spelling);
            if (semi == std::string::npos) break;
            at = semi + 1;
        }
        if (!patterns.empty()) pairs.emplace_back(parts[i], std::move(patterns));
    }
    return pairs;
}

// The dialog's filter text: "description (patterns)" per pair. A description
// that already ends in the pattern in parentheses is shown without it.
QString NameFilters(const std::string& Filter) {
    QStringList filters;
    for (const auto& [description, patterns] : FilterPairs(Filter)) {
        std::string shown = description;
        const std::string own = "(" + patterns.front() + ")";
        if (shown.size() >= own.size() && shown.compare(shown.size() - own.size(), own.size(), own) == 0)
            shown.erase(shown.size() - own.size());
        QStringList list;
        for (const std::string& p : patterns) list << QString::fromStdString(p);
        filters << QString::fromStdString(shown) + QStringLiteral(" (") + list.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace

std::vector<std::string> CmDlgPatterns(const std::string& Filter) {
    std::vector<std::string> all;
    for (const auto& pair : FilterPairs(Filter))
        for (const std::string& p : pair.second)
            if (std::find(all.begin(), all.end(), p) == all.end()) all.push_back(p);
    return all;
}

void SetCmDlgAnswerer(CmDlgAnswerer answerer) { Answerer() = std::move(answerer); }

std::string ShowCmDlg(CmDlgKind kind, const std::string& Filter) {
    if (Answerer()) return Answerer()(kind, CmDlgPatterns(Filter));
    QFileDialog dialog(MAINFrm::instance());
    dialog.setNameFilter(NameFilters(Filter));
    if (kind == CmDlgKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The save command asks its own question about an existing file.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted) return std::string();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}

}  // namespace editor::MainFrmCon
