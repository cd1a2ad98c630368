#include "Utility/WholeNumber.h"

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The stored text as a whole number: an optional sign and decimal digits,
// blanks around allowed. A number beyond what a long holds comes back as the
// nearer end of it, which any range then holds.
std::optional<long> ParseWholeNumber(const wxString& text)
{
    const std::string digits = wxString(text).Trim(true).Trim(false).utf8_string();
    char* end = nullptr;
    const long value = std::strtol(digits.c_str(), &end, 10);
    if (end == digits.c_str() || *end != '\0')
        return std::nullopt;
    return value;
}

} // namespace

long HoldInRange(const WholeNumber& number, long value)
{
    if (value < 0 && number.negativeAboveMax)
        return number.max;
    return std::clamp(value, number.min, number.max);
}

long ReadWholeNumber(const wxConfigBase& config, const wxString& key, const WholeNumber& number)
{
    wxString text;
    if (!config.Read(key, &text))
        return number.value;
    const std::optional<long> stored = ParseWholeNumber(text);
    if (!stored) {
        wxLogWarning(_("The option \"%s\" holds \"%s\", which is no whole number: its default %ld "
                       "is used."),
                     key, text, number.value);
        return number.value;
    }
    const long held = HoldInRange(number, *stored);
    if (held != *stored) {
        wxLogWarning(_("The option \"%s\" holds %s, outside its range of %ld to %ld: %ld is used."),
                     key, text.Strip(wxString::both), number.min, number.max, held);
    }
    return held;
}
