#pragma once
// UTF-8 texts of the setup program as Qt strings.
#include <QString>
#include <string>

namespace setup {

inline QString QtText(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace setup
