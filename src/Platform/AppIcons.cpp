#include "Platform/AppIcons.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

// Desktop entries are small; anything larger is not one.
constexpr std::uintmax_t maxEntryBytes = 256 * 1024;
constexpr size_t maxEntries = 5000;
// A picture that an entry names by its path is loaded only up to this size.
constexpr std::uintmax_t maxPictureBytes = 4 * 1024 * 1024;

struct GFreeDeleter
{
    void operator()(void* pointer) const { g_free(pointer); }
};
using GString = std::unique_ptr<char, GFreeDeleter>;

struct KeyFileDeleter
{
    void operator()(GKeyFile* file) const { g_key_file_unref(file); }
};

struct ObjectDeleter
{
    void operator()(void* object) const { g_object_unref(object); }
};

std::string Environment(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value == '/' ? std::string(value) : fallback;
}

// The folders that hold desktop entries, the user's first.
std::vector<fs::path> ApplicationFolders()
{
    std::vector<fs::path> folders;
    const char* home = std::getenv("HOME");
    const std::string dataHome =
        Environment("XDG_DATA_HOME", home ? std::string(home) + "/.local/share" : std::string());
    if (!dataHome.empty())
        folders.push_back(fs::path(dataHome) / "applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(':', start), list.size());
        const std::string folder = list.substr(start, end - start);
        if (!folder.empty() && folder[0] == '/')
            folders.push_back(fs::path(folder) / "applications");
        start = end + 1;
    }
    return folders;
}

std::string Resolved(const std::string& path)
{
    std::error_code error;
    const fs::path canonical = fs::canonical(path, error);
    return error ? path : canonical.string();
}

// The program that the Exec value of an entry starts, as written and as found.
bool EntryCommand(GKeyFile* file, std::string& command, std::string& resolved)
{
    GString exec(g_key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, "TryExec", nullptr));
    if (!exec)
        exec.reset(g_key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, "Exec", nullptr));
    if (!exec)
        return false;
    int argc = 0;
    char** argv = nullptr;
    if (!g_shell_parse_argv(exec.get(), &argc, &argv, nullptr))
        return false;
    command = argc > 0 ? argv[0] : "";
    g_strfreev(argv);
    if (command.empty())
        return false;
    if (command[0] == '/') {
        resolved = Resolved(command);
    } else {
        GString found(g_find_program_in_path(command.c_str()));
        resolved = found ? Resolved(found.get()) : std::string();
    }
    return true;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

wxImage ImageFromPixbuf(GdkPixbuf* pixbuf)
{
    if (!pixbuf || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
        return wxImage();
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (width <= 0 || height <= 0 || channels < (alpha ? 4 : 3))
        return wxImage();
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    wxImage image(width, height, false);
    if (alpha)
        image.InitAlpha();
    for (int y = 0; y < height; ++y) {
        const guchar* row = pixels + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const guchar* pixel = row + static_cast<ptrdiff_t>(x) * channels;
            image.SetRGB(x, y, pixel[0], pixel[1], pixel[2]);
            if (alpha)
                image.SetAlpha(x, y, pixel[3]);
        }
    }
    return image;
}

wxImage LoadIcon(const std::string& icon, int size)
{
    if (icon.empty())
        return wxImage();
    std::unique_ptr<GdkPixbuf, ObjectDeleter> pixbuf;
    if (icon[0] == '/') {
        std::error_code error;
        const std::uintmax_t bytes = fs::file_size(icon, error);
        if (error || bytes > maxPictureBytes)
            return wxImage();
        pixbuf.reset(gdk_pixbuf_new_from_file_at_scale(icon.c_str(), size, size, TRUE, nullptr));
    } else if (GtkIconTheme* theme = gtk_icon_theme_get_default()) {
        pixbuf.reset(gtk_icon_theme_load_icon(theme, icon.c_str(), size, GTK_ICON_LOOKUP_FORCE_SIZE,
                                              nullptr));
    }
    wxImage image = ImageFromPixbuf(pixbuf.get());
    if (image.IsOk() && (image.GetWidth() != size || image.GetHeight() != size))
        image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
    return image;
}

} // namespace

AppIconFinder::AppIconFinder()
{
    for (const fs::path& folder : ApplicationFolders()) {
        std::error_code error;
        fs::recursive_directory_iterator walk(folder, error), end;
        for (; !error && walk != end && entries.size() < maxEntries; walk.increment(error)) {
            // Entries lie in the folder or a few levels below it.
            if (walk.depth() > 3) {
                walk.disable_recursion_pending();
                continue;
            }
            const fs::path& path = walk->path();
            std::error_code statError;
            if (path.extension() != ".desktop" || !walk->is_regular_file(statError) ||
                walk->file_size(statError) > maxEntryBytes || statError)
                continue;
            std::unique_ptr<GKeyFile, KeyFileDeleter> file(g_key_file_new());
            if (!g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_NONE, nullptr))
                continue;
            GString icon(
                g_key_file_get_string(file.get(), G_KEY_FILE_DESKTOP_GROUP, "Icon", nullptr));
            Entry entry;
            if (!icon || !*icon || !EntryCommand(file.get(), entry.command, entry.resolved))
                continue;
            entry.icon = icon.get();
            entries.push_back(std::move(entry));
        }
    }
}

AppIconFinder::~AppIconFinder() = default;

std::string AppIconFinder::FindIconName(const std::string& executablePath) const
{
    if (executablePath.empty())
        return std::string();
    // The entry that runs this very file wins; one that runs a program of the
    // same name from elsewhere is the next best.
    const std::string resolved = Resolved(executablePath);
    for (const Entry& entry : entries) {
        if (!entry.resolved.empty() && entry.resolved == resolved)
            return entry.icon;
    }
    const std::string name = BaseName(executablePath);
    for (const Entry& entry : entries) {
        if (BaseName(entry.command) == name)
            return entry.icon;
    }
    return std::string();
}

wxImage AppIconFinder::Find(const std::string& executablePath, int size) const
{
    if (executablePath.empty() || size <= 0)
        return wxImage();
    wxImage image = LoadIcon(FindIconName(executablePath), size);
    if (!image.IsOk())
        image = LoadIcon(BaseName(executablePath), size);
    return image;
}

} // namespace platform
