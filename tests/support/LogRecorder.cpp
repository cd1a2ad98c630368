#include "LogRecorder.h"

namespace testsupport {

LogRecorder::LogRecorder()
{
    previous = wxLog::SetActiveTarget(this);
}

LogRecorder::~LogRecorder()
{
    wxLog::SetActiveTarget(previous);
}

std::vector<wxString> LogRecorder::Errors() const
{
    std::vector<wxString> errors;
    for (const Record& record : records) {
        if (record.level == wxLOG_Error)
            errors.push_back(record.text);
    }
    return errors;
}

wxString LogRecorder::Text() const
{
    wxString text;
    for (const Record& record : records)
        text << record.text << "\n";
    return text;
}

void LogRecorder::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    records.push_back({level, msg});
}

} // namespace testsupport
