#include "Core/SNData.h"

#include "Core/ModalScope.h"
#include "Core/MyClipboardBase.h"
#include "Core/SnippetHost.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/textdlg.h>

// The plain item stands for types without behaviour (folders for pasting and
// copying, unknown types for everything); the log record names the operation
// that was asked of it.

SNDataBase::SNDataBase(int type) : type(type) {}

SNDataBase::~SNDataBase() = default;

bool SNDataBase::Edit()
{
    wxLogError("SNDataBase !!!");
    return false;
}

void SNDataBase::Paste()
{
    wxLogError("SNDataBase !!!");
}

void SNDataBase::CopyToCB()
{
    wxLogError("SNDataBase !!!");
}

MCContentDataBasePtr SNDataBase::GetMCContentDataBase()
{
    wxLogError("SNDataBase !!!");
    return nullptr;
}

SNDataFolder::SNDataFolder() : SNDataBase(SNT_FOLDER) {}

bool SNDataFolder::Edit()
{
    SnippetHost* host = SnippetHost::Get();
    ModalScope modal(host ? host->ModalDialogs() : nullptr);
    wxTextEntryDialog dialog(host ? host->GetMainWindow() : nullptr, _("Enter new title:"),
                             wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(), name,
                             wxOK | wxCANCEL | wxCENTRE);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxString value = dialog.GetValue();
    if (wxString(value).Trim(true).Trim(false).empty())
        return false;
    name = value; // as entered, blanks included
    return true;
}

SNDataText::SNDataText(int type) : SNDataBase(type) {}

bool SNDataText::Edit()
{
    SnippetHost* host = SnippetHost::Get();
    if (!host)
        return false;
    ModalScope modal(host->ModalDialogs());
    return host->RunSnippetEditor(*this);
}

void SNDataText::Paste()
{
    if (SnippetHost* host = SnippetHost::Get())
        host->PasteSnippetContent(GetMCContentDataBase());
}

void SNDataText::CopyToCB()
{
    const MCContentDataBasePtr content = GetMCContentDataBase();
    if (!content)
        return;
    SnippetHost* host = SnippetHost::Get();
    MyClipboardBase clipboard(host ? host->GetMainWindow() : nullptr, true);
    content->PutToClipboard(&clipboard, host && host->AddViewerIgnoreWhenCopying());
}

MCContentDataBasePtr SNDataText::GetMCContentDataBase()
{
    return MakeTextContent(data);
}

SNDataClip::SNDataClip() : SNDataText(SNT_CLIP), pContent(std::make_shared<MCContentDataBase>()) {}

bool SNDataClip::Edit()
{
    return SNDataText::Edit();
}

MCContentDataBasePtr SNDataClip::GetMCContentDataBase()
{
    return pContent;
}

SNDataBasePtr CreateSNData(int type)
{
    switch (type) {
    case SNDataBase::SNT_FOLDER:
        return std::make_shared<SNDataFolder>();
    case SNDataBase::SNT_TEXT:
        return std::make_shared<SNDataText>();
    case SNDataBase::SNT_CLIP:
        return std::make_shared<SNDataClip>();
    default:
        return std::make_shared<SNDataBase>(type);
    }
}
