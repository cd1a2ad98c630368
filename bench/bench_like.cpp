// Speed of the Unicode `like` against the engine's built-in LIKE on the same data, in one run,
// and of a pattern with many "%" signs against a plain one on a long text. Prints figures only.
//
//   bench_like [rows]        (default 100000)

#include "Core/UnicodeFunctions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct CloseDatabase
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

[[noreturn]] void Fail(sqlite3* db, const char* action)
{
    std::fprintf(stderr, "%s failed: %s\n", action, db ? sqlite3_errmsg(db) : "no database");
    std::exit(1);
}

Database OpenMemory()
{
    sqlite3* raw = nullptr;
    if (sqlite3_open(":memory:", &raw) != SQLITE_OK) {
        Fail(raw, "open");
    }
    return Database(raw);
}

Statement Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        Fail(db, sql);
    }
    return Statement(raw);
}

void Exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail(db, sql);
    }
}

const char* const kWords[] = {
    // ASCII
    "report", "meeting", "budget", "invoice", "project", "update", "draft", "summary", "release",
    "notes", "agenda", "server", "client", "backup", "the", "and", "for", "with", "from", "2024",
    // Latin with accents
    "café", "résumé", "naïve", "Müller", "Zürich", "São", "Paulo", "Ångström", "Øresund", "Łódź",
    "Kraków", "señor", "façade", "Dvořák", "crème", "brûlée", "Straße", "İstanbul", "Ærø",
    // Cyrillic
    "Москва", "привет", "отчёт", "встреча", "бюджет", "проект", "Санкт-Петербург", "заметки",
    // Greek
    "Αθήνα", "καλημέρα", "έκθεση", "συνάντηση", "Ελλάδα", "σημειώσεις",
    // CJK and Hangul
    "東京", "会議", "報告書", "予算", "北京", "项目", "更新", "서울", "회의"};

std::string Sentence(std::mt19937& random, int minWords, int maxWords)
{
    std::uniform_int_distribution<int> count(minWords, maxWords);
    std::uniform_int_distribution<std::size_t> word(0, std::size(kWords) - 1);
    std::string text;
    for (int i = count(random); i > 0; --i) {
        if (!text.empty()) {
            text += ' ';
        }
        text += kWords[word(random)];
    }
    return text;
}

// The same rows in every database: the generator starts from the same seed.
void Fill(sqlite3* db, int rows)
{
    Exec(db, "CREATE TABLE clips (id INTEGER PRIMARY KEY, title TEXT, description TEXT)");
    Exec(db, "BEGIN");
    Statement insert = Prepare(db, "INSERT INTO clips (title, description) VALUES (?, ?)");
    std::mt19937 random(1118);
    for (int i = 0; i < rows; ++i) {
        const std::string title = Sentence(random, 3, 7);
        const std::string description = Sentence(random, 20, 50);
        sqlite3_reset(insert.get());
        sqlite3_bind_text(insert.get(), 1, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.get(), 2, description.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            Fail(db, "insert");
        }
    }
    Exec(db, "COMMIT");
}

struct Timing
{
    double milliseconds; // best of the runs
    long long result;
};

// Runs a one-value query a few times with `text` bound as ?1 and keeps the fastest run.
Timing Time(sqlite3* db, const char* sql, const std::string& text, int runs = 5)
{
    Statement statement = Prepare(db, sql);
    Timing timing{1e300, 0};
    for (int run = 0; run < runs; ++run) {
        sqlite3_reset(statement.get());
        sqlite3_bind_text(statement.get(), 1, text.c_str(), static_cast<int>(text.size()),
                          SQLITE_STATIC);
        const auto start = std::chrono::steady_clock::now();
        if (sqlite3_step(statement.get()) != SQLITE_ROW) {
            Fail(db, sql);
        }
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - start;
        timing.milliseconds = std::min(timing.milliseconds, elapsed.count());
        timing.result = sqlite3_column_int64(statement.get(), 0);
    }
    return timing;
}

void CompareWithBuiltIn(sqlite3* builtIn, sqlite3* unicode, int rows)
{
    const char* sql = "SELECT count(*) FROM clips WHERE title LIKE ?1 OR description LIKE ?1";
    const char* const terms[] = {"%report%", "%müller%", "%москва%", "%東京%", "%zebra%", "%a%e%"};
    std::printf("LIKE over %d rows (title OR description), best of 5 runs:\n", rows);
    std::printf("  %-12s %12s %8s %12s %8s %7s\n", "pattern", "built-in ms", "rows", "unicode ms",
                "rows", "ratio");
    double builtInTotal = 0;
    double unicodeTotal = 0;
    for (const char* term : terms) {
        const Timing plain = Time(builtIn, sql, term);
        const Timing ours = Time(unicode, sql, term);
        builtInTotal += plain.milliseconds;
        unicodeTotal += ours.milliseconds;
        std::printf("  %-12s %12.1f %8lld %12.1f %8lld %7.2f\n", term, plain.milliseconds,
                    plain.result, ours.milliseconds, ours.result,
                    ours.milliseconds / plain.milliseconds);
    }
    std::printf("  %-12s %12.1f %8s %12.1f %8s %7.2f   (target <= 2.00)\n", "all", builtInTotal, "",
                unicodeTotal, "", unicodeTotal / builtInTotal);
}

void ManyPercentSigns(sqlite3* builtIn, sqlite3* unicode)
{
    const std::string text(300 * 1024, 'a');
    const char* plainSql = "SELECT ?1 LIKE '%b%'";
    const char* hardSql = "SELECT ?1 LIKE '%a%a%a%a%a%b'";
    const Timing plain = Time(unicode, plainSql, text);
    const Timing hard = Time(unicode, hardSql, text);
    std::printf("\nA 300 KB text of \"a\", best of 5 runs:\n");
    std::printf("  unicode  '%%b%%'          %8.2f ms (result %lld)\n", plain.milliseconds,
                plain.result);
    std::printf(
        "  unicode  '%%a%%a%%a%%a%%a%%b' %8.2f ms (result %lld)   ratio %.2f (target <= 10)\n",
        hard.milliseconds, hard.result, hard.milliseconds / plain.milliseconds);
    const Timing builtInPlain = Time(builtIn, plainSql, text);
    const Timing builtInHard = Time(builtIn, hardSql, text);
    std::printf("  built-in '%%b%%'          %8.2f ms (result %lld)\n", builtInPlain.milliseconds,
                builtInPlain.result);
    std::printf("  built-in '%%a%%a%%a%%a%%a%%b' %8.2f ms (result %lld)\n",
                builtInHard.milliseconds, builtInHard.result);
}

} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;

    // Opened before the extension is registered, so this connection keeps the built-in LIKE.
    Database builtIn = OpenMemory();
    if (RegisterUnicodeExtension() != SQLITE_OK) {
        Fail(nullptr, "registering the Unicode functions");
    }
    Database unicode = OpenMemory();

    Fill(builtIn.get(), rows);
    Fill(unicode.get(), rows);
    CompareWithBuiltIn(builtIn.get(), unicode.get(), rows);
    ManyPercentSigns(builtIn.get(), unicode.get());
    return 0;
}
