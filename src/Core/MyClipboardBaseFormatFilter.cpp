#include "Core/MyClipboardBaseFormatFilter.h"

#include "Core/ClipFormatNames.h"
#include "Core/MCContentDataBase.h"
#include "Core/MyClipboardBase.h"
#include "Utility/StringHelpers.h"

#include <wx/tokenzr.h>

#include <algorithm>
#include <iterator>

namespace {

// The picture formats tried, in this order, when the one-picture rule held
// pictures back.
const int fallbackBitmapFormats[] = {CF_DIB, CF_DIBV5, CF_BITMAP};

bool IsBitmapFormat(int format)
{
    return format == CF_BITMAP || format == CF_DIB || format == CF_DIBV5;
}

// The file name of a list entry; lists may hold full paths, written with
// either kind of slash.
wxString FileNameOf(const wxString& entry)
{
    const size_t slash = entry.find_last_of("/\\");
    return slash == wxString::npos ? entry : entry.Mid(slash + 1);
}

} // namespace

MyClipboardBaseFormatFilter::MyClipboardBaseFormatFilter() = default;

MyClipboardBaseFormatFilter::~MyClipboardBaseFormatFilter() = default;

bool MyClipboardBaseFormatFilter::IsApplicationAllowed(const wxString& appname)
{
    return !IsProblemApplication(appname);
}

bool MyClipboardBaseFormatFilter::WantsApplicationInfo()
{
    return true;
}

void MyClipboardBaseFormatFilter::Begin(MCContentDataBase* clipContent,
                                        MyClipboardBase* openClipboard)
{
    content = clipContent;
    clipboard = openClipboard;
    bitmapSkipped = false;
}

void MyClipboardBaseFormatFilter::End()
{
    if (oneBitmapOnly && bitmapSkipped)
        AddFallbackBitmap(0);
}

bool MyClipboardBaseFormatFilter::IsFormatAllowed(int format)
{
    if (IsExcluded(format))
        return false;
    return !SkipBitmap(format);
}

void MyClipboardBaseFormatFilter::Init(const wxString& problemAppList,
                                       const wxString& problemFormatList)
{
    problemApps = "*";
    wxStringTokenizer apps(problemAppList, "*", wxTOKEN_STRTOK);
    while (apps.HasMoreTokens())
        problemApps << FileNameOf(apps.GetNextToken()) << "*";
    MakeLowerWin(problemApps);
    problemApps.Replace(".exe*", "*");

    excludedFormats.clear();
    wxStringTokenizer formats(problemFormatList, "\n", wxTOKEN_STRTOK);
    while (formats.HasMoreTokens())
        excludedFormats.push_back(GetFormatIdByName(formats.GetNextToken()));
}

bool MyClipboardBaseFormatFilter::IsProblemApplication(const wxString& appname) const
{
    wxString pattern = "*" + appname + "*";
    MakeLowerWin(pattern);
    return problemApps.find(pattern) != wxString::npos;
}

void MyClipboardBaseFormatFilter::AddFallbackBitmap(int index)
{
    if (index < 0 || content == nullptr || clipboard == nullptr)
        return;
    const int count = static_cast<int>(std::size(fallbackBitmapFormats));
    for (int i = index; i < count; ++i) {
        const int format = fallbackBitmapFormats[i];
        if (IsExcluded(format))
            continue;
        if (MCFormatDataPtr data = clipboard->GetClipboardFormatData(format)) {
            content->AddFormat(std::move(data));
            return;
        }
    }
}

bool MyClipboardBaseFormatFilter::IsExcluded(int format) const
{
    return std::find(excludedFormats.begin(), excludedFormats.end(), format) !=
           excludedFormats.end();
}

bool MyClipboardBaseFormatFilter::SkipBitmap(int format)
{
    if (!oneBitmapOnly || !IsBitmapFormat(format))
        return false;
    bitmapSkipped = true;
    return true;
}
