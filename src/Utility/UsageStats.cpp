#include "Utility/UsageStats.h"

#include "Utility/LocalDates.h"
#include "Utility/StringHelpers.h"
#include "Utility/WholeNumber.h"

#include <wx/config.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#define KESTRILOG_TEXT_OF(x) #x
#define KESTRILOG_TEXT(x) KESTRILOG_TEXT_OF(x)
// A version that is no decimal number (such as 5.1.2) does not compile here.
const double programVersion = KESTRILOG_VERSION;
const char* const programVersionText = KESTRILOG_TEXT(KESTRILOG_VERSION);
const char* const makerSiteUrl = "http://www.kestrilog.com/";

wxString homePageUrl;
wxString helpCenterUrl;
wxString feedbackUrl;
wxString updatesInfoUrl;

namespace {

// The counters go into the query as "%i": they stay within an int.
constexpr long counterMax = INT_MAX;

// A site root that takes the place of the maker's for the update page only
// (a local server in the tests).
wxString UpdateSiteUrl()
{
    const char* site = std::getenv("KESTRILOG_TEST_UPDATE_SITE");
    return site && *site ? wxString::FromUTF8(site) : wxString(makerSiteUrl);
}

} // namespace

UsageCounters UpdateUsageCounters(wxConfigBase& config, const wxDateTime& now)
{
    UsageCounters counters;
    counters.runs = ReadWholeNumber(config, "/Stat/Runs", {0, 0, counterMax - 1}) + 1;
    config.Write("/Stat/Runs", counters.runs);

    const long long today = LocalMidnightSeconds(now);
    wxString stored;
    long long first = 0;
    if (config.Read("/Stat/FirstRun", &stored))
        stored.ToLongLong(&first);
    std::optional<long long> span = first == 0 ? std::nullopt : CalendarDaysBetween(first, now);
    if (!span) {
        // Not yet recorded, or nothing a clock could have written.
        config.Write("/Stat/FirstRun", static_cast<long>(today));
        span = 0;
    }
    counters.days = static_cast<long>(std::clamp<long long>(*span + 1, -counterMax, counterMax));
    config.Write("/Stat/Days", counters.days);
    return counters;
}

wxString BuildUsageQuery(const wxString& versionText, long days, long runs,
                         const wxString& language)
{
    // The language is the one part that the user's settings file supplies:
    // encoded, it can end neither the query nor an attribute of the About
    // page.
    wxString safeLanguage = language;
    safeLanguage.Replace(" ", "_");
    wxString query = wxString::Format("utm_nooverride=1&ver=%s&days=%i&runs=%i&lng=%s", versionText,
                                      static_cast<int>(days), static_cast<int>(runs),
                                      PercentEncode(safeLanguage));
    query.Replace(" ", "_");
    return query;
}

void SetWebPageAddresses(const wxString& query, bool russianPages)
{
    const wxString site = makerSiteUrl;
    const wxString folder = russianPages ? "rus/" : "";
    homePageUrl = site + folder + "?" + query;
    helpCenterUrl = site + folder + "help-center.php?" + query;
    feedbackUrl = site + folder + "feedback.php?" + query;
    updatesInfoUrl = UpdateSiteUrl() + "download/updates.php?" + query;
}

void OpenWebPage(const wxString& address)
{
    wxLaunchDefaultBrowser(address, wxBROWSER_NEW_WINDOW);
}
