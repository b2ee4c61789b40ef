#pragma once
// The number check every dialog runs on its fields, in one place.
//
// A field is checked on its text with leading and trailing blanks removed, in
// this order: not empty, a number, within its range, whole (when it must be).
// The first step that fails gives that step's message; the dialog shows it in
// one OK-only box and stays open with what was typed.
//
// A text is a number when all of it reads as a decimal number: an optional
// sign, digits with an optional decimal point, an optional exponent. It is
// read in double precision, whatever the locale, so a whole number above 2^24
// is judged as typed. A field whose value is stored in single precision
// refuses, with its range message, a value that a single cannot hold exactly.
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace editor::dialogs {

// The text without leading and trailing blanks (spaces only).
std::string TrimBlanks(const std::string& text);

// The number a field's text reads as, blanks around it ignored; no value when
// the text is no such number. A number beyond the double range reads as an
// infinity of its sign (and so fails any range); -0 reads as 0.
std::optional<double> ReadNumber(const std::string& text);

// What a numeric field accepts and what it says when it does not.
struct NumberField {
    double low = 0;   // inclusive
    double high = 0;  // inclusive
    bool whole = true;    // the value must equal its integer part
    bool single = false;  // the value is stored in single precision
    std::string emptyText;   // an empty field; when empty itself, numberText
    std::string numberText;  // not a number
    std::string rangeText;   // outside low..high (or not held by a single)
    std::string wholeText;   // not whole

    // A field with one message for every failure.
    static NumberField Of(double low, double high, const std::string& text, bool whole = true,
                          bool single = false);
};

// The outcome of checking one field: the message of the first failing step
// (empty when the field passes) and the value read.
struct NumberCheck {
    std::string message;
    double value = 0;
    bool ok() const { return message.empty(); }
};

NumberCheck CheckNumber(const std::string& text, const NumberField& field);

// The message of the first of the numeric fields (text, rule) that fails its
// check; none when all pass.
std::optional<std::string> FirstFailure(std::initializer_list<std::pair<std::string, NumberField>> fields);

// The fields of a map's side in whole centimetres, 3..100, and of its scale,
// 1..1,000,000,000, as the dialogs that size a map check them. The height's
// texts and the width's "not whole" have a blank before "之间", the width's
// "not a number" and "out of range" none.
NumberField MapHeightField();
NumberField MapWidthField();
NumberField MapScaleField();

}  // namespace editor::dialogs
