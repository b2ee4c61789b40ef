// The dialogs' number check.
#include "editor/DialogFields.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <locale.h>

namespace editor::dialogs {

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Whether all of t is a decimal number: sign, digits with an optional point,
// an optional exponent with at least one digit.
bool IsDecimal(const std::string& t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < t.size() && IsDigit(t[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == t.size();
}

// The "C" locale, so a decimal point reads the same under any user locale.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::optional<double> ReadNumber(const std::string& text) {
    const std::string t = TrimBlanks(text);
    if (!IsDecimal(t)) return std::nullopt;
    // Out of range, strtod gives an infinity of the number's sign, or a value
    // at or near 0 for a tiny one.
    const double v = strtod_l(t.c_str(), nullptr, CLocale());
    return v + 0.0;  // -0 becomes 0
}

NumberField NumberField::Of(double low, double high, const std::string& text, bool whole, bool single) {
    NumberField f;
    f.low = low;
    f.high = high;
    f.whole = whole;
    f.single = single;
    f.numberText = f.rangeText = f.wholeText = text;
    return f;
}

NumberCheck CheckNumber(const std::string& text, const NumberField& field) {
    NumberCheck out;
    if (TrimBlanks(text).empty()) {
        out.message = field.emptyText.empty() ? field.numberText : field.emptyText;
        return out;
    }
    const std::optional<double> v = ReadNumber(text);
    if (!v) {
        out.message = field.numberText;
        return out;
    }
    out.value = *v;
    if (!(*v >= field.low && *v <= field.high)) {
        out.message = field.rangeText;
        return out;
    }
    // Below 2^24 a single holds every whole number; above it, a value it
    // cannot hold would be stored as another one.
    if (field.single && std::fabs(*v) >= 16777216.0 &&
        (std::fabs(*v) > std::numeric_limits<float>::max() || static_cast<double>(static_cast<float>(*v)) != *v)) {
        out.message = field.rangeText;
        return out;
    }
    if (field.whole && *v != std::trunc(*v)) {
        out.message = field.wholeText;
        return out;
    }
    return out;
}

std::optional<std::string> FirstFailure(std::initializer_list<std::pair<std::string, NumberField>> fields) {
    for (const auto& [text, rule] : fields) {
        const NumberCheck c = CheckNumber(text, rule);
        if (!c.ok()) return c.message;
    }
    return std::nullopt;
}

namespace {

constexpr const char* kSizeText = "图片高宽请输入3--100 之间的整数！";

}  // namespace

NumberField MapHeightField() {
    NumberField f = NumberField::Of(3, 100, kSizeText, true, true);
    f.emptyText = "高度不能为空！";
    return f;
}

NumberField MapWidthField() {
    NumberField f = NumberField::Of(3, 100, "图片高宽请输入3--100之间的整数！", true, true);
    f.wholeText = kSizeText;
    f.emptyText = "宽度不能为空！";
    return f;
}

NumberField MapScaleField() {
    NumberField f = NumberField::Of(1, 1000000000.0, "比例尺请输入1--1000000000 之间的整数！", true, true);
    f.emptyText = "比例尺不能为空！";
    return f;
}

}  // namespace editor::dialogs
