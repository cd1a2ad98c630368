// The update check and the usage statistics without a display: the reply
// format, the requests a local web server (fixtures/update-server.py) sees
// and its answers, failure counting over several starts, and the day counts
// of the check period and the day of use. The program runs in the time zone
// of Europe/Berlin here (set by the test's environment), where the clocks
// change on the last Sundays of March and October.
#include "App/MainWindow/MainFrame.h"
#include "Base/HttpGet.h"
#include "TestSupport.h"
#include "UpdateServer.h"
#include "Utility/ConfigStore.h"
#include "Utility/LocalDates.h"
#include "Utility/UpdateChecker.h"
#include "Utility/UsageStats.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

using namespace std::chrono_literals;

wxDateTime Local(int day, wxDateTime::Month month, int year, int hour = 0, int minute = 0)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year,
                      static_cast<wxDateTime::wxDateTime_t>(hour),
                      static_cast<wxDateTime::wxDateTime_t>(minute));
}

long long Midnight(int day, wxDateTime::Month month, int year)
{
    return LocalMidnightSeconds(Local(day, month, year));
}

// A configuration store in a file of the test's folder, installed as the
// program's; reopened to stand for another start of the program.
class ConfigTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The name the program sends and shows.
        wxAppConsole::GetInstance()->SetAppName("Kestrilog");
        Open();
    }
    void TearDown() override { CloseConfigStore(true); }

    void Open()
    {
        wxLogNull noBackupYet;
        InstallConfigStore(OpenConfigStore(wxString::FromUTF8(sandbox.File("kestrilog.cfg")),
                                           "Kestrilog", "QuellmarDorvent"));
    }
    void Restart()
    {
        CloseConfigStore(true);
        Open();
    }

    wxConfigBase& Config() { return *wxConfigBase::Get(false); }
    long Long(const char* key, long fallback = -1) { return Config().ReadLong(key, fallback); }

    wxInitializer wx;
    testsupport::Sandbox sandbox;
};

} // namespace

TEST(TimeZone, IsBerlinWithItsDaylightSavingChanges)
{
    // Winter is UTC+1, summer UTC+2: the tests below depend on it.
    const wxDateTime winter = Local(1, wxDateTime::Jan, 2024, 12);
    const wxDateTime summer = Local(1, wxDateTime::Jul, 2024, 12);
    EXPECT_EQ(winter.GetTicks() % 86400, 11 * 3600);
    EXPECT_EQ(summer.GetTicks() % 86400, 10 * 3600);
}

TEST(LocalDates, CountCalendarDaysAcrossClockChanges)
{
    struct Case
    {
        long long from;
        wxDateTime to;
        long long days;
    };
    const Case cases[] = {
        {Midnight(1, wxDateTime::Mar, 2024), Local(1, wxDateTime::Mar, 2024, 23, 59), 0},
        {Midnight(1, wxDateTime::Mar, 2024), Local(2, wxDateTime::Mar, 2024, 0, 1), 1},
        // 30 days over the spring change: 719 hours between the midnights.
        {Midnight(15, wxDateTime::Mar, 2024), Local(14, wxDateTime::Apr, 2024, 0, 30), 30},
        // Over the autumn change: 25 hours on 27 October.
        {Midnight(27, wxDateTime::Oct, 2024), Local(28, wxDateTime::Oct, 2024), 1},
        {Midnight(1, wxDateTime::Oct, 2024), Local(30, wxDateTime::Oct, 2024, 23, 30), 29},
        // Over a leap day, and backwards.
        {Midnight(28, wxDateTime::Feb, 2024), Local(1, wxDateTime::Mar, 2024), 2},
        {Midnight(10, wxDateTime::Mar, 2024), Local(8, wxDateTime::Mar, 2024, 12), -2},
        // Not at midnight: the day it falls on counts.
        {Midnight(1, wxDateTime::Mar, 2024) + 20 * 3600, Local(2, wxDateTime::Mar, 2024, 1), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalendarDaysBetween(c.from, c.to), c.days)
            << c.from << " to " << c.to.FormatISOCombined();
    EXPECT_EQ(CalendarDaysBetween(LLONG_MAX, Local(1, wxDateTime::Mar, 2024)), std::nullopt);
    EXPECT_EQ(CalendarDaysBetween(LLONG_MIN, Local(1, wxDateTime::Mar, 2024)), std::nullopt);
}

TEST(UpdateReply, VersionNumbers)
{
    struct Case
    {
        const char* text;
        bool number;
        double value;
    };
    const Case cases[] = {
        {"5.2", true, 5.2},   {"5", true, 5},         {"10.25", true, 10.25}, {"5,2", false, 0},
        {"", false, 0},       {" 5.2", false, 0},     {"5.2 ", false, 0},     {"-5.2", false, 0},
        {"+5", false, 0},     {".5", false, 0},       {"5.", false, 0},       {"5.2.1", false, 0},
        {"1e3", false, 0},    {"0x10", false, 0},     {"inf", false, 0},      {"nan", false, 0},
        {"<html>", false, 0}, {"\xd9\xa5", false, 0}, // an Arabic-Indic digit five
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(ParseVersionNumber(wxString::FromUTF8(c.text), value), c.number) << c.text;
        if (c.number) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(UpdateReply, FieldsAndOutcome)
{
    struct Case
    {
        const char* reply;
        int result;
        bool failed;
        const char* versionText;
        const char* releaseDate;
        const char* description;
    };
    const Case cases[] = {
        {"\r\n|5.2|5.2|1 March 2018|Fixes|\r\n", 1, false, "5.2", "1 March 2018", "Fixes"},
        {"#5.1#5.1#x#y", 0, false, "", "", ""},
        {"|4.9|4.9|2016|Old|", 0, false, "", "", ""},
        {"|5,2|5,2|x|y", -1, true, "", "", ""},
        // Fields may be missing, and anything after the fourth is ignored.
        {"|6.0|", 1, false, "", "", ""},
        {"|6.0", 1, false, "", "", ""},
        {"|6.0|6 beta", 1, false, "6 beta", "", ""},
        {"|6.0|a|b|c|d|e|", 1, false, "a", "b", "c"},
        {"|6.0|||", 1, false, "", "", ""},
        // The separator is whatever comes first, any character.
        {"\xe2\x80\xa2"
         "7.1\xe2\x80\xa2"
         "7.1 \xc3\xa9t\xc3\xa9\xe2\x80\xa2"
         "2019\xe2\x80\xa2"
         "d",
         1, false, "7.1 \xc3\xa9t\xc3\xa9", "2019", "d"},
        // Too short to name a version: no newer version, and no failure.
        {"", 0, false, "", "", ""},
        {"  \r\n ", 0, false, "", "", ""},
        {"|", 0, false, "", "", ""},
        {"||", -1, true, "", "", ""},
        {"<html><body>Not found</body></html>", -1, true, "", "", ""},
    };
    for (const Case& c : cases) {
        UpdateChecker checker;
        checker.reply = wxString::FromUTF8(c.reply);
        EXPECT_EQ(checker.ReadReply(5.1, false), c.result) << c.reply;
        EXPECT_EQ(checker.failed, c.failed) << c.reply;
        EXPECT_EQ(checker.newVersionAvailable, c.result == 1) << c.reply;
        EXPECT_EQ(checker.versionText.utf8_string(), c.versionText) << c.reply;
        EXPECT_EQ(checker.releaseDate.utf8_string(), c.releaseDate) << c.reply;
        EXPECT_EQ(checker.description.utf8_string(), c.description) << c.reply;
        checker.failed = false; // no store to count in
    }
}

TEST(UpdateReply, MessagesShowTheReplyAsPlainText)
{
    UpdateChecker checker;
    checker.newVersionAvailable = true;
    checker.versionText = "5.2";
    checker.releaseDate = "1 March 2018";
    checker.description = wxString::FromUTF8("Fixes\r\nand\x1b[31m more\t\xe2\x80\xae"
                                             "desserts");
    const std::string message = checker.GetMessage("5.1").utf8_string();
    EXPECT_EQ(message, "New version of Kestrilog is available.\n\n   Current version:  5.1\n"
                       "   New version:  5.2\n   Release date:  1 March 2018\n\n"
                       "Fixes\nand[31m more\tdesserts");

    checker.versionText = wxString('9', 5000);
    checker.description = wxString('d', 100000);
    const wxString capped = checker.GetMessage("5.1");
    EXPECT_LT(capped.length(), 2500u);
    EXPECT_NE(capped.Find(wxString('9', 100)), wxNOT_FOUND);
    EXPECT_EQ(capped.Find(wxString('9', 101)), wxNOT_FOUND);

    // Neither a text too long nor too many lines.
    checker.versionText = "5.2\n\n\nsurprise";
    checker.description = wxString('\n', 5000);
    const wxString lines = checker.GetMessage("5.1");
    EXPECT_LT(lines.Freq('\n'), 45u);
    EXPECT_NE(lines.Find(wxString::FromUTF8("New version:  5.2\xE2\x80\xA6\n")), wxNOT_FOUND)
        << lines;

    UpdateChecker latest;
    EXPECT_EQ(latest.GetMessage("5.1"), "You are using the latest version of Kestrilog");
    UpdateChecker failed;
    failed.failed = true;
    EXPECT_EQ(failed.GetMessage("5.1"),
              "Error while getting information about new version of Kestrilog");
    failed.failed = false;
}

TEST(HttpAddress, Parts)
{
    struct Case
    {
        const char* address;
        bool valid;
        const char* host;
        int port;
        const char* target;
    };
    const Case cases[] = {
        {"http://www.kestrilog.com/download/updates.php?a=1&s=qkau", true, "www.kestrilog.com", 80,
         "/download/updates.php?a=1&s=qkau"},
        {"HTTP://Example.org", true, "Example.org", 80, "/"},
        {"http://127.0.0.1:8123/x/", true, "127.0.0.1", 8123, "/x/"},
        {"http://host?q=1", true, "host", 80, "/?q=1"},
        {"http://host/page#part", true, "host", 80, "/page"},
        {"http://host/page?q#part", true, "host", 80, "/page?q"},
        {"http://[::1]:9000/p", true, "::1", 9000, "/p"},
        {"https://host/", false, "", 0, ""},
        {"ftp://host/", false, "", 0, ""},
        {"http:///path", false, "", 0, ""},
        {"http://user@host/", false, "", 0, ""},
        {"http://host:0/", false, "", 0, ""},
        {"http://host:65536/", false, "", 0, ""},
        {"http://host:80a/", false, "", 0, ""},
        {"http://host/a b", false, "", 0, ""},
        {"http://host/a\r\nX-Injected: 1", false, "", 0, ""},
        {"www.kestrilog.com", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        const auto parsed = platform::ParseHttpAddress(c.address);
        ASSERT_EQ(parsed.has_value(), c.valid) << c.address;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->host, c.host) << c.address;
        EXPECT_EQ(parsed->port, c.port) << c.address;
        EXPECT_EQ(parsed->target, c.target) << c.address;
    }
}

TEST(HttpAddress, RedirectionTargets)
{
    const platform::HttpAddress base{"host", 8080, "/a/b/page.php?x=1"};
    const platform::HttpAddress ipv6{"::1", 80, "/a/"};
    struct Case
    {
        const platform::HttpAddress& base;
        const char* location;
        const char* address;
    };
    const Case cases[] = {
        {base, "http://other/x", "http://other/x"},
        {base, "https://other/x", "https://other/x"},
        {base, "//other/x", "http://other/x"},
        {base, "/root?q", "http://host:8080/root?q"},
        {base, "next.php", "http://host:8080/a/b/next.php"},
        {ipv6, "/p", "http://[::1]/p"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ResolveHttpLocation(c.base, c.location), c.address) << c.location;
}

class UpdateServerTest : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        ASSERT_TRUE(server.Ready());
    }

    std::string Address(const std::string& mode) const
    {
        return server.Site(mode) + "download/updates.php?utm_nooverride=1&ver=5.1&s=qkunc";
    }

    UpdateServer server{sandbox.Path()};
};

TEST_F(UpdateServerTest, AnswersOfTheServer)
{
    struct Case
    {
        const char* mode;
        int result;
        bool marked;
    };
    const Case cases[] = {
        {"newer", 1, true},
        {"same", 0, true},
        {"older", 0, true},
        {"comma", -1, false},
        {"garbage", -1, false},
        // An empty reply names no newer version and does not end the period.
        {"empty", 0, false},
        // Neither text nor a page of the server is an answer.
        {"binary", -1, false},
        {"huge", -1, false},
        {"missing", -1, false},
        {"missing-empty", -1, false},
        {"unknown", -1, false},
        // Five redirections are followed, the sixth is too many.
        {"redirect-5/newer", 1, true},
        {"redirect-6/newer", -1, false},
    };
    for (const Case& c : cases) {
        Config().DeleteGroup("/updates");
        int result = 0;
        {
            UpdateChecker checker;
            result = checker.Retrieve(Address(c.mode), 5.1, true);
            EXPECT_EQ(checker.failed, result < 0) << c.mode;
            if (result == 1) {
                EXPECT_EQ(checker.versionText, "5.2");
                EXPECT_EQ(checker.releaseDate, "1 March 2018");
                EXPECT_EQ(checker.description, "Fixes");
                EXPECT_DOUBLE_EQ(checker.latestVersion, 5.2);
            }
        }
        EXPECT_EQ(result, c.result) << c.mode;
        EXPECT_EQ(Long("/updates/LastUpdate", 0) != 0, c.marked) << c.mode;
        EXPECT_EQ(Long("/updates/UpdateNumber", 0), c.marked ? 1 : 0) << c.mode;
        EXPECT_EQ(Long("/updates/ErrorCount", 0), result < 0 ? 1 : 0) << c.mode;
    }
}

TEST_F(UpdateServerTest, TheRequestAsTheServerSeesIt)
{
    UpdateChecker checker;
    EXPECT_EQ(checker.Retrieve(Address("same") + "#fragment", 5.1, false), 0);
    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    const std::string& request = requests.back();
    EXPECT_NE(
        request.find("\"path\": \"/same/download/updates.php?utm_nooverride=1&ver=5.1&s=qkunc\""),
        std::string::npos)
        << request;
    EXPECT_NE(request.find("\"Accept\": \"text/*\""), std::string::npos) << request;
    EXPECT_NE(request.find("\"Content-type\": \"text/html; charset=utf-8\""), std::string::npos)
        << request;
    EXPECT_NE(request.find("\"User-Agent\": \"Kestrilog Check New Version\""), std::string::npos)
        << request;
    EXPECT_NE(request.find("\"Host\": \"127.0.0.1:"), std::string::npos) << request;
}

TEST_F(UpdateServerTest, ANoReplyEndsAtTheTimeOut)
{
    // A server that takes the connection and never answers; the program
    // waits 15 s per operation, the test a little less.
    const auto address = platform::ParseHttpAddress(Address("hang"));
    ASSERT_TRUE(address);
    platform::HttpLimits limits;
    limits.operationTimeout = 300ms;
    const auto start = std::chrono::steady_clock::now();
    const platform::HttpReply reply = platform::HttpGet(*address, {}, limits);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(reply.ok);
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 10s);

    // The whole request is bounded too, however the server trickles.
    limits.operationTimeout = 10s;
    limits.totalTimeout = 300ms;
    const auto again = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform::HttpGet(*address, {}, limits).ok);
    EXPECT_LT(std::chrono::steady_clock::now() - again, 5s);
}

TEST_F(UpdateServerTest, NobodyListening)
{
    UpdateChecker checker;
    EXPECT_EQ(checker.Retrieve("http://127.0.0.1:1/download/updates.php?s=qkunc", 5.1, true), -1);
    EXPECT_TRUE(checker.failed);
}

TEST_F(UpdateServerTest, ThreeFailuresInARowEndThePeriod)
{
    const wxDateTime today = wxDateTime::Now();
    Config().Write("/updates/LastUpdate", static_cast<long>(Midnight(1, wxDateTime::Jan, 2020)));
    Config().Write("/updates/UpdateNumber", 7L);
    for (int start = 1; start <= 3; ++start) {
        Restart();
        {
            UpdateChecker checker;
            EXPECT_EQ(checker.Retrieve(Address("missing"), 5.1, true), -1);
        }
        if (start < 3) {
            EXPECT_EQ(Long("/updates/ErrorCount"), start);
            EXPECT_EQ(Long("/updates/LastUpdate"), Midnight(1, wxDateTime::Jan, 2020));
            EXPECT_EQ(Long("/updates/UpdateNumber"), 7);
        }
    }
    // The third counts as a check of this period, and the count starts again.
    Restart();
    EXPECT_EQ(Long("/updates/ErrorCount"), 0);
    EXPECT_EQ(Long("/updates/UpdateNumber"), 8);
    EXPECT_EQ(Long("/updates/LastUpdate"), LocalMidnightSeconds(today));

    // A completed check resets the count as well.
    Config().Write("/updates/ErrorCount", 2L);
    {
        UpdateChecker checker;
        EXPECT_EQ(checker.Retrieve(Address("same"), 5.1, true), 0);
    }
    EXPECT_EQ(Long("/updates/ErrorCount"), 0);
    EXPECT_EQ(Long("/updates/UpdateNumber"), 9);
}

TEST_F(ConfigTest, TheCheckIsDueOnceAPeriodOfCalendarDaysIsOver)
{
    // The first call stores today and waits a whole period.
    const wxDateTime first = Local(15, wxDateTime::Mar, 2024, 18);
    EXPECT_FALSE(IsUpdateCheckDue(true, 30, first));
    EXPECT_EQ(Long("/updates/LastUpdate"), Midnight(15, wxDateTime::Mar, 2024));
    EXPECT_EQ(Long("/updates/UpdateNumber"), 1);

    struct Case
    {
        wxDateTime now;
        bool due;
    };
    const Case cases[] = {
        {Local(15, wxDateTime::Mar, 2024, 23), false},
        {Local(13, wxDateTime::Apr, 2024, 23, 59), false}, // 29 days
        // 30 calendar days, although the clock change of 31 March made the
        // span between the midnights an hour shorter than 30 x 24 hours.
        {Local(14, wxDateTime::Apr, 2024, 0, 1), true},
        {Local(1, wxDateTime::Jan, 2025), true},
        // A clock set back before the last check.
        {Local(1, wxDateTime::Mar, 2024), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUpdateCheckDue(true, 30, c.now), c.due) << c.now.FormatISOCombined();

    // The stored period, held to a range, and the switch.
    Config().Write("/updates/UpdatePeriodicity", 7L);
    EXPECT_TRUE(IsUpdateCheckDue(true, 30, Local(22, wxDateTime::Mar, 2024)));
    EXPECT_FALSE(IsUpdateCheckDue(true, 30, Local(21, wxDateTime::Mar, 2024)));
    Config().Write("/updates/UpdatePeriodicity", -5L);
    EXPECT_TRUE(IsUpdateCheckDue(true, 30, Local(16, wxDateTime::Mar, 2024)));
    EXPECT_FALSE(IsUpdateCheckDue(true, 30, Local(15, wxDateTime::Mar, 2024)));
    Config().Write("/updates/CCheckForUpdates", false);
    EXPECT_FALSE(IsUpdateCheckDue(true, 30, Local(1, wxDateTime::Jan, 2030)));
    Config().DeleteEntry("/updates/CCheckForUpdates");
    EXPECT_FALSE(IsUpdateCheckDue(false, 30, Local(1, wxDateTime::Jan, 2030)));

    // Nothing a clock could have written counts as no check yet.
    Config().Write("/updates/LastUpdate", "99999999999999999");
    EXPECT_FALSE(IsUpdateCheckDue(true, 30, Local(1, wxDateTime::Jun, 2024)));
    EXPECT_EQ(Long("/updates/LastUpdate"), Midnight(1, wxDateTime::Jun, 2024));
}

TEST_F(ConfigTest, UsageCountersOfEachStart)
{
    struct Case
    {
        wxDateTime now;
        long runs;
        long days;
    };
    const Case cases[] = {
        {Local(15, wxDateTime::Mar, 2024, 22), 1, 1},
        {Local(15, wxDateTime::Mar, 2024, 23, 59), 2, 1},
        {Local(16, wxDateTime::Mar, 2024, 0, 1), 3, 2},
        // One minute after midnight, over the spring clock change.
        {Local(1, wxDateTime::Apr, 2024, 0, 1), 4, 18},
        // Over the autumn change.
        {Local(28, wxDateTime::Oct, 2024, 0, 1), 5, 228},
        // A clock set back before the first start.
        {Local(14, wxDateTime::Mar, 2024, 12), 6, 0},
        {Local(10, wxDateTime::Mar, 2024, 12), 7, -4},
    };
    for (const Case& c : cases) {
        Restart();
        const UsageCounters counters = UpdateUsageCounters(Config(), c.now);
        EXPECT_EQ(counters.runs, c.runs) << c.now.FormatISOCombined();
        EXPECT_EQ(counters.days, c.days) << c.now.FormatISOCombined();
        EXPECT_EQ(Long("/Stat/Runs"), c.runs);
        EXPECT_EQ(Long("/Stat/Days"), c.days);
        EXPECT_EQ(Long("/Stat/FirstRun"), Midnight(15, wxDateTime::Mar, 2024));
    }

    // Values no start could have written.
    Config().Write("/Stat/Runs", 2147483647L);
    Config().Write("/Stat/FirstRun", "-99999999999999999");
    const UsageCounters counters = UpdateUsageCounters(Config(), Local(2, wxDateTime::May, 2024));
    EXPECT_EQ(counters.runs, 2147483647L);
    EXPECT_EQ(counters.days, 1);
    EXPECT_EQ(Long("/Stat/FirstRun"), Midnight(2, wxDateTime::May, 2024));
}

TEST(UsageQuery, Texts)
{
    struct Case
    {
        long days;
        long runs;
        const char* language;
        const char* query;
    };
    const Case cases[] = {
        {1, 1, "", "utm_nooverride=1&ver=5.1&days=1&runs=1&lng="},
        {1, 1, "en_GB", "utm_nooverride=1&ver=5.1&days=1&runs=1&lng=en_GB"},
        {-3, 250, "sr_RS@latin", "utm_nooverride=1&ver=5.1&days=-3&runs=250&lng=sr_RS%40latin"},
        {2, 3, "pt BR", "utm_nooverride=1&ver=5.1&days=2&runs=3&lng=pt_BR"},
        // A hand-edited value ends neither the query nor a page's markup.
        {2, 3, "x&s=1#\"<b>", "utm_nooverride=1&ver=5.1&days=2&runs=3&lng=x%26s%3D1%23%22%3Cb%3E"},
        {2, 3, "\xc3\xa9", "utm_nooverride=1&ver=5.1&days=2&runs=3&lng=%C3%A9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildUsageQuery("5.1", c.days, c.runs, wxString::FromUTF8(c.language)), c.query)
            << c.language;
}

TEST(UsageQuery, PageAddresses)
{
    unsetenv("KESTRILOG_TEST_UPDATE_SITE");
    const wxString query = "utm_nooverride=1&ver=5.1&days=1&runs=1&lng=";
    struct Case
    {
        bool russian;
        const wxString* address;
        const char* expected;
    };
    const Case cases[] = {
        {false, &homePageUrl, "http://www.kestrilog.com/?"},
        {false, &helpCenterUrl, "http://www.kestrilog.com/help-center.php?"},
        {false, &feedbackUrl, "http://www.kestrilog.com/feedback.php?"},
        {false, &updatesInfoUrl, "http://www.kestrilog.com/download/updates.php?"},
        {true, &homePageUrl, "http://www.kestrilog.com/rus/?"},
        {true, &helpCenterUrl, "http://www.kestrilog.com/rus/help-center.php?"},
        {true, &feedbackUrl, "http://www.kestrilog.com/rus/feedback.php?"},
        {true, &updatesInfoUrl, "http://www.kestrilog.com/download/updates.php?"},
    };
    for (const Case& c : cases) {
        SetWebPageAddresses(query, c.russian);
        EXPECT_EQ(*c.address, c.expected + query) << c.expected;
    }

    // The tests' own update server takes the place of the maker's for the
    // update page alone.
    setenv("KESTRILOG_TEST_UPDATE_SITE", "http://127.0.0.1:8123/same/", 1);
    SetWebPageAddresses(query, false);
    unsetenv("KESTRILOG_TEST_UPDATE_SITE");
    EXPECT_EQ(updatesInfoUrl, "http://127.0.0.1:8123/same/download/updates.php?" + query);
    EXPECT_EQ(homePageUrl, "http://www.kestrilog.com/?" + query);
}

TEST(AboutPage, TemplateFieldsAreFilled)
{
    homePageUrl = "http://www.kestrilog.com/?utm_nooverride=1&ver=5.1&days=1&runs=1&lng=";
    feedbackUrl = "http://www.kestrilog.com/feedback.php?utm_nooverride=1";
    const wxString page = "%Logo%|%Ver%|%Date%|%HomeLink%|%ContactUsLink%|%FacebookPage%|"
                          "Version|2005%Year%|%Unknown%";
    const wxString filled = MainFrame::FillAboutPage(page, Local(1, wxDateTime::Jun, 2026));
    const wxArrayString fields = wxSplit(filled, '|', 0);
    ASSERT_EQ(fields.size(), 9u) << filled;
    EXPECT_TRUE(fields[0].EndsWith("#zip:logo.png")) << fields[0];
    EXPECT_EQ(fields[1], "5.1");
    EXPECT_EQ(fields[2], "July 24, 2017");
    // As attribute values: "&" written as the entity.
    EXPECT_EQ(fields[3],
              "http://www.kestrilog.com/?utm_nooverride=1&amp;ver=5.1&amp;days=1&amp;runs=1&amp;"
              "lng=&amp;s=qka");
    EXPECT_EQ(fields[4], "http://www.kestrilog.com/feedback.php?utm_nooverride=1&amp;s=qka");
    EXPECT_TRUE(fields[5].StartsWith("http://www.facebook.com/")) << fields[5];
    EXPECT_EQ(fields[6], "Version");
    EXPECT_EQ(fields[7], "2005 - 2026");
    EXPECT_EQ(fields[8], "%Unknown%");

    const wxString old = MainFrame::FillAboutPage("2005%Year%", Local(1, wxDateTime::Jun, 2004));
    EXPECT_EQ(old, "2005");
}
