#include "Utility/AppFolders.h"

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace {

constexpr int privateFolderMode = 0700;
constexpr int privateFileMode = 0600;

} // namespace

wxString programDir;
wxString dataDir;
wxString resourceZipUrl;

wxString GetUserDataFolder(const wxString& appName)
{
    wxString base;
    if (!wxGetEnv("XDG_DATA_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxGetHomeDir() + "/.local/share";
    wxFileName folder = wxFileName::DirName(base);
    folder.AppendDir(appName);
    return folder.GetPath(wxPATH_GET_SEPARATOR);
}

bool IsPortableExecutableName(const wxString& fileName)
{
    return fileName.Contains("-portable") || fileName.Contains("-Portable");
}

wxString MakePathRelativeTo(const wxString& path, const wxString& folder)
{
    wxString rest;
    if (!folder.empty() && path.StartsWith(folder, &rest))
        return rest;
    return path;
}

wxString MakePathAbsoluteIn(const wxString& path, const wxString& folder)
{
    wxFileName file(path);
    if (!file.IsRelative())
        return path;
    file.MakeAbsolute(folder);
    file.Normalize(wxPATH_NORM_DOTS);
    return file.GetFullPath();
}

wxString FindProgramFile(const wxString& folder, const wxString& name)
{
    const wxString beside = folder + name;
    if (wxFileExists(beside))
        return beside;
    wxFileName installed(folder + "../share/kestrilog/" + name);
    installed.Normalize(wxPATH_NORM_DOTS);
    if (installed.FileExists())
        return installed.GetFullPath();
    return beside;
}

wxString GetDatabasePathFromOptions(bool portableMode, const wxString& portableKey,
                                    const wxString& key, const wxString& fileName)
{
    const wxConfigBase* config = wxConfigBase::Get(false);
    if (portableMode) {
        const wxString path = config ? config->Read(portableKey, fileName) : fileName;
        return MakePathAbsoluteIn(path, programDir);
    }
    const wxString fallback = dataDir + fileName;
    return config ? config->Read(key, fallback) : fallback;
}

bool IsSameFilePath(const wxString& first, const wxString& second)
{
    if (first.empty() || second.empty() || first == ":memory:" || second == ":memory:")
        return false;
    namespace fs = std::filesystem;
    const fs::path a(first.utf8_string());
    const fs::path b(second.utf8_string());
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error))
        return fs::equivalent(a, b, error) && !error;
    const fs::path canonicalA = fs::weakly_canonical(fs::absolute(a, error), error);
    if (error)
        return false;
    const fs::path canonicalB = fs::weakly_canonical(fs::absolute(b, error), error);
    return !error && canonicalA == canonicalB;
}

void CreateFolderOf(const wxString& file)
{
    const wxString folder = wxFileName(file).GetPath(wxPATH_GET_VOLUME);
    if (!folder.empty() && !wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, privateFolderMode, wxPATH_MKDIR_FULL);
}

bool MakeFolderPrivate(const wxString& folder)
{
    if (!wxFileName::DirExists(folder))
        return wxFileName::Mkdir(folder, privateFolderMode, wxPATH_MKDIR_FULL);
    const std::string path = folder.utf8_string();
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
        (status.st_mode & 07777) != privateFolderMode)
        ::chmod(path.c_str(), privateFolderMode);
    return true;
}

void MakeFilePrivate(const wxString& file)
{
    const std::string path = file.utf8_string();
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        (status.st_mode & 07777) != privateFileMode)
        ::chmod(path.c_str(), privateFileMode);
}
