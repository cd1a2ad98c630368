#include "Utility/Helpers.h"

#include "Base/Autostart.h"
#include "Platform/KeyboardLayouts.h"
#include "Platform/NestedLoops.h"
#include "Utility/AppFolders.h"

#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/stdpaths.h>
#include <wx/treectrl.h>
#include <wx/window.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies as WriteFileWhole writes, so a copy that fails half way (or a power
// cut) never leaves a truncated target behind.
bool CopyFileReplacing(const wxString& from, const wxString& to)
{
    wxFile source;
    if (!source.Open(from))
        return false;
    const wxFileOffset length = source.Length();
    if (length == wxInvalidOffset)
        return false;
    std::vector<char> bytes(static_cast<size_t>(length));
    if (!bytes.empty() &&
        source.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return false;

    return WriteFileWhole(to,
                          [&bytes](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

std::unique_ptr<wxFSFile> OpenZipEntry(const wxString& archiveUrl, const wxString& entryName)
{
    wxString name = entryName;
    name.Replace("\\", "/");
    wxFileSystem fileSystem;
    return std::unique_ptr<wxFSFile>(
        fileSystem.OpenFile(archiveUrl + "#zip:" + name, wxFS_READ | wxFS_SEEKABLE));
}

// Runs `write` on the descriptor, with `durable` waits until the bytes are
// on the disk, and closes it: 0 when all of it succeeded, else the system's
// error code (EIO when the writer failed without one).
int WriteAndClose(int fd, const std::function<bool(int fd)>& write, bool durable)
{
    errno = 0;
    const bool written = write(fd);
    int code = written ? 0 : (errno != 0 ? errno : EIO);
    if (code == 0 && durable && ::fsync(fd) != 0)
        code = errno;
    if (::close(fd) != 0 && code == 0)
        return errno != 0 ? errno : EIO;
    return code;
}

// Waits until the entries of `folder` (a file renamed into it) are on the
// disk. A file system that cannot sync a folder keeps its entries its own
// way: nothing to do then.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

std::vector<std::string> ToUtf8(const wxArrayString& command)
{
    std::vector<std::string> argv;
    for (const wxString& arg : command)
        argv.push_back(arg.utf8_string());
    return argv;
}

} // namespace

wxImage LoadImageFromResourceZip(const wxString& archiveUrl, const wxString& entryName,
                                 wxBitmapType type)
{
    wxLogNull quiet;
    auto file = OpenZipEntry(archiveUrl, entryName);
    wxImage image;
    if (file && file->GetStream())
        image.LoadFile(*file->GetStream(), type);
    return image;
}

wxImageList* LoadClipTypeImageList(const char* const* names, size_t count, int size)
{
    auto images = std::make_unique<wxImageList>(size, size, true, static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
        const wxImage image = LoadImageFromResourceZip(
            resourceZipUrl, wxString("icons\\cliptype\\") + names[i] + ".png", wxBITMAP_TYPE_PNG);
        if (image.IsOk() && image.GetWidth() == size && image.GetHeight() == size) {
            images->Add(wxBitmap(image));
        } else {
            wxImage empty(size, size);
            empty.InitAlpha();
            std::memset(empty.GetAlpha(), 0, static_cast<size_t>(size) * static_cast<size_t>(size));
            images->Add(wxBitmap(empty));
        }
    }
    return images.release();
}

wxString LoadTextFromResourceZip(const wxString& archiveUrl, const wxString& entryName)
{
    wxLogNull quiet;
    auto file = OpenZipEntry(archiveUrl, entryName);
    if (!file || !file->GetStream())
        return wxString();
    wxInputStream& stream = *file->GetStream();
    std::string bytes;
    char buffer[4096];
    while (stream.Read(buffer, sizeof buffer).LastRead() > 0)
        bytes.append(buffer, stream.LastRead());
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (!text.empty() && text[0] == wxUniChar(0xFEFF))
        text.erase(0, 1);
    return text;
}

wxMenuItem* AppendMenuItemWithBitmaps(wxMenu* menu, int id, const wxString& label,
                                      const wxString& help, const wxBitmap& bitmap,
                                      const wxBitmap& uncheckedBitmap, wxItemKind kind,
                                      wxMenu* subMenu)
{
    auto* item = new wxMenuItem(menu, id, label, help, kind, subMenu);
    if (kind == wxITEM_NORMAL && (bitmap.IsOk() || uncheckedBitmap.IsOk()))
        item->SetBitmap(bitmap.IsOk() ? bitmap : uncheckedBitmap);
    return menu->Append(item);
}

wxFont GetFontFromConfig(const wxString& key)
{
    wxString description;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        description = config->Read(key, wxString());
    if (!description.empty()) {
        wxFont font;
        if (font.SetNativeFontInfo(description) && font.IsOk())
            return font;
    }
    return wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                  wxEmptyString);
}

bool BackupConfigFile(const wxString& path, bool make)
{
    const wxString backup = path + ".bak";
    // Either copy holds the user's settings: a new one is made private, and a
    // replaced one passes its mode on, so it is made private first.
    MakeFilePrivate(make ? backup : path);
    wxCHANGE_UMASK(0077);
    // The result tells a copy that cannot be made; the settings' own file,
    // in the same folder, is said once by the store when it cannot be written.
    wxLogNull quiet;
    return make ? CopyFileReplacing(path, backup) : CopyFileReplacing(backup, path);
}

wxString& ReplaceForbiddenFileNameChars(wxString& name, const wxString& replacement,
                                        bool stripTrailingDots)
{
    static const wxString forbidden = "*?\\/:\"<>|";
    wxString result;
    for (const wxUniChar c : name) {
        const bool control = c.GetValue() < 0x20 || c.GetValue() == 0x7F;
        if (control || forbidden.Find(c) != wxNOT_FOUND)
            result += replacement;
        else
            result += c;
    }
    name = result;
    if (stripTrailingDots && !name.empty()) {
        const size_t last = name.find_last_not_of('.');
        name.erase(last == wxString::npos ? 0 : last + 1);
    }
    return name;
}

bool WriteFileWhole(const wxString& path, const std::function<bool(int fd)>& write, wxString* error)
{
    const auto failed = [error](int code) {
        if (error)
            *error = wxString::FromUTF8(std::strerror(code));
        return false;
    };
    // Through a symbolic link to the file itself, so that the link stays.
    std::string target = path.utf8_string();
    std::error_code linkError;
    const std::filesystem::path real = std::filesystem::canonical(target, linkError);
    if (!linkError)
        target = real.string();

    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        // Not waiting at the open for a pipe's reader that may never come.
        const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return failed(errno);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const int code = WriteAndClose(fd, write, false);
        return code == 0 || failed(code);
    }

    // A short name of its own: the target's name may already be as long as
    // the file system allows.
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    std::string temp = (folder.empty() ? std::filesystem::path(".") : folder) / ".kestrilog-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    if (exists)
        ::fchmod(fd, old.st_mode & 07777);
    // On the disk before it takes the old file's place, and its place on the
    // disk afterwards: a power cut at any moment leaves the old file or the
    // whole new one, never an empty or partly written one.
    int code = WriteAndClose(fd, write, true);
    if (code == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        code = errno;
    if (code == 0) {
        SyncFolder(folder);
        return true;
    }
    ::unlink(temp.c_str());
    return failed(code);
}

bool SaveTextToFile(const wxString& path, const wxString& text, bool dropCarriageReturns,
                    wxString* error)
{
    wxString body = text;
    if (dropCarriageReturns)
        body.Replace("\r", wxEmptyString);
    const wxScopedCharBuffer utf8 = body.utf8_str();
    return WriteFileWhole(
        path, [&utf8](int fd) { return WriteAll(fd, utf8.data(), utf8.length()); }, error);
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, next, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

wxBitmapType GetBitmapTypeByExtension(const wxString& fileName)
{
    const wxString ext = wxFileName(fileName).GetExt().Lower();
    if (ext == "jpg" || ext == "jpeg")
        return wxBITMAP_TYPE_JPEG;
    if (ext == "gif")
        return wxBITMAP_TYPE_GIF;
    if (ext == "bmp")
        return wxBITMAP_TYPE_BMP;
    if (ext == "pcx")
        return wxBITMAP_TYPE_PCX;
    if (ext == "tif" || ext == "tiff")
        return wxBITMAP_TYPE_TIFF;
    if (ext == "xpm")
        return wxBITMAP_TYPE_XPM;
    return wxBITMAP_TYPE_PNG;
}

wxTreeItemId FindTreeItemByText(wxTreeCtrl* tree, const wxString& text, const wxTreeItemId& start)
{
    const wxTreeItemId parent = start.IsOk() ? start : tree->GetRootItem();
    if (!parent.IsOk())
        return wxTreeItemId();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie)) {
        if (tree->GetItemText(child) == text)
            return child;
        if (const wxTreeItemId found = FindTreeItemByText(tree, text, child); found.IsOk())
            return found;
    }
    return wxTreeItemId();
}

void ConnectToAllChildren(wxWindow* window, wxWindowID id, wxEventType eventType,
                          wxObjectEventFunction handler, wxEvtHandler* eventSink)
{
    for (wxWindow* child : window->GetChildren())
        ConnectToAllChildren(child, id, eventType, handler, eventSink);
    window->Connect(id, eventType, handler, nullptr, eventSink);
}

wxArrayString MakeAutoRunCommand(bool portableMode)
{
    wxArrayString command;
    command.Add(wxStandardPaths::Get().GetExecutablePath());
    if (portableMode)
        command.Add("--portable");
    return command;
}

bool IsAutoRunEnabled(const wxString& valueName, const wxArrayString& command)
{
    return platform::AutostartEntryRuns(valueName.utf8_string(), ToUtf8(command));
}

void SetAutoRun(bool enable, const wxString& valueName, const wxArrayString& command)
{
    std::string error;
    const bool ok =
        enable ? platform::WriteAutostartEntry(valueName.utf8_string(), ToUtf8(command), error)
               : platform::RemoveAutostartEntry(valueName.utf8_string(), error);
    if (!ok)
        wxLogError("%s", wxString::FromUTF8(error));
}

wxSize GetVirtualScreenSize()
{
    wxRect all;
    const unsigned count = wxDisplay::GetCount();
    for (unsigned i = 0; i < count; ++i)
        all.Union(wxDisplay(i).GetGeometry());
    return all.GetSize();
}

int Scaled(const wxWindow* window, int pixels)
{
    return static_cast<int>(pixels * window->GetContentScaleFactor());
}

bool HasCyrillicKeyboardLayout()
{
    for (const std::string& name : platform::GetKeyboardLayoutNames()) {
        for (const char* language : {"Russian", "Ukrainian", "Belarusian", "Uzbek"}) {
            if (name.find(language) != std::string::npos)
                return true;
        }
    }
    return false;
}

void EndModalLoops()
{
    for (wxWindow* window : wxTopLevelWindows) {
        // A checked cast: the toolkit's own cast macro first converts the
        // pointer to the target type, undefined for a window of another kind.
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    }
    // Message boxes and popup menus run a loop of their own that the
    // toolkit's EndModal does not reach.
    platform::CancelNativeModalDialogs();
    platform::CancelPopupMenus();
}
