#pragma once

// The usage counters of the program's starts and the addresses of the
// maker's web pages. Each address ends in a query with the version, the
// counters and the interface language, which the web site sees when the
// user opens a page; the program sends nothing by itself. The code that
// opens a page appends a source tag, "&s=" and a value beginning with "qk"
// that names the place in the program.

#include <wx/datetime.h>
#include <wx/string.h>

class wxConfigBase;

// The program's version (the project's, CMakeLists.txt): compared by the
// update check, shown in the About box, sent with the pages' query and
// recorded in the settings.
extern const double programVersion;
extern const char* const programVersionText;

// The maker's pages, with the usage query; set once at start by
// MyApp::InitUsageStats and read-only afterwards. Empty before.
extern wxString homePageUrl;
extern wxString helpCenterUrl;
extern wxString feedbackUrl;
extern wxString updatesInfoUrl;

// The maker's web site, the root of every page.
extern const char* const makerSiteUrl;

struct UsageCounters
{
    long runs = 0;
    // The day of use: 1 on the day of the first start, 2 on the next day; 0
    // or less while the clock stands before the first start.
    long days = 0;
};

// Counts this start at `now` in "/Stat/Runs", "/Stat/FirstRun" and
// "/Stat/Days" of `config` and returns the new values.
UsageCounters UpdateUsageCounters(wxConfigBase& config, const wxDateTime& now);

// "utm_nooverride=1&ver=...&days=...&runs=...&lng=..." with every blank
// made "_"; the language is made safe to stand in an address.
wxString BuildUsageQuery(const wxString& versionText, long days, long runs,
                         const wxString& language);

// Sets the four page addresses from the site, the query and the choice of
// the Russian pages. The update page is always the English one.
void SetWebPageAddresses(const wxString& query, bool russianPages);

// Opens `address` in the user's web browser, in a new window when possible.
void OpenWebPage(const wxString& address);
