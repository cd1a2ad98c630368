#pragma once

// A condition over the clip table `log` with positional "?" parameters and
// their values. The history view builds one from its view and search, the
// clean-up wizard from its choices; the clip database splices the condition
// into its statements and binds the values, so no value ever becomes SQL text.
// Held and passed by shared pointer.

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class SqlStatement;

// How a parameter value is kept (always as text) and bound.
enum ParamType
{
    PT_TEXT = 0,     // bound as text
    PT_INT = 1,      // kept as "%i", bound as an integer
    PT_DATETIME = 2, // kept as "YYYY-MM-DDTHH:MM:SS", bound as "YYYY-MM-DD HH:MM:SS"
};

// The clips that a view of the history lists.
enum ListMode
{
    LM_UNSTARRED = 0,
    LM_STARRED = 1,
    LM_ALL = 2,
    LM_LABEL = 3, // starred clips carrying one label
};

class FilterHelper
{
public:
    FilterHelper() = default;

    // Empty condition, no parameters.
    void Clear();
    // Appends the condition, after " AND " when `join` is set and there is
    // already a condition, else after a blank; a blank follows it.
    void AddCondition(const wxString& condition, bool join);
    void AddStringParam(const wxString& value);
    void AddIntParam(int value);
    void AddDateParam(const wxDateTime& value);
    // Parameter `index` read back as a date-time; invalid when it does not
    // begin with the ISO form "YYYY-MM-DDTHH:MM:SS" or there is no such parameter.
    wxDateTime GetDateParam(unsigned index) const;

    wxString GetFilterText() const { return filterText; }
    // Whether there is a condition at all (an empty one selects every clip).
    bool IsSet() const { return !filterText.empty(); }

    // Replaces the whole filter by the condition of a view; `label` is used
    // by LM_LABEL only. Any mode but LM_ALL and LM_UNSTARRED lists starred clips.
    void SetListMode(int mode, const wxString& label);

    // Binds every parameter to the prepared statement, parameter i to "?"
    // number i + 1. Throws SqlException: code 103 "What is ParamType?" for an
    // unknown type, code 1000 for a date-time or integer that does not parse.
    void BindParams(SqlStatement& statement) const;

    // The index through which the history lists and counts the clips of
    // this filter (MyDataProvider::listIndex), or empty for the engine's
    // choice. A text search over every clip reads the narrow copy of the
    // rows that the index is, instead of the rows with their clip data;
    // the views of starred clips read the engine's choice.
    wxString indexHint;

    // The condition text; its users may replace it as a whole (the clean-up
    // wizard turns it into a statement).
    wxString filterText;
    // Kind and value of each parameter, in the order of the "?" marks.
    std::vector<int> paramTypes;
    wxArrayString paramValues;
};

using FilterHelperPtr = std::shared_ptr<FilterHelper>;
