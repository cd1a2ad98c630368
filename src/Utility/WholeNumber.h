#pragma once

// Whole-number settings of the configuration store: a default and a range,
// and reading a stored value held to them.

#include <wx/string.h>

class wxConfigBase;

// The default of a whole-number option and the range its value is held to.
// The configuration file is the user's to edit: a stored value outside the
// range is taken as the nearer end of it, and one that is no whole number as
// the default; both are logged. Where the option's own field in the options
// reads its text as an unsigned number, a negative value counts as above the
// range, as it does there.
struct WholeNumber
{
    long value;
    long min;
    long max;
    bool negativeAboveMax = false;
};

// `value` held to the range of `number`.
long HoldInRange(const WholeNumber& number, long value);

// Reads a whole-number option from `config`: its default when the key is
// missing, else the stored value held to the range (see WholeNumber).
long ReadWholeNumber(const wxConfigBase& config, const wxString& key, const WholeNumber& number);
