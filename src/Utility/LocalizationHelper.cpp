#include "Utility/LocalizationHelper.h"

#include "Platform/WindowSizes.h"
#include "Utility/AppFolders.h"
#include "Utility/TestHooks.h"

#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/config.h>
#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/translation.h>
#include <wx/uilocale.h>
#include <wx/wfstream.h>

#include <algorithm>

namespace {

// The canonical name of a language for the diagnostics, or "unknown".
wxString LocaleName(int language)
{
    const wxLanguageInfo* info = wxUILocale::GetLanguageInfo(language);
    return info ? info->CanonicalName : wxString("unknown");
}

bool IsEnglish(int language)
{
    const wxLanguageInfo* info = wxUILocale::GetLanguageInfo(language);
    return info && info->CanonicalName.BeforeFirst('_') == "en";
}

} // namespace

CLocalizationHelper::CLocalizationHelper()
{
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(GetLanguagesFolder());
    Load(true);
}

CLocalizationHelper::CLocalizationHelper(const wxString& configFile)
{
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(GetLanguagesFolder());
    int language = englishLanguage;
    {
        // A missing or unreadable file is English.
        wxLogNull quiet;
        wxFileInputStream in(configFile);
        if (in.IsOk()) {
            // A store read from a stream has no file to write to.
            const wxFileConfig settings(in);
            const wxString stored = settings.Read("/Options/Localization/LanguageStr", "");
            if (const wxLanguageInfo* info =
                    stored.empty() ? nullptr : wxUILocale::FindLanguageInfo(stored))
                language = info->Language;
        }
    }
    LoadLanguage(language);
}

CLocalizationHelper::~CLocalizationHelper()
{
    if (locale && wxTranslations::Get() == locale)
        wxTranslations::Set(nullptr);
    locale = nullptr;
}

bool CLocalizationHelper::Load(bool ask)
{
    return LoadLanguage(ask ? GetLanguageFromConfig(true) : englishLanguage);
}

bool CLocalizationHelper::LoadLanguage(int language)
{
    // A missing catalog is normal (English has no "lib"); nothing of the
    // toolkit's complaints reaches the user.
    wxLogNull quiet;

    if (locale && wxTranslations::Get() == locale)
        wxTranslations::Set(nullptr);
    locale = nullptr;

    auto* translations = new wxTranslations;
    translations->SetLanguage(static_cast<wxLanguage>(language));
    wxTranslations::Set(translations);
    locale = translations;
    // The toolkit's own catalog, where the system has one.
    translations->AddStdCatalog();

    if (language != englishLanguage && !translations->AddCatalog("lib")) {
        wxLogVerbose("Couldn't find or load the 'lib' catalog for locale '%s'.",
                     LocaleName(language));
    }
    if (translations->AddCatalog("messages"))
        return true;

    wxLogVerbose("Couldn't find or load the 'message' catalog for locale '%s'.",
                 LocaleName(language));
    if (language == englishLanguage) {
        wxTranslations::Set(nullptr);
        locale = nullptr;
        return false;
    }
    return LoadLanguage(englishLanguage);
}

wxString GetLanguagesFolder()
{
    const wxString beside = programDir + "Languages";
    if (!wxDirExists(beside)) {
        wxFileName installed = wxFileName::DirName(programDir + "../share/kestrilog/Languages");
        installed.Normalize(wxPATH_NORM_DOTS);
        if (installed.DirExists())
            return installed.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    }
    return beside + wxFileName::GetPathSeparator();
}

std::vector<InstalledLanguage> ListInstalledLanguages()
{
    std::vector<InstalledLanguage> languages;
    wxLogNull quiet;
    const wxString path = GetLanguagesFolder();
    wxDir folder(path);
    if (!folder.IsOpened())
        return languages;
    wxString name;
    // Without wxDIR_HIDDEN, hidden folders are not listed.
    for (bool found = folder.GetFirst(&name, wxString(), wxDIR_DIRS); found;
         found = folder.GetNext(&name)) {
        if (const wxLanguageInfo* info = wxUILocale::FindLanguageInfo(name))
            languages.push_back({name, path + name, info});
    }
    return languages;
}

void GetInstalledLanguages(wxArrayString& names, wxArrayInt& ids)
{
    names.clear();
    ids.clear();
    for (const InstalledLanguage& language : ListInstalledLanguages()) {
        names.Add(language.info->Description);
        ids.Add(language.info->Language);
    }
}

int GetLanguageFromConfig(bool ask)
{
    wxConfigBase* config = wxConfigBase::Get(false);
    const wxString stored = config ? config->Read("/Options/Localization/LanguageStr", "") : "";
    if (!stored.empty()) {
        if (const wxLanguageInfo* info = wxUILocale::FindLanguageInfo(stored))
            return info->Language;
    }
    if (!ask)
        return englishLanguage;

    int language = englishLanguage;
    wxArrayString names;
    wxArrayInt ids;
    GetInstalledLanguages(names, ids);
    // English alone is no choice to offer.
    const bool translated =
        std::any_of(ids.begin(), ids.end(), [](int id) { return !IsEnglish(id); });
    if (translated && !LanguageQuestionSkippedForTests()) {
        // No translation is loaded yet: the texts are shown as they stand.
        wxSingleChoiceDialog dialog(nullptr, "Welcome, please choose your language:",
                                    wxTheApp->GetAppDisplayName() + ":  Language", names);
        // Two or three languages make a list lower than its own scroll bar,
        // which the toolkit then lays out below its minimum: the list is as
        // high as about four rows at least, and never lower than its scroll
        // bars need, which with a small font is more than those rows.
        for (wxWindow* child : dialog.GetChildren())
            if (auto* list = dynamic_cast<wxListBox*>(child)) {
                const wxSize scrolling = platform::ScrollingMinimumSize(*list);
                list->SetMinSize(wxSize(std::max(list->GetBestSize().x, scrolling.x),
                                        std::max(list->GetCharHeight() * 6, scrolling.y)));
            }
        dialog.GetSizer()->SetSizeHints(&dialog);
        dialog.SetSelection(FindLanguageIndex(ids, englishLanguage));
        dialog.Centre();
        if (dialog.ShowModal() == wxID_OK && dialog.GetSelection() >= 0)
            language = ids[static_cast<size_t>(dialog.GetSelection())];
    }
    SaveLanguageToConfig(language);
    return language;
}

int FindLanguageIndex(const wxArrayInt& ids, int language)
{
    const int index = ids.Index(language);
    return index == wxNOT_FOUND ? 0 : index;
}

void SaveLanguageToConfig(int language)
{
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Write("/Options/Localization/LanguageStr",
                      wxUILocale::GetLanguageCanonicalName(language));
}
