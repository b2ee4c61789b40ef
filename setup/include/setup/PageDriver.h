#pragma once
// A driver of the setup program's pages for tests that start the program as
// a process of their own. It does nothing unless the process runs under the
// tests (TERRAVOSS_TEST is "1") and PAKVELL_PAGE_SCRIPT names a file of
// steps, one a line:
//   <page> click <button>        clicks a button (waits while it is disabled)
//   <page> wait <button>         waits until the button is enabled
//   <page> type <box> <text>     replaces the text of a text box
//   <page> grab <file>           saves a picture of the page as PNG
//   <page> close                 closes the page by its frame
//   answer ok|cancel             how later message boxes are answered
// A step waits until its page is shown. Message boxes are answered instead
// of shown, and each is noted in the page log (setup/PageLog.h) as
// "Message", its kind and its text.
class QWidget;

namespace setup {

// Starts the driver when the setting asks for it; nothing otherwise.
void StartPageDriver();
// Each page calls this once it is shown.
void PageShown(QWidget& page);

}  // namespace setup
