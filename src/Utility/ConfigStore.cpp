#include "Utility/ConfigStore.h"

#include "Utility/AppFolders.h"
#include "Utility/Helpers.h"

#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <memory>

namespace {

const char* const markerKey = "/Options/ConfigOK";

// The store, written as the toolkit writes it (the whole text into a file
// beside it that then takes its place), except that a file that cannot be
// written is said once, with its path and the system's reason, instead of
// at every flush with neither. The settings stay in memory meanwhile; every
// later flush and the end try again.
class ConfigFile : public wxFileConfig
{
public:
    ConfigFile(const wxString& appName, const wxString& vendorName, const wxString& path)
        // The local file is the one read and written; the all-users file of
        // the application, when one exists, only gives read-only defaults.
        : wxFileConfig(appName, vendorName, path, wxEmptyString,
                       wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE),
          path(path)
    {}

    ~ConfigFile() override
    {
        ConfigFile::Flush();
        // The toolkit's own write at its end would only fail again.
        DisableAutoSave();
    }

    bool Flush(bool = false) override
    {
        if (!changed)
            return true;
        wxMemoryOutputStream text;
        if (!Save(text))
            return false;
        const wxStreamBuffer& buffer = *text.GetOutputStreamBuffer();
        const void* bytes = buffer.GetBufferStart();
        const size_t size = buffer.GetIntPosition();
        wxString reason;
        if (WriteFileWhole(
                path, [bytes, size](int fd) { return WriteAll(fd, bytes, size); }, &reason)) {
            changed = false;
            refusalSaid = false;
            return true;
        }
        // Not counted as said while logging is off (the opening's quiet
        // start): the next flush says it then.
        if (!refusalSaid && wxLog::IsEnabled()) {
            refusalSaid = true;
            wxLogError(_("The settings can't be saved to %s: %s.\nThey are kept in memory and "
                         "saved as soon as the file can be written."),
                       path, reason);
        }
        return false;
    }

    bool DeleteEntry(const wxString& key, bool groupIfEmptyAlso = true) override
    {
        return Changed(wxFileConfig::DeleteEntry(key, groupIfEmptyAlso));
    }
    bool DeleteGroup(const wxString& key) override
    {
        return Changed(wxFileConfig::DeleteGroup(key));
    }
    bool DeleteAll() override { return Changed(wxFileConfig::DeleteAll()); }
    bool RenameEntry(const wxString& oldName, const wxString& newName) override
    {
        return Changed(wxFileConfig::RenameEntry(oldName, newName));
    }
    bool RenameGroup(const wxString& oldName, const wxString& newName) override
    {
        return Changed(wxFileConfig::RenameGroup(oldName, newName));
    }

protected:
    // Numbers and binary values are written as text through here too.
    bool DoWriteString(const wxString& key, const wxString& value) override
    {
        wxString old;
        const bool same = DoReadString(key, &old) && old == value;
        const bool done = wxFileConfig::DoWriteString(key, value);
        Changed(done && !same);
        return done;
    }

private:
    bool Changed(bool done)
    {
        changed = changed || done;
        return done;
    }

    wxString path;
    // Something was written since the file was.
    bool changed = false;
    bool refusalSaid = false;
};

std::unique_ptr<wxFileConfig> CreateStore(const wxString& path, const wxString& appName,
                                          const wxString& vendorName)
{
    auto store = std::make_unique<ConfigFile>(appName, vendorName, path);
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
