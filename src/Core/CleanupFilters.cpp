#include "Core/CleanupFilters.h"

#include "Core/ClipType.h"

namespace {

// Drops the last two characters (a trailing ", " after the last "?").
wxString WithoutLastTwo(const wxString& text)
{
    return text.length() < 2 ? wxString() : text.Left(text.length() - 2);
}

} // namespace

const char* const deleteDuplicatesSql =
    "DELETE FROM log WHERE starred = 0 AND id NOT IN (SELECT MAX(id) FROM log GROUP BY title, "
    "data)";

wxDateTime CleanupCutOffDate(int days, const wxDateTime& now)
{
    wxDateTime cutOff = now;
    cutOff.ResetTime();
    return cutOff.Subtract(wxDateSpan::Days(days - 1));
}

void BuildFormatFilter(FilterHelper& filter, const CleanupFormatChoices& choices,
                       const wxDateTime& now)
{
    filter.Clear();
    const struct
    {
        bool chosen;
        int type;
    } formats[] = {
        {choices.plainText, CT_TEXT}, {choices.richText, CT_RTF},
        {choices.html, CT_HTML},      {choices.pictures, CT_BITMAP},
        {choices.fileLists, CT_FILE}, {choices.unknownFormat, CT_UNKNOWN},
    };
    bool anyFormat = false;
    for (const auto& format : formats) {
        if (!format.chosen)
            continue;
        filter.AddCondition("?,", false);
        filter.AddIntParam(format.type);
        anyFormat = true;
    }
    if (anyFormat)
        filter.filterText = " type IN (" + WithoutLastTwo(filter.filterText) + ") ";

    if (choices.largeClips) {
        filter.AddCondition(filter.filterText.empty() ? "datasize > ?" : "OR datasize > ?", false);
        filter.AddIntParam(choices.largeClipsKb * 1024);
    }
    if (choices.shortTexts) {
        filter.AddCondition(filter.filterText.empty() ? "LENGTH(description) < ?"
                                                      : "OR LENGTH(description) < ?",
                            false);
        filter.AddIntParam(choices.shortTextChars);
    }
    if (filter.filterText.empty())
        return;
    filter.filterText = " ( " + filter.filterText + " ) AND starred = 0 ";
    if (choices.olderThan) {
        filter.AddCondition("AND created < ?", false);
        filter.AddDateParam(CleanupCutOffDate(choices.olderThanDays, now));
    }
}

void BuildApplicationsFilter(FilterHelper& filter, const wxArrayString& entries, bool olderThan,
                             int olderThanDays, const wxDateTime& now)
{
    filter.Clear();
    if (entries.empty())
        return;
    filter.AddCondition("appname IN (", false);
    for (const wxString& entry : entries) {
        const int separator = entry.Find(" - ");
        const wxString name = separator == wxNOT_FOUND ? entry : entry.Mid(separator + 3);
        filter.filterText += " ?, ";
        filter.AddStringParam(name);
    }
    filter.filterText = WithoutLastTwo(filter.filterText) + ") AND starred = 0 ";
    if (olderThan) {
        filter.AddCondition("AND created < ?", false);
        filter.AddDateParam(CleanupCutOffDate(olderThanDays, now));
    }
}

void MakeDeletionStatement(FilterHelper& filter)
{
    filter.filterText = "delete from log where " + filter.filterText;
}
