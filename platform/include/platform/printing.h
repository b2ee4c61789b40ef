#pragma once
// Printing a bitmap on one page: its top-left at the page origin (the top-left
// of the printable area) at its natural size, one pixel being 1 / dpi inch at
// the screen's dots per inch. What lies beyond the page is cut off. The
// pixels go to the printer straight from memory; no file is written.
#include <functional>
#include <memory>

#include "platform/handles.h"

class QPrinter;

namespace platform::printing {

// Prints on the system's default printer (CUPS). Error when there is no
// default printer, when `bitmap` is no live bitmap or when the job fails.
void print_bitmap(Handle bitmap);

// The same on a printer of the caller's (a PDF file, for instance).
void print_bitmap_on(QPrinter& printer, Handle bitmap);

// Tests choose the printer print_bitmap uses: `make` is called once a job
// and returns the printer, or nullptr for "no printer". An empty function
// goes back to the system's default printer.
using PrinterMaker = std::function<std::unique_ptr<QPrinter>()>;
void set_printer_for_tests(PrinterMaker make);

}  // namespace platform::printing
