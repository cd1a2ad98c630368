// Storing clips: the time of one AddNewLogEntry (clip blob compression, the
// duplicate check against 5 clips, the insert and its durable commit) for
// three kinds of clips, into a plain and into an encrypted database filled
// side by side, with the encrypted/plain ratio measured in the same run.
//   bench_store [folder]      the databases go to a temporary folder inside it
#include "Base/ClipboardFormats.h"
#include "Base/Dib.h"
#include "Core/DuplicateCheckList.h"
#include "Core/MCContentData.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/UnicodeFunctions.h"

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ClipKind
{
    const char* name;
    int count;
    // The clip number `n` of this kind; every clip differs from the others.
    std::function<MCContentData(int n)> make;
};

struct Figures
{
    double p50 = 0;
    double p99 = 0;
    double mean = 0;
    double blobKiB = 0; // mean size of the stored (compressed) clip blob
};

// Text as people copy it: words of a small vocabulary, in UTF-16LE with a NUL.
std::string Utf16Text(size_t characters, std::mt19937& random)
{
    static const char* const words[] = {
        "the",   "clipboard", "history", "keeps",    "every",   "copied",   "text",
        "and",   "picture",   "so",      "that",     "nothing", "is",       "lost",
        "when",  "another",   "copy",    "replaces", "it",      "function", "return",
        "value", "const",     "struct",  "database", "row",     "column",   "index",
    };
    std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
    std::string text;
    while (text.size() < characters) {
        text += words[pick(random)];
        text += text.size() % 80 < 8 ? '\n' : ' ';
    }
    text.resize(characters);
    std::string bytes;
    bytes.reserve(characters * 2 + 2);
    for (char c : text) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    bytes.append(2, '\0');
    return bytes;
}

MCContentData ClipOf(int format, const void* bytes, size_t size, int type, int n)
{
    auto data = std::make_shared<MCFormatData>();
    data->SetFormat(format);
    data->data.AppendData(bytes, size);
    MCContentData clip;
    clip.AddFormat(data);
    clip.type = type;
    clip.title = wxString::Format("clip %d", n);
    clip.description = clip.title;
    clip.appname = "bench";
    clip.apptitle = "bench - window";
    return clip;
}

MCContentData TextClip(size_t characters, int n)
{
    std::mt19937 random(static_cast<unsigned>(n));
    const std::string bytes = Utf16Text(characters, random);
    return ClipOf(CF_UNICODETEXT, bytes.data(), bytes.size(), 1, n);
}

// A screenshot-like picture: flat panels, gradients, and rows of "text"
// (short dark runs), as CF_DIB. Made once; each clip changes a few pixels.
const wxMemoryBuffer& ScreenshotDib()
{
    static const wxMemoryBuffer dib = [] {
        const int width = 1920;
        const int height = 1080;
        wxImage image(width, height, false);
        unsigned char* rgb = image.GetData();
        std::mt19937 random(1);
        std::uniform_int_distribution<int> glyph(0, 9);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned char* p = rgb + (static_cast<size_t>(y) * width + x) * 3;
                const bool sidebar = x < 300;
                const bool textRow = !sidebar && y > 80 && (y % 24) < 14 && x % 900 < 760;
                unsigned char r = sidebar ? 40 : 250;
                unsigned char g = sidebar ? 44 : 250;
                unsigned char b = sidebar ? 52 : static_cast<unsigned char>(240 + y % 16);
                if (y < 60) { // a title bar with a gradient
                    r = static_cast<unsigned char>(60 + x * 120 / width);
                    g = 90;
                    b = static_cast<unsigned char>(160 + y);
                }
                if (textRow && glyph(random) < 3)
                    r = g = b = 30;
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
        }
        return platform::EncodeDib(image);
    }();
    return dib;
}

MCContentData PictureClip(int n)
{
    wxMemoryBuffer bytes;
    bytes.AppendData(ScreenshotDib().GetData(), ScreenshotDib().GetDataLen());
    // Every clip is another picture: a few changed pixels at the end.
    unsigned char* end = static_cast<unsigned char*>(bytes.GetData()) + bytes.GetDataLen() - 16;
    for (int i = 0; i < 4; ++i)
        end[i] = static_cast<unsigned char>(n >> (8 * i));
    return ClipOf(CF_DIB, bytes.GetData(), bytes.GetDataLen(), 5, n);
}

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

// One database being filled, with the time of every store.
struct Target
{
    Target(const std::filesystem::path& file, const wxString& key)
    {
        if (!provider.Open(wxString::FromUTF8(file.string()), key)) {
            std::fprintf(stderr, "cannot open %s\n", file.c_str());
            std::exit(1);
        }
        duplicates =
            std::make_unique<DuplicateCheckList>(DuplicateCheckList::defaultCapacity, &provider);
    }

    void Store(const MCContentData& clip)
    {
        const auto start = std::chrono::steady_clock::now();
        const int id = provider.AddNewLogEntry(clip, duplicates.get(), true);
        const auto stop = std::chrono::steady_clock::now();
        if (id < 0) {
            std::fprintf(stderr, "a clip was not stored\n");
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }

    Figures Result()
    {
        Figures figures;
        figures.p50 = Percentile(times, 0.50);
        figures.p99 = Percentile(times, 0.99);
        for (double t : times)
            figures.mean += t / static_cast<double>(times.size());
        SqlResultSet size = provider.GetDatabase()->ExecuteQuery("SELECT avg(datasize) FROM log;");
        size.NextRow();
        figures.blobKiB = std::stod(size.GetAsString(0).utf8_string()) / 1024;
        return figures;
    }

    MyDataProvider provider;
    std::unique_ptr<DuplicateCheckList> duplicates;
    std::vector<double> times;
};

// Stores every clip of a kind into a fresh plain and a fresh encrypted
// database, alternating, so that both meet the same load of the machine.
std::pair<Figures, Figures> Measure(const std::filesystem::path& folder, int number,
                                    const ClipKind& kind)
{
    Target plain(folder / ("plain" + std::to_string(number) + ".db"), wxEmptyString);
    Target encrypted(folder / ("encrypted" + std::to_string(number) + ".db"), "bench-password");
    for (int n = 0; n < kind.count; ++n) {
        const MCContentData clip = kind.make(n);
        plain.Store(clip);
        encrypted.Store(clip);
    }
    return {plain.Result(), encrypted.Result()};
}

// The part of a store that is compressing the clip blob: the same clips,
// written into memory only.
double CompressionP50(const ClipKind& kind)
{
    std::vector<double> times;
    for (int n = 0; n < std::min(kind.count, 200); ++n) {
        const MCContentData clip = kind.make(n);
        const auto start = std::chrono::steady_clock::now();
        wxMemoryOutputStream out;
        clip.Save(out, true);
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    return Percentile(times, 0.50);
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    delete wxLog::SetActiveTarget(new wxLogStderr());
    RegisterUnicodeExtension();

    const std::filesystem::path parent =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    std::string folderName = (parent / "bench_store.XXXXXX").string();
    if (!mkdtemp(folderName.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path folder = folderName;

    const ClipKind kinds[] = {
        {"text, 1 KB (1024 chars)", 10000,
         [](int n) {
             return TextClip(1024, n);
         }},
        {"text, 300 KB (307200 chars)", 1000,
         [](int n) {
             return TextClip(307200, n);
         }},
        {"picture 1920x1080 CF_DIB 24-bit", 200, PictureClip},
    };

    std::printf("Storing clips with AddNewLogEntry (synchronous=FULL, rollback journal)\n");
    std::printf("in %s; times per clip in ms\n\n", folder.c_str());
    std::printf("%-34s %5s %8s %9s | %8s %8s %8s | %8s %8s %8s | %5s %5s\n", "clip kind", "clips",
                "blob KiB", "gzip p50", "plain p50", "p99", "mean", "enc p50", "p99", "mean",
                "r p50", "r p99");
    int number = 0;
    for (const ClipKind& kind : kinds) {
        ++number;
        const auto [plain, encrypted] = Measure(folder, number, kind);
        std::printf("%-34s %5d %8.1f %9.3f | %9.3f %8.3f %8.3f | %8.3f %8.3f %8.3f | %5.2f "
                    "%5.2f\n",
                    kind.name, kind.count, plain.blobKiB, CompressionP50(kind), plain.p50,
                    plain.p99, plain.mean, encrypted.p50, encrypted.p99, encrypted.mean,
                    encrypted.p50 / plain.p50, encrypted.p99 / plain.p99);
        std::fflush(stdout);
    }
    std::printf("\nr = encrypted / plain. A store includes compressing the clip blob (gzip p50,\n"
                "measured alone on up to 200 of the same clips) and the durable commit.\n");

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
