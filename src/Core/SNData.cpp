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

bool SNDataBase::Edit(SnippetHost&)
{
    wxLogError("SNDataBase !!!");
    return false;
}

bool SNDataBase::Paste(SnippetHost&)
{
    wxLogError("SNDataBase !!!");
    return false;
}

void SNDataBase::CopyToCB(SnippetHost&)
{
    wxLogError("SNDataBase !!!");
}

MCContentDataBasePtr SNDataBase::GetMCContentDataBase()
{
    wxLogError("SNDataBase !!!");
    return nullptr;
}

SNDataFolder::SNDataFolder() : SNDataBase(SNT_FOLDER) {}

bool SNDataFolder::Edit(SnippetHost& host)
{
    ModalScope modal(host.ModalDialogs());
    wxTextEntryDialog dialog(host.GetMainWindow(), _("Enter new title:"),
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

bool SNDataText::Edit(SnippetHost& host)
{
    ModalScope modal(host.ModalDialogs());
    return host.RunSnippetEditor(*this);
}

bool SNDataText::Paste(SnippetHost& host)
{
    return host.PasteSnippetContent(GetMCContentDataBase());
}

void SNDataText::CopyToCB(SnippetHost& host)
{
    const MCContentDataBasePtr content = GetMCContentDataBase();
    if (!content)
        return;
    MyClipboardBase clipboard(host.GetMainWindow(), true);
    content->PutToClipboard(&clipboard, host.AddViewerIgnoreWhenCopying());
}

MCContentDataBasePtr SNDataText::GetMCContentDataBase()
{
    return MakeTextContent(data);
}

SNDataClip::SNDataClip() : SNDataText(SNT_CLIP), pContent(std::make_shared<MCContentDataBase>()) {}

bool SNDataClip::Edit(SnippetHost& host)
{
    return SNDataText::Edit(host);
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
