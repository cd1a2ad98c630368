#pragma once

// Snippet items: one row of the snippets table held in memory (a folder, a
// text snippet or a clip snippet), which edits, pastes and copies itself. An
// item is a copy of its row when it was read; the database changes only when
// the provider stores it (SNDataProvider::SaveSnippetData).

#include "Core/MCContentDataBase.h"

#include <wx/string.h>

#include <memory>

class SnippetHost;

class SNDataBase
{
public:
    // The item types, as stored in the column `type`; 1 and 3 are unused,
    // and an invalid item is never stored.
    enum
    {
        SNT_FOLDER = 0,
        SNT_TEXT = 2,
        SNT_CLIP = 4,
        SNT_INVALID = 255,
    };

    explicit SNDataBase(int type);
    virtual ~SNDataBase();
    SNDataBase(const SNDataBase&) = delete;
    SNDataBase& operator=(const SNDataBase&) = delete;

    // Lets the user change the item in its dialog, which `host` runs or
    // parents; true when a change was saved there (the caller stores the
    // item).
    virtual bool Edit(SnippetHost& host);
    // Pastes the item's content into the program in front through `host`;
    // true when it was pasted.
    virtual bool Paste(SnippetHost& host);
    // Puts the item's content on the clipboard, owned by `host`'s window.
    virtual void CopyToCB(SnippetHost& host);
    // The item's clipboard formats; null for a folder.
    virtual MCContentDataBasePtr GetMCContentDataBase();

    int id = -1; // -1 until the item is stored
    int pid = -1;
    int pos = -1;
    int type;
    wxString name;
    wxString data; // a text snippet's text
    wxString description;
};

using SNDataBasePtr = std::shared_ptr<SNDataBase>;

class SNDataFolder : public SNDataBase
{
public:
    SNDataFolder();
    // Asks for a new title; a title of blanks only is refused.
    bool Edit(SnippetHost& host) override;
};

// Also the base of clip snippets: pasting and copying work through
// GetMCContentDataBase alone.
class SNDataText : public SNDataBase
{
public:
    explicit SNDataText(int type = SNT_TEXT);
    bool Edit(SnippetHost& host) override;
    bool Paste(SnippetHost& host) override;
    void CopyToCB(SnippetHost& host) override;
    // A new one-format text clip of `data` on every call.
    MCContentDataBasePtr GetMCContentDataBase() override;
};

class SNDataClip : public SNDataText
{
public:
    SNDataClip();
    bool Edit(SnippetHost& host) override;
    // The item's own content, shared, never a copy.
    MCContentDataBasePtr GetMCContentDataBase() override;

    // The clip's formats; never null.
    MCContentDataBasePtr pContent;
};

// A fresh item of the type: a folder, text or clip item for 0, 2 and 4, a
// plain SNDataBase for any other value.
SNDataBasePtr CreateSNData(int type);
