#pragma once

// What the end-to-end tests, which drive the real program from outside as a
// user would, read of the program's windows. Nothing is written unless the
// test names a file in the environment before it starts the program.

#include <chrono>

class wxMenuBar;
class wxTreeCtrl;

// With KESTRILOG_TEST_TREE_FILE set: replaces that file with the texts of the
// tree's items below its root, one per line from the top, in UTF-8.
void ReportTreeForTests(const wxTreeCtrl& tree);

// With KESTRILOG_TEST_MENU_FILE set: replaces that file with the menu bar's
// texts as the user sees them, one per line: each menu's title, then its
// items' labels indented by two blanks (separators left out), in UTF-8.
void ReportMenuBarForTests(const wxMenuBar& menuBar);

// With KESTRILOG_TEST_SKIP_LANGUAGE_QUESTION set (the test support sets it
// for every program it starts, unless a test asks for the question): the
// first start's language question is not asked, as where no translation is
// installed, so that programs started by tests do not wait for an answer.
bool LanguageQuestionSkippedForTests();

// How long the program waits at most for another program or the window
// manager to do what it does in the end when all goes well (a paste's target
// to fetch the clip, from the clipboard or from PRIMARY; the window manager
// to move the focus): `usual`, or longer when the test support names its
// common bound in KESTRILOG_TEST_WAIT_FOR_OTHERS_MS. A loaded machine may
// leave the other program waiting for a processor for longer than a user
// ever waits, and a test that raced that against the usual wait failed at
// random.
std::chrono::milliseconds WaitForOtherPrograms(std::chrono::milliseconds usual);
