#include "Utility/StringHelpers.h"

#include <locale.h>
#include <wctype.h>

namespace {

// The process may run in the "C" locale, whose case rules know ASCII only;
// a UTF-8 locale object of our own gives the Unicode rules in every case.
class UnicodeCaseLocale
{
public:
    UnicodeCaseLocale()
    {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            handle = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
            if (handle != static_cast<locale_t>(0))
                break;
        }
    }
    ~UnicodeCaseLocale()
    {
        if (handle != static_cast<locale_t>(0))
            freelocale(handle);
    }
    UnicodeCaseLocale(const UnicodeCaseLocale&) = delete;
    UnicodeCaseLocale& operator=(const UnicodeCaseLocale&) = delete;

    wchar_t Lower(wchar_t c) const
    {
        if (handle == static_cast<locale_t>(0))
            return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
        return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), handle));
    }

private:
    locale_t handle = static_cast<locale_t>(0);
};

} // namespace

void MakeLowerWin(wxString& text)
{
    static const UnicodeCaseLocale locale;
    for (auto it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        const wchar_t lower = locale.Lower(static_cast<wchar_t>(c.GetValue()));
        if (static_cast<wxUint32>(lower) != c.GetValue())
            *it = wxUniChar(static_cast<wxUint32>(lower));
    }
}

wxString PercentEncode(const wxString& value)
{
    wxString encoded;
    for (const char byte : value.utf8_string()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
            c == '-' || c == '.' || c == '_' || c == '~')
            encoded << static_cast<char>(c);
        else
            encoded << wxString::Format("%%%02X", c);
    }
    return encoded;
}
