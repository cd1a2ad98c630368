#include "Utility/AppFolders.h"

#include "MyApp.h"

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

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

bool IsPortableMode()
{
    const auto* app = dynamic_cast<MyApp*>(wxTheApp);
    return app && app->portableMode;
}

wxString GetDatabasePathFromOptions(const wxString& portableKey, const wxString& key,
                                    const wxString& fileName)
{
    const wxConfigBase* config = wxConfigBase::Get(false);
    if (IsPortableMode()) {
        const wxString path = config ? config->Read(portableKey, fileName) : fileName;
        return MakePathAbsoluteIn(path, programDir);
    }
    const wxString fallback = dataDir + fileName;
    return config ? config->Read(key, fallback) : fallback;
}

void CreateFolderOf(const wxString& file)
{
    const wxString folder = wxFileName(file).GetPath(wxPATH_GET_VOLUME);
    if (!folder.empty() && !wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
}
