#pragma once

// The language of the user interface: the translations of the chosen
// language, loaded once at start from the "Languages" folder of the program
// (one subfolder per language, holding the catalogs "lib", the toolkit's
// texts, and "messages", the program's own), and the first start's question
// which language to use. A new choice takes effect at the next start.
//
// The catalogs are loaded through the toolkit's translations alone, without
// a locale of the C library: a system that lacks the language's locale (a
// minimal one has only C and C.UTF-8) still shows the translated texts.

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/event.h>
#include <wx/language.h>

#include <vector>

class wxTranslations;
struct wxLanguageInfo;

// The language of the program's own texts, the fallback everywhere; stored
// as "en_GB".
constexpr wxLanguage englishLanguage = wxLANGUAGE_ENGLISH_UK;

class CLocalizationHelper : public wxEvtHandler
{
public:
    // Registers the language folder with the toolkit and loads the language
    // (asking for it when none is stored).
    CLocalizationHelper();
    // The translations of the language stored in the settings file
    // `configFile`, read from the file alone (another process may hold it as
    // its settings): nothing is asked or written, and English stands in for
    // a language it does not name. For what a start says before it ends.
    explicit CLocalizationHelper(const wxString& configFile);
    ~CLocalizationHelper() override;
    CLocalizationHelper(const CLocalizationHelper&) = delete;
    CLocalizationHelper& operator=(const CLocalizationHelper&) = delete;

    // Replaces the translations by those of the stored language (asked for
    // first when `ask` and none is stored), or of English without `ask`.
    // True when the "messages" catalog of some language is loaded; a language
    // without one falls back to English for this start, the stored choice
    // unchanged.
    bool Load(bool ask);

    // The translations installed in the toolkit (what a locale of the
    // toolkit would hold), null when no catalog could be loaded. The toolkit
    // owns them.
    wxTranslations* locale = nullptr;

private:
    // Loads the catalogs of `language`, else those of English.
    bool LoadLanguage(int language);
};

// The "Languages" folder beside the executable (else the installed one),
// ending in a separator.
wxString GetLanguagesFolder();

// A subfolder of the "Languages" folder named by a language the toolkit
// knows (its canonical name such as "ru" or "pt_BR", or its English
// description, in any case).
struct InstalledLanguage
{
    wxString name; // the subfolder's name
    wxString path; // its full path
    const wxLanguageInfo* info = nullptr;
};

// The installed translations, in the order in which the folder lists them.
// Hidden folders and other names are skipped; empty without the folder.
std::vector<InstalledLanguage> ListInstalledLanguages();

// The same as descriptions and language numbers. Both lists are cleared
// first.
void GetInstalledLanguages(wxArrayString& names, wxArrayInt& ids);

// The stored language ("/Options/Localization/LanguageStr") when it names
// one. Otherwise English without `ask`; with `ask`, the language the user
// picks among the installed translations (nothing is asked when none but
// English is installed; Cancel keeps English), which is stored.
int GetLanguageFromConfig(bool ask);

// The position of `language` in `ids`, or 0 when it is not there.
int FindLanguageIndex(const wxArrayInt& ids, int language);

// Stores the language's canonical name as the choice for the next start.
void SaveLanguageToConfig(int language);
