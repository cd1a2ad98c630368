#pragma once

// What the end-to-end tests, which drive the real program from outside as a
// user would, read of the program's windows. Nothing is written unless the
// test names a file in the environment before it starts the program.

class wxTreeCtrl;

// With KESTRILOG_TEST_TREE_FILE set: replaces that file with the texts of the
// tree's items below its root, one per line from the top, in UTF-8.
void ReportTreeForTests(const wxTreeCtrl& tree);
