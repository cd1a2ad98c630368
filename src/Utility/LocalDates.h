#pragma once

// Days as the user's calendar counts them. The settings store days as the
// local midnight that begins them, in seconds since 1970; spans between them
// are counted in calendar days, never as differences of seconds divided by
// 24 hours, so that a change to or from daylight-saving time (a day of 23 or
// 25 hours) neither shortens nor lengthens a period.

#include <wx/datetime.h>

#include <optional>

// The local midnight that begins the day of `moment`, in seconds since 1970.
long long LocalMidnightSeconds(const wxDateTime& moment);

// Calendar days from the local day of `from` (seconds since 1970) to the
// local day of `to`: 0 on the same day, 1 on the next, negative when `to`
// lies before. Nothing when `from` names no representable moment.
std::optional<long long> CalendarDaysBetween(long long from, const wxDateTime& to);
