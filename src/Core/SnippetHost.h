#pragma once

// What snippet items and their dialogs need of the application above this
// layer: the main window as the parent of their dialogs and the owner of the
// clipboard, its count of modal dialogs, the capture filter of the options, the
// copy option, the snippet editors and the snippets tab's paste road. The
// snippets tab implements it and hands itself to the items it edits, pastes
// and copies, and to the clip snippet editor it makes.

#include "Core/MCContentDataBase.h"

class ModalCount;
class MyClipboardBaseFormatFilter;
class SNDataBase;
class wxWindow;

class SnippetHost
{
public:
    // The parent of snippet dialogs and the clipboard's owner while a
    // snippet is copied or pasted: the main window (may be null).
    virtual wxWindow* GetMainWindow() = 0;
    // The main window's count of running modal dialogs; null without one.
    virtual ModalCount* ModalDialogs() = 0;
    // Runs the editor of a text or clip item modally; true when the user saved.
    virtual bool RunSnippetEditor(SNDataBase& item) = 0;
    // Puts the content on the clipboard and sends the paste keystroke to the
    // program in front; true when it did (false for no content, or when the
    // content did not reach the clipboard or another program took it first).
    virtual bool PasteSnippetContent(MCContentDataBasePtr content) = 0;
    // Whether a copy also offers "Clipboard Viewer Ignore".
    virtual bool AddViewerIgnoreWhenCopying() = 0;
    // The capture filter of the options (problem programs and formats); null
    // when there is none.
    virtual MyClipboardBaseFormatFilter* GetBaseFormatFilter() = 0;

    SnippetHost(const SnippetHost&) = delete;
    SnippetHost& operator=(const SnippetHost&) = delete;

protected:
    SnippetHost() = default;
    virtual ~SnippetHost() = default;
};
