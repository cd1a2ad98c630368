#pragma once

// Shared pieces of the clip database tests: a log target and an assertion
// handler that record what the code reports, sample clips, raw SQL access to
// a database file, and a configuration store in a temporary folder.

#include "Core/MCContentData.h"

#include <wx/log.h>
#include <wx/string.h>

#include <string>
#include <vector>

class DuplicateCheckList;
class MyDataProvider;
class wxFileConfig;

#include "TestSupport.h"

namespace cliptest {

// What the program does at start before it opens any database: the Unicode
// SQL functions on every connection.
void PrepareEngine();

// Collects the error messages logged while it exists, and the messages of
// failed checks (wxCHECK_MSG): the program turns the assertion handler off,
// so a failed check must report nothing else and return its failure value.
class Reports
{
public:
    Reports();
    ~Reports();
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    const std::vector<wxString>& Errors() const;
    const std::vector<wxString>& Warnings() const;
    const std::vector<wxString>& Asserts() const;
    void Clear();

    class Recorder;

private:
    Recorder* recorder; // the active log target while this object lives
    wxLog* previous;
};

// A clip of one Unicode text format (UTF-16LE with its NUL, as the clipboard
// keeps it), with a record filled in.
MCContentData TextClip(const wxString& text, const wxString& appname = "editor");
// A clip of one "HTML Format" holding a source address (none when empty).
MCContentData HtmlClip(const std::string& html, const std::string& sourceUrl);
// The compressed clip blob of a clip, as stored in `data`.
wxMemoryBuffer Blob(const MCContentDataBase& clip);
std::string Bytes(const wxMemoryBuffer& buffer);

// Stores a clip as the history tab stores a capture: its formats made into
// the blob, then MyDataProvider::StoreClip with the duplicate rule and the
// program's wait for another connection's lock. The new id, or -1 when it
// was refused as a duplicate or not stored.
int StoreCaptured(MyDataProvider& provider, const MCContentData& clip,
                  DuplicateCheckList* duplicates, bool checkDup);

using testsupport::ReadFile;
using testsupport::WriteFile;

// A wxFileConfig over a file in `folder`, installed as the global store for
// the object's life; afterwards there is no global store.
class ScopedConfig
{
public:
    explicit ScopedConfig(const std::string& folder);
    ~ScopedConfig();
    ScopedConfig(const ScopedConfig&) = delete;
    ScopedConfig& operator=(const ScopedConfig&) = delete;

    wxFileConfig& Config() { return *config; }

private:
    wxFileConfig* config;
};

} // namespace cliptest
