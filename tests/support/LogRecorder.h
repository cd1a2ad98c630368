#pragma once

// A log target that records every message logged while it lives, in place of
// the one it replaces.

#include <wx/log.h>

#include <vector>

namespace testsupport {

class LogRecorder : public wxLog
{
public:
    struct Record
    {
        wxLogLevel level;
        wxString text;
    };

    LogRecorder();
    ~LogRecorder() override;

    const std::vector<Record>& Records() const { return records; }
    // The texts logged at error level.
    std::vector<wxString> Errors() const;
    // Every text logged, each ended by a line feed.
    wxString Text() const;
    // Forgets what was recorded so far.
    void Clear() { records.clear(); }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    wxLog* previous = nullptr;
    std::vector<Record> records;
};

} // namespace testsupport
