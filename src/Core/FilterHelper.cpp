#include "Core/FilterHelper.h"

#include "Core/LabelList.h"
#include "Core/Sql/SqlException.h"
#include "Core/Sql/SqlStatement.h"

#include <climits>

namespace {

constexpr const char* isoDateTimeFormat = "%Y-%m-%dT%H:%M:%S";

// Code of the failure for a parameter kind nobody knows.
constexpr int unknownParamTypeCode = 103;

} // namespace

void FilterHelper::Clear()
{
    indexHint.clear();
    filterText.clear();
    paramTypes.clear();
    paramValues.clear();
}

void FilterHelper::AddCondition(const wxString& condition, bool join)
{
    const wxString separator = join && !filterText.empty() ? " AND " : " ";
    filterText += separator + condition + " ";
}

void FilterHelper::AddStringParam(const wxString& value)
{
    paramTypes.push_back(PT_TEXT);
    paramValues.Add(value);
}

void FilterHelper::AddIntParam(int value)
{
    paramTypes.push_back(PT_INT);
    paramValues.Add(wxString::Format("%i", value));
}

void FilterHelper::AddDateParam(const wxDateTime& value)
{
    paramTypes.push_back(PT_DATETIME);
    // An invalid date-time is kept as an empty value, which fails when bound
    // instead of matching by accident.
    paramValues.Add(value.IsValid() ? value.Format(isoDateTimeFormat) : wxString());
}

wxDateTime FilterHelper::GetDateParam(unsigned index) const
{
    wxDateTime result;
    if (index >= paramValues.size())
        return result;
    wxString::const_iterator end;
    if (!result.ParseFormat(paramValues[index], isoDateTimeFormat, &end))
        return wxDateTime();
    return result;
}

void FilterHelper::SetListMode(int mode, const wxString& label)
{
    Clear();
    if (mode != LM_ALL)
        AddCondition(mode == LM_UNSTARRED ? "starred = 0" : "starred = 1", false);
    if (mode == LM_LABEL) {
        // The tag list string holds every label between commas, so the label
        // with a comma on each side stands in it exactly when the clip carries
        // that label. instr() compares characters as they are: LIKE would be
        // blind to case and accents and read "%" and "_" in a label as
        // wildcards, listing clips of other labels.
        AddCondition("instr(tags, ?) > 0", true);
        AddStringParam(LabelEntry(label));
    }
}

void FilterHelper::BindParams(SqlStatement& statement) const
{
    for (size_t i = 0; i < paramTypes.size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        const wxString value = i < paramValues.size() ? paramValues[i] : wxString();
        switch (paramTypes[i]) {
        case PT_TEXT:
            statement.Bind(position, value);
            break;
        case PT_INT: {
            long number = 0;
            if (!value.ToLong(&number, 10) || number < INT_MIN || number > INT_MAX)
                throw SqlException(SqlException::LayerError, "Error binding int param");
            statement.Bind(position, static_cast<int>(number));
            break;
        }
        case PT_DATETIME:
            statement.BindDateTime(position, GetDateParam(static_cast<unsigned>(i)));
            break;
        default:
            throw SqlException(unknownParamTypeCode, "What is ParamType?");
        }
    }
}
