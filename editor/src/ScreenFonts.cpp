// The screen fonts of the font boxes.
#include "editor/ScreenFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QSet>
#include <QStringList>

#include "platform/gdi.h"

namespace editor {

namespace {

bool IsLatin(const QString& face) {
    for (const QChar c : face)
        if (c.unicode() >= 0x80) return false;
    return true;
}

}  // namespace

std::vector<std::string> ScreenFonts() {
    // The drawing layer installs its stand-ins for the documents' faces when
    // it makes its first font.
    platform::gdi::FontSpec spec;
    spec.face = "宋体";
    spec.height = -12;
    if (const platform::Handle f = platform::gdi::create_font(spec)) platform::gdi::delete_object(f);

    // The table keeps its names in lower case, which leaves the Chinese ones
    // as they are and loses the case of the Latin aliases (SimSun, KaiTi):
    // those are left to the installed families.
    QStringList faces;
    for (const QString& face : QFont::substitutions())
        if (!IsLatin(face)) faces << face;
    for (const QString& family : QFontDatabase::families()) faces << family;

    std::vector<std::string> out;
    QSet<QString> seen;
    for (const QString& face : faces) {
        const QString key = face.toLower();
        if (seen.contains(key)) continue;
        seen.insert(key);
        out.push_back(face.toStdString());
    }
    return out;
}

}  // namespace editor
