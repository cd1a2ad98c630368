#include "GUI/Snippets/SNEditClip.h"

#include "Core/ClipPreview.h"
#include "Core/MyClipboardBase.h"
#include "Core/SNData.h"
#include "Core/SnippetHost.h"
#include "GUI/Snippets/SnippetDialogHelpers.h"
#include "Utility/Helpers.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

wxIMPLEMENT_CLASS(SNEditClip, SnippetDialog);

wxBEGIN_EVENT_TABLE(SNEditClip, SnippetDialog)
    EVT_BUTTON(SNEditClip::ID_REPLACE_FROM_CLIPBOARD, SNEditClip::OnReplaceFromClipboard)
    EVT_BUTTON(SNEditClip::ID_UPDATE_DESCRIPTION, SNEditClip::OnUpdateDescription)
    EVT_BUTTON(SNEditClip::ID_COPY_TO_CLIPBOARD, SNEditClip::OnCopyToClipboard)
wxEND_EVENT_TABLE()

SNEditClip::SNEditClip(wxWindow* parent, SnippetHost& host, wxWindowID id, const wxString& caption,
                       const wxPoint& pos, const wxSize& size, long style)
    : host(host)
{
    Create(parent, id, caption, pos, size, style);
}

void SNEditClip::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(actions, 0, wxEXPAND | wxALL, 15);
    actions->Add(new wxButton(this, ID_REPLACE_FROM_CLIPBOARD, _("Replace from clipboard")), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    pUpdateDescriptionButton = new wxButton(this, ID_UPDATE_DESCRIPTION, _("Update description"));
    actions->Add(pUpdateDescriptionButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    actions->Add(new wxButton(this, ID_COPY_TO_CLIPBOARD, _("Copy to clipboard")), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);

    AddTitleBox(sizer);

    auto* descriptionBox =
        new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Description")), wxVERTICAL);
    sizer->Add(descriptionBox, 0, wxEXPAND | wxALL, 10);
    pDescriptionText =
        new wxTextCtrl(descriptionBox->GetStaticBox(), ID_DESCRIPTION, wxString(),
                       wxDefaultPosition, wxSize(Scaled(this, 500), Scaled(this, 170)),
                       wxTE_MULTILINE | wxTE_NOHIDESEL | wxTE_DONTWRAP);
    descriptionBox->Add(pDescriptionText, 1, wxEXPAND | wxALL, 15);

    auto* previewBox =
        new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Preview")), wxVERTICAL);
    sizer->Add(previewBox, 1, wxEXPAND | wxALL, 10);
    pPreviewText =
        new wxTextCtrl(previewBox->GetStaticBox(), ID_PREVIEW, wxString(), wxDefaultPosition,
                       wxSize(Scaled(this, 500), Scaled(this, 170)),
                       wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH | wxTE_RICH2 | wxTE_AUTO_URL |
                           wxTE_NOHIDESEL | wxWANTS_CHARS | wxTE_DONTWRAP);
    previewBox->Add(pPreviewText, 1, wxEXPAND | wxALL, 15);

    pSaveButton = snippetdialogs::AddSaveAndCancel(this, sizer);

    SetTitle(_("Snippet") + " (" + _("Clip") + ")");
}

void SNEditClip::SetData(SNDataClip* item)
{
    pItem = item;
    ShowItemTitle(item->name);
    if (item->id == -1 && item->pContent->formats.empty()) {
        ReplaceFromClipboard();
        return;
    }
    pDescriptionText->SetValue(item->description);
    RefreshPreview();
}

void SNEditClip::RefreshPreview()
{
    pPreviewText->SetValue(pItem ? MakeClipPreviewText(*pItem->pContent) : wxString());
}

void SNEditClip::OnReplaceFromClipboard(wxCommandEvent&)
{
    ReplaceFromClipboard();
}

void SNEditClip::ReplaceFromClipboard()
{
    if (!pItem)
        return;
    // A description that still shows the preview follows the new clip; one
    // the user wrote stays.
    const bool followsPreview = pDescriptionText->GetValue() == pPreviewText->GetValue();
    auto content = std::make_shared<MCContentDataBase>();
    {
        MyClipboardBase clipboard(this, false, host.GetBaseFormatFilter());
        clipboard.GetClipboardContent(content.get(), nullptr, nullptr, nullptr);
    }
    pItem->pContent = content;
    RefreshPreview();
    if (followsPreview)
        pDescriptionText->SetValue(pPreviewText->GetValue());
}

void SNEditClip::OnUpdateDescription(wxCommandEvent&)
{
    pDescriptionText->SetValue(pPreviewText->GetValue());
}

void SNEditClip::OnCopyToClipboard(wxCommandEvent&)
{
    if (pItem)
        pItem->CopyToCB(host);
}

void SNEditClip::SaveFields()
{
    if (pItem) {
        pItem->name = pTitleText->GetValue();
        pItem->description = pDescriptionText->GetValue();
    }
}

wxIMPLEMENT_DYNAMIC_CLASS(SNFormatFilterGUI, wxDialog);

wxBEGIN_EVENT_TABLE(SNFormatFilterGUI, wxDialog)
wxEND_EVENT_TABLE()
