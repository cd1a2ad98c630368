#include "Utility/LocalDates.h"

namespace {

// Days from 1 January 1970 to the given day of the proleptic Gregorian
// calendar (month 1 to 12).
long long DayNumber(long long year, unsigned month, unsigned day)
{
    // Counted in years that begin on 1 March, so that the leap day is the
    // last day of its year.
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const unsigned shiftedMonth = month > 2 ? month - 3 : month + 9;
    const long long dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

long long DayNumber(const wxDateTime& moment)
{
    const wxDateTime::Tm local = moment.GetTm(wxDateTime::Local);
    return DayNumber(local.year, static_cast<unsigned>(local.mon) + 1, local.mday);
}

} // namespace

long long LocalMidnightSeconds(const wxDateTime& moment)
{
    return static_cast<long long>(wxDateTime(moment).ResetTime().GetValue().GetValue() / 1000);
}

std::optional<long long> CalendarDaysBetween(long long from, const wxDateTime& to)
{
    // Beyond what the system's local-time conversion takes, with room for
    // any time zone.
    constexpr long long limit = 253402300799LL - 86400; // 9999-12-30
    if (from < -limit || from > limit)
        return std::nullopt;
    const wxDateTime start(static_cast<wxLongLong>(from) * 1000);
    if (!start.IsValid() || !to.IsValid())
        return std::nullopt;
    return DayNumber(to) - DayNumber(start);
}
