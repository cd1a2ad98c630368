#include "Utility/ConfigStore.h"

#include "Utility/AppFolders.h"
#include "Utility/Helpers.h"

#include <wx/fileconf.h>

#include <memory>

namespace {

const char* const markerKey = "/Options/ConfigOK";

std::unique_ptr<wxFileConfig> CreateStore(const wxString& path, const wxString& appName,
                                          const wxString& vendorName)
{
    // The local file is the one read and written; the all-users file of the
    // application, when one exists, only gives read-only defaults.
    auto store = std::make_unique<wxFileConfig>(appName, vendorName, path, wxEmptyString,
                                                wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
    store->SetExpandEnvVars(false);
    // A new file is the user's alone whatever the umask; a rewritten one keeps
    // the mode of the file it replaces, made private at opening.
    store->SetUmask(0077);
    return store;
}

} // namespace

wxFileConfig* OpenConfigStore(const wxString& path, const wxString& appName,
                              const wxString& vendorName)
{
    // The settings name the history's files and hold the user's habits.
    MakeFilePrivate(path);
    MakeFilePrivate(path + ".bak");
    auto store = CreateStore(path, appName, vendorName);
    if (store->ReadLong(markerKey, 0) != 0) {
        BackupConfigFile(path, true);
        return store.release();
    }

    // No marker: the file was cut short (or never written). Nothing changed in
    // memory, so dropping the store writes nothing.
    store.reset();
    const bool restored = BackupConfigFile(path, false);
    store = CreateStore(path, appName, vendorName);
    store->Write(markerKey, true);
    store->Flush();
    if (!restored)
        BackupConfigFile(path, true);
    return store.release();
}

void InstallConfigStore(wxFileConfig* store)
{
    wxConfigBase::DontCreateOnDemand();
    store->SetExpandEnvVars(false);
    delete wxConfigBase::Set(store);
}

void CloseConfigStore(bool flush)
{
    wxConfigBase* store = wxConfigBase::Get(false);
    if (!store)
        return;
    if (flush)
        store->Flush();
    delete wxConfigBase::Set(nullptr);
}
